// Folders, paths and changes to the file system, as scripts see them.

#include "exec/files/file_system.h"
#include "exec/files/listings.h"

#include "foundation/name.h"
#include "foundation/string.h"
#include "lang/execution_context.h"
#include "lang/mode_hooks.h"
#include "support/c_strings.h"
#include "support/exec_errors.h"
#include "support/result.h"
#include "support/secure_mode.h"
#include "support/text_bridge.h"
#include "system/registries.h"
#include "system/services.h"

#include <cerrno>
#include <string>

namespace {

constexpr const char* kNotSupported = "not supported";

using PathQuery = bool (*)(ZKStringRef, ZKStringRef&);

// The answer of a query that leaves no reason: empty, with the reason in the result.
void answerPath(ZKExecutionContext& context, PathQuery query, ZKStringRef path, const char* failure,
                ZKStringRef& result)
{
    if (!context.ensureDiskAccess())
        return;
    ZKRef<ZKStringRef> answer;
    if (query(path, answer.out()) && answer) {
        ZKResultClear();
        result = answer.release();
        return;
    }
    if (failure)
        ZKResultSetText(failure);
    result = ZKRetain(kZKEmptyString).release();
}

void reportOutcome(bool succeeded, const char* failure)
{
    if (succeeded)
        ZKResultClear();
    else
        ZKResultSetText(failure);
}

void listing(ZKExecutionContext& context, ZKFolderEntries entries, ZKStringRef& result)
{
    if (!context.ensureDiskAccess())
        return;
    if (!ZKServicesListFolder(entries, ZKListingDetail::Names, result))
        result = ZKRetain(kZKEmptyString).release();
}

void specialFolder(ZKExecutionContext& context, const char* name, ZKStringRef& result)
{
    ZKRef<ZKNameRef> key;
    ZKRef<ZKStringRef> path;
    if (!ZKNameCreateWithCString(name, key.out()) || !ZKServicesGetSpecialFolder(key, path.out()))
        return void(context.fail());
    ZKResultClear();
    result = path.release();
}

bool ensureRegistryAccess(ZKExecutionContext& context, ZKFacility facility)
{
    if (ZKSecureModeAllows(facility))
        return true;
    context.raiseError(ZKExecError::SecurityRegistryAccessNotAllowed);
    return false;
}

} // namespace

void ZKFilesGetFiles(ZKExecutionContext& context, ZKFolderEntries entries, ZKListingDetail detail, ZKStringRef& result)
{
    if (context.ensureDiskAccess() && !ZKServicesListFolder(entries, detail, result))
        context.fail();
}

void ZKFilesEvalFiles(ZKExecutionContext& context, ZKStringRef& result)
{
    listing(context, ZKFolderEntries::Files, result);
}

void ZKFilesEvalDirectories(ZKExecutionContext& context, ZKStringRef& result)
{
    listing(context, ZKFolderEntries::Folders, result);
}

void ZKFilesGetCurrentFolder(ZKExecutionContext& context, ZKStringRef& result)
{
    if (!context.ensureDiskAccess())
        return;
    ZKRef<ZKStringRef> path;
    ZKServicesGetCurrentFolder(path.out());
    if (!path || ZKStringIsEmpty(path))
        return void(context.fail());
    result = path.release();
}

void ZKFilesSetCurrentFolder(ZKExecutionContext& context, ZKStringRef path)
{
    if (context.ensureDiskAccess())
        reportOutcome(ZKServicesSetCurrentFolder(path), "can't open directory");
}

void ZKFilesGetEngineFolder(ZKExecutionContext& context, ZKStringRef& result)
{
    specialFolder(context, "engine", result);
}

void ZKFilesGetHomeFolder(ZKExecutionContext& context, ZKStringRef& result)
{
    specialFolder(context, "home", result);
}

void ZKFilesGetDocumentsFolder(ZKExecutionContext& context, ZKStringRef& result)
{
    specialFolder(context, "documents", result);
}

void ZKFilesGetDesktopFolder(ZKExecutionContext& context, ZKStringRef& result)
{
    specialFolder(context, "desktop", result);
}

void ZKFilesGetTemporaryFolder(ZKExecutionContext& context, ZKStringRef& result)
{
    specialFolder(context, "temporary", result);
}

