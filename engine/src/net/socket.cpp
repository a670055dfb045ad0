// TCP and UDP sockets over IPv4, for scripts.
#include "net/socket.h"

#include "foundation/name.h"
#include "foundation/string.h"
#include "net/network_globals.h"
#include "net/resolver.h"
#include "net/socket_host.h"
#include "net/socket_list.h"
#include "net/tls.h"
#include "support/names.h"
#include "support/text_bridge.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Enough for a burst of thousands of connections; the kernel caps it at its own limit.
constexpr int kListenBacklog = 4096;

void setResult(std::string_view text)
{
    // Without a host there is no one to read the result, so the text is dropped and the caller's
    // false or null is the only sign of failure.
    if (ZKSocketHost* host = ZKSocketGetHost())
        host->setResult(text);
}

// A descriptor that is not inherited by children and never blocks.
int createDescriptor(bool datagram)
{
    // Both flags go in with the creation, so no child started in between can inherit the
    // descriptor.
    return socket(AF_INET, (datagram ? SOCK_DGRAM : SOCK_STREAM) | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
}

// The default network interface, when one is set, is where connections leave from.
bool bindToDefaultInterface(ZKSocket& socket)
{
    ZKStringRef interface = gZKNetwork.defaultInterface;
    if (!interface || ZKStringIsEmpty(interface))
        return true;
    // This resolves through a waited lookup, so even an open with a message can wait here, running
    // notifications meanwhile.
    sockaddr_in local;
    if (!ZKResolveHostAndPortSync(ZKStringGetCString(interface), local)) {
        socket.error = "can't resolve network interface";
        return false;
    }
    local.sin_port = 0;
    if (bind(socket.descriptor, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        socket.error = "can't bind to network interface address";
        return false;
    }
    return true;
}

// True means that the connect is under way, not that it has succeeded. When binding or connecting
// fails, the descriptor is already closed on return and `error` says why.
bool connectTo(ZKSocket& socket, const sockaddr_in& address)
{
    socket.state = ZKSocketState::Connecting;
    if (!socket.isOpen())
        return ZKSocketWatch(socket);
    if (!bindToDefaultInterface(socket)) {
        ZKSocketCloseAndReport(socket);
        return false;
    }
    // A non-blocking connect usually answers EINPROGRESS, and one interrupted with EINTR still
    // goes on in the kernel. Both finish later, so only other errors are failures.
    if (connect(socket.descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 &&
        errno != EINPROGRESS && errno != EINTR) {
        socket.error = "can't connect to host";
        ZKSocketCloseAndReport(socket);
        return false;
    }
    return ZKSocketWatch(socket);
}

// Only the first address is tried; the socket may have been closed while the lookup ran.
// No address when the lookup failed.
bool resolveDone(const std::weak_ptr<ZKSocket>& weak, const sockaddr_in* address)
{
    // The lookup holds no share in the socket, so one dropped meanwhile ends here. The locked
    // pointer keeps it alive while connecting or reporting. Each return is false, which stops the
    // resolver from offering further addresses.
    ZKSocketPointer socket = weak.lock();
    if (!socket)
        return false;
    if (socket->closing) {
        socket->state = ZKSocketState::ClosedWhileResolving;
        return false;
    }
    if (address) {
        connectTo(*socket, *address);
        return false;
    }
    socket->state = ZKSocketState::ResolutionFailed;
    // Set before closing, since ZKSocketCloseAndReport chooses by `error` between the error
    // message and finishing the reads.
    socket->error = "can't resolve hostname";
    ZKSocketCloseAndReport(*socket);
    return false;
}

std::string nameText(ZKNameRef name)
{
    return ZKStringGetCString(ZKNameGetString(name));
}

} // namespace

ZKSocket::ZKSocket()
    : name(ZKRef<ZKNameRef>::retain(kZKEmptyName)), expectedHost(ZKRef<ZKNameRef>::retain(kZKEmptyName))
{
    // The time-out counts from construction. With a message the host lookup uses up part of it;
    // without one the lookup is over before the socket exists.
    if (ZKSocketHost* host = ZKSocketGetHost())
        deadline = host->now() + gZKNetwork.socketTimeout;
}

namespace {

void ZKSocketCloseDescriptor(ZKSocket& socket)
{
    if (!socket.isOpen())
        return;
    // Unwatching comes before the close, because the system may give the same number to the next
    // descriptor opened, and the poll thread would then watch a stranger. TLS is torn down while
    // its descriptor is still valid.
    ZKSocketUnwatch(socket);
    ZKTLSTeardown(socket);
    close(socket.descriptor);
    socket.descriptor = -1;
}

} // namespace

ZKSocket::~ZKSocket()
{
    readQueue.clear();
    writeQueue.clear();
    buffer.clear();
    ZKSocketUnwatch(*this);
    if (!sharesDescriptor)
        ZKSocketCloseDescriptor(*this);
    // Closing the descriptor does nothing for a socket already closed and is skipped for a shared
    // one, so TLS is released here too. For an open socket this is the second teardown, which must
    // therefore be harmless to repeat.
    ZKTLSTeardown(*this);
}

ZKSocketPointer ZKSocketOpen(ZKNameRef name, ZKObjectHandle owner, ZKNameRef message,
                             const ZKSocketOpenOptions& options)
{
    std::string text = nameText(name);
    sockaddr_in address = {};
    if (!ZKSocketNameHasValidPort(text)) {
        setResult("not a valid port");
        return nullptr;
    }
    // Without a message the waited lookup comes before the descriptor is made, so a failure leaves
    // nothing to close.
    if (!message && !ZKResolveHostAndPortSync(text, address)) {
        setResult("can't resolve hostname");
        return nullptr;
    }
    int descriptor = createDescriptor(options.datagram);
    if (descriptor < 0) {
        setResult("can't create socket");
        return nullptr;
    }

    auto socket = std::make_shared<ZKSocket>();
    // From here on the socket owns the descriptor, and each early return closes it through the
    // destructor.
    socket->descriptor = descriptor;
    socket->name = ZKRef<ZKNameRef>::retain(name);
    socket->owner = std::move(owner);
    socket->message = ZKRef<ZKNameRef>::retain(message);
    // A datagram socket has no connection to wait for, so it counts as connected from the start.
    socket->datagram = socket->connected = options.datagram;
    socket->secure = options.secure;
    socket->verify = options.verify;
    if (options.secure)
        socket->tlsFlags |= kZKTLSClientHandshakePending;
    if (options.verify && options.expectedHost)
        socket->expectedHost = ZKRef<ZKNameRef>::retain(options.expectedHost);

    if (!message) {
        // A failure here is the caller's to report.
        socket->quiet = true;
        bool connecting = connectTo(*socket, address);
        socket->quiet = false;
        if (!connecting) {
            // When only ZKSocketWatch refused, connectTo has set no error itself, hence the
            // general text.
            setResult(socket->error ? *socket->error : "can't connect to host");
            return nullptr;
        }
        return socket;
    }
    socket->state = ZKSocketState::Resolving;
    std::weak_ptr<ZKSocket> weak = socket;
    // False here means that the lookup could not start. A host that is not found is reported
    // later, through resolveDone.
    if (!ZKResolveHostAndPort(text, address,
                              [weak](const ZKLookupAnswer& answer) { return resolveDone(weak, answer.address); })) {
        setResult("can't resolve hostname");
        return nullptr;
    }
    return socket;
}

ZKSocketPointer ZKSocketListen(uint16_t port, ZKObjectHandle owner, ZKNameRef message,
                               const ZKSocketListenOptions& options)
{
    auto [datagram, secure, verify] = options;
    int descriptor = createDescriptor(datagram);
    if (descriptor < 0) {
        setResult("can't create socket");
        return nullptr;
    }
    auto socket = std::make_shared<ZKSocket>();
    socket->descriptor = descriptor;
    int reuse = 1;
    // This must precede the bind to have effect; it lets a port be bound again while old
    // connections on it are still in TIME_WAIT.
    setsockopt(descriptor, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    if (bind(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        (!datagram && listen(descriptor, kListenBacklog) != 0)) {
        setResult("Error binding socket");
        return nullptr;
    }
    ZKNameCreateWithIndex(port, socket->name.out());
    socket->owner = std::move(owner);
    socket->message = ZKRef<ZKNameRef>::retain(message);
    socket->datagram = socket->connected = datagram;
    socket->accepting = true;
    socket->secure = secure;
    socket->verify = verify;
    return socket;
}

void ZKSocketAdd(ZKSocketPointer socket)
{
    // Taken before the pointer is moved away. It stays valid because the list now keeps the
    // socket.
    ZKSocket& listed = *socket;
    ZKSocketListAdd(std::move(socket));
    ZKSocketWatch(listed);
}

// Unread input is dropped at once; queued writes decide whether the descriptor closes now or
// later.
void ZKSocketClose(ZKSocket& socket)
{
    socket.readQueue.clear();
    socket.buffer.clear();
    constexpr uint16_t kTLSBusy =
        kZKTLSClientHandshakePending | kZKTLSReadRetry | kZKTLSWriteRetry | kZKTLSServerHandshakePending;
    if (!socket.writeQueue.empty()) {
        // A secure socket waits for its writes only when its handshake is finished and nothing is
        // pending. Flags of 2 (finished) pass; 10 (finished and read retry) share bit 8 with the
        // mask, so the writes are dropped and it closes now.
        if (socket.secure && (socket.tlsFlags & kTLSBusy || !(socket.tlsFlags & kZKTLSFinished)))
            socket.writeQueue.clear();
        else {
            socket.closing = true;
            ZKSocketWatch(socket);
            return;
        }
    }
    if (!socket.sharesDescriptor)
        ZKSocketCloseDescriptor(socket);
    // A shared descriptor belongs to the receiving socket, so it is only forgotten here, not
    // closed.
    socket.descriptor = -1;
    socket.closing = true;
    ZKSocketWatch(socket);
}

void ZKSocketMakeSecure(ZKSocket& socket, bool verify, ZKNameRef host)
{
    if (socket.secure)
        return;
    socket.secure = true;
    socket.verify = verify;
    // On a socket that is not yet connected this flag is all that happens for now; the handshake
    // has to wait for the connection.
    socket.tlsFlags |= kZKTLSClientHandshakePending;
    if (verify && host)
        socket.expectedHost = ZKRef<ZKNameRef>::retain(host);

    // The handshake starts now, not with the next write.
    if (socket.connected && socket.isOpen() && !ZKTLSConnect(socket)) {
        socket.error = ZKTLSErrorText().value_or("socket closed");
        ZKSocketCloseAndReport(socket);
    }
    ZKSocketWatch(socket);
}

void ZKSocketCloseAndReport(ZKSocket& socket)
{
    // Only the writes go. Unlike in ZKSocketClose, the buffer and the waiting reads stay, so that
    // bytes already received can still be delivered.
    socket.writeQueue.clear();
    if (!socket.sharesDescriptor)
        ZKSocketCloseDescriptor(socket);
    socket.descriptor = -1;
    ZKSocketWatch(socket);
    ZKSocketHost* host = ZKSocketGetHost();
    if (socket.quiet || !host)
        return;
    // An error is posted in place of finishing the reads, so the owner gets one or the other from
    // this call.
    if (socket.error) {
        host->post(socket.owner, kZKNameSocketError,
                   {ZKRef<ZKValueRef>::retain(ZKNameGetString(socket.name)), ZKStringFromNative(*socket.error)});
        return;
    }

    // The reads that wait take what is left, and "socketClosed" follows once all of it is delivered.
    ZKSocketCompleteReads(socket);
}
