// Reading a Windows program's resource tree from its section, and writing the changed tree back as a new section.
#include "ide/standalone_builder/windows_resources.h"

#include "ide/standalone_builder/deploy_errors.h"
#include "ide/standalone_builder/deploy_files.h"
#include "support/byte_order_view.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace {

constexpr uint32_t kHighBit = 0x80000000;
constexpr uint32_t kDirectoryHeaderSize = 16;
constexpr uint32_t kEntrySize = 8;
constexpr uint32_t kDataEntrySize = 16;
constexpr uint32_t kPage = 4096;
constexpr uint32_t kDataAlignment = 8;
// Types, names and languages; anything deeper is no resource tree of a program.
constexpr int kMostLevels = 8;

constexpr size_t kIconHeaderSize = 6;
constexpr size_t kIconEntrySize = 16;
constexpr uint16_t kGroupIconType = 1;

uint32_t roundUp(uint32_t value, uint32_t multiple)
{
    return (value + multiple - 1) / multiple * multiple;
}

template <typename Number>
void putLittleEndian(std::string& bytes, Number value)
{
    for (size_t i = 0; i < sizeof(Number); ++i)
        bytes.push_back(static_cast<char>((uint64_t(value) >> (8 * i)) & 0xFF));
}

// Named entries come first, by their units; then ids ascending.
bool comesBefore(const ZKWindowsResource& a, const ZKWindowsResource& b)
{
    if (a.name.has_value() != b.name.has_value())
        return a.name.has_value();
    return a.name ? *a.name < *b.name : a.id < b.id;
}

class TreeReader {
public:
    TreeReader(ZKIOHandle& engine, const ZKWindowsResourceSection& section, uint64_t engineSize)
        : m_engine(engine), m_section(section), m_engineSize(engineSize)
    {}

    bool readDirectory(uint32_t offset, ZKWindowsResource& node, int level)
    {
        if (level > kMostLevels || !m_visited.insert(offset).second)
            return ZKDeploySetError(ZKDeployError::ReadFailed);
        uint8_t header[kDirectoryHeaderSize];
        if (!readInSection(header, sizeof header, offset))
            return false;
        ZKLittleEndianView view{std::span<const uint8_t>(header)};
        const uint32_t named = view.u16(12), ids = view.u16(14);
        if (uint64_t(offset) + kDirectoryHeaderSize + uint64_t(named + ids) * kEntrySize > m_section.size)
            return ZKDeploySetError(ZKDeployError::ReadFailed);
        node.isDirectory = true;
        node.entries.resize(named + ids);
        for (uint32_t index = 0; index < named + ids; ++index) {
            if (!readEntry(offset + kDirectoryHeaderSize + index * kEntrySize, index < named, node.entries[index],
                           level))
                return false;
        }
        std::stable_sort(node.entries.begin(), node.entries.end(), comesBefore);
        return true;
    }

private:
    bool readInSection(void* buffer, uint32_t count, uint64_t offset)
    {
        if (offset + count > m_section.size)
            return ZKDeploySetError(ZKDeployError::ReadFailed);
        return ZKDeployReadAt(m_engine, buffer, count, m_section.fileOffset + offset);
    }

    bool readEntry(uint32_t at, bool isNamed, ZKWindowsResource& entry, int level)
    {
        uint8_t bytes[kEntrySize];
        if (!readInSection(bytes, sizeof bytes, at))
            return false;
        ZKLittleEndianView view{std::span<const uint8_t>(bytes)};
        const uint32_t name = view.u32(0), data = view.u32(4);
        if (isNamed && !readName(name & ~kHighBit, entry))
            return false;
        if (!isNamed)
            entry.id = name;
        if (data & kHighBit)
            return readDirectory(data & ~kHighBit, entry, level + 1);
        return readLeaf(data, entry);
    }

    bool readName(uint32_t offset, ZKWindowsResource& entry)
    {
        uint8_t length[2];
        if (!readInSection(length, sizeof length, offset))
            return false;
        const uint16_t count = ZKLittleEndianView(std::span<const uint8_t>(length)).u16(0);
        std::string units(size_t(count) * 2, '\0');
        if (!readInSection(units.data(), uint32_t(units.size()), uint64_t(offset) + 2))
            return false;
        ZKLittleEndianView view(units);
        std::u16string name(count, u'\0');
        for (size_t i = 0; i < count; ++i)
            name[i] = view.u16(2 * i);
        entry.name = std::move(name);
        return true;
    }

