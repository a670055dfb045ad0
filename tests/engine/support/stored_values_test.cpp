// Values as stack files store them.
#include "foundation/array.h"
#include "foundation/name.h"
#include "foundation/string.h"
#include "support/charsets.h"
#include "support/geometry.h"
#include "support/io_status.h"
#include "support/stack_io.h"
#include "support/text_bridge.h"
#include "support/value_io.h"
#include "support/value_queries.h"
#include "system/memory_handle.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Feeds byte strings to the stream readers and sends values through a save and a load, checking
// the result and, for lines, where the stream stands afterwards. The helpers stored and loaded
// form the round trip: a value becomes bytes, and bytes become a value or null. The last two tests
// stand apart and cover UTF-8 decoding and grid snapping.
TEST(ReadLine, KeepsEveryByteThatIsNotPartOfTheLine)
{
    // The limit counts the characters of the line. A newline right after a full line is still
    // consumed, so "abc\ndef" with limit 3 continues at 4, while "abcd\nef" continues at 3 with
    // its "d" unread. Leading newlines belong to the line, and an empty stream gives an empty
    // line, not an error.
    struct Case {
        std::string bytes;
        size_t limit;
        std::string line;
        int64_t next;
    } cases[] = {
        {"ab\ncd", 16, "ab", 3},   {"\n\nab\ncd", 16, "\n\nab", 5}, {"abcdef", 3, "abc", 3}, {"abc\ndef", 3, "abc", 4},
        {"abcd\nef", 3, "abc", 3}, {"abc", 16, "abc", 3},           {"", 16, "", 0},
    };
    for (const Case& test : cases) {
        ZKMemoryHandle stream(test.bytes);
        std::string line;
        EXPECT_EQ(ZKIOReadLine(line, test.limit, stream), ZKIOStatus::Normal) << test.bytes;
        EXPECT_EQ(line, test.line) << test.bytes;
        EXPECT_EQ(stream.tell(), test.next) << test.bytes;
    }
}

TEST(ReadCountedString, ALengthBeyondTheEndFails)
{
    // The four-byte prefix, read as unsigned, claims over four billion bytes in either byte order,
    // and three follow.
    const std::string bytes = std::string("\xFF\xFF\xFF\xF0", 4) + "abc";
    ZKMemoryHandle stream(bytes);
    std::string chars;
    EXPECT_NE(ZKIOReadCountedString(chars, stream, ZKLengthPrefix::Long, ZKStringEnd::Bare, ZKLatin1Text::Raw),
              ZKIOStatus::Normal);
}

ZKRef<ZKNameRef> name(const char* text)
{
    ZKRef<ZKNameRef> result;
    EXPECT_TRUE(ZKNameCreate(ZKStringFromUTF8(text), result.out()));
    return result;
}

std::string stored(ZKValueRef value)
{
    ZKGrowableMemoryHandle stream;
    std::string bytes;
    EXPECT_EQ(ZKIOWriteValue(value, stream), ZKIOStatus::Normal);
    EXPECT_TRUE(stream.takeBuffer(bytes));
    return bytes;
}

// The read status is dropped on purpose: callers tell a refused load by the null value.
ZKRef<ZKValueRef> loaded(const std::string& bytes)
{
    ZKMemoryHandle stream(bytes);
    ZKRef<ZKValueRef> value;
    (void)ZKIOReadValue(value.out(), stream);
    return value;
}

TEST(StoredArrays, KeysThatOnlyLookLikeIndicesSurviveASave)
{
    // Each of these converts loosely to the number 1. Beside the key "2", a save that took them
    // for indices would see the run 1, 2 and lose the original spelling.
    for (const char* first : {"01", "+1", " 1", "1 "}) {
        ZKRef<ZKArrayRef> array;
        ASSERT_TRUE(ZKArrayCreateMutable(array.out()));
        ASSERT_TRUE(ZKArrayStoreValue(array, ZKKeyCase::Sensitive, name(first), kZKTrue));
        ASSERT_TRUE(ZKArrayStoreValue(array, ZKKeyCase::Sensitive, name("2"), kZKFalse));

        ZKRef<ZKValueRef> copy = loaded(stored(array));
        ASSERT_TRUE(copy && ZKValueIsArray(copy)) << first;
        ZKValueRef value = nullptr;
        EXPECT_TRUE(ZKArrayFetchValue(static_cast<ZKArrayRef>(copy.get()), ZKKeyCase::Sensitive, name(first), value))
            << first;
        // True is a shared constant, so comparing pointers is enough.
        EXPECT_EQ(value, kZKTrue) << first;
    }
}

TEST(StoredArrays, NestingDeeperThanTheLimitIsRefused)
{
    // One level of nesting is the record of a one-element sequence, without its element.
    ZKRef<ZKArrayRef> level;
    ZKRef<ZKNameRef> one;
    ASSERT_TRUE(ZKArrayCreateMutable(level.out()) && ZKNameCreateWithIndex(1, one.out()));
    ASSERT_TRUE(ZKArrayStoreValue(level, ZKKeyCase::Sensitive, one, kZKTrue));
    std::string element = stored(kZKTrue);
    std::string prefix = stored(level);
    // The element is written last in the record, so cutting its length off the end leaves the
    // bytes that open one level.
    prefix.resize(prefix.size() - element.size());

    // Repeats the opening bytes and closes with a single element, so a depth of 2 gives prefix,
    // prefix, element.
    auto nested = [&](unsigned depth) {
        std::string bytes;
        for (unsigned i = 0; i < depth; ++i)
            bytes += prefix;
        return bytes + element;
    };
    // One below and one above the limit are tested, and the limit itself is left open.
    EXPECT_TRUE(loaded(nested(kZKMaxStoredValueDepth - 1)));
    EXPECT_FALSE(loaded(nested(kZKMaxStoredValueDepth + 1)));
}

TEST(UTF8, OverlongFormsAreNotCharacters)
{
    // All three spell the slash, 0x2F, in more bytes than it needs: C0 AF carries the bits 00000
    // and 101111.
    for (const char* bytes : {"\xC0\xAF", "\xE0\x80\xAF", "\xF0\x80\x80\xAF"})
        EXPECT_EQ(ZKCStringUTF8ToUTF16(bytes).find(u'/'), std::u16string::npos) << bytes;
    // The shortest form of a two-byte character must still decode.
    EXPECT_EQ(ZKCStringUTF8ToUTF16("a\xC3\xA9"), u"a\u00E9");
}

TEST(Grid, ASizeOfNoneLeavesCoordinatesAlone)
{
    // The grid settings are global, so they are put back at the end. EXPECT_EQ does not leave the
    // test on failure, so the restore still runs.
    ZKGridSettings saved = gZKGrid;
    // Snapping has to be on, or 13 would stay unchanged whatever the size.
    gZKGrid.enabled = true;
    gZKGrid.size = 0;
    int16_t coordinate = 13;
    ZKSnapToGrid(coordinate);
    EXPECT_EQ(coordinate, 13);
    gZKGrid = saved;
}

} // namespace
