// The framed connection of peer_link.h, over a non-blocking POSIX socket.
#include "externals/tolvGK/peer_link.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Turns a non-blocking socket into a stream of whole frames. Output is queued as text and written
// when the poll loop finds the socket writable; input gathers in a buffer until a frame is
// complete, then goes to the received callback. An outgoing link first waits for its connection to
// finish, while its queue may already fill. Errors and the peer's closing end in fail, which
// closes the link before it reports.
constexpr size_t kReceiveChunk = 64 * 1024;
constexpr size_t kHeaderBytes = 5;

constexpr const char* kClosedByPeer = "the peer closed the connection";
constexpr const char* kBadFrame = "the peer sent a frame that is not understood";

// Sends the highest byte first: a length of 300 becomes 0, 0, 1, 44 after the kind. The string is
// built with an explicit size because these bytes may be NUL.
std::string header(PeerFrame kind, uint32_t length)
{
    const char bytes[kHeaderBytes] = {char(kind), char(length >> 24), char(length >> 16), char(length >> 8),
                                      char(length)};
    return {bytes, kHeaderBytes};
}

uint32_t lengthAt(const std::string& input)
{
    uint32_t length = 0;
    // Starts after the kind byte. The cast to uint8_t keeps bytes from 128 up from being
    // sign-extended over the higher ones; 0, 0, 1, 44 gives 1 * 256 + 44 = 300.
    for (size_t i = 1; i < kHeaderBytes; ++i)
        length = length << 8 | uint8_t(input[i]);
    return length;
}

bool isKnownKind(uint8_t kind)
{
    return kind >= uint8_t(PeerFrame::Hello) && kind <= uint8_t(PeerFrame::Data);
}

} // namespace

PeerLink::PeerLink(VXPollLoop& loop, int descriptor, Origin origin, Events events)
    : m_descriptor(loop), m_connecting(origin == Origin::Connecting), m_events(std::move(events))
{
    m_descriptor.reset(descriptor);
}

std::shared_ptr<PeerLink> PeerLink::connect(VXPollLoop& loop, const sockaddr_in& address, Events events,
                                            std::string& reason)
{
    VXDescriptor descriptor(socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!descriptor) {
        reason = strerror(errno);
        return nullptr;
    }
    // EINPROGRESS is the usual answer of a non-blocking socket; finishConnecting learns the
    // outcome later.
    if (::connect(descriptor.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 &&
        errno != EINPROGRESS) {
        reason = strerror(errno);
        return nullptr;
    }
    std::shared_ptr<PeerLink> link(new PeerLink(loop, descriptor.release(), Origin::Connecting, std::move(events)));
    // Not done in the constructor, since weak_from_this yields nothing until a shared_ptr owns the
    // link.
    link->updateWatch();
    return link;
}

std::shared_ptr<PeerLink> PeerLink::adopt(VXPollLoop& loop, int descriptor, Events events)
{
    std::shared_ptr<PeerLink> link(new PeerLink(loop, descriptor, Origin::Accepted, std::move(events)));
    link->updateWatch();
    return link;
}

PeerLink::~PeerLink()
{
    close();
}

void PeerLink::close()
{
    m_descriptor.reset();
    m_output.clear();
}

void PeerLink::send(PeerFrame kind, const std::string& bytes)
{
    // The other end would cut the link off at such a frame.
    if (!m_descriptor || bytes.size() > kPeerFrameLimit)
        return;
    m_output += header(kind, uint32_t(bytes.size()));
    m_output += bytes;
    updateWatch();
}

void PeerLink::updateWatch()
{
    if (!m_descriptor)
        return;
    // Write readiness is asked for only while output waits, as an idle socket is nearly always
    // writable and would keep waking the loop.
    const short events = m_connecting ? kVXPollWrite : short(kVXPollRead | (m_output.empty() ? 0 : kVXPollWrite));
    // The watch holds the link only weakly: the session owns it, and may drop it from inside a callback.
    m_descriptor.watch(events, [weak = weak_from_this()](short ready) {
        if (const std::shared_ptr<PeerLink> self = weak.lock())
            self->onReady(ready);
    });
}

void PeerLink::onReady(short events)
{
    if (m_connecting)
        return finishConnecting();
    if (events & (kVXPollRead | POLLHUP | POLLERR))
        receive();
    // receive may have closed the link, so the descriptor is checked again.
    if (m_descriptor && (events & kVXPollWrite))
        flush();
}

void PeerLink::finishConnecting()
{
    int failure = 0;
    socklen_t length = sizeof failure;
    // Writable means only that the attempt has ended; SO_ERROR tells whether it succeeded.
    getsockopt(m_descriptor.get(), SOL_SOCKET, SO_ERROR, &failure, &length);
    if (failure != 0)
        return fail(strerror(failure));
    m_connecting = false;
    // Starts reading, and writing too if a hello was queued meanwhile.
    updateWatch();
}

void PeerLink::receive()
{
    const size_t before = m_input.size();
    m_input.resize(before + kReceiveChunk);
    const ssize_t count = recv(m_descriptor.get(), m_input.data() + before, kReceiveChunk, 0);
    // Cuts the buffer back to what came; an error's -1 counts as 0.
    m_input.resize(before + size_t(std::max<ssize_t>(count, 0)));
    if (count < 0 && (errno == EAGAIN || errno == EINTR))
        return;
    if (count < 0)
        return fail(strerror(errno));
    if (!takeFrames())
        return;
    if (count == 0)
        fail(kClosedByPeer);
}

// Hands on every whole frame that has come; false once the link has failed or been closed meanwhile.
bool PeerLink::takeFrames()
{
    // A callback may drop the session's last hold on this link, which must outlive the loop.
    const std::shared_ptr<PeerLink> keep = shared_from_this();
    size_t start = 0;
    while (m_descriptor && m_input.size() - start >= kHeaderBytes) {
        const std::string head = m_input.substr(start, kHeaderBytes);
        const uint32_t length = lengthAt(head);
        // The limit is read afresh for each frame, so an admit() made in the callback already
        // holds for the next frame in the same buffer.
        if (!isKnownKind(uint8_t(head[0])) || length > m_frameLimit) {
            fail(kBadFrame);
            return false;
        }
        // An incomplete frame stays in m_input until more bytes come.
        if (m_input.size() - start - kHeaderBytes < length)
            break;
        std::string bytes = m_input.substr(start + kHeaderBytes, length);
        start += kHeaderBytes + length;
        m_events.received(*this, PeerFrame(head[0]), std::move(bytes));
    }
    m_input.erase(0, start);
    return bool(m_descriptor);
}

void PeerLink::flush()
{
    while (!m_output.empty()) {
        // MSG_NOSIGNAL makes a broken connection an error here instead of a SIGPIPE that would end
        // the process.
        const ssize_t count = ::send(m_descriptor.get(), m_output.data(), m_output.size(), MSG_NOSIGNAL);
        if (count < 0 && (errno == EAGAIN || errno == EINTR))
            break;
        if (count < 0)
            return fail(strerror(errno));
        m_output.erase(0, size_t(count));
    }
    updateWatch();
}

void PeerLink::fail(const std::string& reason)
{
    const std::shared_ptr<PeerLink> keep = shared_from_this();
    // Closed first, so that a send from the callback does nothing.
    close();
    m_events.closed(*this, reason);
}
