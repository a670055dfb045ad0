// The 16-bit text style word of objects, text blocks and the logical font table, and the names scripts use for it.
#include "text/text_style.h"

#include "foundation/name.h"
#include "foundation/string.h"
#include "foundation/text/unicode.h"
#include "render/font.h"
#include "support/error_list.h"
#include "support/names.h"
#include "support/numbers.h"
#include "support/text_bridge.h"

#include <optional>
#include <span>
#include <string>

namespace {

// Converts between style words, script names and font style bits by treating the word as two
// four-bit numbers below a row of flags. Parsing looks a name up in a table and turns its position
// into the number or flag to store, and formatting reads the same tables the other way. Setters
// replace one part and keep the rest. 0x55 thus reads as weight 5 (medium) and expansion 5
// (normal) with no flags. The order of each table must match its enum in the header.
constexpr unsigned kWeightShift = 0;
constexpr unsigned kExpansionShift = 4;
constexpr unsigned kPartMask = 0xF;

constexpr const char* kWeightNames[] = {"undefined", "ultralight", "extralight", "light",     "semilight",
                                        "medium",    "demibold",   "bold",       "extrabold", "ultrabold"};
constexpr const char* kExpansionNames[] = {"undefined",     "ultracondensed", "extracondensed", "condensed",
                                           "semicondensed", "normal",         "semiexpanded",   "expanded",
                                           "extraexpanded", "ultraexpanded"};
// In the order of ZKTextStyleToken. Those from "italic" on are also in the order of their bits.
constexpr const char* kTokenNames[] = {"bold", "condensed", "expanded",  "italic",    "oblique",
                                       "box",  "threedbox", "underline", "strikeout", "link"};

bool isWord(ZKStringRef text, const char* word)
{
    return ZKStringIsEqualToCString(text, word, kZKStringOptionCompareCaseless);
}

std::optional<unsigned> findWord(std::span<const char* const> words, ZKStringRef text)
{
    for (unsigned i = 0; i < words.size(); ++i) {
        if (isWord(text, words[i]))
            return i;
    }
    return std::nullopt;
}

// The old four bits are cleared first, since OR alone would mix two numbers: setting condensed (3)
// in 0x155 goes through 0x105 to 0x135. The value is not masked, so it must be below 16 or it
// would spill into the bits above.
template <typename Part>
void setPart(uint16_t& style, unsigned shift, Part value)
{
    style = (style & ~(kPartMask << shift)) | static_cast<unsigned>(value) << shift;
}

bool setPartByName(uint16_t& style, unsigned shift, std::span<const char* const> names, ZKStringRef name)
{
    std::optional<unsigned> value = findWord(names, name);
    // Tests whether the name was found, not its number: "undefined" is found at 0 and gets stored.
    if (value)
        setPart(style, shift, *value);
    return value.has_value();
}

template <typename Part>
const char* partName(std::span<const char* const> names, Part part)
{
    // Four bits can also hold 10 to 15, past the ten names. Those read as "undefined" rather than
    // running off the table.
    auto index = static_cast<size_t>(part);
    return names[index < names.size() ? index : 0];
}

// 0 for the tokens that stand for a weight or an expansion.
uint16_t tokenBit(ZKTextStyleToken token)
{
    if (token < ZKTextStyleToken::Italic || token > ZKTextStyleToken::Link)
        return 0;
    // Counts up from the italic bit. Underline is token 8 and italic is 4, so the bit moves four
    // places, from 1 << 8 to 1 << 12.
    return kZKTextStyleItalic << (static_cast<unsigned>(token) - static_cast<unsigned>(ZKTextStyleToken::Italic));
}

std::optional<ZKTextStyleToken> findToken(ZKStringRef name)
{
    // A second name for link. The table lacks it, so formatting writes "link".
    if (isWord(name, "group"))
        return ZKTextStyleToken::Link;
    // Tokens start at 1 and table positions at 0.
    if (std::optional<unsigned> index = findWord(kTokenNames, name))
        return static_cast<ZKTextStyleToken>(*index + 1);
    return std::nullopt;
}

// Both leave the style alone and answer false for a name they do not know.
bool ZKTextStyleSetWeightByName(uint16_t& style, ZKStringRef name)
{
    return setPartByName(style, kWeightShift, kWeightNames, name);
}

bool ZKTextStyleSetExpansionByName(uint16_t& style, ZKStringRef name)
{
    return setPartByName(style, kExpansionShift, kExpansionNames, name);
}

// Names act in turn on the same word. "bold", "condensed" and "expanded" are already settled by
// the weight and expansion tables, which leaves findToken the slants, boxes, lines and link.
bool applyStyleName(uint16_t& style, ZKStringRef name)
{
    if (ZKTextStyleSetWeightByName(style, name) || ZKTextStyleSetExpansionByName(style, name))
        return true;
    if (isWord(name, "plain") || isWord(name, "mixed")) {
        // Drops whatever earlier names in the list have set: "bold,plain,italic" ends as 0x155.
        style = kZKTextStylePlain;
        return true;
    }

    std::optional<ZKTextStyleToken> token = findToken(name);
    if (!token)
        return false;
    // The two boxes replace each other here, so the later name in a list wins.
    if (token == ZKTextStyleToken::Box || token == ZKTextStyleToken::ThreeDBox)
        style &= ~(kZKTextStyleBox | kZKTextStyleThreeDBox);
    ZKTextStyleSetToken(style, *token, true);
    return true;
}

// Answers false so that a caller can report and fail in one return statement.
bool refuse(ZKExecError error, ZKStringRef text)
{
    gZKExecErrors.addWithValue(error, 0, 0, text);
    return false;
}

} // namespace

