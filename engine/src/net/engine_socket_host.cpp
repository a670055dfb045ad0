// The engine's socket host: its clock, message queue, wait and result, over the display connection.
#include "net/socket_host.h"

#include "foundation/memory.h"
#include "foundation/string.h"
#include "runloop/display_connection.h"
#include "support/result.h"
#include "support/text_bridge.h"
#include "system/services.h"

namespace {

// Connects the socket code to the engine: time and path lookups go to the system services,
// messages and waits to the display connection, and result text to the engine's result. It keeps
// no state of its own.
class EngineSocketHost final : public ZKSocketHost {
    double now() override { return ZKServicesGetCurrentTime(); }

    void post(const ZKObjectHandle& owner, ZKNameRef message, ZKSocketArguments arguments) override
    {
        // Without a living owner or a display the message is dropped silently; otherwise it is
        // queued as due at once.
        if (owner && gZKDisplay)
            gZKDisplay->addMessage(owner.get(), message, now(), std::move(arguments));
    }

    bool wait(double seconds) override { return gZKDisplay && gZKDisplay->wait(seconds, {.anyEvent = true}); }
    void setResult(std::string_view nativeText) override { ZKResultSetText(nativeText); }
    void clearResult() override { ZKResultClear(); }

    std::string resolvePath(std::string_view path) override
    {
        ZKRef<ZKStringRef> given = ZKStringFromNative(path);
        ZKRef<ZKStringRef> resolved;
        char* utf8 = nullptr;
        // A path that fails at one of these steps comes back as it was given.
        if (!given || !ZKServicesResolvePath(given, resolved.out()) || !ZKStringConvertToUTF8String(resolved, utf8))
            return std::string(path);
        // Copied first, because the buffer is freed here.
        std::string text = utf8;
        ZKMemoryDeallocate(utf8);
        return text;
    }
};

} // namespace

ZKSocketHost* ZKEngineSocketHost()
{
    [[clang::no_destroy]] static EngineSocketHost host;
    return &host;
}
