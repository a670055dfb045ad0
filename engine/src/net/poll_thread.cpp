// The poll thread. Each descriptor is registered with the kernel once and changed only when its socket's interest
// changes, so a wake costs what is ready, not what is open. The thread sees tokens and events, never a socket record,
// and hands what is ready back to the main thread, which it then waits for.
#include "net/socket.h"

#include "net/socket_list.h"
#include "runloop/notifications.h"
#include "system/descriptor.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <sys/epoll.h>
#include <thread>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace {

// The sockets that use one descriptor: one socket, or a datagram listener and the per-sender sockets that reply
// through it. Main thread only.
struct Registration {
    int descriptor = -1;
    uint32_t events = 0;
    std::vector<std::pair<const ZKSocket*, std::weak_ptr<ZKSocket>>> members;
};

struct Ready {
    uint64_t token;
    uint32_t events;
};

struct PollThread {
    std::thread thread;
    std::atomic<bool> running = false;
    std::atomic<bool> finished = false;

    // While the thread is being stopped, what runs meanwhile must not start another.
    bool stopping = false;
    ZKDescriptor poller;
    ZKDescriptor wakeRead;
    ZKDescriptor wakeWrite;

    std::unordered_map<uint64_t, Registration> registrations;
    std::unordered_map<int, uint64_t> tokenOfDescriptor;
    uint64_t nextToken = kFirstToken;

    static constexpr uint64_t kWakeToken = 0;
    static constexpr uint64_t kFirstToken = 1;
};

// The thread may still be blocked at exit, so this is never destroyed.
[[clang::no_destroy]] PollThread pollThread;

constexpr uint32_t kReadable = EPOLLIN;
constexpr uint32_t kWritable = EPOLLOUT;
constexpr uint32_t kTrouble = EPOLLERR | EPOLLHUP;
constexpr int kReadyPerWait = 256;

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

uint32_t interestOf(const ZKSocket& socket)
{
    uint32_t events = 0;
    if (socket.accepting || (socket.connected && !socket.closing && !socket.sharesDescriptor))
        events |= kReadable;
    bool waitsForPeer = socket.connected && socket.tlsFlags & kZKTLSHandshakeWantsInput;
    if (!socket.connected || (hasUnsentBytes(socket) && !waitsForPeer))
        events |= kWritable;
    return events;
}

// Adds or changes the kernel's registration; a descriptor that was closed and opened again under the same number may
// be registered, or not, whatever the table says.
void control(int operation, const Registration& registration, uint64_t token)
{
    epoll_event event = {.events = registration.events, .data = {.u64 = token}};
    if (epoll_ctl(pollThread.poller.get(), operation, registration.descriptor, &event) == 0)
        return;
    if (operation == EPOLL_CTL_ADD && errno == EEXIST)
        epoll_ctl(pollThread.poller.get(), EPOLL_CTL_MOD, registration.descriptor, &event);
    else if (operation == EPOLL_CTL_MOD && errno == ENOENT)
        epoll_ctl(pollThread.poller.get(), EPOLL_CTL_ADD, registration.descriptor, &event);
}

uint32_t eventsOfMembers(const Registration& registration)
{
    uint32_t events = 0;
    for (const auto& [member, weak] : registration.members) {
        if (ZKSocketPointer socket = weak.lock())
            events |= socket->watchedEvents;
    }
    return events;
}

void leave(ZKSocket& socket)
{
    auto found = pollThread.registrations.find(socket.watchToken);
    socket.watchToken = 0;
    socket.watchedEvents = 0;
    if (found == pollThread.registrations.end())
        return;
    Registration& registration = found->second;
    std::erase_if(registration.members, [&](const auto& member) { return member.first == &socket; });
    if (!registration.members.empty()) {
        registration.events = eventsOfMembers(registration);
        control(EPOLL_CTL_MOD, registration, found->first);
        return;
    }
    auto token = pollThread.tokenOfDescriptor.find(registration.descriptor);
    if (token != pollThread.tokenOfDescriptor.end() && token->second == found->first) {
        epoll_ctl(pollThread.poller.get(), EPOLL_CTL_DEL, registration.descriptor, nullptr);
        pollThread.tokenOfDescriptor.erase(token);
    }
    pollThread.registrations.erase(found);
}

void join(ZKSocket& socket, int descriptor, uint32_t events)
{
    auto [token, added] = pollThread.tokenOfDescriptor.try_emplace(descriptor, pollThread.nextToken);
    if (added)
        ++pollThread.nextToken;
    Registration& registration = pollThread.registrations[token->second];
    registration.descriptor = descriptor;
    registration.members.emplace_back(&socket, socket.weak_from_this());
    socket.watchToken = token->second;
    socket.watchedEvents = events;
    registration.events = eventsOfMembers(registration) | events;
    control(added ? EPOLL_CTL_ADD : EPOLL_CTL_MOD, registration, token->second);
}

