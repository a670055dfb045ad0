// Reading and writing a file in one go, as "file:" and "binfile:" URLs do.

#include "system/services.h"

#include "foundation/data.h"
#include "support/charsets.h"
#include "support/result.h"
#include "support/secure_mode.h"
#include "support/text_bridge.h"
#include "system/memory_handle.h"

#include <algorithm>

namespace {

// Ends an operation by recording its outcome in the engine's result. Success clears the result, so
// no stale message is left, and the flag is passed through so that a caller can return it
// directly.
bool report(bool success, std::string_view failure)
{
    if (success)
        ZKResultClear();
    else
        ZKResultSetText(failure);
    return success;
}

// Refused disk access and a failed open look alike to the caller: a null handle, with the result
// already set.
ZKIOHandlePtr openReporting(ZKStringRef path, ZKFileMode mode)
{
    ZKIOHandlePtr file = ZKSecureModeCanAccessDisk() ? ZKServicesOpenFile(path, mode) : nullptr;
    if (!file)
        ZKResultSetText("can't open file");
    return file;
}

template <typename Decode>
bool readFile(ZKStringRef path, Decode decode)
{
    // When the open failed, the && skips report, so the message set by openReporting stays.
    ZKIOHandlePtr file = openReporting(path, ZKFileMode::Read);
    std::string bytes;
    return file &&
           report(ZKServicesReadToEnd(bytes, *file) == ZKIOStatus::Normal && decode(bytes), "error reading file");
}

bool writeFile(ZKStringRef path, std::string_view bytes)
{
    ZKIOHandlePtr file = openReporting(path, ZKFileMode::Write);
    // Closing counts as part of the write, because buffered bytes may fail only then.
    return file && report(file->write(bytes.data(), bytes.size()) && file->close(), "error writing file");
}

// The bytes of the byte order mark: 3 for UTF-8, 2 for UTF-16, 4 for UTF-32, and 0 for the rest.
size_t markLength(ZKFileEncoding encoding)
{
    switch (encoding) {
    case ZKFileEncoding::UTF8:
        return 3;
    case ZKFileEncoding::UTF16LE:
    case ZKFileEncoding::UTF16BE:
        return sizeof(char16_t);
    case ZKFileEncoding::UTF32LE:
    case ZKFileEncoding::UTF32BE:
        return sizeof(char32_t);
    default:
        return 0;
    }
}

bool decodeText(std::string_view bytes, ZKStringRef& text)
{
    ZKMemoryHandle contents(bytes);
    ZKFileEncoding encoding = ZKServicesDetectTextEncoding(contents);
    // Detection needs the mark and decoding must not see it, so it is cut off in between: of a
    // 10-byte UTF-16 file, 8 bytes are decoded.
    bytes.remove_prefix(markLength(encoding));
    ZKRef<ZKStringRef> decoded;
    return ZKStringCreateWithBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                   ZKFileEncodingToStringEncoding(encoding), decoded.out()) &&
           ZKStringNormalizeLineEndings(decoded, text);
}

} // namespace

bool ZKServicesReadTextFile(ZKStringRef path, ZKStringRef& text)
{
    return readFile(path, [&](std::string_view bytes) { return decodeText(bytes, text); });
}

bool ZKServicesReadBinaryFile(ZKStringRef path, ZKDataRef& data)
{
    return readFile(path,
                    [&](std::string_view bytes) { return ZKDataCreateWithBytes(bytes.data(), bytes.size(), data); });
}

bool ZKServicesWriteTextFile(ZKStringRef path, ZKStringRef text)
{
    // Text is written in the native encoding, without a mark.
    return writeFile(path, ZKStringToStdNative(text));
}

bool ZKServicesWriteBinaryFile(ZKStringRef path, ZKDataRef data)
{
    return writeFile(path, ZKDataGetChars(data));
}
