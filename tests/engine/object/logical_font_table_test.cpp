// The table of fonts that a stack file writes once and its objects refer to by number.
#include "foundation/name.h"
#include "foundation/string.h"
#include "object/logical_font_table.h"
#include "support/names.h"
#include "support/record_tag.h"
#include "support/stack_io.h"
#include "support/text_bridge.h"
#include "system/io_handle.h"
#include "text/text_style.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Builds a two-entry font table in memory, loads it, and checks what its entries, lookups and a
// save give back. The tests go from tableBytes through load to the table functions, which take no
// table as an argument: they share one table, and what is loaded stays there until it is replaced
// or cleared. The fixture therefore clears it after each test.
std::string bytesOf(ZKIOHandlePtr& handle)
{
    std::string bytes;
    EXPECT_EQ(ZKServicesTakeHandleBuffer(handle, bytes), ZKIOStatus::Normal);
    return bytes;
}

// A table of two entries as a file holds it: a bare name, and one whose comma marks it as Unicode, whose size may
// carry a flag bit.
std::string tableBytes(const char* second, uint16_t secondSize = 0x8000 | 18)
{
    ZKIOHandlePtr table = ZKServicesCreateMemoryHandle();
    // The count comes first, then the size, style and name of each entry. These checks are EXPECT
    // because a fatal gtest assertion cannot stand in a function that returns a value.
    EXPECT_EQ(ZKIOWriteUInt16(2, *table), ZKIOStatus::Normal);
    EXPECT_EQ(ZKIOWriteUInt16(12, *table), ZKIOStatus::Normal);
    EXPECT_EQ(ZKIOWriteUInt16(kZKTextStylePlain, *table), ZKIOStatus::Normal);
    EXPECT_EQ(ZKIOWriteString(ZKSTR("Courier"), *table, ZKTextForm::UTF8), ZKIOStatus::Normal);
    EXPECT_EQ(ZKIOWriteUInt16(secondSize, *table), ZKIOStatus::Normal);
    EXPECT_EQ(ZKIOWriteUInt16(kZKTextStylePlain, *table), ZKIOStatus::Normal);
    EXPECT_EQ(ZKIOWriteString(ZKStringFromNative(second), *table, ZKTextForm::UTF8), ZKIOStatus::Normal);
    return bytesOf(table);
}

class LogicalFontTable : public testing::Test {
protected:
    static void SetUpTestSuite() { ZKInitializeNames(); }
    void TearDown() override { ZKLogicalFontTableClear(); }
};

ZKIOStatus load(const std::string& bytes)
{
    ZKIOHandlePtr reader = ZKServicesOpenMemoryHandle(bytes.data(), bytes.size());
    return ZKLogicalFontTableLoad(*reader, kZKFileVersionCurrent);
}

TEST_F(LogicalFontTable, ACommaInANameMarksItUnicodeWhateverFollows)
{
    for (const char* second : {"Times,unicode", "Times,anything"}) {
        // The second pass loads without a clear between. The fallback lookup below must still give
        // 1, not 3, so a load has to replace the entries rather than add to them.
        ASSERT_EQ(load(tableBytes(second)), ZKIOStatus::Normal);
        ZKLogicalFont plain = ZKLogicalFontTableGetEntry(0);
        EXPECT_EQ(plain.name.get(), ZKNAME("Courier"));
        EXPECT_FALSE(plain.unicode);
        ZKLogicalFont wide = ZKLogicalFontTableGetEntry(1);
        EXPECT_EQ(wide.name.get(), ZKNAME("Times")) << second;
        EXPECT_TRUE(wide.unicode);
        // The file holds 0x8000 + 18 = 32786, and 32786 & 0x7FFF is 18.
        EXPECT_EQ(wide.size, 18) << "the size keeps only its low 15 bits";
        EXPECT_EQ(ZKLogicalFontTableLookup(ZKNAME("Times"), kZKTextStylePlain, 18, ZKFontTextEncoding::Unicode), 1);
        EXPECT_EQ(ZKLogicalFontTableLookup(ZKNAME("Times"), kZKTextStylePlain, 18, ZKFontTextEncoding::Native), 1)
            << "a font not in the table reads as the last entry";
    }
}

TEST_F(LogicalFontTable, ATableSavesAsItLoadedAndAnIndexPastItReadsAsTheDefault)
{
    const std::string bytes = tableBytes("Times,unicode");
    ASSERT_EQ(load(bytes), ZKIOStatus::Normal);
    ZKIOHandlePtr writer = ZKServicesCreateMemoryHandle();
    ASSERT_EQ(ZKLogicalFontTableSave(*writer, kZKFileVersionCurrent), ZKIOStatus::Normal);
    // The size is saved without the flag, which the name carries.
    EXPECT_EQ(bytesOf(writer), tableBytes("Times,unicode", 18));

    // The entries are 0 and 1, so 2 is the first index past the table.
    ZKLogicalFont past = ZKLogicalFontTableGetEntry(2);
    EXPECT_EQ(past.name.get(), ZKNAME("Helvetica"));
    EXPECT_EQ(past.style, kZKTextStylePlain);
    EXPECT_EQ(past.size, 14);
    ZKLogicalFontTableClear();
    // An empty table has no last entry to fall back on; 65535 is 0 - 1 in 16 unsigned bits.
    EXPECT_EQ(ZKLogicalFontTableLookup(ZKNAME("Times"), kZKTextStylePlain, 18, ZKFontTextEncoding::Unicode), 65535);
}

TEST_F(LogicalFontTable, ATruncatedTableKeepsTheEntriesRead)
{
    const std::string bytes = tableBytes("Times,unicode");
    // The second name is the last thing written and is longer than three bytes, so the cut falls
    // inside that string and leaves the first entry whole.
    EXPECT_NE(load(bytes.substr(0, bytes.size() - 3)), ZKIOStatus::Normal);
    EXPECT_EQ(ZKLogicalFontTableGetEntry(0).name.get(), ZKNAME("Courier"));
    // The entry that was cut short is not kept, so its index reads as the default font.
    EXPECT_EQ(ZKLogicalFontTableGetEntry(1).name.get(), ZKNAME("Helvetica"));
}

} // namespace
