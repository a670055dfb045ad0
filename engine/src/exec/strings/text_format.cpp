// The format function: directives in the manner of C's printf, and backslash escapes.
#include "exec/strings/text_format.h"

#include "foundation/string.h"
#include "foundation/text/native.h"
#include "lang/execution_context.h"
#include "support/c_strings.h"
#include "support/exec_errors.h"

#include <cstdio>
#include <optional>
#include <string>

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

class Formatter {
public:
    Formatter(ZKExecutionContext& context, std::u16string_view format, std::span<const ZKRef<ZKValueRef>> values)
        : m_context(context), m_format(format), m_values(values)
    {}

    bool run(ZKStringRef output)
    {
        m_output = output;
        while (m_at < m_format.size()) {
            const ZKUniChar unit = m_format[m_at];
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
        return m_context.check(ZKStringAppendChars(m_output, m_format.data() + start, uint32_t(m_at - start)));
    }

    bool appendNative(uint32_t code) { return m_context.check(ZKStringAppendNativeChar(m_output, ZKNativeChar(code))); }

    bool appendEscape()
    {
        ++m_at;
        if (m_at >= m_format.size())
            return appendNative(0);
        const ZKUniChar unit = m_format[m_at++];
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

    bool mismatch(ZKValueRef hint = nullptr)
    {
        m_context.raiseError(ZKExecError::FormatBadFormatStringOrParameterMismatch, hint);
        return false;
    }

    ZKValueRef nextValue() { return m_next < m_values.size() ? m_values[m_next++].get() : nullptr; }

    bool nextInteger(int32_t& value)
    {
        const ZKValueRef next = nextValue();
        return next ? m_context.convertToInteger(next, value) || mismatch(next) : mismatch();
    }

    bool readNumber(std::string& specification, int32_t& number, bool fromArgument)
    {
        number = 0;
        if (m_at < m_format.size() && m_format[m_at] == '*') {
            ++m_at;
            if (!fromArgument || !nextInteger(number))
                return false;
        } else {
            readDigits(number);
        }
        if (number < -kLargestWidth || number > kLargestWidth)
            return mismatch();
        if (number != 0)
            specification += std::to_string(number);
        return true;
    }

    void readDigits(int32_t& number)
    {
        while (m_at < m_format.size() && isDigit(m_format[m_at])) {
            number = number * 10 + (m_format[m_at++] - '0');
            // Past the largest width the number only needs to stay too large.
            number = std::min(number, kLargestWidth + 1);
        }
    }

    bool appendDirective()
    {
        if (m_at + 1 < m_format.size() && m_format[m_at + 1] == '%') {
            m_at += 2;
            return appendNative('%');
        }
        ++m_at;
        std::string specification = "%";
        bool zeroPadding = false;
        while (m_at < m_format.size() &&
               std::u16string_view(u" #+-0").find(m_format[m_at]) != std::u16string_view::npos) {
            zeroPadding = m_format[m_at] == '0';
            specification += char(m_format[m_at++]);
        }
        int32_t width = 0;
        int32_t precision = 0;
        if (!readNumber(specification, width, true))
            return false;
        if (m_at < m_format.size() && m_format[m_at] == '.') {
            specification += '.';
            ++m_at;
            if (!readNumber(specification, precision, true))
                return false;
        }
        bool isShort = false;
        while (m_at < m_format.size() && (m_format[m_at] == 'h' || m_format[m_at] == 'l')) {
            if (m_format[m_at] == 'h') {
                isShort = true;
                specification += 'h';
            }
            ++m_at;
        }
        if (m_at >= m_format.size())
            return mismatch();
        const ZKUniChar conversion = m_format[m_at++];
        if (conversion == 's')
            return appendString(width, precision, zeroPadding);
        return appendNumber(specification, conversion, isShort);
    }

    bool appendNumber(std::string& specification, ZKUniChar conversion, bool isShort)
    {
        const std::u16string_view integers = u"cdiouxX";
        const std::u16string_view reals = u"eEfgG";
        if (integers.find(conversion) != std::u16string_view::npos) {
            int32_t value = 0;
            if (!nextInteger(value))
                return false;
            if (isShort)
                value = int16_t(value);
            specification += conversion == 'i' ? 'd' : char(conversion);
            return appendPrinted(specification, value);
        }
        if (reals.find(conversion) == std::u16string_view::npos)
            return mismatch();
        const ZKValueRef next = nextValue();
        double value = 0;
        if (!next)
            return mismatch();
        if (!m_context.convertToReal(next, value))
            return mismatch(next);
        specification += char(conversion);
        return appendPrinted(specification, value);
    }

    template <typename Number>
    bool appendPrinted(const std::string& specification, Number value)
    {
        const int needed = std::snprintf(nullptr, 0, specification.c_str(), value);
        if (needed < 0)
            return mismatch();
        std::string printed(size_t(needed) + 1, '\0');
        std::snprintf(printed.data(), printed.size(), specification.c_str(), value);
        return m_context.check(ZKStringAppendNativeChars(
            m_output, reinterpret_cast<const ZKNativeChar*>(printed.data()), uint32_t(needed)));
    }

    // A string shorter than the width is padded on the left, with zeros when the last flag is "0"; the "-" flag
    // changes nothing here, as scripts have always had it. Without a width the precision cuts the string.
    bool appendString(int32_t width, int32_t precision, bool zeroPadding)
    {
        const ZKValueRef next = nextValue();
        if (!next)
            return mismatch();
        ZKRef<ZKStringRef> text;
        if (!m_context.convertToString(next, text))
            return mismatch(next);
        uint32_t length = ZKStringCountGraphemesInRange(text, {0, ZKStringGetLength(text)});
        if (width == 0 && precision > 0 && uint32_t(precision) < length) {
            ZKRange units = {0, 0};
            if (!m_context.check(ZKStringMapGraphemeIndices(text, {0, uint32_t(precision)}, units) &&
                                 ZKStringCopySubstringAndRelease(text.release(), units, text.out())))
                return false;
            length = uint32_t(precision);
        }
        const uint32_t padding = width > 0 && uint32_t(width) > length ? uint32_t(width) - length : 0;
        ZKRef<ZKStringRef> pad;
        if (!m_context.check(ZKStringCreateWithCString(zeroPadding ? "0" : " ", pad.out())))
            return false;
        const uint32_t end = ZKStringGetLength(m_output);
        return m_context.check(ZKStringPad(m_output, end, padding, pad) && ZKStringAppend(m_output, text));
    }

    ZKExecutionContext& m_context;
    std::u16string_view m_format;
    std::span<const ZKRef<ZKValueRef>> m_values;
    ZKStringRef m_output = nullptr;
    size_t m_at = 0;
    size_t m_next = 0;
};

} // namespace

void ZKStringsEvalFormat(ZKExecutionContext& context, ZKStringRef format, std::span<const ZKRef<ZKValueRef>> values,
                         ZKStringRef& result)
{
    const std::u16string units = ZKStringToStdUTF16(format);
    ZKRef<ZKStringRef> output;
    if (!context.check(ZKStringCreateMutable(0, output.out())))
        return;
    if (Formatter(context, units, values).run(output))
        context.check(ZKStringCopyAndRelease(output.release(), result));
}
