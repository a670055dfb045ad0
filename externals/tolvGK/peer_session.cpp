// The peer session of peer_session.h.
#include "externals/tolvGK/peer_session.h"

#include <arpa/inet.h>
#include <avahi-common/error.h>
#include <avahi-common/malloc.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>
#include <string_view>

namespace {

// The sessions find one another under this type; the instance name is the peer's identifier, and the text record
// carries the name shown for it and the application's.
constexpr const char* kServiceType = "_tolvgk._tcp";
// The text record's key for the shown name. With "name=" in front, 250 bytes of the name fit into
// an entry.
constexpr const char* kDisplayNameKey = "name";
// Sessions are those of one application, named by its main stack, as a game finds only its own kind.
constexpr const char* kApplicationKey = "session";
// Bounds both directions: how long an accepted connection may stay without a hello, and how long
// an outgoing one may wait for its accept.
constexpr auto kConnectTimeout = std::chrono::seconds(10);
constexpr int kListenBacklog = 16;
// Identifiers and names longer than these are not taken from a peer.
constexpr size_t kIdentifierLimit = 63;
// With the identifier's 63 bytes and the NUL, an introduction takes at most 319 bytes, well within
// kPeerIntroductionLimit.
constexpr size_t kDisplayNameLimit = 255;

// Reasons that scripts receive as text with tolvGKConnectionWithPeerFailed, beside those of the
// system.
constexpr const char* kNotAvailable = "the peer is not available";
constexpr const char* kWrongPeer = "another peer answered";

std::string newIdentifier()
{
    std::random_device random;
    // Given only the lower bound, the distribution runs from 1 to 4294967295, so an identifier is
    // never "0" and has at most ten digits.
    std::uniform_int_distribution<uint32_t> numbers(1);
    return std::to_string(numbers(random));
}

struct Introduction {
    std::string identifier;
    std::string displayName;
};

// Identifiers are decimal numbers, as the sessions make them; anything else, which could break a list of peers into
// lines that are no peers, is not taken.
bool isIdentifier(std::string_view text)
{
    return !text.empty() && text.size() <= kIdentifierLimit &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A hello or an accept: the identifier, a NUL, and the name shown for the peer.
std::optional<Introduction> readIntroduction(const std::string& bytes)
{
    // The first NUL splits the two parts: "42", NUL, "Den" is 6 bytes with the split at 2, which
    // leaves 6 - 2 - 1 = 3 bytes of name. An empty name passes, and the callers then keep the name
    // they have.
    const size_t split = bytes.find('\0');
    if (split == std::string::npos || !isIdentifier(std::string_view(bytes).substr(0, split)) ||
        bytes.size() - split - 1 > kDisplayNameLimit)
        return std::nullopt;
    return Introduction{bytes.substr(0, split), bytes.substr(split + 1)};
}

std::string stateWord(PeerState state)
{
    // These words go to scripts with tolvGKPeerChangedState; tolvGKGetPeers takes the same words
    // back, as it compares without regard to case.
    switch (state) {
    case PeerState::Available:
        return "Available";
    case PeerState::Unavailable:
        return "Unavailable";
    case PeerState::Connected:
        return "Connected";
    case PeerState::Disconnected:
        return "Disconnected";
    case PeerState::Connecting:
        return "Connecting";
    }
    return {};
}

std::string valueIn(AvahiStringList* text, const char* wanted)
{
    AvahiStringList* entry = avahi_string_list_find(text, wanted);
    char* key = nullptr;
    char* value = nullptr;
    // A missing key and an entry without a value both come out as an empty string. The pair is
    // allocated by Avahi and has to go back through avahi_free.
    if (!entry || avahi_string_list_get_pair(entry, &key, &value, nullptr) != 0)
        return {};
    std::string found = value ? value : "";
    avahi_free(key);
    avahi_free(value);
    return found;
}

// One entry of a text record, key and value, holds at most 255 bytes.
std::string entryOf(const char* key, const std::string& value)
{
    constexpr size_t kEntryLimit = 255;
    return (std::string(key) + "=" + value).substr(0, kEntryLimit);
}

} // namespace

// The application is kept as a finished text record entry, "session=" and the name, so that
// publish can send it as it stands and onResolve can compare it whole. The constructor opens no
// connection; start does that.
PeerSession::PeerSession(std::shared_ptr<VXSharedObject> target, std::string application)
    : m_target(std::move(target)), m_application(entryOf(kApplicationKey, application)), m_identifier(newIdentifier())
{}

PeerSession::~PeerSession()
{
    // Set before anything is taken down, so that tell posts nothing about the peers that go.
    m_withdrawn = true;
    {
        // Avahi's callbacks run on its own thread; under the lock none of them can use a resolver
        // or the browser while it is being freed.
        const VXAvahiClient::Lock lock(m_avahi);
        for (AvahiServiceResolver* resolver : m_resolvers)
            avahi_service_resolver_free(resolver);
        m_resolvers.clear();
        if (m_browser)
            avahi_service_browser_free(m_browser);
        // Freeing the group takes the service record back from the network.
        if (m_group)
            avahi_entry_group_free(m_group);
    }
    // Avahi goes before the loop, because its callbacks post work there that uses this session.
    // The links and the listener are then dropped on the loop, while it still runs.
    m_avahi.close();
    onLoop([this] { withdraw(); });
    m_loop.stop();
}

// False means only that Avahi could not be reached. Later failures return true and reach the
// script as tolvGKSessionFailed. The order matters: the loop runs before anything posts to it, the
// name is known before a peer can ask for it, and the listener has its port before the service is
// published.
bool PeerSession::start()
{
    std::string reason;
    if (!m_avahi.connect(reason, [this](const std::string& why) { failed(why); })) {
        m_available = false;
        return false;
    }
    if (!m_loop.start()) {
        failed(strerror(errno));
        return true;
    }
    {
        const VXAvahiClient::Lock lock(m_avahi);
        // Read before listening, since introduction() sends this name from the poll thread as soon
        // as a peer says hello.
        m_displayName = avahi_client_get_host_name(m_avahi.client());
    }
    std::optional<uint16_t> port;
    onLoop([&] { port = listen(reason); });
    if (!port) {
        failed(reason);
        return true;
    }
    // Held over both publishing and browsing, as Avahi's objects may be touched from outside its
    // thread only under the lock.
    const VXAvahiClient::Lock lock(m_avahi);
    if (!publish(*port, reason)) {
        failed(reason);
        return true;
    }
    m_browser = avahi_service_browser_new(m_avahi.client(), AVAHI_IF_UNSPEC, AVAHI_PROTO_INET, kServiceType, nullptr,
                                          AvahiLookupFlags(0), onBrowse, this);
    if (!m_browser)
        failed(avahi_strerror(avahi_client_errno(m_avahi.client())));
    return true;
}

bool PeerSession::publish(uint16_t port, std::string& reason)
{
    m_group = avahi_entry_group_new(m_avahi.client(), onGroup, this);
    const std::string shown = entryOf(kDisplayNameKey, m_displayName);
    // The arguments after the port are the text record's entries, ended by the null pointer. A
    // group that could not be made leaves the client's negative error in added, so the commit is
    // skipped and that error becomes the reason.
    const int added =
        m_group ? avahi_entry_group_add_service(m_group, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, AvahiPublishFlags(0),
                                                m_identifier.c_str(), kServiceType, nullptr, nullptr, port,
                                                shown.c_str(), m_application.c_str(), nullptr)
                : avahi_client_errno(m_avahi.client());
    const int committed = added < 0 ? added : avahi_entry_group_commit(m_group);
    if (committed < 0)
        reason = avahi_strerror(committed);
    // A successful commit has only handed the service over for registration; a collision or
    // failure found later comes to onGroup.
    return committed >= 0;
}

void PeerSession::onGroup(AvahiEntryGroup* group, AvahiEntryGroupState state, void* context)
{
    // The other states are steps of a normal registration and need no word to the script.
    if (state == AVAHI_ENTRY_GROUP_COLLISION || state == AVAHI_ENTRY_GROUP_FAILURE)
        static_cast<PeerSession*>(context)->failed(
            avahi_strerror(avahi_client_errno(avahi_entry_group_get_client(group))));
}

// Runs on Avahi's thread, so it does not touch m_peers; what concerns the peers is posted to the
// loop. A new service is resolved first, as browsing gives neither its address nor its text
// record.
void PeerSession::onBrowse(AvahiServiceBrowser* browser, AvahiIfIndex interface, AvahiProtocol protocol,
                           AvahiBrowserEvent event, const char* name, const char* type, const char* domain,
                           AvahiLookupResultFlags flags, void* context)
{
    auto* session = static_cast<PeerSession*>(context);
    AvahiClient* client = avahi_service_browser_get_client(browser);
    // The session's own service is seen by its browser too. The name is checked for null because a
    // failure event carries none.
    const bool ours = (flags & AVAHI_LOOKUP_RESULT_OUR_OWN) || (name && session->m_identifier == name);
    switch (event) {
    case AVAHI_BROWSER_NEW:
        if (ours)
            break;
        if (AvahiServiceResolver* resolver =
                avahi_service_resolver_new(client, interface, protocol, name, type, domain, AVAHI_PROTO_INET,
                                           AvahiLookupFlags(0), onResolve, session))
            session->m_resolvers.insert(resolver);
        break;
    case AVAHI_BROWSER_REMOVE:
        // The name is copied, as Avahi's string lasts only for the callback. A removal is posted
        // for services of other applications too; serviceRemoved ignores peers it does not know.
        if (!ours)
            session->m_loop.post([session, peer = std::string(name)] { session->serviceRemoved(peer); });
        break;
    case AVAHI_BROWSER_FAILURE:
        session->failed(avahi_strerror(avahi_client_errno(client)));
        break;
    default:
        break;
    }
}

void PeerSession::onResolve(AvahiServiceResolver* resolver, AvahiIfIndex, AvahiProtocol, AvahiResolverEvent event,
                            const char* name, const char*, const char*, const char*, const AvahiAddress* address,
                            uint16_t port, AvahiStringList* text, AvahiLookupResultFlags, void* context)
{
    auto* session = static_cast<PeerSession*>(context);
    // A service that cannot be resolved cannot be connected, and is not told; nor is one of another application.
    if (event == AVAHI_RESOLVER_FOUND && address && address->proto == AVAHI_PROTO_INET && name && isIdentifier(name) &&
        entryOf(kApplicationKey, valueIn(text, kApplicationKey)) == session->m_application) {
        // Avahi gives the port in host order, hence htons, but the address already in network
        // order. The application matched because entryOf cuts both sides alike: "session=" takes 8
        // bytes, so 247 bytes of a long name are published, and they build the same 255-byte entry
        // here.
        sockaddr_in where{};
        where.sin_family = AF_INET;
        where.sin_port = htons(port);
        where.sin_addr.s_addr = address->data.ipv4.address;
        std::string shown = valueIn(text, kDisplayNameKey).substr(0, kDisplayNameLimit);
        session->m_loop.post([session, peer = std::string(name), shown = std::move(shown), where] {
            session->serviceFound(peer, shown, where);
        });
    }
    // One answer is enough, so the resolver is freed whatever the outcome. It leaves the set
    // first, or the destructor would free it again.
    session->m_resolvers.erase(resolver);
    avahi_service_resolver_free(resolver);
}

std::optional<uint16_t> PeerSession::listen(std::string& reason)
{
    m_listener.reset(socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    // The port stays 0, which lets the system choose a free one; getsockname then reads back the
    // number that publish announces.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    socklen_t length = sizeof address;
    // The chain stops at the first call that fails, so errno still belongs to that call.
    if (!m_listener || bind(m_listener.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listener.get(), kListenBacklog) != 0 ||
        getsockname(m_listener.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        reason = strerror(errno);
        return std::nullopt;
    }
    m_listener.watch(kVXPollRead, [this](short) { acceptAll(); });
    return ntohs(address.sin_port);
}

void PeerSession::acceptAll()
{
    // Takes every waiting connection, until accept4 has none left or fails.
    for (;;) {
        const int descriptor = accept4(m_listener.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (descriptor < 0)
            return;
        std::shared_ptr<PeerLink> link = PeerLink::adopt(m_loop, descriptor, linkEvents());
        // A connection that does not say who it is in time is let go.
        m_loop.addTimer(VXPollLoop::Clock::now() + kConnectTimeout, [this, waiting = std::weak_ptr(link)] {
            // The timer is not cancelled when the hello comes. It holds the link weakly, and acts
            // only if the link is still in m_arriving, which onHello takes it out of.
            const std::shared_ptr<PeerLink> silent = waiting.lock();
            if (silent && std::erase(m_arriving, silent))
                silent->close();
        });
        m_arriving.push_back(std::move(link));
    }
}

PeerLink::Events PeerSession::linkEvents()
{
    return {
        [this](PeerLink& link, PeerFrame kind, std::string bytes) { onFrame(link, kind, std::move(bytes)); },
        [this](PeerLink& link, const std::string& reason) { onClosed(link, reason); },
    };
}

void PeerSession::onFrame(PeerLink& link, PeerFrame kind, std::string bytes)
{
    switch (kind) {
    case PeerFrame::Hello:
        return onHello(link, bytes);
    case PeerFrame::Accept:
        return onAccept(link, bytes);
    case PeerFrame::Data: {
        // Data counts only from the link that the peer's entry holds now, and only once connected.
        // A link that has not introduced itself has an empty name, which no entry has.
        const auto found = m_peers.find(link.peer());
        if (found != m_peers.end() && found->second.link.get() == &link && found->second.state == PeerState::Connected)
            tell("tolvGKDataReceived",
                 {VXMessageArgument::text(link.peer()), VXMessageArgument::data(std::move(bytes))});
        return;
    }
    }
}

// A peer asks to connect, and is accepted at once. When both peers asked at the same time, the connection made by the
// one with the lower identifier stands, on both sides.
void PeerSession::onHello(PeerLink& link, const std::string& bytes)
{
    const auto arriving = std::find_if(m_arriving.begin(), m_arriving.end(),
                                       [&](const std::shared_ptr<PeerLink>& each) { return each.get() == &link; });
    // Only an accepted link that has not yet spoken may say hello; a second hello, or one on a
    // link this side made, is ignored.
    if (arriving == m_arriving.end())
        return;
    // This copy keeps the link alive once it is erased from the list.
    const std::shared_ptr<PeerLink> accepted = *arriving;
    m_arriving.erase(arriving);
    const std::optional<Introduction> asked = readIntroduction(bytes);
    if (!asked || asked->identifier == m_identifier)
        return accepted->close();
    Peer& peer = m_peers[asked->identifier];
    // The identifiers are compared as text, so "10" comes before "9"; both sides compare the same
    // two strings and so agree on the lower one. If 10 and 9 ask at once, 10 closes the link from
    // 9, and 9 goes on to drop its own attempt and accept the one from 10.
    if (peer.state == PeerState::Connecting && m_identifier < asked->identifier)
        return accepted->close();
    // Ends an own attempt together with its timer, or an older connection that the peer has
    // replaced. In the second case the state stays Connected and the script hears of no change.
    dropLink(peer);
    if (!asked->displayName.empty())
        peer.displayName = asked->displayName;
    accepted->setPeer(asked->identifier);
    // Raises the frame limit before the peer's data, which may follow at once.
    accepted->admit();
    accepted->send(PeerFrame::Accept, introduction());
    peer.link = accepted;
    setState(asked->identifier, PeerState::Connected);
}

void PeerSession::onAccept(PeerLink& link, const std::string& bytes)
{
    const auto found = m_peers.find(link.peer());
    // An accept has meaning only on the link this side is connecting with; a late or repeated one
    // is ignored.
    if (found == m_peers.end() || found->second.link.get() != &link || found->second.state != PeerState::Connecting)
        return;
    const std::optional<Introduction> answer = readIntroduction(bytes);
    // link.peer() is the identifier the script asked for, set by connectToPeer. A different one
    // means that another session now answers at that address.
    if (!answer || answer->identifier != link.peer())
        return connectionFailed(link.peer(), kWrongPeer);
    Peer& peer = found->second;
    m_loop.cancelTimer(peer.timeout);
    // Zero stands for no timer, so dropLink will not cancel this one again.
    peer.timeout = 0;
    link.admit();
    if (!answer->displayName.empty())
        peer.displayName = answer->displayName;
    setState(link.peer(), PeerState::Connected);
}

void PeerSession::onClosed(PeerLink& link, const std::string& reason)
{
    std::erase_if(m_arriving, [&](const std::shared_ptr<PeerLink>& each) { return each.get() == &link; });
    const auto found = m_peers.find(link.peer());
    // A link that never introduced itself, or that another has replaced, ends without a message.
    if (found == m_peers.end() || found->second.link.get() != &link)
        return;
    // Copied because dropLink gives up the session's hold on the link that owns the string.
    const std::string peer = link.peer();
    if (found->second.state == PeerState::Connecting)
        return connectionFailed(peer, reason);
    dropLink(found->second);
    // If no record announces the peer any more, settle follows this at once with Unavailable, so
    // the script hears both changes.
    setState(peer, PeerState::Disconnected);
    settle(peer);
}

void PeerSession::serviceFound(const std::string& peer, std::string displayName, const sockaddr_in& address)
{
    Peer& found = m_peers[peer];
    // A peer is announced once for each network interface it is seen on. Seen on two, it has 2
    // records, and the loss of one leaves it available. The address is that of the latest record.
    ++found.records;
    found.address = address;
    if (!displayName.empty())
        found.displayName = std::move(displayName);
    if (found.state == PeerState::Unavailable)
        setState(peer, PeerState::Available);
}

void PeerSession::serviceRemoved(const std::string& peer)
{
    const auto found = m_peers.find(peer);
    // A peer known only from its own hello has no record to take back; the check keeps the count
    // from falling below zero.
    if (found == m_peers.end() || found->second.records == 0)
        return;
    // Without an address, connectToPeer answers that the peer is not available. A connection that
    // already stands is left alone.
    if (--found->second.records == 0)
        found->second.address.reset();
    settle(peer);
}

// A peer that is neither connected nor connecting becomes unavailable when no record announces it any more.
void PeerSession::settle(const std::string& peer)
{
    const Peer& found = m_peers[peer];
    if (found.records == 0 && (found.state == PeerState::Available || found.state == PeerState::Disconnected))
        setState(peer, PeerState::Unavailable);
}

// The script hears of the failure first, then of the state the peer falls back to. The name may be
// a reference into the link itself, so a caller has to keep the link alive meanwhile, as
// takeFrames and fail do.
void PeerSession::connectionFailed(const std::string& peer, const std::string& reason)
{
    Peer& found = m_peers[peer];
    dropLink(found);
    tell("tolvGKConnectionWithPeerFailed", {VXMessageArgument::text(peer), VXMessageArgument::text(reason)});
    setState(peer, found.records ? PeerState::Available : PeerState::Unavailable);
}

void PeerSession::setState(const std::string& peer, PeerState state)
{
    Peer& found = m_peers[peer];
    // Setting the same state again posts nothing, so each message stands for a real change.
    if (found.state == state)
        return;
    found.state = state;
    tell("tolvGKPeerChangedState", {VXMessageArgument::text(peer), VXMessageArgument::text(stateWord(state))});
}

void PeerSession::dropLink(Peer& peer)
{
    // The timer goes with the link, so that it cannot later fail a newer attempt.
    if (peer.timeout)
        m_loop.cancelTimer(peer.timeout);
    peer.timeout = 0;
    // Closed as well as released, since a running callback may still hold the link. Closing raises
    // no event, so onClosed does not run for it.
    if (peer.link)
        peer.link->close();
    peer.link.reset();
}

void PeerSession::withdraw()
{
    for (auto& [identifier, peer] : m_peers)
        dropLink(peer);
    m_peers.clear();
    // Releasing the links closes those that never introduced themselves.
    m_arriving.clear();
    m_listener.reset();
}

void PeerSession::onLoop(const std::function<void()>& work)
{
    // The peers, links and listener belong to the poll thread. The call has to wait for the work
    // to end, as callers pass lambdas that refer to their own locals. When the loop does not run,
    // the work is done on the spot.
    if (m_loop.running())
        m_loop.call(work);
    else
        work();
}

std::string PeerSession::introduction() const
{
    // Adding the NUL as a char keeps it in the string; a "\0" literal would add nothing.
    // readIntroduction splits at it.
    return m_identifier + '\0' + m_displayName;
}

void PeerSession::tell(std::string message, std::vector<VXMessageArgument> arguments)
{
    // Reached from the poll thread as well as Avahi's, hence a posted message and not a direct
    // call.
    if (!m_withdrawn && m_target)
        VXPostMessage(m_target, std::move(message), std::move(arguments));
}

// Only tells the script; the session stays as it is until it is stopped.
void PeerSession::failed(const std::string& reason)
{
    tell("tolvGKSessionFailed", {VXMessageArgument::text(reason)});
}

void PeerSession::connectToPeer(const std::string& peer)
{
    if (!m_available)
        return;
    onLoop([&] {
        const auto found = m_peers.find(peer);
        // A request for a peer that is already connected or connecting is passed over without a
        // message.
        if (found != m_peers.end() &&
            (found->second.state == PeerState::Connected || found->second.state == PeerState::Connecting))
            return;
        if (found == m_peers.end() || !found->second.address)
            return tell("tolvGKConnectionWithPeerFailed",
                        {VXMessageArgument::text(peer), VXMessageArgument::text(kNotAvailable)});
        std::string reason;
        std::shared_ptr<PeerLink> link = PeerLink::connect(m_loop, *found->second.address, linkEvents(), reason);
        if (!link)
            return tell("tolvGKConnectionWithPeerFailed",
                        {VXMessageArgument::text(peer), VXMessageArgument::text(reason)});
        // Named before any event can come, because onAccept and onClosed find the peer's entry by
        // this name. The hello waits in the link's queue until the connection stands.
        link->setPeer(peer);
        link->send(PeerFrame::Hello, introduction());
        found->second.link = link;
        // The link's pointer is only compared, never followed: the attempt fails only if this link
        // is still the peer's. The timeout is cleared first because the timer has already run,
        // leaving dropLink nothing to cancel.
        found->second.timeout =
            m_loop.addTimer(VXPollLoop::Clock::now() + kConnectTimeout, [this, peer, waiting = link.get()] {
                const auto still = m_peers.find(peer);
                if (still != m_peers.end() && still->second.link.get() == waiting) {
                    still->second.timeout = 0;
                    connectionFailed(peer, strerror(ETIMEDOUT));
                }
            });
        setState(peer, PeerState::Connecting);
    });
}

void PeerSession::sendToPeers(const std::vector<std::string>& peers, const std::string& data)
{
    onLoop([&] {
        for (const std::string& peer : peers) {
            const auto found = m_peers.find(peer);
            // Peers that are unknown or not connected are skipped without a word, and one listed
            // twice gets the data twice. Sending only queues the frame.
            if (found != m_peers.end() && found->second.state == PeerState::Connected)
                found->second.link->send(PeerFrame::Data, data);
        }
    });
}

void PeerSession::sendToAllPeers(const std::string& data)
{
    onLoop([&] {
        for (auto& [identifier, peer] : m_peers) {
            if (peer.state == PeerState::Connected)
                peer.link->send(PeerFrame::Data, data);
        }
    });
}

std::string PeerSession::peersInState(PeerState state)
{
    std::string list;
    onLoop([&] {
        for (const auto& [identifier, peer] : m_peers) {
            if (peer.state != state)
                continue;
            // The newline goes between identifiers, not after the last: peers 17 and 42 give "17",
            // a newline, "42". No match gives an empty string.
            if (!list.empty())
                list += '\n';
            list += identifier;
        }
    });
    return list;
}

std::string PeerSession::displayNameForPeer(const std::string& peer)
{
    std::string name;
    onLoop([&] {
        const auto found = m_peers.find(peer);
        // Looked up with find, as indexing would add an entry for an unknown peer; such a peer
        // gives an empty name.
        if (found != m_peers.end())
            name = found->second.displayName;
    });
    return name;
}
