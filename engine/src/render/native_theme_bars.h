// The scrollbars, sliders and progress bars of the engine's own theme: how they are laid out, drawn and hit.
#pragma once

#include "render/theme.h"

class ZKGraphicsContext;

bool ZKNativeThemeDrawsBar(ZKWidgetType type);
// Each expects a widget for which ZKNativeThemeDrawsBar answers true.
void ZKNativeThemeDrawBar(ZKGraphicsContext& context, const ZKWidgetInfo& widget, const ZKRectangle& rect);
// The rectangle of the part that the record names: the thumb of a scrollbar or a slider.
void ZKNativeThemeBarPartRect(const ZKWidgetInfo& widget, const ZKRectangle& rect, ZKRectangle& result);
ZKWidgetPart ZKNativeThemeBarHitTest(const ZKWidgetInfo& widget, int16_t x, int16_t y, const ZKRectangle& rect);
