// The FTP server of the FTP server external: a thread that binds the listening socket (and tries again for as long as
// it cannot) and accepts clients, and one thread for each client's session. Stopping closes the socket, ends every
// session and waits for them.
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

    // Starts serving on the port, on every local address; when the port is free the server listens by the time this
    // returns. A port that cannot be had is logged and tried again until it can be, or until the server is stopped.
    void start(FtpSettings settings, uint16_t port);
    void stop();

private:
    // The server thread's body; error is why the start's try at the port failed, if it did.
    void serve(uint16_t port, int error);
    // Waits a moment before the next try; false when the server was stopped meanwhile.
    bool pauseUnlessStopped();
    void acceptClients();
    void reapFinished();

    struct Client {
        std::thread thread;
        bool finished = false;
    };

    FtpSettings m_settings;
    // Made by the start; the server thread's own from then on.
    VXDescriptor m_listener;
    std::atomic<bool> m_stopping{false};
    std::thread m_acceptor;
    std::mutex m_mutex;
    std::list<Client> m_clients;
};
