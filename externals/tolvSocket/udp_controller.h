// A UDP socket of the socket external: a listener that reports every datagram arriving on a port, or one datagram on
// its way out.
#pragma once

#include "externals/tolvSocket/socket_address.h"
#include "externals/tolvSocket/socket_registry.h"

#include <optional>

class UdpController : public SocketController {
public:
    using SocketController::SocketController;

    bool isStream() const override { return false; }
    void stop() override;

    // Binds the port of every interface and starts receiving; the system's text when it cannot.
    std::optional<std::string> listen(uint16_t port);
    // Sends one datagram; "tolvSocketDatagramSent" or "tolvSocketDatagramNotSent" follows, and the entry goes.
    void send(const SocketEndpoint& endpoint, std::string data, double timeout, bool broadcast);

private:
    void receive();
    void startTimer(double timeout);
    void sendTo(const SocketAddress& address, bool broadcast);
    void trySend();
    void finish(const char* message, std::optional<std::string> error);

    SocketAddress m_destination;
    std::string m_datagram;
    VXPollLoop::TimerId m_timer = 0;
    // From the send until its message, unless the socket is closed first.
    bool m_sending = false;
};
