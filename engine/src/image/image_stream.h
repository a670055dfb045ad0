// Reading and writing the bytes of image files through an I/O handle, and the byte orders of their fields.
#pragma once

#include "system/io_handle.h"

#include <cstdint>
#include <string>
#include <vector>

// Fails unless every byte arrived.
bool ZKImageReadExact(ZKIOHandle& stream, void* buffer, size_t count);
// Up to `count` bytes; only an error fails.
bool ZKImageReadSome(ZKIOHandle& stream, void* buffer, size_t count, size_t& countRead);
bool ZKImageSkip(ZKIOHandle& stream, int64_t count);
bool ZKImageSeekTo(ZKIOHandle& stream, int64_t position);

// A line of at most `limit` characters, without its line feed; the stream is left after the line feed. Fails on a
// read error or when nothing is left.
bool ZKImageReadLine(ZKIOHandle& stream, std::string& line, size_t limit);

// Where a line read ended: at its line feed or the end of the stream, or at the limit, and then the rest of it is
// the next line read.
enum class ZKLineEnd : bool { Whole, Cut };
bool ZKImageReadLine(ZKIOHandle& stream, std::string& line, size_t limit, ZKLineEnd& end);
// A line of any length, read in pieces of at most `limit` characters that are joined again.
bool ZKImageReadWholeLine(ZKIOHandle& stream, std::string& line, size_t limit);

// Every byte from the position to the end; fails beyond 4 GiB, which no record can hold.
bool ZKImageReadToEnd(ZKIOHandle& stream, std::vector<uint8_t>& bytes);

// The bytes from the position to the end, or UINT64_MAX when the stream cannot say.
uint64_t ZKImageRemainingBytes(ZKIOHandle& stream);

// Adds the bytes to `count` when they were all written.
bool ZKImageWrite(ZKIOHandle& stream, const void* bytes, size_t size, uint32_t& count);

inline uint16_t ZKImageLittle16(const uint8_t* bytes)
{
    return uint16_t(bytes[0] | bytes[1] << 8);
}

inline uint32_t ZKImageLittle32(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

inline uint16_t ZKImageBig16(const uint8_t* bytes)
{
    return uint16_t(bytes[0] << 8 | bytes[1]);
}

inline uint32_t ZKImageBig32(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | uint32_t(bytes[3]);
}

inline void ZKImagePutLittle16(uint8_t* bytes, uint32_t value)
{
    bytes[0] = uint8_t(value);
    bytes[1] = uint8_t(value >> 8);
}

inline void ZKImagePutLittle32(uint8_t* bytes, uint32_t value)
{
    ZKImagePutLittle16(bytes, value);
    ZKImagePutLittle16(bytes + 2, value >> 16);
}
