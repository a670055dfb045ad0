// The global properties of dates and times.
#include "lang/global_properties.h"
#include "lang/property_table.h"
#include "system/system_globals.h"

namespace {

constexpr ZKPropertyEntry kRows[] = {
    setting<gZKSystem, &ZKSystemGlobals::twelveHourTime>(ZKPropertyCode::TwelveHourTime),
};

} // namespace

constinit const ZKPropertyTable kZKDateTimeProperties = {nullptr, kRows};
