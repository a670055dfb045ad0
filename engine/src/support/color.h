// Colours with 16-bit components, the built-in palettes, and the text forms of a colour.
#pragma once

#include "foundation/base.h"

#include <cstdint>

struct ZKColor {
    uint16_t red = 0;
    uint16_t green = 0;
    uint16_t blue = 0;

    bool operator==(const ZKColor&) const = default;
};

// Components beyond 255 wrap.
constexpr ZKColor ZKColorFromBytes(uint32_t red, uint32_t green, uint32_t blue)
{
    constexpr uint32_t kByteToWord = 0x101;
    return {static_cast<uint16_t>(red * kByteToWord), static_cast<uint16_t>(green * kByteToWord),
            static_cast<uint16_t>(blue * kByteToWord)};
}

// A pixel is 0xRRGGBB, from the high byte of each component.
constexpr uint32_t ZKColorToPixel(ZKColor color)
{
    return (color.red >> 8) << 16 | (color.green >> 8) << 8 | color.blue >> 8;
}

constexpr ZKColor ZKColorFromPixel(uint32_t pixel)
{
    return ZKColorFromBytes(uint8_t(pixel >> 16), uint8_t(pixel >> 8), uint8_t(pixel));
}

constexpr ZKColor kZKColorBlack = ZKColorFromBytes(0, 0, 0);
constexpr ZKColor kZKColorWhite = ZKColorFromBytes(255, 255, 255);
constexpr ZKColor kZKColorGray = ZKColorFromBytes(128, 128, 128);
constexpr ZKColor kZKColorLightGray = ZKColorFromBytes(192, 192, 192);

// The palette of indexed images and of the colour palette control; black beyond index 255.
ZKColor ZKColorFromDefaultPalette(uint32_t index);

// Reads "red,green,blue", a 1-based index into the system palette, or a name. `isName` tells the last from the others.
bool ZKColorParse(ZKStringRef text, ZKColor& color, bool* isName = nullptr);

// Reads a name of the colour table, ignoring case and white space, or "#" with 1 to 4 hexadecimal digits a component.
bool ZKColorLookupName(ZKStringRef name, ZKColor& color);

// Every name of the colour table, one to a line.
bool ZKColorListNames(ZKStringRef& names);
