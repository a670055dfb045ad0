// The desktop's services over D-Bus, for externals: a thread of the external's own with a GLib main context, and a
// private connection to the system or session bus that only that thread uses. Replies and signals are dispatched on
// that thread; what they mean for scripts reaches the main thread through vx_async.h.
//
//     VXDBusThread bus(G_BUS_TYPE_SYSTEM);   // started by the external's start-up, stopped by its shutdown
//     bus.start();
//     bus.call([&] { ... bus.connection() ... });   // runs on the bus thread; the caller waits
//
// Link zk_external_dbus to use it.
#pragma once

#include "externals/support/vx_gobject.h"

#include <gio/gio.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>

class VXDBusThread {
public:
    explicit VXDBusThread(GBusType bus) : m_bus(bus) {}
    ~VXDBusThread();
    VXDBusThread(const VXDBusThread&) = delete;
    VXDBusThread& operator=(const VXDBusThread&) = delete;

    // Starts the thread and connects it to the bus. False when the thread cannot be made; a bus that cannot be reached
    // is no failure: the connection is then null. Starting a running thread does nothing.
    bool start();
    // Closes the connection, which ends every call still waiting with an error, runs what that dispatches, and ends
    // the thread.
    void stop();
    bool running() const { return m_thread.joinable(); }

    // From any thread: runs the closure on the bus thread, in order.
    void post(std::function<void()> work);
    // From any thread but the bus thread: runs the closure there and returns when it has run. Does nothing when the
    // thread is not running.
    void call(const std::function<void()>& work);

    // On the bus thread only; null when the bus could not be reached.
    GDBusConnection* connection() const { return m_connection.get(); }
    GMainContext* context() const { return m_context.get(); }

private:
    void run();

    GBusType m_bus;
    std::thread m_thread;
    VXOwned<GMainContext, g_main_context_unref> m_context;
    VXOwned<GMainLoop, g_main_loop_unref> m_loop;
    VXGObject<GDBusConnection> m_connection;
};

// How long a call to a service may take before it is given up: a service that hangs must not hang a script.
constexpr int kVXDBusCallTimeoutMilliseconds = 5000;

// A GVariant or GError that lets go of itself, as VXGObject does for a GObject.
using VXGVariant = VXOwned<GVariant, g_variant_unref>;
using VXGError = VXOwned<GError, g_error_free>;

// Each object of an object manager's answer to GetManagedObjects ("a{oa{sa{sv}}}") that has the interface, as its path
// and that interface's properties.
template <typename Visit>
void VXDBusEachObject(GVariant* objects, const char* interface, Visit&& visit)
{
    GVariantIter iter;
    g_variant_iter_init(&iter, objects);
    const char* path = nullptr;
    GVariant* interfaces = nullptr;
    while (g_variant_iter_next(&iter, "{&o@a{sa{sv}}}", &path, &interfaces)) {
        VXGVariant owned(interfaces);
        VXGVariant properties(g_variant_lookup_value(interfaces, interface, G_VARIANT_TYPE("a{sv}")));
        if (properties)
            visit(std::string(path), properties.get());
    }
}

// A synchronous call on the bus thread, with the timeout above. Null on failure, with the error's D-Bus name (empty
// for one that has none) in errorName when that is given.
VXGVariant VXDBusCall(GDBusConnection* connection, const char* service, const char* path, const char* interface,
                      const char* method, GVariant* parameters, const GVariantType* replyType,
                      std::string* errorName = nullptr);
