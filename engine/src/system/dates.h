// The calendar, the time zone, and the user's ways of writing dates.
#pragma once

#include "foundation/ref.h"
#include "foundation/text/text_types.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

struct ZKDateParts {
    int32_t year = 1970;
    int32_t month = 1;
    int32_t day = 1;
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;

    // Minutes ahead of GMT.
    int32_t offset = 0;

    bool operator==(const ZKDateParts&) const = default;
};

// Parts out of their range carry over. The conversions fail only for a year that cannot be represented.
void ZKServicesGetLocalDate(ZKDateParts& date);
bool ZKServicesLocalToUniversal(ZKDateParts& date);
bool ZKServicesUniversalToLocal(ZKDateParts& date);

// Between a GMT date and seconds since 1970.
bool ZKServicesDateToSeconds(const ZKDateParts& date, double& seconds);
bool ZKServicesSecondsToDate(ZKDateParts& date, double seconds);

// Formats are in the engine's notation: percent escapes, with "#" for no leading zeros, behind "^" for a short date
// or "!" for a time.
struct ZKLocaleDateFormats {
    using Text = ZKRef<ZKStringRef>;

    // From Sunday, and from January.
    std::array<Text, 7> weekdayNames;
    std::array<Text, 7> abbreviatedWeekdayNames;
    std::array<Text, 12> monthNames;
    std::array<Text, 12> abbreviatedMonthNames;

    Text shortDate;
    Text abbreviatedDate;
    Text longDate;
    Text shortTime;
    Text longTime;
    Text shortTime24;
    Text longTime24;
    Text am;
    Text pm;
};

// Both are made on first use. A locale that the notation cannot express gets the English formats.
const ZKLocaleDateFormats& ZKServicesGetEnglishDateFormats();
const ZKLocaleDateFormats& ZKServicesGetLocaleDateFormats();
void ZKServicesFinalizeDateFormats();

// Appends the engine's notation for a Unicode date pattern; fails on a field that has none.
bool ZKServicesConvertDateFormat(std::u16string_view pattern, std::u16string& format);

// The user's locale, owned by the caller; null on failure.
ZKLocaleRef ZKServicesGetLocale();
