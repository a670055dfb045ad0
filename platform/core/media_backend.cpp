// Opening the media plug-in on first use.
#include "platform/core/media_backend.h"

#include "foundation/system/plug_ins.h"

namespace {

using Loaded = ZKSPlugInExport<ZKMediaBackend>;

// The plug-in lies beside the program, as the toolkit's does. It is never unloaded: its threads may still be winding
// down while the process ends.
Loaded load()
{
    return ZKSPlugInMake<ZKMediaBackendCreateFunction>(kZKMediaBackendFileName, kZKMediaBackendCreateName,
                                                       "the media library did not start");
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
    return loaded.address;
}

void ZKPlatformSetMediaBackend(ZKMediaBackend* backend)
{
    gStandIn = backend;
}
