// The conversions of text to numbers and booleans that number.h declares.
#include "foundation/internal/hex_digits.h"
#include "foundation/number.h"
#include "foundation/string.h"

#include <cerrno>
#include <charconv>
#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

// Turns text into numbers by two routes, and into booleans by comparison with two words. The
// ZKNumberParse functions end in ZKNumberParseNative, which lets the C library scan a terminated
// copy, first as an unsigned integer and then as a real. ZKTypeParseInteger and the ZKTypeConvert
// functions for numbers follow the rules of scripts in takeInteger, and the conversion to a real
// falls back on convertReal. Text held as ZKUniChar units passes through withNativeChars first,
// since both routes work on native characters.
constexpr int kOctal = 8;
constexpr int kDecimal = 10;
constexpr int kHexadecimal = 16;
constexpr size_t kHexPrefixLength = 2;
// Characters beyond these do not count in the text of a real.
constexpr size_t kMaxRealLength = 383;

locale_t cLocale()
{
    // Made on the first call and kept for the life of the process, so callers never free it.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", nullptr);
    return locale;
}

std::string_view asChars(const ZKNativeChar* chars, uint32_t count)
{
    return {reinterpret_cast<const char*>(chars), count};
}

bool isSpace(char character)
{
    return character == ' ' || (character >= '\t' && character <= '\r');
}

bool isSign(char character)
{
    return character == '+' || character == '-';
}

bool isDigit(char character)
{
    return character >= '0' && character <= '9';
}

bool isHexMark(char character)
{
    return character == 'x' || character == 'X';
}

std::string_view skipSpaces(std::string_view text)
{
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    return text;
}

bool hasHexPrefix(std::string_view text)
{
    // A character must follow the mark, so "0x" alone is no prefix. That character is not checked:
    // "0xz" passes here and has to fail later, when no digit is found.
    return text.size() > kHexPrefixLength && text[0] == '0' && isHexMark(text[1]);
}

// Numbers as the C library reads them.

// A terminated copy of as much of the text as the C library could take for a number. The text itself may go on, or
// end without a terminator.
std::string terminatedCandidate(std::string_view text)
{
    // Letters belong because of exponents, hexadecimal digits, "inf" and "nan".
    const auto mayBelong = [](char character) {
        return isalnum_l(static_cast<unsigned char>(character), cLocale()) || isSign(character) || character == '.';
    };
    const std::string_view rest = skipSpaces(text);
    // The leading white space stays in the copy, so a length measured there is also an offset into
    // the original text. " 12,5" gives " 12".
    return {text.begin(), std::find_if_not(rest.begin(), rest.end(), mayBelong)};
}

template <typename Value>
struct Scan {
    Value value;
    size_t length;
};

std::optional<Scan<uint32_t>> scanUnsigned(const char* text, int base)
{
    char* end = nullptr;
    const long long value = strtoll_l(text, &end, base, cLocale());
    // strtoll_l accepts a minus sign and clamps what overflows, so both cases show up as values
    // outside the range. "-5" is refused here and comes out of scanReal as the real -5. Text
    // without digits is not refused: it gives the value 0 with the length 0.
    if (value < 0 || value > UINT32_MAX)
        return std::nullopt;
    return Scan<uint32_t>{static_cast<uint32_t>(value), static_cast<size_t>(end - text)};
}

std::optional<Scan<double>> scanReal(const char* text)
{
    char* end = nullptr;
    // strtod_l sets errno on an error but does not clear it on success, so an old ERANGE would
    // make a good number look out of range. "1e999" is refused through this test.
    errno = 0;
    const double value = strtod_l(text, &end, cLocale());
    if (errno == ERANGE)
        return std::nullopt;
    return Scan<double>{value, static_cast<size_t>(end - text)};
}

// Runs a parser over the native form of the text; a character that has none is read as "?".
template <typename Parser>
bool withNativeChars(ZKTextView text, Parser parse)
{
    if (text.isNative())
        return parse(text.nativeChars(), text.length());
    // The copy has one character for each unit, so counts that the parser reports hold for the
    // original text too. It is gone after the return, and the parser must keep no pointer into it.
    std::basic_string<ZKNativeChar> chars(text.length(), 0);
    std::transform(text.units(), text.units() + text.length(), chars.begin(), ZKUnicodeCharToNativeLossy);
    return parse(chars.data(), text.length());
}

