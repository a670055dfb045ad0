// Raw blocks. Large ones are asked to lie in large pages, which must cost them neither their contents nor their zeros.
#include "failing_allocations.h"
#include "foundation/error.h"
#include "foundation/memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using namespace test_values;

namespace {

constexpr size_t kMegabyte = 1024 * 1024;

bool allBytesAre(const void* block, size_t size, unsigned char value)
{
    const auto* bytes = static_cast<const unsigned char*>(block);
    return std::all_of(bytes, bytes + size, [value](unsigned char byte) { return byte == value; });
}

// Leaves memory of the given size filled with a pattern, free for the C library to hand out again.
void leaveFilledMemory(size_t size)
{
    void* block = nullptr;
    ASSERT_TRUE(ZKMemoryAllocate(size, block));
    std::memset(block, 0xA5, size);
    ZKMemoryDeallocate(block);
}

// Fills a block with the bytes of their own offsets, so that a slip of the copy shows.
void fillWithOffsets(void* block, size_t size)
{
    auto* bytes = static_cast<unsigned char*>(block);
    for (size_t offset = 0; offset < size; ++offset)
        bytes[offset] = static_cast<unsigned char>(offset * 7 + offset / 4096);
}

bool holdsOffsets(const void* block, size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(block);
    for (size_t offset = 0; offset < size; ++offset) {
        if (bytes[offset] != static_cast<unsigned char>(offset * 7 + offset / 4096))
            return false;
    }
    return true;
}

} // namespace

// The sizes lie below, across and well above the size from which a block holds whole 2 MB pages.
TEST(Memory, NewBlocksAreZerosWhereverTheyCameFrom)
{
    for (const size_t size : {kMegabyte, 3 * kMegabyte, 5 * kMegabyte + 123, 9 * kMegabyte}) {
        SCOPED_TRACE(size);
        leaveFilledMemory(size);
        void* block = nullptr;
        ASSERT_TRUE(ZKMemoryNew(size, block));
        EXPECT_TRUE(allBytesAre(block, size, 0));
        ZKMemoryDelete(block);

        leaveFilledMemory(size);
        uint32_t count = 0;
        ASSERT_TRUE(
            ZKMemoryNewArrayWithCount(static_cast<uint32_t>(size / sizeof(uint64_t)), sizeof(uint64_t), block, count));
        EXPECT_TRUE(allBytesAre(block, size / sizeof(uint64_t) * sizeof(uint64_t), 0));
        ZKMemoryDeleteArray(block);
    }
}

TEST(Memory, GrowingAndShrinkingKeepsTheContents)
{
    struct Step {
        size_t from;
        size_t to;
    };
    const Step steps[] = {
        {kMegabyte, 6 * kMegabyte},          // from a small block to a large one
        {5 * kMegabyte, 9 * kMegabyte + 17}, // a large block grows
        {9 * kMegabyte, 4 * kMegabyte},      // and shrinks
        {4 * kMegabyte, 4 * kMegabyte},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << step.from << " to " << step.to);
        leaveFilledMemory(step.to);
        void* block = nullptr;
        ASSERT_TRUE(ZKMemoryAllocate(step.from, block));
        fillWithOffsets(block, step.from);
        ASSERT_TRUE(ZKMemoryReallocate(block, step.to, block));
        EXPECT_TRUE(holdsOffsets(block, std::min(step.from, step.to)));
        ZKMemoryDeallocate(block);
    }
}

TEST(Memory, ResizedArraysKeepTheirElementsAndZeroTheNewOnes)
{
    const auto first = static_cast<uint32_t>(3 * kMegabyte / sizeof(uint32_t));
    const auto grown = static_cast<uint32_t>(11 * kMegabyte / sizeof(uint32_t));
    uint32_t* elements = nullptr;
    ASSERT_TRUE(ZKMemoryNewArray(first, elements));
    uint32_t count = first;
    for (uint32_t index = 0; index < count; ++index)
        elements[index] = index;
    leaveFilledMemory(grown * sizeof(uint32_t));
    ASSERT_TRUE(ZKMemoryResizeArray(grown, elements, count));
    EXPECT_EQ(count, grown);
    for (uint32_t index = 0; index < first; ++index)
        ASSERT_EQ(elements[index], index);
    EXPECT_TRUE(allBytesAre(elements + first, (grown - first) * sizeof(uint32_t), 0));
    ZKMemoryDeleteArray(elements);
}

TEST(Memory, ALargeGrowthThatGetsNoRoomLeavesTheBlockAsItWas)
{
    if (!FailingAllocations::isAvailable())
        GTEST_SKIP() << "the sanitizers' allocator stands in for the library's";
    const auto first = static_cast<uint32_t>(kMegabyte);
    uint8_t* bytes = nullptr;
    ASSERT_TRUE(ZKMemoryNewArray(first, bytes));
    uint32_t count = first;
    fillWithOffsets(bytes, count);
    {
        const FailingAllocations failing(0);
        EXPECT_FALSE(ZKMemoryResizeArray(8 * kMegabyte, bytes, count));
        EXPECT_TRUE(failing.hasFailed());
    }
    EXPECT_TRUE(ZKErrorIsPending());
    ZKErrorReset();
    EXPECT_EQ(count, first);
    EXPECT_TRUE(holdsOffsets(bytes, count));
    ZKMemoryDeleteArray(bytes);
}
