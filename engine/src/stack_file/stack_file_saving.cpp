// Writing stack files. The whole file is made in memory first, and replaces the old one only once it is on the disk.
#include "foundation/scope_guard.h"
#include "foundation/string.h"
#include "lang/mode_hooks.h"
#include "object/dispatch.h"
#include "object/logical_font_table.h"
#include "object/object_stream.h"
#include "object/script_access.h"
#include "stack_file/stack_file_format.h"
#include "support/result.h"
#include "system/io_handle.h"
#include "system/replace_file.h"
#include "system/services.h"

#include <cerrno>
#include <sys/stat.h>

namespace {

constexpr std::string_view kNoFileName = "stack does not have a filename";
constexpr std::string_view kWriteFailed = "Error writing stack (disk full?)";

ZKIOStatus refuse(std::string_view reason)
{
    ZKResultSetText(reason);
    return ZKIOStatus::Error;
}

// A file that could not be made: its backup when the file is there already. The system's reason stays in errno for
// the sysError.
ZKIOStatus refuseToCreate(ZKStringRef path, std::string_view file, std::string_view backup)
{
    // Asking whether the file exists can overwrite errno, so the reason is kept across the
    // question and put back.
    const int reason = errno;
    const bool exists = ZKServicesFileExists(path);
    errno = reason;
    return refuse(exists ? backup : file);
}

std::string makeHeader(uint32_t version)
{
    if (version >= kZKFileVersionBinaryHeader)
        return ZKStackSignatureForVersion(version);

    // Run as a shell script, these lines hand the file and its arguments to zk; exec replaces the
    // shell, so it never reads on into the data behind them.
    std::string header = "#!/bin/sh\n"
                         "# Zekatile 2.4 stack\n"
                         "# The following is not ASCII text,\n"
                         "# so now would be a good time to q out of more\f\n"
                         "exec zk $0 \"$@\"\n";
    // Pads with zero bytes, or cuts, to the fixed size, so what follows starts at the same offset
    // whatever the text.
    header.resize(kZKLegacyHeaderSize);
    return header;
}

// A stack file is a document: whoever may read it may not run it.
uint16_t modeForNewStackFile()
{
    // DEFFILEMODE is 0666, without execute bits; a umask of 022, for example, gives 0644.
    return DEFFILEMODE & ~ZKServicesGetUmask();
}

ZKRef<ZKStringRef> pathOrOwnFile(const ZKStack& stack, ZKStringRef path)
{
    // An empty path stands for the stack's own file. The reference taken here keeps that name
    // alive while takeFileName() replaces it in the stack.
    return ZKRetain(ZKStringIsEmpty(path) ? stack.fileName() : path);
}

// The name has to stay good when the current folder changes.
void takeFileName(ZKStack& stack, ZKStringRef path)
{
    ZKRef<ZKStringRef> resolved;
    // A path that cannot be resolved is taken as given, rather than leaving the old name in place.
    stack.setFileName(ZKServicesResolvePath(path, resolved.out()) ? resolved.get() : path);
}

} // namespace

ZKIOStatus ZKDispatch::writeStackToStream(ZKStack& stack, ZKIOHandle& stream, uint32_t version)
{
    // Settled first, so that the header and the stack's records are written for the same version.
    version = ZKStackFileWritableVersion(version);
    std::string header = makeHeader(version);
    ZK_IO_TRY(ZKIOWriteBytes(header.data(), header.size(), stream));
    ZK_IO_TRY(ZKIOWriteUInt8(kZKNativeCharsetMarker, stream));
    ZK_IO_TRY(ZKIOWriteUInt8(kZKMarkerNoExtraStrings, stream));
    ZK_IO_TRY(ZKIOWriteCString("", stream));

    // From here on every way out, including an early return by ZK_IO_TRY, clears the font table.
    ZKScopeGuard clearFonts(ZKLogicalFontTableClear);
    // This is global state, so what an earlier save left there must go before the stack is
    // written.
    gZKRecords.saveOffset = {};
    ZK_IO_TRY(stack.save(stream, 0, ZKExtendedData::IfNeeded, version));
    return ZKIOWriteRecordTag(ZKRecordTag::End, stream);
}

