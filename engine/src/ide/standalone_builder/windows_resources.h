// The resource tree of a Windows program: types, then ids or names, then languages. It is read from the engine's
// resource section, changed in memory and written back as a new section; data that is not changed is copied from
// the engine as it lies.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class ZKIOHandle;

enum class ZKWindowsResourceType : uint32_t {
    Icon = 3,
    Version = 16,
    GroupIcon = 14,
    Manifest = 24,
};

constexpr uint32_t kZKWindowsLanguageEnglishUS = 1033;

struct ZKWindowsResource {
    // Id entries have an id; named entries a name of UTF-16 units.
    uint32_t id = 0;
    std::optional<std::u16string> name;
    bool isDirectory = false;
    std::vector<ZKWindowsResource> entries;
    // Leaves.
    uint32_t size = 0;
    uint32_t codePage = 0;
    // The data still lies in the engine file, at this offset; otherwise it is `bytes`.
    bool isInEngine = false;
    uint64_t engineOffset = 0;
    std::string bytes;

    // The entry of that id, made in its sorted place when there is none; a leaf first becomes an empty directory.
    ZKWindowsResource& findOrAdd(uint32_t entryId);
    // Makes this a leaf with these bytes.
    void setData(std::string data);
};

// Where the engine's resource section is: its file offset and size, and the address it is loaded at.
struct ZKWindowsResourceSection {
    uint64_t fileOffset;
    uint32_t size;
    uint32_t virtualAddress;
};

// Reads the engine's resource tree. False for a directory, name or data entry outside the section or the file, or a
// directory that contains itself; the deploy error code says why.
bool ZKWindowsResourceRead(ZKIOHandle& engine, const ZKWindowsResourceSection& section, uint64_t engineSize,
                           ZKWindowsResource& root);

// Adds the images of an icon file and a group icon of `groupId` that lists them. False when the file cannot be read
// whole.
bool ZKWindowsResourceAddIcon(ZKWindowsResource& root, ZKIOHandle& iconFile, uint32_t groupId);

struct ZKWindowsResourceSizes {
    uint32_t directories = 0;
    uint32_t names = 0;
    uint32_t dataEntries = 0;
    uint32_t data = 0;

    // The section's size, rounded up to the page.
    uint32_t sectionSize() const;
};
void ZKWindowsResourceMeasure(const ZKWindowsResource& node, ZKWindowsResourceSizes& sizes);

// Writes the tree as a resource section at `fileOffset` of the output, loaded at `virtualAddress`. Entries go in the
// order the format asks: names first, then ids ascending. `dataEnd` receives where the data ends in the section.
bool ZKWindowsResourceWrite(const ZKWindowsResource& root, const ZKWindowsResourceSizes& sizes, ZKIOHandle& output,
                            uint64_t fileOffset, uint32_t virtualAddress, ZKIOHandle& engine, uint32_t& dataEnd);