// Needs no check with canBeNative: the "?" that replaces a foreign character cannot be part of a
// number, so the scan stops before it and does not reach the end of the text.
bool parseWhole(ZKTextView text, ZKNumberRef& result)
{
    return withNativeChars(text, [&](const ZKNativeChar* chars, uint32_t count) {
        uint32_t consumed = 0;
        return ZKNumberParseNative(chars, count, ZKNumberExtent::Whole, consumed, result);
    });
}

bool canBeNative(ZKTextView text)
{
    return text.isNative() || std::all_of(text.units(), text.units() + text.length(), [](ZKUniChar unit) {
               ZKNativeChar code = 0;
               return ZKUnicodeCharToNative(unit, code);
           });
}

// Numbers as scripts write them.

// Takes the digits off the front of the text. Hexadecimal numbers wrap; others fail beyond the limit.
std::optional<uint32_t> takeDigits(std::string_view& text, int base, uint32_t limit)
{
    // The limit is at most 2147483648 and is tested after each digit, so the next multiplication
    // cannot overflow 64 bits. Hexadecimal digits may push bits out at the top, but the low 32
    // bits stay right: "1FFFFFFFF" gives 0xFFFFFFFF.
    uint64_t value = 0;
    if (base == kHexadecimal) {
        for (; !text.empty() && ZKHexDigitValue(text.front()); text.remove_prefix(1))
            value = value * kHexadecimal + *ZKHexDigitValue(text.front());
        return static_cast<uint32_t>(value);
    }
    // An octal number may have the digits 8 and 9.
    for (; !text.empty() && isDigit(text.front()); text.remove_prefix(1)) {
        // With base 8, "018" runs through 0 and 1 to 1 * 8 + 8 = 16.
        value = value * base + (text.front() - '0');
        if (value > limit)
            return std::nullopt;
    }
    return static_cast<uint32_t>(value);
}

// Whether a leading zero makes the digits after it octal.
enum class LeadingZero : bool { Decimal, Octal };

// Takes an integer, and the white space around it, off the front of the text.
std::optional<int32_t> takeInteger(std::string_view& text, LeadingZero leadingZero)
{
    const bool convertOctals = leadingZero == LeadingZero::Octal;
    text = skipSpaces(text);
    const bool negative = text.starts_with('-');
    if (!text.empty() && isSign(text.front()))
        text.remove_prefix(1);
    // takeDigits reads an empty text or a lone point as 0, so both must be turned away before it
    // runs.
    if (text.empty() || text == ".")
        return std::nullopt;

    int base = convertOctals && text.front() == '0' ? kOctal : kDecimal;
    // Tested after the leading zero, because "0x10" starts with one too and must end up
    // hexadecimal even when octals are converted.
    if (hasHexPrefix(text)) {
        base = kHexadecimal;
        text.remove_prefix(kHexPrefixLength);
    }
    // The negative side reaches one further: "-2147483648" is read, while "2147483648" fails.
    const std::optional<uint32_t> magnitude = takeDigits(text, base, uint32_t{INT32_MAX} + (negative ? 1 : 0));
    if (!magnitude)
        return std::nullopt;

    // Zeros after the point do not change the value, so "12.00" is used up entirely. "12.50"
    // leaves "50", which the next test refuses. The minimum covers the case where nothing but
    // zeros follows and the search returns npos.
    if (text.starts_with('.'))
        text.remove_prefix(std::min(text.find_first_not_of('0', 1), text.size()));
    if (!text.empty() && !isSpace(text.front()))
        return std::nullopt;
    text = skipSpaces(text);
    // The negation is done unsigned, where it wraps: a magnitude of 2147483648 becomes INT32_MIN
    // without a signed overflow. Hexadecimal "0xFFFFFFFF" gives -1.
    return static_cast<int32_t>(negative ? 0 - *magnitude : *magnitude);
}

