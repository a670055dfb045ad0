// One TCP connection between two peers of a game session, on the session's poll thread. It carries frames: a kind
// byte and a big-endian 32-bit length before that many bytes. A peer first says who it is (a hello from the side that
// connects, an accept from the other), then either side sends data.
#pragma once

#include "externals/support/vx_async.h"

#include <netinet/in.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

enum class PeerFrame : uint8_t {
    Hello = 1,
    Accept = 2,
    Data = 3,
};

// The most bytes that one frame may carry, before and after the introductions; a peer that announces more is cut off.
inline constexpr uint32_t kPeerFrameLimit = 16 * 1024 * 1024;
inline constexpr uint32_t kPeerIntroductionLimit = 1024;

class PeerLink : public std::enable_shared_from_this<PeerLink> {
public:
    // Both run on the poll thread; after closed the link sends and hears nothing more.
    struct Events {
        std::function<void(PeerLink&, PeerFrame, std::string bytes)> received;
        std::function<void(PeerLink&, const std::string& reason)> closed;
    };

    // Starts connecting; null with the system's text in the reason when no socket can be made.
    static std::shared_ptr<PeerLink> connect(VXPollLoop& loop, const sockaddr_in& address, Events events,
                                             std::string& reason);
    // Takes over an accepted, non-blocking descriptor.
    static std::shared_ptr<PeerLink> adopt(VXPollLoop& loop, int descriptor, Events events);
    ~PeerLink();
    PeerLink(const PeerLink&) = delete;
    PeerLink& operator=(const PeerLink&) = delete;

    // Queued behind what is still to go; sent once connected. A frame over the limit is dropped.
    void send(PeerFrame kind, const std::string& bytes);
    // Closes the connection without an event.
    void close();

    // The identifier of the peer at the other end, once its hello or accept has come.
    const std::string& peer() const { return m_peer; }
    void setPeer(std::string peer) { m_peer = std::move(peer); }
    // Until the peers have introduced themselves, only frames as small as an introduction are taken.
    void admit() { m_frameLimit = kPeerFrameLimit; }

private:
    // A link that this side connects waits for the connection before it writes; an accepted one is open at once.
    enum class Origin : bool { Accepted, Connecting };
    PeerLink(VXPollLoop& loop, int descriptor, Origin origin, Events events);

    void updateWatch();
    void onReady(short events);
    void finishConnecting();
    void receive();
    bool takeFrames();
    void flush();
    void fail(const std::string& reason);

    VXWatchedDescriptor m_descriptor;
    bool m_connecting;
    Events m_events;
    std::string m_peer;
    uint32_t m_frameLimit = kPeerIntroductionLimit;
    std::string m_input;
    std::string m_output;
};
