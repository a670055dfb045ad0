// The current time, as the seconds, milliseconds and ticks functions give it.
#include "exec/date_time/date_functions.h"

#include "system/services.h"

#include <cmath>

namespace {

constexpr double kMillisecondsPerSecond = 1000;
constexpr double kTicksPerSecond = 60;

} // namespace

void ZKDateTimeEvalLongSeconds(ZKExecutionContext&, double& result)
{
    result = ZKServicesGetCurrentTime();
}

void ZKDateTimeEvalLongMilliseconds(ZKExecutionContext&, double& result)
{
    result = ZKServicesGetCurrentTime() * kMillisecondsPerSecond;
}

void ZKDateTimeEvalLongTicks(ZKExecutionContext&, double& result)
{
    result = ZKServicesGetCurrentTime() * kTicksPerSecond;
}

void ZKDateTimeEvalSeconds(ZKExecutionContext& context, double& result)
{
    ZKDateTimeEvalLongSeconds(context, result);
    result = std::floor(result);
}

void ZKDateTimeEvalMilliseconds(ZKExecutionContext& context, double& result)
{
    ZKDateTimeEvalLongMilliseconds(context, result);
    result = std::floor(result);
}

void ZKDateTimeEvalTicks(ZKExecutionContext& context, double& result)
{
    ZKDateTimeEvalLongTicks(context, result);
    result = std::floor(result);
}
