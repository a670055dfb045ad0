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

// "#define NAME VALUE": the name without its kind's suffix, and the value, a whole decimal or "0x" number.
bool ZKXBMParseDefine(const std::string& line, std::string& prefix, ZKXBMDefineKind& kind, int32_t& value);
