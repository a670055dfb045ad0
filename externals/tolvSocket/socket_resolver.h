// Looks host names up on a thread of its own, so that neither the engine nor the poll thread waits for a name server
// while a socket is opened or a datagram sent.
#pragma once

#include "externals/support/vx_async.h"
#include "externals/tolvSocket/socket_address.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class SocketResolver {
public:
    // The address, or nothing and the resolver's text.
    using Resolved = std::function<void(std::optional<SocketAddress> address, const std::string& error)>;

    explicit SocketResolver(VXPollLoop& loop) : m_loop(loop) {}
    ~SocketResolver() { stop(); }
    SocketResolver(const SocketResolver&) = delete;
    SocketResolver& operator=(const SocketResolver&) = delete;

    // Takes lookups again after a stop.
    void start();
    // From any thread; the answer comes later, on the loop's thread. A stopped resolver drops it unanswered.
    void resolve(SocketEndpoint endpoint, int type, Resolved resolved);
    // Waits for the lookup under way, and drops the others unanswered. Not on the loop's thread.
    void stop();

private:
    struct Lookup {
        SocketEndpoint endpoint;
        int type;
        Resolved resolved;
    };
    void run();

    VXPollLoop& m_loop;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Lookup> m_lookups;
    bool m_stopping = false;
    std::thread m_thread;
};
