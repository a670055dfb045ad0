// Native code modules: shared libraries that the engine opens while it runs, such as externals.
#include "system/code_modules.h"

#include "foundation/string.h"
#include "system/system_globals.h"

#include <dlfcn.h>
#include <filesystem>
#include <string>

namespace {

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

} // namespace

ZKModuleRef ZKModuleLoadWithPath(ZKStringRef path)
{
    const std::string given = ZKStringToStdUTF8(path);
    if (given.empty())
        return nullptr;
    if (ZKModuleRef module = open(given))
        return module;
    if (given.front() == '/')
        return nullptr;
    for (const std::string& folder : {folderOf(runningProgram()), folderOf(ZKStringToStdUTF8(gZKSystem.programPath))}) {
        if (folder.empty())
            continue;
        if (ZKModuleRef module = open(folder + given))
            return module;
    }
    return nullptr;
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
