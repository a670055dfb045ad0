// The wrappers that only pass a call on, after resolving the paths in it.

#include "system/services.h"

#include "foundation/data.h"
#include "support/paths.h"
#include "support/result.h"
#include "support/text_bridge.h"
#include "system/system_services.h"

namespace {

// Null when the path cannot be resolved.
ZKRef<ZKStringRef> resolve(ZKStringRef path, ZKSystemServices::Link link)
{
    // The services make the path absolute, then ZKPathNormalize works on that. If the first step
    // fails the second is skipped and normal stays null, which the helpers below take as failure.
    ZKRef<ZKStringRef> absolute, normal;
    if (gZKServices->resolvePath(path, absolute.out(), link))
        ZKPathNormalize(absolute, normal.out());
    return normal;
}

// For operations that need what a link points to. Following fails when the target is missing, and
// the result is then null.
ZKRef<ZKStringRef> targetOf(ZKStringRef path)
{
    return resolve(path, ZKSystemServices::Link::Followed);
}

// For operations on the entry itself: deleting a link by way of targetOf would name its target
// instead.
ZKRef<ZKStringRef> entryOf(ZKStringRef path)
{
    return resolve(path, ZKSystemServices::Link::Kept);
}

// Parameters come from the operation's signature and Arguments from the call, so the two may
// differ, as with a string reference that the operation fills in. A null path, the mark of a
// failed resolve, gives false without calling the operation.
template <typename... Parameters, typename... Arguments>
bool callWithPath(bool (ZKSystemServices::*operation)(ZKStringRef, Parameters...), ZKStringRef path,
                  Arguments&&... rest)
{
    return path && (gZKServices->*operation)(path, rest...);
}

// The second path is checked here and the first in callWithPath, so the operation runs only when
// both were resolved.
bool callWithPaths(bool (ZKSystemServices::*operation)(ZKStringRef, ZKStringRef), ZKStringRef first, ZKStringRef second)
{
    return second && callWithPath(operation, first, second);
}

// Hands the reference that the ZKRef held over to the caller. On failure the result is left
// untouched.
bool answer(ZKRef<ZKStringRef> path, ZKStringRef& result)
{
    if (!path)
        return false;
    result = path.release();
    return true;
}

} // namespace

bool ZKServicesResolvePath(ZKStringRef path, ZKStringRef& resolved)
{
    return answer(targetOf(path), resolved);
}

bool ZKServicesResolvePathKeepingLink(ZKStringRef path, ZKStringRef& resolved)
{
    return answer(entryOf(path), resolved);
}

bool ZKServicesGetLongFilePath(ZKStringRef path, ZKStringRef& longPath)
{
    return ZKServicesResolvePath(path, longPath);
}

bool ZKServicesGetShortFilePath(ZKStringRef path, ZKStringRef& shortPath)
{
    return ZKServicesResolvePath(path, shortPath);
}

void ZKServicesGetCurrentFolder(ZKStringRef& path)
{
    // The caller owns the string it gets, so the shared empty one is retained before it is handed
    // out.
    if (!gZKServices->getCurrentFolder(path))
        path = ZKValueRetain(kZKEmptyString);
}

bool ZKServicesSetCurrentFolder(ZKStringRef path)
{
    return callWithPath(&ZKSystemServices::setCurrentFolder, targetOf(path));
}

bool ZKServicesGetSpecialFolder(ZKNameRef name, ZKStringRef& path)
{
    return gZKServices->getSpecialFolder(name, path);
}

bool ZKServicesCreateFolder(ZKStringRef path)
{
    return callWithPath(&ZKSystemServices::createFolder, entryOf(path));
}

bool ZKServicesDeleteFolder(ZKStringRef path)
{
    return callWithPath(&ZKSystemServices::deleteFolder, entryOf(path));
}

bool ZKServicesDeleteFile(ZKStringRef path)
{
    return callWithPath(&ZKSystemServices::deleteFile, entryOf(path));
}

bool ZKServicesRenameFile(ZKStringRef from, ZKStringRef to)
{
    // Both names are kept as entries, so a link at either of them is not swapped for its target.
    return callWithPaths(&ZKSystemServices::renameFileOrFolder, entryOf(from), entryOf(to));
}

bool ZKServicesCreateAlias(ZKStringRef target, ZKStringRef alias)
{
    // A relative target is taken from the current folder, not from the folder that the alias goes
    // into.
    return callWithPaths(&ZKSystemServices::createAlias, entryOf(target), entryOf(alias));
}

bool ZKServicesResolveAlias(ZKStringRef alias, ZKStringRef& target)
{
    // The link must be kept here: following it would hand resolveAlias the target instead of the
    // alias.
    return callWithPath(&ZKSystemServices::resolveAlias, entryOf(alias), target);
}

