/*
 * Finds native modules by widening the search: the path as given, then the program's own folder,
 * then the dispatch's library mapping, whose answer goes through the first two steps again. The
 * first module that loads ends the search.
 */
#include "app/code_modules.h"

#include "object/dispatch.h"
#include "support/paths.h"
#include "support/text_bridge.h"
#include "system/services.h"
#include "system/system_globals.h"

namespace {

void* loadBesideProgram(ZKStringRef path)
{
    ZKRef<ZKStringRef> folder, beside;
    // An absolute path can't be joined to a folder, so it is turned away here.
    if (ZKPathBeginsWithSlash(path) || !ZKPathCopyFolder(gZKSystem.programPath, folder.out()) ||
        !ZKPathAppend(folder, path, beside.out()))
        return nullptr;
    return ZKServicesLoadModule(beside);
}

} // namespace

void* ZKModuleLoadWithPath(ZKStringRef path)
{
    if (void* module = ZKServicesLoadModule(path))
        return module;
    if (void* module = loadBesideProgram(path))
        return module;
    ZKRef<ZKStringRef> mapped;
    // ZKEngineClose sets the dispatch to null, and without it there are no mappings to ask.
    if (!gZKDispatch || !gZKDispatch->getLibraryMapping(path, mapped.out()))
        return nullptr;
    void* module = ZKServicesLoadModule(mapped);
    return module ? module : loadBesideProgram(mapped);
}

void* ZKModuleLoad(const char* path)
{
    ZKRef<ZKStringRef> text = ZKStringFromUTF8(path);
    return text ? ZKModuleLoadWithPath(text) : nullptr;
}

void* ZKModuleResolveSymbol(void* module, const char* name)
{
    return ZKServicesResolveModuleSymbol(module, name);
}
