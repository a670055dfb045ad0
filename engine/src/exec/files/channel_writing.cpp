// Writing text and binary numbers to files, drivers, processes and the standard streams.

#include "exec/files/channels.h"

#include "foundation/data.h"
#include "foundation/string.h"
#include "lang/execution_context.h"
#include "support/exec_errors.h"
#include "support/numeric.h"
#include "system/io_handle.h"
#include "system/services.h"
#include "system/system_globals.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

namespace {

// Turns script text into bytes and writes them to open files, child processes and the standard
// streams. The entry points at the end find their target and hand the text to ZKFilesWriteUnits,
// which encodes it as text or as comma-separated binary numbers and issues the write. Binary data
// for the standard streams skips that encoding. Positioning comes before the write; flushing
// follows it, for streams and processes alone. Outcomes reach the script through the result in the
// context, which is cleared on success and left alone when an error has already been raised.
constexpr ZKUniChar kEndOfTransmission = 4;

// These four units write the whole text as it stands; no delimiter is added after an item, line or
// word.
bool isTextUnit(ZKReadUnit unit)
{
    using enum ZKReadUnit;
    return unit == Character || unit == Item || unit == Line || unit == Word;
}

// The bytes of the text in the encoding. False for an encoding without a text form.
bool encodeText(ZKStringRef text, ZKFileEncoding encoding, std::string& bytes)
{
    using enum ZKFileEncoding;
    if (encoding == Text || encoding == Native || encoding == Binary) {
        std::unique_ptr<ZKNativeChar[], void (*)(void*)> chars(nullptr, free);
        ZKNativeChar* raw = nullptr;
        uint32_t count = 0;
        if (!ZKStringConvertToNative(text, raw, count))
            return false;
        // The buffer is adopted only once the conversion has succeeded; from here free releases it
        // on return.
        chars.reset(raw);
        bytes.assign(reinterpret_cast<const char*>(raw), count);
        return true;
    }
    // Relies on the order of the enumerators: encodings declared after UTF32BE are refused.
    if (encoding > UTF32BE)
        return false;
    ZKRef<ZKDataRef> data;
    if (!ZKStringEncode(text, ZKFileEncodingToStringEncoding(encoding), data.out()))
        return false;
    bytes.assign(ZKDataGetChars(data));
    return true;
}

// Appends the value's own memory, so the argument type fixes both width and byte order. Callers
// must cast first: a uint16_t of 258 gives the bytes 2, 1 on a little-endian host.
template <typename Integer>
void appendInteger(std::string& bytes, Integer value)
{
    char place[sizeof value];
    std::memcpy(place, &value, sizeof value);
    bytes.append(place, sizeof value);
}

// int8 and uint8 are two host-order 32-bit words, the high one first, and hold the whole 64-bit value.
template <typename Integer>
void appendLongInteger(std::string& bytes, Integer value)
{
    // The cast to unsigned makes the shift bring in zeros. A value of 2^32 + 2 is stored as the
    // word 1 followed by the word 2.
    appendInteger(bytes, static_cast<uint32_t>(static_cast<uint64_t>(value) >> 32));
    appendInteger(bytes, static_cast<uint32_t>(value));
}

int32_t toInteger(double number)
{
    // Narrowing from 64 bits keeps the low 32, so 4294967295 becomes -1. The one- and two-byte
    // units narrow again in the same way: 300 is stored as 44, and -1 as 255.
    return static_cast<int32_t>(ZKTruncateToInt64(number));
}

// Answers false for a unit with no binary form.
bool appendNumber(std::string& bytes, double number, ZKReadUnit unit)
{
    using enum ZKReadUnit;
    switch (unit) {
    case Int1:
    case UInt1:
        appendInteger(bytes, static_cast<uint8_t>(toInteger(number)));
        return true;
    case Int2:
    case UInt2:
        appendInteger(bytes, static_cast<uint16_t>(toInteger(number)));
        return true;
    case Int4:
        appendInteger(bytes, toInteger(number));
        return true;
    case UInt4:
        appendInteger(bytes, static_cast<uint32_t>(ZKTruncateToInt64(number)));
        return true;
    case Int8:
        appendLongInteger(bytes, ZKTruncateToInt64(number));
        return true;
    case UInt8:
        // Needs its own conversion, because values from 2^63 up do not fit the signed one.
        appendLongInteger(bytes, ZKTruncateToUInt64(number));
        return true;
    case Real4:
        appendInteger(bytes, static_cast<float>(number));
        return true;
    case Real8:
        appendInteger(bytes, number);
        return true;
    default:
        return false;
    }
}

bool encodeNumbers(ZKExecutionContext& context, ZKStringRef text, ZKReadUnit unit, std::string& bytes,
                   ZKReadStatus& status)
{
    const uint32_t length = ZKStringGetLength(text);
    // The bound is inclusive so that empty text, or the empty piece after a trailing comma, still
    // goes through conversion. For "1,2" the pieces are [0,1) and [2,3); start then becomes 4,
    // past the length of 3, and the loop ends.
    for (uint32_t start = 0; start <= length;) {
        uint32_t end = length;
        // Without a further comma, end keeps the preset length and the last piece runs to the end
        // of the text.
        ZKStringFirstIndexOfChar(text, ',', start, kZKStringOptionCompareExact, end);
        ZKRef<ZKStringRef> piece;
        double number = 0;
        if (!ZKStringCopySubstring(text, ZKRangeMakeMinMax(start, end), piece.out()) ||
            !context.convertToReal(piece, number)) {
            context.raiseError(ZKExecError::FunctionNotNumber);
            status = ZKReadStatus::Error;
            return false;
        }
        if (!appendNumber(bytes, number, unit)) {
            // No script error is raised here, unlike for a bad number, so the caller reports the
            // failure through the result.
            status = ZKReadStatus::Error;
            return false;
        }
        start = end + 1;
    }
    return true;
}

ZKReadStatus writeBytes(ZKIOHandle& handle, std::string_view bytes)
{
    return ZKServicesWriteHandle(bytes.data(), bytes.size(), handle) == ZKIOStatus::Normal ? ZKReadStatus::Normal
                                                                                           : ZKReadStatus::Error;
}

void finishStreamWrite(ZKExecutionContext& context, ZKIOHandle* stream, ZKReadStatus status)
{
    // The flush is tried only after a normal write, and its failure is reported like a failed
    // write.
    if (status != ZKReadStatus::Normal || ZKServicesFlushHandle(*stream) != ZKIOStatus::Normal) {
        if (!context.hasFailed())
            context.setTheResultToCString("error writing file");
        return;
    }
    context.clearTheResult();
}

void writeToStream(ZKExecutionContext& context, ZKIOHandle* stream, ZKStringRef data, ZKReadUnit unit)
{
    if (!stream)
        return context.setTheResultToCString("error writing file");
    finishStreamWrite(context, stream, ZKFilesWriteUnits(context, *stream, data, unit, gZKSystem.standardTextEncoding));
}

void writeBytesToStream(ZKExecutionContext& context, ZKIOHandle* stream, ZKDataRef data)
{
    if (!stream)
        return context.setTheResultToCString("error writing file");
    finishStreamWrite(context, stream, writeBytes(*stream, ZKDataGetChars(data)));
}

// End is separate from Offset because an offset of 0 means the start of the file.
enum class Position { Current, Offset, End };

void writeToFile(ZKExecutionContext& context, ZKNameRef name, ZKStringRef data, ZKReadUnit unit, Position position,
                 int64_t offset)
{
    // The shared pointer keeps the record, and the handle borrowed from it, alive until the write
    // is done.
    const std::shared_ptr<ZKOpenFile> file = ZKFileRegistryFind(name);
    if (!file || !file->output || !ZKOpenModeWrites(file->mode))
        return context.setTheResultToCString("file is not open for write");
    ZKIOHandle& handle = *file->output;
    ZKIOStatus seek = ZKIOStatus::Normal;
    // A negative offset counts back from the end: -5 starts writing five bytes before it, while 5
    // starts five bytes after the beginning.
    if (position == Position::End)
        seek = ZKServicesSeekHandleEnd(handle, 0);
    else if (position == Position::Offset)
        seek = offset < 0 ? ZKServicesSeekHandleEnd(handle, offset) : ZKServicesSeekHandleSet(handle, offset);
    else
        ZKServicesSyncHandle(handle);
    if (seek != ZKIOStatus::Normal)
        return context.setTheResultToCString("error seeking in file");
    if (ZKFilesWriteUnits(context, handle, data, unit, file->encoding) != ZKReadStatus::Normal) {
        if (!context.hasFailed())
            context.setTheResultToCString("error writing file");
        return;
    }
    context.clearTheResult();
}

// The text before the first EOT, and whether there was one.
ZKRef<ZKStringRef> beforeEndOfTransmission(ZKStringRef text, bool& found)
{
    uint32_t index = 0;
    // For "ab", EOT, "cd" the index is 2, so "ab" is returned and "cd" is dropped. A null return
    // means the copy failed.
    found = ZKStringFirstIndexOfChar(text, kEndOfTransmission, 0, kZKStringOptionCompareExact, index);
    ZKRef<ZKStringRef> part;
    if (!found)
        return ZKRetain(text);
    return ZKStringCopySubstring(text, ZKRangeMake(0, index), part.out()) ? std::move(part) : ZKRef<ZKStringRef>();
}

// Takes away the write side only: Update falls back to Read, other modes to Neither. With output
// reset, a later write to this process is answered with "process is not open for write".
void closeProcessInput(ZKProcessRecord& process)
{
    if (process.output)
        process.output->close();
    process.output.reset();
    process.mode = process.mode == ZKOpenMode::Update ? ZKOpenMode::Read : ZKOpenMode::Neither;
}

} // namespace

