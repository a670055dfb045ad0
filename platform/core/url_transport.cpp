// Opening the URL transfer plug-in on the first transfer and handing out its transport.
#include "platform/core/url_transport.h"

#include "foundation/system/plug_ins.h"

#include <mutex>

namespace {

struct Loaded {
    ZKURLTransport* transport = nullptr;
    std::string failure;
};

// The plug-in lies beside the program, as the toolkit's does. It is never unloaded: transfers may still be winding
// down on their threads while the process ends.
Loaded load()
{
    const auto create = ZKSPlugInFind<ZKURLTransportCreateFunction>(kZKURLTransportFileName, kZKURLTransportCreateName);
    if (!create.address)
        return {nullptr, create.failure};
    ZKURLTransport* transport = create.address();
    return {transport, transport ? std::string() : std::string("the URL library did not start")};
}

} // namespace

ZKURLTransport* ZKPlatformGetURLTransport(std::string& failure)
{
    [[clang::no_destroy]] static std::once_flag once;
    [[clang::no_destroy]] static Loaded loaded;
    std::call_once(once, [] { loaded = load(); });
    failure = loaded.failure;
    return loaded.transport;
}
