// Inks: the compositing rules that scripts choose for objects.
#pragma once

#include "graphics/types.h"

enum class ZKInk : uint8_t {
#define ZK_INK(number, name, text, mode) name = number,
#include "graphics/blend/inks.def"
#undef ZK_INK
};

constexpr uint32_t kZKInkCount = static_cast<uint32_t>(ZKInk::BlendExclusion) + 1;

// A number that is no ink draws as source over.
constexpr ZKGBlendMode ZKInkGetBlendMode(ZKInk ink)
{
    switch (ink) {
#define ZK_INK(number, name, text, mode)                                                                               \
    case ZKInk::name:                                                                                                  \
        return ZKGBlendMode::mode;
#include "graphics/blend/inks.def"
#undef ZK_INK
    }
    return ZKGBlendMode::SourceOver;
}
