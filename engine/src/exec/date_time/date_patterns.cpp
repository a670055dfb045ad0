// The engine's %-patterns for dates: formatting date items with them, and reading text back by them.
#include "exec/date_time/date_patterns.h"

#include "foundation/string.h"

#include <array>
#include <cstdio>
#include <optional>
#include <unicode/uchar.h>
#include <unicode/ustring.h>

namespace {

constexpr int32_t kMonthsInYear = 12;
constexpr int32_t kDaysInWeek = 7;
constexpr int32_t kHoursInDay = 24;
constexpr int32_t kMinutesInHour = 60;
constexpr int32_t kSecondsInMinute = 60;
constexpr int32_t kHalfDay = 12;
constexpr int32_t kCenturyHundreds = 100;
constexpr int32_t kLargestShortYear = 99;
constexpr size_t kShortYearCharacters = 2;
constexpr int32_t kTwentiethCentury = 1900;
constexpr int32_t kTwentyFirstCentury = 2000;
constexpr size_t kLongestNumber = 32;

std::u16string unitsOf(const ZKLocaleDateFormats::Text& text)
{
    return text ? ZKStringToStdUTF16(text.get()) : std::u16string();
}

int64_t floorDivide(int64_t value, int64_t divisor)
{
    int64_t quotient = value / divisor;
    return value % divisor < 0 ? quotient - 1 : quotient;
}

bool isLeapYear(int64_t year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

// Moves whole units of `part` above `limit` (or below 0) into `whole`.
void carry(int32_t& part, int32_t& whole, int32_t limit)
{
    const int64_t over = floorDivide(part, limit);
    part = static_cast<int32_t>(part - over * limit);
    whole = static_cast<int32_t>(whole + over);
}

void appendNumber(std::u16string& out, const char* format, int32_t value)
{
    char digits[kLongestNumber];
    const int length = std::snprintf(digits, sizeof digits, format, value);
    for (int i = 0; i < length; ++i)
        out += static_cast<char16_t>(digits[i]);
}

bool isSpace(char16_t unit)
{
    return u_isUWhiteSpace(unit);
}

// 1 for Sunday to 7, in the Gregorian calendar.
int32_t ZKDateWeekday(int32_t year, int32_t month, int32_t day)
{
    // January and February count as months 13 and 14 of the year before.
    int64_t y = year;
    int64_t m = month;
    if (m < 3) {
        m += kMonthsInYear;
        --y;
    }
    const int64_t h =
        (day + floorDivide(13 * (m + 1), 5) + y + floorDivide(y, 4) - floorDivide(y, 100) + floorDivide(y, 400)) %
        kDaysInWeek;
    // Zeller's h counts from Saturday.
    return static_cast<int32_t>((h + kDaysInWeek + kDaysInWeek - 1) % kDaysInWeek) + 1;
}

} // namespace

int32_t ZKDateDaysInMonth(int32_t year, int32_t month)
{
    constexpr std::array<int32_t, kMonthsInYear> kLengths = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    constexpr int32_t kFebruary = 2;
    if (month == kFebruary && isLeapYear(year))
        return kLengths[1] + 1;
    return kLengths[month - 1];
}

void ZKDateNormalize(ZKDateParts& date)
{
    carry(date.second, date.minute, kSecondsInMinute);
    carry(date.minute, date.hour, kMinutesInHour);
    carry(date.hour, date.day, kHoursInDay);
    --date.month;
    carry(date.month, date.year, kMonthsInYear);
    ++date.month;
    while (date.day < 1) {
        if (--date.month < 1) {
            date.month = kMonthsInYear;
            --date.year;
        }
        date.day += ZKDateDaysInMonth(date.year, date.month);
    }
    while (date.day > ZKDateDaysInMonth(date.year, date.month)) {
        date.day -= ZKDateDaysInMonth(date.year, date.month);
        if (++date.month > kMonthsInYear) {
            date.month = 1;
            ++date.year;
        }
    }
}

namespace {

void appendField(std::u16string& out, const ZKLocaleDateFormats& locale, char16_t letter, bool padded,
                 const ZKDateParts& date)
{
    const char* twoDigits = padded ? "%02d" : "%d";
    const int32_t weekday = ZKDateWeekday(date.year, date.month, date.day);
    switch (letter) {
    case '%':
        out += u'%';
        break;
    case 'A':
        out += unitsOf(locale.weekdayNames[weekday - 1]);
        break;
    case 'a':
        out += unitsOf(locale.abbreviatedWeekdayNames[weekday - 1]);
        break;
    case 'B':
        out += unitsOf(locale.monthNames[date.month - 1]);
        break;
    case 'b':
        out += unitsOf(locale.abbreviatedMonthNames[date.month - 1]);
        break;
    case 'p':
        out += unitsOf(date.hour < kHalfDay ? locale.am : locale.pm);
        break;
    case 'd':
        appendNumber(out, twoDigits, date.day);
        break;
    case 'm':
        appendNumber(out, twoDigits, date.month);
        break;
    case 'H':
        appendNumber(out, twoDigits, date.hour);
        break;
    case 'I':
        appendNumber(out, twoDigits, date.hour % kHalfDay == 0 ? kHalfDay : date.hour % kHalfDay);
        break;
    case 'J':
        appendNumber(out, twoDigits, date.hour % kHalfDay);
        break;
    case 'M':
        appendNumber(out, twoDigits, date.minute);
        break;
    case 'S':
        appendNumber(out, twoDigits, date.second);
        break;
    case 'y':
        appendNumber(out, twoDigits, date.year % kCenturyHundreds);
        break;
    case 'Y':
        appendNumber(out, padded ? "%04d" : "%d", date.year);
        break;
    case 'w':
        appendNumber(out, "%d", weekday);
        break;
    case 'z':
        appendNumber(out, "%+05d", date.offset / kMinutesInHour * kCenturyHundreds + date.offset % kMinutesInHour);
        break;
    default:
        break;
    }
}

} // namespace

std::u16string ZKDateFormat(const ZKLocaleDateFormats& locale, std::u16string_view pattern, const ZKDateParts& date)
{
    if (!pattern.empty() && (pattern.front() == '^' || pattern.front() == '!'))
        pattern.remove_prefix(1);
    std::u16string out;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') {
            out += pattern[i];
            continue;
        }
        bool padded = true;
        if (i + 1 < pattern.size() && pattern[i + 1] == '#') {
            padded = false;
            ++i;
        }
        if (++i < pattern.size())
            appendField(out, locale, pattern[i], padded, date);
    }
    return out;
}

