// Moving data through the sockets: receiving into the buffer, the rules by which a read is complete, sending the
// queued writes, datagrams both ways, and the reads and writes that wait inside the engine's wait.
#include "net/socket.h"

#include "foundation/data.h"
#include "foundation/name.h"
#include "foundation/string.h"
#include "net/network_globals.h"
#include "net/socket_host.h"
#include "net/socket_list.h"
#include "net/tls.h"
#include "support/c_strings.h"
#include "support/names.h"
#include "support/text_bridge.h"

#include <arpa/inet.h>
#include <cerrno>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Moves bytes between descriptors and the queues of each socket, and turns what completes into
// messages or results. The readable and writable handlers drive it: arrivals go into the buffer,
// from which ZKSocketCompleteReads serves the read queue in order, while sendQueued works through
// the write queue. ZKSocketRead and ZKSocketWrite queue a request; with a message they return at
// once, without one they set quiet and wait inside the host's wait. While quiet is set, completed
// reads and the closed message are held back. Operations end with ZKSocketWatch, which makes the
// socket's new state known.
constexpr size_t kSecureChunk = 65536;
constexpr char kEndOfTransmission = 4;
// The longest a synchronous operation asks the host to wait before it looks at its deadline again,
// in seconds.
constexpr double kSyncStep = 0.25;

ZKSocketHost* host()
{
    return ZKSocketGetHost();
}

// Without a host the clock stands at 0, so deadlines are still set but mean nothing.
double now()
{
    ZKSocketHost* socketHost = host();
    return socketHost ? socketHost->now() : 0;
}

void setResult(std::string_view text)
{
    if (ZKSocketHost* socketHost = host())
        socketHost->setResult(text);
}

ZKRef<ZKValueRef> nameOf(const ZKSocket& socket)
{
    return ZKRef<ZKValueRef>::retain(ZKNameGetString(socket.name));
}

ZKRef<ZKValueRef> dataOf(std::string_view bytes)
{
    ZKRef<ZKDataRef> data;
    ZKDataCreateWithBytes(bytes.data(), static_cast<uint32_t>(bytes.size()), data.out());
    return data;
}

// These errors say only that nothing could be done now; the connection is unharmed and the
// operation can be tried again.
bool isTransient(int error)
{
    return error == EAGAIN || error == EWOULDBLOCK || error == EINTR;
}

// The form is dotted address, colon, decimal port. writeDatagram takes such a name apart again to
// find where to send, so the two must agree.
std::string addressName(const sockaddr_in& address)
{
    char dotted[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address.sin_addr, dotted, sizeof dotted);
    return ZKFormatCStringAlloc("%s:%d", dotted, ntohs(address.sin_port));
}

bool isClosedCleanly(const ZKSocket& socket)
{
    return !socket.isOpen() && !socket.error;
}

// A secure socket's failure has the library's text when it gave one.
std::string failureText(const ZKSocket& socket, const char* format, int error)
{
    std::optional<std::string> text = socket.secure ? ZKTLSErrorText() : std::nullopt;
    return text ? *text : ZKFormatCStringAlloc(format, error);
}

void reportClosedOnce(ZKSocket& socket)
{
    // The message waits until the buffer is empty, so a script hears of the close only after it
    // could read all that came. A socket with an error is left out, and one that is quiet gets its
    // turn at a later call.
    if (socket.reportedClose || socket.quiet || socket.isOpen() || socket.error || !socket.buffer.empty())
        return;
    socket.reportedClose = true;
    if (ZKSocketHost* socketHost = host())
        socketHost->post(socket.owner, kZKNameSocketClosed, {nameOf(socket)});
}

// A secure client's connection message waits for the handshake and the check of the peer's certificate, so that what
// its handler writes goes over a connection known to be good; a peer that fails the check gets "socketError" alone.
void reportSecureConnection(ZKSocket& socket)
{
    // Called after each read and write, since either can be the one that finishes the handshake.
    // Accepted sockets are given no message of their own and so post nothing here.
    if (!socket.secure || !socket.message || socket.accepting || !socket.isOpen() ||
        !(socket.tlsFlags & kZKTLSFinished))
        return;
    // The caller reads errno after this.
    const int error = errno;
    if (ZKSocketHost* socketHost = host())
        socketHost->post(socket.owner, socket.message, {nameOf(socket)});
    // Clearing the message makes this a single report.
    socket.message = nullptr;
    errno = error;
}

