// Colours with 16-bit components, the built-in palettes, and the text forms of a colour.
#include "support/color.h"

#include "foundation/list.h"
#include "foundation/ref.h"
#include "support/c_strings.h"
#include "support/char_span.h"
#include "support/numbers.h"

#include <algorithm>
#include <array>

namespace {

struct NamedColor {
    std::string_view name;
    ZKColor color;
};

// The rows must be sorted by lower-cased name and the names must contain no spaces, because
// ZKColorLookupName does a binary search with the spaces removed. ZKColorListNames shows them in
// the same order.
constexpr NamedColor kNamedColors[] = {
#define ZK_COLOR(name, red, green, blue) {name, ZKColorFromBytes(red, green, blue)},
#include "support/color_names.def"
#undef ZK_COLOR
};

constexpr int32_t kPaletteSize = 256;
using Palette = std::array<ZKColor, kPaletteSize>;

constexpr uint32_t kCubeLevels[] = {0x00, 0x33, 0x66, 0x99, 0xCC, 0xFF};

// The classic system palette: the colour cube from white downwards, four ramps, and black.
constexpr Palette makeSystemPalette()
{
    // Multiples of 17 without those that the cube already has (51, 102, 153, 204 and 255), so the
    // ramps repeat no colour of the cube.
    constexpr uint32_t kRamp[] = {238, 221, 187, 170, 136, 119, 85, 68, 34, 17};
    // Each row switches components on or off by multiplication: red, green, blue, then all three
    // for grey.
    constexpr uint32_t kChannels[][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}};
    Palette palette;
    size_t next = 0;
    // Blue changes fastest. Subtracting from 255 turns the rising levels round, so the first entry
    // is white and the second is (255, 255, 204).
    for (uint32_t red : kCubeLevels) {
        for (uint32_t green : kCubeLevels) {
            for (uint32_t blue : kCubeLevels)
                palette[next++] = ZKColorFromBytes(UINT8_MAX - red, UINT8_MAX - green, UINT8_MAX - blue);
        }
    }
    --next; // Black comes last of all instead.
    for (const auto& channel : kChannels) {
        for (uint32_t level : kRamp)
            palette[next++] = ZKColorFromBytes(level * channel[0], level * channel[1], level * channel[2]);
    }
    // The cube without its black fills 215 entries and the four ramps of ten fill 40, so `next` is
    // 255 here, the last index.
    palette[next] = kZKColorBlack;
    return palette;
}

// The colour cube and a ramp of greys, between the two halves of the twenty colours that Windows reserves.
constexpr Palette makeDefaultPalette()
{
    constexpr uint32_t kLeading[][3] = {{0, 0, 0},       {128, 0, 0},    {0, 128, 0},   {128, 128, 0},
                                        {0, 0, 128},     {128, 0, 128},  {0, 128, 128}, {192, 192, 192},
                                        {192, 220, 192}, {166, 202, 240}};
    constexpr uint32_t kTrailing[][3] = {{255, 246, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},
                                         {0, 255, 0},     {255, 255, 0},   {0, 0, 255},     {255, 0, 255},
                                         {0, 255, 255},   {255, 255, 255}};
    constexpr uint32_t kFirstGray = 16;
    constexpr uint32_t kGrayStep = 12;
    Palette palette;
    size_t next = 0;
    for (const auto& color : kLeading)
        palette[next++] = ZKColorFromBytes(color[0], color[1], color[2]);
    for (uint32_t red : kCubeLevels) {
        for (uint32_t green : kCubeLevels) {
            for (uint32_t blue : kCubeLevels)
                palette[next++] = ZKColorFromBytes(red, green, blue);
        }
    }
    // Runs from 16 to 244, which is 20 greys, and the parts add up to 10 + 216 + 20 + 10 = 256.
    // The counter must be wider than a byte: a uint8_t would wrap from 244 to 0 and the loop would
    // not end.
    for (uint32_t gray = kFirstGray; gray <= UINT8_MAX; gray += kGrayStep)
        palette[next++] = ZKColorFromBytes(gray, gray, gray);
    for (const auto& color : kTrailing)
        palette[next++] = ZKColorFromBytes(color[0], color[1], color[2]);
    return palette;
}

