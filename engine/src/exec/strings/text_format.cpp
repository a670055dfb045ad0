// The format function: directives in the manner of C's printf, and backslash escapes.
#include "exec/strings/text_format.h"

#include "foundation/string.h"
#include "foundation/text/native.h"
#include "lang/execution_context.h"
#include "support/c_strings.h"
#include "support/decimal_digits.h"
#include "support/exec_errors.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace {

constexpr ZKUniChar kLastNativeUnit = 0xFF;
constexpr uint32_t kOctalDigits = 3;
constexpr uint32_t kOctalBase = 8;
// Wider fields or longer precisions than this are refused rather than padded out of memory.
constexpr int32_t kLargestWidth = 1 << 20;

std::optional<uint32_t> hexValue(ZKUniChar unit)
{
    const int value = unit < kZKAsciiLimit ? ZKCharHexValue(static_cast<char>(unit)) : -1;
    return value < 0 ? std::nullopt : std::optional<uint32_t>(value);
}

bool isDigit(ZKUniChar unit)
{
    return unit >= '0' && unit <= '9';
}

// The flags of a directive, one bit each: printf reads them in any order and any number of times.
enum class Flag : uint8_t {
    None = 0,
    Space = 1 << 0,
    Alternate = 1 << 1,
    Plus = 1 << 2,
    Left = 1 << 3,
    Zero = 1 << 4,
};

struct FlagSpelling {
    Flag flag;
    char spelling;
};

constexpr std::array<FlagSpelling, 5> kFlagSpellings = {
    {{Flag::Space, ' '}, {Flag::Alternate, '#'}, {Flag::Plus, '+'}, {Flag::Left, '-'}, {Flag::Zero, '0'}}};

// This test runs for every directive of every call, so it is a switch rather than a search of the table.
Flag flagOf(ZKUniChar unit)
{
    switch (unit) {
    case ' ':
        return Flag::Space;
    case '#':
        return Flag::Alternate;
    case '+':
        return Flag::Plus;
    case '-':
        return Flag::Left;
    case '0':
        return Flag::Zero;
    default:
        return Flag::None;
    }
}

bool isIntegerConversion(char conversion)
{
    switch (conversion) {
    case 'c':
    case 'd':
    case 'i':
    case 'o':
    case 'u':
    case 'x':
    case 'X':
        return true;
    default:
        return false;
    }
}

bool isRealConversion(char conversion)
{
    switch (conversion) {
    case 'e':
    case 'E':
    case 'f':
    case 'g':
    case 'G':
        return true;
    default:
        return false;
    }
}

// A conversion as the format wrote it: flags, width, precision and length modifiers, and the conversion itself.
struct Directive {
    uint8_t flags = 0;
    // Whether the last flag written was "0", which pads a string with zeros.
    bool zeroIsLast = false;
    int32_t width = 0;
    bool hasPrecision = false;
    int32_t precision = 0;
    uint32_t shorts = 0;
    char conversion = 0;

    bool has(Flag flag) const { return (flags & uint8_t(flag)) != 0; }
    void add(Flag flag)
    {
        flags |= uint8_t(flag);
        zeroIsLast = flag == Flag::Zero;
    }
    bool zeroPadding() const { return zeroIsLast; }

    // The directive for snprintf, with "i" as "d" and "l" left out.
    std::string specification() const
    {
        std::string result = "%";
        for (const FlagSpelling& spelling : kFlagSpellings) {
            if (has(spelling.flag))
                result += spelling.spelling;
        }
        if (width != 0)
            result += std::to_string(width);
        // A negative precision, which only "*" gives, is no precision, as printf has it.
        if (hasPrecision && precision >= 0)
            result += '.';
        if (hasPrecision && precision > 0)
            result += std::to_string(precision);
        result.append(shorts, 'h');
        result += conversion == 'i' ? 'd' : conversion;
        return result;
    }
};

// Room for a number printed by std::to_chars and padded to its width; wider directives go through snprintf.
constexpr size_t kPlainRoom = 96;
constexpr int32_t kPlainWidest = 64;
constexpr int32_t kDefaultRealPrecision = 6;
constexpr int kHexadecimal = 16;
constexpr int kOctal = 8;

// Fixed-point digits of a real, rounded as printf rounds the exact value of the double: to the nearest, ties to even.
// The double is its 53-bit mantissa times a power of two, so the value times 10^precision is a 128-bit product
// shifted right, whose remainder decides the rounding. Covers the usual magnitudes and precisions: nothing when the
// scaled value needs more than 64 bits or the double is tiny, which std::to_chars then prints.
class FixedDigits {
public:
    static constexpr int32_t kMostPrecision = 9;