// The final carriage return of a line that the stream ended in is not part of it.
std::string takeDelivered(ZKSocket& socket, const ZKSocketReadRequest& request, size_t atLeast)
{
    // The count was set by ZKSocketReadIsComplete, which must have answered true for this request
    // just before.
    std::string bytes = socket.buffer.take(request.count);
    // Synchronous reads pass 1 and message reads pass 2. A stream that ends in "abc\r" gives "abc"
    // to both, but a lone "\r" becomes empty for the first and stays "\r" for the second.
    if (request.sentinel && *request.sentinel == "\n" && bytes.size() >= atLeast && bytes.back() == '\r')
        bytes.pop_back();
    return bytes;
}

void acceptConnections(const ZKSocketPointer& listener)
{
    // One readiness event can stand for several waiting connections, so accepting goes on until
    // the system has no more to give.
    for (;;) {
        sockaddr_in peer = {};
        socklen_t length = sizeof peer;
        int descriptor =
            accept4(listener->descriptor, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (descriptor < 0)
            return;
        auto accepted = std::make_shared<ZKSocket>();
        accepted->descriptor = descriptor;
        ZKNameCreateWithCharSpan(addressName(peer), accepted->name.out());
        accepted->owner = listener->owner;
        accepted->secure = listener->secure;
        accepted->verify = listener->verify;
        accepted->connected = true;
        // Added before the handshake begins, so the socket is already in the list whatever the
        // handshake does.
        ZKSocketAdd(accepted);
        if (accepted->secure && !ZKTLSAccept(*accepted)) {
            accepted->error = ZKTLSErrorText().value_or("SSL handshake failed");
            ZKSocketCloseAndReport(*accepted);
        }
        if (listener->message && host())
            host()->post(listener->owner, listener->message, {nameOf(*accepted), nameOf(*listener)});
    }
}

void receiveDatagram(const ZKSocketPointer& socket)
{
    int waiting = 0;
    ioctl(socket->descriptor, FIONREAD, &waiting);
    // FIONREAD gives the size of the next datagram. The extra byte keeps the buffer from being
    // empty when that size is 0 or the call failed.
    std::string bytes(static_cast<size_t>(std::max(waiting, 0)) + 1, '\0');
    sockaddr_in sender = {};
    socklen_t length = sizeof sender;
    ssize_t received =
        recvfrom(socket->descriptor, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&sender), &length);
    if (received < 0) {
        // A failure right after a script asked for a read is passed over once, as are transient
        // ones. The flag is cleared below, so the next real failure counts.
        if (!socket->readRequested && !isTransient(errno)) {
            socket->error = ZKFormatCStringAlloc("Error %d reading socket", errno);
            ZKSocketCloseAndReport(*socket);
        }
        socket->readRequested = false;
        return;
    }
    socket->readRequested = false;
    // The datagram has been taken from the system by now; with no message to deliver it by, it is
    // dropped.
    if (!socket->message)
        return;
    bytes.resize(static_cast<size_t>(received));
    std::string senderName = addressName(sender);
    ZKRef<ZKNameRef> senderKey;
    ZKNameCreateWithCharSpan(senderName, senderKey.out());
    // The first datagram from a sender gives it a socket named after its address, so that scripts
    // can answer by that name. It borrows the listener's descriptor, and later datagrams find it
    // and create nothing.
    if (socket->accepting && !ZKSocketFind(senderKey)) {
        auto perSender = std::make_shared<ZKSocket>();
        perSender->name = senderKey;
        perSender->owner = socket->owner;
        perSender->datagram = perSender->connected = perSender->sharesDescriptor = true;
        perSender->descriptor = socket->descriptor;
        ZKSocketAdd(perSender);
    }
    if (ZKSocketHost* socketHost = host())
        socketHost->post(socket->owner, socket->message,
                         {ZKRef<ZKValueRef>::retain(ZKNameGetString(senderKey)), dataOf(bytes), nameOf(*socket)});
}

