// Opening the URL transfer plug-in on the first transfer and handing out its transport.
#include "platform/core/url_transport.h"

#include <dlfcn.h>
#include <filesystem>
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
    std::error_code error;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    void* library = dlopen((program.parent_path() / kZKURLTransportFileName).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return {nullptr, dlerror()};
    auto* create = reinterpret_cast<ZKURLTransportCreateFunction*>(dlsym(library, kZKURLTransportCreateName));
    if (!create)
        return {nullptr, dlerror()};
    ZKURLTransport* transport = create();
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