    static std::optional<FixedDigits> of(double value, int32_t precision)
    {
        constexpr int kMantissaBits = 52;
        constexpr int kExponentBias = 1075;
        constexpr uint64_t kExponentMask = 0x7FF;
        constexpr int kLongestShift = 120;
        constexpr int kLargestWholeExponent = 11;
        if (precision < 0 || precision > kMostPrecision)
            return std::nullopt;
        const auto bits = std::bit_cast<uint64_t>(value);
        const uint64_t exponentField = (bits >> kMantissaBits) & kExponentMask;
        // Subnormals, infinities and NaN are left to the library; zero has no exponent but is plain.
        const uint64_t fraction = bits & ((uint64_t{1} << kMantissaBits) - 1);
        if (exponentField == 0 && fraction != 0)
            return std::nullopt;
        if (exponentField == kExponentMask)
            return std::nullopt;
        const uint64_t mantissa = exponentField == 0 ? 0 : fraction | uint64_t{1} << kMantissaBits;
        const int exponent = int(exponentField) - kExponentBias;
        const unsigned __int128 scaled = static_cast<unsigned __int128>(mantissa) * kPowersOfTen[precision];
        unsigned __int128 rounded = 0;
        if (mantissa == 0) {
            rounded = 0;
        } else if (exponent >= 0) {
            // Whole numbers from 2^52 on, of which those below 2^64 may fit.
            if (exponent > kLargestWholeExponent)
                return std::nullopt;
            rounded = scaled << exponent;
        } else {
            const int shift = -exponent;
            if (shift > kLongestShift)
                return std::nullopt;
            const unsigned __int128 quotient = scaled >> shift;
            const unsigned __int128 remainder = scaled - (quotient << shift);
            const unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
            rounded = quotient + ((remainder > half || (remainder == half && (quotient & 1) != 0)) ? 1 : 0);
        }
        if ((rounded >> 64) != 0)
            return std::nullopt;
        return FixedDigits(uint64_t(rounded), precision, std::signbit(value));
    }

    // Writes "-" where the double is negative (minus zero too, as printf does), the whole digits, and the decimals
    // after a point; gives the length. `room` holds the longest: a sign, 20 digits and a point.
    size_t write(char* room) const
    {
        std::array<char, kLongest> digits;
        char* const end = digits.data() + digits.size();
        char* first = end;
        uint64_t rest = m_scaled;
        for (int32_t place = 0; place < m_precision; ++place, rest /= kDecimalBase)
            *--first = char('0' + rest % kDecimalBase);
        if (m_precision > 0)
            *--first = '.';
        do {
            *--first = char('0' + rest % kDecimalBase);
            rest /= kDecimalBase;
        } while (rest != 0);
        if (m_negative)
            *--first = '-';
        return size_t(std::copy(first, end, room) - room);
    }

    static constexpr size_t kLongest = 24;

private:
    static constexpr uint64_t kDecimalBase = 10;
    static constexpr std::array<uint64_t, kMostPrecision + 1> kPowersOfTen = {
        1, 10, 100, 1'000, 10'000, 100'000, 1'000'000, 10'000'000, 100'000'000, 1'000'000'000};

    FixedDigits(uint64_t scaled, int32_t precision, bool negative)
        : m_scaled(scaled), m_precision(precision), m_negative(negative)
    {}

    uint64_t m_scaled;
    int32_t m_precision;
    bool m_negative;
};

// Whether std::to_chars, padded as printf pads, prints what snprintf would: only the "-" and "0" flags, no length
// modifier, and a width that fits the room.
bool printsPlainly(const Directive& directive)
{
    const bool padsOnly = (directive.flags & ~uint8_t(uint8_t(Flag::Left) | uint8_t(Flag::Zero))) == 0;
    return padsOnly && directive.shorts == 0 && directive.width >= 0 && directive.width <= kPlainWidest &&
           directive.precision >= 0;
}

// Pads digits, which may start with a minus sign, into `room` as printf pads them for the directive's flags and
// width; gives the length.
size_t padPrinted(const Directive& directive, std::string_view digits, char* room)
{
    const size_t width = size_t(directive.width);
    if (digits.size() >= width) {
        std::copy(digits.begin(), digits.end(), room);
        return digits.size();
    }
    const size_t padding = width - digits.size();
    if (directive.has(Flag::Left)) {
        std::fill(std::copy(digits.begin(), digits.end(), room), room + width, ' ');
        return width;
    }
    if (!directive.has(Flag::Zero)) {
        std::copy(digits.begin(), digits.end(), std::fill_n(room, padding, ' '));
        return width;
    }
    // Zeros go between the sign and the digits.
    const size_t sign = !digits.empty() && digits.front() == '-' ? 1 : 0;
    char* at = std::copy_n(digits.begin(), sign, room);
    at = std::fill_n(at, padding, '0');
    std::copy(digits.begin() + long(sign), digits.end(), at);
    return width;
}

