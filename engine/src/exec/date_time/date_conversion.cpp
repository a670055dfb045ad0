// Reading a value as a date in a given form, and writing a date in another: what convert, "is a date" and sorting by
// date and time share.
#include "exec/date_time/date_conversion.h"

#include "exec/date_time/date_patterns.h"
#include "foundation/string.h"
#include "lang/execution_context.h"

#include <cmath>
#include <unicode/uchar.h>

namespace {

// The undetermined form takes a number as seconds only within this range.
constexpr double kFarthestSeconds = 32535244799;
constexpr int32_t kLastHour = 23;
constexpr int32_t kLastMinute = 59;
constexpr int32_t kMonthsInYear = 12;

ZKDateTimeKind kindOf(int32_t form)
{
    return static_cast<ZKDateTimeKind>(form % kZKDateFormEnglish);
}

const ZKLocaleDateFormats& localeFor(const ZKExecutionContext& context, int32_t form)
{
    if (form >= kZKDateFormSystem)
        return ZKServicesGetLocaleDateFormats();
    if (form >= kZKDateFormEnglish)
        return ZKServicesGetEnglishDateFormats();
    return context.useSystemDate() ? ZKServicesGetLocaleDateFormats() : ZKServicesGetEnglishDateFormats();
}

std::u16string patternOf(const ZKLocaleDateFormats::Text& text)
{
    return text ? ZKStringToStdUTF16(text.get()) : std::u16string();
}

bool isTimeKind(ZKDateTimeKind kind)
{
    return kind >= ZKDateTimeKind::Time && kind <= ZKDateTimeKind::LongTime;
}

// The pattern of a date or internet form.
std::u16string datePatternOf(const ZKLocaleDateFormats& locale, ZKDateTimeKind kind)
{
    switch (kind) {
    case ZKDateTimeKind::Internet:
    case ZKDateTimeKind::InternetDate:
        return std::u16string(kZKInternetDatePattern);
    case ZKDateTimeKind::DateItems:
        return std::u16string(kZKDateItemsPattern);
    case ZKDateTimeKind::AbbreviatedDate:
        return patternOf(locale.abbreviatedDate);
    case ZKDateTimeKind::LongDate:
        return patternOf(locale.longDate);
    default:
        return patternOf(locale.shortDate);
    }
}

// Parsing always answers whether all went well; the fields and the scan carry the rest.
struct DateReading {
    ZKDatePatternScan scan;
    ZKDateFieldsFound found;
    ZKDateParts date;
};

bool readTimeIn(const ZKLocaleDateFormats& locale, DateReading& reading)
{
    for (const auto* pattern : {&locale.longTime, &locale.shortTime, &locale.longTime24, &locale.shortTime24}) {
        ZKDatePatternScan scan = reading.scan;
        scan.lenient = true;
        if (ZKDateParseWithPattern(scan, patternOf(*pattern), locale, reading.found, reading.date)) {
            reading.scan.position = scan.position;
            return true;
        }
    }
    return false;
}

// English first, so that a time typed in English reads in any locale.
bool readTime(const ZKExecutionContext& context, int32_t form, DateReading& reading)
{
    const ZKLocaleDateFormats& english = ZKServicesGetEnglishDateFormats();
    const ZKLocaleDateFormats& chosen = localeFor(context, form);
    return (&chosen != &english && readTimeIn(english, reading)) || readTimeIn(chosen, reading);
}

bool readWithPattern(DateReading& reading, const std::u16string& pattern, const ZKLocaleDateFormats& locale)
{
    ZKDatePatternScan scan = reading.scan;
    scan.lenient = true;
    if (!ZKDateParseWithPattern(scan, pattern, locale, reading.found, reading.date))
        return false;
    reading.scan.position = scan.position;
    return true;
}

bool readForm(const ZKExecutionContext& context, int32_t form, DateReading& reading)
{
    const ZKDateTimeKind kind = kindOf(form);
    if (isTimeKind(kind))
        return readTime(context, form, reading);
    const ZKLocaleDateFormats& locale = localeFor(context, form);
    return readWithPattern(reading, datePatternOf(locale, kind), locale);
}

void skipSpaces(DateReading& reading)
{
    while (reading.scan.position < reading.scan.text.size() &&
           u_isUWhiteSpace(reading.scan.text[reading.scan.position]))
        ++reading.scan.position;
}

bool isUsedUp(DateReading& reading)
{
    skipSpaces(reading);
    return reading.scan.position == reading.scan.text.size();
}

// Tries the date patterns, longest first, and the time patterns, until neither matches.
bool scanGenerally(const ZKExecutionContext& context, DateReading& reading)
{
    const ZKLocaleDateFormats& locale = localeFor(context, 0);
    bool matched = true;
    while (matched && !isUsedUp(reading)) {
        matched = false;
        if (!reading.found.hasDate()) {
            for (ZKDateTimeKind kind :
                 {ZKDateTimeKind::LongDate, ZKDateTimeKind::AbbreviatedDate, ZKDateTimeKind::ShortDate}) {
                if (readWithPattern(reading, datePatternOf(locale, kind), locale)) {
                    matched = true;
                    break;
                }
            }
        }
        if (!reading.found.hasTime() && readTime(context, 0, reading))
            matched = true;
    }
    return isUsedUp(reading);
}

bool isInRange(const ZKDateParts& date)
{
    return date.month >= 1 && date.month <= kMonthsInYear && date.day >= 1 &&
           date.day <= ZKDateDaysInMonth(date.year, date.month) && date.hour >= 0 && date.hour <= kLastHour &&
           date.minute >= 0 && date.minute <= kLastMinute && date.second >= 0 && date.second <= kLastMinute;
}

// Fills what a text left out from today, checks the fields, and moves local items to universal time.
bool completeLocalDate(DateReading& reading)
{
    ZKDateParts today;
    ZKServicesGetLocalDate(today);
    ZKDateParts& date = reading.date;
    const ZKDateFieldsFound& found = reading.found;
    if (!found.year)
        date.year = today.year;
    if (!found.month)
        date.month = today.month;
    if (!found.day)
        date.day = today.day;
    if (!found.hour)
        date.hour = date.minute = date.second = 0;
    else if (!found.second)
        date.second = 0;
    return isInRange(date) && ZKServicesLocalToUniversal(date);
}

bool readNumber(const ZKExecutionContext& context, ZKStringRef value, double& seconds)
{
    return context.convertToReal(value, seconds) && std::isfinite(seconds);
}

bool secondsToDate(double seconds, ZKDateParts& date)
{
    return ZKServicesSecondsToDate(date, seconds);
}

bool readDateItems(DateReading& reading)
{
    ZKDatePatternScan scan = reading.scan;
    if (!ZKDateParseWithPattern(scan, kZKDateItemsPattern, ZKServicesGetEnglishDateFormats(), reading.found,
                                reading.date))
        return false;
    ZKDateNormalize(reading.date);
    return ZKServicesLocalToUniversal(reading.date);
}

bool readInternetDate(DateReading& reading)
{
    ZKDatePatternScan scan = reading.scan;
    if (!ZKDateParseWithPattern(scan, kZKInternetDatePattern, ZKServicesGetEnglishDateFormats(), reading.found,
                                reading.date) ||
        !isInRange(reading.date))
        return false;
    reading.date.minute -= reading.date.offset;
    reading.date.offset = 0;
    ZKDateNormalize(reading.date);
    return true;
}

bool parseUndetermined(const ZKExecutionContext& context, ZKStringRef value, DateReading& reading)
{
    double seconds = 0;
    if (readNumber(context, value, seconds))
        return std::abs(seconds) <= kFarthestSeconds && secondsToDate(seconds, reading.date);
    if (DateReading items = reading; readDateItems(items)) {
        reading = items;
        return true;
    }
    if (DateReading internet = reading; readInternetDate(internet)) {
        reading = internet;
        return true;
    }
    return scanGenerally(context, reading) && completeLocalDate(reading);
}

bool parseInForms(const ZKExecutionContext& context, int32_t form, int32_t secondForm, DateReading& reading)
{
    if (!readForm(context, form, reading))
        return false;
    if (secondForm != 0 && !readForm(context, secondForm, reading))
        return false;
    return isUsedUp(reading) && completeLocalDate(reading);
}

} // namespace

