// Opening a plug-in from the folder of the running program.
#include "foundation/system/plug_ins.h"

#include <dlfcn.h>
#include <filesystem>

void* ZKSPlugInOpen(const char* fileName, const char* exportName, std::string& failure, ZKSPlugInBinding binding)
{
    const int bindingFlag = binding == ZKSPlugInBinding::AtFirstCall ? RTLD_LAZY : RTLD_NOW;
    std::error_code error;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    void* library = dlopen((program.parent_path() / fileName).c_str(), bindingFlag | RTLD_LOCAL);
    void* found = library ? dlsym(library, exportName) : nullptr;
    if (!found) {
        const char* reason = dlerror();
        failure = reason ? reason : std::string(fileName) + " has no " + exportName;
    }
    return found;
}
