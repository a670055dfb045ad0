// The capsule of a standalone: its headers, its scrambling block by block, and the byte order of deployed files.
#include "ide/standalone_builder/capsule_format.h"
#include "ide/standalone_builder/deploy_files.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

TEST(CapsuleFormatTest, HeadersAreShortUntilTypeOrLengthNeedMore)
{
    struct Case {
        ZKCapsuleHeader header;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {{1, 8}, {0x01, 0x00, 0x00, 0x08}},
        {{127, 0xFFFFFF}, {0x7F, 0xFF, 0xFF, 0xFF}},
        // Bit 31 says that a second word holds the high bits of the type and of the length.
        {{3, 1U << 24}, {0x83, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01}},
        {{200, 5}, {0xC8, 0x00, 0x00, 0x05, 0x00, 0x00, 0x01, 0x00}},
    };
    for (const Case& test : cases) {
        std::array<uint8_t, kZKCapsuleHeaderMax> bytes;
        const size_t length = ZKCapsuleEncodeHeader(test.header, bytes);
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + length), test.bytes);
        size_t consumed = 0;
        const std::optional<ZKCapsuleHeader> decoded = ZKCapsuleDecodeHeader(test.bytes, consumed);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->type, test.header.type);
        EXPECT_EQ(decoded->length, test.header.length);
        EXPECT_EQ(consumed, length);
        size_t unused = 0;
        EXPECT_FALSE(ZKCapsuleDecodeHeader(std::span(test.bytes).first(test.bytes.size() - 1), unused));
    }
}

// Blocks are undone on their own, from the index of their first word; a part of a word at the end stays.
TEST(CapsuleFormatTest, ScramblingIsUndoneBlockByBlock)
{
    std::vector<uint8_t> plain(4103);
    std::iota(plain.begin(), plain.end(), uint8_t(0));
    std::vector<uint8_t> scrambled = plain;
    ZKCapsuleScramble(0x12345678, 0, scrambled);
    EXPECT_NE(scrambled, plain);
    EXPECT_TRUE(std::equal(plain.end() - 3, plain.end(), scrambled.end() - 3));
    ZKCapsuleScramble(0x12345678, 0, std::span(scrambled).first(4096));
    ZKCapsuleScramble(0x12345678, 1024, std::span(scrambled).subspan(4096));
    EXPECT_EQ(scrambled, plain);
}

TEST(DeployFilesTest, RecordsAreSwappedFieldByField)
{
    uint8_t record[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    ZKDeployByteSwapRecord(false, "ll", record, sizeof record);
    EXPECT_EQ(record[0], 1);
    ZKDeployByteSwapRecord(true, "llsb", record, 10);
    const uint8_t swapped[] = {4, 3, 2, 1, 8, 7, 6, 5, 10, 9, 11};
    EXPECT_TRUE(std::equal(std::begin(record), std::end(record), std::begin(swapped)));
    // A field that would pass the end ends the walk.
    ZKDeployByteSwapRecord(true, "q", record, 4);
    EXPECT_TRUE(std::equal(std::begin(record), std::end(record), std::begin(swapped)));
}

} // namespace