// Turns away most text that is not a number at once: scripts try every string that they compare.
bool mayBeReal(std::string_view text)
{
    if (text.empty())
        return false;
    // Refuses a sign in second place, as in "+-5", and a hexadecimal mark without a digit after
    // it, as in "0xg", of which strtod_l would take the zero.
    if (text.size() > 1 && (isSign(text[1]) || (isHexMark(text[1]) && (text.size() == 2 || !ZKHexDigitValue(text[2])))))
        return false;
    if (isDigit(text[0]) || isSign(text[0]) || text[0] == '.')
        return true;
    constexpr size_t kWordLength = 3;
    // The size is tested first because the text need not be terminated, and the comparison could
    // otherwise read past its end. "-inf" does not come this far, since its sign has already let
    // it through.
    return text.size() >= kWordLength && (strncasecmp_l(text.data(), "inf", kWordLength, cLocale()) == 0 ||
                                          strncasecmp_l(text.data(), "nan", kWordLength, cLocale()) == 0);
}

std::optional<double> convertReal(std::string_view text)
{
    text = skipSpaces(text.substr(0, kMaxRealLength));
    if (!mayBeReal(text))
        return std::nullopt;

    double value = 0;
    // from_chars needs neither a terminator nor a locale, so a plain number that fills the text is
    // done without a copy.
    const auto [plainEnd, error] = std::from_chars(text.begin(), text.end(), value);
    if (error == std::errc() && plainEnd == text.end())
        return value;

    // What is left for the C library: a plus sign, hexadecimal, overflow and text after the number.
    char terminated[kMaxRealLength + 1];
    terminated[text.copy(terminated, kMaxRealLength)] = 0;
    char* end = nullptr;
    // Overflow is no failure here, unlike in scanReal: "1e999" gives infinity.
    value = strtod_l(terminated, &end, cLocale());
    // The copy matches the text character for character, so the end found in one is valid in the
    // other. White space may follow the number, and anything else fails.
    if (end == terminated || !skipSpaces(text.substr(end - terminated)).empty())
        return std::nullopt;
    return value;
}

} // namespace

bool ZKNumberParseNative(const ZKNativeChar* chars, uint32_t count, ZKNumberExtent extent, uint32_t& consumed,
                         ZKNumberRef& result)
{
    const bool wholeRange = extent == ZKNumberExtent::Whole;
    const std::string text = terminatedCandidate(asChars(chars, count));
    const bool isHex = hasHexPrefix(asChars(chars, count));
    // Both characters of a prefix are alphanumeric and so made it into the copy, which keeps this
    // offset inside it.
    const size_t start = isHex ? kHexPrefixLength : 0;
    // A whole number must end exactly at `count`, so "12 " fails with the length 2 against 3,
    // while a prefix needs at least one character.
    const auto endsWell = [&](size_t length) { return wholeRange ? start + length == count : length > 0; };

    const auto integer = scanUnsigned(text.c_str() + start, isHex ? kHexadecimal : kDecimal);
    if (integer && endsWell(integer->length)) {
        consumed = static_cast<uint32_t>(start + integer->length);
        return ZKNumberCreateWithUnsignedInteger(integer->value, result);
    }

    // "4294967296" is too large for scanUnsigned and becomes a real here. Hexadecimal text gets no
    // second try, so "0x1FFFFFFFF" fails.
    const auto real = isHex ? std::nullopt : scanReal(text.c_str());
    if (!real || !endsWell(real->length))
        return false;
    consumed = static_cast<uint32_t>(real->length);
    return ZKNumberCreateWithReal(real->value, result);
}

bool ZKNumberParse(ZKStringRef string, ZKNumberRef& result)
{
    return parseWhole(ZKStringGetView(string), result);
}

bool ZKNumberParseOffset(ZKStringRef string, uint32_t start, uint32_t count, ZKNumberRef& result)
{
    return parseWhole(ZKStringGetView(string).slice({start, count}), result);
}

bool ZKNumberParseUnicodeChars(const ZKUniChar* chars, uint32_t count, ZKNumberRef& result)
{
    return parseWhole({chars, count}, result);
}