void ZKFilesEvalSpecialFolderPath(ZKExecutionContext& context, ZKStringRef name, ZKStringRef& result)
{
    if (!context.ensureDiskAccess())
        return;
    ZKRef<ZKStringRef> path;
    if (ZKStringIsEqualToCString(name, "resources", kZKStringOptionCompareCaseless)) {
        ZKModeGetResourcesFolder(path.out());
    } else {
        ZKRef<ZKNameRef> key = ZKNameFromString(name);
        if (!key || !ZKServicesGetSpecialFolder(key, path.out()))
            return void(context.fail());
        // The services know no folder by that name.
        if (!path || ZKStringIsEmpty(path))
            return void(context.fail());
    }
    if (!path || ZKStringIsEmpty(path)) {
        ZKResultSetText("folder not found");
        path = ZKRetain(kZKEmptyString);
    } else {
        ZKResultClear();
    }
    result = path.release();
}

void ZKFilesEvalLongFilePath(ZKExecutionContext& context, ZKStringRef path, ZKStringRef& result)
{
    answerPath(context, ZKServicesGetLongFilePath, path, "can't get", result);
}

void ZKFilesEvalShortFilePath(ZKExecutionContext& context, ZKStringRef path, ZKStringRef& result)
{
    answerPath(context, ZKServicesGetShortFilePath, path, "can't get", result);
}

void ZKFilesEvalAliasReference(ZKExecutionContext& context, ZKStringRef path, ZKStringRef& result)
{
    // Resolving puts its own reason in the result.
    answerPath(context, ZKServicesResolveAlias, path, nullptr, result);
}

void ZKFilesExecCreateFolder(ZKExecutionContext& context, ZKStringRef path)
{
    if (context.ensureDiskAccess())
        reportOutcome(ZKServicesCreateFolder(path), "can't create that directory");
}

void ZKFilesExecCreateAlias(ZKExecutionContext& context, ZKStringRef target, ZKStringRef alias)
{
    if (context.ensureDiskAccess())
        reportOutcome(ZKServicesCreateAlias(target, alias), "can't create that alias");
}

void ZKFilesExecRename(ZKExecutionContext& context, ZKStringRef from, ZKStringRef to)
{
    if (context.ensureDiskAccess())
        reportOutcome(ZKServicesRenameFile(from, to), "can't rename file");
}

void ZKFilesExecDeleteFile(ZKExecutionContext& context, ZKStringRef path)
{
    if (!context.ensureDiskAccess())
        return;
    bool deleted = false;
    if (ZKServicesFileExists(path)) {
        if (ZKRef<ZKNameRef> name = ZKNameFromString(path))
            ZKFileRegistryClose(name);
        deleted = ZKServicesDeleteFile(path);
    } else if (ZKServicesFolderExists(path)) {
        deleted = ZKServicesDeleteFolder(path);
    }
    reportOutcome(deleted, "can't delete that file");
}

void ZKFilesEvalDiskSpace(ZKExecutionContext&, double& result)
{
    result = ZKServicesGetFreeDiskSpace();
}

void ZKFilesEvalDrives(ZKExecutionContext& context, ZKStringRef& result)
{
    if (context.ensureDiskAccess() && !ZKServicesListVolumes(result))
        context.fail();
}

void ZKFilesEvalDriverNames(ZKExecutionContext& context, ZKStringRef& result)
{
    if (!context.ensureDiskAccess() || ZKServicesListSerialPorts(result))
        return;
    ZKResultSetText("error " + std::to_string(errno));
    context.fail();
}

void ZKFilesEvalTempName(ZKExecutionContext& context, ZKStringRef& result)
{
    context.check(ZKServicesGetTempFileName(result));
}

void ZKFilesGetUmask(ZKExecutionContext&, uint32_t& result)
{
    result = ZKServicesGetUmask();
}

void ZKFilesSetUmask(ZKExecutionContext&, uint16_t mask)
{
    ZKServicesSetUmask(mask);
}

void ZKFilesEvalQueryRegistry(ZKExecutionContext& context, ZKStringRef, ZKStringRef& result)
{
    if (!ensureRegistryAccess(context, ZKFacility::RegistryRead))
        return;
    ZKResultSetText(kNotSupported);
    result = ZKRetain(kZKEmptyString).release();
}

void ZKFilesEvalListRegistry(ZKExecutionContext& context, ZKStringRef key, ZKStringRef& result)
{
    ZKFilesEvalQueryRegistry(context, key, result);
}

void ZKFilesEvalSetRegistry(ZKExecutionContext& context, ZKStringRef, ZKStringRef, bool& result)
{
    if (!ensureRegistryAccess(context, ZKFacility::RegistryWrite))
        return;
    ZKResultSetText(kNotSupported);
    result = false;
}

void ZKFilesEvalDeleteRegistry(ZKExecutionContext& context, ZKStringRef key, bool& result)
{
    ZKFilesEvalSetRegistry(context, key, nullptr, result);
}
