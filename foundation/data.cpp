// Data: strings of bytes, shared by copy-on-write.
#include "foundation/data.h"

#include "foundation/error.h"
#include "foundation/internal/copy_on_write.h"
#include "foundation/internal/kinds.h"
#include "foundation/memory.h"
#include "foundation/ref.h"
#include "foundation/string.h"

#include <algorithm>
#include <array>
#include <functional>
#include <utility>

// Keeps strings of bytes in heap buffers that several values can share until one of them is
// changed. Edits first give the value contents of its own, then open a gap of the wanted size in
// the buffer and fill it; insertion, appending and removal are all replacements of a range. Reads
// go through the copy-on-write helper, because a value may refer to another that holds its bytes.
// Immutable values of no byte or one byte are handed out from a shared set, which
// __ZKDataInitialize must fill before data is created.
ZKDataRef kZKEmptyData;

namespace {

constexpr uint32_t kSmallestCapacity = 64;

struct DataRecord : __ZKData {
    static constexpr uint32_t kMutable = 1u << 0;
    static constexpr uint32_t kShared = 1u << 1;
    static constexpr uint32_t kOptions = 0;

    // The sharing state tells which member is live: a shared record holds a reference to its
    // owner, any other its own buffer. Reading `bytes` without asking first could take a record
    // for a buffer.
    union {
        uint8_t* bytes;
        DataRecord* owner;
    };
    uint32_t count;
    uint32_t capacity;

    bool freezeContents() { return true; }

    void moveContentsFrom(DataRecord& source)
    {
        // The source is left empty, so the buffer has one owner again. A buffer that this record
        // still held would be lost, as the pointer is simply overwritten.
        bytes = std::exchange(source.bytes, nullptr);
        count = std::exchange(source.count, 0);
        capacity = std::exchange(source.capacity, 0);
    }

    bool copyContentsFrom(const DataRecord& source)
    {
        if (!ZKMemoryAllocateCopy(source.bytes, source.count, bytes))
            return false;
        // Spare capacity is not copied, so the first edit that makes the copy longer has to
        // reallocate.
        count = capacity = source.count;
        return true;
    }

    bool holds(const void* pointer) const
    {
        // std::less orders pointers into unrelated buffers too, for which a plain `<` promises no
        // consistent answer.
        const std::less<const void*> before;
        return !before(pointer, bytes) && before(pointer, bytes + count);
    }

    // Puts `length` uninitialised bytes in the place of a range, and answers them; null when out of memory.
    uint8_t* openGap(ZKRange range, uint32_t length)
    {
        // Clamping puts an offset past the end at the end, and keeps the subtraction below from
        // going under zero.
        const ZKRange removed = range.clampedTo(count);
        uint32_t newCount = 0;
        if (__builtin_add_overflow(count - removed.length, length, &newCount)) {
            ZKErrorThrowOutOfMemory();
            return nullptr;
        }
        if (newCount > capacity) {
            const uint32_t grown = ZKGrownCapacity(capacity, std::max(newCount, kSmallestCapacity));
            if (!ZKMemoryReallocate(bytes, grown, bytes))
                return nullptr;
            capacity = grown;
        }
        // The tail must move before the count changes. With 10 bytes, replacing 3 at offset 2 by 5
        // moves the 5 bytes at offset 5 to offset 7. The regions may overlap, hence memmove.
        if (removed.end() != count && removed.length != length)
            std::memmove(bytes + removed.offset + length, bytes + removed.end(), count - removed.end());
        count = newCount;
        return bytes + removed.offset;
    }
};

using Sharing = ZKCopyOnWrite<DataRecord>;

// Clamping turns this into an empty range after the last byte, whatever the length.
constexpr ZKRange kAtEnd = {kZKIndexMax, 0};

// Indexed by the byte that each value holds; the table owns one reference to each.
std::array<ZKDataRef, UINT8_MAX + 1> singleBytes;

DataRecord* recordOf(ZKDataRef data)
{
    return static_cast<DataRecord*>(data);
}

// Null when out of memory.
DataRecord* recordToChange(ZKDataRef data)
{
    assert(ZKDataIsMutable(data));
    // Buffer pointers must be taken after this step, since unsharing can give the record a
    // different buffer.
    return Sharing::unshare(recordOf(data)) ? recordOf(data) : nullptr;
}

bool wrapBuffer(void* bytes, uint32_t count, ZKDataRef& result)
{
    DataRecord* data = ZKValueNew<DataRecord>(ZKValueTypeCode::Data);
    if (!data)
        return false;
    // The buffer is taken over only once the record exists; on failure it still belongs to the
    // caller.
    data->bytes = static_cast<uint8_t*>(bytes);
    data->count = data->capacity = count;
    result = data;
    return true;
}

bool createWithCopy(const void* bytes, uint32_t count, ZKDataRef& result)
{
    ZKBlockPtr<uint8_t> buffer;
    // This makes a new value even for no byte or one, which is what lets __ZKDataInitialize build
    // the shared values with it.
    if (!ZKMemoryAllocateCopy(bytes, count, buffer.out()) || !wrapBuffer(buffer.get(), count, result))
        return false;
    buffer.release();
    return true;
}

std::string_view charsInRange(ZKDataRef data, ZKRange range)
{
    const ZKRange part = range.clampedTo(ZKDataGetLength(data));
    return ZKDataGetChars(data).substr(part.offset, part.length);
}

} // namespace

