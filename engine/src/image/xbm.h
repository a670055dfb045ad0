// The "#define" lines of X bitmaps and pixmaps.
#pragma once

#include <cstdint>
#include <string>

enum class ZKXBMDefineKind : uint32_t {
    Other = 0,
    Width = 1,
    Height = 2,
    HotSpotX = 3,
    HotSpotY = 4,
    Format = 5,
    ColorCount = 6,
    CharsPerPixel = 7,
};
