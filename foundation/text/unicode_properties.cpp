// Properties and mappings of single code points.
#include <algorithm>
#include <deque>
#include <limits>
#include <string>
#include <utility>

#include <unicode/uchar.h>

#include "foundation/text/icu_bridge.h"
#include "foundation/text/unicode.h"

namespace {

using Property = ZKUnicodeProperty;

constexpr ZKCodepoint kZeroWidthJoiner = 0x200D;
// Leaves out the terminator, which the buffer in characterName adds. A longer name would make ICU
// report an overflow, and the answer would be empty text.
constexpr size_t kMaxNameLength = 255;

// The results of the last call that answered mappings to text. A deque keeps them in place as it grows.
std::deque<std::u16string>& mappedTexts()
{
    // One store serves all callers, so clearing it ends every pointer handed out before. Staying
    // in place matters even for the strings' own characters: a short string may hold them inside
    // the object, and moving it would leave c_str() pointing at the old spot.
    static std::deque<std::u16string> texts;
    return texts;
}

UProperty icuProperty(Property property)
{
    switch (property) {
#define ZK_UNICODE_PROPERTY(number, name, code)                                                                        \
    case Property::name:                                                                                               \
        return code;
#include "foundation/text/unicode_properties.def"
#undef ZK_UNICODE_PROPERTY
    }
    // Reached by a number that the list does not hold. ICU then answers false, 0 or null,
    // according to the question.
    return UCHAR_INVALID_CODE;
}

// Widens byte by byte, which is right for ASCII alone; the callers pass ICU's character names and
// version strings.
std::u16string widen(std::string_view ascii)
{
    return {ascii.begin(), ascii.end()};
}

std::u16string characterName(UChar32 codepoint)
{
    char name[kMaxNameLength + 1];
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = u_charName(codepoint, U_UNICODE_CHAR_NAME, name, sizeof(name), &status);
    return U_SUCCESS(status) ? widen({name, static_cast<size_t>(length)}) : u"";
}

// Gives the Unicode version that introduced the character, such as "1.1" for 'A', and "0.0" for
// one that is unassigned.
std::u16string characterAge(UChar32 codepoint)
{
    UVersionInfo version;
    char text[U_MAX_VERSION_STRING_LENGTH];
    u_charAge(codepoint, version);
    u_versionToString(version, text);
    return widen(text);
}

// The pointer leads into the stored string, not into the argument, and lasts until the store is
// next cleared.
const ZKUniChar* keepText(std::u16string text)
{
    return mappedTexts().emplace_back(std::move(text)).c_str();
}

const ZKUniChar* keepText(const icu::UnicodeString& text)
{
    // Copies by length, because the buffer of a UnicodeString need not be terminated.
    return keepText(std::u16string(text.getBuffer(), text.getBuffer() + text.length()));
}

const ZKUniChar* propertyText(UChar32 codepoint, Property property)
{
    icu::UnicodeString character(codepoint);
    // Null means that the property is not text here, and empty text that the character has no
    // value. The case mappings are the full ones, so folding U+00DF gives "ss". The root locale
    // keeps them independent of the user's language: 'i' becomes 'I' even where Turkish rules
    // would give U+0130.
    switch (property) {
    case Property::Age:
        return keepText(characterAge(codepoint));
    case Property::Name:
        return keepText(characterName(codepoint));
    case Property::CaseFolding:
        return keepText(character.foldCase());
    case Property::LowercaseMapping:
        return keepText(character.toLower(icu::Locale::getRoot()));
    case Property::UppercaseMapping:
        return keepText(character.toUpper(icu::Locale::getRoot()));
    case Property::TitlecaseMapping:
        return keepText(character.toTitle(nullptr, icu::Locale::getRoot()));
    case Property::IsoComment:
    case Property::Unicode1Name:
        // Both properties are obsolete, and ICU has no value of them for any character.
        return u"";
    default:
        return nullptr;
    }
}

// The mappings that the character layer answers as text; its other string properties are answered through
// ZKUnicodeGetPropertyText alone.
const ZKUniChar* mapToText(UChar32 codepoint, Property property)
{
    // Age, TitlecaseMapping and IsoComment answer null here although propertyText knows them.
    // Nothing is cleared, so that one run can gather many texts.
    switch (property) {
    case Property::CaseFolding:
    case Property::LowercaseMapping:
    case Property::UppercaseMapping:
    case Property::Name:
    case Property::Unicode1Name:
        return propertyText(codepoint, property);
    default:
        return nullptr;
    }
}

// Calls the getter once for each code point and writes its value once for each unit. On a misfit
// it stops at once, and the values written so far remain in the output.
template <typename Value, typename Getter>
bool fillRun(ZKTextView text, void* output, Getter getValue)
{
    auto* values = static_cast<Value*>(output);
    for (uint32_t index = 0; index < text.length();) {
        ZKCodepoint codepoint = text.codepointAt(index);
        auto value = getValue(codepoint);
        // Only integer properties are checked: 300 does not fit a UInt8, nor a negative value any
        // of the unsigned forms. Booleans, doubles, code points and pointers go through unchecked.
        if constexpr (std::is_same_v<decltype(value), int32_t>) {
            if (!std::in_range<Value>(value))
                return false;
        }
        // A pair at index 3 fills values 3 and 4, and the loop goes on at 5. A lone surrogate
        // counts as one unit, so the writes never pass the length of the text.
        std::fill_n(values + index, ZKUnicodeUnitCount(codepoint), static_cast<Value>(value));
        index += ZKUnicodeUnitCount(codepoint);
    }
    return true;
}

} // namespace