ZKNameRef ZKDefaultTextFont()
{
    return kZKNameHelvetica;
}

ZKTextWeight ZKTextStyleGetWeight(uint16_t style)
{
    return static_cast<ZKTextWeight>(style >> kWeightShift & kPartMask);
}

ZKTextExpansion ZKTextStyleGetExpansion(uint16_t style)
{
    return static_cast<ZKTextExpansion>(style >> kExpansionShift & kPartMask);
}

uint16_t ZKTextStyleWithWeight(uint16_t style, ZKTextWeight weight)
{
    setPart(style, kWeightShift, weight);
    return style;
}

uint16_t ZKTextStyleWithExpansion(uint16_t style, ZKTextExpansion expansion)
{
    setPart(style, kExpansionShift, expansion);
    return style;
}

namespace {

const char* ZKTextStyleGetWeightName(uint16_t style)
{
    return partName(kWeightNames, ZKTextStyleGetWeight(style));
}

const char* ZKTextStyleGetExpansionName(uint16_t style)
{
    return partName(kExpansionNames, ZKTextStyleGetExpansion(style));
}

const char* ZKTextStyleGetSlantName(uint16_t style)
{
    // Italic wins when both slant bits are set, so a formatted list names one slant at most.
    if (style & kZKTextStyleItalic)
        return "italic";
    return style & kZKTextStyleOblique ? "oblique" : "";
}

} // namespace

bool ZKTextStyleParseToken(ZKStringRef name, ZKTextStyleToken& token)
{
    std::optional<ZKTextStyleToken> found = findToken(name);
    if (!found)
        return refuse(ZKExecError::ObjectNotTextStyle, name);
    token = *found;
    return true;
}

bool ZKTextStyleHasToken(uint16_t style, ZKTextStyleToken token)
{
    // The first three tokens ask for one exact value. An extra-bold word does not have Bold,
    // although ZKFontStyleFromTextStyle gives it the bold font bit.
    switch (token) {
    case ZKTextStyleToken::Bold:
        return ZKTextStyleGetWeight(style) == ZKTextWeight::Bold;
    case ZKTextStyleToken::Condensed:
        return ZKTextStyleGetExpansion(style) == ZKTextExpansion::Condensed;
    case ZKTextStyleToken::Expanded:
        return ZKTextStyleGetExpansion(style) == ZKTextExpansion::Expanded;
    default:
        return (style & tokenBit(token)) != 0;
    }
}

