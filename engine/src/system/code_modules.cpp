// Native code modules: shared libraries that the engine opens while it runs, such as externals.
#include "system/code_modules.h"

#include "foundation/string.h"
#include "system/system_globals.h"

#include <dlfcn.h>
#include <filesystem>
#include <string>

namespace {

ZKModuleLibraryMapper gMapper = nullptr;

ZKModuleRef open(const std::string& path)
{
    // Each external keeps its symbols to itself, so that two of them may carry the same support code.
    return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

std::string folderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string runningProgram()
{
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/exe", error).string();
}

ZKModuleRef openMapped(ZKStringRef name)
{
    ZKRef<ZKStringRef> mapped;
    return gMapper && gMapper(name, mapped.out()) ? open(ZKStringToStdUTF8(mapped)) : nullptr;
}

} // namespace

void ZKModuleSetLibraryMapper(ZKModuleLibraryMapper mapper)
{
    gMapper = mapper;
}

ZKModuleRef ZKModuleLoadWithPath(ZKStringRef path)
{
    const std::string given = ZKStringToStdUTF8(path);
    if (given.empty())
        return nullptr;
    if (ZKModuleRef module = open(given))
        return module;
    const bool isRelative = given.front() != '/';
    const std::string programFolder = folderOf(runningProgram());
    if (isRelative && !programFolder.empty())
        if (ZKModuleRef module = open(programFolder + given))
            return module;
    if (ZKModuleRef module = openMapped(path))
        return module;
    // Before the engine starts there is no program path.
    const std::string startedFolder =
        gZKSystem.programPath ? folderOf(ZKStringToStdUTF8(gZKSystem.programPath)) : std::string();
    return isRelative && !startedFolder.empty() ? open(startedFolder + given) : nullptr;
}

ZKModuleRef ZKModuleLoad(const char* path)
{
    ZKRef<ZKStringRef> text;
    return path && ZKStringCreateWithCString(path, text.out()) ? ZKModuleLoadWithPath(text) : nullptr;
}

void* ZKModuleResolveSymbol(ZKModuleRef module, const char* name)
{
    return module && name ? dlsym(module, name) : nullptr;
}

void ZKModuleUnload(ZKModuleRef) {}