bool ZKUnicodeInitialize()
{
    return true;
}

// Leaves the text store as it is, so pointers already handed out stay good.
void ZKUnicodeFinalize() {}

// The code point must not exceed 0x10FFFF. When the answer is false, the second unit is left
// untouched.
bool ZKUnicodeCodepointToUTF16(ZKCodepoint codepoint, ZKUniChar units[2])
{
    if (codepoint < kZKFirstSupplementaryCodepoint) {
        units[0] = static_cast<ZKUniChar>(codepoint);
        return false;
    }
    // For U+1F600, 0xF600 >> 10 is 0x3D, so the high unit is 0xD83D; the low ten bits are 0x200,
    // so the low unit is 0xDE00. The low half needs no subtraction, since 0x10000 has none of
    // those bits.
    units[0] = static_cast<ZKUniChar>(kZKFirstHighSurrogate +
                                      ((codepoint - kZKFirstSupplementaryCodepoint) >> kZKSurrogateBits));
    units[1] = static_cast<ZKUniChar>(kZKFirstLowSurrogate + (codepoint & kZKSurrogateMask));
    return true;
}

bool ZKUnicodeGetBinaryProperty(ZKCodepoint codepoint, Property property)
{
    return u_hasBinaryProperty(codepoint, icuProperty(property));
}

int32_t ZKUnicodeGetIntegerProperty(ZKCodepoint codepoint, Property property)
{
    // Our boundary rules predate the class that the joiner now has to itself.
    if (codepoint == kZeroWidthJoiner && property == Property::GraphemeClusterBreak)
        return U_GCB_EXTEND;
    // The traits table and ZKUnicodeGetPropertyOfRun come through here too, so they see the same
    // class for the joiner.
    return u_getIntPropertyValue(codepoint, icuProperty(property));
}

double ZKUnicodeGetNumericValue(ZKCodepoint codepoint, Property property)
{
    // NaN marks the wrong property. A character without a number gets ICU's own U_NO_NUMERIC_VALUE
    // instead, which is an ordinary negative double.
    return property == Property::NumericValue ? u_getNumericValue(codepoint) : std::numeric_limits<double>::quiet_NaN();
}

ZKCodepoint ZKUnicodeMapCodepoint(ZKCodepoint codepoint, Property property)
{
    // These mappings are one to one, and a character that has none maps to itself: U+00DF stays
    // U+00DF in upper case, where the full mapping gives "SS".
    switch (property) {
    case Property::BidiMirroringGlyph:
        return u_charMirror(codepoint);
    case Property::SimpleCaseFolding:
        return u_foldCase(codepoint, U_FOLD_CASE_DEFAULT);
    case Property::SimpleLowercaseMapping:
        return u_tolower(codepoint);
    case Property::SimpleTitlecaseMapping:
        return u_totitle(codepoint);
    case Property::SimpleUppercaseMapping:
        return u_toupper(codepoint);
    case Property::BidiPairedBracket:
        return u_getBidiPairedBracket(codepoint);
    default:
        return kZKNoCodepoint;
    }
}

const ZKUniChar* ZKUnicodeMapString(ZKCodepoint codepoint, Property property)
{
    mappedTexts().clear();
    return mapToText(codepoint, property);
}

const ZKUniChar* ZKUnicodeGetPropertyText(ZKCodepoint codepoint, Property property)
{
    mappedTexts().clear();
    return propertyText(codepoint, property);
}

const char* ZKUnicodeGetPropertyValueName(Property property, int32_t value)
{
    // The name belongs to ICU's data, so clearing the text store does not affect it.
    return u_getPropertyValueName(icuProperty(property), value, U_LONG_PROPERTY_NAME);
}

