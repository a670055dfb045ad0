// Child processes as channels, and the names of the encodings that open takes.

#include "exec/files/channels.h"
#include "exec/strings/text_encodings.h"

#include "foundation/name.h"
#include "foundation/string.h"
#include "lang/execution_context.h"
#include "support/result.h"
#include "system/registries.h"
#include "system/services.h"

#include <optional>

namespace {

// The encoding that a file or a process is opened with, for each encoding of the strings' table that open takes;
// ASCII, Windows-1252 and ISO-8859-1 are known but refused.
std::optional<ZKFileEncoding> fileEncodingOf(ZKStringEncoding encoding)
{
    switch (encoding) {
    case kZKStringEncodingMacRoman:
        return ZKFileEncoding::Native;
    case kZKStringEncodingUTF8:
        return ZKFileEncoding::UTF8;
    case kZKStringEncodingUTF16:
        return ZKFileEncoding::UTF16;
    case kZKStringEncodingUTF16LE:
        return ZKFileEncoding::UTF16LE;
    case kZKStringEncodingUTF16BE:
        return ZKFileEncoding::UTF16BE;
    case kZKStringEncodingUTF32:
        return ZKFileEncoding::UTF32;
    case kZKStringEncodingUTF32LE:
        return ZKFileEncoding::UTF32LE;
    case kZKStringEncodingUTF32BE:
        return ZKFileEncoding::UTF32BE;
    default:
        return std::nullopt;
    }
}

void openProcess(ZKExecutionContext& context, ZKNameRef name, ZKOpenMode mode, ZKFileEncoding encoding,
                 ZKProcessRights rights)
{
    if (!context.ensureProcessAccess())
        return;
    // A second child of the same name would leave the first one out of reach.
    if (ZKProcessRegistryFind(name))
        return ZKResultSetText("process is already open");
    ZKServicesStartProcess(name, nullptr, mode, rights);
    // A process has no mark to tell its encoding by.
    if (const std::shared_ptr<ZKProcessRecord> process = ZKProcessRegistryFind(name))
        process->encoding = encoding == ZKFileEncoding::Text ? ZKFileEncoding::Native : encoding;
}

} // namespace

ZKEncodingNameLookup ZKFilesParseEncodingName(ZKStringRef name, ZKFileEncoding& encoding)
{
    if (ZKStringIsEqualToCString(name, "binary", kZKStringOptionCompareCaseless)) {
        encoding = ZKFileEncoding::Binary;
        return ZKEncodingNameLookup::Found;
    }
    const std::optional<ZKStringEncoding> known = ZKStringsParseEncodingName(name);
    if (!known)
        return ZKEncodingNameLookup::Unknown;
    const std::optional<ZKFileEncoding> found = fileEncodingOf(*known);
    if (!found)
        return ZKEncodingNameLookup::Unsupported;
    encoding = *found;
    return ZKEncodingNameLookup::Found;
}

void ZKFilesExecOpenProcess(ZKExecutionContext& context, ZKNameRef name, ZKOpenMode mode, ZKFileEncoding encoding)
{
    openProcess(context, name, mode, encoding, ZKProcessRights::Ordinary);
}

void ZKFilesExecOpenElevatedProcess(ZKExecutionContext& context, ZKNameRef name, ZKOpenMode mode,
                                    ZKFileEncoding encoding)
{
    openProcess(context, name, mode, encoding, ZKProcessRights::Elevated);
}

void ZKFilesExecCloseProcess(ZKExecutionContext&, ZKNameRef name)
{
    if (const std::shared_ptr<ZKProcessRecord> process = ZKProcessRegistryFind(name))
        ZKServicesCloseProcess(*process);
    else
        ZKResultSetText("process is not open");
}
