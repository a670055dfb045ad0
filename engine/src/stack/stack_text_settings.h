// How a stack shows its text: the character set it was saved in, invisible characters, and the colours of links.
#pragma once

#include "object/named_color.h"

#include <array>
#include <cstdint>

enum class ZKStackCharset : uint8_t { ISO, MacOS };
enum class ZKShowInvisibles : uint8_t { Inherit, On, Off };
enum class ZKLinkColor : uint8_t { Normal, Hilite, Visited };

struct ZKLinkAttributes {
    ZKNamedColor& operator[](ZKLinkColor which) { return colors[static_cast<size_t>(which)]; }
    const ZKNamedColor& operator[](ZKLinkColor which) const { return colors[static_cast<size_t>(which)]; }

    std::array<ZKNamedColor, 3> colors;
    bool underline = true;
};
