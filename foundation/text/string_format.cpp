// Building strings from a format, and integers in other bases.
#include <charconv>
#include <clocale>
#include <cstdio>
#include <limits>

#include "foundation/scope_guard.h"
#include "foundation/text/string_storage.h"

namespace {

// A digit's value is its position here, for writing and for parsing alike, so a base can be at
// most 36. The letters are capitals, and parsing raises its input to match.
constexpr std::string_view kDigits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
// snprintf takes a negative precision as one that was not given, so this value can go through
// "*.*" without any effect.
constexpr int kNoPrecision = -1;

// The text of one conversion, from after its "%", in its parts.
struct Conversion {
    std::string_view flags;
    std::string_view width;
    // With its point.
    std::string_view precision;
    std::string_view size;
    char letter;

    // The size does not count: it tells how to read the argument, not how the text is laid out.
    bool isPlain() const { return flags.empty() && width.empty() && precision.empty(); }
};

std::string_view takeRun(const char*& format, std::string_view characters)
{
    const char* start = format;
    while (*format != '\0' && characters.find(*format) != characters.npos)
        ++format;
    return {start, format};
}

// Gives "*", a run of digits, or an empty view if neither follows. The argument behind a "*" is
// not read here but in readAmount, once the conversion is known.
std::string_view takeAmount(const char*& format)
{
    return *format == '*' ? std::string_view(format++, 1) : takeRun(format, "0123456789");
}

// Moves `format` past the conversion. "%-8.3lf" gives the flags "-", the width "8", the precision
// ".3", the size "l" and the letter 'f'. If the format ends too early, the letter stays 0, which
// convert refuses.
Conversion parseConversion(const char*& format)
{
    Conversion conversion = {};
    conversion.flags = takeRun(format, "+-0 #");
    conversion.width = takeAmount(format);
    if (*format == '.') {
        const char* point = format++;
        // Keeping the point tells "%.f", whose precision is 0, from "%f", which has none.
        conversion.precision = {point, takeAmount(format).size() + 1};
    }
    conversion.size = takeRun(format, "hljtzL");
    if (*format != '\0')
        conversion.letter = *format++;
    return conversion;
}

// The type that an argument is cut to before it is widened again. An int of -1 under %x passes
// through unsigned int and prints as ffffffff, not as sixteen digits; 300 under %hhd becomes 44.
template <bool IsSigned, typename Signed>
using Narrow = std::conditional_t<IsSigned, Signed, std::make_unsigned_t<Signed>>;

class Formatter {
public:
    // The arguments are copied because several methods read them in turn, each going on where the
    // last one stopped. The caller's list is left where it was.
    Formatter(ZKStringRef output, va_list arguments) : m_output(output) { va_copy(m_arguments, arguments); }
    // A copy would call va_end on a list that it never started.
    Formatter(const Formatter&) = delete;
    ~Formatter() { va_end(m_arguments); }

    // Appends the literal text before each "%" and then the conversion. On failure, what was
    // appended so far stays in the output, so the callers pass a string of their own that they can
    // drop.
    bool run(const char* format)
    {
        while (const char* percent = std::strchr(format, '%')) {
            if (!append({format, percent}))
                return false;
            format = percent + 1;
            if (!convert(parseConversion(format)))
                return false;
        }
        return append(format);
    }

private:
    bool append(std::string_view chars) { return ZKStringAppendView(m_output, ZKTextView(chars)); }

    bool convert(const Conversion& conversion)
    {
        // For '@', a "*" stands for a pointer to a range and not for an int, so this must come
        // before the width is read.
        if (conversion.letter == '@')
            return convertValue(conversion.width == "*");

        // Width, precision and value are read in this order because the caller passes them so.
        m_width = readAmount(conversion.width);
        m_precision = conversion.precision.empty() ? kNoPrecision : readAmount(conversion.precision.substr(1));
        switch (conversion.letter) {
        case '%':
            return append("%");
        case 'd':
        case 'i':
            return convertInteger<long long>(conversion);
        case 'o':
        case 'u':
        case 'x':
        case 'X':
        case 'c':
            return convertInteger<unsigned long long>(conversion);
        case 'p':
            return print(conversion, "", va_arg(m_arguments, void*));
        case 's':
            return convertCString(conversion);
        default:
            return std::string_view("aAeEfFgG").find(conversion.letter) != std::string_view::npos &&
                   convertReal(conversion);
        }
    }

