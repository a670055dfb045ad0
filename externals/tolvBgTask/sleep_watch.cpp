// Holding off sleep with the login manager's delay inhibitor, and hearing when the machine is about to sleep.
#include "externals/tolvBgTask/sleep_watch.h"

#include <gio/gunixfdlist.h>
#include <unistd.h>

#include <utility>

namespace {

constexpr const char* kService = "org.freedesktop.login1";
constexpr const char* kManagerPath = "/org/freedesktop/login1";
constexpr const char* kManagerInterface = "org.freedesktop.login1.Manager";
constexpr const char* kWho = "Vexel";
constexpr const char* kWhy = "A script asked for time to finish its work";

// What the login manager waits when it does not say.
constexpr std::chrono::microseconds kDefaultInhibitDelay = std::chrono::seconds(5);

void onPrepareForSleep(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
                       gpointer announced)
{
    // GVariant writes a boolean as a gboolean, which is an int, so a bool here would be overrun.
    gboolean sleeping = false;
    g_variant_get(parameters, "(b)", &sleeping);
    (*static_cast<std::function<void(bool)>*>(announced))(sleeping);
}

} // namespace

SleepInhibitor SleepInhibitorTake(GDBusConnection* connection)
{
    if (!connection)
        return {};
    GUnixFDList* descriptors = nullptr;
    // The reply carries only an index into the descriptor list that travels beside it, hence the
    // call that also returns such a list. The flag keeps the bus from starting the login manager
    // for this: where it is not running, the call fails and the caller gets an empty inhibitor.
    GVariant* reply = g_dbus_connection_call_with_unix_fd_list_sync(
        connection, kService, kManagerPath, kManagerInterface, "Inhibit",
        g_variant_new("(ssss)", "sleep", kWho, kWhy, "delay"), G_VARIANT_TYPE("(h)"), G_DBUS_CALL_FLAGS_NO_AUTO_START,
        kVXDBusCallTimeoutMilliseconds, nullptr, &descriptors, nullptr, nullptr);
    const VXGVariant answer(reply);
    const VXGObject<GUnixFDList> ownedDescriptors(descriptors);
    if (!answer || !descriptors)
        return {};
    gint32 index = -1;
    g_variant_get(answer.get(), "(h)", &index);
    // The list closes its own descriptor when it is freed on return. g_unix_fd_list_get hands out
    // a duplicate, and that one goes on holding off sleep for as long as the inhibitor keeps it.
    return SleepInhibitor(g_unix_fd_list_get(descriptors, index, nullptr));
}

std::chrono::microseconds SleepInhibitDelayMaximum(GDBusConnection* connection)
{
    VXGVariant reply =
        VXDBusCall(connection, kService, kManagerPath, "org.freedesktop.DBus.Properties", "Get",
                   g_variant_new("(ss)", kManagerInterface, "InhibitDelayMaxUSec"), G_VARIANT_TYPE("(v)"));
    if (!reply)
        return kDefaultInhibitDelay;
    GVariant* boxed = nullptr;
    g_variant_get(reply.get(), "(v)", &boxed);
    VXGVariant value(boxed);
    // The "(v)" signature leaves the type inside open, so it is checked before the number is read.
    // A value of 2000000 becomes two seconds.
    if (!g_variant_is_of_type(value.get(), G_VARIANT_TYPE_UINT64))
        return kDefaultInhibitDelay;
    return std::chrono::microseconds(g_variant_get_uint64(value.get()));
}

// The closure is handed over as a bare pointer with no function to free it, so the caller owns it
// and must keep it alive until SleepUnwatch.
guint SleepWatch(GDBusConnection* connection, std::function<void(bool sleeping)>* announced)
{
    if (!connection)
        return 0;
    return g_dbus_connection_signal_subscribe(connection, kService, kManagerInterface, "PrepareForSleep", kManagerPath,
                                              nullptr, G_DBUS_SIGNAL_FLAGS_NONE, onPrepareForSleep, announced, nullptr);
}

void SleepUnwatch(GDBusConnection* connection, guint subscription)
{
    if (connection && subscription)
        g_dbus_connection_signal_unsubscribe(connection, subscription);
}
