// The name lookups of the socket external.
#include "externals/tolvSocket/socket_resolver.h"

void SocketResolver::start()
{
    std::lock_guard lock(m_mutex);
    m_stopping = false;
}

void SocketResolver::resolve(SocketEndpoint endpoint, int type, Resolved resolved)
{
    std::lock_guard lock(m_mutex);
    if (m_stopping)
        return;
    m_lookups.push_back({std::move(endpoint), type, std::move(resolved)});
    if (!m_thread.joinable())
        m_thread = std::thread([this] { run(); });
    m_wake.notify_one();
}

void SocketResolver::stop()
{
    std::deque<Lookup> dropped;
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        dropped.swap(m_lookups);
    }
    m_wake.notify_one();
    if (m_thread.joinable())
        m_thread.join();
}

void SocketResolver::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || !m_lookups.empty(); });
        if (m_stopping)
            return;
        Lookup lookup = std::move(m_lookups.front());
        m_lookups.pop_front();
        lock.unlock();
        std::string error;
        std::optional<SocketAddress> address = SocketResolve(lookup.endpoint, lookup.type, error);
        m_loop.post([resolved = std::move(lookup.resolved), address, error] { resolved(address, error); });
        lock.lock();
    }
}
