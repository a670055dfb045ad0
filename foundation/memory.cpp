// Allocation that reports failure through the pending error.
#include "foundation/memory.h"

#include "foundation/error.h"

#include <cstring>
#include <sys/mman.h>

namespace {

// The C library may answer null to a request for nothing, which would look like a failure.
constexpr size_t kSizeOfEmptyBlock = 4;

// Turns 0 into 4 and leaves other sizes alone, so that a null answer means only that memory ran
// out.
size_t blockSize(size_t size)
{
    return size == 0 ? kSizeOfEmptyBlock : size;
}

// Writes the block only on success. ZKMemoryReallocate relies on this when a caller passes one
// variable as both the old and the new block.
bool deliver(void* allocated, void*& block)
{
    if (!allocated)
        return ZKErrorThrowOutOfMemory();
    block = allocated;
    return true;
}

// Large blocks are hash tables and pools of records, which are reached at random: with small pages most of their time
// goes into translating addresses.
void preferHugePages(void* block, size_t size)
{
    constexpr size_t kHugePageSize = 2 * 1024 * 1024;
    // std::align moves the block up to a 2 MiB boundary and takes the skipped bytes off the size,
    // or gives null when no whole huge page fits. With 5 MiB that start 512 KiB past a boundary,
    // 3.5 MiB remain and 2 MiB are advised. The result is ignored, as this is only a hint.
    if (std::align(kHugePageSize, kHugePageSize, block, size))
        madvise(block, size - size % kHugePageSize, MADV_HUGEPAGE);
}

// A product that wrapped would yield a block smaller than its elements, so overflow counts as
// running out of memory.
bool computeArraySize(uint32_t count, size_t elementSize, size_t& size)
{
    return !__builtin_mul_overflow(elementSize, count, &size) || ZKErrorThrowOutOfMemory();
}

} // namespace

bool ZKMemoryAllocate(size_t size, void*& block)
{
    return deliver(std::malloc(blockSize(size)), block);
}

bool ZKMemoryAllocatePool(size_t size, void*& block)
{
    if (!ZKMemoryAllocate(size, block))
        return false;
    preferHugePages(block, size);
    return true;
}

bool ZKMemoryAllocateCopy(const void* source, size_t size, void*& block)
{
    if (!ZKMemoryAllocate(size, block))
        return false;
    // memcpy may not be given a null source even for no bytes, so this lets an empty copy have
    // one.
    if (size != 0)
        std::memcpy(block, source, size);
    return true;
}

bool ZKMemoryReallocate(void* block, size_t size, void*& newBlock)
{
    // Without blockSize, a size of 0 could make realloc free the old block and answer null.
    return deliver(std::realloc(block, blockSize(size)), newBlock);
}

void ZKMemoryDeallocate(void* block)
{
    std::free(block);
}

bool ZKMemoryNew(size_t size, void*& block)
{
    if (!deliver(std::calloc(1, blockSize(size)), block))
        return false;
    preferHugePages(block, size);
    return true;
}

void ZKMemoryDelete(void* block)
{
    std::free(block);
}

bool ZKMemoryNewArray(uint32_t count, size_t elementSize, void*& block)
{
    size_t size = 0;
    return computeArraySize(count, elementSize, size) && ZKMemoryNew(size, block);
}

bool ZKMemoryNewArrayWithCount(uint32_t count, size_t elementSize, void*& block, uint32_t& blockCount)
{
    if (!ZKMemoryNewArray(count, elementSize, block))
        return false;
    blockCount = count;
    return true;
}

bool ZKMemoryResizeArray(uint32_t newCount, size_t elementSize, void*& block, uint32_t& count)
{
    size_t size = 0;
    if (!computeArraySize(newCount, elementSize, size) || !ZKMemoryReallocate(block, size, block))
        return false;
    // realloc leaves the added bytes indeterminate. Growing from 3 to 5 elements of 8 bytes clears
    // 16 bytes from offset 24; shrinking clears nothing.
    if (newCount > count)
        std::memset(static_cast<char*>(block) + count * elementSize, 0, (newCount - count) * elementSize);
    count = newCount;
    return true;
}

void ZKMemoryDeleteArray(void* block)
{
    std::free(block);
}
