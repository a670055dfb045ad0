// The metadata records that the service answers about files and folders, the cache that keeps them by the path the
// service reported, and the questions that scripts ask of a cached record.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct DropboxMetadata {
    std::string path;
    bool isFolder = false;
    bool thumbnailExists = false;
    bool isDeleted = false;
    int64_t totalBytes = 0;
    // Seconds since 1970; 0 when the record carries no date.
    double lastModified = 0;
    double clientModified = 0;
    std::string hash;
    std::string humanReadableSize;
    std::string root;
    std::string icon;
    std::string rev;
    std::string mimeType;
    // A folder's items, in the service's order, when the service listed them.
    std::vector<DropboxMetadata> contents;
};

// The record of a JSON object of the service; none when the text is no such object.
std::optional<DropboxMetadata> DropboxParseMetadata(const std::string& json);
// The last element of a path.
std::string DropboxFileName(const std::string& path);
// Seconds since 1970 of a date such as "Sat, 21 Aug 2010 22:31:20 +0000"; 0 when it is not one.
double DropboxParseDate(const std::string& date);
// Whether two paths name one item on the service: letter case and Unicode composition aside, "/" being the root.
bool DropboxPathsEqual(const std::string& one, const std::string& other);

// The record at the wanted path within the record, depth first in contents order; null when there is none.
const DropboxMetadata* metadataFromMetadataAtPath(const DropboxMetadata& record, const std::string& wanted);

enum class DropboxProperty : int32_t {
    ThumbnailExists = 0,
    TotalBytes = 1,
    LastModifiedDate = 2,
    ClientModifiedTime = 3,
    Path = 4,
    IsFolder = 5,
    Files = 6,
    Folders = 7,
    Hash = 8,
    HumanReadableSize = 9,
    Root = 10,
    Icon = 11,
    Rev = 12,
    IsDeleted = 13,
    Filename = 14,
};

// The answer to a question about a record, or none when the record is no folder and the question is about contents.
std::optional<std::string> DropboxPropertyText(const DropboxMetadata& record, DropboxProperty property);

using DropboxMetadataCache = std::map<std::string, DropboxMetadata>;
