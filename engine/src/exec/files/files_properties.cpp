// The global properties of files and processes.
#include "exec/files/file_system.h"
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
    readWrite<ZKFilesGetCurrentFolder, ZKFilesSetCurrentFolder>(Folder),
    readWrite<ZKFilesGetUmask, ZKFilesSetUmask>(Umask),
    readOnly<ZKFilesGetEngineFolder>(Engine),
    readOnly<ZKFilesGetHomeFolder>(Home),
    readOnly<ZKFilesGetDocumentsFolder>(Documents),
    readOnly<ZKFilesGetDesktopFolder>(Desktop),
    readOnly<ZKFilesGetTemporaryFolder>(Temporary),
};

} // namespace

constinit const ZKPropertyTable kZKFilesProperties = {nullptr, kRows};
