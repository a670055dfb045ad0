// The banner goes to the desktop's notification service (org.freedesktop.Notifications) as one notification, with
// the program's name as the application that sends it. The service's answer, the notification's number, is all that
// "shown" can mean here: the script hears "tolvGKBannerShown" once the service has it, later, as a posted message.
#include "externals/tolvGK/banner.h"

#include "externals/support/dbus/vx_dbus.h"

#include <errno.h>

#include <memory>
#include <string>

namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";
constexpr const char* kBannerShown = "tolvGKBannerShown";

// A new notification rather than one that replaces another, and the service's own display time.
constexpr uint32_t kNewNotification = 0;
constexpr int32_t kServiceExpiry = -1;

// Made by the first banner, so that an external used only for its peers never touches the session bus.
std::unique_ptr<VXDBusThread> gSessionBus;

using VXOwnedObject = VXOwned<__VXObject, VXObjectRelease>;

bool sessionBusRunning()
{
    if (!gSessionBus)
        gSessionBus = std::make_unique<VXDBusThread>(G_BUS_TYPE_SESSION);
    return gSessionBus->start();
}

bool notify(const std::string& title, const std::string& message)
{
    bool shown = false;
    gSessionBus->call([&] {
        if (!gSessionBus->connection())
            return;
        GVariant* parameters = g_variant_new("(susssasa{sv}i)", program_invocation_short_name, kNewNotification, "",
                                             title.c_str(), message.c_str(), nullptr, nullptr, kServiceExpiry);
        shown = VXDBusCall(gSessionBus->connection(), kService, kPath, kInterface, "Notify", parameters,
                           G_VARIANT_TYPE("(u)")) != nullptr;
    });
    return shown;
}

} // namespace

void tolvGKShowBanner(VXString pTitle, VXString pMessage)
{
    using vx_values::textOf;
    if (!sessionBusRunning() || !notify(textOf(pTitle), textOf(pMessage))) {
        VXExceptionRaise("%s", kGameCenterUnavailable);
        return;
    }
    VXObjectRef caller = nullptr;
    if (VXContextMe(&caller) != kVXErrorNone || !caller)
        return;
    const VXOwnedObject owned(caller);
    VXObjectPost(owned.get(), kBannerShown, "");
}

void tolvGKStopBanners()
{
    gSessionBus.reset();
}