bool ZKNumberParseOffsetPartial(ZKStringRef string, uint32_t start, uint32_t& consumed, ZKNumberRef& result)
{
    // `consumed` counts from `start`, not from the beginning of the string. A character without a
    // native form fails the call even if it stands behind the number.
    const ZKTextView rest = ZKStringGetView(string).from(start);
    return canBeNative(rest) && withNativeChars(rest, [&](const ZKNativeChar* chars, uint32_t count) {
               return ZKNumberParseNative(chars, count, ZKNumberExtent::Prefix, consumed, result);
           });
}

int32_t ZKTypeParseInteger(const ZKNativeChar* chars, uint32_t& remaining, bool& done, bool convertOctals)
{
    std::string_view text = asChars(chars, remaining);
    const std::optional<int32_t> value = takeInteger(text, convertOctals ? LeadingZero::Octal : LeadingZero::Decimal);
    done = value.has_value();
    // Set after a failure too, and then counts from where takeInteger stopped: "12abc" leaves 3
    // with `done` false.
    remaining = static_cast<uint32_t>(text.size());
    return value.value_or(0);
}

bool ZKTypeConvertStringToLongInteger(ZKStringRef string, int32_t& result)
{
    const auto convert = [&](const ZKNativeChar* chars, uint32_t count) {
        std::string_view text = asChars(chars, count);
        const std::optional<int32_t> value = takeInteger(text, LeadingZero::Decimal);
        // takeInteger stops happily after white space, so "7 x" yields 7 with "x" left over, and
        // this test refuses it.
        if (!value || !text.empty())
            return false;
        result = *value;
        return true;
    };
    return canBeNative(ZKStringGetView(string)) && withNativeChars(ZKStringGetView(string), convert);
}

namespace {

// The value of a text of plain decimal digits that no int32_t overflows, which is what most numbers read from text
// are; nothing for any other text, which takes the general way. With octals read, a leading zero is not decimal.
std::optional<int32_t> plainDigits(std::string_view text, bool convertOctals)
{
    // Nine digits reach 999999999 at most, so the loop needs no overflow check; ten could pass
    // INT32_MAX.
    constexpr size_t kMostPlainDigits = 9;
    if (text.empty() || text.size() > kMostPlainDigits || (convertOctals && text.size() > 1 && text.front() == '0'))
        return std::nullopt;
    int32_t value = 0;
    for (const char digit : text) {
        if (digit < '0' || digit > '9')
            return std::nullopt;
        value = value * kDecimal + (digit - '0');
    }
    return value;
}

} // namespace

bool ZKTypeConvertNativeCharsToReal(const ZKNativeChar* chars, uint32_t count, double& result, bool convertOctals)
{
    if (const std::optional<int32_t> plain = plainDigits(asChars(chars, count), convertOctals)) {
        result = *plain;
        return true;
    }
    std::string_view rest = asChars(chars, count);
    if (const std::optional<int32_t> integer =
            takeInteger(rest, convertOctals ? LeadingZero::Octal : LeadingZero::Decimal)) {
        if (rest.empty())
            result = *integer;
        // For text such as "1 2" the integer was read but something follows it. convertReal would
        // refuse that as well, so it is not tried.
        return rest.empty();
    }
    // Starts again from the original characters, because takeInteger has already shortened `rest`.
    // Fractions such as "12.5" and integers beyond 32 bits such as "3000000000" arrive here.
    const std::optional<double> real = convertReal(asChars(chars, count));
    if (real)
        result = *real;
    return real.has_value();
}

bool ZKTypeConvertStringToReal(ZKStringRef string, double& result, bool convertOctals)
{
    const ZKTextView text = ZKStringGetView(string);
    return canBeNative(text) && withNativeChars(text, [&](const ZKNativeChar* chars, uint32_t count) {
               return ZKTypeConvertNativeCharsToReal(chars, count, result, convertOctals);
           });
}

bool ZKTypeConvertStringToBool(ZKStringRef string, bool& result)
{
    const bool isTrue = ZKStringIsEqualTo(string, kZKTrueString, kZKStringOptionCompareFolded);
    if (!isTrue && !ZKStringIsEqualTo(string, kZKFalseString, kZKStringOptionCompareFolded))
        return false;
    result = isTrue;
    return true;
}
