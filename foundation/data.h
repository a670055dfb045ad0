// Data: strings of bytes, shared by copy-on-write. The operations that change a value need a mutable one, and their
// source may be the target itself. Ranges are clamped.
#pragma once

#include "foundation/value.h"

#include <span>
#include <string_view>

ZK_EXPORT ZKDataRef kZKEmptyData;

ZK_EXPORT bool ZKDataCreateWithBytes(const void* bytes, uint32_t count, ZKDataRef& result);
// Takes over a block of memory.h or malloc.
ZK_EXPORT bool ZKDataCreateWithBytesAndRelease(void* bytes, uint32_t count, ZKDataRef& result);
// The bytes of `first` followed by those of `second`.
ZK_EXPORT bool ZKDataCreateWithData(ZKDataRef& result, ZKDataRef first, ZKDataRef second);
// The string's native characters.
ZK_EXPORT bool ZKDataConvertStringToData(ZKStringRef string, ZKDataRef& result);
// Mutable data that is `count` bytes LONG; the caller fills them through ZKDataGetMutableBytePtr.
ZK_EXPORT bool ZKDataCreateMutable(uint32_t count, ZKDataRef& result);

ZK_EXPORT bool ZKDataCopy(ZKDataRef data, ZKDataRef& result);
ZK_EXPORT bool ZKDataCopyAndRelease(ZKDataRef data, ZKDataRef& result);
ZK_EXPORT bool ZKDataMutableCopy(ZKDataRef data, ZKDataRef& result);
ZK_EXPORT bool ZKDataMutableCopyAndRelease(ZKDataRef data, ZKDataRef& result);
ZK_EXPORT bool ZKDataCopyRange(ZKDataRef data, ZKRange range, ZKDataRef& result);
ZK_EXPORT bool ZKDataCopyRangeAndRelease(ZKDataRef data, ZKRange range, ZKDataRef& result);

ZK_EXPORT bool ZKDataIsMutable(ZKDataRef data);
ZK_EXPORT bool ZKDataIsEmpty(ZKDataRef data);
ZK_EXPORT uint32_t ZKDataGetLength(ZKDataRef data);
// Never null; valid until the value is changed or released.
ZK_EXPORT const uint8_t* ZKDataGetBytePtr(ZKDataRef data);
// The bytes of mutable data, for writing until it is next changed or copied. Null when out of memory.
ZK_EXPORT uint8_t* ZKDataGetMutableBytePtr(ZKDataRef data);
// The index must be below the length.
ZK_EXPORT uint8_t ZKDataGetByteAtIndex(ZKDataRef data, uint32_t index);

inline std::span<const uint8_t> ZKDataGetBytes(ZKDataRef data)
{
    return {ZKDataGetBytePtr(data), ZKDataGetLength(data)};
}

inline std::string_view ZKDataGetChars(ZKDataRef data)
{
    return {reinterpret_cast<const char*>(ZKDataGetBytePtr(data)), ZKDataGetLength(data)};
}

ZK_EXPORT bool ZKDataAppend(ZKDataRef data, ZKDataRef suffix);
ZK_EXPORT bool ZKDataPrepend(ZKDataRef data, ZKDataRef prefix);
ZK_EXPORT bool ZKDataInsert(ZKDataRef data, uint32_t index, ZKDataRef insertion);
ZK_EXPORT bool ZKDataReplace(ZKDataRef data, ZKRange range, ZKDataRef replacement);
ZK_EXPORT bool ZKDataAppendBytes(ZKDataRef data, const void* bytes, uint32_t count);
ZK_EXPORT bool ZKDataPrependBytes(ZKDataRef data, const void* bytes, uint32_t count);
ZK_EXPORT bool ZKDataInsertBytes(ZKDataRef data, uint32_t index, const void* bytes, uint32_t count);
ZK_EXPORT bool ZKDataReplaceBytes(ZKDataRef data, ZKRange range, const void* bytes, uint32_t count);
ZK_EXPORT bool ZKDataAppendByte(ZKDataRef data, uint8_t byte);
ZK_EXPORT bool ZKDataPrependByte(ZKDataRef data, uint8_t byte);
ZK_EXPORT bool ZKDataRemove(ZKDataRef data, ZKRange range);
// Appends `count` copies of the byte.
ZK_EXPORT bool ZKDataPad(ZKDataRef data, uint8_t byte, uint32_t count);

ZK_EXPORT bool ZKDataIsEqualTo(ZKDataRef left, ZKDataRef right);
// Negative, zero or positive, by unsigned bytes and then by length.
ZK_EXPORT int32_t ZKDataCompareTo(ZKDataRef left, ZKDataRef right);
// For these three an empty needle always matches.
ZK_EXPORT bool ZKDataContains(ZKDataRef data, ZKDataRef needle);
ZK_EXPORT bool ZKDataBeginsWith(ZKDataRef data, ZKDataRef needle);
ZK_EXPORT bool ZKDataEndsWith(ZKDataRef data, ZKDataRef needle);
// The offset counts from the start of the range. An empty needle is never found.
ZK_EXPORT bool ZKDataFirstIndexOf(ZKDataRef data, ZKDataRef needle, ZKRange range, uint32_t& offset);
ZK_EXPORT bool ZKDataLastIndexOf(ZKDataRef data, ZKDataRef needle, ZKRange range, uint32_t& offset);
