// Opening a plug-in from the folder of the running program.
#include "foundation/system/plug_ins.h"

#include <dlfcn.h>
#include <filesystem>
#include <memory>

namespace {

struct LibraryCloser {
    void operator()(void* library) const { dlclose(library); }
};
using OpenedLibrary = std::unique_ptr<void, LibraryCloser>;

} // namespace

void* ZKSPlugInOpen(const char* fileName, const char* exportName, std::string& failure, ZKSPlugInBinding binding)
{
    std::error_code error;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        // A bare file name would be looked for along the library path instead, and could open another library.
        failure = std::string("can't find the folder of the program for ") + fileName + ": " + error.message();
        return nullptr;
    }
    const int bindingFlag = binding == ZKSPlugInBinding::AtFirstCall ? RTLD_LAZY : RTLD_NOW;
    OpenedLibrary library(dlopen((program.parent_path() / fileName).c_str(), bindingFlag | RTLD_LOCAL));
    void* found = library ? dlsym(library.get(), exportName) : nullptr;
    if (!found) {
        const char* reason = dlerror();
        failure = reason ? reason : std::string(fileName) + " has no " + exportName;
        return nullptr;
    }
    // What the export makes may outlive every caller, so the plug-in stays open.
    library.release();
    return found;
}