    bool readLeaf(uint32_t offset, ZKWindowsResource& entry)
    {
        uint8_t bytes[kDataEntrySize];
        if (!readInSection(bytes, sizeof bytes, offset))
            return false;
        ZKLittleEndianView view{std::span<const uint8_t>(bytes)};
        const uint32_t address = view.u32(0);
        entry.size = view.u32(4);
        entry.codePage = view.u32(8);
        entry.isInEngine = true;
        if (address < m_section.virtualAddress)
            return ZKDeploySetError(ZKDeployError::ReadFailed);
        entry.engineOffset = uint64_t(address - m_section.virtualAddress) + m_section.fileOffset;
        if (entry.engineOffset + entry.size > m_engineSize)
            return ZKDeploySetError(ZKDeployError::ReadFailed);
        return true;
    }

    ZKIOHandle& m_engine;
    const ZKWindowsResourceSection& m_section;
    uint64_t m_engineSize;
    std::set<uint32_t> m_visited;
};

struct Positions {
    uint32_t directory;
    uint32_t name;
    uint32_t dataEntry;
    uint32_t data;
    uint32_t dataAddress;
};

class TreeWriter {
public:
    TreeWriter(ZKIOHandle& output, uint64_t fileOffset, ZKIOHandle& engine)
        : m_output(output), m_fileOffset(fileOffset), m_engine(engine)
    {}

    bool writeDirectory(const ZKWindowsResource& node, Positions& at)
    {
        const uint32_t start = at.directory;
        const auto named =
            uint16_t(std::count_if(node.entries.begin(), node.entries.end(),
                                   [](const ZKWindowsResource& entry) { return entry.name.has_value(); }));
        std::string header(12, '\0');
        putLittleEndian<uint16_t>(header, named);
        putLittleEndian<uint16_t>(header, uint16_t(node.entries.size() - named));
        if (!write(header, start))
            return false;
        at.directory += kDirectoryHeaderSize + kEntrySize * uint32_t(node.entries.size());
        for (size_t index = 0; index < node.entries.size(); ++index) {
            if (!writeEntry(node.entries[index], start + kDirectoryHeaderSize + kEntrySize * uint32_t(index), at))
                return false;
        }
        return true;
    }

private:
    bool write(const std::string& bytes, uint32_t offset)
    {
        return ZKDeployWriteAt(m_output, bytes.data(), bytes.size(), m_fileOffset + offset);
    }

    bool writeEntry(const ZKWindowsResource& entry, uint32_t at, Positions& positions)
    {
        std::string bytes;
        if (entry.name) {
            putLittleEndian<uint32_t>(bytes, kHighBit | positions.name);
            std::string name;
            putLittleEndian<uint16_t>(name, uint16_t(entry.name->size()));
            for (char16_t unit : *entry.name)
                putLittleEndian<uint16_t>(name, uint16_t(unit));
            if (!write(name, positions.name))
                return false;
            positions.name += uint32_t(name.size());
        } else {
            putLittleEndian<uint32_t>(bytes, entry.id);
        }
        if (entry.isDirectory) {
            putLittleEndian<uint32_t>(bytes, kHighBit | positions.directory);
            return write(bytes, at) && writeDirectory(entry, positions);
        }
        putLittleEndian<uint32_t>(bytes, positions.dataEntry);
        return write(bytes, at) && writeLeaf(entry, positions);
    }

    bool writeLeaf(const ZKWindowsResource& leaf, Positions& at)
    {
        std::string dataEntry;
        putLittleEndian<uint32_t>(dataEntry, at.dataAddress);
        putLittleEndian<uint32_t>(dataEntry, leaf.size);
        putLittleEndian<uint32_t>(dataEntry, leaf.codePage);
        putLittleEndian<uint32_t>(dataEntry, 0);
        if (!write(dataEntry, at.dataEntry))
            return false;
        const bool isWritten = leaf.isInEngine ? ZKDeployCopyRange(m_output, m_fileOffset + at.data, m_engine,
                                                                   leaf.engineOffset, leaf.size)
                                               : write(leaf.bytes, at.data);
        if (!isWritten)
            return false;
        at.dataEntry += kDataEntrySize;
        at.data += roundUp(leaf.size, kDataAlignment);
        at.dataAddress += roundUp(leaf.size, kDataAlignment);
        return true;
    }

    ZKIOHandle& m_output;
    uint64_t m_fileOffset;
    ZKIOHandle& m_engine;
};

std::string groupIcon(const std::vector<std::string>& iconEntries, uint32_t firstId)
{
    std::string group;
    putLittleEndian<uint16_t>(group, 0);
    putLittleEndian<uint16_t>(group, kGroupIconType);
    putLittleEndian<uint16_t>(group, uint16_t(iconEntries.size()));
    for (size_t index = 0; index < iconEntries.size(); ++index) {
        const auto* entry = reinterpret_cast<const uint8_t*>(iconEntries[index].data());
        group.append(reinterpret_cast<const char*>(entry), 3);
        group.push_back('\0');
        group.append(reinterpret_cast<const char*>(entry + 4), 8);
        putLittleEndian<uint16_t>(group, uint16_t(firstId + index));
    }
    return group;
}

} // namespace

