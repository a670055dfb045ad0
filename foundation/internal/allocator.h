// The allocator of value records. Small records come from free lists, one for each size.
#pragma once

#include "foundation/value.h"

#include <cstdlib>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#define ZK_POOL_VALUES 0
#elif defined(__has_feature)
#define ZK_POOL_VALUES !__has_feature(address_sanitizer)
#else
#define ZK_POOL_VALUES 1
#endif

/// A record of size class n takes n granules. Class 0 stands for a record that came from the C library.
inline constexpr size_t kZKValueGranule = 8;
inline constexpr uint32_t kZKValueSizeClassMask = 15;
/// The largest record that is pooled. The address sanitizer has to see every record come and go.
inline constexpr size_t kZKValueMaxPooledSize = ZK_POOL_VALUES ? kZKValueGranule * kZKValueSizeClassMask : 0;

struct ZKFreeRecord {
    ZKFreeRecord* next;
};

extern ZKFreeRecord* gZKFreeRecords[kZKValueSizeClassMask + 1];

/// A zero-filled record of `size` bytes with one reference and the type code set.
ZK_EXPORT bool ZKValueAllocate(ZKValueTypeCode code, size_t size, ZKValueRef& result);

/// Takes a record from its free list, or answers null when there is none. Only the header is initialised.
inline ZKValueRef ZKValueTakeFreeRecord(ZKValueTypeCode code, size_t size)
{
    if (size > kZKValueMaxPooledSize)
        return nullptr;
    const auto sizeClass = static_cast<uint32_t>((size + kZKValueGranule - 1) / kZKValueGranule);
    ZKFreeRecord* record = gZKFreeRecords[sizeClass];
    if (!record)
        return nullptr;
    std::memcpy(&gZKFreeRecords[sizeClass], record, sizeof(ZKFreeRecord));
    // After a large array has died, the free records lie all over memory.
    __builtin_prefetch(gZKFreeRecords[sizeClass]);
    const __ZKValue header = {1, static_cast<uint32_t>(code) << kZKValueTypeCodeShift | sizeClass
                                                                                            << kZKValueSizeClassShift};
    std::memcpy(record, &header, sizeof(header));
    return reinterpret_cast<ZKValueRef>(record);
}

/// A record with its fields zero-filled and `extraBytes` uninitialised bytes after them; null when out of memory.
template <typename Record>
Record* ZKValueNew(ZKValueTypeCode code, size_t extraBytes = 0)
{
    ZKValueRef value = ZKValueTakeFreeRecord(code, sizeof(Record) + extraBytes);
    if (value) [[likely]]
        std::memset(static_cast<void*>(value + 1), 0, sizeof(Record) - sizeof(__ZKValue));
    else if (!ZKValueAllocate(code, sizeof(Record) + extraBytes, value))
        return nullptr;
    return static_cast<Record*>(value);
}

/// Frees a record without running its kind's finaliser.
inline void ZKValueDeallocate(ZKValueRef value)
{
    const uint32_t sizeClass = (value->flags >> kZKValueSizeClassShift) & kZKValueSizeClassMask;
    if (sizeClass == 0)
        return std::free(value);
    std::memcpy(value, &gZKFreeRecords[sizeClass], sizeof(ZKFreeRecord));
    gZKFreeRecords[sizeClass] = reinterpret_cast<ZKFreeRecord*>(value);
}
