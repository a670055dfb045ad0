// The sockets that scripts have open, and their time-outs.
#pragma once

#include "foundation/ref.h"
#include "net/socket.h"
#include "support/global.h"

#include <memory>
#include <vector>

class ZKObject;

// In the order in which they were added. Main thread only: the poll thread sees only the descriptors that
// ZKSocketWatch registers. Changed only through the functions below.
ZK_GLOBAL std::vector<ZKSocketPointer> gZKSockets;

void ZKSocketListAdd(ZKSocketPointer socket);

// Called by ZKSocketWatch whenever the socket changed: a deadline that came nearer is scheduled, and a socket that
// closed is dropped once it is drained.
void ZKSocketListNoteChange(ZKSocket& socket);

// Drops the sockets that are closed and drained, and reports time-outs. Answers when to sweep again. Costs what is
// due or closed, not what is open.
double ZKSocketSweepTimeouts(double now);

// These sweep first. Names compare without regard to case.
ZKSocketPointer ZKSocketFind(ZKNameRef name);
void ZKSocketsCloseForObject(const ZKObject* object);

// Stops the poll thread and frees every socket, without a message, when the engine closes.
void ZKSocketsFinalize();