void receiveStream(const ZKSocketPointer& socket)
{
    size_t chunk = kSecureChunk;
    if (!socket->secure) {
        int waiting = 0;
        ioctl(socket->descriptor, FIONREAD, &waiting);
        // At least one byte is asked for, even when none waits: a read of 0 bytes would return 0
        // and look like the end of the stream.
        chunk = static_cast<size_t>(std::max(waiting, 1));
    }
    char* into = socket->buffer.reserve(chunk);
    // The end of the stream returns 0 and leaves errno alone. Cleared here, it stays 0 and is told
    // apart from a failure below, where an old EAGAIN would make the end look transient.
    errno = 0;
    ssize_t received = ZKSocketReadBytes(*socket, into, chunk);
    // Settles the reservation with what really came, which is 0 after a failure or at the end.
    socket->buffer.commit(received > 0 ? static_cast<size_t>(received) : 0);
    reportSecureConnection(*socket);
    if (received > 0) {
        // Each arrival renews the deadline of the read at the head, so the time-out measures
        // silence and not the length of the whole transfer.
        if (!socket->readQueue.empty())
            socket->readQueue.front()->deadline = now() + gZKNetwork.socketTimeout;
    } else if (errno == EPROTO || errno == ECONNRESET || (!socket->readRequested && !isTransient(errno))) {
        // A handshake that failed, whatever waits for it, ends the socket; so does a reset, which the system tells
        // once: the next read would find only the end, as if the peer had closed cleanly.
        int error = errno;
        // With errno 0 the peer simply finished, and the socket keeps no error. This is what
        // isClosedCleanly goes by.
        if (error != 0)
            socket->error = failureText(*socket, "Error %d reading socket", error);
        ZKSocketCloseAndReport(*socket);
        return;
    }
    socket->readRequested = false;
    // Also reached when nothing came, since bytes already held may satisfy a read queued after
    // they arrived.
    ZKSocketCompleteReads(*socket);
}

// Sends the unsent part of the head of the queue. False when the socket has to wait, or failed.
bool sendHead(const ZKSocketPointer& socket, ZKSocketWriteRequest& request)
{
    // A synchronous writer takes its sent request off the queue itself; there is nothing more to send meanwhile.
    if (request.written == request.data.size())
        return request.message;
    ssize_t sent =
        ZKSocketWriteBytes(*socket, request.data.data() + request.written, request.data.size() - request.written);
    reportSecureConnection(*socket);
    // Only a broken connection is an error here. After any other failure the request stays at the
    // head with its progress kept, to be tried when the socket is next writable or to time out.
    if (sent < 0) {
        if (errno == EPIPE || errno == ECONNRESET) {
            socket->error = failureText(*socket, "Error %d on socket", errno);
            ZKSocketCloseAndReport(*socket);
        }
        return false;
    }
    // A send may take only part. If 10 of 30 bytes go, the answer is false and the next call
    // starts at byte 10.
    request.written += static_cast<size_t>(sent);
    request.deadline = now() + gZKNetwork.socketTimeout;
    return request.written == request.data.size() && request.message;
}

void sendQueued(const ZKSocketPointer& socket)
{
    while (socket->isOpen() && !socket->writeQueue.empty()) {
        // Held by its own pointer, because the request is still needed for its message after it
        // leaves the queue.
        std::shared_ptr<ZKSocketWriteRequest> head = socket->writeQueue.front();
        if (!sendHead(socket, *head))
            break;
        socket->writeQueue.pop_front();
        if (ZKSocketHost* socketHost = host())
            socketHost->post(head->owner, head->message, {nameOf(*socket)});
    }
    // A close that was asked for while writes were queued happens only here, after the last of
    // them has gone. Being quiet meanwhile keeps reportClosedOnce from posting.
    if (socket->closing && socket->writeQueue.empty() && socket->isOpen()) {
        socket->quiet = true;
        ZKSocketCloseAndReport(*socket);
        socket->quiet = false;
    }
}

