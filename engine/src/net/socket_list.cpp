#include "net/socket_list.h"

#include "foundation/name.h"
#include "foundation/string.h"
#include "net/network_globals.h"
#include "net/socket_host.h"
#include "runloop/runloop_globals.h"
#include "support/names.h"

#include <algorithm>
#include <limits>

namespace {

bool isFinished(const ZKSocketPointer& socket)
{
    return !socket->quiet && !socket->isOpen() && socket->buffer.empty() && socket->state != ZKSocketState::Resolving;
}

double firstRequestDeadline(const ZKSocket& socket)
{
    double deadline = std::numeric_limits<double>::infinity();
    if (!socket.readQueue.empty())
        deadline = std::min(deadline, socket.readQueue.front()->deadline);
    if (!socket.writeQueue.empty())
        deadline = std::min(deadline, socket.writeQueue.front()->deadline);
    return deadline;
}

// The deadlines are renewed, so the message repeats for as long as the socket is stuck.
void reportTimeout(ZKSocket& socket, double now)
{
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

} // namespace

double ZKSocketSweepTimeouts(double now)
{
    size_t before = gZKSockets.size();
    std::erase_if(gZKSockets, isFinished);
    if (gZKSockets.size() != before)
        ZKSocketWakePollThread();

    double next = now + gZKRunLoop.maxWait;
    for (const ZKSocketPointer& socket : gZKSockets) {
        if (socket->quiet || socket->accepting)
            continue;
        if ((!socket->datagram && socket->deadline < now) || firstRequestDeadline(*socket) < now)
            reportTimeout(*socket, now);
        next = std::min(next, firstRequestDeadline(*socket));
    }
    return next;
}

ZKSocketPointer ZKSocketFind(ZKNameRef name)
{
    if (ZKSocketHost* host = ZKSocketGetHost())
        ZKSocketSweepTimeouts(host->now());
    for (const ZKSocketPointer& socket : gZKSockets) {
        if (ZKNameIsEqualToCaseless(socket->name, name))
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
    ZKSocketPollThreadStop();
    while (!gZKSockets.empty())
        gZKSockets.pop_back();
}
