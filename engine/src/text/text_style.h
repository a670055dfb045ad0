// The 16-bit text style word of objects, text blocks and the logical font table, and the names scripts use for it.
#pragma once

#include "foundation/base.h"
#include "foundation/ref.h"

#include <cstdint>

// Bits 0-3 of a style word hold the weight and bits 4-7 the expansion. The word 0 means "no style of its own".
inline constexpr uint16_t kZKTextStylePlain = 0x55;
inline constexpr uint16_t kZKTextStyleItalic = 1u << 8;
inline constexpr uint16_t kZKTextStyleOblique = 1u << 9;
inline constexpr uint16_t kZKTextStyleBox = 1u << 10;
inline constexpr uint16_t kZKTextStyleThreeDBox = 1u << 11;
inline constexpr uint16_t kZKTextStyleUnderline = 1u << 12;
inline constexpr uint16_t kZKTextStyleStrikeout = 1u << 13;
inline constexpr uint16_t kZKTextStyleLink = 1u << 14;

enum class ZKTextWeight : uint8_t {
    Undefined,
    UltraLight,
    ExtraLight,
    Light,
    SemiLight,
    Medium,
    DemiBold,
    Bold,
    ExtraBold,
    UltraBold,
};

enum class ZKTextExpansion : uint8_t {
    Undefined,
    UltraCondensed,
    ExtraCondensed,
    Condensed,
    SemiCondensed,
    Normal,
    SemiExpanded,
    Expanded,
    ExtraExpanded,
    UltraExpanded,
};

// The single elements that `the textStyle[name]` reads and sets.
enum class ZKTextStyleToken : uint8_t {
    Bold = 1,
    Condensed,
    Expanded,
    Italic,
    Oblique,
    Box,
    ThreeDBox,
    Underline,
    Strikeout,
    Link,
};

// The values lie where the flag word of an object or paragraph keeps them.
enum class ZKTextAlign : uint32_t { Left = 0, Center = 1u << 9, Right = 2u << 9, Justify = 3u << 9 };

// A style word as the value of a property.
struct ZKTextStyle {
    uint16_t word = 0;
};

inline constexpr uint16_t kZKDefaultTextSize = 14;
inline constexpr uint16_t kZKDefaultTextHeight = 18;
// Borrowed.
ZKNameRef ZKDefaultTextFont();

ZKTextWeight ZKTextStyleGetWeight(uint16_t style);
ZKTextExpansion ZKTextStyleGetExpansion(uint16_t style);
// The style word with its weight, or its expansion, replaced.
uint16_t ZKTextStyleWithWeight(uint16_t style, ZKTextWeight weight);
uint16_t ZKTextStyleWithExpansion(uint16_t style, ZKTextExpansion expansion);

// An unknown name is added to the execution error list.
bool ZKTextStyleParseToken(ZKStringRef name, ZKTextStyleToken& token);
bool ZKTextStyleHasToken(uint16_t style, ZKTextStyleToken token);
void ZKTextStyleSetToken(uint16_t& style, ZKTextStyleToken token, bool on);

// A list of names such as "bold,italic". The empty text is the word 0. Neither reports an error.
bool ZKTextStyleParse(ZKStringRef text, uint16_t& style);
ZKRef<ZKStringRef> ZKTextStyleFormat(uint16_t style);

// The style bits that ZKFontCreate takes.
uint32_t ZKFontStyleFromTextStyle(uint16_t style);