bool ZKDateParse(ZKExecutionContext& context, ZKStringRef value, int32_t form, int32_t secondForm, ZKDateParts& date)
{
    const std::u16string text = ZKStringToStdUTF16(value);
    if (text.empty())
        return false;
    DateReading reading;
    reading.scan.text = text;
    reading.scan.centuryCutoff = context.centuryCutoff();
    bool parsed = false;
    switch (kindOf(form)) {
    case ZKDateTimeKind::Undetermined:
        parsed = parseUndetermined(context, value, reading);
        break;
    case ZKDateTimeKind::Seconds: {
        double seconds = 0;
        parsed = readNumber(context, value, seconds) && secondsToDate(seconds, reading.date);
        break;
    }
    case ZKDateTimeKind::DateItems:
        parsed = readDateItems(reading);
        break;
    case ZKDateTimeKind::InternetDate:
        parsed = readInternetDate(reading);
        break;
    default:
        parsed = parseInForms(context, form, secondForm, reading);
        break;
    }
    if (parsed)
        date = reading.date;
    return parsed;
}

namespace {

std::u16string formatForm(const ZKExecutionContext& context, int32_t form, const ZKDateParts& local)
{
    const ZKDateTimeKind kind = kindOf(form);
    const ZKLocaleDateFormats& locale = localeFor(context, form);
    if (isTimeKind(kind))
        return ZKDateFormat(locale, patternOf(kind == ZKDateTimeKind::LongTime ? locale.longTime : locale.shortTime),
                            local);
    return ZKDateFormat(locale, datePatternOf(locale, kind), local);
}

} // namespace

ZKRef<ZKStringRef> ZKDateConvert(ZKExecutionContext& context, ZKStringRef value, int32_t fromForm,
                                 int32_t fromSecondForm, int32_t toForm, int32_t toSecondForm)
{
    ZKDateParts date;
    if (!ZKDateParse(context, value, fromForm, fromSecondForm, date))
        return nullptr;
    ZKRef<ZKStringRef> result;
    if (kindOf(toForm) == ZKDateTimeKind::Seconds) {
        double seconds = 0;
        if (!ZKServicesDateToSeconds(date, seconds) || !context.formatReal(seconds, result.out()))
            return nullptr;
        return result;
    }
    ZKDateParts local = date;
    if (!ZKServicesUniversalToLocal(local))
        return nullptr;
    std::u16string text = formatForm(context, toForm, local);
    if (toSecondForm != 0 && kindOf(toForm) != ZKDateTimeKind::InternetDate &&
        kindOf(toSecondForm) != ZKDateTimeKind::DateItems) {
        text += u' ';
        text += formatForm(context, toSecondForm, local);
    }
    if (!ZKStringCreateWithChars(text.data(), static_cast<uint32_t>(text.size()), result.out()))
        return nullptr;
    return result;
}