bool ZKDataCreateWithBytes(const void* bytes, uint32_t count, ZKDataRef& result)
{
    // A null pointer gives the empty value whatever the count says.
    if (!bytes || count == 0)
        return ZKDataCopy(kZKEmptyData, result);
    if (count == 1)
        return ZKDataCopy(singleBytes[*static_cast<const uint8_t*>(bytes)], result);
    return createWithCopy(bytes, count, result);
}

bool ZKDataCreateWithBytesAndRelease(void* bytes, uint32_t count, ZKDataRef& result)
{
    if (bytes && count > 1)
        return wrapBuffer(bytes, count, result);
    // The shared values need no buffer, so this one is freed on return, after its byte has been
    // read.
    const ZKBlockPtr<uint8_t> unused(static_cast<uint8_t*>(bytes));
    return ZKDataCreateWithBytes(bytes, count, result);
}

bool ZKDataCreateWithData(ZKDataRef& result, ZKDataRef first, ZKDataRef second)
{
    const std::span<const uint8_t> head = ZKDataGetBytes(first);
    const std::span<const uint8_t> tail = ZKDataGetBytes(second);
    // Added as size_t, so that two long values cannot wrap around 32 bits before the check.
    const size_t count = head.size() + tail.size();
    if (count > kZKIndexMax)
        return ZKErrorThrowOutOfMemory();

    ZKBlockPtr<uint8_t> buffer;
    if (!buffer.resize(count))
        return false;
    std::copy(tail.begin(), tail.end(), std::copy(head.begin(), head.end(), buffer.get()));
    if (!ZKDataCreateWithBytesAndRelease(buffer.get(), static_cast<uint32_t>(count), result))
        return false;
    // The creation above has consumed the buffer, even when it was too short to keep; without this
    // it would be freed twice.
    buffer.release();
    return true;
}

bool ZKDataConvertStringToData(ZKStringRef string, ZKDataRef& result)
{
    if (const ZKNativeChar* chars = ZKStringGetNativeCharPtr(string))
        return ZKDataCreateWithBytes(chars, ZKStringGetLength(string), result);

    ZKRef<ZKStringRef> native;
    return ZKStringNativeCopy(string, native.out()) &&
           ZKDataCreateWithBytes(ZKStringGetNativeCharPtr(native), ZKStringGetLength(native), result);
}

bool ZKDataCreateMutable(uint32_t count, ZKDataRef& result)
{
    const uint32_t capacity = std::max(count, kSmallestCapacity);
    ZKBlockPtr<uint8_t> buffer;
    if (!ZKMemoryNewArray(capacity, buffer.out()) || !wrapBuffer(buffer.get(), count, result))
        return false;
    buffer.release();
    // wrapBuffer took the count for the capacity. A count of 10 has 64 bytes behind it, so the
    // next 54 appended need no reallocation.
    recordOf(result)->capacity = capacity;
    result->flags |= DataRecord::kMutable;
    return true;
}

bool ZKDataCopy(ZKDataRef data, ZKDataRef& result)
{
    return Sharing::copy(recordOf(ZKDataIsMutable(data) && ZKDataIsEmpty(data) ? kZKEmptyData : data), result);
}

bool ZKDataCopyAndRelease(ZKDataRef data, ZKDataRef& result)
{
    return Sharing::copyAndRelease(recordOf(data), result);
}

