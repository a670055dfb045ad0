// Folders, paths and changes to the file system that need no open file. Each goes through the system services,
// behind the secure-mode gate of disk access; failures are reported in the result unless said otherwise.
#pragma once

#include "foundation/base.h"

#include <cstdint>

class ZKExecutionContext;

// Empty when the current folder cannot be listed. The folders begin with "..".
void ZKFilesEvalFiles(ZKExecutionContext& context, ZKStringRef& result);
void ZKFilesEvalDirectories(ZKExecutionContext& context, ZKStringRef& result);

// The defaultFolder. A folder that cannot be found fails the context.
void ZKFilesGetCurrentFolder(ZKExecutionContext& context, ZKStringRef& result);
void ZKFilesSetCurrentFolder(ZKExecutionContext& context, ZKStringRef path);

// The global properties engine, home, documents, desktop and temporary.
void ZKFilesGetEngineFolder(ZKExecutionContext& context, ZKStringRef& result);
void ZKFilesGetHomeFolder(ZKExecutionContext& context, ZKStringRef& result);
void ZKFilesGetDocumentsFolder(ZKExecutionContext& context, ZKStringRef& result);
void ZKFilesGetDesktopFolder(ZKExecutionContext& context, ZKStringRef& result);
void ZKFilesGetTemporaryFolder(ZKExecutionContext& context, ZKStringRef& result);

// An unknown name fails the context.
void ZKFilesEvalSpecialFolderPath(ZKExecutionContext& context, ZKStringRef name, ZKStringRef& result);
void ZKFilesEvalLongFilePath(ZKExecutionContext& context, ZKStringRef path, ZKStringRef& result);
void ZKFilesEvalShortFilePath(ZKExecutionContext& context, ZKStringRef path, ZKStringRef& result);
void ZKFilesEvalAliasReference(ZKExecutionContext& context, ZKStringRef path, ZKStringRef& result);

void ZKFilesExecCreateFolder(ZKExecutionContext& context, ZKStringRef path);
void ZKFilesExecCreateAlias(ZKExecutionContext& context, ZKStringRef target, ZKStringRef alias);
// Both act on a symbolic link itself, not on what it points to. Deleting closes a file that the engine has open.
void ZKFilesExecRename(ZKExecutionContext& context, ZKStringRef from, ZKStringRef to);
void ZKFilesExecDeleteFile(ZKExecutionContext& context, ZKStringRef path);

// Bytes free on the volume of the current folder, 0 when unknown.
void ZKFilesEvalDiskSpace(ZKExecutionContext& context, double& result);
void ZKFilesEvalDrives(ZKExecutionContext& context, ZKStringRef& result);
void ZKFilesEvalDriverNames(ZKExecutionContext& context, ZKStringRef& result);
void ZKFilesEvalTempName(ZKExecutionContext& context, ZKStringRef& result);

void ZKFilesGetUmask(ZKExecutionContext& context, uint32_t& result);
void ZKFilesSetUmask(ZKExecutionContext& context, uint16_t mask);

// There is no registry here: each says "not supported" in the result, and answers empty or false.
void ZKFilesEvalQueryRegistry(ZKExecutionContext& context, ZKStringRef key, ZKStringRef& result);
void ZKFilesEvalListRegistry(ZKExecutionContext& context, ZKStringRef key, ZKStringRef& result);
void ZKFilesEvalSetRegistry(ZKExecutionContext& context, ZKStringRef key, ZKStringRef value, bool& result);
void ZKFilesEvalDeleteRegistry(ZKExecutionContext& context, ZKStringRef key, bool& result);

// Resource forks: the file (and for a copy the destination), the four-character type, and the id or name. An error goes
// to the result, and the answer is then empty; getResource answers the resource's data and getResources the list.
void ZKFilesEvalCopyResourceWithNewId(ZKExecutionContext& context, ZKStringRef source, ZKStringRef destination,
                                      ZKStringRef type, ZKStringRef name, ZKStringRef newId, ZKStringRef& result);
void ZKFilesEvalCopyResource(ZKExecutionContext& context, ZKStringRef source, ZKStringRef destination, ZKStringRef type,
                             ZKStringRef name, ZKStringRef& result);
void ZKFilesEvalDeleteResource(ZKExecutionContext& context, ZKStringRef file, ZKStringRef type, ZKStringRef name,
                               ZKStringRef& result);
void ZKFilesEvalGetResource(ZKExecutionContext& context, ZKStringRef file, ZKStringRef type, ZKStringRef name,
                            ZKStringRef& result);
void ZKFilesEvalGetResourcesWithType(ZKExecutionContext& context, ZKStringRef file, ZKStringRef type,
                                     ZKStringRef& result);
void ZKFilesEvalGetResources(ZKExecutionContext& context, ZKStringRef file, ZKStringRef& result);
void ZKFilesEvalSetResource(ZKExecutionContext& context, ZKStringRef file, ZKStringRef type, ZKStringRef id,
                            ZKStringRef name, ZKStringRef flags, ZKStringRef value, ZKStringRef& result);