// Works at the handle's current position and does not flush; both are left to the caller. The
// encoding matters for text units only.
ZKReadStatus ZKFilesWriteUnits(ZKExecutionContext& context, ZKIOHandle& handle, ZKStringRef text, ZKReadUnit unit,
                               ZKFileEncoding encoding)
{
    std::string bytes;
    if (isTextUnit(unit))
        return encodeText(text, encoding, bytes) ? writeBytes(handle, bytes) : ZKReadStatus::Error;
    // The numbers before a piece that is none are written all the same, as if each were written in turn.
    ZKReadStatus status = ZKReadStatus::Normal;
    const bool isWhole = encodeNumbers(context, text, unit, bytes, status);
    // With a one-byte unit, "1,2,x" writes the bytes 1 and 2 and then returns the conversion
    // error, which takes precedence over the outcome of the write.
    const ZKReadStatus written = bytes.empty() ? ZKReadStatus::Normal : writeBytes(handle, bytes);
    return isWhole ? written : status;
}

void ZKFilesExecWriteToFileOrDriver(ZKExecutionContext& context, ZKNameRef name, ZKStringRef data, ZKReadUnit unit)
{
    writeToFile(context, name, data, unit, Position::Current, 0);
}

void ZKFilesExecWriteToFileOrDriverAt(ZKExecutionContext& context, ZKNameRef name, ZKStringRef data, ZKReadUnit unit,
                                      int64_t offset)
{
    writeToFile(context, name, data, unit, Position::Offset, offset);
}