void drainWakeUps()
{
    char bytes[64];
    while (read(pollThread.wakeRead.get(), bytes, sizeof bytes) > 0) {
    }
}

struct ReadySocket {
    ZKSocketPointer socket;
    int descriptor;
    uint32_t events;
};

// The sockets behind the tokens, in list order.
std::vector<ReadySocket> socketsOf(const std::vector<Ready>& ready)
{
    std::vector<ReadySocket> sockets;
    for (const Ready& each : ready) {
        auto found = pollThread.registrations.find(each.token);
        if (found == pollThread.registrations.end())
            continue;
        for (const auto& [member, weak] : found->second.members) {
            if (ZKSocketPointer socket = weak.lock())
                sockets.push_back({std::move(socket), found->second.descriptor, each.events});
        }
    }
    std::ranges::sort(sockets, {}, [](const ReadySocket& each) { return each.socket->serial; });
    return sockets;
}

// On the main thread.
void handleReadiness(const std::vector<Ready>& ready)
{
    if (!pollThread.running)
        return;
    for (const ReadySocket& each : socketsOf(ready)) {
        const ZKSocketPointer& socket = each.socket;
        if (socket->descriptor != each.descriptor)
            continue;

        // A close or an error on a connection is found out by reading it.
        bool connecting = !socket->connected && !socket->accepting;
        if ((each.events & kReadable || (each.events & kTrouble && !connecting)) && !socket->sharesDescriptor)
            ZKSocketHandleReadable(socket);
        if (socket->isOpen() && socket->descriptor == each.descriptor && each.events & (kWritable | kTrouble) &&
            (connecting || !socket->writeQueue.empty()))
            ZKSocketHandleWritable(socket);
        ZKSocketWatch(*socket);
    }
}

void run()
{
    std::vector<epoll_event> events(kReadyPerWait);
    while (pollThread.running) {
        int count = epoll_wait(pollThread.poller.get(), events.data(), kReadyPerWait, -1);
        std::vector<Ready> ready;
        for (int index = 0; index < count; ++index) {
            if (events[index].data.u64 == PollThread::kWakeToken)
                drainWakeUps();
            else
                ready.push_back({events[index].data.u64, events[index].events});
        }
        if (ready.empty() || !pollThread.running)
            continue;
        if (!ZKNotifyPush([ready = std::move(ready)](bool) { handleReadiness(ready); }, {.blocking = true}))
            break;
    }
    pollThread.finished = true;
}

bool openDescriptors()
{
    if (pollThread.poller)
        return true;
    ZKDescriptor poller(epoll_create1(EPOLL_CLOEXEC));
    if (!poller || !ZKCreatePipe(pollThread.wakeRead, pollThread.wakeWrite))
        return false;
    ZKSetDescriptorNonBlocking(pollThread.wakeRead.get());
    ZKSetDescriptorNonBlocking(pollThread.wakeWrite.get());
    epoll_event wake = {.events = EPOLLIN, .data = {.u64 = PollThread::kWakeToken}};
    if (epoll_ctl(poller.get(), EPOLL_CTL_ADD, pollThread.wakeRead.get(), &wake) != 0)
        return false;
    pollThread.poller = std::move(poller);
    return true;
}

bool start()
{
    if (!openDescriptors())
        return false;
    pollThread.running = true;
    pollThread.finished = false;
    pollThread.thread = std::thread(run);
    return true;
}

// Forgets every registration, as the sockets may live on into another thread.
void forgetRegistrations()
{
    for (auto& [token, registration] : pollThread.registrations) {
        epoll_ctl(pollThread.poller.get(), EPOLL_CTL_DEL, registration.descriptor, nullptr);
        for (const auto& [member, weak] : registration.members) {
            if (ZKSocketPointer socket = weak.lock())
                socket->watchToken = 0, socket->watchedEvents = 0;
        }
    }
    pollThread.registrations.clear();
    pollThread.tokenOfDescriptor.clear();
}

} // namespace

bool ZKSocketWatch(ZKSocket& socket)
{
    if (pollThread.stopping)
        return false;
    if (!pollThread.running && !start())
        return false;
    int descriptor = isWatched(socket) ? socket.descriptor : -1;
    uint32_t events = descriptor >= 0 ? interestOf(socket) : 0;
    auto current = pollThread.registrations.find(socket.watchToken);
    if (current == pollThread.registrations.end() || current->second.descriptor != descriptor) {
        leave(socket);
        if (descriptor >= 0)
            join(socket, descriptor, events);
    } else if (socket.watchedEvents != events) {
        socket.watchedEvents = events;
        current->second.events = eventsOfMembers(current->second);
        control(EPOLL_CTL_MOD, current->second, current->first);
    }
    ZKSocketListNoteChange(socket);
    return true;
}

void ZKSocketUnwatch(ZKSocket& socket)
{
    if (socket.watchToken != 0)
        leave(socket);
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
    forgetRegistrations();
}
