// Streams: values that read or write bytes through a table of callbacks, the big-endian readers and writers on top of
// them, and streams over memory. An operation that the stream does not have answers false and raises no error.
#pragma once

#include "foundation/value.h"

ZK_EXPORT ZKTypeInfoRef kZKStreamTypeInfo;
ZK_EXPORT ZKTypeInfoRef ZKStreamTypeInfo();

// Every callback may be null.
struct ZKStreamCallbacks {
    void (*destroy)(ZKStreamRef stream) = nullptr;
    bool (*isFinished)(ZKStreamRef stream, bool& finished) = nullptr;
    bool (*getAvailableForRead)(ZKStreamRef stream, size_t& count) = nullptr;
    // Succeeds only when all the bytes were read.
    bool (*read)(ZKStreamRef stream, void* buffer, size_t count) = nullptr;
    bool (*getAvailableForWrite)(ZKStreamRef stream, size_t& count) = nullptr;
    bool (*write)(ZKStreamRef stream, const void* buffer, size_t count) = nullptr;
    bool (*skip)(ZKStreamRef stream, size_t count) = nullptr;
    bool (*mark)(ZKStreamRef stream, size_t readLimit) = nullptr;
    bool (*reset)(ZKStreamRef stream) = nullptr;
    bool (*tell)(ZKStreamRef stream, size_t& position) = nullptr;
    bool (*seek)(ZKStreamRef stream, size_t position) = nullptr;
};

// The callbacks must outlive the stream.
ZK_EXPORT bool ZKStreamCreate(const ZKStreamCallbacks* callbacks, size_t stateSize, ZKStreamRef& result);
ZK_EXPORT const ZKStreamCallbacks* ZKStreamGetCallbacks(ZKStreamRef stream);
// The implementation's own bytes, zero-filled at first.
ZK_EXPORT void* ZKStreamGetExtraBytesPtr(ZKStreamRef stream);

ZK_EXPORT bool ZKStreamIsReadable(ZKStreamRef stream);
ZK_EXPORT bool ZKStreamIsWritable(ZKStreamRef stream);
ZK_EXPORT bool ZKStreamIsMarkable(ZKStreamRef stream);
ZK_EXPORT bool ZKStreamIsSeekable(ZKStreamRef stream);

ZK_EXPORT bool ZKStreamIsFinished(ZKStreamRef stream, bool& finished);
ZK_EXPORT bool ZKStreamGetAvailableForRead(ZKStreamRef stream, size_t& count);
ZK_EXPORT bool ZKStreamRead(ZKStreamRef stream, void* buffer, size_t count);
ZK_EXPORT bool ZKStreamGetAvailableForWrite(ZKStreamRef stream, size_t& count);
ZK_EXPORT bool ZKStreamWrite(ZKStreamRef stream, const void* buffer, size_t count);
ZK_EXPORT bool ZKStreamSkip(ZKStreamRef stream, size_t count);
ZK_EXPORT bool ZKStreamMark(ZKStreamRef stream, size_t readLimit);
ZK_EXPORT bool ZKStreamReset(ZKStreamRef stream);
ZK_EXPORT bool ZKStreamTell(ZKStreamRef stream, size_t& position);
ZK_EXPORT bool ZKStreamSeek(ZKStreamRef stream, size_t position);

// Reads into a new block of memory.h. The count may be hostile: memory is taken only for bytes that are there.
ZK_EXPORT bool ZKStreamReadBlock(ZKStreamRef stream, size_t count, uint8_t*& block);

// The block is borrowed for the life of the stream.
ZK_EXPORT bool ZKMemoryInputStreamCreate(const void* block, size_t size, ZKStreamRef& result);
ZK_EXPORT bool ZKMemoryOutputStreamCreate(ZKStreamRef& result);
// Hands over what was written, to be freed with free, and leaves the stream empty.
ZK_EXPORT bool ZKMemoryOutputStreamFinish(ZKStreamRef stream, void*& buffer, size_t& size);

ZK_EXPORT bool ZKStreamReadUInt8(ZKStreamRef stream, uint8_t& value);
ZK_EXPORT bool ZKStreamReadUInt16(ZKStreamRef stream, uint16_t& value);
ZK_EXPORT bool ZKStreamReadUInt32(ZKStreamRef stream, uint32_t& value);
ZK_EXPORT bool ZKStreamReadUInt64(ZKStreamRef stream, uint64_t& value);
ZK_EXPORT bool ZKStreamReadInt8(ZKStreamRef stream, int8_t& value);
ZK_EXPORT bool ZKStreamReadInt16(ZKStreamRef stream, int16_t& value);
ZK_EXPORT bool ZKStreamReadInt32(ZKStreamRef stream, int32_t& value);
ZK_EXPORT bool ZKStreamReadInt64(ZKStreamRef stream, int64_t& value);
ZK_EXPORT bool ZKStreamReadDouble(ZKStreamRef stream, double& value);

ZK_EXPORT bool ZKStreamWriteUInt8(ZKStreamRef stream, uint8_t value);
ZK_EXPORT bool ZKStreamWriteUInt16(ZKStreamRef stream, uint16_t value);
ZK_EXPORT bool ZKStreamWriteUInt32(ZKStreamRef stream, uint32_t value);
ZK_EXPORT bool ZKStreamWriteUInt64(ZKStreamRef stream, uint64_t value);
ZK_EXPORT bool ZKStreamWriteInt8(ZKStreamRef stream, int8_t value);
ZK_EXPORT bool ZKStreamWriteInt16(ZKStreamRef stream, int16_t value);
ZK_EXPORT bool ZKStreamWriteInt32(ZKStreamRef stream, int32_t value);
ZK_EXPORT bool ZKStreamWriteInt64(ZKStreamRef stream, int64_t value);
ZK_EXPORT bool ZKStreamWriteDouble(ZKStreamRef stream, double value);

ZK_EXPORT bool ZKStreamReadBoolean(ZKStreamRef stream, ZKBooleanRef& result);
ZK_EXPORT bool ZKStreamReadNumber(ZKStreamRef stream, ZKNumberRef& result);
// A 32-bit count and that many native characters.
ZK_EXPORT bool ZKStreamReadString(ZKStreamRef stream, ZKStringRef& result);
ZK_EXPORT bool ZKStreamReadName(ZKStreamRef stream, ZKNameRef& result);
ZK_EXPORT bool ZKStreamReadArray(ZKStreamRef stream, ZKArrayRef& result);
ZK_EXPORT bool ZKStreamReadSet(ZKStreamRef stream, ZKSetRef& result);
// A tag and a null, boolean, integer, string, name or set.
ZK_EXPORT bool ZKStreamReadValue(ZKStreamRef stream, ZKValueRef& result);
