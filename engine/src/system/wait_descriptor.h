// Descriptors that end the engine's wait when they become ready, so that a reader of a pipe need not poll.
#pragma once

#include <poll.h>
#include <span>

class ZKScopedWaitDescriptor {
public:
    // A descriptor of -1 is ignored.
    explicit ZKScopedWaitDescriptor(int descriptor, short events = POLLIN);
    ~ZKScopedWaitDescriptor();
    ZKScopedWaitDescriptor(const ZKScopedWaitDescriptor&) = delete;
    ZKScopedWaitDescriptor& operator=(const ZKScopedWaitDescriptor&) = delete;

    // What every blocking wait must watch.
    static std::span<const pollfd> all();
};
