// The UDP side of the socket external.
#include "externals/tolvSocket/udp_controller.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

// The largest datagram that UDP carries.
constexpr size_t kDatagramLimit = 65535;
constexpr const char* kSendTimedOut = "Send operation timed out";

} // namespace

// Clearing m_sending makes a lookup that answers later drop its result, so a closed or timed-out
// send goes no further.
void UdpController::stop()
{
    m_sending = false;
    if (m_timer)
        loop().cancelTimer(m_timer);
    m_timer = 0;
    SocketController::stop();
}

std::optional<std::string> UdpController::listen(uint16_t port)
{
    m_descriptor.reset(SocketBindEveryInterface(SOCK_DGRAM, port));
    if (!m_descriptor)
        return SocketErrorText(errno);
    // The watch holds the controller for as long as it listens.
    m_descriptor.watch(
        kVXPollRead, [self = std::static_pointer_cast<UdpController>(shared_from_this())](short) { self->receive(); });
    return std::nullopt;
}

// Reads datagrams until recvfrom() fails, each posted as a message of its own. An empty datagram
// has a count of 0 and is reported too, with empty data.
void UdpController::receive()
{
    for (;;) {
        // The buffer has room for the largest datagram, since recvfrom() discards what does not
        // fit. It is new in each round because its content is moved into the message.
        std::string datagram(kDatagramLimit, '\0');
        sockaddr_storage sender{};
        // recvfrom() overwrites the length with that of the sender's address, so it is set again
        // for each datagram.
        socklen_t length = sizeof sender;
        const ssize_t count = recvfrom(m_descriptor.get(), datagram.data(), datagram.size(), 0,
                                       reinterpret_cast<sockaddr*>(&sender), &length);
        if (count < 0)
            return;
        datagram.resize(size_t(count));
        post("tolvSocketDatagramRecieved",
             {VXMessageArgument::text(SocketAddressText(reinterpret_cast<sockaddr*>(&sender))),
              VXMessageArgument::data(std::move(datagram))});
    }
}

// Runs in steps: lookup, sendTo(), trySend(), and finish() with the one message. The data is kept
// in a member because the lookup and a wait for writability outlast this call.
void UdpController::send(const SocketEndpoint& endpoint, std::string data, double timeout, bool broadcast)
{
    m_datagram = std::move(data);
    m_sending = true;
    startTimer(timeout);
    m_registry.resolver().resolve(endpoint, SOCK_DGRAM,
                                  [self = std::static_pointer_cast<UdpController>(shared_from_this()),
                                   broadcast](std::optional<SocketAddress> address, const std::string& error) {
                                      // A time-out during the lookup has already sent its message
                                      // through finish(), and a second one must not follow.
                                      if (!self->m_sending)
                                          return;
                                      if (!address)
                                          return self->finish("tolvSocketDatagramNotSent", error);
                                      self->sendTo(*address, broadcast);
                                  });
}

// The time-out counts from the command, the name's lookup included.
void UdpController::startTimer(double timeout)
{
    // Without a timer m_timer stays 0, which stop() takes as nothing to cancel.
    if (timeout < 0)
        return;
    const auto when = VXPollLoop::Clock::now() +
                      std::chrono::duration_cast<VXPollLoop::Clock::duration>(std::chrono::duration<double>(timeout));
    // Held weakly, so that the timer alone does not keep the controller alive.
    const std::weak_ptr<SocketController> weak = shared_from_this();
    m_timer = loop().addTimer(when, [weak] {
        if (const auto self = std::static_pointer_cast<UdpController>(weak.lock()))
            self->finish("tolvSocketDatagramNotSent", kSendTimedOut);
    });
}

void UdpController::sendTo(const SocketAddress& address, bool broadcast)
{
    // The address is copied because trySend() may run again from the poll loop, after the lookup's
    // answer is gone.
    m_destination = address;
    // The socket must have the address's own family, IPv4 or IPv6, which is known only after the
    // lookup.
    m_descriptor.reset(socket(address.storage.ss_family, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!m_descriptor)
        return finish("tolvSocketDatagramNotSent", SocketErrorText(errno));
    const int on = 1;
    // The system refuses to send to a broadcast address without this option. A failure here is
    // only logged; sendto() then decides the outcome.
    if (broadcast && setsockopt(m_descriptor.get(), SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0)
        fprintf(stderr, "tolvSocket: cannot allow broadcast: %s\n", SocketErrorText(errno).c_str());
    trySend();
}

void UdpController::trySend()
{
    const ssize_t count = sendto(m_descriptor.get(), m_datagram.data(), m_datagram.size(), MSG_NOSIGNAL,
                                 m_destination.get(), m_destination.length);
    // A datagram goes out whole or not at all, so there is no partial progress to follow, and 0 is
    // a success for empty data.
    if (count >= 0)
        return finish("tolvSocketDatagramSent", std::nullopt);
    // A full send buffer or an interrupted call is no failure: the watch calls trySend() again
    // once the socket is writable.
    if (errno != EAGAIN && errno != EINTR)
        return finish("tolvSocketDatagramNotSent", SocketErrorText(errno));
    m_descriptor.watch(
        kVXPollWrite, [self = std::static_pointer_cast<UdpController>(shared_from_this())](short) { self->trySend(); });
}

// The single end of a send. A success carries only the name, a failure the name and the error's
// text.
void UdpController::finish(const char* message, std::optional<std::string> error)
{
    // stop() and unregister() may let go of the last other reference while this method still runs.
    const std::shared_ptr<SocketController> keep = shared_from_this();
    std::vector<VXMessageArgument> arguments{VXMessageArgument::text(m_name)};
    if (error)
        arguments.push_back(VXMessageArgument::text(*error));
    post(message, std::move(arguments));
    stop();
    unregister();
}