namespace {

enum class Leniency : uint8_t { Strict, BeforeLastDirective, AnyLiteral };

// One pass of a pattern over the text.
class PatternReader {
public:
    PatternReader(ZKDatePatternScan& scan, std::u16string_view pattern, const ZKLocaleDateFormats& locale)
        : m_text(scan.text), m_position(scan.position), m_pattern(pattern), m_locale(locale),
          m_cutoff(scan.centuryCutoff)
    {
        if (!m_pattern.empty() && m_pattern.front() == '!') {
            m_pattern.remove_prefix(1);
            m_leniency = Leniency::Strict;
        } else if (!scan.lenient) {
            m_leniency = Leniency::Strict;
        } else if (!m_pattern.empty() && m_pattern.front() == '^') {
            m_pattern.remove_prefix(1);
            m_leniency = Leniency::BeforeLastDirective;
        } else {
            m_leniency = Leniency::AnyLiteral;
        }
    }

    bool read()
    {
        while (m_index < m_pattern.size()) {
            const char16_t unit = m_pattern[m_index];
            if (!(unit == '%' ? readDirective() : readLiteral(unit)))
                return false;
        }
        if (m_isPM && m_found.hour)
            m_date.hour += kHalfDay;
        return isConsistent();
    }

    size_t position() const { return m_position; }
    const ZKDateFieldsFound& found() const { return m_found; }
    const ZKDateParts& date() const { return m_date; }

private:
    bool readLiteral(char16_t unit)
    {
        if (isSpace(unit)) {
            while (m_index < m_pattern.size() && isSpace(m_pattern[m_index]))
                ++m_index;
            skipTextSpaces();
            return true;
        }
        if (m_position < m_text.size() && m_text[m_position] == unit) {
            ++m_position;
            ++m_index;
            return true;
        }
        return tolerateMissingLiteral();
    }

