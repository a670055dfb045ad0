// An owned POSIX file descriptor.
#pragma once

#include <utility>

class ZKDescriptor {
public:
    ZKDescriptor() = default;
    explicit ZKDescriptor(int descriptor) : m_descriptor(descriptor) {}
    ZKDescriptor(ZKDescriptor&& other) noexcept : m_descriptor(other.release()) {}
    ZKDescriptor& operator=(ZKDescriptor other) noexcept
    {
        std::swap(m_descriptor, other.m_descriptor);
        return *this;
    }

    // Leaves errno as it is, for whoever asks why an operation failed.
    ~ZKDescriptor();

    int get() const { return m_descriptor; }
    explicit operator bool() const { return m_descriptor >= 0; }
    [[nodiscard]] int release() { return std::exchange(m_descriptor, -1); }
    void reset() { *this = ZKDescriptor(); }

private:
    int m_descriptor = -1;
};

bool ZKSetDescriptorNonBlocking(int descriptor);

// Neither end is inherited by children.
bool ZKCreatePipe(ZKDescriptor& readEnd, ZKDescriptor& writeEnd);
