// Child processes as channels, and the names of the encodings that open takes.

#include "exec/files/channels.h"

#include "foundation/name.h"
#include "foundation/string.h"
#include "lang/execution_context.h"
#include "support/result.h"
#include "system/registries.h"
#include "system/services.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace {

struct EncodingName {
    const char* name;
    ZKFileEncoding encoding;
};

constexpr EncodingName kEncodingNames[] = {
    {"binary", ZKFileEncoding::Binary},   {"native", ZKFileEncoding::Native}, {"macroman", ZKFileEncoding::Native},
    {"utf8", ZKFileEncoding::UTF8},       {"utf16", ZKFileEncoding::UTF16},   {"utf16le", ZKFileEncoding::UTF16LE},
    {"utf16be", ZKFileEncoding::UTF16BE}, {"utf32", ZKFileEncoding::UTF32},   {"utf32le", ZKFileEncoding::UTF32LE},
    {"utf32be", ZKFileEncoding::UTF32BE},
};

constexpr const char* kUnsupportedNames[] = {"ascii", "iso88591", "cp1252"};

// Lower case, without the hyphens, underscores and spaces that names are often written with.
std::string simplified(ZKStringRef name)
{
    std::string text = ZKStringToStdNative(name);
    std::erase_if(text, [](char c) { return c == '-' || c == '_' || c == ' '; });
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

void openProcess(ZKExecutionContext& context, ZKNameRef name, ZKOpenMode mode, ZKFileEncoding encoding, bool elevated)
{
    if (!context.ensureProcessAccess())
        return;
    // A second child of the same name would leave the first one out of reach.
    if (ZKProcessRegistryFind(name))
        return ZKResultSetText("process is already open");
    ZKServicesStartProcess(name, nullptr, mode, elevated);
    // A process has no mark to tell its encoding by.
    if (const std::shared_ptr<ZKProcessRecord> process = ZKProcessRegistryFind(name))
        process->encoding = encoding == ZKFileEncoding::Text ? ZKFileEncoding::Native : encoding;
}

} // namespace

ZKEncodingNameLookup ZKFilesParseEncodingName(ZKStringRef name, ZKFileEncoding& encoding)
{
    const std::string text = simplified(name);
    for (const EncodingName& entry : kEncodingNames) {
        if (text == entry.name) {
            encoding = entry.encoding;
            return ZKEncodingNameLookup::Found;
        }
    }
    const bool isUnsupported = std::ranges::find(kUnsupportedNames, text) != std::end(kUnsupportedNames);
    return isUnsupported ? ZKEncodingNameLookup::Unsupported : ZKEncodingNameLookup::Unknown;
}

void ZKFilesExecOpenProcess(ZKExecutionContext& context, ZKNameRef name, ZKOpenMode mode, ZKFileEncoding encoding)
{
    openProcess(context, name, mode, encoding, /* elevated */ false);
}

void ZKFilesExecOpenElevatedProcess(ZKExecutionContext& context, ZKNameRef name, ZKOpenMode mode,
                                    ZKFileEncoding encoding)
{
    openProcess(context, name, mode, encoding, /* elevated */ true);
}

void ZKFilesExecCloseProcess(ZKExecutionContext&, ZKNameRef name)
{
    if (const std::shared_ptr<ZKProcessRecord> process = ZKProcessRegistryFind(name))
        ZKServicesCloseProcess(*process);
    else
        ZKResultSetText("process is not open");
}