ZKWindowsResource& ZKWindowsResource::findOrAdd(uint32_t entryId)
{
    if (!isDirectory)
        *this = ZKWindowsResource{.id = id, .name = std::move(name), .isDirectory = true};
    ZKWindowsResource wanted;
    wanted.id = entryId;
    auto place = std::lower_bound(entries.begin(), entries.end(), wanted, comesBefore);
    if (place != entries.end() && !place->name && place->id == entryId)
        return *place;
    return *entries.insert(place, std::move(wanted));
}

void ZKWindowsResource::setData(std::string data)
{
    entries.clear();
    isDirectory = false;
    isInEngine = false;
    codePage = 0;
    size = uint32_t(data.size());
    bytes = std::move(data);
}

uint32_t ZKWindowsResourceSizes::sectionSize() const
{
    return roundUp(directories + roundUp(names, kDataAlignment) + dataEntries + data, kPage);
}

bool ZKWindowsResourceRead(ZKIOHandle& engine, const ZKWindowsResourceSection& section, uint64_t engineSize,
                           ZKWindowsResource& root)
{
    if (section.fileOffset + section.size > engineSize)
        return ZKDeploySetError(ZKDeployError::ReadFailed);
    return TreeReader(engine, section, engineSize).readDirectory(0, root, 0);
}

bool ZKWindowsResourceAddIcon(ZKWindowsResource& root, ZKIOHandle& iconFile, uint32_t groupId)
{
    uint8_t header[kIconHeaderSize];
    if (!ZKDeployRead(iconFile, header, sizeof header))
        return false;
    const uint16_t count = ZKLittleEndianView(std::span<const uint8_t>(header)).u16(4);
    std::vector<std::string> iconEntries(count, std::string(kIconEntrySize, '\0'));
    for (std::string& entry : iconEntries) {
        if (!ZKDeployRead(iconFile, entry.data(), entry.size()))
            return false;
    }
    ZKWindowsResource& icons = root.findOrAdd(uint32_t(ZKWindowsResourceType::Icon));
    uint32_t base = 0;
    for (const ZKWindowsResource& icon : icons.entries) {
        if (!icon.name)
            base = std::max(base, icon.id);
    }
    const uint64_t fileSize = ZKDeployFileSize(iconFile);
    std::vector<std::string> images;
    for (const std::string& entry : iconEntries) {
        ZKLittleEndianView view(entry);
        const uint32_t length = view.u32(8), offset = view.u32(12);
        if (uint64_t(offset) + length > fileSize)
            return ZKDeploySetError(ZKDeployError::ReadFailed);
        std::string image(length, '\0');
        if (!ZKDeployReadAt(iconFile, image.data(), length, offset))
            return false;
        images.push_back(std::move(image));
    }
    root.findOrAdd(uint32_t(ZKWindowsResourceType::GroupIcon))
        .findOrAdd(groupId)
        .findOrAdd(kZKWindowsLanguageEnglishUS)
        .setData(groupIcon(iconEntries, base + 1));
    ZKWindowsResource& iconsAgain = root.findOrAdd(uint32_t(ZKWindowsResourceType::Icon));
    for (size_t index = 0; index < images.size(); ++index)
        iconsAgain.findOrAdd(base + 1 + uint32_t(index))
            .findOrAdd(kZKWindowsLanguageEnglishUS)
            .setData(std::move(images[index]));
    return true;
}

void ZKWindowsResourceMeasure(const ZKWindowsResource& node, ZKWindowsResourceSizes& sizes)
{
    if (node.name)
        sizes.names += 2 + 2 * uint32_t(node.name->size());
    if (!node.isDirectory) {
        sizes.dataEntries += kDataEntrySize;
        sizes.data += roundUp(node.size, kDataAlignment);
        return;
    }
    sizes.directories += kDirectoryHeaderSize + kEntrySize * uint32_t(node.entries.size());
    for (const ZKWindowsResource& entry : node.entries)
        ZKWindowsResourceMeasure(entry, sizes);
}

bool ZKWindowsResourceWrite(const ZKWindowsResource& root, const ZKWindowsResourceSizes& sizes, ZKIOHandle& output,
                            uint64_t fileOffset, uint32_t virtualAddress, ZKIOHandle& engine, uint32_t& dataEnd)
{
    Positions at;
    at.directory = 0;
    at.name = sizes.directories;
    at.dataEntry = sizes.directories + roundUp(sizes.names, kDataAlignment);
    at.data = at.dataEntry + sizes.dataEntries;
    at.dataAddress = virtualAddress + at.data;
    if (!TreeWriter(output, fileOffset, engine).writeDirectory(root, at))
        return false;
    dataEnd = at.data;
    return true;
}
