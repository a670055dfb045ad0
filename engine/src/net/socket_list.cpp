// The sockets that scripts have open, and their time-outs.
#include "net/socket_list.h"

#include "foundation/name.h"
#include "foundation/string.h"
#include "net/network_globals.h"
#include "net/socket_host.h"
#include "runloop/runloop_globals.h"
#include "support/names.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <queue>
#include <unordered_map>

namespace {

// Finds open sockets by name, reports those stuck past a deadline and lets go of closed ones once
// they are drained. gZKSockets holds the sockets themselves; the index beside it has only weak
// pointers, by name, by time of the next check, and for those closed or quiet. ZKSocketListAdd
// enters a socket, and ZKSocketListNoteChange must hear of later changes, or a nearer deadline and
// a close go unseen. The sweep then does what is due, and lookups run it first.
constexpr double kNever = std::numeric_limits<double>::infinity();

// A queued check is not altered when its socket's deadline moves. Another is pushed, and the old
// one is known by a time that differs from the socket's timeoutCheck.
struct TimeoutCheck {
    double at;
    std::weak_ptr<ZKSocket> socket;
    bool operator>(const TimeoutCheck& other) const { return at > other.at; }
};

// Main thread only, beside gZKSockets.
struct SocketIndex {
    // By caseless name, each in list order.
    std::unordered_map<uintptr_t, std::vector<std::weak_ptr<ZKSocket>>> byName;

    // The earliest first. A check is stale once its socket has scheduled another.
    std::priority_queue<TimeoutCheck, std::vector<TimeoutCheck>, std::greater<>> checks;

    // Sockets that wait in a synchronous operation, checked again when it ends.
    std::vector<std::weak_ptr<ZKSocket>> quiet;

    // Listed sockets whose descriptor closed, until they are drained.
    std::vector<std::weak_ptr<ZKSocket>> closed;
    uint64_t nextSerial = 0;
};

// Not destroyed at exit, so ZKSocketsFinalize is what empties it.
[[clang::no_destroy]] SocketIndex sockets;

// A socket that ended cleanly stays until what it received has been read; one that failed has nothing more to give,
// since its error has been reported.
bool isFinished(const ZKSocket& socket)
{
    // A socket still resolving its host may not be open yet, which must not pass for having
    // closed.
    return !socket.quiet && !socket.isOpen() && (socket.buffer.empty() || socket.error) &&
           socket.state != ZKSocketState::Resolving;
}

// Only the head of each queue is timed, since the requests behind it cannot progress before it
// does.
double firstRequestDeadline(const ZKSocket& socket)
{
    double deadline = kNever;
    if (!socket.readQueue.empty())
        deadline = std::min(deadline, socket.readQueue.front()->deadline);
    if (!socket.writeQueue.empty())
        deadline = std::min(deadline, socket.writeQueue.front()->deadline);
    return deadline;
}

double firstDeadline(const ZKSocket& socket)
{
    if (socket.accepting)
        return kNever;
    return std::min(socket.datagram ? kNever : socket.deadline, firstRequestDeadline(socket));
}

void schedule(ZKSocket& socket, double at)
{
    // Recorded even for kNever, so that any finite deadline later counts as nearer and is
    // scheduled.
    socket.timeoutCheck = at;
    if (at < kNever)
        sockets.checks.push({at, socket.weak_from_this()});
}

// The deadlines are renewed, so the message repeats for as long as the socket is stuck.
void reportTimeout(ZKSocket& socket, double now)
{
    // With a time-out of 10 seconds, a report at 100 moves the deadlines to 110, the earliest time
    // after which the next report can come.
    double renewed = now + gZKNetwork.socketTimeout;
    if (!socket.datagram)
        socket.deadline = renewed;
    if (!socket.readQueue.empty())
        socket.readQueue.front()->deadline = renewed;
    if (!socket.writeQueue.empty())
        socket.writeQueue.front()->deadline = renewed;
    if (ZKSocketHost* host = ZKSocketGetHost())
        host->post(socket.owner, kZKNameSocketTimeout, {ZKRef<ZKValueRef>::retain(ZKNameGetString(socket.name))});
}

void checkTimeout(ZKSocket& socket, double now)
{
    // No message goes out during a synchronous operation, which watches its own deadline. The
    // socket is parked, and the next sweep looks at it again.
    if (socket.quiet) {
        sockets.quiet.push_back(socket.weak_from_this());
        return;
    }
    if (firstDeadline(socket) < now)
        reportTimeout(socket, now);
    // Deadlines that move later are not rescheduled when they move. With a time-out of 10, a check
    // set for 110 finds that data at 105 moved the deadline to 115, reports nothing and comes back
    // at 115.
    schedule(socket, firstDeadline(socket));
}

void resumeQuiet(double now)
{
    std::vector<std::weak_ptr<ZKSocket>> waiting;
    // Swapped out first, because checkTimeout puts a socket that is still quiet back on the list
    // being walked.
    waiting.swap(sockets.quiet);
    for (const std::weak_ptr<ZKSocket>& weak : waiting) {
        ZKSocketPointer socket = weak.lock();
        if (socket && socket->listed)
            checkTimeout(*socket, now);
    }
}

void checkDue(double now)
{
    while (!sockets.checks.empty() && sockets.checks.top().at < now) {
        TimeoutCheck check = sockets.checks.top();
        sockets.checks.pop();
        ZKSocketPointer socket = check.socket.lock();
        // Exact comparison of the doubles is right here: both were stored from the same value in
        // schedule.
        if (socket && socket->listed && socket->timeoutCheck == check.at)
            checkTimeout(*socket, now);
    }
}

void unindex(const ZKSocket& socket)
{
    auto found = sockets.byName.find(ZKNameGetCaselessSearchKey(socket.name));
    if (found == sockets.byName.end())
        return;
    std::erase_if(found->second, [&](const std::weak_ptr<ZKSocket>& weak) {
        ZKSocketPointer each = weak.lock();
        return !each || each.get() == &socket;
    });
    if (found->second.empty())
        sockets.byName.erase(found);
}

void dropFinished()
{
    if (sockets.closed.empty())
        return;
    bool dropped = false;
    std::erase_if(sockets.closed, [&](const std::weak_ptr<ZKSocket>& weak) {
        ZKSocketPointer socket = weak.lock();
        if (socket && socket->listed && !isFinished(*socket))
            return false;
        // Entries whose socket is gone or no longer listed are removed too, but need no pass over
        // gZKSockets.
        if (socket && socket->listed) {
            socket->listed = false;
            unindex(*socket);
            dropped = true;
        }
        return true;
    });
    if (dropped)
        std::erase_if(gZKSockets, [](const ZKSocketPointer& socket) { return !socket->listed; });
}

double nextCheck(double now)
{
    double next = now + gZKRunLoop.maxWait;
    if (!sockets.checks.empty())
        next = std::min(next, sockets.checks.top().at);
    return next;
}

} // namespace

