// The external's bus thread: its GLib main context, its private bus connection and the calls dispatched onto it.
#include "externals/support/dbus/vx_dbus.h"

#include <condition_variable>
#include <mutex>

namespace {

struct Invocation {
    std::function<void()> work;
};

gboolean runInvocation(gpointer data)
{
    static_cast<Invocation*>(data)->work();
    return G_SOURCE_REMOVE;
}

void freeInvocation(gpointer data)
{
    delete static_cast<Invocation*>(data);
}

// A private connection, so that closing it at shutdown touches no other user of the bus in this process.
GDBusConnection* connectTo(GBusType bus)
{
    gchar* address = g_dbus_address_get_for_bus_sync(bus, nullptr, nullptr);
    if (!address)
        return nullptr;
    const auto flags = GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                            G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION);
    GDBusConnection* connection = g_dbus_connection_new_for_address_sync(address, flags, nullptr, nullptr, nullptr);
    g_free(address);
    if (connection)
        g_dbus_connection_set_exit_on_close(connection, false);
    return connection;
}

} // namespace

VXDBusThread::~VXDBusThread()
{
    stop();
}

bool VXDBusThread::start()
{
    if (running())
        return true;
    m_context = g_main_context_new();
    m_loop = g_main_loop_new(m_context, false);
    std::mutex mutex;
    std::condition_variable connected;
    bool ready = false;
    m_thread = std::thread([&] {
        g_main_context_push_thread_default(m_context);
        m_connection = connectTo(m_bus);
        {
            std::lock_guard lock(mutex);
            ready = true;
        }
        connected.notify_one();
        run();
    });
    std::unique_lock lock(mutex);
    connected.wait(lock, [&] { return ready; });
    return true;
}

void VXDBusThread::run()
{
    g_main_loop_run(m_loop);
    if (m_connection) {
        g_dbus_connection_close_sync(m_connection, nullptr, nullptr);
        g_object_unref(m_connection);
        m_connection = nullptr;
    }
    // The calls that the closing ended answer now, and let go of what they hold.
    while (g_main_context_iteration(m_context, false)) {
    }
    g_main_context_pop_thread_default(m_context);
}

void VXDBusThread::stop()
{
    if (!running())
        return;
    post([loop = m_loop] { g_main_loop_quit(loop); });
    m_thread.join();
    g_main_loop_unref(m_loop);
    g_main_context_unref(m_context);
    m_loop = nullptr;
    m_context = nullptr;
}

void VXDBusThread::post(std::function<void()> work)
{
    if (!m_context)
        return;
    g_main_context_invoke_full(m_context, G_PRIORITY_DEFAULT, runInvocation, new Invocation{std::move(work)},
                               freeInvocation);
}

void VXDBusThread::call(const std::function<void()>& work)
{
    if (!running())
        return;
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    post([&] {
        work();
        std::lock_guard lock(mutex);
        done = true;
        finished.notify_one();
    });
    std::unique_lock lock(mutex);
    finished.wait(lock, [&] { return done; });
}

VXGVariant VXDBusCall(GDBusConnection* connection, const char* service, const char* path, const char* interface,
                      const char* method, GVariant* parameters, const GVariantType* replyType, std::string* errorName)
{
    if (!connection) {
        if (parameters)
            g_variant_unref(g_variant_ref_sink(parameters));
        return nullptr;
    }
    GError* failure = nullptr;
    GVariant* reply =
        g_dbus_connection_call_sync(connection, service, path, interface, method, parameters, replyType,
                                    G_DBUS_CALL_FLAGS_NO_AUTO_START, kVXDBusCallTimeoutMilliseconds, nullptr, &failure);
    VXGError error(failure);
    if (error && errorName) {
        gchar* name = g_dbus_error_get_remote_error(error.get());
        *errorName = name ? name : "";
        g_free(name);
    }
    return VXGVariant(reply);
}