// A connect in progress has ended; only one that succeeded is a connection.
bool connectSucceeded(ZKSocket& socket)
{
    int error = 0;
    socklen_t length = sizeof error;
    pollfd entry = {socket.descriptor, POLLOUT, 0};
    if (poll(&entry, 1, 0) != 1 || !(entry.revents & POLLOUT))
        return true;
    // SO_ERROR holds the outcome of a connect that ran in the background: 0 for success, otherwise
    // the reason it failed.
    if (getsockopt(socket.descriptor, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0)
        return true;
    socket.error = "can't connect to host";
    ZKSocketCloseAndReport(socket);
    return false;
}

std::shared_ptr<ZKSocketReadRequest> queueRead(ZKSocket& socket, ZKObjectHandle owner, uint32_t count,
                                               std::optional<std::string_view> sentinel, ZKNameRef message)
{
    auto request = std::make_shared<ZKSocketReadRequest>();
    request->count = count;
    // With a sentinel, the count says how many of them to read through, and 0 means one. A count
    // of 3 with "\n" reads three lines. The request's own count stays 0 until the match is found
    // and its length in bytes is known.
    if (sentinel) {
        request->sentinel = std::string(*sentinel);
        request->sentinelsWanted = std::max<uint32_t>(count, 1);
        request->count = 0;
    }
    request->deadline = now() + gZKNetwork.socketTimeout;
    request->owner = std::move(owner);
    request->message = ZKRef<ZKNameRef>::retain(message);
    socket.readQueue.push_back(request);
    return request;
}

// Removes by identity, so an equal request stays, and one that has already left the queue does no
// harm.
template <typename Request>
void unlink(std::deque<std::shared_ptr<Request>>& queue, const std::shared_ptr<Request>& request)
{
    std::erase(queue, request);
}

// Waits until the request is complete or cannot be, and sets the result to the reason when it
// returns nothing. The request stays in the queue either way; the caller unlinks it.
std::optional<std::string> waitForRead(ZKSocket& socket, const std::shared_ptr<ZKSocketReadRequest>& request)
{
    ZKSocketHost* socketHost = host();
    if (!socketHost || socketHost->wait(0)) {
        setResult("interrupted");
        return std::nullopt;
    }
    for (;;) {
        // Looked at before the error, the close and the deadline, so data that is already enough
        // is delivered whatever else happened. Only the head of the queue may take bytes, which
        // keeps them in the order in which they were asked for.
        if (!socket.readQueue.empty() && socket.readQueue.front() == request && ZKSocketReadIsComplete(socket))
            return takeDelivered(socket, *request, 1);
        if (socket.error) {
            setResult(*socket.error);
            return std::nullopt;
        }
        if (!socket.isOpen()) {
            setResult("eof");
            return std::nullopt;
        }
        if (socketHost->now() > request->deadline) {
            setResult("timeout");
            return std::nullopt;
        }
        if (socketHost->wait(kSyncStep)) {
            setResult("interrupted");
            return std::nullopt;
        }
    }
}

// Nothing is sent from here. ZKSocketWrite made the first attempt, and the rest goes out through
// ZKSocketHandleWritable while the host waits. On success the result is left untouched.
void waitForWrite(ZKSocket& socket, const std::shared_ptr<ZKSocketWriteRequest>& request)
{
    ZKSocketHost* socketHost = host();
    for (;;) {
        // What was all sent was written, even when the peer has closed since.
        if (request->written == request->data.size())
            return;
        if (socket.error)
            return setResult(*socket.error);
        if (!socket.isOpen())
            return setResult("socket closed");
        if (!socketHost || socketHost->now() > request->deadline)
            return setResult("timeout");
        if (socketHost->wait(kSyncStep))
            return setResult("interrupted");
    }
}

void writeDatagram(std::string_view data, ZKSocket& socket, const ZKObjectHandle& owner, ZKNameRef message)
{
    int broadcast = gZKNetwork.allowDatagramBroadcasts ? 1 : 0;
    // Set before each datagram, so a change of the global setting applies from the next one on.
    setsockopt(socket.descriptor, SOL_SOCKET, SO_BROADCAST, &broadcast, sizeof broadcast);
    ssize_t sent = -1;
    // A shared descriptor belongs to the listener and has no peer of its own, so the address comes
    // from the socket's name. A name without a colon, with a port that is not digits or with an
    // address that does not parse leaves sent at -1 and ends in the error below.
    if (socket.sharesDescriptor) {
        std::string_view name = ZKStringGetCString(ZKNameGetString(socket.name));
        size_t colon = name.find(':');
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        std::string host(name.substr(0, colon));
        std::string port(colon == std::string_view::npos ? "" : name.substr(colon + 1));
        if (colon != std::string_view::npos && ZKCStringIsDigits(port) && !port.empty() &&
            inet_pton(AF_INET, host.c_str(), &address.sin_addr) == 1) {
            address.sin_port = htons(static_cast<uint16_t>(std::stoul(port)));
            sent = sendto(socket.descriptor, data.data(), data.size(), 0, reinterpret_cast<sockaddr*>(&address),
                          sizeof address);
        }
    } else if (socket.isOpen()) {
        sent = send(socket.descriptor, data.data(), data.size(), MSG_NOSIGNAL);
    }
    // An empty datagram sends 0 bytes and is still a success, so only negative values are
    // failures.
    if (sent < 0)
        setResult("error sending datagram");
    else if (message && host())
        host()->post(owner, message, {nameOf(socket)});
    ZKSocketWatch(socket);
}

} // namespace

