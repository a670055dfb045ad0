// Opening I/O handles, and what else of handles needs the system: the abort key and the standard input.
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

} // namespace

bool ZKIOAbortIsPending()
{
    return gZKAbortRequested.load(std::memory_order_relaxed);
}

bool ZKIOIsStandardInput(const ZKIOHandle& handle)
{
    return &handle == gZKSystem.standardInput;
}

ZKIOHandlePtr ZKServicesCreateTempFile(ZKStringRef& path)
{
    return gZKServices->createTemporaryFile(path);
}

namespace {

ZKIOHandlePtr positioned(ZKIOHandlePtr handle, ZKFileMode mode, uint32_t offset)
{
    if (handle && mode == ZKFileMode::Append)
        handle->seek(0, ZKSeekOrigin::End);
    else if (handle && offset != 0)
        handle->seek(offset, ZKSeekOrigin::Start);
    return handle;
}

} // namespace

ZKIOHandlePtr ZKServicesOpenFile(ZKStringRef path, ZKFileMode mode, ZKFileMapping mapping, uint32_t offset)
{
    ZKRef<ZKStringRef> resolved;
    if (!ZKServicesResolvePathKeepingLink(path, resolved.out()))
        return nullptr;
    if (!gZKSystem.allowMemoryMapping)
        mapping = ZKFileMapping::Never;
    return positioned(gZKServices->openFile(resolved, mode, mapping), mode, offset);
}

ZKIOHandlePtr ZKServicesOpenSerialDevice(ZKStringRef path, ZKFileMode mode)
{
    ZKRef<ZKStringRef> resolved;
    if (!ZKServicesResolvePathKeepingLink(path, resolved.out()))
        return nullptr;
    return positioned(gZKServices->openSerialDevice(resolved, mode), mode, 0);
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
