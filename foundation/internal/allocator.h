// The allocator of value records. Small records come from free lists, one for each size.
#pragma once

#include "foundation/value.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#define ZK_POOL_VALUES 0
#elif defined(__has_feature)
#define ZK_POOL_VALUES !__has_feature(address_sanitizer)
#else
#define ZK_POOL_VALUES 1
#endif

// A record of size class n takes n granules. Class 0 stands for a record that came from the C library.
inline constexpr size_t kZKValueGranule = 8;
inline constexpr uint32_t kZKValueSizeClassMask = 15;
// The largest record that is pooled. The address sanitizer has to see every record come and go.
inline constexpr size_t kZKValueMaxPooledSize = ZK_POOL_VALUES ? kZKValueGranule * kZKValueSizeClassMask : 0;

// A free record of two granules or more also knows the record after the next one. Once a large container has died its
// records lie all over memory, and asking for the record two ahead hides most of the wait for each.
struct ZKFreeRecord {
    ZKFreeRecord* next;
    ZKFreeRecord* afterNext;
};

inline constexpr uint32_t kZKSmallestLookingAheadClass = sizeof(ZKFreeRecord) / kZKValueGranule;

extern ZKFreeRecord* gZKFreeRecords[kZKValueSizeClassMask + 1];

// A zero-filled record of `size` bytes with one reference and the type code set.
ZK_EXPORT bool ZKValueAllocate(ZKValueTypeCode code, size_t size, ZKValueRef& result);

// Reads a link of a free record; the memory was last a value of some other type.
inline ZKFreeRecord* ZKFreeRecordLink(const void* record, size_t offset)
{
    ZKFreeRecord* link = nullptr;
    std::memcpy(&link, static_cast<const char*>(record) + offset, sizeof(link));
    return link;
}

// Puts a record at the head of its free list.
inline void ZKValuePushFreeRecord(uint32_t sizeClass, void* record)
{
    ZKFreeRecord* head = gZKFreeRecords[sizeClass];
    std::memcpy(record, &head, sizeof(head));
    if (sizeClass >= kZKSmallestLookingAheadClass) {
        ZKFreeRecord* afterNext = head ? ZKFreeRecordLink(head, offsetof(ZKFreeRecord, next)) : nullptr;
        std::memcpy(static_cast<char*>(record) + offsetof(ZKFreeRecord, afterNext), &afterNext, sizeof(afterNext));
    }
    gZKFreeRecords[sizeClass] = static_cast<ZKFreeRecord*>(record);
}

// Takes a record from its free list, or answers null when there is none. Only the header is initialised.
inline ZKValueRef ZKValueTakeFreeRecord(ZKValueTypeCode code, size_t size)
{
    if (size > kZKValueMaxPooledSize)
        return nullptr;
    const auto sizeClass = static_cast<uint32_t>((size + kZKValueGranule - 1) / kZKValueGranule);
    ZKFreeRecord* record = gZKFreeRecords[sizeClass];
    if (!record)
        return nullptr;
    gZKFreeRecords[sizeClass] = ZKFreeRecordLink(record, offsetof(ZKFreeRecord, next));
    __builtin_prefetch(ZKFreeRecordLink(record, sizeClass >= kZKSmallestLookingAheadClass
                                                    ? offsetof(ZKFreeRecord, afterNext)
                                                    : offsetof(ZKFreeRecord, next)));
    const __ZKValue header = {1, static_cast<uint32_t>(code) << kZKValueTypeCodeShift | sizeClass
                                                                                            << kZKValueSizeClassShift};
    std::memcpy(record, &header, sizeof(header));
    return reinterpret_cast<ZKValueRef>(record);
}

// A record with its fields zero-filled and `extraBytes` uninitialised bytes after them; null when out of memory.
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

// Frees a record without running its kind's finaliser.
inline void ZKValueDeallocate(ZKValueRef value)
{
    const uint32_t sizeClass = (value->flags >> kZKValueSizeClassShift) & kZKValueSizeClassMask;
    if (sizeClass == 0)
        return std::free(value);
    ZKValuePushFreeRecord(sizeClass, value);
}