    // An empty text gives 0, and so does a number too large for an int, since from_chars then
    // leaves the amount as it was.
    int readAmount(std::string_view text)
    {
        if (text == "*")
            return va_arg(m_arguments, int);
        int amount = 0;
        std::from_chars(text.begin(), text.end(), amount);
        return amount;
    }

    bool convertValue(bool hasRange)
    {
        ZKRange range = hasRange ? *va_arg(m_arguments, const ZKRange*) : kZKRangeAll;
        ZKValueRef value = va_arg(m_arguments, ZKValueRef);
        if (auto string = ZKValueAs<ZKStringRef>(value))
            return ZKStringAppendSubstring(m_output, string, range);

        ZKRef<ZKStringRef> description;
        return ZKValueCopyDescription(value, description.out()) &&
               ZKStringAppendSubstring(m_output, description, range);
    }

    bool convertCString(const Conversion& conversion)
    {
        const char* chars = va_arg(m_arguments, const char*);
        return chars && conversion.isPlain() ? append(chars) : print(conversion, "", chars);
    }

    template <typename Wide>
    bool convertInteger(const Conversion& conversion)
    {
        constexpr bool kIsSigned = std::is_signed_v<Wide>;
        std::string_view size = conversion.size;
        Wide value;
        // Types smaller than int arrive promoted to int, so they are read as int and then
        // narrowed.
        if (size.empty())
            value = static_cast<Narrow<kIsSigned, int>>(va_arg(m_arguments, int));
        else if (size == "h")
            value = static_cast<Narrow<kIsSigned, short>>(va_arg(m_arguments, int));
        else if (size == "hh")
            value = static_cast<Narrow<kIsSigned, signed char>>(va_arg(m_arguments, int));
        else if (size == "l" || size == "ll" || size == "j" || size == "t" || size == "z")
            value = va_arg(m_arguments, Wide);
        else
            return false;

        if (conversion.letter == 'c')
            return print(conversion, "", static_cast<int>(value));
        // Plain decimal numbers skip snprintf. Octal, hexadecimal and anything with flags, width
        // or precision go through it, as "ll" because the value has been widened by now.
        if (!conversion.isPlain() || !(kIsSigned || conversion.letter == 'u'))
            return print(conversion, "ll", value);
        // digits10 counts only the digits that can take any value, so one more is needed for the
        // leading digit and one for a sign. For long long that is 18 + 2 = 20, the length of
        // -9223372036854775808. No terminator is written.
        char digits[std::numeric_limits<Wide>::digits10 + 2];
        return append({digits, std::to_chars(std::begin(digits), std::end(digits), value).ptr});
    }

    bool convertReal(const Conversion& conversion)
    {
        // The decimal separator is a point, whatever locale the process has taken.
        static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
        // uselocale affects the calling thread alone, and the guard puts the previous locale back
        // on every return.
        ZKScopeGuard restoreLocale([previous = uselocale(cLocale)] { uselocale(previous); });

        if (conversion.size == "L")
            return print(conversion, "L", va_arg(m_arguments, long double));
        // An "l" changes nothing here, as a float argument is already promoted to double.
        return (conversion.size.empty() || conversion.size == "l") &&
               print(conversion, "", va_arg(m_arguments, double));
    }

