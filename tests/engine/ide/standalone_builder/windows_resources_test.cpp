// The resource tree of a Windows standalone: hostile trees are refused, and entries keep their order.
#include "ide/standalone_builder/deploy_errors.h"
#include "ide/standalone_builder/windows_resources.h"
#include "system/io_handle.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr uint32_t kSectionAddress = 0x3000;

void put32(std::string& bytes, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<char>((value >> shift) & 0xFF));
}

// A directory header with `ids` id entries and no named ones.
std::string directory(uint16_t ids)
{
    std::string bytes(12, '\0');
    bytes.push_back(0);
    bytes.push_back(0);
    bytes.push_back(static_cast<char>(ids & 0xFF));
    bytes.push_back(static_cast<char>(ids >> 8));
    return bytes;
}

bool read(const std::string& section, ZKWindowsResource& root)
{
    ZKIOHandlePtr handle = ZKServicesOpenMemoryHandle(section.data(), section.size());
    const bool isRead =
        ZKWindowsResourceRead(*handle, {0, uint32_t(section.size()), kSectionAddress}, section.size(), root);
    ZKDeployTakeError();
    return isRead;
}

TEST(WindowsResourcesTest, HostileTreesAreRefused)
{
    // A directory whose entry leads back to itself.
    std::string cycle = directory(1);
    put32(cycle, 16);
    put32(cycle, 0x80000000);
    // More entries than the section holds.
    std::string counted = directory(0xFFFF);
    // Data that lies past the end of the file.
    std::string farData = directory(1);
    put32(farData, 3);
    put32(farData, 24);
    put32(farData, kSectionAddress + 0x100000);
    put32(farData, 16);
    put32(farData, 0);
    put32(farData, 0);
    for (const std::string& section : {cycle, counted, farData, std::string("short")}) {
        ZKWindowsResource root;
        EXPECT_FALSE(read(section, root));
    }
}

TEST(WindowsResourcesTest, EntriesAreKeptAndAddedInOrder)
{
    std::string section = directory(2);
    put32(section, 24);
    put32(section, 32);
    put32(section, 3);
    put32(section, 32);
    put32(section, kSectionAddress + 32);
    put32(section, 4);
    put32(section, 0);
    put32(section, 0);
    ZKWindowsResource root;
    ASSERT_TRUE(read(section, root));
    ASSERT_EQ(root.entries.size(), 2U);
    EXPECT_EQ(root.entries[0].id, 3U);
    EXPECT_EQ(root.entries[1].id, 24U);
    root.findOrAdd(16);
    root.findOrAdd(1);
    std::vector<uint32_t> ids;
    for (const ZKWindowsResource& entry : root.entries)
        ids.push_back(entry.id);
    EXPECT_EQ(ids, (std::vector<uint32_t>{1, 3, 16, 24}));
}

} // namespace