void ZKSocketListAdd(ZKSocketPointer socket)
{
    socket->listed = true;
    socket->serial = sockets.nextSerial++;
    // The index takes its weak pointer before the next line moves the socket away.
    sockets.byName[ZKNameGetCaselessSearchKey(socket->name)].push_back(socket);
    gZKSockets.push_back(std::move(socket));
}

void ZKSocketListNoteChange(ZKSocket& socket)
{
    if (!socket.listed)
        return;
    double deadline = firstDeadline(socket);
    if (deadline < socket.timeoutCheck)
        schedule(socket, deadline);
    // The flag keeps a socket from entering the closed list twice, however often it changes after
    // closing.
    if (!socket.isOpen() && !socket.awaitsDrop) {
        socket.awaitsDrop = true;
        sockets.closed.push_back(socket.weak_from_this());
    }
}

double ZKSocketSweepTimeouts(double now)
{
    // Finished sockets go first, so that no time-out is reported for them.
    dropFinished();
    resumeQuiet(now);
    checkDue(now);
    return nextCheck(now);
}

ZKSocketPointer ZKSocketFind(ZKNameRef name)
{
    if (ZKSocketHost* host = ZKSocketGetHost())
        ZKSocketSweepTimeouts(host->now());
    auto found = sockets.byName.find(ZKNameGetCaselessSearchKey(name));
    if (found == sockets.byName.end())
        return nullptr;
    // When several sockets share a name, the one added first wins.
    for (const std::weak_ptr<ZKSocket>& weak : found->second) {
        ZKSocketPointer socket = weak.lock();
        if (socket && socket->listed)
            return socket;
    }
    return nullptr;
}

void ZKSocketsCloseForObject(const ZKObject* object)
{
    if (gZKSockets.empty())
        return;
    if (ZKSocketHost* host = ZKSocketGetHost())
        ZKSocketSweepTimeouts(host->now());

    // The handles of an object that is being destroyed may be empty already.
    for (const ZKSocketPointer& socket : std::vector(gZKSockets)) {
        if (!socket->owner || socket->owner.get() == object)
            ZKSocketCloseAndReport(*socket);
    }
}

void ZKSocketsFinalize()
{
    // The poll thread stops before any socket is freed, so it cannot be polling a descriptor that
    // is going away.
    ZKSocketPollThreadStop();
    for (const ZKSocketPointer& socket : gZKSockets)
        socket->listed = false;
    sockets = {};
    while (!gZKSockets.empty())
        gZKSockets.pop_back();
}