void ZKFilesExecWriteToFileOrDriverAtEndLegacy(ZKExecutionContext& context, ZKNameRef name, ZKStringRef data,
                                               ZKReadUnit unit)
{
    writeToFile(context, name, data, unit, Position::End, 0);
}

void ZKFilesExecWriteToProcess(ZKExecutionContext& context, ZKNameRef name, ZKStringRef data, ZKReadUnit unit)
{
    const std::shared_ptr<ZKProcessRecord> process = ZKProcessRegistryFind(name);
    if (!process || !process->output || !ZKOpenModeWrites(process->mode))
        return context.setTheResultToCString("process is not open for write");
    // In binary mode a character 4 is ordinary data, so it neither cuts the text nor closes the
    // input.
    const bool isBinary = process->encoding == ZKFileEncoding::Binary;
    bool closesInput = false;
    ZKRef<ZKStringRef> text = isBinary ? ZKRetain(data) : beforeEndOfTransmission(data, closesInput);
    if (!context.check(text != nullptr))
        return;
    const ZKReadStatus status = ZKFilesWriteUnits(context, *process->output, text, unit, process->encoding);
    if (status == ZKReadStatus::Normal)
        ZKServicesFlushHandle(*process->output);
    // Must follow the write and flush, since it resets the handle they use. It also runs after a
    // failed write, so an EOT closes the input either way.
    if (closesInput)
        closeProcessInput(*process);
    if (context.hasFailed())
        return;
    if (status != ZKReadStatus::Normal)
        return context.setTheResultToCString("error writing to process");
    context.clearTheResult();
}

void ZKFilesExecWriteToStdout(ZKExecutionContext& context, ZKStringRef data, ZKReadUnit unit)
{
    writeToStream(context, gZKSystem.standardOutput, data, unit);
}

void ZKFilesExecWriteToStderr(ZKExecutionContext& context, ZKStringRef data, ZKReadUnit unit)
{
    writeToStream(context, gZKSystem.standardError, data, unit);
}

void ZKFilesExecWriteBinaryToStdout(ZKExecutionContext& context, ZKDataRef data)
{
    writeBytesToStream(context, gZKSystem.standardOutput, data);
}

void ZKFilesExecWriteBinaryToStderr(ZKExecutionContext& context, ZKDataRef data)
{
    writeBytesToStream(context, gZKSystem.standardError, data);
}
