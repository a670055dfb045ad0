// What sockets and lookups need of the engine around them: its clock, its message queue, its wait and its result. The
// engine installs its own when it opens; the layer below can then be driven without objects or scripts.
#pragma once

#include "foundation/ref.h"
#include "object/object_handle.h"

#include <string>
#include <string_view>
#include <vector>

using ZKSocketArguments = std::vector<ZKRef<ZKValueRef>>;

class ZKSocketHost {
public:
    virtual ~ZKSocketHost() = default;

    // Seconds, on the clock of the pending messages.
    virtual double now() = 0;

    // Queues the message for the owner, to run at the next turn of the wait. An owner that is gone gets nothing.
    virtual void post(const ZKObjectHandle& owner, ZKNameRef message, ZKSocketArguments arguments) = 0;

    // Lets time pass without running scripts, and ends early when anything happened. True when the wait was
    // interrupted or the engine is quitting.
    virtual bool wait(double seconds) = 0;

    virtual void setResult(std::string_view nativeText) = 0;

    // A path as a script gave it, made absolute.
    virtual std::string resolvePath(std::string_view path) = 0;
    virtual void clearResult() = 0;
};

// Null until the engine opens.
ZKSocketHost* ZKSocketGetHost();
void ZKSocketSetHost(ZKSocketHost* host);

// The engine's own, over the display connection.
ZKSocketHost* ZKEngineSocketHost();
