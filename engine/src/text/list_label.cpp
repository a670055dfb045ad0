// The names of list styles, their bullets, and the labels of numbered items.
#include "text/list_label.h"

#include "foundation/string.h"

#include <algorithm>

namespace {

// Indexed by the value of ZKListStyle, and cast back to it when a name is looked up, so the order
// here must follow the enum's.
constexpr const char* kListStyleNames[] = {
    "", "disc", "circle", "square", "decimal", "lower latin", "upper latin", "lower roman", "upper roman", "skip",
};

constexpr ZKUniChar kDiscBullet = 0x2022;
constexpr ZKUniChar kCircleBullet = 0x25E6;
constexpr ZKUniChar kSquareBullet = 0x25AA;

constexpr uint32_t kLettersInAlphabet = 26;
constexpr uint32_t kLargestRoman = 4000;

// One step of a numeral. The subtractive pairs, such as cm and iv, count as digits of their own.
struct RomanDigit {
    uint32_t value;
    const char* lower;
    const char* upper;
};

// Must stay in falling order, because formatRoman goes through it once and takes whatever still
// fits.
constexpr RomanDigit kRomanDigits[] = {
    {1000, "m", "M"}, {900, "cm", "CM"}, {500, "d", "D"},  {400, "cd", "CD"}, {100, "c", "C"},
    {90, "xc", "XC"}, {50, "l", "L"},    {40, "xl", "XL"}, {10, "x", "X"},    {9, "ix", "IX"},
    {5, "v", "V"},    {4, "iv", "IV"},   {1, "i", "I"},
};

// Bijective base 26: 1 is a, 26 is z, 27 is aa.
std::string formatLetters(uint32_t number, char first)
{
    // Digits come out last first, hence the insertion at the front. Taking 1 off before both the
    // remainder and the division is what leaves no digit for zero: 28 gives b from 27 % 26 = 1,
    // then a from 27 / 26 = 1, so ab. 0 gives an empty string.
    std::string letters;
    while (number > 0) {
        letters.insert(letters.begin(), static_cast<char>(first + (number - 1) % kLettersInAlphabet));
        number = (number - 1) / kLettersInAlphabet;
    }
    return letters;
}

enum class LetterCase : bool { Lower, Upper };

std::string formatRoman(uint32_t number, LetterCase letters)
{
    const bool upper = letters == LetterCase::Upper;
    // Anything larger is written as 4000, mmmm, which bounds the length of the numeral.
    number = std::min(number, kLargestRoman);
    std::string numeral;
    // 1994 takes m, cm, xc and iv in turn, leaving 994, 94, 4 and 0, for mcmxciv.
    for (const RomanDigit& digit : kRomanDigits) {
        while (number >= digit.value) {
            numeral += upper ? digit.upper : digit.lower;
            number -= digit.value;
        }
    }
    return numeral;
}

} // namespace

const char* ZKListStyleGetName(ZKListStyle style)
{
    const auto index = static_cast<size_t>(style);
    // A value past the table gets the first entry instead of a read beyond the end.
    return index < std::size(kListStyleNames) ? kListStyleNames[index] : kListStyleNames[0];
}

std::optional<ZKListStyle> ZKListStyleFromName(ZKStringRef name)
{
    for (size_t index = 0; index < std::size(kListStyleNames); index++) {
        if (ZKStringIsEqualToCString(name != nullptr ? name : kZKEmptyString, kListStyleNames[index],
                                     kZKStringOptionCompareCaseless))
            return static_cast<ZKListStyle>(index);
    }
    return std::nullopt;
}

ZKUniChar ZKListStyleGetBulletChar(ZKListStyle style)
{
    switch (style) {
    case ZKListStyle::Disc:
        return kDiscBullet;
    case ZKListStyle::Circle:
        return kCircleBullet;
    default:
        return kSquareBullet;
    }
}

std::string ZKFormatListLabel(ZKListStyle style, uint32_t number)
{
    switch (style) {
    case ZKListStyle::Decimal:
        return std::to_string(number) + '.';
    case ZKListStyle::LowerLatin:
        return formatLetters(number, 'a') + '.';
    case ZKListStyle::UpperLatin:
        return formatLetters(number, 'A') + '.';
    case ZKListStyle::LowerRoman:
        return formatRoman(number, LetterCase::Lower) + '.';
    case ZKListStyle::UpperRoman:
        return formatRoman(number, LetterCase::Upper) + '.';
    default:
        return {};
    }
}