// What a format writes. Native characters are gathered in a buffer of their own, which becomes the result in one step
// when nothing else was written, or goes into the string in one append before anything else does.
class FormatOutput {
public:
    bool appendNative(const ZKNativeChar* chars, size_t count)
    {
        if (count > m_pending.size() - m_pendingLength && !flush())
            return false;
        if (count > m_pending.size())
            return ZKStringAppendNativeChars(m_string, chars, uint32_t(count));
        std::copy_n(chars, count, m_pending.data() + m_pendingLength);
        m_pendingLength += count;
        return true;
    }

    // The string that holds everything written so far, for the writes that need one. Null when out of memory.
    ZKStringRef string() { return flush() ? m_string.get() : nullptr; }

    // An immutable string of what was written. False when out of memory.
    bool finish(ZKStringRef& result)
    {
        if (!m_string)
            return ZKStringCreateWithNativeChars(m_pending.data(), uint32_t(m_pendingLength), result);
        return flush() && ZKStringCopyAndRelease(m_string.release(), result);
    }

private:
    static constexpr size_t kPendingRoom = 256;

    bool flush()
    {
        if (!m_string && !ZKStringCreateMutable(0, m_string.out()))
            return false;
        const auto count = uint32_t(std::exchange(m_pendingLength, 0));
        return count == 0 || ZKStringAppendNativeChars(m_string, m_pending.data(), count);
    }

    std::array<ZKNativeChar, kPendingRoom> m_pending;
    size_t m_pendingLength = 0;
    ZKRef<ZKStringRef> m_string;
};

// Walks the format text, in native characters or in UTF-16 units as the string holds it, and appends to the output.
template <typename Unit>
class Formatter {
public:
    Formatter(ZKExecutionContext& context, std::basic_string_view<Unit> format, std::span<const ZKExecValue> values,
              FormatOutput& output)
        : m_context(context), m_format(format), m_values(values), m_output(output)
    {}

    bool run()
    {
        while (m_at < m_format.size()) {
            const Unit unit = m_format[m_at];
            const bool appended = unit == '\\' ? appendEscape() : unit == '%' ? appendDirective() : appendRun();
            if (!appended)
                return false;
        }
        return true;
    }

private:
    bool appendRun()
    {
        const size_t start = m_at;
        while (m_at < m_format.size() && m_format[m_at] != '%' && m_format[m_at] != '\\')
            ++m_at;
        const uint32_t count = uint32_t(m_at - start);
        if constexpr (std::is_same_v<Unit, ZKNativeChar>) {
            return m_context.check(m_output.appendNative(m_format.data() + start, count));
        } else {
            const ZKStringRef output = m_output.string();
            return m_context.check(output && ZKStringAppendChars(output, m_format.data() + start, count));
        }
    }

    bool appendNative(uint32_t code)
    {
        const auto unit = ZKNativeChar(code);
        return m_context.check(m_output.appendNative(&unit, 1));
    }

    bool appendAscii(const char* chars, size_t count)
    {
        return m_context.check(m_output.appendNative(reinterpret_cast<const ZKNativeChar*>(chars), count));
    }

    bool appendEscape()
    {
        ++m_at;
        if (m_at >= m_format.size())
            return appendNative(0);
        const Unit unit = m_format[m_at++];
        switch (unit) {
        case 'a':
            return appendNative('\a');
        case 'b':
            return appendNative('\b');
        case 'f':
            return appendNative('\f');
        case 'n':
            return appendNative('\n');
        case 'r':
            return appendNative('\r');
        case 't':
            return appendNative('\t');
        case 'v':
            return appendNative('\v');
        case '\\':
        case '?':
        case '\'':
        case '"':
            return appendNative(unit);
        case 'x':
            return appendHexEscape();
        default:
            break;
        }
        if (!isDigit(unit))
            return appendNative(0);
        uint32_t value = unit - '0';
        for (uint32_t digits = 1; digits < kOctalDigits && m_at < m_format.size() && isDigit(m_format[m_at]); ++digits)
            value = value * kOctalBase + (m_format[m_at++] - '0');
        return appendNative(value & kLastNativeUnit);
    }

