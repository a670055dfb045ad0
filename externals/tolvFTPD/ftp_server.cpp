// The listener and the sessions of the FTP server.
#include "externals/tolvFTPD/ftp_server.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <syslog.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>

namespace {

constexpr int kBacklog = 16;
constexpr int kTick = 250; // milliseconds between looks at the stop flag
// A port that cannot be had is tried again after this many ticks, so that waiting for it costs nothing.
constexpr int kRetryTicks = 4;

// IPv6 with IPv4 beside it where the system has it, else IPv4 alone.
VXDescriptor listenOn(uint16_t port, int& error)
{
    const int on = 1;
    const int off = 0;
    VXDescriptor socket6(socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (socket6) {
        setsockopt(socket6.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        setsockopt(socket6.get(), IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof off);
        sockaddr_in6 address{};
        address.sin6_family = AF_INET6;
        address.sin6_port = htons(port);
        address.sin6_addr = in6addr_any;
        if (bind(socket6.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            listen(socket6.get(), kBacklog) == 0)
            return socket6;
        error = errno;
        if (error == EADDRINUSE)
            return {};
    }
    VXDescriptor socket4(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    setsockopt(socket4.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    if (socket4 && bind(socket4.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        listen(socket4.get(), kBacklog) == 0)
        return socket4;
    error = errno;
    return {};
}

} // namespace

FtpServer::~FtpServer()
{
    stop();
}

// The first try at the port is made here rather than on the server's thread, so that a script which starts the server
// and at once connects finds it listening; the thread says what came of it, and goes on from there.
void FtpServer::start(FtpSettings settings, uint16_t port)
{
    m_settings = std::move(settings);
    m_stopping = false;
    int error = 0;
    m_listener = listenOn(port, error);
    m_acceptor = std::thread([this, port, error] { serve(port, error); });
}

void FtpServer::stop()
{
    if (!m_acceptor.joinable())
        return;
    m_stopping = true;
    m_acceptor.join();
    std::list<Client> clients;
    {
        std::lock_guard lock(m_mutex);
        clients.swap(m_clients);
    }
    for (Client& client : clients)
        client.thread.join();
    m_settings.log("Server stopped");
}

// Until the server is stopped: serves on the listener that the start made, and when the port cannot be had (another
// program holds it), says why and tries again a moment later.
void FtpServer::serve(uint16_t port, int error)
{
    m_settings.log("Server started");
    while (!m_stopping) {
        if (m_listener) {
            acceptClients();
            m_listener = VXDescriptor();
            continue;
        }
        m_settings.log("LOG(" + std::to_string(LOG_ERR) + ") [can't listen on port " + std::to_string(port) + ": " +
                       strerror(error) + "]");
        if (!pauseUnlessStopped())
            break;
        m_settings.log("Server immediately restarted");
        m_listener = listenOn(port, error);
    }
}

bool FtpServer::pauseUnlessStopped()
{
    for (int tick = 0; tick < kRetryTicks && !m_stopping; ++tick)
        std::this_thread::sleep_for(std::chrono::milliseconds(kTick));
    return !m_stopping;
}

void FtpServer::reapFinished()
{
    std::list<Client> finished;
    {
        std::lock_guard lock(m_mutex);
        for (auto it = m_clients.begin(); it != m_clients.end();) {
            auto next = std::next(it);
            if (it->finished)
                finished.splice(finished.end(), m_clients, it);
            it = next;
        }
    }
    for (Client& client : finished)
        client.thread.join();
}

void FtpServer::acceptClients()
{
    while (!m_stopping) {
        reapFinished();
        pollfd watched{m_listener.get(), POLLIN, 0};
        if (poll(&watched, 1, kTick) <= 0)
            continue;
        const int control = accept4(m_listener.get(), nullptr, nullptr, SOCK_CLOEXEC);
        if (control < 0)
            continue;
        std::lock_guard lock(m_mutex);
        Client& client = m_clients.emplace_back();
        client.thread = std::thread([this, control, &client] {
            FtpSession session(control, m_settings, m_stopping);
            session.run();
            std::lock_guard done(m_mutex);
            client.finished = true;
        });
    }
}