void ZKSocketHandleReadable(const ZKSocketPointer& socket)
{
    // A datagram socket can be accepting too, but it has no connections to accept; its senders are
    // told apart in receiveDatagram.
    if (socket->accepting && !socket->datagram)
        return acceptConnections(socket);
    if (socket->datagram)
        return receiveDatagram(socket);
    // A closed socket is not read again, but what it still holds can complete reads.
    if (!socket->isOpen())
        return ZKSocketCompleteReads(*socket);
    receiveStream(socket);
}

void ZKSocketHandleWritable(const ZKSocketPointer& socket)
{
    if (!socket->accepting && !socket->connected) {
        if (!connectSucceeded(*socket))
            return;
        // A plain connection is ready now and reports at once. A secure one keeps its message for
        // reportSecureConnection, which needs it still set when the handshake is done.
        if (!socket->secure) {
            if (socket->message && host())
                host()->post(socket->owner, socket->message, {nameOf(*socket)});
            socket->message = nullptr;
        }
        socket->connected = true;

        // A secure client says hello as soon as it is connected.
        if (socket->secure && socket->tlsFlags & kZKTLSClientHandshakePending && !ZKTLSConnect(*socket)) {
            socket->error = ZKTLSErrorText().value_or("SSL handshake failed");
            ZKSocketCloseAndReport(*socket);
            return;
        }
    }
    socket->connected = true;
    sendQueued(socket);
}

// The read queue must not be empty. This does more than test: it stores the number of bytes to
// take in the request, remembers how far it searched, and may set the result to "eof".
bool ZKSocketReadIsComplete(ZKSocket& socket)
{
    ZKSocketReadRequest& request = *socket.readQueue.front();
    size_t held = socket.buffer.size();
    auto completeWithAll = [&](bool atEnd) {
        request.count = static_cast<uint32_t>(held);
        if (atEnd)
            setResult("eof");
        return true;
    };
    if (request.sentinel) {
        const std::string& sentinel = *request.sentinel;
        // A sentinel that starts with this character asks for everything up to a clean end, so
        // nothing is complete before then. After an error it never is.
        if (!sentinel.empty() && sentinel[0] == kEndOfTransmission)
            return isClosedCleanly(socket) && completeWithAll(true);
        // An empty sentinel takes whatever is held, even nothing, without waiting.
        if (sentinel.empty())
            return completeWithAll(!socket.isOpen());

        // Only what arrived since the last search is searched, less what a sentinel could straddle.
        size_t from = request.searched >= sentinel.size() ? request.searched - sentinel.size() + 1 : 0;
        // A match may not overlap the one before. With "aa" in "aaa", the first match ends at 2;
        // searching from 1 would count the middle letter twice.
        from = std::max(from, request.matchedUpTo);
        for (size_t found; (found = socket.buffer.view().find(sentinel, from)) != std::string_view::npos;) {
            from = request.matchedUpTo = found + sentinel.size();
            if (++request.sentinelsFound == request.sentinelsWanted) {
                request.count = static_cast<uint32_t>(request.matchedUpTo);
                return true;
            }
        }
        // These positions count from the front of the buffer. They stay valid because only the
        // head request is searched and nothing is taken before it completes.
        request.searched = held;
        // Without enough sentinels, a clean end delivers what is left, such as a last line with no
        // line feed.
        return isClosedCleanly(socket) && completeWithAll(true);
    }
    // Anything beyond the count stays for the next read: with 150 bytes held and 100 wanted, 50
    // remain.
    if (request.count > 0 && held >= request.count)
        return true;
    // A count of 0 without a sentinel means whatever has come, but at least one byte.
    if (request.count == 0)
        return held > 0 && completeWithAll(!socket.isOpen());
    // Fewer bytes than were asked for are delivered only when the stream ended cleanly and no more
    // can come.
    return isClosedCleanly(socket) && completeWithAll(true);
}

