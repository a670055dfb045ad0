// The clock and calendar functions in their plain forms: `the date`, `time()`, `the seconds`. With adjectives in
// front, as in `the long date`, the property parser makes the node.

#include "exec/date_time/date_functions.h"
#include "lang/factories.h"
#include "syntax/function.h"

namespace {

template <auto Operation, ZKMethodName Method>
class CalendarFunction final : public ZKNullaryFunction {
public:
    CalendarFunction() : ZKNullaryFunction(Method.text) {}
    void eval(ZKExecutionContext& context, ZKExecValue& result) override
    {
        ZKInvokeForResult(context, result, Operation, ZKDateForm{});
    }
};

} // namespace

void ZKRegisterDateTimeFunctions(ZKSyntaxRegistry& registry)
{
    using enum ZKFunctionCode;
    registry.function<CalendarFunction<ZKDateTimeEvalDate, "DateTime.Date">>(Date);
    registry.function<CalendarFunction<ZKDateTimeEvalTime, "DateTime.Time">>(Time);
    registry.function<CalendarFunction<ZKDateTimeEvalDateFormat, "DateTime.DateFormat">>(DateFormat);
    registry.function<CalendarFunction<ZKDateTimeEvalMonthNames, "DateTime.MonthNames">>(MonthNames);
    registry.function<CalendarFunction<ZKDateTimeEvalWeekDayNames, "DateTime.WeekDayNames">>(WeekdayNames);
    registry.function<ZKNullaryEvalFunction<ZKDateTimeEvalSeconds, "DateTime.Seconds">>(Seconds);
    registry.function<ZKNullaryEvalFunction<ZKDateTimeEvalMilliseconds, "DateTime.Milliseconds">>(Milliseconds);
    registry.function<ZKNullaryEvalFunction<ZKDateTimeEvalTicks, "DateTime.Ticks">>(Ticks);
}
