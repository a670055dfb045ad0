// The ways in which a stack's window can be opened.
#pragma once

#include <cstdint>

enum class ZKWindowMode : uint8_t {
    Closed = 0,
    TopLevel = 1,
    TopLevelLocked = 2,
    Modeless = 3,
    Palette = 4,
    Modal = 5,
    Sheet = 6,
    Pulldown = 7,
    Popup = 8,
    Option = 9,
    Cascade = 10,
    Combo = 11,
    Iconic = 12, // Reported while the window is minimised.
    Drawer = 13,
    Tooltip = 14,
    Centered = 15, // Placed like a dialog, but runs no modal loop.
    OwnStyle = 16, // Only an argument: the mode the stack is open in, or else the mode of its style.
};

// The mode that a stack opens in unless it is told otherwise, as stack files store it.
enum class ZKStackStyle : uint8_t {
    TopLevel = 0,
    Modeless = 1,
    Palette = 2,
    Modal = 3,
    Sheet = 4,
};

// Where a popup menu goes, or which edge of its parent a drawer is attached to.
enum class ZKWindowPosition : uint8_t {
    Default = 0,
    AsRect = 1,
    AsMouse = 2,
    CenterMain = 3,
    CenterParent = 4,
    ParentRight = 5,
    ParentLeft = 6,
    ParentTop = 7,
    ParentBottom = 8,
};

// How a card is fitted to the display in full screen.
enum class ZKFullscreenMode : uint8_t {
    Windowed = 0,
    Resize = 1, // The card takes the size of the display.
    ExactFit = 2,
    Letterbox = 3,
    NoBorder = 4,
    NoScale = 5,
    ShowAll = 6,
};

constexpr bool ZKWindowModeIsTopLevel(ZKWindowMode mode)
{
    return mode == ZKWindowMode::TopLevel || mode == ZKWindowMode::TopLevelLocked;
}

constexpr bool ZKWindowModeIsModal(ZKWindowMode mode)
{
    return mode == ZKWindowMode::Modal || mode == ZKWindowMode::Sheet;
}

// False for menus, drawers and tooltips.
constexpr bool ZKWindowModeIsDocument(ZKWindowMode mode)
{
    return mode <= ZKWindowMode::Sheet;
}

constexpr bool ZKWindowModeIsMenu(ZKWindowMode mode)
{
    return mode >= ZKWindowMode::Pulldown && mode <= ZKWindowMode::Combo;
}

constexpr ZKWindowMode ZKWindowModeOfStyle(ZKStackStyle style)
{
    switch (style) {
    case ZKStackStyle::Modeless:
        return ZKWindowMode::Modeless;
    case ZKStackStyle::Palette:
        return ZKWindowMode::Palette;
    case ZKStackStyle::Modal:
        return ZKWindowMode::Modal;
    case ZKStackStyle::Sheet:
        return ZKWindowMode::Sheet;
    default:
        return ZKWindowMode::TopLevel;
    }
}
