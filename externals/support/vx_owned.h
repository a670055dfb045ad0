// Owners for what C libraries and the kernel hand out: an object that is released by the library's own function, and
// a descriptor that closes itself. An external holds such things by these from the moment they are made, so that every
// way out of a function lets go of them.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <utility>

// Releases an object with the library's function for it, as g_object_unref, curl_easy_cleanup or free.
template <auto Release>
struct VXRelease {
    template <typename T>
    void operator()(T* object) const
    {
        Release(object);
    }
};

template <typename T, auto Release>
using VXOwned = std::unique_ptr<T, VXRelease<Release>>;

// Memory that a C library allocated with malloc and leaves the caller to free.
template <typename T>
using VXMalloced = VXOwned<T, ::free>;

// A descriptor that closes itself; -1 holds none.
class VXDescriptor {
public:
    VXDescriptor() = default;
    explicit VXDescriptor(int descriptor) : m_descriptor(descriptor) {}
    VXDescriptor(VXDescriptor&& other) noexcept : m_descriptor(other.release()) {}
    VXDescriptor& operator=(VXDescriptor&& other) noexcept
    {
        if (this != &other)
            reset(other.release());
        return *this;
    }
    VXDescriptor(const VXDescriptor&) = delete;
    VXDescriptor& operator=(const VXDescriptor&) = delete;
    ~VXDescriptor() { reset(); }

    int get() const { return m_descriptor; }
    explicit operator bool() const { return m_descriptor >= 0; }
    // Hands the descriptor to the caller, who closes it.
    int release() { return std::exchange(m_descriptor, -1); }
    // Closes the descriptor held, and takes the new one over. A descriptor is most often let go after a failure,
    // so the errno of that failure stays.
    void reset(int descriptor = -1)
    {
        if (m_descriptor >= 0 && m_descriptor != descriptor) {
            const int failure = errno;
            ::close(m_descriptor);
            errno = failure;
        }
        m_descriptor = descriptor;
    }

private:
    int m_descriptor = -1;
};
