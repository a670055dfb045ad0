// Binary patches that turn an old file into a new one, by suffix sorting and approximate matching. The patch is
// uncompressed: a header of four big-endian 32-bit integers (the lengths of the control, difference and extra
// blocks, and the new file's size), then control entries of three integers each {add, copy, seek}, the difference
// bytes and the extra bytes.
#pragma once

#include <cstddef>
#include <cstdint>

class ZKBsDiffInputStream {
public:
    virtual ~ZKBsDiffInputStream() = default;
    virtual bool size(int32_t& size) = 0;
    // Exactly `count` bytes, from the start on.
    virtual bool readBytes(void* buffer, size_t count) = 0;
    virtual bool readInt32(int32_t& value) = 0;
};

class ZKBsDiffOutputStream {
public:
    virtual ~ZKBsDiffOutputStream() = default;
    // Moves back to the start, where the header is written last.
    virtual bool rewind() = 0;
    virtual bool writeBytes(const void* bytes, size_t count) = 0;
    // Big-endian, two's complement.
    virtual bool writeInt32(int32_t value) = 0;
};

// True when the whole patch was written. Both files are held in memory, and the old one's suffix arrays take
// 16 bytes for each of its bytes.
bool ZKBsDiffBuild(ZKBsDiffInputStream& oldFile, ZKBsDiffInputStream& newFile, ZKBsDiffOutputStream& patch);
