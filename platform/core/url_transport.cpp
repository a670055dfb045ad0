// Opening the URL transfer plug-in on the first transfer and handing out its transport.
#include "platform/core/url_transport.h"

#include "foundation/system/plug_ins.h"

#include <mutex>

namespace {

using Loaded = ZKSPlugInExport<ZKURLTransport>;

// The plug-in lies beside the program, as the toolkit's does. It is never unloaded: transfers may still be winding
// down on their threads while the process ends.
Loaded load()
{
    return ZKSPlugInMake<ZKURLTransportCreateFunction>(kZKURLTransportFileName, kZKURLTransportCreateName,
                                                       "the URL library did not start");
}

} // namespace

ZKURLTransport* ZKPlatformGetURLTransport(std::string& failure)
{
    [[clang::no_destroy]] static std::once_flag once;
    [[clang::no_destroy]] static Loaded loaded;
    std::call_once(once, [] { loaded = load(); });
    failure = loaded.failure;
    return loaded.address;
}
