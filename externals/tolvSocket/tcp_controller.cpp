// The TCP side of the socket external, over non-blocking POSIX sockets on the external's poll thread.
#include "externals/tolvSocket/tcp_controller.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// The most that one call of receive() takes in, and also the least amount of read input worth
// erasing from the front of the buffer.
constexpr size_t kReceiveChunk = 64 * 1024;
// Past this much unread input the socket stops reading until a script reads some.
constexpr size_t kInputLimit = 64 * 1024 * 1024;
constexpr int kListenBacklog = 64;

constexpr const char* kPeerClosed = "Socket closed by remote peer";
constexpr const char* kReadTimedOut = "Read operation timed out";
constexpr const char* kWriteTimedOut = "Write operation timed out";

} // namespace

// Takes ownership of the descriptor. The state must be set before updateWatch(), which derives the
// watched events from it.
void TcpController::adopt(int descriptor, State state)
{
    m_descriptor.reset(descriptor);
    m_state = state;
    updateWatch();
}

// Ends all activity without a message of its own. The Idle state makes a lookup that answers later
// drop its result, and it ends the loop in serviceReads().
void TcpController::stop()
{
    cancelTimer(m_readTimer);
    cancelTimer(m_writeTimer);
    m_reads.clear();
    m_writes.clear();
    m_state = State::Idle;
    SocketController::stop();
}

// Recomputes the watched events from the state and the queues, so it has to run after a change to
// either. While a name is still being looked up there is no descriptor; finishConnecting() calls
// this again for writes queued by then.
void TcpController::updateWatch()
{
    if (!m_descriptor)
        return;
    short events = 0;
    // A stream whose peer has closed stays readable for good, so watching it further would wake
    // the loop without end.
    if (m_state == State::Listening ||
        (m_state == State::Connected && !m_peerClosed && m_input.size() - m_inputStart < kInputLimit))
        events |= kVXPollRead;
    // The end of a connection attempt shows as writability. Once connected, writability is watched
    // only while writes wait, since an idle socket is nearly always writable.
    if (m_state == State::Connecting || (m_state == State::Connected && !m_writes.empty()))
        events |= kVXPollWrite;
    // The watch holds the controller, so that one displaced from its name lives on until its socket ends.
    m_descriptor.watch(events, [self = std::static_pointer_cast<TcpController>(shared_from_this())](short ready) {
        self->onReady(ready);
    });
}

void TcpController::connect(const SocketEndpoint& endpoint)
{
    m_state = State::Resolving;
    // The lookup holds the controller, as its watch will, and a socket closed meanwhile lets the answer go.
    m_registry.resolver().resolve(endpoint, SOCK_STREAM,
                                  [self = std::static_pointer_cast<TcpController>(shared_from_this())](
                                      std::optional<SocketAddress> address, const std::string& error) {
                                      // stop() has set another state if the socket was closed
                                      // during the lookup.
                                      if (self->m_state != State::Resolving)
                                          return;
                                      if (!address)
                                          return self->disconnect(error);
                                      self->connectTo(*address);
                                  });
}