bool ZKDataMutableCopy(ZKDataRef data, ZKDataRef& result)
{
    return Sharing::mutableCopy(recordOf(data), result);
}

bool ZKDataMutableCopyAndRelease(ZKDataRef data, ZKDataRef& result)
{
    return Sharing::mutableCopyAndRelease(recordOf(data), result);
}

bool ZKDataCopyRange(ZKDataRef data, ZKRange range, ZKDataRef& result)
{
    const std::string_view part = charsInRange(data, range);
    return ZKDataCreateWithBytes(part.data(), static_cast<uint32_t>(part.size()), result);
}

bool ZKDataCopyRangeAndRelease(ZKDataRef data, ZKRange range, ZKDataRef& result)
{
    if (!ZKDataCopyRange(data, range, result))
        return false;
    // Released only after the copy has succeeded, so on failure the caller still owns its
    // reference.
    ZKValueRelease(data);
    return true;
}

bool ZKDataIsMutable(ZKDataRef data)
{
    return Sharing::isMutable(recordOf(data));
}

bool ZKDataIsEmpty(ZKDataRef data)
{
    return ZKDataGetLength(data) == 0;
}

uint32_t ZKDataGetLength(ZKDataRef data)
{
    // The count is read from the record that holds the bytes, which need not be this one.
    return Sharing::contentsOf(recordOf(data))->count;
}

const uint8_t* ZKDataGetBytePtr(ZKDataRef data)
{
    return Sharing::contentsOf(recordOf(data))->bytes;
}

uint8_t* ZKDataGetMutableBytePtr(ZKDataRef data)
{
    // Unsharing first keeps writes through the pointer out of other values. A later edit may move
    // the buffer and leave the pointer stale.
    DataRecord* record = recordToChange(data);
    return record ? record->bytes : nullptr;
}

uint8_t ZKDataGetByteAtIndex(ZKDataRef data, uint32_t index)
{
    // The index must be below the length; unlike a range, it is not clamped.
    return ZKDataGetBytes(data)[index];
}

bool ZKDataReplaceBytes(ZKDataRef data, ZKRange range, const void* bytes, uint32_t count)
{
    DataRecord* record = recordToChange(data);
    if (!record)
        return false;

    // Opening the gap moves the value's own bytes.
    ZKBlockPtr<uint8_t> saved;
    // When a value is appended to itself, growing the buffer could free the source before it is
    // read, so the bytes are set aside first.
    if (count != 0 && record->holds(bytes)) {
        if (!ZKMemoryAllocateCopy(bytes, count, saved.out()))
            return false;
        bytes = saved.get();
    }
    uint8_t* gap = record->openGap(range, count);
    if (gap)
        std::copy_n(static_cast<const uint8_t*>(bytes), count, gap);
    return gap != nullptr;
}

bool ZKDataReplace(ZKDataRef data, ZKRange range, ZKDataRef replacement)
{
    // The pointer and length are read before the edit starts, so the replacement may be the value
    // itself.
    return ZKDataReplaceBytes(data, range, ZKDataGetBytePtr(replacement), ZKDataGetLength(replacement));
}

bool ZKDataAppend(ZKDataRef data, ZKDataRef suffix)
{
    return ZKDataReplace(data, kAtEnd, suffix);
}

bool ZKDataPrepend(ZKDataRef data, ZKDataRef prefix)
{
    return ZKDataInsert(data, 0, prefix);
}

bool ZKDataInsert(ZKDataRef data, uint32_t index, ZKDataRef insertion)
{
    // An index past the end appends, through the clamping in openGap.
    return ZKDataReplace(data, {index, 0}, insertion);
}

bool ZKDataAppendBytes(ZKDataRef data, const void* bytes, uint32_t count)
{
    return ZKDataReplaceBytes(data, kAtEnd, bytes, count);
}

bool ZKDataPrependBytes(ZKDataRef data, const void* bytes, uint32_t count)
{
    return ZKDataInsertBytes(data, 0, bytes, count);
}

bool ZKDataInsertBytes(ZKDataRef data, uint32_t index, const void* bytes, uint32_t count)
{
    return ZKDataReplaceBytes(data, {index, 0}, bytes, count);
}

bool ZKDataAppendByte(ZKDataRef data, uint8_t byte)
{
    return ZKDataAppendBytes(data, &byte, 1);
}

