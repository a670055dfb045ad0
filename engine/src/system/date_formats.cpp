// The names and formats of dates, in English and in the user's locale.

#include "system/dates.h"

#include "foundation/text/locale.h"
#include "support/c_strings.h"
#include "support/text_bridge.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <unicode/ucal.h>
#include <unicode/udat.h>

namespace {

using Text = ZKLocaleDateFormats::Text;

// Recent ICU data puts this before "AM", where nobody would type it.
constexpr char16_t kNarrowNoBreakSpace = 0x202F;
constexpr int32_t kLongestText = 256;

[[clang::no_destroy]] std::unique_ptr<ZKLocaleDateFormats> englishFormats;
[[clang::no_destroy]] std::unique_ptr<ZKLocaleDateFormats> localeFormats;

// The POSIX locale that the environment chooses for a category, without its encoding and modifier.
std::string localeNameFor(const char* category)
{
    for (const char* variable : {"LC_ALL", category, "LANG"}) {
        const char* value = std::getenv(variable);
        if (!value || !*value)
            continue;
        std::string_view rest = value;
        std::string_view name = ZKCStringTokenize(rest, ".@");
        if (name != "C" && name != "POSIX")
            return std::string(name);
        break;
    }
    return "en_US";
}

Text textOf(std::u16string units)
{
    std::replace(units.begin(), units.end(), kNarrowNoBreakSpace, u' ');
    Text text;
    ZKStringCreateWithChars(units.data(), units.size(), text.out());
    return text;
}

// Null for a field that the notation lacks.
const char16_t* escapeFor(char16_t letter, size_t count)
{
    bool padded = count > 1;
    switch (letter) {
    case 'E':
        return count <= 3 ? u"%a" : u"%A";
    case 'G':
    case 'Z':
        return u"";
    case 'H':
        return padded ? u"%H" : u"%#H";
    case 'K':
        return padded ? u"%J" : u"%#J";
    case 'M':
        return count == 1 ? u"%#m" : count == 2 ? u"%m" : count == 3 ? u"%b" : u"%B";
    case 'a':
        return u"%p";
    case 'd':
        return padded ? u"%d" : u"%#d";
    case 'h':
        return padded ? u"%I" : u"%#I";
    case 'm':
        return padded ? u"%M" : u"%#M";
    case 's':
        return padded ? u"%S" : u"%#S";
    case 'y':
        return count == 2 ? u"%y" : u"%Y";
    default:
        return nullptr;
    }
}

class Formatter {
public:
    Formatter(const std::string& locale, UDateFormatStyle dateStyle, UDateFormatStyle timeStyle)
        : m_format(udat_open(timeStyle, dateStyle, locale.c_str(), u"GMT", -1, nullptr, 0, &m_status), udat_close),
          m_prefix(dateStyle == UDAT_SHORT  ? u"^"
                   : timeStyle != UDAT_NONE ? u"!"
                                            : u"")
    {}

    // The format in the engine's notation; null when there is none.
    Text translate()
    {
        if (U_FAILURE(m_status))
            return nullptr;
        const char* calendar = ucal_getType(udat_getCalendar(m_format.get()), &m_status);
        char16_t pattern[kLongestText];
        size_t length = udat_toPattern(m_format.get(), false, pattern, kLongestText, &m_status);
        std::u16string format = m_prefix;
        if (U_FAILURE(m_status) || calendar != std::string_view("gregorian") ||
            !ZKServicesConvertDateFormat({pattern, length}, format))
            return nullptr;
        return textOf(format);
    }

    Text symbol(UDateFormatSymbolType type, int32_t index)
    {
        char16_t units[kLongestText];
        size_t length = udat_getSymbols(m_format.get(), type, index, units, kLongestText, &m_status);
        return U_SUCCESS(m_status) ? textOf({units, length}) : ZKRetain(kZKEmptyString);
    }

