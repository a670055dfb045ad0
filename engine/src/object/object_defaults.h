// What a new object has, and what a record means when it leaves a field out.
#pragma once

#include <cstdint>

inline constexpr uint8_t kZKDefaultBorderWidth = 2;
inline constexpr int8_t kZKDefaultShadowOffset = 4;
inline constexpr uint8_t kZKFullOpacity = 100;

// Scripts number the built-in patterns from 1; their images have the ids that follow this one, up to the last.
inline constexpr uint32_t kZKPatternIdOffset = 136;
inline constexpr uint32_t kZKLastBuiltInPatternId = 299;

constexpr uint32_t ZKPatternIdFromNumber(uint32_t number)
{
    return number < kZKPatternIdOffset ? number + kZKPatternIdOffset : number;
}

constexpr uint32_t ZKPatternNumberFromId(uint32_t id)
{
    return id > kZKPatternIdOffset && id <= kZKLastBuiltInPatternId ? id - kZKPatternIdOffset : id;
}
