// Reading a value as a date in a given form, and writing a date in another: what convert, "is a date" and sorting by
// date and time share.
#pragma once

#include "foundation/base.h"
#include "system/dates.h"

#include <cstdint>

class ZKExecutionContext;

// A form's code is its kind, plus kZKDateFormEnglish or kZKDateFormSystem to choose the locale.
enum class ZKDateTimeKind : int32_t {
    Undetermined = 0,
    Internet = 4,
    Seconds = 5,
    DateItems = 6,
    Time = 7,
    ShortTime = 8,
    AbbreviatedTime = 9,
    LongTime = 10,
    Date = 11,
    ShortDate = 12,
    AbbreviatedDate = 13,
    LongDate = 14,
    InternetDate = 15,
};

inline constexpr int32_t kZKDateFormEnglish = 1000;
inline constexpr int32_t kZKDateFormSystem = 2000;

// A second form of 0 means none. Answers universal date items.
bool ZKDateParse(ZKExecutionContext& context, ZKStringRef value, int32_t form, int32_t secondForm, ZKDateParts& date);

// Null when the value is no date in the from forms.
ZKRef<ZKStringRef> ZKDateConvert(ZKExecutionContext& context, ZKStringRef value, int32_t fromForm,
                                 int32_t fromSecondForm, int32_t toForm, int32_t toSecondForm);
