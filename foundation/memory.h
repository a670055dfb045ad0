// Allocation that reports failure through the pending error. The blocks are those of the C library: any of the
// releasing functions here, or free, frees any of them.
#pragma once

#include "foundation/base.h"

#include <cstdlib>
#include <memory>
#include <type_traits>

// Uninitialised blocks.
ZK_EXPORT bool ZKMemoryAllocate(size_t size, void*& block);
ZK_EXPORT bool ZKMemoryAllocateCopy(const void* source, size_t size, void*& block);
// An uninitialised block for a large pool that is reached at random, such as the records of many values: the system is
// asked to back it with huge pages. Its user clears each record it hands out.
ZK_EXPORT bool ZKMemoryAllocatePool(size_t size, void*& block);
// On failure the old block stays valid.
ZK_EXPORT bool ZKMemoryReallocate(void* block, size_t size, void*& newBlock);
ZK_EXPORT void ZKMemoryDeallocate(void* block);

// Zero-filled blocks.
ZK_EXPORT bool ZKMemoryNew(size_t size, void*& block);
ZK_EXPORT void ZKMemoryDelete(void* block);
ZK_EXPORT bool ZKMemoryNewArray(uint32_t count, size_t elementSize, void*& block);
ZK_EXPORT bool ZKMemoryNewArrayWithCount(uint32_t count, size_t elementSize, void*& block, uint32_t& blockCount);
// Zero-fills the added elements. On failure block and count are unchanged.
ZK_EXPORT bool ZKMemoryResizeArray(uint32_t newCount, size_t elementSize, void*& block, uint32_t& count);
ZK_EXPORT void ZKMemoryDeleteArray(void* block);

// The same for typed pointers. Sizes are in bytes, counts in elements.

template <typename T>
bool ZKMemoryAllocate(size_t size, T*& block)
{
    void* untyped = nullptr;
    return ZKMemoryAllocate(size, untyped) && (block = static_cast<T*>(untyped));
}

template <typename T>
bool ZKMemoryAllocateCopy(const void* source, size_t size, T*& block)
{
    void* untyped = nullptr;
    return ZKMemoryAllocateCopy(source, size, untyped) && (block = static_cast<T*>(untyped));
}

template <typename T>
bool ZKMemoryReallocate(void* block, size_t size, T*& newBlock)
{
    void* untyped = nullptr;
    return ZKMemoryReallocate(block, size, untyped) && (newBlock = static_cast<T*>(untyped));
}

template <typename T>
bool ZKMemoryNew(T*& block)
{
    void* untyped = nullptr;
    return ZKMemoryNew(sizeof(T), untyped) && (block = static_cast<T*>(untyped));
}

template <typename T>
bool ZKMemoryNewArray(uint32_t count, T*& block)
{
    void* untyped = nullptr;
    return ZKMemoryNewArray(count, sizeof(T), untyped) && (block = static_cast<T*>(untyped));
}

template <typename T>
bool ZKMemoryResizeArray(uint32_t newCount, T*& block, uint32_t& count)
{
    void* untyped = block;
    return ZKMemoryResizeArray(newCount, sizeof(T), untyped, count) && (block = static_cast<T*>(untyped));
}

// Owns a block of plain elements that came from, or is on its way to, an operation that deals in raw blocks.
template <typename T>
class ZKBlockPtr {
    static_assert(std::is_trivially_destructible_v<T>);

public:
    ZKBlockPtr() = default;
    explicit ZKBlockPtr(T* block) : m_block(block) {}

    ZKBlockPtr(ZKBlockPtr&& other) noexcept : m_block(other.release()) {}

    ZKBlockPtr& operator=(ZKBlockPtr other) noexcept
    {
        std::swap(m_block, other.m_block);
        return *this;
    }

    ~ZKBlockPtr() { std::free(m_block); }

    // Makes room for `count` elements, keeping those that are there; the others are uninitialised.
    bool resize(size_t count)
    {
        return ZKMemoryReallocate(m_block, count > SIZE_MAX / sizeof(T) ? SIZE_MAX : count * sizeof(T), m_block);
    }

    T* get() const { return m_block; }
    T& operator[](size_t index) const { return m_block[index]; }
    explicit operator bool() const { return m_block != nullptr; }

    // The place for an operation to put a new block.
    T*& out()
    {
        std::free(release());
        return m_block;
    }

    T* release()
    {
        T* block = m_block;
        m_block = nullptr;
        return block;
    }

private:
    T* m_block = nullptr;
};
