// The character layer: properties and mappings of single code points, and normalisation and case conversion of runs of
// UTF-16 units. The caller frees every output buffer with ZKMemoryDeleteArray.
#pragma once

#include "foundation/text/text_types.h"
#include "foundation/text/text_view.h"

enum class ZKUnicodeProperty : uint32_t {
#define ZK_UNICODE_PROPERTY(number, name, icuProperty) name = number,
#include "foundation/text/unicode_properties.def"
#undef ZK_UNICODE_PROPERTY
};

// The element type that ZKUnicodeGetPropertyOfRun writes.
enum class ZKUnicodeValueForm : uint32_t {
    Boolean,
    UInt8,
    UInt16,
    UInt32,
    Float,
    Double,
    Codepoint,
    // Pointers to results of ZKUnicodeMapString, good until the next call of either function.
    Text,
};

enum class ZKLineBreakHint : uint32_t { None, NoBreakBefore, NoBreakAfter, NoBreak };

enum class ZKWordBreakClass : uint32_t { None, Katakana, ALetter, MidLetter, MidNum, MidNumLet, Numeric, ExtendNumLet };

// What ZKUnicodeMapCodepoint answers for a property that is not a mapping.
inline constexpr ZKCodepoint kZKNoCodepoint = UINT32_MAX;

ZK_EXPORT bool ZKUnicodeInitialize();
ZK_EXPORT void ZKUnicodeFinalize();

// Answers true when it wrote two units.
ZK_EXPORT bool ZKUnicodeCodepointToUTF16(ZKCodepoint codepoint, ZKUniChar units[2]);

ZK_EXPORT bool ZKUnicodeGetBinaryProperty(ZKCodepoint codepoint, ZKUnicodeProperty property);
ZK_EXPORT int32_t ZKUnicodeGetIntegerProperty(ZKCodepoint codepoint, ZKUnicodeProperty property);
// NaN for any property but NumericValue.
ZK_EXPORT double ZKUnicodeGetNumericValue(ZKCodepoint codepoint, ZKUnicodeProperty property);
ZK_EXPORT ZKCodepoint ZKUnicodeMapCodepoint(ZKCodepoint codepoint, ZKUnicodeProperty property);
// Terminated text that is good until the next call; null for a property that is not a mapping to text: only the full
// case folding, the full lower- and upper-case mappings and the two names are.
ZK_EXPORT const ZKUniChar* ZKUnicodeMapString(ZKCodepoint codepoint, ZKUnicodeProperty property);
// The value of any string property (Age to UppercaseMapping) as terminated text, good until the next call of this
// function, ZKUnicodeMapString or ZKUnicodeGetPropertyOfRun; null for the other properties.
ZK_EXPORT const ZKUniChar* ZKUnicodeGetPropertyText(ZKCodepoint codepoint, ZKUnicodeProperty property);
// The long name of a value of an enumerated property, or null.
ZK_EXPORT const char* ZKUnicodeGetPropertyValueName(ZKUnicodeProperty property, int32_t value);
// One value for each code unit; both units of a surrogate pair get the pair's. False when a value does not fit the
// form.
ZK_EXPORT bool ZKUnicodeGetPropertyOfRun(const ZKUniChar* units, uint32_t count, ZKUnicodeProperty property,
                                         ZKUnicodeValueForm form, void* values);

ZK_EXPORT bool ZKUnicodeIsAlphabetic(ZKCodepoint codepoint);
ZK_EXPORT bool ZKUnicodeIsLowercase(ZKCodepoint codepoint);
ZK_EXPORT bool ZKUnicodeIsUppercase(ZKCodepoint codepoint);
ZK_EXPORT bool ZKUnicodeIsTitlecase(ZKCodepoint codepoint);
ZK_EXPORT bool ZKUnicodeIsIdentifierStart(ZKCodepoint codepoint);
ZK_EXPORT bool ZKUnicodeIsIdentifierPart(ZKCodepoint codepoint);
ZK_EXPORT bool ZKUnicodeIsDigit(ZKCodepoint codepoint);
ZK_EXPORT bool ZKUnicodeIsHexDigit(ZKCodepoint codepoint);
ZK_EXPORT bool ZKUnicodeIsAlphanumeric(ZKCodepoint codepoint);
ZK_EXPORT bool ZKUnicodeIsBlank(ZKCodepoint codepoint);
ZK_EXPORT bool ZKUnicodeIsGraphic(ZKCodepoint codepoint);
ZK_EXPORT bool ZKUnicodeIsPrintable(ZKCodepoint codepoint);
ZK_EXPORT bool ZKUnicodeIsPunctuation(ZKCodepoint codepoint);
ZK_EXPORT bool ZKUnicodeIsControl(ZKCodepoint codepoint);

