// The scrollbars, sliders and progress bars of the engine's own theme: how they are laid out, drawn and hit.
#pragma once

#include "render/graphics_context.h"
#include "render/theme.h"

class ZKGraphicsContext;

// The lines the theme strokes are a point wide, so that they cover whole pixels at every scale: a hairline drawn
// smooth at twice the scale would fall across two pixels and blur. Their corners are square.
constexpr ZKLineAttributes kZKThemeThinLine{.width = 1, .join = ZKJoinStyle::Miter};
// The width of the ring that marks the focused control.
constexpr uint16_t kZKThemeFocusRing = 2;

// Whether the widget's state has the bit.
inline bool ZKWidgetHasState(const ZKWidgetInfo& widget, uint32_t bit)
{
    return (widget.state & bit) != 0;
}

bool ZKNativeThemeDrawsBar(ZKWidgetType type);
// Each expects a widget for which ZKNativeThemeDrawsBar answers true.
void ZKNativeThemeDrawBar(ZKGraphicsContext& context, const ZKWidgetInfo& widget, const ZKRectangle& rect);
// The rectangle of the part that the record names: the thumb of a scrollbar or a slider.
void ZKNativeThemeBarPartRect(const ZKWidgetInfo& widget, const ZKRectangle& rect, ZKRectangle& result);
ZKWidgetPart ZKNativeThemeBarHitTest(const ZKWidgetInfo& widget, int16_t x, int16_t y, const ZKRectangle& rect);
