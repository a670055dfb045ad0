// The operating system as the rest of the engine calls it. Paths are as scripts write them: relative to the current
// folder, or beginning with "~". A failing operation leaves its reason in errno. Handles are in system/io_handle.h.
#pragma once

#include "foundation/base.h"
#include "support/io_status.h"

#include <cstdint>

struct ZKProcessRecord;
enum class ZKOpenMode : uint32_t;

// Paths.

// The absolute, normalised path; that of the target when the path names a symbolic link.
bool ZKServicesResolvePath(ZKStringRef path, ZKStringRef& resolved);

// The same, but a symbolic link is left as it is.
bool ZKServicesResolvePathKeepingLink(ZKStringRef path, ZKStringRef& resolved);

// There are no short names: both give the resolved path.
bool ZKServicesGetLongFilePath(ZKStringRef path, ZKStringRef& longPath);
bool ZKServicesGetShortFilePath(ZKStringRef path, ZKStringRef& shortPath);

// Empty when it cannot be found.
void ZKServicesGetCurrentFolder(ZKStringRef& path);
bool ZKServicesSetCurrentFolder(ZKStringRef path);

// Empty for an unknown name. "resources" is the engine's own; ZKModeGetResourcesFolder gives that of the stack.
bool ZKServicesGetSpecialFolder(ZKNameRef name, ZKStringRef& path);

// Files and folders. Deleting and renaming act on a symbolic link itself.

bool ZKServicesCreateFolder(ZKStringRef path);
bool ZKServicesDeleteFolder(ZKStringRef path);
bool ZKServicesDeleteFile(ZKStringRef path);
bool ZKServicesRenameFile(ZKStringRef from, ZKStringRef to);

bool ZKServicesCreateAlias(ZKStringRef target, ZKStringRef alias);

// A failure is reported in the result.
bool ZKServicesResolveAlias(ZKStringRef alias, ZKStringRef& target);
// An empty path names nothing.
bool ZKServicesFileExists(ZKStringRef path);
bool ZKServicesFolderExists(ZKStringRef path);
bool ZKServicesIsFileWriteProtected(ZKStringRef path);
uint16_t ZKServicesGetUmask();
uint16_t ZKServicesSetUmask(uint16_t mask);
bool ZKServicesGetTempFileName(ZKStringRef& path);
bool ZKServicesListVolumes(ZKStringRef& volumes);
bool ZKServicesListSerialPorts(ZKStringRef& ports);
double ZKServicesGetFreeDiskSpace();

enum class ZKFolderEntries : bool { Files, Folders };
// A detailed line follows the name with the entry's sizes, times, owner and permissions.
enum class ZKListingDetail : bool { Names, Detailed };

// The files, or the folders, of the current folder, one to a line.
bool ZKServicesListFolder(ZKFolderEntries entries, ZKListingDetail detail, ZKStringRef& listing);

// Whole files. These obey secure mode, and clear the result or put their failure there. Text is read in the encoding
// of its byte-order mark, or as native, with any line ends; it is written as native with carriage returns.
bool ZKServicesReadTextFile(ZKStringRef path, ZKStringRef& text);
bool ZKServicesReadBinaryFile(ZKStringRef path, ZKDataRef& data);
bool ZKServicesWriteTextFile(ZKStringRef path, ZKStringRef text);
bool ZKServicesWriteBinaryFile(ZKStringRef path, ZKDataRef data);

// Child processes; system/registries.h holds their records.

// An elevated process runs with an administrator's rights, through the helper mode of this program.
enum class ZKProcessRights : bool { Ordinary, Elevated };

// Clears the result or puts the failure there. With a document, which may be empty, the command is a program to launch.
bool ZKServicesStartProcess(ZKNameRef command, ZKStringRef document, ZKOpenMode mode, ZKProcessRights rights);
void ZKServicesCloseProcess(ZKProcessRecord& process);
void ZKServicesCheckProcesses();
void ZKServicesKillProcess(int32_t pid, int signal);
void ZKServicesKillAllProcesses();

// The output is native text. The exit status goes into the result, which is cleared for 0.
ZKIOStatus ZKServicesShell(ZKStringRef command, ZKStringRef& output);

// The system.

// Seconds since 1970.
double ZKServicesGetCurrentTime();

// Waits for input on the descriptor, unless that is -1, and for what system/wait_descriptor.h names.
bool ZKServicesPollDescriptor(int descriptor, double seconds);
bool ZKServicesGetSystemVersion(ZKStringRef& version);
bool ZKServicesGetMachine(ZKStringRef& machine);

// Borrowed.
ZKStringRef ZKServicesGetProcessor();
bool ZKServicesGetAddress(ZKStringRef& address);
uint32_t ZKServicesGetPid();
int ZKServicesGetSystemError();

// Fails when the variable is not set.
bool ZKServicesGetEnv(ZKStringRef name, ZKStringRef& value);
void ZKServicesSetEnv(ZKStringRef name, ZKStringRef value);
void ZKServicesUnsetEnv(ZKStringRef name);

// One to a line.
bool ZKServicesGetDnsServers(ZKStringRef& servers);
bool ZKServicesListNetworkAddresses(ZKStringRef& addresses);

// Hand the thing to the desktop's default handler, and report in the result.
void ZKServicesLaunchDocument(ZKStringRef path);
void ZKServicesLaunchUrl(ZKStringRef url);
