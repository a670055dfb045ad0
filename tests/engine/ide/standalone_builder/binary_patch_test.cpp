// Binary patches of a standalone's engine: equal and empty files, and patches that turn the old file into the new.
#include "ide/standalone_builder/binary_patch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

class BytesInput final : public ZKBsDiffInputStream {
public:
    explicit BytesInput(std::string bytes) : m_bytes(std::move(bytes)) {}
    bool size(int32_t& size) override
    {
        size = static_cast<int32_t>(m_bytes.size());
        return true;
    }
    bool readBytes(void* buffer, size_t count) override
    {
        if (count > m_bytes.size())
            return false;
        std::memcpy(buffer, m_bytes.data(), count);
        return true;
    }
    bool readInt32(int32_t&) override { return false; }

private:
    std::string m_bytes;
};

class BytesOutput final : public ZKBsDiffOutputStream {
public:
    bool rewind() override
    {
        m_at = 0;
        return true;
    }
    bool writeBytes(const void* bytes, size_t count) override
    {
        if (m_at + count > m_bytes.size())
            m_bytes.resize(m_at + count);
        std::memcpy(m_bytes.data() + m_at, bytes, count);
        m_at += count;
        return true;
    }
    bool writeInt32(int32_t value) override
    {
        const auto word = static_cast<uint32_t>(value);
        const char bytes[4] = {char(word >> 24), char(word >> 16), char(word >> 8), char(word)};
        return writeBytes(bytes, sizeof bytes);
    }

    // The patch as integers, as far as it holds them.
    std::vector<int32_t> words() const
    {
        std::vector<int32_t> words;
        for (size_t at = 0; at + 4 <= m_bytes.size(); at += 4) {
            const auto* b = reinterpret_cast<const uint8_t*>(m_bytes.data() + at);
            words.push_back(static_cast<int32_t>((uint32_t(b[0]) << 24) | (b[1] << 16) | (b[2] << 8) | b[3]));
        }
        return words;
    }
    const std::string& bytes() const { return m_bytes; }

private:
    std::string m_bytes;
    size_t m_at = 0;
};

// Applies a patch as its format says, so that a test can check that it gives the new file.
std::string apply(const std::string& old, const std::vector<int32_t>& words, const std::string& bytes)
{
    const size_t control = words[0] / 4, differences = words[1];
    size_t differenceAt = 16 + words[0], extraAt = differenceAt + differences;
    std::string result;
    int64_t oldAt = 0;
    for (size_t entry = 0; entry < control; entry += 3) {
        const int32_t add = words[4 + entry], copy = words[5 + entry], seek = words[6 + entry];
        for (int32_t i = 0; i < add; ++i)
            result.push_back(static_cast<char>(old[oldAt++] + bytes[differenceAt++]));
        result.append(bytes, extraAt, copy);
        extraAt += copy;
        oldAt += seek;
    }
    return result;
}

std::vector<int32_t> build(const std::string& old, const std::string& now, BytesOutput& patch)
{
    BytesInput oldInput(old), newInput(now);
    EXPECT_TRUE(ZKBsDiffBuild(oldInput, newInput, patch));
    return patch.words();
}

TEST(BinaryPatchTest, EqualFilesAreOneEntryOfZeroDifferences)
{
    // Bytes without a period, so that the longest match is the whole file at offset 0.
    std::string text;
    uint32_t state = 1;
    for (int i = 0; i < 1000; ++i) {
        state = state * 1103515245 + 12345;
        text.push_back(static_cast<char>(state >> 16));
    }
    BytesOutput patch;
    const std::vector<int32_t> words = build(text, text, patch);
    EXPECT_EQ(std::vector<int32_t>(words.begin(), words.begin() + 7),
              (std::vector<int32_t>{12, 1000, 0, 1000, 1000, 0, -1000}));
    EXPECT_EQ(patch.bytes().substr(28), std::string(1000, '\0'));
}

TEST(BinaryPatchTest, EmptyFilesGiveAllExtraOrNothing)
{
    BytesOutput fromNothing;
    EXPECT_EQ(build("", "abc", fromNothing), (std::vector<int32_t>{12, 0, 3, 3, 0, 3, 0}));
    BytesOutput toNothing;
    EXPECT_EQ(build("abc", "", toNothing), (std::vector<int32_t>{0, 0, 0, 0}));
}

// Blocks that move backwards need negative seeks, and edits inside a match come out as differences.
TEST(BinaryPatchTest, PatchesGiveTheNewFile)
{
    std::string old;
    for (int i = 0; i < 20000; ++i)
        old.push_back(static_cast<char>((i * 7919) % 251));
    const std::string reordered = old.substr(12000) + "inserted text" + old.substr(0, 12000);
    std::string edited = old;
    for (size_t i = 100; i < edited.size(); i += 997)
        edited[i] = static_cast<char>(edited[i] + 1);
    for (const std::string& now : {reordered, edited, old.substr(5000, 3000), std::string("short")}) {
        BytesOutput patch;
        const std::vector<int32_t> words = build(old, now, patch);
        EXPECT_EQ(words[3], static_cast<int32_t>(now.size()));
        EXPECT_EQ(patch.bytes().size(), 16U + words[0] + words[1] + words[2]);
        EXPECT_EQ(apply(old, words, patch.bytes()), now);
    }
}

} // namespace
