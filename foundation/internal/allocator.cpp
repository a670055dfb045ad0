#include "foundation/internal/allocator.h"

#include "foundation/internal/kinds.h"
#include "foundation/memory.h"

#include <malloc.h>

ZKFreeRecord* gZKFreeRecords[kZKValueSizeClassMask + 1];

namespace {

constexpr size_t kSlabSize = 32 * 1024;

/// Slabs are never given back: their records serve later values of the same size. Each begins with the address of the
/// one before it, so that leak checkers can reach them all.
void* lastSlab = nullptr;

bool addSlab(size_t sizeClass)
{
    char* slab = nullptr;
    if (!ZKMemoryAllocate(kSlabSize, slab))
        return false;
    std::memcpy(slab, &lastSlab, sizeof(lastSlab));
    lastSlab = slab;

    // Linked from the end, so that successive values lie at rising addresses.
    const size_t size = sizeClass * kZKValueGranule;
    for (size_t end = kSlabSize; end >= size + sizeof(lastSlab); end -= size) {
        auto* record = reinterpret_cast<ZKFreeRecord*>(slab + end - size);
        record->next = gZKFreeRecords[sizeClass];
        gZKFreeRecords[sizeClass] = record;
    }
    return true;
}

bool allocatePooled(ZKValueTypeCode code, size_t size, ZKValueRef& result)
{
    const size_t sizeClass = (size + kZKValueGranule - 1) / kZKValueGranule;
    if (!gZKFreeRecords[sizeClass] && !addSlab(sizeClass))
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
    // kernel at once, and the next one pays for every page again.
    constexpr int kMegabyte = 1024 * 1024;
    mallopt(M_MMAP_THRESHOLD, 32 * kMegabyte);
    mallopt(M_TRIM_THRESHOLD, 64 * kMegabyte);
    return true;
}
