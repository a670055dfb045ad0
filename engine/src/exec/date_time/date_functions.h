// The clock and the calendar, as functions see them.
#pragma once

#include "exec/date_time/date_form.h"
#include "foundation/base.h"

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