// Switching off a weight or an expansion does not bring back an earlier value: an ultra-bold word
// goes to medium when Bold is turned off.
void ZKTextStyleSetToken(uint16_t& style, ZKTextStyleToken token, bool on)
{
    switch (token) {
    case ZKTextStyleToken::Bold:
        return setPart(style, kWeightShift, on ? ZKTextWeight::Bold : ZKTextWeight::Medium);
    case ZKTextStyleToken::Condensed:
        return setPart(style, kExpansionShift, on ? ZKTextExpansion::Condensed : ZKTextExpansion::Normal);
    case ZKTextStyleToken::Expanded:
        return setPart(style, kExpansionShift, on ? ZKTextExpansion::Expanded : ZKTextExpansion::Normal);
    default:
        style = on ? style | tokenBit(token) : style & ~tokenBit(token);
    }
}

bool ZKTextStyleParse(ZKStringRef text, uint16_t& style)
{
    // Any text but the empty one starts from plain, so "italic" gives 0x155, with medium weight
    // and normal expansion filled in. The work is done on a copy, and one unknown name leaves the
    // caller's word as it was.
    uint16_t parsed = ZKStringIsEmpty(text) ? 0 : kZKTextStylePlain;
    for (const ZKRef<ZKStringRef>& piece : ZKStringPieces(text, ',')) {
        uint32_t length = ZKStringGetLength(piece);
        uint32_t start = 0;
        // Allows "bold, italic": whitespace before a name is skipped.
        while (start < length && ZKUnicodeIsWhitespace(ZKStringGetCharAtIndex(piece, start)))
            ++start;
        ZKRef<ZKStringRef> name;
        if (!ZKStringCopySubstring(piece, {start, length - start}, name.out()) || !applyStyleName(parsed, name))
            return false;
    }
    style = parsed;
    return true;
}

ZKRef<ZKStringRef> ZKTextStyleFormat(uint16_t style)
{
    if (style == kZKTextStylePlain)
        return ZKRetain(ZKSTR("plain"));

    std::string names;
    // An empty name adds no comma, which matters for a word without a slant.
    auto add = [&](std::string_view name) {
        if (!names.empty() && !name.empty())
            names += ',';
        names += name;
    };
    // Medium, and normal below, are left out because parsing supplies them: 0x1157 becomes
    // "bold,italic,underline".
    if (ZKTextStyleGetWeight(style) != ZKTextWeight::Medium)
        add(ZKTextStyleGetWeightName(style));
    add(ZKTextStyleGetSlantName(style));
    // Starts at Box because weight, slant and expansion are written separately. Tokens are one
    // above their table positions, hence the <= and the - 1.
    for (auto token = static_cast<unsigned>(ZKTextStyleToken::Box); token <= std::size(kTokenNames); ++token) {
        if (ZKTextStyleHasToken(style, static_cast<ZKTextStyleToken>(token)))
            add(kTokenNames[token - 1]);
    }
    if (ZKTextStyleGetExpansion(style) != ZKTextExpansion::Normal)
        add(ZKTextStyleGetExpansionName(style));
    return ZKStringFromNative(names);
}

uint32_t ZKFontStyleFromTextStyle(uint16_t style)
{
    uint32_t bits = 0;
    // Relies on the enum running from light to heavy: demi-bold and everything above it share the
    // single bold bit.
    if (ZKTextStyleGetWeight(style) >= ZKTextWeight::DemiBold)
        bits |= kZKFontStyleBold;
    if (style & kZKTextStyleItalic)
        bits |= kZKFontStyleItalic;
    if (style & kZKTextStyleOblique)
        bits |= kZKFontStyleOblique;
    if (ZKTextStyleGetExpansion(style) > ZKTextExpansion::Normal)
        bits |= kZKFontStyleExpanded;
    if (ZKTextStyleGetExpansion(style) < ZKTextExpansion::Normal)
        bits |= kZKFontStyleCondensed;
    return bits;
}
