// Metadata records: read from the service's JSON, searched by path and asked about by scripts.
#include "externals/tolvDropbox/dropbox_metadata.h"

#include "externals/support/vx_gobject.h"
#include "externals/support/web/vx_json.h"

#include <glib.h>

#include <cstdio>
#include <ctime>
#include <memory>

namespace {

// Builds a record by copying the members out of the JSON object, so the record can outlive the
// parsed document. It calls itself for the elements of "contents", which gives a tree as deep as
// the answer; elements that are not objects are skipped, and the others keep their order.
DropboxMetadata metadataOf(JsonObject* object)
{
    DropboxMetadata record;
    record.path = VXJsonTextMember(object, "path");
    record.isFolder = VXJsonFlagMember(object, "is_dir");
    record.thumbnailExists = VXJsonFlagMember(object, "thumb_exists");
    record.isDeleted = VXJsonFlagMember(object, "is_deleted");
    record.totalBytes = VXJsonIntegerMember(object, "bytes");
    record.lastModified = DropboxParseDate(VXJsonTextMember(object, "modified"));
    record.clientModified = DropboxParseDate(VXJsonTextMember(object, "client_mtime"));
    record.hash = VXJsonTextMember(object, "hash");
    record.humanReadableSize = VXJsonTextMember(object, "size");
    record.root = VXJsonTextMember(object, "root");
    record.icon = VXJsonTextMember(object, "icon");
    record.rev = VXJsonTextMember(object, "rev");
    record.mimeType = VXJsonTextMember(object, "mime_type");
    JsonArray* contents = VXJsonArrayMember(object, "contents");
    for (size_t i = 0; i < VXJsonLength(contents); ++i) {
        if (JsonObject* item = VXJsonObjectOf(VXJsonElement(contents, i)))
            record.contents.push_back(metadataOf(item));
    }
    return record;
}

// Lower case in canonical composed form, the root as the empty path.
std::string comparable(const std::string& path)
{
    // Both "/" and the empty path compare as empty. Other trailing slashes stay, so "/a/" and "/a"
    // differ.
    if (path == "/")
        return {};
    // An accented letter may arrive as one code point or as a letter with a combining mark;
    // composing makes the two equal.
    const VXGText composed(g_utf8_normalize(path.data(), gssize(path.size()), G_NORMALIZE_NFC));
    // GLib returns null for text that is not valid UTF-8; such a path is then compared byte for
    // byte.
    if (!composed)
        return path;
    const VXGText lower(g_utf8_strdown(composed.get(), -1));
    return lower ? lower.get() : path;
}

// Gives six decimals, so 1282429880 becomes "1282429880.000000" and a missing date "0.000000".
std::string seconds(double value)
{
    char text[64];
    snprintf(text, sizeof text, "%f", value);
    return text;
}

// Lists the direct items of one kind, one path a line with no newline at the end; it does not go
// down into subfolders.
std::string contentPaths(const DropboxMetadata& record, bool folders)
{
    std::string list;
    for (const DropboxMetadata& item : record.contents) {
        if (item.isFolder != folders)
            continue;
        list += (list.empty() ? "" : "\n") + item.path;
    }
    return list;
}

const char* flag(bool value)
{
    return value ? "true" : "false";
}

} // namespace

std::optional<DropboxMetadata> DropboxParseMetadata(const std::string& json)
{
    const VXJsonDocument document(json);
    if (!document.object())
        return std::nullopt;
    return metadataOf(document.object());
}

std::string DropboxFileName(const std::string& path)
{
    // "/a/b.txt" gives "b.txt", a path without a slash is returned whole, and one that ends in a
    // slash gives empty text.
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

double DropboxParseDate(const std::string& date)
{
    struct tm fields {};
    const char* end = strptime(date.c_str(), "%a, %d %b %Y %H:%M:%S %z", &fields);
    if (!end)
        return 0;
    // The offset must be read first, because timegm may rewrite the fields as UTC. It takes the
    // clock time as UTC, so the offset is subtracted after: 22:31:20 +0200 has offset 7200 and
    // becomes 20:31:20 UTC.
    const long offset = fields.tm_gmtoff;
    return double(timegm(&fields) - offset);
}

bool DropboxPathsEqual(const std::string& one, const std::string& other)
{
    return comparable(one) == comparable(other);
}

// The result points into the given record and is valid while that record stays unchanged. A record
// is tested before its contents, so a folder can find itself.
const DropboxMetadata* metadataFromMetadataAtPath(const DropboxMetadata& record, const std::string& wanted)
{
    if (DropboxPathsEqual(record.path, wanted))
        return &record;
    if (wanted.find(record.path) == std::string::npos)
        return nullptr;
    for (const DropboxMetadata& item : record.contents) {
        if (const DropboxMetadata* found = metadataFromMetadataAtPath(item, wanted))
            return found;
    }
    return nullptr;
}

std::optional<std::string> DropboxPropertyText(const DropboxMetadata& record, DropboxProperty property)
{
    switch (property) {
    case DropboxProperty::ThumbnailExists:
        return flag(record.thumbnailExists);
    case DropboxProperty::TotalBytes:
        return std::to_string(static_cast<long long>(record.totalBytes));
    case DropboxProperty::LastModifiedDate:
        return seconds(record.lastModified);
    case DropboxProperty::ClientModifiedTime:
        return seconds(record.clientModified);
    case DropboxProperty::Path:
        return record.path;
    case DropboxProperty::IsFolder:
        return flag(record.isFolder);
    case DropboxProperty::Files:
    case DropboxProperty::Folders:
        // Having no answer tells the caller that the question does not fit a file, which differs
        // from the empty list of an empty folder.
        if (!record.isFolder)
            return std::nullopt;
        return contentPaths(record, property == DropboxProperty::Folders);
    case DropboxProperty::Hash:
        return record.hash;
    case DropboxProperty::HumanReadableSize:
        return record.humanReadableSize;
    case DropboxProperty::Root:
        return record.root;
    case DropboxProperty::Icon:
        // The icon's name as the service reports it, such as "page_white_text".
        return record.icon;
    case DropboxProperty::Rev:
        return record.rev;
    case DropboxProperty::IsDeleted:
        return flag(record.isDeleted);
    case DropboxProperty::Filename:
        return DropboxFileName(record.path);
    }
    // Reached for a number outside the enumeration, since the cases above all return.
    return std::string();
}
