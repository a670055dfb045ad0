// Opening the media plug-in on first use.
#include "platform/core/media_backend.h"

#include "foundation/system/plug_ins.h"

namespace {

struct Loaded {
    ZKMediaBackend* backend = nullptr;
    std::string failure;
};

// The plug-in lies beside the program, as the toolkit's does. It is never unloaded: its threads may still be winding
// down while the process ends.
Loaded load()
{
    const auto create = ZKSPlugInFind<ZKMediaBackendCreateFunction>(kZKMediaBackendFileName, kZKMediaBackendCreateName);
    if (!create.address)
        return {nullptr, create.failure};
    ZKMediaBackend* backend = create.address();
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
