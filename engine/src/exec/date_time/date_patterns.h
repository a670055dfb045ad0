// The engine's %-patterns for dates: formatting date items with them, and reading text back by them.
#pragma once

#include "system/dates.h"

#include <cstdint>
#include <string>
#include <string_view>

using ZKDateLocaleFormats = ZKLocaleDateFormats;

inline constexpr std::u16string_view kZKInternetDatePattern = u"!%a, %#d %b %Y %H:%M:%S %z";
inline constexpr std::u16string_view kZKDateItemsPattern = u"!%#Y,%#m,%#d,%#H,%#M,%#S,%#w";

// Which fields a parse found.
struct ZKDateFieldsFound {
    bool year = false;
    bool month = false;
    bool day = false;
    bool hour = false;
    bool minute = false;
    bool second = false;

    bool hasDate() const { return year || month || day; }
    bool hasTime() const { return hour || minute || second; }
};

int32_t ZKDateDaysInMonth(int32_t year, int32_t month);

// Brings every field into its range, carrying into the larger ones. The offset is left alone.
void ZKDateNormalize(ZKDateParts& date);

std::u16string ZKDateFormat(const ZKDateLocaleFormats& locale, std::u16string_view pattern, const ZKDateParts& date);

struct ZKDatePatternScan {
    std::u16string_view text;
    // Where the match begins, and after a match where it ended.
    size_t position = 0;
    bool lenient = false;
    int32_t centuryCutoff = 0;
};

// Reads fields into `date` and `found` (which may already hold fields of an earlier match). The offset is always set.
// Fails, leaving the position, when the text does not match or the fields found do not go together.
bool ZKDateParseWithPattern(ZKDatePatternScan& scan, std::u16string_view pattern, const ZKDateLocaleFormats& locale,
                            ZKDateFieldsFound& found, ZKDateParts& date);
