// Opening, closing and seeking in files and drivers.

#include "exec/files/channels.h"

#include "foundation/string.h"
#include "lang/execution_context.h"
#include "support/exec_errors.h"
#include "system/io_handle.h"
#include "system/services.h"

namespace {

ZKFileEncoding detectEncoding(ZKStringRef path)
{
    ZKIOHandlePtr probe = ZKServicesOpenFile(path, ZKFileMode::Read);
    return probe ? ZKServicesDetectTextEncoding(*probe) : ZKFileEncoding::Native;
}

// A driver is a serial device; a file read may be mapped.
ZKIOHandlePtr openFileOrDriver(ZKStringRef path, ZKFileMode mode, bool isDriver)
{
    if (isDriver)
        return ZKServicesOpenSerialDevice(path, mode);
    return ZKServicesOpenFile(path, mode, mode == ZKFileMode::Read ? ZKFileMapping::Allowed : ZKFileMapping::Never);
}

// Update creates a missing file.
ZKIOHandlePtr openHandle(ZKStringRef path, ZKOpenMode mode, bool isDriver)
{
    switch (mode) {
    case ZKOpenMode::Append:
        return openFileOrDriver(path, ZKFileMode::Append, isDriver);
    case ZKOpenMode::Read:
        return openFileOrDriver(path, ZKFileMode::Read, isDriver);
    case ZKOpenMode::Write:
        return openFileOrDriver(path, ZKFileMode::Write, isDriver);
    case ZKOpenMode::Update:
        if (ZKIOHandlePtr handle = openFileOrDriver(path, ZKFileMode::Update, isDriver))
            return handle;
        return isDriver || ZKServicesFileExists(path) ? nullptr : ZKServicesOpenFile(path, ZKFileMode::Create);
    case ZKOpenMode::Neither:
        break;
    }
    return nullptr;
}

void open(ZKExecutionContext& context, ZKNameRef name, ZKOpenMode mode, ZKFileEncoding encoding, bool isDriver)
{
    if (!context.ensureDiskAccess())
        return;
    ZKFileRegistryClose(name);
    const ZKStringRef path = ZKNameGetString(name);
    if (encoding == ZKFileEncoding::Text)
        encoding = isDriver ? ZKFileEncoding::Native : detectEncoding(path);
    std::shared_ptr<ZKIOHandle> handle = openHandle(path, mode, isDriver);
    if (!handle)
        return context.setTheResultToCString("can't open that file");
    auto file = std::make_shared<ZKOpenFile>();
    file->name.assign(name);
    file->mode = mode;
    file->encoding = encoding;
    if (ZKOpenModeReads(mode))
        file->input = handle;
    if (ZKOpenModeWrites(mode))
        file->output = handle;
    gZKOpenFiles.push_back(std::move(file));
}

void close(ZKExecutionContext& context, ZKNameRef name)
{
    switch (ZKFileRegistryClose(name)) {
    case ZKFileCloseResult::Closed:
        return context.clearTheResult();
    case ZKFileCloseResult::NotOpen:
        return context.setTheResultToCString("file is not open");
    case ZKFileCloseResult::WriteFailed:
        return context.setTheResultToCString("error writing file");
    }
}

ZKIOHandle* seekHandle(ZKNameRef name)
{
    const std::shared_ptr<ZKOpenFile> file = ZKFileRegistryFind(name);
    if (!file)
        return nullptr;
    return file->input ? file->input.get() : file->output.get();
}

void seek(ZKExecutionContext& context, ZKNameRef name, ZKSeekOrigin origin, int64_t offset)
{
    ZKIOHandle* handle = seekHandle(name);
    if (!handle)
        return context.raiseError(ZKExecError::SeekFileNotOpen);
    ZKIOStatus status = ZKIOStatus::Normal;
    if (origin == ZKSeekOrigin::Current)
        status = ZKServicesSeekHandleCurrent(*handle, offset);
    else if (origin == ZKSeekOrigin::End || offset < 0)
        status = ZKServicesSeekHandleEnd(*handle, offset);
    else
        status = ZKServicesSeekHandleSet(*handle, offset);
    if (status != ZKIOStatus::Normal)
        context.raiseError(ZKExecError::SeekBadOffset);
}

} // namespace

void ZKFilesExecOpenFile(ZKExecutionContext& context, ZKNameRef name, ZKOpenMode mode, ZKFileEncoding encoding)
{
    open(context, name, mode, encoding, /* isDriver */ false);
}

void ZKFilesExecOpenDriver(ZKExecutionContext& context, ZKNameRef name, ZKOpenMode mode, ZKFileEncoding encoding)
{
    open(context, name, mode, encoding, /* isDriver */ true);
}

void ZKFilesExecCloseFile(ZKExecutionContext& context, ZKNameRef name)
{
    close(context, name);
}

void ZKFilesExecCloseDriver(ZKExecutionContext& context, ZKNameRef name)
{
    close(context, name);
}

void ZKFilesExecSeekAbsoluteInFile(ZKExecutionContext& context, int64_t offset, ZKNameRef name)
{
    seek(context, name, ZKSeekOrigin::Start, offset);
}

void ZKFilesExecSeekRelativeInFile(ZKExecutionContext& context, int64_t offset, ZKNameRef name)
{
    seek(context, name, ZKSeekOrigin::Current, offset);
}

void ZKFilesExecSeekToEofInFileLegacy(ZKExecutionContext& context, ZKNameRef name)
{
    seek(context, name, ZKSeekOrigin::End, 0);
}

void ZKFilesEvalOpenFiles(ZKExecutionContext& context, ZKStringRef& result)
{
    ZKRef<ZKStringRef> list;
    if (!context.check(ZKStringCreateMutable(0, list.out())))
        return;
    for (const std::shared_ptr<ZKOpenFile>& file : gZKOpenFiles) {
        if (!context.check((file == gZKOpenFiles.front() || ZKStringAppendChar(list, '\n')) &&
                           ZKStringAppend(list, ZKNameGetString(file->name))))
            return;
    }
    result = list.release();
}
