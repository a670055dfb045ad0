// Descriptors that end the engine's wait when they can be read, so that the reader of a pipe need not poll.
#pragma once

#include <span>

class ZKScopedWaitDescriptor {
public:
    // A descriptor of -1 is ignored.
    explicit ZKScopedWaitDescriptor(int descriptor);
    ~ZKScopedWaitDescriptor();
    ZKScopedWaitDescriptor(const ZKScopedWaitDescriptor&) = delete;
    ZKScopedWaitDescriptor& operator=(const ZKScopedWaitDescriptor&) = delete;

    // What a blocking wait must watch. Only the innermost reader is there to take what arrives, so it is its alone.
    static std::span<const int> all();

private:
    int m_outer;
};