    template <typename Value>
    bool print(const Conversion& conversion, std::string_view size, Value value)
    {
        // Width and precision are always passed as arguments, so "%+5d" becomes "%+*.*lld" with 5
        // and -1. The size comes from the caller, to match the type of `value`.
        std::string format = "%";
        format.append(conversion.flags).append("*.*").append(size).push_back(conversion.letter);

        char shortText[64];
        int length = std::snprintf(shortText, sizeof(shortText), format.c_str(), m_width, m_precision, value);
        if (length < 0)
            return false;
        auto count = static_cast<size_t>(length);
        // The length leaves out the terminator, so 63 characters still fit and 64 need the block.
        if (count < sizeof(shortText))
            return append({shortText, count});

        ZKBlockPtr<char> text;
        if (!text.resize(count + 1))
            return false;
        std::snprintf(text.get(), count + 1, format.c_str(), m_width, m_precision, value);
        return append({text.get(), count});
    }

    ZKStringRef m_output;
    va_list m_arguments;
    int m_width = 0;
    int m_precision = kNoPrecision;
};

} // namespace

// Formats into a new string and hands it to `result` as the last step, after the whole format has
// succeeded.
bool ZKStringFormatV(ZKStringRef& result, const char* format, va_list arguments)
{
    ZKRef<ZKStringRef> text;
    return ZKStringCreateMutable(0, text.out()) && Formatter(text, arguments).run(format) &&
           text.consume(ZKStringCopyAndRelease, result);
}

bool ZKStringFormat(ZKStringRef& result, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    bool succeeded = ZKStringFormatV(result, format, arguments);
    va_end(arguments);
    return succeeded;
}

// The text is complete before `string` is touched, so a failed conversion appends nothing, and
// `string` may itself be among the arguments.
bool ZKStringAppendFormatV(ZKStringRef string, const char* format, va_list arguments)
{
    ZKRef<ZKStringRef> text;
    return ZKStringFormatV(text.out(), format, arguments) && ZKStringAppend(string, text);
}

bool ZKStringAppendFormat(ZKStringRef string, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    bool succeeded = ZKStringAppendFormatV(string, format, arguments);
    va_end(arguments);
    return succeeded;
}

// Writes from the end of the buffer backwards, lowest digit first: 255 in base 16 gives 'F' twice.
// The base must lie between 2 and 36. The loop runs at least once, so that 0 gives "0".
bool ZKNumberFormatIntegerWithBase(uint32_t magnitude, bool negative, uint32_t base, ZKStringRef& result)
{
    // Base 2 needs the most room: 32 digits and a sign.
    char text[std::numeric_limits<uint32_t>::digits + 1];
    char* start = std::end(text);
    do {
        *--start = kDigits[magnitude % base];
        magnitude /= base;
    } while (magnitude != 0);
    if (negative)
        *--start = '-';
    return ZKStringCreateWithView(ZKTextView(std::string_view(start, std::end(text))), result);
}

// Reads an optional sign and then digits: "-1f" in base 16 gives 1, then 1 * 16 + 15 = 31, with
// `negative` set. `negative` and `magnitude` are written only on success; an empty string or a bad
// digit sets `error`.
bool ZKNumberParseIntegerWithBase(ZKStringRef string, uint32_t base, bool& negative, uint32_t& magnitude, bool& error)
{
    error = ZKStringIsEmpty(string);
    if (error)
        return false;

    ZKUniChar sign = ZKStringGetCharAtIndex(string, 0);
    uint32_t value = 0;
    for (uint32_t index = sign == '+' || sign == '-' ? 1 : 0; index < ZKStringGetLength(string); ++index) {
        size_t digit =
            kDigits.find(static_cast<char>(ZKNativeCharUppercase(ZKStringGetNativeCharAtIndex(string, index))));
        // A character that is no digit gives npos, which is above every base, so one comparison
        // refuses it along with digits that are too large.
        error = digit >= base;
        if (error)
            return false;
        value = value * base + static_cast<uint32_t>(digit);
    }
    negative = sign == '-';
    magnitude = value;
    return true;
}
