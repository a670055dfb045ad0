// TCP and UDP sockets over IPv4, for scripts. Descriptors never block: connects complete later, and one poll thread
// watches every descriptor and hands readiness to the main thread through the notification queue. What happens later
// reaches the socket's owner as messages; what fails at once goes into the result. Main thread only, but for the poll
// thread, which sees nothing but the descriptors the main thread publishes to it.
#pragma once

#include "foundation/ref.h"
#include "object/object_handle.h"

#include <cstdint>
#include <deque>
#include <limits>
#include <memory>
#include <optional>
#include <string>

struct ssl_st;
struct ssl_ctx_st;

enum class ZKSocketState : uint32_t {
    Open = 0,
    Resolving = 1,
    Connecting = 2,
    ClosedWhileResolving = 3,
    ResolutionFailed = 4,
};

enum ZKTLSFlags : uint16_t {
    // Closing shuts the connection down instead of resetting it.
    kZKTLSFinished = 1 << 1,
    kZKTLSClientHandshakePending = 1 << 2,
    kZKTLSReadRetry = 1 << 3,
    kZKTLSWriteRetry = 1 << 4,
    kZKTLSServerHandshakePending = 1 << 6,

    // The handshake waits for the peer, so that a writable descriptor is no reason to try it again.
    kZKTLSHandshakeWantsInput = 1 << 8,
};

struct ZKSocketReadRequest {
    // Bytes wanted; once complete, the bytes to deliver.
    uint32_t count = 0;
    std::optional<std::string> sentinel;
    // The read ends after this many sentinels, and has seen `sentinelsFound` of them up to `matchedUpTo`.
    uint32_t sentinelsWanted = 1;
    uint32_t sentinelsFound = 0;
    size_t matchedUpTo = 0;
    double deadline = 0;
    ZKObjectHandle owner;

    // None for a synchronous read.
    ZKRef<ZKNameRef> message;

    // How far the buffer has been searched for the sentinel, so that each arrival is searched once.
    size_t searched = 0;
};

struct ZKSocketWriteRequest {
    double deadline = 0;
    ZKObjectHandle owner;
    ZKRef<ZKNameRef> message;
    std::string data;
    size_t written = 0;
    bool secure = false;
};

// Received bytes not yet delivered. Delivered bytes are dropped from the front by moving a start offset; the storage
// doubles as it grows and is compacted when the dead front outweighs what is held.
class ZKSocketBuffer {
public:
    size_t size() const { return m_bytes.size() - m_start; }
    bool empty() const { return size() == 0; }
    const char* data() const { return m_bytes.data() + m_start; }
    std::string_view view() const { return {data(), size()}; }

    // Room for at least `count` more bytes behind the end; answers where they go.
    char* reserve(size_t count);
    void commit(size_t count) { m_bytes.resize(m_bytes.size() - m_spare + count), m_spare = 0; }
    std::string take(size_t count);
    void clear();

private:
    std::string m_bytes;
    size_t m_start = 0;
    size_t m_spare = 0;
};

struct ZKSocket : std::enable_shared_from_this<ZKSocket> {
    ZKRef<ZKNameRef> name;

    // The script closed the socket while writes were still queued.
    bool closing = false;

    // No messages are sent: a script waits in a synchronous read or write on it.
    bool quiet = false;
    bool datagram = false;
    bool accepting = false;
    bool readRequested = false;
    bool connected = false;

    // "socketClosed" has been sent; it goes once.
    bool reportedClose = false;

    // A per-sender datagram socket, which uses the receiving socket's descriptor and never closes it.
    bool sharesDescriptor = false;
    ZKSocketState state = ZKSocketState::Open;
    ZKObjectHandle owner;

    // The connect message of a client, the accept message of a listener, the datagram message of a datagram socket.
    ZKRef<ZKNameRef> message;
    std::deque<std::shared_ptr<ZKSocketReadRequest>> readQueue;
    std::deque<std::shared_ptr<ZKSocketWriteRequest>> writeQueue;
    ZKSocketBuffer buffer;