    bool tolerateMissingLiteral()
    {
        const size_t next = m_pattern.find(u'%', m_index);
        const bool beforeLast = next != std::u16string_view::npos && isLastDirective(next);
        if (m_leniency == Leniency::AnyLiteral || (m_leniency == Leniency::BeforeLastDirective && beforeLast)) {
            m_index = next == std::u16string_view::npos ? m_pattern.size() : next;
            skipTextSpaces();
            return true;
        }
        return false;
    }

    bool isLastDirective(size_t directive) const
    {
        size_t after = directive + 1;
        if (after < m_pattern.size() && m_pattern[after] == '#')
            ++after;
        return m_pattern.find(u'%', after + 1) == std::u16string_view::npos;
    }

    void skipTextSpaces()
    {
        while (m_position < m_text.size() && isSpace(m_text[m_position]))
            ++m_position;
    }

    bool readDirective()
    {
        ++m_index;
        if (m_index < m_pattern.size() && m_pattern[m_index] == '#')
            ++m_index;
        if (m_index >= m_pattern.size())
            return false;
        const char16_t letter = m_pattern[m_index++];
        const size_t start = m_position;
        skipTextSpaces();
        switch (letter) {
        case 'd':
            return readField(m_date.day, m_found.day);
        case 'm':
            return readField(m_date.month, m_found.month);
        case 'H':
        case 'J':
            return readField(m_date.hour, m_found.hour);
        case 'I':
            if (!readField(m_date.hour, m_found.hour))
                return false;
            if (m_date.hour == kHalfDay)
                m_date.hour = 0;
            return true;
        case 'M':
            return readField(m_date.minute, m_found.minute);
        case 'S':
            return readField(m_date.second, m_found.second);
        case 'w': {
            int32_t ignored = 0;
            bool found = false;
            return readField(ignored, found);
        }
        case 'Y':
        case 'y':
            return readYear(start);
        case 'z':
            return readOffset();
        case 'A':
        case 'a':
            return readWeekdayName(letter == 'A');
        case 'B':
        case 'b':
            return readMonthName(letter == 'B');
        case 'p':
            return readMeridiem();
        default:
            return false;
        }
    }

    std::optional<int32_t> readInteger()
    {
        size_t at = m_position;
        bool negative = false;
        if (at < m_text.size() && (m_text[at] == '+' || m_text[at] == '-'))
            negative = m_text[at++] == '-';
        int64_t value = 0;
        const size_t digits = at;
        while (at < m_text.size() && m_text[at] >= '0' && m_text[at] <= '9' && value <= INT32_MAX)
            value = value * 10 + (m_text[at++] - '0');
        if (at == digits || value > INT32_MAX)
            return std::nullopt;
        m_position = at;
        return static_cast<int32_t>(negative ? -value : value);
    }

    bool readField(int32_t& field, bool& found)
    {
        const std::optional<int32_t> value = readInteger();
        if (!value)
            return false;
        field = *value;
        found = true;
        return true;
    }

    bool readYear(size_t start)
    {
        const std::optional<int32_t> value = readInteger();
        if (!value)
            return m_leniency != Leniency::Strict;
        m_date.year = *value;
        if (*value >= 0 && *value <= kLargestShortYear && m_position - start <= kShortYearCharacters)
            m_date.year += *value < m_cutoff ? kTwentyFirstCentury : kTwentiethCentury;
        m_found.year = true;
        return true;
    }

