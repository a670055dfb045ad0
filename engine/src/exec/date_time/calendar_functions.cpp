// The date and the time as text, and the names of months and days. They have not been built yet.
#include "exec/date_time/date_functions.h"

#include "support/unavailable.h"

void ZKDateTimeEvalDate(ZKExecutionContext& context, ZKDateForm, ZKStringRef&)
{
    ZKUnavailable(context, "dates");
}

void ZKDateTimeEvalTime(ZKExecutionContext& context, ZKDateForm, ZKStringRef&)
{
    ZKUnavailable(context, "dates");
}

void ZKDateTimeEvalDateFormat(ZKExecutionContext& context, ZKDateForm, ZKStringRef&)
{
    ZKUnavailable(context, "dates");
}

void ZKDateTimeEvalMonthNames(ZKExecutionContext& context, ZKDateForm, ZKStringRef&)
{
    ZKUnavailable(context, "dates");
}

void ZKDateTimeEvalWeekDayNames(ZKExecutionContext& context, ZKDateForm, ZKStringRef&)
{
    ZKUnavailable(context, "dates");
}
