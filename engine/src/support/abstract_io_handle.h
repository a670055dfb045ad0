// The I/O handle through which every byte of a file, a device, a pipe or a block of memory passes, and the reads,
// writes and seeks that need nothing but the handle. Opening handles is the system's (system/io_handle.h).
#pragma once

#include "support/io_status.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

enum class ZKSeekOrigin { End = -1, Current = 0, Start = 1 };

class ZKIOHandle {
public:
    ZKIOHandle() = default;
    ZKIOHandle(const ZKIOHandle&) = delete;
    ZKIOHandle& operator=(const ZKIOHandle&) = delete;

    // Destroying a handle closes it. A writer calls close() first, to learn whether its bytes arrived.
    virtual ~ZKIOHandle() = default;
    virtual bool close() { return true; }

    // Whether the last read stopped at the end of the data.
    virtual bool isExhausted() const = 0;

    // Reads up to `count` bytes. Having none to give yet, or none left, is no failure.
    virtual bool read(void* buffer, size_t count, size_t& countRead) = 0;
    virtual bool write(const void*, size_t) { return false; }
    virtual bool seek(int64_t offset, ZKSeekOrigin origin) = 0;

    // Cuts the data at the current position.
    virtual bool truncate() { return false; }

    // Lets reading follow writing, and writing reading.
    virtual bool sync() { return true; }
    virtual bool flush() { return true; }
    virtual bool putBack(uint8_t) { return false; }
    virtual int64_t tell() = 0;

    // The stdio stream or the memory block behind the handle.
    virtual void* getFilePointer() { return nullptr; }

    // The descriptor that can be waited on, or -1.
    virtual int getDescriptor() const { return -1; }

    // 0 when the size cannot be known.
    virtual uint64_t getFileSize() { return 0; }

    // Hands over what was written to a growable memory handle.
    virtual bool takeBuffer(std::string&) { return false; }

    // The bytes from the position on that can be read where they lie; none when the handle keeps no such block.
    // skipBytesAtHand() moves past some of them as reading them would.
    virtual std::string_view bytesAtHand() { return {}; }
    virtual void skipBytesAtHand(size_t) {}
};

using ZKIOHandlePtr = std::unique_ptr<ZKIOHandle>;

// Answered by the system layer, which knows the abort key and the process's standard streams: whether an abort is
// pending, and whether `handle` is the standard input, whose writes go nowhere and succeed.
bool ZKIOAbortIsPending();
bool ZKIOIsStandardInput(const ZKIOHandle& handle);

// The readers refuse while an abort is pending. The first wants exactly `count` bytes; the others answer
// ZKIOStatus::EndOfFile and Normal when they reach the end.
ZKIOStatus ZKServicesReadHandle(void* buffer, size_t count, ZKIOHandle& handle);
ZKIOStatus ZKServicesReadSome(void* buffer, size_t count, ZKIOHandle& handle, size_t& countRead);
// None while an abort is pending.
std::string_view ZKServicesBytesAtHand(ZKIOHandle& handle);
void ZKServicesSkipBytesAtHand(ZKIOHandle& handle, size_t count);

ZKIOStatus ZKServicesWriteHandle(const void* bytes, size_t count, ZKIOHandle& handle);

ZKIOStatus ZKServicesSeekHandleSet(ZKIOHandle& handle, int64_t offset);
ZKIOStatus ZKServicesSeekHandleCurrent(ZKIOHandle& handle, int64_t offset);
ZKIOStatus ZKServicesSeekHandleEnd(ZKIOHandle& handle, int64_t offset);
int64_t ZKServicesTellHandle(ZKIOHandle& handle);
bool ZKServicesIsHandleAtEnd(ZKIOHandle& handle);
ZKIOStatus ZKServicesPutBackByte(uint8_t byte, ZKIOHandle& handle);
ZKIOStatus ZKServicesFlushHandle(ZKIOHandle& handle);
ZKIOStatus ZKServicesSyncHandle(ZKIOHandle& handle);
