// Metadata records: read from the service's JSON, searched by path and asked about by scripts.
#include "externals/tolvDropbox/dropbox_metadata.h"

#include <glib.h>
#include <json-glib/json-glib.h>

#include <cstdio>
#include <ctime>
#include <memory>

namespace {

struct GObjectRelease {
    void operator()(void* object) const { g_object_unref(object); }
};

std::string memberText(JsonObject* object, const char* name)
{
    JsonNode* node = json_object_get_member(object, name);
    if (!node || !JSON_NODE_HOLDS_VALUE(node))
        return {};
    if (json_node_get_value_type(node) == G_TYPE_STRING)
        return json_node_get_string(node);
    if (json_node_get_value_type(node) == G_TYPE_INT64)
        return std::to_string(json_node_get_int(node));
    return {};
}

bool memberFlag(JsonObject* object, const char* name)
{
    JsonNode* node = json_object_get_member(object, name);
    return node && JSON_NODE_HOLDS_VALUE(node) && json_node_get_value_type(node) == G_TYPE_BOOLEAN &&
           json_node_get_boolean(node);
}

int64_t memberInteger(JsonObject* object, const char* name)
{
    JsonNode* node = json_object_get_member(object, name);
    return node && JSON_NODE_HOLDS_VALUE(node) && json_node_get_value_type(node) == G_TYPE_INT64
               ? json_node_get_int(node)
               : 0;
}

DropboxMetadata metadataOf(JsonObject* object)
{
    DropboxMetadata record;
    record.path = memberText(object, "path");
    record.isFolder = memberFlag(object, "is_dir");
    record.thumbnailExists = memberFlag(object, "thumb_exists");
    record.isDeleted = memberFlag(object, "is_deleted");
    record.totalBytes = memberInteger(object, "bytes");
    record.lastModified = DropboxParseDate(memberText(object, "modified"));
    record.clientModified = DropboxParseDate(memberText(object, "client_mtime"));
    record.hash = memberText(object, "hash");
    record.humanReadableSize = memberText(object, "size");
    record.root = memberText(object, "root");
    record.icon = memberText(object, "icon");
    record.rev = memberText(object, "rev");
    record.mimeType = memberText(object, "mime_type");
    JsonNode* contents = json_object_get_member(object, "contents");
    if (contents && JSON_NODE_HOLDS_ARRAY(contents)) {
        JsonArray* items = json_node_get_array(contents);
        for (guint i = 0; i < json_array_get_length(items); ++i) {
            JsonNode* item = json_array_get_element(items, i);
            if (JSON_NODE_HOLDS_OBJECT(item))
                record.contents.push_back(metadataOf(json_node_get_object(item)));
        }
    }
    return record;
}

// Lower case in canonical composed form, the root as the empty path.
std::string comparable(const std::string& path)
{
    if (path == "/")
        return {};
    std::unique_ptr<gchar, decltype(&g_free)> composed(
        g_utf8_normalize(path.data(), gssize(path.size()), G_NORMALIZE_NFC), g_free);
    if (!composed)
        return path;
    std::unique_ptr<gchar, decltype(&g_free)> lower(g_utf8_strdown(composed.get(), -1), g_free);
    return lower ? lower.get() : path;
}

std::string seconds(double value)
{
    char text[64];
    snprintf(text, sizeof text, "%f", value);
    return text;
}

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
    std::unique_ptr<JsonParser, GObjectRelease> parser(json_parser_new());
    if (!json_parser_load_from_data(parser.get(), json.data(), gssize(json.size()), nullptr))
        return std::nullopt;
    JsonNode* root = json_parser_get_root(parser.get());
    if (!root || !JSON_NODE_HOLDS_OBJECT(root))
        return std::nullopt;
    return metadataOf(json_node_get_object(root));
}

std::string DropboxFileName(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

double DropboxParseDate(const std::string& date)
{
    struct tm fields {};
    const char* end = strptime(date.c_str(), "%a, %d %b %Y %H:%M:%S %z", &fields);
    if (!end)
        return 0;
    const long offset = fields.tm_gmtoff;
    return double(timegm(&fields) - offset);
}

bool DropboxPathsEqual(const std::string& one, const std::string& other)
{
    return comparable(one) == comparable(other);
}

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
    return std::string();
}
