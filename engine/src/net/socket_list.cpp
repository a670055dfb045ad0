#include "net/socket_list.h"

#include "foundation/name.h"
#include "foundation/string.h"
#include "net/network_globals.h"
#include "runloop/display_connection.h"
#include "support/names.h"
#include "system/services.h"

#include <algorithm>
#include <limits>

namespace {

bool isFinished(const std::shared_ptr<ZKSocket>& socket)
{
    return !socket->quiet && !socket->descriptor && socket->buffer.empty() && !socket->resolving;
}

double firstRequestDeadline(const ZKSocket& socket)
{
    double deadline = std::numeric_limits<double>::infinity();
    for (const std::deque<ZKSocketRequest>* queue : {&socket.readQueue, &socket.writeQueue}) {
        if (!queue->empty())
            deadline = std::min(deadline, queue->front().deadline);
    }
    return deadline;
}

// The deadlines are renewed, so the message repeats for as long as the socket is stuck.
void reportTimeout(ZKSocket& socket, double now)
{
    socket.deadline = now + gZKNetwork.socketTimeout;
    for (std::deque<ZKSocketRequest>* queue : {&socket.readQueue, &socket.writeQueue}) {
        if (!queue->empty())
            queue->front().deadline = socket.deadline;
    }
    if (socket.owner)
        gZKDisplay->delayMessage(socket.owner.get(), kZKNameSocketTimeout, ZKNameGetString(socket.name));
}

} // namespace

double ZKSocketSweepTimeouts(double now)
{
    std::erase_if(gZKSockets, isFinished);
    double next = now + gZKRunLoop.maxWait;
    for (const std::shared_ptr<ZKSocket>& socket : gZKSockets) {
        if (socket->quiet || socket->accepting)
            continue;
        if ((!socket->datagram && socket->deadline < now) || firstRequestDeadline(*socket) < now)
            reportTimeout(*socket, now);
        next = std::min(next, firstRequestDeadline(*socket));
    }
    return next;
}

std::shared_ptr<ZKSocket> ZKSocketFind(ZKNameRef name)
{
    ZKSocketSweepTimeouts(ZKServicesGetCurrentTime());
    for (const std::shared_ptr<ZKSocket>& socket : gZKSockets) {
        if (ZKNameIsEqualToCaseless(socket->name, name))
            return socket;
    }
    return nullptr;
}

void ZKSocketsCloseForObject(const ZKObject* object)
{
    if (gZKSockets.empty())
        return;
    ZKSocketSweepTimeouts(ZKServicesGetCurrentTime());

    // The handles of an object that is being destroyed may be empty already.
    for (const std::shared_ptr<ZKSocket>& socket : std::vector(gZKSockets)) {
        if (!socket->owner || socket->owner.get() == object)
            ZKSocketCloseAndReport(*socket);
    }
}

void ZKSocketsFinalize()
{
    gZKSockets.clear();
}