// Both palettes are built at compile time, so a change that writes past the 256 entries stops the
// build.
constexpr Palette kSystemPalette = makeSystemPalette();
constexpr Palette kDefaultPalette = makeDefaultPalette();

constexpr size_t kDigitsInComponent = 4;

// The digits are repeated until they fill the component.
bool parseHexComponent(std::string_view digits, uint16_t& component)
{
    // `digits` must not be empty, because its size is the divisor below. "F" becomes 0xFFFF, "80"
    // becomes 0x8080 and "123" becomes 0x1231. The component is overwritten even when a bad digit
    // follows.
    component = 0;
    for (size_t i = 0; i < kDigitsInComponent; ++i) {
        int digit = ZKCharHexValue(digits[i % digits.size()]);
        if (digit < 0)
            return false;
        component = static_cast<uint16_t>(component << 4 | digit);
    }
    return true;
}

bool parseHexColor(std::string_view digits, ZKColor& color)
{
    // The three components share the digits equally, with one to four each: "F80" has width 1 and
    // "FF8000" width 2.
    size_t width = digits.size() / 3;
    if (digits.size() % 3 != 0 || width == 0 || width > kDigitsInComponent)
        return false;
    // Parsing goes into a local colour, so a bad digit in a later component leaves the caller's
    // colour as it was.
    ZKColor parsed;
    if (!parseHexComponent(digits.substr(0, width), parsed.red) ||
        !parseHexComponent(digits.substr(width, width), parsed.green) ||
        !parseHexComponent(digits.substr(2 * width), parsed.blue))
        return false;
    color = parsed;
    return true;
}

} // namespace

ZKColor ZKColorFromDefaultPalette(uint32_t index)
{
    return index < kDefaultPalette.size() ? kDefaultPalette[index] : kZKColorBlack;
}

bool ZKColorParse(ZKStringRef text, ZKColor& color, bool* isName)
{
    constexpr ZKNumberSyntax kComponent = {.delimiter = ','};
    ZKCharSpan rest(text);
    int32_t first, green, blue;
    // The first number decides the form. Text that doesn't start with one is looked up as a name,
    // which includes the "#" form, and `isName` is set even if the call then fails.
    bool isNumeric = ZKParseInteger(rest, first, kComponent);
    if (isName)
        *isName = !isNumeric;
    if (!isNumeric)
        return ZKColorLookupName(text, color);

    if (rest.empty()) {
        // A number on its own is a palette index counted from 1 and clamped to the ends: 0 and 1
        // give white, 256 and 300 give black.
        color = kSystemPalette[std::clamp(first, 1, kPaletteSize) - 1];
        return true;
    }
    if (!ZKParseInteger(rest, green, kComponent) || !ZKParseInteger(rest, blue, kComponent) || !rest.empty())
        return false;
    color = ZKColorFromBytes(first, green, blue);
    return true;
}

bool ZKColorLookupName(ZKStringRef name, ZKColor& color)
{
    ZKCharSpan text(name);
    if (text.starts_with('#'))
        return parseHexColor(text.substr(1), color);

    std::string wanted(text);
    std::erase_if(wanted, ZKCharIsSpace);
    // Finds the first row that doesn't sort before the wanted name. That may be a different name
    // or the end of the table, so both are checked next.
    const NamedColor* found =
        std::partition_point(std::begin(kNamedColors), std::end(kNamedColors),
                             [&](const NamedColor& row) { return ZKCStringCompareCaseless(row.name, wanted) < 0; });
    if (found == std::end(kNamedColors) || !ZKCStringEqualCaseless(found->name, wanted))
        return false;
    color = found->color;
    return true;
}

bool ZKColorListNames(ZKStringRef& names)
{
    ZKRef<ZKListRef> list;
    if (!ZKListCreateMutableWithCharDelimiter('\n', list.out()))
        return false;
    for (const NamedColor& row : kNamedColors) {
        if (!ZKListAppendNativeChars(list, row.name))
            return false;
    }
    return ZKListCopyAsString(list, names);
}