bool ZKServicesFileExists(ZKStringRef path)
{
    return !ZKStringIsEmpty(path) && callWithPath(&ZKSystemServices::fileExists, entryOf(path));
}

bool ZKServicesFolderExists(ZKStringRef path)
{
    return !ZKStringIsEmpty(path) && callWithPath(&ZKSystemServices::folderExists, entryOf(path));
}

bool ZKServicesIsFileWriteProtected(ZKStringRef path)
{
    return callWithPath(&ZKSystemServices::isFileWriteProtected, entryOf(path));
}

uint16_t ZKServicesGetUmask()
{
    // The mask can only be read by setting it, so it is put to 0 and restored at once. Without the
    // second call the process would go on with no mask, and new files would keep every permission
    // bit asked for.
    uint16_t mask = gZKServices->setUmask(0);
    gZKServices->setUmask(mask);
    return mask;
}

uint16_t ZKServicesSetUmask(uint16_t mask)
{
    return gZKServices->setUmask(mask);
}

bool ZKServicesGetTempFileName(ZKStringRef& path)
{
    return gZKServices->getTemporaryFileName(path);
}

bool ZKServicesListVolumes(ZKStringRef& volumes)
{
    return gZKServices->listVolumes(volumes);
}

bool ZKServicesListSerialPorts(ZKStringRef& ports)
{
    return gZKServices->listSerialPorts(ports);
}

double ZKServicesGetFreeDiskSpace()
{
    return gZKServices->getFreeDiskSpace();
}

bool ZKServicesStartProcess(ZKNameRef command, ZKStringRef document, ZKOpenMode mode, ZKProcessRights rights)
{
    return gZKServices->startProcess(command, document, mode, rights);
}

void ZKServicesCloseProcess(ZKProcessRecord& process)
{
    gZKServices->closeProcess(process);
}

void ZKServicesCheckProcesses()
{
    gZKServices->checkProcesses();
}

void ZKServicesKillProcess(int32_t pid, int signal)
{
    gZKServices->killProcess(pid, signal);
}

void ZKServicesKillAllProcesses()
{
    gZKServices->killAllProcesses();
}

ZKIOStatus ZKServicesShell(ZKStringRef command, ZKStringRef& output)
{
    ZKRef<ZKDataRef> bytes;
    // Not initialised, so it may be read only after shell has succeeded.
    int32_t exitStatus;
    if (!gZKServices->shell(command, bytes.out(), exitStatus))
        return ZKIOStatus::Error;
    // A command that ends with status 3 still returns Normal, with 3 in the result; Error means
    // that the shell call itself failed.
    if (exitStatus == 0)
        ZKResultClear();
    else
        ZKResultSetNumber(exitStatus);
    // Output that cannot be made into a string becomes the empty one, and the call still counts as
    // normal.
    if (!ZKStringCreateWithCharSpan(ZKDataGetChars(bytes), output))
        output = ZKValueRetain(kZKEmptyString);
    return ZKIOStatus::Normal;
}

double ZKServicesGetCurrentTime()
{
    return gZKServices->getCurrentTime();
}

bool ZKServicesPollDescriptor(int descriptor, double seconds)
{
    return gZKServices->pollDescriptor(descriptor, seconds);
}

bool ZKServicesGetSystemVersion(ZKStringRef& version)
{
    return gZKServices->getVersion(version);
}

bool ZKServicesGetMachine(ZKStringRef& machine)
{
    return gZKServices->getMachine(machine);
}

ZKStringRef ZKServicesGetProcessor()
{
    return gZKServices->getProcessor();
}

bool ZKServicesGetAddress(ZKStringRef& address)
{
    return gZKServices->getAddress(address);
}

uint32_t ZKServicesGetPid()
{
    return gZKServices->getProcessId();
}

int ZKServicesGetSystemError()
{
    // Ask straight after the operation that failed, since later system calls may overwrite errno.
    return gZKServices->getErrno();
}

bool ZKServicesGetEnv(ZKStringRef name, ZKStringRef& value)
{
    return gZKServices->getEnvironmentVariable(name, value);
}

void ZKServicesSetEnv(ZKStringRef name, ZKStringRef value)
{
    gZKServices->setEnvironmentVariable(name, value);
}

void ZKServicesUnsetEnv(ZKStringRef name)
{
    // Null stands for removal, so ZKServicesSetEnv with a null value removes the variable too.
    gZKServices->setEnvironmentVariable(name, nullptr);
}

bool ZKServicesGetDnsServers(ZKStringRef& servers)
{
    return gZKServices->getDnsServers(servers);
}

bool ZKServicesListNetworkAddresses(ZKStringRef& addresses)
{
    return gZKServices->listNetworkAddresses(addresses);
}

void ZKServicesLaunchDocument(ZKStringRef path)
{
    gZKServices->launchDocument(path);
}

void ZKServicesLaunchUrl(ZKStringRef url)
{
    gZKServices->launchUrl(url);
}