void ZKSocketCompleteReads(ZKSocket& socket)
{
    if (socket.quiet)
        return;
    // One arrival can complete several reads. If "a\nb\n" is held and two line reads wait, both
    // are posted in this loop.
    while (!socket.readQueue.empty() && ZKSocketReadIsComplete(socket)) {
        std::shared_ptr<ZKSocketReadRequest> request = socket.readQueue.front();
        std::string bytes = takeDelivered(socket, *request, 2);
        socket.readQueue.pop_front();
        if (host() && request->message)
            host()->post(request->owner, request->message, {nameOf(socket), dataOf(bytes)});
    }
    // Comes after the loop, because those reads may just have emptied the buffer and so made the
    // closed message due.
    reportClosedOnce(socket);
}

std::optional<std::string> ZKSocketRead(const ZKSocketPointer& held, ZKObjectHandle owner, uint32_t count,
                                        std::optional<std::string_view> sentinel, ZKNameRef message)
{
    ZKSocket& socket = *held;
    if (socket.datagram) {
        // Datagram reads are not queued. The message and owner stay on the socket and serve each
        // datagram that arrives, until another read replaces them.
        socket.message = ZKRef<ZKNameRef>::retain(message);
        socket.owner = std::move(owner);
        ZKSocketWatch(socket);
        return std::nullopt;
    }
    if (socket.accepting) {
        setResult("can't read from this socket");
        return std::nullopt;
    }
    std::shared_ptr<ZKSocketReadRequest> request = queueRead(socket, std::move(owner), count, sentinel, message);
    if (message) {
        // Lets receiveStream pass over one read that finds nothing, so that asking does not by
        // itself end the socket.
        socket.readRequested = true;
        ZKSocketCompleteReads(socket);
        // Completing a read at once may have set "eof", which must not be left as the result of a
        // call that only queued a request.
        if (ZKSocketHost* socketHost = host())
            socketHost->clearResult();
        ZKSocketWatch(socket);
        return std::nullopt;
    }
    // A socket whose connect is still going has nothing to read yet, and reading it now would fail.
    socket.quiet = true;
    if (socket.isOpen() && socket.connected)
        ZKSocketHandleReadable(held);
    std::optional<std::string> bytes = waitForRead(socket, request);
    // Needed after success as well as failure: waitForRead takes the bytes but leaves the request,
    // which would otherwise block the reads behind it.
    unlink(socket.readQueue, request);
    socket.quiet = false;
    ZKSocketWatch(socket);
    return bytes;
}

void ZKSocketWrite(std::string_view data, const ZKSocketPointer& held, ZKObjectHandle owner, ZKNameRef message)
{
    ZKSocket& socket = *held;
    if (socket.datagram)
        return writeDatagram(data, socket, owner, message);
    auto request = std::make_shared<ZKSocketWriteRequest>();
    request->deadline = now() + gZKNetwork.socketTimeout;
    request->owner = std::move(owner);
    request->message = ZKRef<ZKNameRef>::retain(message);
    request->data = data;
    request->secure = socket.secure;
    socket.writeQueue.push_back(request);
    // No message means a synchronous write. A socket that is still connecting only queues its
    // data, which ZKSocketHandleWritable sends once the connection stands.
    if (!message) {
        socket.quiet = true;
        if (socket.connected)
            sendQueued(held);
        waitForWrite(socket, request);
        unlink(socket.writeQueue, request);
        socket.quiet = false;

        // What arrived while the writer waited was held back; nothing else may come to deliver it.
        ZKSocketCompleteReads(socket);
    } else if (socket.connected) {
        // May send everything before this call returns, but the host runs the message later, so
        // the handler does not run inside the write.
        sendQueued(held);
    }
    ZKSocketWatch(socket);
}
