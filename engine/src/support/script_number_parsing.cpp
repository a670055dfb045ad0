// Text as numbers, as scripts write them: integers in decimal, hexadecimal or octal, reals, and points.
#include "support/numbers.h"

#include "support/c_strings.h"
#include "support/char_span.h"
#include "support/point_list.h"

#include <algorithm>
#include <clocale>
#include <cstdlib>

namespace {

// Reads numbers from the front of a text view that is passed by reference and moved past what was
// read. parseInteger does the common work in a fixed order: space, sign, digits, fraction, ending.
// ZKParseReal tries that first and falls back to strtod. After a failure the view may already have
// moved, so a caller that wants a second try needs a copy. ZKStringToInt32 and ZKStringToDouble
// stand apart: they accept a text only when the C library consumes it whole.
constexpr size_t kLongestReal = 383;

void skipWhile(std::string_view& text, bool (*test)(char))
{
    while (!text.empty() && test(text.front()))
        text.remove_prefix(1);
}

bool skipChar(std::string_view& text, char c)
{
    // A delimiter of '\0' stands for none, so it must not match a zero byte in the text.
    if (c == '\0' || !text.starts_with(c))
        return false;
    text.remove_prefix(1);
    return true;
}

// Hexadecimal numbers wrap instead of overflowing.
uint32_t takeHexDigits(std::string_view& text)
{
    uint32_t value = 0;
    for (; !text.empty() && ZKCharHexValue(text.front()) >= 0; text.remove_prefix(1))
        value = value << 4 | ZKCharHexValue(text.front());
    return value;
}

bool takeDigits(std::string_view& text, uint32_t base, uint64_t limit, uint64_t& value)
{
    for (; !text.empty() && ZKCharIsDigit(text.front()); text.remove_prefix(1)) {
        // The limit is at most UINT32_MAX, so one more digit cannot overflow 64 bits before the
        // test below.
        value = value * base + (text.front() - '0');
        if (value > limit)
            return false;
    }
    return true;
}

// The text stands just after the point.
void takeFraction(std::string_view& text, bool round, uint64_t& value)
{
    // Without rounding only zeros may follow the point: "2.0" is the integer 2, while "2.5" leaves
    // its 5 behind for takeEnding to refuse.
    if (!round) {
        skipWhile(text, [](char c) { return c == '0'; });
        return;
    }
    // Only the first digit decides, and it raises the magnitude, so "2.5" gives 3, "-2.5" gives -3
    // and "2.49" gives 2.
    if (!text.empty() && text.front() > '4')
        ++value;
    skipWhile(text, ZKCharIsDigit);
}

// Takes the white space and the delimiter that end a number; fails on anything else.
bool takeEnding(std::string_view& text, char delimiter)
{
    size_t length = text.size();
    skipWhile(text, ZKCharIsSpace);
    skipChar(text, delimiter);
    skipWhile(text, ZKCharIsSpace);
    return text.empty() || text.size() < length;
}

// Answers the low 32 bits of a number from INT32_MIN to `largest`.
bool parseInteger(std::string_view& text, uint32_t largest, ZKNumberSyntax syntax, uint32_t& bits)
{
    skipWhile(text, ZKCharIsSpace);
    bool negative = skipChar(text, '-');
    if (!negative)
        skipChar(text, '+');
    if (text.empty() || text == ".")
        return false;

    // The limit applies to the magnitude, and INT32_MIN's is one larger than INT32_MAX:
    // "-2147483648" is still accepted.
    uint64_t limit = negative ? -int64_t{INT32_MIN} : largest;
    uint64_t value = 0;
    if (text.size() > 2 && ZKCStringHasPrefixCaseless(text, "0x")) {
        text.remove_prefix(2);
        value = takeHexDigits(text);
        // The digits have already wrapped to 32 bits, so ZKParseInteger accepts "0xFFFFFFFF" too,
        // as -1.
        limit = UINT64_MAX;
    } else if (!takeDigits(text, syntax.octal && text.front() == '0' ? 8 : 10, limit, value)) {
        return false;
    }
    if (skipChar(text, '.'))
        takeFraction(text, syntax.round, value);
    // Rounding can lift a value over the limit after takeDigits has passed it, as in
    // "2147483647.5" for a signed result.
    if (value > limit || !takeEnding(text, syntax.delimiter))
        return false;
    bits = static_cast<uint32_t>(negative ? 0 - value : value);
    return true;
}

double convertReal(const char* text, size_t& consumed)
{
    // Made once and kept, so that the decimal separator is a point whatever locale the process has
    // set.
    static const locale_t plainLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    char* end;
    double value = strtod_l(text, &end, plainLocale);
    consumed = end - text;
    return value;
}

// The C library would read the start of "1-2" and of "0xz".
bool looksLikeReal(std::string_view text)
{
    if (text.size() < 2)
        return true;
    if (ZKCharToLower(text[1]) == 'x')
        return text.size() > 2 && ZKCharHexValue(text[2]) >= 0;
    return text[1] != '+' && text[1] != '-';
}

bool takePoint(std::string_view& text, ZKPoint& point)
{
    constexpr ZKNumberSyntax kCoordinate = {.delimiter = ',', .round = true};
    int32_t x, y;
    bool hasX = ZKParseInteger(text, x, kCoordinate);
    bool hasY = ZKParseInteger(text, y, kCoordinate);
    if (!hasX || !hasY)
        return false;
    point = ZKPointMake(x, y);
    return true;
}

} // namespace

