// The reads, writes and seeks of an I/O handle that need nothing but the handle.
#include "support/abstract_io_handle.h"

ZKIOStatus ZKServicesReadHandle(void* buffer, size_t count, ZKIOHandle& handle)
{
    size_t countRead = 0;
    // The abort is tested first, so nothing is read while one is pending. A short read fails: with
    // 4 bytes wanted and 3 left the answer is Error, although the buffer may already hold the 3.
    return ZKIOStatusFromSuccess(!ZKIOAbortIsPending() && handle.read(buffer, count, countRead) && countRead == count);
}

ZKIOStatus ZKServicesReadSome(void* buffer, size_t count, ZKIOHandle& handle, size_t& countRead)
{
    countRead = 0;
    if (ZKIOAbortIsPending())
        return ZKIOStatus::Error;
    bool success = handle.read(buffer, count, countRead);
    // The end outranks success: with 10 bytes wanted and 3 left, an exhausted handle gives
    // EndOfFile and a countRead of 3, so a caller must use countRead before it stops.
    return handle.isExhausted() ? ZKIOStatus::EndOfFile : ZKIOStatusFromSuccess(success);
}

std::string_view ZKServicesBytesAtHand(ZKIOHandle& handle)
{
    return ZKIOAbortIsPending() ? std::string_view() : handle.bytesAtHand();
}

void ZKServicesSkipBytesAtHand(ZKIOHandle& handle, size_t count)
{
    handle.skipBytesAtHand(count);
}

ZKIOStatus ZKServicesWriteHandle(const void* bytes, size_t count, ZKIOHandle& handle)
{
    // Tested from left to right: an empty write succeeds without touching the handle at all.
    return ZKIOStatusFromSuccess(count == 0 || ZKIOIsStandardInput(handle) || handle.write(bytes, count));
}

ZKIOStatus ZKServicesSeekHandleSet(ZKIOHandle& handle, int64_t offset)
{
    return ZKIOStatusFromSuccess(handle.seek(offset, ZKSeekOrigin::Start));
}

ZKIOStatus ZKServicesSeekHandleCurrent(ZKIOHandle& handle, int64_t offset)
{
    return ZKIOStatusFromSuccess(handle.seek(offset, ZKSeekOrigin::Current));
}

ZKIOStatus ZKServicesSeekHandleEnd(ZKIOHandle& handle, int64_t offset)
{
    return ZKIOStatusFromSuccess(handle.seek(offset, ZKSeekOrigin::End));
}

int64_t ZKServicesTellHandle(ZKIOHandle& handle)
{
    return handle.tell();
}

bool ZKServicesIsHandleAtEnd(ZKIOHandle& handle)
{
    // Compares position and size, so no read has to run into the end first. A negative position
    // turns into a huge number and matches no real size.
    return static_cast<uint64_t>(handle.tell()) == handle.getFileSize();
}

ZKIOStatus ZKServicesPutBackByte(uint8_t byte, ZKIOHandle& handle)
{
    return ZKIOStatusFromSuccess(handle.putBack(byte));
}

ZKIOStatus ZKServicesFlushHandle(ZKIOHandle& handle)
{
    return ZKIOStatusFromSuccess(handle.flush());
}

ZKIOStatus ZKServicesSyncHandle(ZKIOHandle& handle)
{
    return ZKIOStatusFromSuccess(handle.sync());
}