// A connection that succeeds at once takes the same path as one in progress: the socket is
// writable, so the first wake-up leads to finishConnecting().
void TcpController::connectTo(const SocketAddress& address)
{
    VXDescriptor descriptor(socket(address.storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!descriptor)
        return disconnect(SocketErrorText(errno));
    if (::connect(descriptor.get(), address.get(), address.length) != 0 && errno != EINPROGRESS) {
        // The error is kept before the descriptor is reset, which may overwrite errno.
        const int failure = errno;
        descriptor.reset();
        return disconnect(SocketErrorText(failure));
    }
    adopt(descriptor.release(), State::Connecting);
}

std::optional<std::string> TcpController::listen(uint16_t port)
{
    VXDescriptor descriptor(SocketBindEveryInterface(SOCK_STREAM, port));
    if (!descriptor)
        return SocketErrorText(errno);
    if (::listen(descriptor.get(), kListenBacklog) != 0)
        return SocketErrorText(errno);
    adopt(descriptor.release(), State::Listening);
    return std::nullopt;
}

// Queues a read and tries at once to serve it from input that has already arrived. Only the front
// read has a running timer; one queued before the connection stands gets its timer in
// finishConnecting().
void TcpController::read(int32_t length, std::string delimiter, double timeout)
{
    m_reads.push_back({length, std::move(delimiter), timeout});
    if (m_reads.size() == 1 && m_state == State::Connected)
        startTimer(m_readTimer, timeout, kReadTimedOut);
    serviceReads();
}

// Nothing is sent here: the data joins the queue, and send() takes it once the poll loop reports
// the socket writable.
void TcpController::write(std::string data, double timeout)
{
    m_writes.push_back({std::move(data), 0, timeout});
    if (m_writes.size() == 1 && m_state == State::Connected)
        startTimer(m_writeTimer, timeout, kWriteTimedOut);
    updateWatch();
}

// Dispatches a wake-up by state, since the same events mean different things to a connecting, a
// listening and a connected socket.
void TcpController::onReady(short events)
{
    // Keeps the controller while it may take itself out of the registry.
    const std::shared_ptr<SocketController> keep = shared_from_this();
    if (m_state == State::Connecting)
        return finishConnecting();
    if (m_state == State::Listening)
        return acceptAll();
    if (m_state != State::Connected)
        return;
    // A hang-up or an error also goes to receive(), where recv() tells what happened: remaining
    // data, the end of the stream or an error code.
    if (events & (kVXPollRead | POLLHUP | POLLERR))
        receive();
    // The state is checked again because receive() may have disconnected.
    if (m_state == State::Connected && (events & kVXPollWrite))
        send();
}

void TcpController::finishConnecting()
{
    int failure = 0;
    socklen_t length = sizeof failure;
    // A non-blocking connect leaves its outcome in SO_ERROR; 0 means that the connection stands.
    getsockopt(m_descriptor.get(), SOL_SOCKET, SO_ERROR, &failure, &length);
    if (failure != 0)
        return disconnect(SocketErrorText(failure));
    m_state = State::Connected;
    post("tolvSocketConnected", {VXMessageArgument::text(m_name)});
    // Operations queued during the lookup or the connecting start their time-outs only now, so
    // that time does not count against them.
    if (!m_reads.empty())
        startTimer(m_readTimer, m_reads.front().timeout, kReadTimedOut);
    if (!m_writes.empty())
        startTimer(m_writeTimer, m_writes.front().timeout, kWriteTimedOut);
    updateWatch();
    serviceReads();
}

void TcpController::acceptAll()
{
    // One wake-up can stand for several waiting connections, so they are taken until accept4()
    // gives no more.
    for (;;) {
        sockaddr_storage peer{};
        socklen_t length = sizeof peer;
        const int descriptor =
            accept4(m_descriptor.get(), reinterpret_cast<sockaddr*>(&peer), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (descriptor < 0)
            return;
        // The new connection reports to the listener's target and is registered under its peer's
        // address, the name that the message passes on.
        auto accepted = std::make_shared<TcpController>(m_registry, m_target);
        accepted->setName(SocketAddressText(reinterpret_cast<const sockaddr*>(&peer)));
        m_registry.add(accepted->name(), accepted);
        accepted->adopt(descriptor, State::Connected);
        post("tolvSocketNewConnection", {VXMessageArgument::text(accepted->name())});
    }
}

// Takes in one chunk, serves the queued reads from it, then reports partial progress or the end of
// the stream. Data beyond the chunk is left for the next wake-up.
void TcpController::receive()
{
    // With 70000 bytes read of 100000, both conditions hold and the 30000 unread bytes move to the
    // front. With 70000 of 200000, the buffer stays as it is.
    if (m_inputStart > kReceiveChunk && m_inputStart * 2 > m_input.size()) {
        // Read input is dropped now and then, not on every read, so that reading stays linear.
        m_input.erase(0, m_inputStart);
        // The search position is an index into the same buffer and has to move along with it,
        // stopping at 0.
        m_searchFrom -= std::min(m_searchFrom, m_inputStart);
        m_inputStart = 0;
    }
    const size_t before = m_input.size();
    // The buffer grows by a full chunk so that recv() can write straight into it, and is then cut
    // to what came. A failure counts as 0 bytes and restores the old length.
    m_input.resize(before + kReceiveChunk);
    const ssize_t count = recv(m_descriptor.get(), m_input.data() + before, kReceiveChunk, 0);
    m_input.resize(before + static_cast<size_t>(std::max<ssize_t>(count, 0)));
    if (count < 0 && (errno == EAGAIN || errno == EINTR))
        return;
    if (count < 0)
        return disconnect(SocketErrorText(errno));
    // A count of 0 is the peer's orderly end. Disconnecting waits until serviceReads() has
    // answered the reads that the buffered input can still satisfy.
    if (count == 0)
        m_peerClosed = true;
    serviceReads();
    if (m_state != State::Connected)
        return;
    // A read of a length or up to a delimiter that this step has not finished reports its progress.
    if (count > 0 && !m_reads.empty() && (m_reads.front().length > 0 || !m_reads.front().delimiter.empty()))
        post("tolvSocketDidReadPartialDataOfLength",
             {VXMessageArgument::text(m_name), VXMessageArgument::integer(int32_t(count))});
    if (m_peerClosed)
        return disconnect(kPeerClosed);
    updateWatch();
}

// Gives the front read its data, or none while the input does not suffice; in that case nothing is
// consumed. A delimiter takes precedence over a length.
std::optional<std::string> TcpController::takeForRead(const ReadOperation& operation)
{
    const size_t available = m_input.size() - m_inputStart;
    size_t taken = 0;
    if (!operation.delimiter.empty()) {
        const size_t from = std::max(m_searchFrom, m_inputStart);
        const size_t found = m_input.find(operation.delimiter, from);
        if (found == std::string::npos) {
            // The next search starts where this one could still find the delimiter begun.
            const size_t tail = operation.delimiter.size() - 1;
            // With the delimiter CR LF and the input "abc" CR, the size is 4 and the tail 1, so
            // the next search starts at 3. When LF arrives, the match is found at 3 and 5 bytes
            // are taken.
            m_searchFrom = std::max(m_inputStart, m_input.size() > tail ? m_input.size() - tail : 0);
            return std::nullopt;
        }
        taken = found + operation.delimiter.size() - m_inputStart;
    } else if (operation.length > 0) {
        if (available < size_t(operation.length))
            return std::nullopt;
        taken = size_t(operation.length);
    } else {
        if (available == 0)
            return std::nullopt;
        taken = available;
    }
    std::string data = m_input.substr(m_inputStart, taken);
    m_inputStart += taken;
    // The next read may have another delimiter, so its search starts at the first unread byte.
    m_searchFrom = m_inputStart;
    return data;
}

void TcpController::serviceReads()
{
    // One arrival can complete several reads: two reads up to a line feed are both answered by
    // "a", line feed, "b", line feed.
    while (m_state == State::Connected && !m_reads.empty()) {
        std::optional<std::string> data = takeForRead(m_reads.front());
        if (!data)
            return;
        m_reads.pop_front();
        cancelTimer(m_readTimer);
        post("tolvSocketDidReadData", {VXMessageArgument::text(m_name), VXMessageArgument::data(std::move(*data))});
        // The next read's time-out counts from here, not from when it was queued.
        if (!m_reads.empty())
            startTimer(m_readTimer, m_reads.front().timeout, kReadTimedOut);
    }
}

// Sends queued writes in order until the kernel takes no more, then updates the watch, which drops
// the write event when the queue is empty.
void TcpController::send()
{
    while (!m_writes.empty()) {
        WriteOperation& operation = m_writes.front();
        const size_t left = operation.data.size() - operation.written;
        // An empty write skips the system call and completes with a count of 0. MSG_NOSIGNAL turns
        // a broken connection into an error code instead of a SIGPIPE that would end the process.
        const ssize_t count =
            left ? ::send(m_descriptor.get(), operation.data.data() + operation.written, left, MSG_NOSIGNAL) : 0;
        if (count < 0 && (errno == EAGAIN || errno == EINTR))
            break;
        if (count < 0)
            return disconnect(SocketErrorText(errno));
        // If 65536 of 100000 bytes are taken, the write stays at the front and the next wake-up
        // goes on with the remaining 34464.
        operation.written += size_t(count);
        if (operation.written < operation.data.size()) {
            post("tolvSocketDidWritePartialDataOfLength",
                 {VXMessageArgument::text(m_name), VXMessageArgument::integer(int32_t(count))});
            break;
        }
        m_writes.pop_front();
        cancelTimer(m_writeTimer);
        post("tolvSocketDidWriteData", {VXMessageArgument::text(m_name)});
        if (!m_writes.empty())
            startTimer(m_writeTimer, m_writes.front().timeout, kWriteTimedOut);
    }
    updateWatch();
}

// The text is kept as a bare pointer until the timer fires, so it must be a constant that lives as
// long as the program.
void TcpController::startTimer(VXPollLoop::TimerId& timer, double timeout, const char* text)
{
    cancelTimer(timer);
    if (timeout < 0)
        return;
    const auto when = VXPollLoop::Clock::now() +
                      std::chrono::duration_cast<VXPollLoop::Clock::duration>(std::chrono::duration<double>(timeout));
    // A weak reference, so that a pending timer does not keep the controller alive.
    const std::weak_ptr<SocketController> weak = shared_from_this();
    timer = loop().addTimer(when, [weak, text] {
        if (const auto self = std::static_pointer_cast<TcpController>(weak.lock()))
            self->disconnect(text);
    });
}

void TcpController::cancelTimer(VXPollLoop::TimerId& timer)
{
    // 0 stands for no timer, so cancelling twice does no harm.
    if (timer)
        loop().cancelTimer(timer);
    timer = 0;
}

// The common end for errors, time-outs and the peer's closing. Operations still queued are dropped
// by stop() without messages of their own; the error text here covers them.
void TcpController::disconnect(const std::string& error)
{
    // Stopping and unregistering can release the other references to this controller, which is
    // still running this method.
    const std::shared_ptr<SocketController> keep = shared_from_this();
    post("tolvSocketDidDisconnect", {VXMessageArgument::text(m_name), VXMessageArgument::text(error)});
    stop();
    unregister();
}
