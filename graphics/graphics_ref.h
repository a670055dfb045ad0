// Owning handles for the objects of the graphics library.
#pragma once

#include "graphics/types.h"

#include <utility>

ZKGContextRef ZKGContextRetain(ZKGContextRef);
void ZKGContextRelease(ZKGContextRef);
ZKGImageRef ZKGImageRetain(ZKGImageRef);
void ZKGImageRelease(ZKGImageRef);
ZKGPathRef ZKGPathRetain(ZKGPathRef);
void ZKGPathRelease(ZKGPathRef);
ZKGPlatformFontRef ZKGPlatformFontRetain(ZKGPlatformFontRef);
void ZKGPlatformFontRelease(ZKGPlatformFontRef);
void ZKGRegionDestroy(ZKGRegionRef);

// Holds one reference to an object whose null-safe retain and release functions are given. An object without a retain
// function has a single owner, and its handle can only be moved.
template <typename Handle, auto Release, auto Retain = nullptr>
class ZKGOwned {
public:
    ZKGOwned() = default;
    ZKGOwned(const ZKGOwned& other) : m_handle(Retain(other.m_handle)) {}
    ZKGOwned(ZKGOwned&& other) noexcept : m_handle(other.take()) {}
    ~ZKGOwned() { reset(); }

    ZKGOwned& operator=(ZKGOwned other) noexcept
    {
        std::swap(m_handle, other.m_handle);
        return *this;
    }

    // Takes over the caller's reference.
    static ZKGOwned adopt(Handle handle)
    {
        ZKGOwned owned;
        owned.m_handle = handle;
        return owned;
    }

    static ZKGOwned retain(Handle handle) { return adopt(Retain(handle)); }

    Handle get() const { return m_handle; }
    Handle operator->() const { return m_handle; }
    explicit operator bool() const { return m_handle != nullptr; }

    // Empties the handle and gives its slot to a creating function.
    Handle& out()
    {
        reset();
        return m_handle;
    }

    // Hands the reference to the caller.
    Handle take() { return std::exchange(m_handle, nullptr); }

    void reset()
    {
        if (m_handle)
            Release(take());
    }

private:
    Handle m_handle = nullptr;
};

using ZKGOwnedContext = ZKGOwned<ZKGContextRef, ZKGContextRelease, ZKGContextRetain>;
using ZKGOwnedImage = ZKGOwned<ZKGImageRef, ZKGImageRelease, ZKGImageRetain>;
using ZKGOwnedPath = ZKGOwned<ZKGPathRef, ZKGPathRelease, ZKGPathRetain>;
using ZKGOwnedPlatformFont = ZKGOwned<ZKGPlatformFontRef, ZKGPlatformFontRelease, ZKGPlatformFontRetain>;
using ZKGOwnedRegion = ZKGOwned<ZKGRegionRef, ZKGRegionDestroy>;