bool ZKDataPrependByte(ZKDataRef data, uint8_t byte)
{
    return ZKDataPrependBytes(data, &byte, 1);
}

bool ZKDataRemove(ZKDataRef data, ZKRange range)
{
    // A gap of no bytes closes over the range: removing 3 of 10 bytes at offset 2 moves the last 5
    // down to offset 2.
    return ZKDataReplaceBytes(data, range, nullptr, 0);
}

bool ZKDataPad(ZKDataRef data, uint8_t byte, uint32_t count)
{
    DataRecord* record = recordToChange(data);
    uint8_t* gap = record ? record->openGap(kAtEnd, count) : nullptr;
    if (gap)
        std::fill_n(gap, count, byte);
    return gap != nullptr;
}

bool ZKDataIsEqualTo(ZKDataRef left, ZKDataRef right)
{
    return ZKDataGetChars(left) == ZKDataGetChars(right);
}

int32_t ZKDataCompareTo(ZKDataRef left, ZKDataRef right)
{
    const int64_t leftCount = ZKDataGetLength(left);
    const int64_t rightCount = ZKDataGetLength(right);
    if (const int order = std::memcmp(ZKDataGetBytePtr(left), ZKDataGetBytePtr(right), std::min(leftCount, rightCount)))
        return order;
    // When the common part is equal, the shorter value comes first. The difference of two lengths
    // can exceed 32 signed bits, so it is clamped rather than cut, which could flip its sign.
    return static_cast<int32_t>(std::clamp<int64_t>(leftCount - rightCount, INT32_MIN, INT32_MAX));
}

bool ZKDataContains(ZKDataRef data, ZKDataRef needle)
{
    uint32_t offset = 0;
    // An empty needle counts as contained, although the search itself reports it as not found.
    return ZKDataIsEmpty(needle) || ZKDataFirstIndexOf(data, needle, kZKRangeAll, offset);
}

bool ZKDataBeginsWith(ZKDataRef data, ZKDataRef needle)
{
    return ZKDataGetChars(data).starts_with(ZKDataGetChars(needle));
}

bool ZKDataEndsWith(ZKDataRef data, ZKDataRef needle)
{
    return ZKDataGetChars(data).ends_with(ZKDataGetChars(needle));
}

bool ZKDataFirstIndexOf(ZKDataRef data, ZKDataRef needle, ZKRange range, uint32_t& offset)
{
    const std::string_view part = charsInRange(data, range);
    if (part.empty() || ZKDataIsEmpty(needle))
        return false;
    const void* found = memmem(part.data(), part.size(), ZKDataGetBytePtr(needle), ZKDataGetLength(needle));
    // The offset counts from the start of the clamped range, not of the data: in "abcabc",
    // searching the range {2, 4} for "abc" gives 1, which is index 3 of the data.
    offset = found ? static_cast<uint32_t>(static_cast<const char*>(found) - part.data()) : 0;
    return found != nullptr;
}

bool ZKDataLastIndexOf(ZKDataRef data, ZKDataRef needle, ZKRange range, uint32_t& offset)
{
    const size_t found = charsInRange(data, range).rfind(ZKDataGetChars(needle));
    // rfind finds an empty needle at the end, so that case is turned into a failure here.
    if (ZKDataIsEmpty(needle) || found == std::string_view::npos)
        return false;
    offset = static_cast<uint32_t>(found);
    return true;
}

void __ZKDataDestroy(ZKDataRef data)
{
    DataRecord* record = recordOf(data);
    // The union holds an owner here, whose buffer is not this record's to free; only the reference
    // is given back.
    if (Sharing::isShared(record))
        ZKValueRelease(record->owner);
    else
        ZKMemoryDeallocate(record->bytes);
}

bool __ZKDataInitialize()
{
    uint8_t byte = 0;
    for (ZKDataRef& single : singleBytes) {
        // ZKDataCreateWithBytes would look for the value in the very table that is being filled.
        if (!createWithCopy(&byte, 1, single))
            return false;
        ++byte;
    }
    return createWithCopy(nullptr, 0, kZKEmptyData);
}

void __ZKDataFinalize()
{
    for (ZKDataRef& single : singleBytes)
        ZKValueRelease(std::exchange(single, nullptr));
    ZKValueRelease(std::exchange(kZKEmptyData, nullptr));
}
