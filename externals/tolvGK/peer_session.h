// The peer-to-peer session of the game services external. Each session listens for TCP connections, publishes itself
// on the local network through the Avahi daemon under a random peer identifier, and browses for the other sessions
// of its application there. Peers are connected on request, and every connection request is accepted. What happens is
// told to the object that started the session: peers coming and going and changing state, data that came, and failures.
//
// The session's state lives on its poll thread; Avahi's callbacks, on Avahi's thread, hand their news there, and the
// handlers on the main thread ask there and wait for the answer.
#pragma once

#include "externals/support/avahi/vx_avahi.h"
#include "externals/support/vx_async.h"
#include "externals/tolvGK/peer_link.h"

#include <avahi-client/lookup.h>
#include <avahi-client/publish.h>
#include <netinet/in.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

// The connection states of a peer, numbered as scripts have always numbered them.
enum class PeerState : int32_t {
    Available = 0,
    Unavailable = 1,
    Connected = 2,
    Disconnected = 3,
    Connecting = 4,
};

class PeerSession {
public:
    // The application is the name that the sessions of one program share; those of others are not seen.
    PeerSession(std::shared_ptr<VXSharedObject> target, std::string application);
    // Withdraws the session: its service record, its browsing and every connection. Nothing is told after this.
    ~PeerSession();
    PeerSession(const PeerSession&) = delete;
    PeerSession& operator=(const PeerSession&) = delete;

    // Listens, publishes and browses; a failure is told as "tolvGKSessionFailed". On the main thread, as are the rest.
    // False when there is no daemon to publish and browse through: the session is then unavailable, and stays so.
    bool start();
    bool available() const { return m_available; }

    // A failure to connect is told as "tolvGKConnectionWithPeerFailed"; connecting a connected peer does nothing, and
    // so does any connecting in an unavailable session.
    void connectToPeer(const std::string& peer);
    // Data for a peer that is not connected is dropped.
    void sendToPeers(const std::vector<std::string>& peers, const std::string& data);
    void sendToAllPeers(const std::string& data);
    // The identifiers of the peers in the state, one a line.
    std::string peersInState(PeerState state);
    // Empty for a peer that the session does not know.
    std::string displayNameForPeer(const std::string& peer);

private:
    struct Peer {
        PeerState state = PeerState::Unavailable;
        std::string displayName;
        // Where its service was last resolved, while some browse record announces it.
        std::optional<sockaddr_in> address;
        int records = 0;
        std::shared_ptr<PeerLink> link;
        VXPollLoop::TimerId timeout = 0;
    };

    // Avahi's thread.
    bool publish(uint16_t port, std::string& reason);
    static void onGroup(AvahiEntryGroup* group, AvahiEntryGroupState state, void* context);
    static void onBrowse(AvahiServiceBrowser* browser, AvahiIfIndex interface, AvahiProtocol protocol,
                         AvahiBrowserEvent event, const char* name, const char* type, const char* domain,
                         AvahiLookupResultFlags flags, void* context);
    static void onResolve(AvahiServiceResolver* resolver, AvahiIfIndex interface, AvahiProtocol protocol,
                          AvahiResolverEvent event, const char* name, const char* type, const char* domain,
                          const char* host, const AvahiAddress* address, uint16_t port, AvahiStringList* text,
                          AvahiLookupResultFlags flags, void* context);

    // The poll thread.
    std::optional<uint16_t> listen(std::string& reason);
    void acceptAll();
    PeerLink::Events linkEvents();
    void onFrame(PeerLink& link, PeerFrame kind, std::string bytes);
    void onHello(PeerLink& link, const std::string& bytes);
    void onAccept(PeerLink& link, const std::string& bytes);
    void onClosed(PeerLink& link, const std::string& reason);
    void serviceFound(const std::string& peer, std::string displayName, const sockaddr_in& address);
    void serviceRemoved(const std::string& peer);
    void connectionFailed(const std::string& peer, const std::string& reason);
    void setState(const std::string& peer, PeerState state);
    void settle(const std::string& peer);
    void dropLink(Peer& peer);
    void withdraw();
    std::string introduction() const;
    // On the poll thread, or at once when it never started and nothing else can touch the state.
    void onLoop(const std::function<void()>& work);
    void tell(std::string message, std::vector<VXMessageArgument> arguments);
    void failed(const std::string& reason);

    std::shared_ptr<VXSharedObject> m_target;
    // The application's entry of the text record.
    std::string m_application;
    std::string m_identifier;
    VXPollLoop m_loop;
    VXAvahiClient m_avahi;

    // Made and freed with Avahi's lock held, or on its thread.
    AvahiEntryGroup* m_group = nullptr;
    AvahiServiceBrowser* m_browser = nullptr;
    std::set<AvahiServiceResolver*> m_resolvers;
    std::string m_displayName;

    // The poll thread only.
    VXWatchedDescriptor m_listener{m_loop};
    std::map<std::string, Peer> m_peers;
    // Accepted connections whose hello has not come yet.
    std::vector<std::shared_ptr<PeerLink>> m_arriving;
    bool m_available = true;
    // Set once the session is being withdrawn; read on every thread.
    std::atomic<bool> m_withdrawn = false;
};
