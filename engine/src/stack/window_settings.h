// The settings of windows, menus, dialogs and tooltips.
#pragma once

#include "foundation/ref.h"
#include "support/geometry.h"
#include "support/global.h"

#include <cstdint>

struct ZKWindowSettings {
    bool raisePalettes = true;
    bool activatePalettes = true;
    bool hidePalettes = true;
    bool raiseMenus = true;
    bool lockMenus = false;
    bool raiseWindows = false;
    bool hideBackdrop = false;
    ZKRectangle boundingRect;

    bool systemFileSelector = true;
    bool systemColorSelector = true;
    bool systemPrintSelector = true;
};
ZK_GLOBAL ZKWindowSettings gZKWindowSettings;

struct ZKTooltipSettings {
    // Milliseconds before it shows, and for which it stays.
    uint16_t delay = 500;
    uint16_t displayTime = 5000;
    ZKRef<ZKStringRef> color;
    ZKRef<ZKStringRef> font;
    uint16_t textSize = 12;
};
ZK_GLOBAL ZKTooltipSettings gZKTooltipSettings;