    // Kept once set.
    std::optional<std::string> error;

    // The connect's time-out.
    double deadline = 0;

    // -1 once closed.
    int descriptor = -1;

    // The name that the peer's certificate must carry; empty unless verifying with a host.
    ZKRef<ZKNameRef> expectedHost;
    uint16_t tlsFlags = 0;
    bool verify = false;
    bool secure = false;
    ssl_st* tls = nullptr;
    ssl_ctx_st* tlsContext = nullptr;

    // Where the poll thread watches the socket; 0 and no events while it does not.
    uint64_t watchToken = 0;
    uint32_t watchedEvents = 0;

    // The order of listing, which sockets that are ready together are handled in.
    uint64_t serial = 0;

    // When the time-outs are looked at next: never after the first deadline.
    double timeoutCheck = std::numeric_limits<double>::infinity();
    bool listed = false;
    bool awaitsDrop = false;

    ZKSocket();
    ~ZKSocket();
    ZKSocket(const ZKSocket&) = delete;
    ZKSocket& operator=(const ZKSocket&) = delete;
    bool isOpen() const { return descriptor >= 0; }
};

using ZKSocketPointer = std::shared_ptr<ZKSocket>;

struct ZKSocketOpenOptions {
    bool datagram = false;
    bool secure = false;
    bool verify = false;

    // The host the certificate must name, when verifying; the socket's own host when null.
    ZKNameRef expectedHost = nullptr;
};

// A client socket, not yet listed (ZKSocketAdd lists it), or null with the result set. Without a message the name is
// resolved and the connect begun before this answers.
ZKSocketPointer ZKSocketOpen(ZKNameRef name, ZKObjectHandle owner, ZKNameRef message,
                             const ZKSocketOpenOptions& options);
struct ZKSocketListenOptions {
    bool datagram = false;
    bool secure = false;
    // Accepted connections of a secure listener verify their peers.
    bool verify = false;
};

ZKSocketPointer ZKSocketListen(uint16_t port, ZKObjectHandle owner, ZKNameRef message,
                               const ZKSocketListenOptions& options);

// Lists the socket and wakes the poll thread, starting it with the first.
void ZKSocketAdd(ZKSocketPointer socket);

// Closes now, or after the queued writes. No message is sent.
void ZKSocketClose(ZKSocket& socket);
void ZKSocketMakeSecure(ZKSocket& socket, bool verify, ZKNameRef host);

// Closes the descriptor, and reports the error, or the close when all was delivered, unless the socket is quiet.
void ZKSocketCloseAndReport(ZKSocket& socket);

// A synchronous read answers the bytes, with the result set to "eof" when the stream ended; otherwise none. With a
// sentinel, which may hold any bytes, the read ends after `count` of them (one when the count is 0); without one it
// ends after `count` bytes.
std::optional<std::string> ZKSocketRead(const ZKSocketPointer& socket, ZKObjectHandle owner, uint32_t count,
                                        std::optional<std::string_view> sentinel, ZKNameRef message);
void ZKSocketWrite(std::string_view data, const ZKSocketPointer& socket, ZKObjectHandle owner, ZKNameRef message);

// Whether the head of the read queue can be delivered; sets its count.
bool ZKSocketReadIsComplete(ZKSocket& socket);
void ZKSocketCompleteReads(ZKSocket& socket);

// Readiness, as the poll thread saw it; called on the main thread.
void ZKSocketHandleReadable(const ZKSocketPointer& socket);
void ZKSocketHandleWritable(const ZKSocketPointer& socket);

// The socket changed: registers what the poll thread is to watch on its descriptor, starting the thread with the
// first, and schedules its time-outs. False when the thread cannot run.
bool ZKSocketWatch(ZKSocket& socket);

// Before the descriptor closes.
void ZKSocketUnwatch(ZKSocket& socket);

// Ends the poll thread. At shutdown, before the sockets are freed.
void ZKSocketPollThreadStop();

// "host" of "host:port|id".
std::string ZKSocketNameGetHost(std::string_view name);
