// The FTP server of the FTP server external: a listening socket bound when it starts, a thread that accepts clients
// and one thread for each client's session. Stopping closes the socket, ends every session and waits for them.
#pragma once

#include "externals/tolvFTPD/ftp_session.h"

#include <list>
#include <mutex>
#include <optional>
#include <thread>

class FtpServer {
public:
    FtpServer() = default;
    ~FtpServer();
    FtpServer(const FtpServer&) = delete;
    FtpServer& operator=(const FtpServer&) = delete;

    // Binds the port on every local address and starts serving; the system's text when it cannot listen.
    std::optional<std::string> start(FtpSettings settings, uint16_t port);
    void stop();

private:
    void acceptClients();
    void reapFinished();

    struct Client {
        std::thread thread;
        bool finished = false;
    };

    FtpSettings m_settings;
    FtpDescriptor m_listener;
    std::atomic<bool> m_stopping{false};
    std::thread m_acceptor;
    std::mutex m_mutex;
    std::list<Client> m_clients;
};
