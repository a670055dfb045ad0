// The global properties of files and processes.
#include "lang/global_properties.h"
#include "lang/property_table.h"
#include "system/system_globals.h"

namespace {

using enum ZKPropertyCode;
using Settings = ZKSystemGlobals;

constexpr ZKPropertyEntry kRows[] = {
    setting<gZKSystem, &Settings::fileType>(FileType),
    setting<gZKSystem, &Settings::serialControlString>(SerialControlString),
    setting<gZKSystem, &Settings::hideConsoleWindows>(HideConsoleWindows),
    setting<gZKSystem, &Settings::shellCommand>(ShellCommand),
};

} // namespace

constinit const ZKPropertyTable kZKFilesProperties = {nullptr, kRows};
