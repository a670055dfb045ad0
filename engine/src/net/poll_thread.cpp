// The poll thread. It sees only the descriptors that the main thread publishes, never a socket record, and hands what
// is ready back to the main thread, which it then waits for.
#include "net/socket.h"

#include "net/socket_list.h"
#include "runloop/notifications.h"
#include "system/descriptor.h"

#include <atomic>
#include <mutex>
#include <poll.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

struct Watched {
    std::weak_ptr<ZKSocket> socket;
    pollfd entry;
};

struct PollThread {
    std::mutex mutex;
    std::vector<Watched> watched;
    std::thread thread;
    std::atomic<bool> running = false;
    std::atomic<bool> finished = false;

    // While the thread is being stopped, what runs meanwhile must not start another.
    bool stopping = false;
    ZKDescriptor wakeRead;
    ZKDescriptor wakeWrite;
};

// The thread may still be blocked at exit, so this is never destroyed.
[[clang::no_destroy]] PollThread pollThread;

constexpr short kReadable = POLLIN;
constexpr short kWritable = POLLOUT;
constexpr short kTrouble = POLLERR | POLLHUP;

bool isWatched(const ZKSocket& socket)
{
    return socket.isOpen() && socket.state != ZKSocketState::Resolving &&
           socket.state != ZKSocketState::ResolutionFailed;
}

// A head that is all sent waits for its synchronous writer to take it off the queue. Asking for writability then
// would wake the thread at once, over and over, and keep the main thread busy taking readiness instead of returning
// to that writer.
bool hasUnsentBytes(const ZKSocket& socket)
{
    if (socket.writeQueue.empty())
        return false;
    const ZKSocketWriteRequest& head = *socket.writeQueue.front();
    return head.written < head.data.size();
}

short interestOf(const ZKSocket& socket)
{
    short events = 0;
    if (socket.accepting || (socket.connected && !socket.closing && !socket.sharesDescriptor))
        events |= kReadable;
    bool waitsForPeer = socket.connected && socket.tlsFlags & kZKTLSHandshakeWantsInput;
    if (!socket.connected || (hasUnsentBytes(socket) && !waitsForPeer))
        events |= kWritable;
    return events;
}

void publish()
{
    std::vector<Watched> watched;
    watched.reserve(gZKSockets.size());
    for (const ZKSocketPointer& socket : gZKSockets) {
        if (isWatched(*socket))
            watched.push_back({socket, {socket->descriptor, interestOf(*socket), 0}});
    }
    std::lock_guard lock(pollThread.mutex);
    pollThread.watched = std::move(watched);
}

void drainWakeUps()
{
    char bytes[64];
    while (read(pollThread.wakeRead.get(), bytes, sizeof bytes) > 0) {
    }
}

// On the main thread, for each socket in list order that the pass saw ready.
void handleReadiness(const std::vector<Watched>& ready)
{
    if (!pollThread.running)
        return;
    for (const Watched& each : ready) {
        ZKSocketPointer socket = each.socket.lock();
        if (!socket || socket->descriptor != each.entry.fd)
            continue;
        short events = each.entry.revents;
        if (events & POLLNVAL) {
            if (!socket->quiet) {
                socket->error = "select error";
                ZKSocketCloseAndReport(*socket);
            }
            continue;
        }

        // A close or an error on a connection is found out by reading it.
        bool connecting = !socket->connected && !socket->accepting;
        if ((events & kReadable || (events & kTrouble && !connecting)) && !socket->sharesDescriptor)
            ZKSocketHandleReadable(socket);
        if (socket->isOpen() && socket->descriptor == each.entry.fd && events & (kWritable | kTrouble) &&
            (connecting || !socket->writeQueue.empty()))
            ZKSocketHandleWritable(socket);
    }
    ZKSocketWakePollThread();
}

void run()
{
    std::vector<Watched> watched;
    std::vector<pollfd> entries;
    while (pollThread.running) {
        {
            std::lock_guard lock(pollThread.mutex);
            watched = pollThread.watched;
        }
        entries.assign(1, {pollThread.wakeRead.get(), kReadable, 0});
        for (const Watched& each : watched)
            entries.push_back(each.entry);
        if (poll(entries.data(), entries.size(), -1) <= 0)
            continue;
        if (entries[0].revents) {
            drainWakeUps();
            continue;
        }

        std::vector<Watched> ready;
        for (size_t index = 1; index < entries.size(); ++index) {
            if (entries[index].revents) {
                ready.push_back(watched[index - 1]);
                ready.back().entry.revents = entries[index].revents;
            }
        }
        if (!ZKNotifyPush([&ready](bool) { handleReadiness(ready); }, {.blocking = true}))
            break;
    }
    pollThread.finished = true;
}

bool start()
{
    if (!pollThread.wakeRead && !ZKCreatePipe(pollThread.wakeRead, pollThread.wakeWrite))
        return false;
    ZKSetDescriptorNonBlocking(pollThread.wakeRead.get());
    ZKSetDescriptorNonBlocking(pollThread.wakeWrite.get());
    pollThread.running = true;
    pollThread.finished = false;
    pollThread.thread = std::thread(run);
    return true;
}

} // namespace

bool ZKSocketWakePollThread()
{
    publish();
    if (pollThread.stopping)
        return false;
    if (!pollThread.running)
        return start();
    static constexpr char kWakeUp = '1';

    // A full pipe already holds a wake-up.
    return write(pollThread.wakeWrite.get(), &kWakeUp, 1) == 1 || errno == EAGAIN;
}

void ZKSocketPollThreadStop()
{
    if (!pollThread.running)
        return;
    pollThread.stopping = true;
    pollThread.running = false;
    static constexpr char kWakeUp = '1';
    [[maybe_unused]] ssize_t written = write(pollThread.wakeWrite.get(), &kWakeUp, 1);

    // The thread may be waiting for the main thread to take its readiness, which does nothing now.
    while (!pollThread.finished) {
        ZKNotifyDispatch(false);
        std::this_thread::yield();
    }
    pollThread.thread.join();
    pollThread.stopping = false;
    std::lock_guard lock(pollThread.mutex);
    pollThread.watched.clear();
}