bool ZKUnicodeGetPropertyOfRun(const ZKUniChar* units, uint32_t count, Property property, ZKUnicodeValueForm form,
                               void* values)
{
    ZKTextView text(units, count);
    // Binds the property, so that fillRun can call each getter with a code point alone.
    auto ask = [property](auto query) { return [=](ZKCodepoint codepoint) { return query(codepoint, property); }; };
    switch (form) {
    case ZKUnicodeValueForm::Boolean:
        return fillRun<uint8_t>(text, values, ask(ZKUnicodeGetBinaryProperty));
    case ZKUnicodeValueForm::UInt8:
        return fillRun<uint8_t>(text, values, ask(ZKUnicodeGetIntegerProperty));
    case ZKUnicodeValueForm::UInt16:
        return fillRun<uint16_t>(text, values, ask(ZKUnicodeGetIntegerProperty));
    case ZKUnicodeValueForm::UInt32:
        return fillRun<uint32_t>(text, values, ask(ZKUnicodeGetIntegerProperty));
    case ZKUnicodeValueForm::Float:
        return fillRun<float>(text, values, ask(ZKUnicodeGetNumericValue));
    case ZKUnicodeValueForm::Double:
        return fillRun<double>(text, values, ask(ZKUnicodeGetNumericValue));
    case ZKUnicodeValueForm::Codepoint:
        return fillRun<ZKCodepoint>(text, values, ask(ZKUnicodeMapCodepoint));
    case ZKUnicodeValueForm::Text:
        // Cleared once for the whole run. Asking through ZKUnicodeMapString would clear it at
        // every code point and leave the earlier pointers of the run dangling.
        mappedTexts().clear();
        return fillRun<const ZKUniChar*>(text, values, ask(mapToText));
    }
    // Reached only by a form outside the enumeration; nothing has been written then.
    return false;
}

bool ZKUnicodeIsAlphabetic(ZKCodepoint codepoint)
{
    return u_hasBinaryProperty(codepoint, UCHAR_ALPHABETIC);
}

bool ZKUnicodeIsLowercase(ZKCodepoint codepoint)
{
    return u_hasBinaryProperty(codepoint, UCHAR_LOWERCASE);
}

bool ZKUnicodeIsUppercase(ZKCodepoint codepoint)
{
    return u_hasBinaryProperty(codepoint, UCHAR_UPPERCASE);
}

// An underscore is not a start, though ZKUnicodeIsIdentifierPart accepts it.
bool ZKUnicodeIsIdentifierStart(ZKCodepoint codepoint)
{
    return u_hasBinaryProperty(codepoint, UCHAR_ID_START);
}

bool ZKUnicodeIsIdentifierPart(ZKCodepoint codepoint)
{
    return u_hasBinaryProperty(codepoint, UCHAR_ID_CONTINUE);
}

bool ZKUnicodeIsHexDigit(ZKCodepoint codepoint)
{
    return u_hasBinaryProperty(codepoint, UCHAR_POSIX_XDIGIT);
}

bool ZKUnicodeIsAlphanumeric(ZKCodepoint codepoint)
{
    return u_hasBinaryProperty(codepoint, UCHAR_POSIX_ALNUM);
}

// Takes the tab and the space separators, but not line ends, which ZKUnicodeIsWhitespace does
// take.
bool ZKUnicodeIsBlank(ZKCodepoint codepoint)
{
    return u_hasBinaryProperty(codepoint, UCHAR_POSIX_BLANK);
}

bool ZKUnicodeIsGraphic(ZKCodepoint codepoint)
{
    return u_hasBinaryProperty(codepoint, UCHAR_POSIX_GRAPH);
}

// Adds the space separators to the graphic characters; a tab is blank but not printable.
bool ZKUnicodeIsPrintable(ZKCodepoint codepoint)
{
    return u_hasBinaryProperty(codepoint, UCHAR_POSIX_PRINT);
}

bool ZKUnicodeIsTitlecase(ZKCodepoint codepoint)
{
    return u_istitle(codepoint);
}

// Symbols such as '$' and '+' are not punctuation to ICU.
bool ZKUnicodeIsPunctuation(ZKCodepoint codepoint)
{
    return u_ispunct(codepoint);
}

bool ZKUnicodeIsDigit(ZKCodepoint codepoint)
{
    // Decimal digits of any script count, but U+00B2, superscript two, does not, though it has a
    // numeric value.
    return u_charType(codepoint) == U_DECIMAL_DIGIT_NUMBER;
}

// Narrower than the control class of the grapheme rules, which also takes in line separators and
// many format characters.
bool ZKUnicodeIsControl(ZKCodepoint codepoint)
{
    return u_charType(codepoint) == U_CONTROL_CHAR;
}