    bool appendHexEscape()
    {
        const std::optional<uint32_t> high = m_at < m_format.size() ? hexValue(m_format[m_at]) : std::nullopt;
        if (!high) {
            m_at = std::min(m_at + 1, m_format.size());
            return appendNative(0);
        }
        ++m_at;
        const std::optional<uint32_t> low = m_at < m_format.size() ? hexValue(m_format[m_at]) : std::nullopt;
        if (!low)
            return appendNative(*high);
        ++m_at;
        return appendNative(*high * 16 + *low);
    }

    bool mismatch() const
    {
        m_context.raiseError(ZKExecError::FormatBadFormatStringOrParameterMismatch);
        return false;
    }

    bool mismatch(const ZKExecValue& hint) const
    {
        const ZKRef<ZKValueRef> boxed = hint.copyValue();
        m_context.raiseError(ZKExecError::FormatBadFormatStringOrParameterMismatch, boxed);
        return false;
    }

    const ZKExecValue* nextValue() { return m_next < m_values.size() ? &m_values[m_next++] : nullptr; }

    // A number is read where it lies, as its boxed form would read; any other value goes through that form.
    bool realOf(const ZKExecValue& value, double& result) const
    {
        if (value.is(ZKExecValueType::Double)) {
            result = value.real();
            return true;
        }
        const ZKRef<ZKValueRef> boxed = value.copyValue();
        return boxed && m_context.convertToReal(boxed, result);
    }

    bool nextInteger(int32_t& value)
    {
        const ZKExecValue* next = nextValue();
        if (!next)
            return mismatch();
        if (next->is(ZKExecValueType::Double)) {
            value = ZKRoundToInteger(next->real());
            return true;
        }
        const ZKRef<ZKValueRef> boxed = next->copyValue();
        return (boxed && m_context.convertToInteger(boxed, value)) || mismatch(*next);
    }

    bool readNumber(int32_t& number)
    {
        number = 0;
        if (isAt('*')) {
            ++m_at;
            if (!nextInteger(number))
                return false;
        } else {
            readDigits(number);
        }
        return (number >= -kLargestWidth && number <= kLargestWidth) || mismatch();
    }

    void readDigits(int32_t& number)
    {
        while (m_at < m_format.size() && isDigit(m_format[m_at])) {
            number = number * 10 + (m_format[m_at++] - '0');
            // Past the largest width the number only needs to stay too large.
            number = std::min(number, kLargestWidth + 1);
        }
    }

    bool isAt(char unit) const { return m_at < m_format.size() && m_format[m_at] == Unit(unit); }

    bool appendDirective()
    {
        if (m_at + 1 < m_format.size() && m_format[m_at + 1] == '%') {
            m_at += 2;
            return appendNative('%');
        }
        ++m_at;
        Directive directive;
        for (Flag flag = Flag::None; m_at < m_format.size() && (flag = flagOf(m_format[m_at])) != Flag::None; ++m_at)
            directive.add(flag);
        if (!readNumber(directive.width))
            return false;
        if (isAt('.')) {
            ++m_at;
            directive.hasPrecision = true;
            if (!readNumber(directive.precision))
                return false;
        }
        for (; isAt('h') || isAt('l'); ++m_at)
            directive.shorts += isAt('h') ? 1 : 0;
        if (m_at >= m_format.size())
            return mismatch();
        const Unit conversion = m_format[m_at++];
        directive.conversion = conversion < kZKAsciiLimit ? char(conversion) : 0;
        if (directive.conversion == 's')
            return appendString(directive);
        return appendNumber(directive);
    }

    bool appendNumber(const Directive& directive)
    {
        const char conversion = directive.conversion;
        if (isIntegerConversion(conversion)) {
            int32_t value = 0;
            if (!nextInteger(value))
                return false;
            if (directive.shorts != 0)
                value = int16_t(value);
            return appendInteger(directive, value);
        }
        if (!isRealConversion(conversion))
            return mismatch();
        const ZKExecValue* next = nextValue();
        double value = 0;
        if (!next)
            return mismatch();
        if (!realOf(*next, value))
            return mismatch(*next);
        return appendReal(directive, value);
    }

    bool appendInteger(const Directive& directive, int32_t value)
    {
        const char conversion = directive.conversion;
        if (conversion == 'c' || directive.hasPrecision || !printsPlainly(directive))
            return appendPrinted(directive, value);
        // printf reads the int of the other conversions as unsigned.
        if (conversion == 'd' || conversion == 'i' || conversion == 'u') {
            std::array<char, kZKDecimalDigitsRoom> decimal;
            const int64_t number = conversion == 'u' ? int64_t{uint32_t(value)} : int64_t{value};
            return appendPadded(directive, ZKWriteDecimalDigits(number, decimal));
        }
        std::array<char, kPlainRoom> digits;
        const std::to_chars_result printed = std::to_chars(digits.data(), digits.data() + digits.size(),
                                                           uint32_t(value), conversion == 'o' ? kOctal : kHexadecimal);
        if (conversion == 'X')
            std::transform(digits.data(), printed.ptr, digits.data(), [](char digit) { return ZKCharToUpper(digit); });
        return appendPadded(directive, {digits.data(), printed.ptr});
    }