ZKIOStatus ZKDispatch::saveStack(ZKStack& stack, ZKStringRef path, std::optional<uint32_t> version)
{
    if (stack.isScriptOnly())
        return saveScriptOnlyStack(stack, path);

    uint32_t chosen = version.value_or(kZKFileVersionCurrent);
    // A stack without widgets is written as kZKFileVersionUnicode instead of
    // kZKFileVersionWidgets, whether that version was asked for or came from the default. Any
    // other version passes unchanged.
    if (chosen == kZKFileVersionWidgets && !stack.containsWidget())
        chosen = kZKFileVersionUnicode;
    return saveStackFile(stack, path, chosen);
}

ZKIOStatus ZKDispatch::saveStackFile(ZKStack& stack, ZKStringRef givenPath, uint32_t version)
{
    ZKRef<ZKStringRef> path = pathOrOwnFile(stack, givenPath);
    if (ZKModeRefusesSave(&stack, path))
        return ZKIOStatus::Error;
    if (ZKStringIsEmpty(path))
        return refuse(kNoFileName);
    if (ZKServicesIsFileWriteProtected(path))
        return refuse("can't open stack file, no permission");

    // Cleared so that a text found after a failure comes from this write: such a message is kept,
    // and kWriteFailed fills in only when there is none.
    ZKResultClear();
    ZKIOHandlePtr memory = ZKServicesCreateMemoryHandle();
    std::string bytes;
    if (writeStackToStream(stack, *memory, version) != ZKIOStatus::Normal ||
        ZKServicesTakeHandleBuffer(memory, bytes) != ZKIOStatus::Normal)
        return ZKResultIsEmpty() ? refuse(kWriteFailed) : ZKIOStatus::Error;

    switch (ZKServicesReplaceFile(path, bytes, modeForNewStackFile())) {
    case ZKReplaceResult::CannotCreate:
        return refuseToCreate(path, "can't open stack file", "can't open stack backup file");
    case ZKReplaceResult::CannotReplace:
        // The file written could not be put at the path; no backup was involved.
        return refuse("can't open stack file");
    case ZKReplaceResult::CannotWrite:
        return refuse(kWriteFailed);
    case ZKReplaceResult::Replaced:
        break;
    }
    // Done only after the replacement, so a failed save leaves the stack with its old name.
    takeFileName(stack, path);
    return ZKIOStatus::Normal;
}

ZKIOStatus ZKDispatch::saveScriptOnlyStack(ZKStack& stack, ZKStringRef givenPath)
{
    // Null is refused, while an empty path still means the stack's own file.
    if (!givenPath)
        return refuse("can't open stack script file, bad path");
    ZKRef<ZKStringRef> path = pathOrOwnFile(stack, givenPath);
    if (ZKModeRefusesSave(&stack, path))
        return ZKIOStatus::Error;
    if (ZKStringIsEmpty(path))
        return refuse(kNoFileName);
    if (ZKServicesIsFileWriteProtected(path))
        return refuse("can't open stack script file, no permission");

    constexpr std::string_view kWriteError = "error writing stack script file";
    // A stack named Foo gives the line script "Foo" and then its script. The access object lives
    // through the whole condition below, so the check and the reading both happen under it.
    ZKRef<ZKStringRef> text;
    // Plain text would give away what the password protects.
    if (ZKScriptAccess access(stack);
        !stack.isScriptReadable() || !ZKStringFormat(text.out(), "script \"%@\"\n%@", stack.name(), stack.script()))
        return refuse(kWriteError);

    // The three bytes in front are the UTF-8 byte order mark, which tells a reader the encoding.
    switch (ZKServicesReplaceFile(path, "\xEF\xBB\xBF" + ZKStringToStdUTF8(text), modeForNewStackFile())) {
    case ZKReplaceResult::CannotCreate:
    case ZKReplaceResult::CannotReplace:
        return refuse("can't open stack script file");
    case ZKReplaceResult::CannotWrite:
        return refuse(kWriteError);
    case ZKReplaceResult::Replaced:
        break;
    }
    ZKResultClear();
    takeFileName(stack, path);
    return ZKIOStatus::Normal;
}