bool ZKParseInteger(std::string_view& text, int32_t& value, ZKNumberSyntax syntax)
{
    uint32_t bits;
    if (!parseInteger(text, INT32_MAX, syntax, bits))
        return false;
    value = static_cast<int32_t>(bits);
    return true;
}

bool ZKParseUnsigned(std::string_view& text, uint32_t& value, ZKNumberSyntax syntax)
{
    return parseInteger(text, UINT32_MAX, syntax, value);
}

bool ZKParseReal(std::string_view& text, double& value, ZKNumberSyntax syntax)
{
    // The integer is tried on a copy, because a failed try moves its text and strtod needs the
    // number from its start. "2.5" and "3000000000" both fail as integers and are read as reals.
    std::string_view afterInteger = text;
    int32_t integer;
    if (ZKParseInteger(afterInteger, integer, {.delimiter = syntax.delimiter, .octal = syntax.octal})) {
        text = afterInteger;
        value = integer;
        return true;
    }

    skipWhile(text, ZKCharIsSpace);
    if (!looksLikeReal(text))
        return false;
    char terminated[kLongestReal + 1];
    // strtod needs a terminating zero, which a view does not promise. The count it consumes refers
    // to this copy, so it cannot pass the end of the text.
    terminated[text.copy(terminated, kLongestReal)] = '\0';
    size_t consumed;
    double real = convertReal(terminated, consumed);
    if (consumed == 0)
        return false;
    value = real;
    text.remove_prefix(consumed);
    skipWhile(text, ZKCharIsSpace);
    skipChar(text, syntax.delimiter);
    return true;
}

bool ZKStringToInteger(ZKStringRef string, int32_t& value)
{
    return ZKCharSpan(string).toInt32(value);
}

bool ZKStringToUnsigned(ZKStringRef string, uint32_t& value)
{
    return ZKCharSpan(string).toUInt32(value);
}

bool ZKStringToInt16(ZKStringRef string, int16_t& value)
{
    return ZKCharSpan(string).toInt16(value);
}

bool ZKStringToUInt16(ZKStringRef string, uint16_t& value)
{
    return ZKCharSpan(string).toUInt16(value);
}

bool ZKStringToReal(ZKStringRef string, double& value, bool octal)
{
    return ZKCharSpan(string).toReal(value, octal);
}

bool ZKStringToBoolean(ZKStringRef string, bool& value)
{
    return ZKCharSpan(string).toBoolean(value);
}

bool ZKStringToPoint(ZKStringRef string, int16_t& x, int16_t& y)
{
    return ZKCharSpan(string).toPoint(x, y);
}

bool ZKStringToRectangleEdges(ZKStringRef string, int16_t& left, int16_t& top, int16_t& right, int16_t& bottom)
{
    return ZKCharSpan(string).toRectangleEdges(left, top, right, bottom);
}

bool ZKStringToPoints(std::vector<ZKPoint>& points, ZKStringRef string)
{
    const ZKCharSpan whole(string);
    bool unbroken = true;
    for (std::string_view rest = whole; !rest.empty();) {
        // Stays a separator unless takePoint succeeds, so text that is not a point breaks the
        // list.
        ZKPoint point = kZKSeparatorPoint;
        unbroken &= takePoint(rest, point);
        points.push_back(point);
        skipWhile(rest, [](char c) { return !ZKCharIsDigit(c) && c != '+' && c != '-'; });
        // This looks back over the text already read, since takePoint may itself have passed the
        // line feeds as white space. "1,2\n\n3,4" gives (1,2), a separator and (3,4), and answers
        // false.
        if (whole.substr(0, whole.size() - rest.size()).ends_with("\n\n")) {
            points.push_back(kZKSeparatorPoint);
            unbroken = false;
        }
    }
    return unbroken;
}

// Does not go through ZKCharSpan's toInt32, as ZKStringToInteger does. strtol in base 10 must
// reach the very end, so a fraction, a trailing space or a zero byte inside the text fails; an
// empty text gives 0.
bool ZKStringToInt32(ZKStringRef string, int32_t& value)
{
    const std::string text{ZKCharSpan(string)};
    char* end;
    long parsed = std::strtol(text.c_str(), &end, 10);
    if (end != text.c_str() + text.size() || parsed < INT32_MIN || parsed > INT32_MAX)
        return false;
    value = static_cast<int32_t>(parsed);
    return true;
}

bool ZKStringToDouble(ZKStringRef string, double& value)
{
    const std::string text{ZKCharSpan(string)};
    size_t consumed;
    double parsed = convertReal(text.c_str(), consumed);
    if (consumed != text.size())
        return false;
    value = parsed;
    return true;
}
