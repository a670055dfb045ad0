// The settings that decide how every control looks.
#pragma once

#include "support/color_setting.h"
#include "support/global.h"

#include <array>
#include <cstdint>
#include <optional>

class ZKTheme;

enum class ZKLookAndFeel : uint32_t { AppearanceManager = 1, Motif = 2, Macintosh = 4, Windows95 = 5 };

struct ZKAppearanceGlobals {
    ZKLookAndFeel lookAndFeel = ZKLookAndFeel::Motif;

    // The native theme while one is in use; owned.
    ZKTheme* theme = nullptr;

    ZKColorSetting hiliteColor = {{0, 0, 32896}};
    ZKColorSetting accentColor;
    ZKColorSetting selectionHandleColor;
    ZKColorSetting linkColor = {{0, 0, 61374}};
    ZKColorSetting linkHiliteColor = {{65535, 0, 0}};
    ZKColorSetting linkVisitedColor = {{20804, 6241, 32824}};

    // The desktop's own shades for the scrollbars of the Macintosh look, lightest first, if it has any.
    std::optional<std::array<ZKColor, 5>> systemAccents;

    // Also the showGroups property.
    bool underlineLinks = true;
    bool showInvisibles = false;
    bool proportionalThumbs = true;
    double screenGamma = 2.2;

    uint16_t scrollbarWidth = 20;
    uint16_t focusBorderWidth = 2;
    uint16_t selectionHandleSize = 8;
};
ZK_GLOBAL ZKAppearanceGlobals gZKAppearance;
