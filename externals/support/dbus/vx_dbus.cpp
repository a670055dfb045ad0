// The external's bus thread: its GLib main context, its private bus connection and the calls dispatched onto it.
#include "externals/support/dbus/vx_dbus.h"

#include <condition_variable>
#include <mutex>

namespace {

// Carries a closure through GLib's untyped pointer. post allocates it, runInvocation runs it, and
// freeInvocation deletes it as the source's destroy notification, so the work is freed even when
// the context drops it without running it.
struct Invocation {
    std::function<void()> work;
};

gboolean runInvocation(gpointer data)
{
    static_cast<Invocation*>(data)->work();
    // One run per post: keeping the source would run the same work again at the next iteration.
    return G_SOURCE_REMOVE;
}

void freeInvocation(gpointer data)
{
    delete static_cast<Invocation*>(data);
}

// A private connection, so that closing it at shutdown touches no other user of the bus in this process.
VXGObject<GDBusConnection> connectTo(GBusType bus)
{
    const VXGText address(g_dbus_address_get_for_bus_sync(bus, nullptr, nullptr));
    if (!address)
        return nullptr;
    // The first flag makes this end the client in the authentication; the second registers with
    // the bus daemon, without which no message could be routed.
    const auto flags = GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                            G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION);
    VXGObject<GDBusConnection> connection(
        g_dbus_connection_new_for_address_sync(address.get(), flags, nullptr, nullptr, nullptr));
    // Losing the bus must not end the whole process.
    if (connection)
        g_dbus_connection_set_exit_on_close(connection.get(), false);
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
    m_context.reset(g_main_context_new());
    m_loop.reset(g_main_loop_new(m_context.get(), false));
    std::mutex mutex;
    std::condition_variable connected;
    bool ready = false;
    m_thread = std::thread([&] {
        // Signals are delivered to the context that is the default of the subscribing thread, so
        // this comes before any work can subscribe on the connection.
        g_main_context_push_thread_default(m_context.get());
        m_connection = connectTo(m_bus);
        {
            std::lock_guard lock(mutex);
            ready = true;
        }
        connected.notify_one();
        run();
    });
    std::unique_lock lock(mutex);
    // Waits until the attempt to connect has ended, whether or not it gave a connection. The
    // predicate covers a bus thread that finished before the wait began.
    connected.wait(lock, [&] { return ready; });
    return true;
}

void VXDBusThread::run()
{
    g_main_loop_run(m_loop.get());
    if (m_connection) {
        // Closed while the context still exists, so that the iterations below can dispatch what
        // the closing produced.
        g_dbus_connection_close_sync(m_connection.get(), nullptr, nullptr);
        m_connection.reset();
    }
    // The calls that the closing ended answer now, and let go of what they hold.
    while (g_main_context_iteration(m_context.get(), false)) {
    }
    g_main_context_pop_thread_default(m_context.get());
}

void VXDBusThread::stop()
{
    if (!running())
        return;
    // The quit is queued rather than called from here: a quit that came before g_main_loop_run
    // would be forgotten, and work posted earlier still runs first.
    post([loop = m_loop.get()] { g_main_loop_quit(loop); });
    // The bus thread uses the loop and the context until run returns, so both are released only
    // after the join.
    m_thread.join();
    m_loop.reset();
    m_context.reset();
}

void VXDBusThread::post(std::function<void()> work)
{
    if (!m_context)
        return;
    // From another thread this queues a source, and equal priorities keep the order of posting. On
    // the bus thread, while it owns the context, GLib runs the work at once instead.
    g_main_context_invoke_full(m_context.get(), G_PRIORITY_DEFAULT, runInvocation, new Invocation{std::move(work)},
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
        // Notifying under the lock keeps the caller from waking and destroying the condition,
        // which lives on its stack, before notify_one has returned.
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
        // The call below would consume a floating value, so it is sunk and released here too;
        // callers can build parameters in place whether or not there is a connection.
        if (parameters)
            g_variant_unref(g_variant_ref_sink(parameters));
        return nullptr;
    }
    GError* failure = nullptr;
    // Without auto-start the bus does not launch an absent service for this call; the call fails
    // instead.
    GVariant* reply =
        g_dbus_connection_call_sync(connection, service, path, interface, method, parameters, replyType,
                                    G_DBUS_CALL_FLAGS_NO_AUTO_START, kVXDBusCallTimeoutMilliseconds, nullptr, &failure);
    VXGError error(failure);
    if (error && errorName) {
        // Only an error sent by the other end has a D-Bus name. A local one, such as a timeout,
        // gives an empty string, and a success leaves errorName as it was.
        const VXGText name(g_dbus_error_get_remote_error(error.get()));
        *errorName = name ? name.get() : "";
    }
    return VXGVariant(reply);
}