    template <size_t count>
    void fetchSymbols(UDateFormatSymbolType type, int32_t first, std::array<Text, count>& names)
    {
        for (Text& name : names)
            name = symbol(type, first++);
    }

private:
    UErrorCode m_status = U_ZERO_ERROR;
    std::unique_ptr<UDateFormat, decltype(&udat_close)> m_format;
    const char16_t* m_prefix;
};

Text abbreviate(ZKStringRef longDate)
{
    std::u16string format = ZKStringToStdUTF16(longDate);
    for (size_t i = 1; i < format.size(); ++i) {
        if (format[i - 1] == '%' && (format[i] == 'A' || format[i] == 'B'))
            format[i] = ZKCharToLower(static_cast<char>(format[i]));
    }
    return textOf(format);
}

ZKLocaleDateFormats buildLocaleFormats(const std::string& locale)
{
    ZKLocaleDateFormats formats;
    Formatter full(locale, UDAT_FULL, UDAT_NONE);
    formats.longDate = full.translate();
    formats.shortDate = Formatter(locale, UDAT_SHORT, UDAT_NONE).translate();
    formats.shortTime = formats.shortTime24 = Formatter(locale, UDAT_NONE, UDAT_SHORT).translate();
    formats.longTime = formats.longTime24 = Formatter(locale, UDAT_NONE, UDAT_MEDIUM).translate();
    if (!formats.longDate || !formats.shortDate || !formats.shortTime || !formats.longTime)
        return ZKServicesGetEnglishDateFormats();

    formats.abbreviatedDate = abbreviate(formats.longDate);
    full.fetchSymbols(UDAT_WEEKDAYS, UCAL_SUNDAY, formats.weekdayNames);
    full.fetchSymbols(UDAT_SHORT_WEEKDAYS, UCAL_SUNDAY, formats.abbreviatedWeekdayNames);
    full.fetchSymbols(UDAT_MONTHS, UCAL_JANUARY, formats.monthNames);
    full.fetchSymbols(UDAT_SHORT_MONTHS, UCAL_JANUARY, formats.abbreviatedMonthNames);
    formats.am = full.symbol(UDAT_AM_PMS, UCAL_AM);
    formats.pm = full.symbol(UDAT_AM_PMS, UCAL_PM);
    return formats;
}

template <size_t count>
void fillEnglishNames(std::string_view list, std::array<Text, count>& names, std::array<Text, count>& abbreviations)
{
    constexpr size_t kAbbreviationLength = 3;
    for (size_t i = 0; i < count; ++i) {
        std::string_view name = ZKCStringTokenize(list, " ");
        names[i] = ZKStringFromNative(name);
        abbreviations[i] = ZKStringFromNative(name.substr(0, kAbbreviationLength));
    }
}

ZKLocaleDateFormats buildEnglishFormats()
{
    ZKLocaleDateFormats formats;
    fillEnglishNames("Sunday Monday Tuesday Wednesday Thursday Friday Saturday", formats.weekdayNames,
                     formats.abbreviatedWeekdayNames);
    fillEnglishNames("January February March April May June July August September October November December",
                     formats.monthNames, formats.abbreviatedMonthNames);
    formats.shortDate = ZKStringFromNative("^%#m/%#d/%y");
    formats.abbreviatedDate = ZKStringFromNative("%a, %b %#d, %#Y");
    formats.longDate = ZKStringFromNative("%A, %B %#d, %#Y");
    formats.shortTime = ZKStringFromNative("!%#I:%M %p");
    formats.longTime = ZKStringFromNative("!%#I:%M:%S %p");
    formats.shortTime24 = ZKStringFromNative("!%#H:%M");
    formats.longTime24 = ZKStringFromNative("!%#H:%M:%S");
    formats.am = ZKStringFromNative("AM");
    formats.pm = ZKStringFromNative("PM");
    return formats;
}

} // namespace

const ZKLocaleDateFormats& ZKServicesGetEnglishDateFormats()
{
    if (!englishFormats)
        englishFormats = std::make_unique<ZKLocaleDateFormats>(buildEnglishFormats());
    return *englishFormats;
}

const ZKLocaleDateFormats& ZKServicesGetLocaleDateFormats()
{
    if (!localeFormats)
        localeFormats = std::make_unique<ZKLocaleDateFormats>(buildLocaleFormats(localeNameFor("LC_TIME")));
    return *localeFormats;
}

void ZKServicesFinalizeDateFormats()
{
    localeFormats.reset();
    englishFormats.reset();
}

bool ZKServicesConvertDateFormat(std::u16string_view pattern, std::u16string& format)
{
    while (!pattern.empty()) {
        char16_t first = pattern.front();
        size_t taken = 1;
        if (first == '\'') {
            std::u16string_view literal = pattern.substr(1, pattern.find(first, 1) - 1);
            format += literal;
            taken = std::min(literal.size() + 2, pattern.size());
        } else if (first < kZKAsciiLimit && ZKCharIsLetter(static_cast<char>(first))) {
            taken = std::min(pattern.find_first_not_of(first), pattern.size());
            const char16_t* escape = escapeFor(first, taken);
            if (!escape)
                return false;
            format += escape;
        } else {
            format += first;
        }
        pattern.remove_prefix(taken);
    }
    return true;
}

ZKLocaleRef ZKServicesGetLocale()
{
    ZKLocaleRef locale = nullptr;
    Text name = ZKStringFromNative(localeNameFor("LC_MESSAGES"));
    return name && ZKLocaleCreateWithName(name, locale) ? locale : nullptr;
}
