// The clock and the calendar, as functions see them.
#pragma once

#include "foundation/base.h"
#include "lang/date_form.h"

class ZKExecutionContext;

void ZKDateTimeEvalDate(ZKExecutionContext& context, ZKDateForm form, ZKStringRef& result);
void ZKDateTimeEvalTime(ZKExecutionContext& context, ZKDateForm form, ZKStringRef& result);
void ZKDateTimeEvalDateFormat(ZKExecutionContext& context, ZKDateForm form, ZKStringRef& result);
void ZKDateTimeEvalMonthNames(ZKExecutionContext& context, ZKDateForm form, ZKStringRef& result);
void ZKDateTimeEvalWeekDayNames(ZKExecutionContext& context, ZKDateForm form, ZKStringRef& result);

// Since 1970. The long forms keep the fraction.
void ZKDateTimeEvalSeconds(ZKExecutionContext& context, double& result);
void ZKDateTimeEvalMilliseconds(ZKExecutionContext& context, double& result);
void ZKDateTimeEvalTicks(ZKExecutionContext& context, double& result);
void ZKDateTimeEvalLongSeconds(ZKExecutionContext& context, double& result);
void ZKDateTimeEvalLongMilliseconds(ZKExecutionContext& context, double& result);
void ZKDateTimeEvalLongTicks(ZKExecutionContext& context, double& result);

// Leaves the seconds in the result when the value is a date.
void ZKDateTimeEvalIsADate(ZKExecutionContext& context, ZKValueRef value, bool& result);

// The forms are codes of date_conversion.h, 0 for none. A text that is no date stays as it was, and the result says
// "invalid date"; otherwise the result is emptied.
void ZKDateTimeExecConvert(ZKExecutionContext& context, ZKStringRef text, int32_t fromForm, int32_t fromSecondForm,
                           int32_t toForm, int32_t toSecondForm, ZKStringRef& result);
void ZKDateTimeExecConvertIntoIt(ZKExecutionContext& context, ZKStringRef text, int32_t fromForm,
                                 int32_t fromSecondForm, int32_t toForm, int32_t toSecondForm);
