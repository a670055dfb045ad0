// The sockets that scripts have open, and their time-outs.
#pragma once

#include "foundation/ref.h"
#include "object/object_handle.h"
#include "support/global.h"
#include "system/descriptor.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

struct ZKSocketRequest {
    double deadline = 0;
};

struct ZKSocket {
    ZKRef<ZKNameRef> name;
    ZKObjectHandle owner;
    ZKDescriptor descriptor;

    // A script is waiting in a read or a write, and no messages are sent.
    bool quiet = false;
    bool accepting = false;
    bool datagram = false;
    bool resolving = false;

    // Received, and not delivered yet.
    std::string buffer;
    double deadline = 0;
    std::deque<ZKSocketRequest> readQueue;
    std::deque<ZKSocketRequest> writeQueue;
};

// Oldest first.
ZK_GLOBAL std::vector<std::shared_ptr<ZKSocket>> gZKSockets;

// Drops the sockets that are closed and drained, and reports time-outs. Answers when to sweep again.
double ZKSocketSweepTimeouts(double now);

// These sweep first. Names compare without regard to case.
std::shared_ptr<ZKSocket> ZKSocketFind(ZKNameRef name);
void ZKSocketsCloseForObject(const ZKObject* object);

void ZKSocketCloseAndReport(ZKSocket& socket);

// Frees every socket without a message, when the engine closes.
void ZKSocketsFinalize();
