// The engine's own theme, which draws with the graphics library.
#pragma once

#include "graphics/types.h"

#include <memory>

class ZKTheme;

// One drawing request, as the theme hands it to ZKGraphicsContext::drawTheme. The record is plain data.
struct ZKThemeDrawRecord;

enum class ZKThemeDrawKind : uint32_t {
    Slider,
    Scrollbar,
    Progress,
    Button,
    Frame,
    GroupBox,
    Tab,
    TabPane,
    FocusRing,
    Background,
};

std::unique_ptr<ZKTheme> ZKMacThemeCreate();

// Answers whether it drew.
bool ZKMacThemeDraw(ZKGContextRef context, ZKThemeDrawKind kind, const ZKThemeDrawRecord& record);
