// The sockets that scripts have open, and their time-outs.
#pragma once

#include "foundation/ref.h"
#include "net/socket.h"
#include "support/global.h"

#include <memory>
#include <vector>

class ZKObject;

// In the order in which they were added. Main thread only: the poll thread sees only what ZKSocketWakePollThread
// publishes.
ZK_GLOBAL std::vector<ZKSocketPointer> gZKSockets;

// Drops the sockets that are closed and drained, and reports time-outs. Answers when to sweep again.
double ZKSocketSweepTimeouts(double now);

// These sweep first. Names compare without regard to case.
ZKSocketPointer ZKSocketFind(ZKNameRef name);
void ZKSocketsCloseForObject(const ZKObject* object);

// Stops the poll thread and frees every socket, without a message, when the engine closes.
void ZKSocketsFinalize();
