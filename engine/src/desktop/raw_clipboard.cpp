// A clipboard's contents as other programs see them: representations of one item, each a MIME type and its data.
#include "desktop/raw_clipboard.h"

#include "platform/core/desktop.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>

namespace {

constexpr std::string_view kFileScheme = "file://";

// Calls `visit` for each line that is not empty, whichever of CR, LF or CRLF ends it. A CRLF
// leaves an empty line between its two characters, which is skipped like any other. The `min`
// covers a last line without an ending, where there is no character more to remove.
template <typename Visit>
void forEachLine(std::string_view text, Visit visit)
{
    while (!text.empty()) {
        const std::string_view line = text.substr(0, text.find_first_of("\r\n"));
        if (!line.empty())
            visit(line);
        text.remove_prefix(std::min(line.size() + 1, text.size()));
    }
}

// Works byte by byte, so a character of several bytes becomes several escapes. Slashes stay, which
// keeps the path's structure: "/My File" becomes "/My%20File".
std::string percentEncoded(std::string_view path)
{
    std::string encoded;
    for (const char byte : path) {
        // The ASCII test comes first because `isalnum` is not defined for the negative values that
        // a plain char may have.
        const bool isPlain = isascii(byte) && (std::isalnum(byte) || std::string_view("*-._/").find(byte) != path.npos);
        char escape[sizeof "%FF"];
        std::snprintf(escape, sizeof escape, "%%%02X", static_cast<uint8_t>(byte));
        encoded += isPlain ? std::string_view(&byte, 1) : escape;
    }
    return encoded;
}

// A "+" stays what it is: only forms write a space that way.
std::string percentDecoded(std::string_view text)
{
    std::string decoded;
    for (size_t index = 0; index < text.size(); ++index) {
        uint8_t byte = text[index];
        const char* digits = text.data() + index + 1;
        // Both characters after the percent sign must be hex digits: "%41" becomes "A", while
        // "%4G" and a "%4" at the end of the text are kept as they stand.
        if (uint8_t escaped; byte == '%' && index + 2 < text.size() &&
                             std::from_chars(digits, digits + 2, escaped, 16).ptr == digits + 2) {
            byte = escaped;
            index += 2;
        }
        decoded += static_cast<char>(byte);
    }
    return decoded;
}

} // namespace

const char* ZKClipboardTypeName(ZKClipboardType type)
{
    switch (type) {
    case ZKClipboardType::Text:
        return kZKPlatformTypeText;
    case ZKClipboardType::RTF:
        return "text/rtf";
    case ZKClipboardType::HTML:
        return "text/html";
    case ZKClipboardType::PNG:
        return kZKPlatformTypePNG;
    case ZKClipboardType::GIF:
        return "image/gif";
    case ZKClipboardType::JPEG:
        return "image/jpeg";
    case ZKClipboardType::TIFF:
        return "image/tiff";
    case ZKClipboardType::Objects:
        return "application/x-com.pelmat.vexel.objects-1";
    case ZKClipboardType::StyledText:
        return "application/x-com.pelmat.vexel.text-styled-1";
    case ZKClipboardType::FileList:
        return "text/uri-list";
    }
    // Reached just for a value that is none of the enumerators.
    return "";
}

std::vector<std::string> ZKRawClipboard::types() const
{
    std::vector<std::string> types;
    for (const Representation& representation : m_representations)
        types.push_back(representation.type);
    return types;
}

bool ZKRawClipboard::hasRepresentation(std::string_view type) const
{
    return std::any_of(m_representations.begin(), m_representations.end(),
                       [&](const Representation& representation) { return representation.type == type; });
}

ZKRef<ZKDataRef> ZKRawClipboard::copyRepresentation(std::string_view type)
{
    for (Representation& representation : m_representations) {
        if (representation.type != type)
            continue;
        // Data is missing just for types that a pull listed, so there is a pasteboard to read
        // from. A read that fails is stored as empty data and is not tried again.
        if (!representation.data) {
            const std::string bytes = ZKPlatformReadPasteboard(*m_pasteboard, representation.type).value_or("");
            ZKDataCreateWithBytes(bytes.data(), bytes.size(), representation.data.out());
        }
        return representation.data;
    }
    return nullptr;
}

// A type that is already there keeps its place in the order and gets the new data; a new type goes
// to the end.
void ZKRawClipboard::addRepresentation(std::string_view type, ZKDataRef data)
{
    m_modified = true;
    auto found = std::find_if(m_representations.begin(), m_representations.end(),
                              [&](const Representation& representation) { return representation.type == type; });
    if (found == m_representations.end())
        found = m_representations.insert(found, {std::string(type)});
    ZKDataCopy(data, found->data.out());
}

void ZKRawClipboard::clear()
{
    m_representations.clear();
    // An emptied clipboard counts as a change, so the next push empties the desktop's too.
    m_modified = true;
    m_pulled = false;
}

// Fetches whatever a pull has listed but nobody has asked for yet, so it may have to read every
// type from the other program.
ZKPlatformPasteboardContents ZKRawClipboard::contents()
{
    ZKPlatformPasteboardContents contents;
    for (const std::string& type : types())
        contents.push_back({type, std::string(ZKDataGetChars(copyRepresentation(type).getOr(kZKEmptyData)))});
    return contents;
}

bool ZKRawClipboard::isShared() const
{
    return m_pasteboard && ZKPlatformIsDesktopOpen();
}

// Contents that are not shared count as in sync, which makes a pull leave them alone.
bool ZKRawClipboard::isInSync() const
{
    return !isShared() || ZKPlatformOwnsPasteboard(*m_pasteboard);
}

// Does nothing while the desktop holds what this clipboard pushed. Otherwise the cache is replaced
// by the list of types on offer, without their data, and the platform's private type is kept out
// of the list.
void ZKRawClipboard::pull()
{
    if (isInSync())
        return;
    m_representations.clear();
    for (std::string& type : ZKPlatformGetPasteboardTypes(*m_pasteboard)) {
        if (type != kZKPlatformTypePrivate)
            m_representations.push_back({std::move(type)});
    }
    m_pulled = true;
}

bool ZKRawClipboard::push()
{
    // The flag stays set when the write fails, so a later push tries again. Contents that were not
    // changed, or are not shared, count as pushed without a write.
    if (m_modified && isShared() && !ZKPlatformWritePasteboard(*m_pasteboard, contents()))
        return false;
    m_modified = false;
    return true;
}

void ZKRawClipboard::flush()
{
    if (isShared())
        ZKPlatformFlushPasteboard(*m_pasteboard);
}

std::string ZKRawClipboard::encodeFileList(std::string_view paths)
{
    std::string uris;
    forEachLine(paths,
                [&](std::string_view path) { uris += std::string(kFileScheme) + percentEncoded(path) + "\r\n"; });
    return uris;
}

// Lines that begin with "#" are comments in this format and are left out. An address of another
// scheme is passed on undecoded.
std::string ZKRawClipboard::decodeFileList(std::string_view uris)
{
    std::string paths;
    forEachLine(uris, [&](std::string_view uri) {
        if (uri.starts_with('#'))
            return;
        if (!paths.empty())
            paths += '\n';
        if (!uri.starts_with(kFileScheme)) {
            paths += uri;
            return;
        }
        uri.remove_prefix(kFileScheme.size());
        // Removes the host but keeps the slash that begins the path: "localhost/tmp/a" becomes
        // "/tmp/a".
        if (uri.starts_with("localhost/"))
            uri.remove_prefix(uri.find('/'));
        paths += percentDecoded(uri);
    });
    return paths;
}
