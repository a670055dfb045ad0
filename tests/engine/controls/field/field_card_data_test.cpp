// A field's text on one card, as its record in stack files holds it.
#include "controls/field/field.h"
#include "controls/field/field_card_data.h"
#include "foundation/string.h"
#include "object/logical_font_table.h"
#include "support/record_tag.h"
#include "support/stack_io.h"
#include "system/io_handle.h"
#include "text/text_host.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t kUnparsedBit = 1u << 31;
const ZKTextFont kFont = {ZKDefaultTextFont(), kZKDefaultTextSize, kZKTextStylePlain};

// The record of a file of the oldest kind: the id with its top bit, then the lines as one native string.
std::string unparsedRecord(uint32_t cardId, const char* lines)
{
    ZKIOHandlePtr writer = ZKServicesCreateMemoryHandle();
    ZKIOWriteUInt32(cardId | kUnparsedBit, *writer);
    ZKRef<ZKStringRef> text;
    ZKStringCreateWithCString(lines, text.out());
    ZKIOWriteLegacyString(text, *writer, ZKLegacyText::Native);
    std::string bytes;
    ZKServicesTakeHandleBuffer(writer, bytes);
    return bytes;
}

std::string saved(ZKFieldTextData& record, uint32_t cardFilter)
{
    ZKIOHandlePtr writer = ZKServicesCreateMemoryHandle();
    EXPECT_EQ(record.save(*writer, cardFilter, kZKFileVersionCurrent, kFont), ZKIOStatus::Normal);
    std::string bytes;
    ZKServicesTakeHandleBuffer(writer, bytes);
    return bytes;
}

TEST(FieldTextData, UnparsedLinesStayTextUntilAskedFor)
{
    const std::string bytes = unparsedRecord(1002, "a\n\nb");
    ZKIOHandlePtr reader = ZKServicesOpenMemoryHandle(bytes.data(), bytes.size());
    ZKFieldTextData record;
    ASSERT_EQ(record.load(*reader, kZKFileVersionCurrent), ZKIOStatus::Normal);
    EXPECT_EQ(record.cardId(), 1002u);
    EXPECT_TRUE(record.isUnparsed());
    // Saved before it is asked for, it is the same record again, behind its tag.
    EXPECT_EQ(saved(record, 0), std::string(1, char(ZKRecordTag::FieldData)) + bytes);

    // Runs of line feeds give no empty lines.
    ZKParagraphList& paragraphs = record.getParagraphs(ZKDetachedTextHost::shared());
    EXPECT_FALSE(record.isUnparsed());
    ASSERT_EQ(paragraphs.size(), 2u);
    EXPECT_EQ(ZKStringToStdUTF8(paragraphs.text()), "a\nb");
}

TEST(FieldTextData, ACardFilterWritesOnlyThatCardWithIdZero)
{
    ZKFieldTextData record(1002);
    record.getParagraphs(ZKDetachedTextHost::shared());
    EXPECT_EQ(saved(record, 1003), "");
    const std::string bytes = saved(record, 1002);
    ASSERT_GE(bytes.size(), 5u);
    EXPECT_EQ(bytes.substr(1, 4), std::string(4, '\0'));
    // Unparsed text keeps its mark under the id of 0, and loads back as the same lines.
    const std::string old = unparsedRecord(1002, "x\ny");
    ZKIOHandlePtr reader = ZKServicesOpenMemoryHandle(old.data(), old.size());
    ZKFieldTextData unparsed;
    ASSERT_EQ(unparsed.load(*reader, kZKFileVersionCurrent), ZKIOStatus::Normal);
    const std::string filtered = saved(unparsed, 1002);
    EXPECT_EQ(filtered, std::string(1, char(ZKRecordTag::FieldData)) + unparsedRecord(0, "x\ny"));
    // A record without paragraphs answers one empty one.
    ZKFieldTextData empty;
    EXPECT_EQ(empty.getParagraphs(ZKDetachedTextHost::shared()).size(), 1u);
}

std::string savedField(ZKField& field)
{
    ZKIOHandlePtr writer = ZKServicesCreateMemoryHandle();
    EXPECT_EQ(field.save(*writer, 0, ZKExtendedData::IfNeeded, kZKFileVersionCurrent), ZKIOStatus::Normal);
    std::string bytes;
    ZKServicesTakeHandleBuffer(writer, bytes);
    return bytes;
}

// Saving a stack first walks its text for the fonts it uses; lines that were never parsed have none, and are written
// back as they were read, empty lines and all.
TEST(FieldTextData, SavingAFieldWritesUnparsedLinesBackAsTheyWere)
{
    ZKField empty;
    const std::string unparsed = std::string(1, char(ZKRecordTag::FieldData)) + unparsedRecord(1002, "a\n\nb");
    // The record of a field without text, behind its tag, and the text of a card of a file of the oldest kind.
    const std::string bytes = savedField(empty).substr(1) + unparsed;
    ZKIOHandlePtr reader = ZKServicesOpenMemoryHandle(bytes.data(), bytes.size());
    ZKField field;
    ASSERT_EQ(field.load(*reader, kZKFileVersionCurrent), ZKIOStatus::Normal);
    ZKLogicalFontTableBuild(field, 0);
    const std::string again = savedField(field);
    ZKLogicalFontTableClear();
    ASSERT_GE(again.size(), unparsed.size());
    EXPECT_EQ(again.substr(again.size() - unparsed.size()), unparsed);
}

} // namespace
