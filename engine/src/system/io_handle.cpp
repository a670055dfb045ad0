// Every byte read from or written to a file, a device, a pipe or a block of memory passes through an I/O handle.
#include "system/io_handle.h"

#include "foundation/data.h"
#include "runloop/runloop_globals.h"
#include "support/charsets.h"
#include "system/memory_handle.h"
#include "system/services.h"
#include "system/system_globals.h"
#include "system/system_services.h"

#include <algorithm>
#include <poll.h>

namespace {

using namespace std::string_view_literals;

struct ByteOrderMark {
    std::string_view bytes;
    ZKFileEncoding encoding;
};

// Longest first, because that of little-endian UTF-32 begins with that of UTF-16.
constexpr ByteOrderMark kByteOrderMarks[] = {
    {"\0\0\xFE\xFF"sv, ZKFileEncoding::UTF32BE}, {"\xFF\xFE\0\0"sv, ZKFileEncoding::UTF32LE},
    {"\xEF\xBB\xBF"sv, ZKFileEncoding::UTF8},    {"\xFF\xFE"sv, ZKFileEncoding::UTF16LE},
    {"\xFE\xFF"sv, ZKFileEncoding::UTF16BE},
};

bool abortIsPending()
{
    return gZKAbortRequested.load(std::memory_order_relaxed);
}

} // namespace

ZKIOHandlePtr ZKServicesCreateTempFile(ZKStringRef& path)
{
    return gZKServices->createTemporaryFile(path);
}

ZKIOHandlePtr ZKServicesOpenFile(ZKStringRef path, ZKFileMode mode, bool map, bool device, uint32_t offset)
{
    ZKRef<ZKStringRef> resolved;
    if (!ZKServicesResolvePathKeepingLink(path, resolved.out()))
        return nullptr;
    ZKIOHandlePtr handle = device ? gZKServices->openSerialDevice(resolved, mode)
                                  : gZKServices->openFile(resolved, mode, map && gZKSystem.allowMemoryMapping);
    if (handle && mode == ZKFileMode::Append)
        handle->seek(0, ZKSeekOrigin::End);
    else if (handle && offset != 0)
        handle->seek(offset, ZKSeekOrigin::Start);
    return handle;
}

ZKIOHandlePtr ZKServicesOpenOrCreateFile(ZKStringRef nativePath, ZKFileMode mode)
{
    return gZKServices->openOrCreateFile(nativePath, mode);
}

ZKIOHandlePtr ZKServicesOpenMemoryHandle(const void* block, size_t length)
{
    return std::make_unique<ZKMemoryHandle>(std::string_view(static_cast<const char*>(block), length));
}

ZKIOHandlePtr ZKServicesCreateMemoryHandle()
{
    return std::make_unique<ZKGrowableMemoryHandle>();
}

ZKIOStatus ZKServicesTakeHandleBuffer(ZKIOHandlePtr& handle, std::string& bytes)
{
    ZKIOHandlePtr closing = std::move(handle);
    return ZKIOStatusFromSuccess(closing->takeBuffer(bytes));
}

ZKIOStatus ZKServicesTakeHandleData(ZKIOHandlePtr& handle, ZKDataRef& data)
{
    std::string bytes;
    ZK_IO_TRY(ZKServicesTakeHandleBuffer(handle, bytes));
    return ZKIOStatusFromSuccess(bytes.size() <= kZKIndexMax &&
                                 ZKDataCreateWithBytes(bytes.data(), bytes.size(), data));
}

ZKIOStatus ZKServicesReadHandle(void* buffer, size_t count, ZKIOHandle& handle)
{
    size_t countRead = 0;
    return ZKIOStatusFromSuccess(!abortIsPending() && handle.read(buffer, count, countRead) && countRead == count);
}

ZKIOStatus ZKServicesReadSome(void* buffer, size_t count, ZKIOHandle& handle, size_t& countRead)
{
    countRead = 0;
    if (abortIsPending())
        return ZKIOStatus::Error;
    bool success = handle.read(buffer, count, countRead);
    return handle.isExhausted() ? ZKIOStatus::EndOfFile : ZKIOStatusFromSuccess(success);
}

std::string_view ZKServicesBytesAtHand(ZKIOHandle& handle)
{
    return abortIsPending() ? std::string_view() : handle.bytesAtHand();
}

void ZKServicesSkipBytesAtHand(ZKIOHandle& handle, size_t count)
{
    handle.skipBytesAtHand(count);
}

ZKIOStatus ZKServicesReadToEnd(std::string& bytes, ZKIOHandle& handle)
{
    // The size is only a first guess: files under /proc say 0, and others grow.
    constexpr uint64_t kSmallestRead = 4096;
    constexpr int kStallMilliseconds = 50;
    uint64_t size = handle.getFileSize();
    uint64_t wanted = size - std::min<uint64_t>(size, handle.tell()) + 1;
    bytes.clear();
    while (bytes.size() + wanted <= kZKIndexMax) {
        size_t used = bytes.size();
        size_t countRead;
        bytes.resize(used + wanted);
        ZKIOStatus status = ZKServicesReadSome(bytes.data() + used, wanted, handle, countRead);
        bytes.resize(used + countRead);
        if (status != ZKIOStatus::Normal)
            return ZKIOStatusFromSuccess(status == ZKIOStatus::EndOfFile);
        if (pollfd source = {handle.getDescriptor(), POLLIN, 0}; countRead < wanted)
            poll(&source, 1, kStallMilliseconds);
        else
            wanted = std::max<uint64_t>(kSmallestRead, bytes.size());
    }
    return ZKIOStatus::Error;
}

ZKIOStatus ZKServicesWriteHandle(const void* bytes, size_t count, ZKIOHandle& handle)
{
    return ZKIOStatusFromSuccess(count == 0 || &handle == gZKSystem.standardInput || handle.write(bytes, count));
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

ZKFileEncoding ZKServicesDetectTextEncoding(ZKIOHandle& handle)
{
    // What has no size may be a pipe or a device, whose bytes cannot be read twice.
    int64_t position = handle.tell();
    if (handle.getFileSize() == 0 || !handle.seek(0, ZKSeekOrigin::Start))
        return ZKFileEncoding::Native;
    char start[4];
    size_t length = 0;
    handle.read(start, sizeof start, length);
    handle.seek(position, ZKSeekOrigin::Start);

    for (const ByteOrderMark& mark : kByteOrderMarks) {
        if (std::string_view(start, length).starts_with(mark.bytes))
            return mark.encoding;
    }
    return ZKFileEncoding::Native;
}
