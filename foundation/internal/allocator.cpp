// The allocator of value records.
#include "foundation/internal/allocator.h"

#include "foundation/internal/kinds.h"
#include "foundation/memory.h"

#include <algorithm>
#include <malloc.h>
#include <new>
#include <utility>

ZKFreeRecord* gZKFreeRecords[kZKValueSizeClassMask + 1];

namespace {

constexpr size_t kSlabSize = 32 * 1024;
constexpr size_t kFirstArenaSize = 8 * kSlabSize;
constexpr size_t kLargestArenaSize = 1024 * kSlabSize;
constexpr size_t kHugePageArenaSize = 2 * 1024 * 1024;

// Slabs are cut from arenas, each larger than the one before. Neither is ever given back: the records serve later
// values of the same size.
struct Arena {
    // Keeps every arena within reach of leak checkers.
    Arena* previous;
    size_t size;
    size_t used;
};

Arena* currentArena = nullptr;

// Every record is zero-filled as it is handed out, so an arena needs no filling of its own. The C library fills the
// part of a zeroed block that it had taken from the kernel before, pages that nothing had touched yet, and the whole of
// one that reuses the room of blocks freed before it, as a large table or text leaves behind when it grows: 20 MB of
// memory cleared for the records of 200,000 strings. An arena large enough for huge pages is asked for with them, as
// the other large pools are.
bool newArenaBlock(size_t size, void*& block)
{
    return size < kHugePageArenaSize ? ZKMemoryAllocate(size, block) : ZKMemoryAllocatePool(size, block);
}

// Null when out of memory.
char* takeSlab()
{
    if (!currentArena || currentArena->used == currentArena->size) {
        const size_t size = currentArena ? std::min(currentArena->size * 4, kLargestArenaSize) : kFirstArenaSize;
        void* block = nullptr;
        if (!newArenaBlock(sizeof(Arena) + size, block))
            return nullptr;
        currentArena = new (block) Arena{currentArena, size, 0};
    }
    return reinterpret_cast<char*>(currentArena + 1) +
           std::exchange(currentArena->used, currentArena->used + kSlabSize);
}

// What is left of the slab that a size class is cutting its records from.
struct Carving {
    char* next = nullptr;
    char* end = nullptr;
};

Carving carvings[kZKValueSizeClassMask + 1];

// Records are linked a page's worth at a time, so that a slab's pages are touched only when values reach them: most
// size classes make a few dozen values in a short run.
constexpr size_t kCarvedBytes = 4096;

bool addRecords(size_t sizeClass)
{
    const size_t size = sizeClass * kZKValueGranule;
    Carving& carving = carvings[sizeClass];
    if (static_cast<size_t>(carving.end - carving.next) < size) {
        char* slab = takeSlab();
        if (!slab)
            return false;
        carving = {slab, slab + kSlabSize};
    }

    // Linked from the end, so that successive values lie at rising addresses.
    const size_t count = std::min(std::max<size_t>(kCarvedBytes / size, 1), (carving.end - carving.next) / size);
    char* const first = std::exchange(carving.next, carving.next + count * size);
    for (size_t index = count; index-- != 0;)
        ZKValuePushFreeRecord(static_cast<uint32_t>(sizeClass), first + index * size);
    return true;
}

bool allocatePooled(ZKValueTypeCode code, size_t size, ZKValueRef& result)
{
    const size_t sizeClass = (size + kZKValueGranule - 1) / kZKValueGranule;
    if (!gZKFreeRecords[sizeClass] && !addRecords(sizeClass))
        return false;
    result = ZKValueTakeFreeRecord(code, size);
    std::memset(result + 1, 0, size - sizeof(__ZKValue));
    return true;
}

} // namespace

bool ZKValueAllocate(ZKValueTypeCode code, size_t size, ZKValueRef& result)
{
    assert(size >= sizeof(__ZKValue));
    if (size <= kZKValueMaxPooledSize)
        return allocatePooled(code, size, result);

    void* block = nullptr;
    if (!ZKMemoryNew(size, block))
        return false;
    result = static_cast<ZKValueRef>(block);
    *result = {1, static_cast<uint32_t>(code) << kZKValueTypeCodeShift};
    return true;
}

bool __ZKValueInitialize()
{
    // Scripts make and drop large tables and texts all the time. Left to itself the C library hands each back to the
    // kernel at once, and the next one pays for every page again. The same holds for the top of the heap: a table of a
    // million keys and its names leave some 100 MB there when they go, and a lower limit gave that back between one
    // such table and the next. The price is that a process keeps up to that limit resident after its peak.
    constexpr int kMegabyte = 1024 * 1024;
    mallopt(M_MMAP_THRESHOLD, 32 * kMegabyte);
    mallopt(M_TRIM_THRESHOLD, 256 * kMegabyte);
    return true;
}
