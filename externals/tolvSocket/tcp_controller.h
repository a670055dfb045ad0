// A TCP socket of the socket external: a connection that reads and writes in queued operations, or a listener that
// accepts connections. Each operation ends with a message to the socket's target.
#pragma once

#include "externals/tolvSocket/socket_address.h"
#include "externals/tolvSocket/socket_registry.h"

#include <deque>
#include <optional>

class TcpController : public SocketController {
public:
    using SocketController::SocketController;

    bool isStream() const override { return true; }
    void stop() override;

    // Starts connecting; the outcome comes as a message.
    void connect(const SocketEndpoint& endpoint);
    // Listens on the port of every interface; the system's text when it cannot.
    std::optional<std::string> listen(uint16_t port);

    // A length below 1 reads what comes next; a delimiter reads up to and including its first occurrence. A negative
    // time-out is none.
    void read(int32_t length, std::string delimiter, double timeout);
    void write(std::string data, double timeout);

private:
    struct ReadOperation {
        int32_t length;
        std::string delimiter;
        double timeout;
    };
    struct WriteOperation {
        std::string data;
        size_t written;
        double timeout;
    };
    enum class State { Idle, Resolving, Connecting, Connected, Listening };

    void adopt(int descriptor, State state);
    void connectTo(const SocketAddress& address);
    void updateWatch();
    void onReady(short events);
    void finishConnecting();
    void acceptAll();
    void receive();
    void send();
    void serviceReads();
    std::optional<std::string> takeForRead(const ReadOperation& operation);
    void startTimer(VXPollLoop::TimerId& timer, double timeout, const char* text);
    void cancelTimer(VXPollLoop::TimerId& timer);
    void disconnect(const std::string& error);

    State m_state = State::Idle;
    std::deque<ReadOperation> m_reads;
    std::deque<WriteOperation> m_writes;
    // What came in and is not read yet starts at m_inputStart; a delimiter is looked for from m_searchFrom, where the
    // last search stopped.
    std::string m_input;
    size_t m_inputStart = 0;
    size_t m_searchFrom = 0;
    bool m_peerClosed = false;
    VXPollLoop::TimerId m_readTimer = 0;
    VXPollLoop::TimerId m_writeTimer = 0;
};