    bool appendReal(const Directive& directive, double value)
    {
        if (directive.conversion != 'f' || !std::isfinite(value) || !printsPlainly(directive))
            return appendPrinted(directive, value);
        const int32_t precision = directive.hasPrecision ? directive.precision : kDefaultRealPrecision;
        std::array<char, kPlainRoom> digits;
        if (const std::optional<FixedDigits> fixed = FixedDigits::of(value, precision))
            return appendPadded(directive, {digits.data(), fixed->write(digits.data())});
        const std::to_chars_result printed =
            std::to_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::fixed, precision);
        // Some hundred digits and more are left to snprintf.
        if (printed.ec != std::errc())
            return appendPrinted(directive, value);
        return appendPadded(directive, {digits.data(), printed.ptr});
    }

    bool appendPadded(const Directive& directive, std::string_view digits)
    {
        std::array<char, kPlainRoom> room;
        return appendAscii(room.data(), padPrinted(directive, digits, room.data()));
    }

    template <typename Number>
    bool appendPrinted(const Directive& directive, Number value)
    {
        const std::string specification = directive.specification();
        std::array<char, kPlainRoom> room;
        const int needed = std::snprintf(room.data(), room.size(), specification.c_str(), value);
        if (needed < 0)
            return mismatch();
        if (size_t(needed) < room.size())
            return appendAscii(room.data(), size_t(needed));
        std::string printed(size_t(needed) + 1, '\0');
        std::snprintf(printed.data(), printed.size(), specification.c_str(), value);
        return appendAscii(printed.data(), size_t(needed));
    }

    // A string shorter than the width is padded on the left, with zeros when the last flag is "0"; the "-" flag
    // changes nothing here, as scripts have always had it. Without a width the precision cuts the string.
    bool appendString(const Directive& directive)
    {
        const int32_t width = directive.width;
        const int32_t precision = directive.precision;
        const ZKExecValue* next = nextValue();
        if (!next)
            return mismatch();
        const ZKRef<ZKValueRef> boxed = next->copyValue();
        ZKRef<ZKStringRef> text;
        if (!boxed || !m_context.convertToString(boxed, text))
            return mismatch(*next);
        uint32_t length = ZKStringCountGraphemesInRange(text, {0, ZKStringGetLength(text)});
        if (width == 0 && precision > 0 && uint32_t(precision) < length) {
            ZKRange units = {0, 0};
            if (!m_context.check(ZKStringMapGraphemeIndices(text, {0, uint32_t(precision)}, units) &&
                                 ZKStringCopySubstringAndRelease(text.release(), units, text.out())))
                return false;
            length = uint32_t(precision);
        }
        const uint32_t padding = width > 0 && uint32_t(width) > length ? uint32_t(width) - length : 0;
        const ZKTextView view = ZKStringGetView(text);
        if (padding == 0 && view.isNative())
            return m_context.check(m_output.appendNative(view.nativeChars(), view.length()));
        const ZKStringRef output = m_output.string();
        if (padding == 0 || !output)
            return m_context.check(output && ZKStringAppend(output, text));
        ZKRef<ZKStringRef> pad;
        if (!m_context.check(ZKStringCreateWithCString(directive.zeroPadding() ? "0" : " ", pad.out())))
            return false;
        const uint32_t end = ZKStringGetLength(output);
        return m_context.check(ZKStringPad(output, end, padding, pad) && ZKStringAppend(output, text));
    }

    ZKExecutionContext& m_context;
    std::basic_string_view<Unit> m_format;
    std::span<const ZKExecValue> m_values;
    FormatOutput& m_output;
    size_t m_at = 0;
    size_t m_next = 0;
};

} // namespace

void ZKStringsEvalFormat(ZKExecutionContext& context, ZKStringRef format, std::span<const ZKExecValue> values,
                         ZKStringRef& result)
{
    FormatOutput output;
    const ZKTextView text = ZKStringGetView(format);
    const bool formatted =
        text.isNative() ? Formatter<ZKNativeChar>(context, {text.nativeChars(), text.length()}, values, output).run()
                        : Formatter<ZKUniChar>(context, {text.units(), text.length()}, values, output).run();
    if (formatted)
        context.check(output.finish(result));
}
