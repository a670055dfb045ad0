// The date and the time as text, the names of months and days, and converting between forms of dates.
#include "exec/date_time/date_conversion.h"
#include "exec/date_time/date_functions.h"
#include "exec/date_time/date_patterns.h"
#include "foundation/string.h"
#include "lang/execution_context.h"
#include "system/system_globals.h"

#include <string>

namespace {

constexpr const char* kInvalidDate = "invalid date";

const ZKLocaleDateFormats& localeFor(const ZKExecutionContext& context, ZKDateForm form)
{
    switch (form.locale) {
    case ZKDateLocale::System:
        return ZKServicesGetLocaleDateFormats();
    case ZKDateLocale::English:
        return ZKServicesGetEnglishDateFormats();
    default:
        return context.useSystemDate() ? ZKServicesGetLocaleDateFormats() : ZKServicesGetEnglishDateFormats();
    }
}

std::u16string unitsOf(const ZKLocaleDateFormats::Text& text)
{
    return text ? ZKStringToStdUTF16(text.get()) : std::u16string();
}

void answer(ZKExecutionContext& context, const std::u16string& text, ZKStringRef& result)
{
    context.check(ZKStringCreateWithChars(text.data(), static_cast<uint32_t>(text.size()), result));
}

void formatNow(ZKExecutionContext& context, const ZKLocaleDateFormats& locale, std::u16string_view pattern,
               ZKStringRef& result)
{
    ZKDateParts now;
    ZKServicesGetLocalDate(now);
    answer(context, ZKDateFormat(locale, pattern, now), result);
}

const ZKLocaleDateFormats::Text& datePattern(const ZKLocaleDateFormats& locale, ZKDateLength length)
{
    switch (length) {
    case ZKDateLength::Abbreviated:
        return locale.abbreviatedDate;
    case ZKDateLength::Long:
        return locale.longDate;
    default:
        return locale.shortDate;
    }
}

template <size_t count>
void answerNames(ZKExecutionContext& context, ZKDateLength length,
                 const std::array<ZKLocaleDateFormats::Text, count>& full,
                 const std::array<ZKLocaleDateFormats::Text, count>& abbreviated, ZKStringRef& result)
{
    std::u16string lines;
    for (size_t i = 0; i < count; ++i) {
        if (i != 0)
            lines += u'\n';
        if (length == ZKDateLength::Short) {
            for (char digit : std::to_string(i + 1))
                lines += static_cast<char16_t>(digit);
        } else {
            lines += unitsOf(length == ZKDateLength::Abbreviated ? abbreviated[i] : full[i]);
        }
    }
    answer(context, lines, result);
}

} // namespace

void ZKDateTimeEvalDate(ZKExecutionContext& context, ZKDateForm form, ZKStringRef& result)
{
    if (form.length == ZKDateLength::Internet)
        return formatNow(context, ZKServicesGetEnglishDateFormats(), kZKInternetDatePattern, result);
    const ZKLocaleDateFormats& locale = localeFor(context, form);
    formatNow(context, locale, unitsOf(datePattern(locale, form.length)), result);
}

void ZKDateTimeEvalTime(ZKExecutionContext& context, ZKDateForm form, ZKStringRef& result)
{
    if (form.length == ZKDateLength::Internet)
        return formatNow(context, ZKServicesGetEnglishDateFormats(), kZKInternetDatePattern, result);
    const ZKLocaleDateFormats& locale = localeFor(context, form);
    const bool isLong = form.length == ZKDateLength::Long;
    const ZKLocaleDateFormats::Text& pattern = gZKSystem.twelveHourTime
                                                   ? (isLong ? locale.longTime : locale.shortTime)
                                                   : (isLong ? locale.longTime24 : locale.shortTime24);
    formatNow(context, locale, unitsOf(pattern), result);
}

void ZKDateTimeEvalDateFormat(ZKExecutionContext& context, ZKDateForm form, ZKStringRef& result)
{
    // Without a word the system's format is meant, not the one that useSystemDate would choose.
    const ZKLocaleDateFormats& locale =
        form.locale == ZKDateLocale::English ? ZKServicesGetEnglishDateFormats() : ZKServicesGetLocaleDateFormats();
    std::u16string pattern = unitsOf(datePattern(locale, form.length));
    if (!pattern.empty() && (pattern.front() == '^' || pattern.front() == '!'))
        pattern.erase(0, 1);
    answer(context, pattern, result);
}

void ZKDateTimeEvalMonthNames(ZKExecutionContext& context, ZKDateForm form, ZKStringRef& result)
{
    const ZKLocaleDateFormats& locale = localeFor(context, form);
    answerNames(context, form.length, locale.monthNames, locale.abbreviatedMonthNames, result);
}

void ZKDateTimeEvalWeekDayNames(ZKExecutionContext& context, ZKDateForm form, ZKStringRef& result)
{
    const ZKLocaleDateFormats& locale = localeFor(context, form);
    answerNames(context, form.length, locale.weekdayNames, locale.abbreviatedWeekdayNames, result);
}

void ZKDateTimeEvalIsADate(ZKExecutionContext& context, ZKValueRef value, bool& result)
{
    ZKRef<ZKStringRef> text;
    ZKDateParts date;
    double seconds = 0;
    result = context.convertToString(value, text.out()) &&
             ZKDateParse(context, text.get(), static_cast<int32_t>(ZKDateTimeKind::Undetermined), 0, date) &&
             ZKServicesDateToSeconds(date, seconds);
    if (result)
        context.setTheResultToReal(seconds);
}

void ZKDateTimeExecConvert(ZKExecutionContext& context, ZKStringRef text, int32_t fromForm, int32_t fromSecondForm,
                           int32_t toForm, int32_t toSecondForm, ZKStringRef& result)
{
    ZKRef<ZKStringRef> converted = ZKDateConvert(context, text, fromForm, fromSecondForm, toForm, toSecondForm);
    if (!converted) {
        context.setTheResultToCString(kInvalidDate);
        result = ZKRetain(text).release();
        return;
    }
    context.clearTheResult();
    result = converted.release();
}

void ZKDateTimeExecConvertIntoIt(ZKExecutionContext& context, ZKStringRef text, int32_t fromForm,
                                 int32_t fromSecondForm, int32_t toForm, int32_t toSecondForm)
{
    ZKRef<ZKStringRef> converted;
    ZKDateTimeExecConvert(context, text, fromForm, fromSecondForm, toForm, toSecondForm, converted.out());
    context.setIt(converted.get());
}