    bool readOffset()
    {
        const std::optional<int32_t> value = readInteger();
        if (!value)
            return false;
        m_date.offset = *value / kCenturyHundreds * kMinutesInHour + *value % kCenturyHundreds;
        return true;
    }

    // The length of the name matched at the position, or 0.
    size_t matchName(const ZKLocaleDateFormats::Text& name) const
    {
        const std::u16string units = unitsOf(name);
        if (units.empty() || m_text.size() - m_position < units.size())
            return 0;
        const bool equal =
            u_strCaseCompare(m_text.data() + m_position, static_cast<int32_t>(units.size()), units.data(),
                             static_cast<int32_t>(units.size()), U_FOLD_CASE_DEFAULT, &m_status) == 0;
        return equal ? units.size() : 0;
    }

    template <size_t count>
    bool takeName(const std::array<ZKLocaleDateFormats::Text, count>& names, int32_t* index)
    {
        for (size_t i = 0; i < count; ++i) {
            if (const size_t length = matchName(names[i])) {
                m_position += length;
                if (index)
                    *index = static_cast<int32_t>(i) + 1;
                return true;
            }
        }
        return false;
    }

    bool readWeekdayName(bool full)
    {
        const auto& own = full ? m_locale.weekdayNames : m_locale.abbreviatedWeekdayNames;
        const auto& other = full ? m_locale.abbreviatedWeekdayNames : m_locale.weekdayNames;
        if (takeName(own, nullptr))
            return true;
        if (m_leniency == Leniency::Strict)
            return false;
        takeName(other, nullptr);
        return true;
    }

    bool readMonthName(bool full)
    {
        const auto& own = full ? m_locale.monthNames : m_locale.abbreviatedMonthNames;
        const auto& other = full ? m_locale.abbreviatedMonthNames : m_locale.monthNames;
        if (takeName(own, &m_date.month) || (m_leniency != Leniency::Strict && takeName(other, &m_date.month))) {
            m_found.month = true;
            return true;
        }
        return false;
    }

    bool readMeridiem()
    {
        if (const size_t length = matchName(m_locale.pm)) {
            m_position += length;
            m_isPM = true;
            return true;
        }
        if (unitsOf(m_locale.am).empty())
            return true;
        const size_t length = matchName(m_locale.am);
        m_position += length;
        return length != 0;
    }

    bool isConsistent() const
    {
        return (!m_found.year || m_found.month) && m_found.month == m_found.day &&
               (!m_found.second || m_found.minute) && m_found.hour == m_found.minute;
    }

    std::u16string_view m_text;
    size_t m_position;
    std::u16string_view m_pattern;
    size_t m_index = 0;
    const ZKLocaleDateFormats& m_locale;
    int32_t m_cutoff;
    Leniency m_leniency = Leniency::Strict;
    bool m_isPM = false;
    mutable UErrorCode m_status = U_ZERO_ERROR;
    ZKDateFieldsFound m_found;
    ZKDateParts m_date;
};

} // namespace

bool ZKDateParseWithPattern(ZKDatePatternScan& scan, std::u16string_view pattern, const ZKLocaleDateFormats& locale,
                            ZKDateFieldsFound& found, ZKDateParts& date)
{
    PatternReader reader(scan, pattern, locale);
    if (!reader.read())
        return false;
    const ZKDateFieldsFound& own = reader.found();
    const ZKDateParts& read = reader.date();
    const auto take = [](bool has, bool& flag, int32_t& field, int32_t value) {
        if (has) {
            flag = true;
            field = value;
        }
    };
    take(own.year, found.year, date.year, read.year);
    take(own.month, found.month, date.month, read.month);
    take(own.day, found.day, date.day, read.day);
    take(own.hour, found.hour, date.hour, read.hour);
    take(own.minute, found.minute, date.minute, read.minute);
    take(own.second, found.second, date.second, read.second);
    date.offset = read.offset;
    scan.position = reader.position();
    return true;
}