ZK_EXPORT_INLINE bool ZKUnicodeIsWhitespace(ZKCodepoint codepoint)
{
    if (codepoint < kZKAsciiLimit)
        return codepoint == ' ' || (codepoint >= '\t' && codepoint <= '\r');
    return ZKUnicodeGetBinaryProperty(codepoint, ZKUnicodeProperty::WhiteSpace);
}

// These three read fixed tables, so that text wraps the same way whatever the version of ICU.
ZK_EXPORT bool ZKUnicodeIsCombiningMark(ZKCodepoint codepoint);
// Whether the character belongs to a script that is written without spaces between words.
ZK_EXPORT bool ZKUnicodeIsComplexScript(ZKCodepoint codepoint);
ZK_EXPORT ZKLineBreakHint ZKUnicodeGetLineBreakHint(ZKCodepoint codepoint);

// Whether a character boundary lies between two code points. The rules look at this pair alone, and CR LF is two
// characters.
ZK_EXPORT bool ZKUnicodeIsGraphemeBreak(ZKCodepoint left, ZKCodepoint right);
ZK_EXPORT ZKWordBreakClass ZKUnicodeGetWordBreakClass(ZKCodepoint codepoint);
// Whether a word boundary lies between `left` and `right`, given their two neighbours.
ZK_EXPORT bool ZKUnicodeIsWordBreak(ZKCodepoint previous, ZKCodepoint left, ZKCodepoint right, ZKCodepoint next);

ZK_EXPORT bool ZKUnicodeNormaliseNFC(const ZKUniChar* units, uint32_t count, ZKUniChar*& result, uint32_t& resultCount);
ZK_EXPORT bool ZKUnicodeNormaliseNFD(const ZKUniChar* units, uint32_t count, ZKUniChar*& result, uint32_t& resultCount);
ZK_EXPORT bool ZKUnicodeNormaliseNFKC(const ZKUniChar* units, uint32_t count, ZKUniChar*& result,
                                      uint32_t& resultCount);
ZK_EXPORT bool ZKUnicodeNormaliseNFKD(const ZKUniChar* units, uint32_t count, ZKUniChar*& result,
                                      uint32_t& resultCount);
ZK_EXPORT bool ZKUnicodeIsNormalisedNFC(const ZKUniChar* units, uint32_t count);
ZK_EXPORT bool ZKUnicodeIsNormalisedNFD(const ZKUniChar* units, uint32_t count);
ZK_EXPORT bool ZKUnicodeIsNormalisedNFKC(const ZKUniChar* units, uint32_t count);
ZK_EXPORT bool ZKUnicodeIsNormalisedNFKD(const ZKUniChar* units, uint32_t count);

// Full case mappings: the length may change.
ZK_EXPORT bool ZKUnicodeLowercase(ZKLocaleRef locale, const ZKUniChar* units, uint32_t count, ZKUniChar*& result,
                                  uint32_t& resultCount);
ZK_EXPORT bool ZKUnicodeUppercase(ZKLocaleRef locale, const ZKUniChar* units, uint32_t count, ZKUniChar*& result,
                                  uint32_t& resultCount);
ZK_EXPORT bool ZKUnicodeTitlecase(ZKLocaleRef locale, const ZKUniChar* units, uint32_t count, ZKUniChar*& result,
                                  uint32_t& resultCount);
// Simple case folding, the one that caseless comparison uses.
ZK_EXPORT bool ZKUnicodeFold(const ZKUniChar* units, uint32_t count, ZKUniChar*& result, uint32_t& resultCount);
