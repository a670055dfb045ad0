// Opening the media plug-in on first use.
#include "platform/core/media_backend.h"

#include <dlfcn.h>
#include <filesystem>

namespace {

struct Loaded {
    ZKMediaBackend* backend = nullptr;
    std::string failure;
};

// The plug-in lies beside the program, as the toolkit's does. It is never unloaded: its threads may still be winding
// down while the process ends.
Loaded load()
{
    std::error_code error;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    void* library = dlopen((program.parent_path() / kZKMediaBackendFileName).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return {nullptr, dlerror()};
    auto* create = reinterpret_cast<ZKMediaBackendCreateFunction*>(dlsym(library, kZKMediaBackendCreateName));
    if (!create)
        return {nullptr, dlerror()};
    ZKMediaBackend* backend = create();
    return {backend, backend ? std::string() : std::string("the media library did not start")};
}

ZKMediaBackend* gStandIn = nullptr;

} // namespace

ZKMediaBackend* ZKPlatformGetMediaBackend(std::string& failure)
{
    if (gStandIn) {
        failure.clear();
        return gStandIn;
    }
    [[clang::no_destroy]] static bool tried = false;
    [[clang::no_destroy]] static Loaded loaded;
    if (!tried) {
        tried = true;
        loaded = load();
    }
    failure = loaded.failure;
    return loaded.backend;
}

void ZKPlatformSetMediaBackend(ZKMediaBackend* backend)
{
    gStandIn = backend;
}
