// The decorations of a stack's window: its title bar, its buttons and its shape.
#pragma once

#include "object/object_type.h"

#include <cstdint>

class ZKPlatformWindowMask;

enum class ZKDecoration : uint16_t {
    Title = 1u << 0,
    Menu = 1u << 1,
    Minimize = 1u << 2,
    Maximize = 1u << 3,
    Close = 1u << 4,
    Shape = 1u << 5,
    Metal = 1u << 6,
    NoShadow = 1u << 7,
    System = 1u << 8,
    LiveResizing = 1u << 9,
    ForceTaskbar = 1u << 10,
    Numeric = 1u << 15, // The other bits were given as one number.
};

inline constexpr ZKBits kZKStandardDecorations{ZKDecoration::Title, ZKDecoration::Menu, ZKDecoration::Minimize,
                                               ZKDecoration::Maximize, ZKDecoration::Close};

// Gives the desktop back a window's shape.
struct ZKWindowMaskRelease {
    void operator()(ZKPlatformWindowMask* mask) const;
};

// The value of the decorations property.
struct ZKDecorations {
    bool isCustom = false;
    uint16_t bits = 0;
};
