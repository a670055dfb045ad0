// The tests there is a file, a folder and a process.
#include "exec/files/file_tests.h"

#include "foundation/name.h"
#include "lang/execution_context.h"
#include "system/registries.h"
#include "system/services.h"

void ZKFilesEvalThereIsAFile(ZKExecutionContext& context, ZKStringRef path, bool& result)
{
    result = false;
    if (context.ensureDiskAccess())
        result = ZKServicesFileExists(path);
}

void ZKFilesEvalThereIsAFolder(ZKExecutionContext& context, ZKStringRef path, bool& result)
{
    result = false;
    if (context.ensureDiskAccess())
        result = ZKServicesFolderExists(path);
}

void ZKFilesEvalThereIsAProcess(ZKExecutionContext& context, ZKStringRef name, bool& result)
{
    result = false;
    ZKRef<ZKNameRef> key;
    if (context.ensureProcessAccess() && context.check(ZKNameCreate(name, key.out())))
        result = ZKProcessRegistryFind(key) != nullptr;
}
