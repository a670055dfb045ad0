// The global properties of the interface.
#include "lang/global_properties.h"
#include "lang/property_table.h"
#include "system/system_globals.h"

namespace {

constexpr ZKPropertyEntry kRows[] = {
    setting<gZKSystem, &ZKSystemGlobals::stackFileType>(ZKPropertyCode::StackFileType),
};

} // namespace

constinit const ZKPropertyTable kZKInterfaceProperties = {nullptr, kRows};
