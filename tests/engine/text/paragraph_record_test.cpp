// The records of styled text, in each file version.
#include "foundation/name.h"
#include "foundation/string.h"
#include "object/logical_font_table.h"
#include "support/legacy_translation.h"
#include "support/record_tag.h"
#include "support/stack_io.h"
#include "system/io_handle.h"
#include "tests/engine/text/utf8_strings.h"
#include "text/formats/text_import.h"
#include "text/paragraph_list.h"
#include "text/text_host.h"

#include <gtest/gtest.h>

namespace {

// Saves paragraph lists to memory, loads them again in several file versions, and compares text,
// block ranges, styles and attributes. Other tests write records field by field to see what
// loading accepts and how it reads the text. The save helper ends the paragraphs with an End
// record and the load helper expects to find it unread, so a load that stops at the wrong byte
// fails. Tests that need fonts call loadFontTable first and clear the table at the end, because it
// is shared state that outlasts a test.
const ZKTextFont kFieldFont = {ZKDefaultTextFont(), kZKDefaultTextSize, kZKTextStylePlain};

// The stack's table of fonts, as a stack file would have it before the paragraphs.
void loadFontTable()
{
    ZKIOHandlePtr table = ZKServicesCreateMemoryHandle();
    // The count comes first and must equal the number of entries the loop writes.
    ASSERT_EQ(ZKIOWriteUInt16(2, *table), ZKIOStatus::Normal);
    // Each entry is written as size, style and then name, and the load below depends on that
    // order.
    for (const auto& [name, size] : {std::pair{"Helvetica", kZKDefaultTextSize}, std::pair{"Courier", uint16_t(18)}}) {
        ASSERT_EQ(ZKIOWriteUInt16(size, *table), ZKIOStatus::Normal);
        ASSERT_EQ(ZKIOWriteUInt16(kZKTextStylePlain, *table), ZKIOStatus::Normal);
        ASSERT_EQ(ZKIOWriteString(string(std::string(name) + ",unicode"), *table, ZKTextForm::UTF8),
                  ZKIOStatus::Normal);
    }
    std::string bytes;
    ASSERT_EQ(ZKServicesTakeHandleBuffer(table, bytes), ZKIOStatus::Normal);
    ZKIOHandlePtr reader = ZKServicesOpenMemoryHandle(bytes.data(), bytes.size());
    ASSERT_EQ(ZKLogicalFontTableLoad(*reader, kZKFileVersionCurrent), ZKIOStatus::Normal);
}

// Returns the bytes even when an error is expected, with the End record appended in either case.
// The load helper relies on that record.
std::string save(const ZKParagraphList& list, uint32_t version, ZKIOStatus expected = ZKIOStatus::Normal)
{
    ZKIOHandlePtr writer = ZKServicesCreateMemoryHandle();
    EXPECT_EQ(list.save(*writer, version, kFieldFont), expected);
    ZKIOWriteUInt8(static_cast<uint8_t>(ZKRecordTag::End), *writer);
    std::string bytes;
    EXPECT_EQ(ZKServicesTakeHandleBuffer(writer, bytes), ZKIOStatus::Normal);
    return bytes;
}

ZKParagraphList load(const std::string& bytes, uint32_t version)
{
    ZKIOHandlePtr reader = ZKServicesOpenMemoryHandle(bytes.data(), bytes.size());
    ZKParagraphList list;
    EXPECT_EQ(list.load(*reader, version), ZKIOStatus::Normal);
    // A load that read too little or too much would leave some other byte here, or none.
    uint8_t next = 0xFF;
    EXPECT_EQ(ZKIOReadUInt8(next, *reader), ZKIOStatus::Normal) << "the record after the paragraphs is left";
    EXPECT_EQ(next, static_cast<uint8_t>(ZKRecordTag::End));
    return list;
}

// The text needs a line feed, since the second paragraph is used without a check, and at least
// four characters before it. The first paragraph gets a coloured run, a run with link, metadata,
// font and shift, and a plain rest. The second carries the paragraph attributes.
ZKParagraphList styledSample(const std::string& text)
{
    ZKParagraphList list = ZKTextToParagraphs(string(text));
    list.at(0)->setForeColorOfCharRange({0, 2}, ZKColorFromBytes(200, 0, 0));
    list.at(0)->applyToBlocks({2, 4}, [](ZKBlock& block) {
        block.changeStyle([](ZKCharacterStyle& style) {
            style.setLinkText(ZKSTR("target"));
            style.setMetadata(ZKSTR("note"));
            // Courier at 18 is the second entry that loadFontTable writes.
            style.setTextFont(ZKSTR("Courier"));
            style.textSize = 18;
            style.setTextShift(2);
        });
    });
    list.at(1)->changeAttrs([](ZKParagraphStyle& attrs) {
        attrs.setListStyle(ZKListStyle::LowerLatin);
        attrs.setListDepth(3);
        attrs.setListIndex(2);
        // Two stops go with two alignments, one for each.
        attrs.setTabStops({20, 50});
        attrs.tabAlignments = std::vector{ZKTabAlignment::Left, ZKTabAlignment::Right};
        attrs.borderColor = ZKColorFromBytes(1, 2, 3);
        attrs.hidden = true;
        attrs.setMetadata(ZKSTR("second"));
        attrs.textAlign = ZKTextAlign::Right;
    });
    return list;
}

TEST(ParagraphRecord, StyledTextSurvivesEachFileVersion)
{
    loadFontTable();
    struct Case {
        uint32_t version;
        const char* text;
        bool keepsAttrs;
        bool keepsMetadata;
    };
    // The flags say what a version can hold. The oldest one here loses paragraph attributes and
    // character metadata, and is tried with plain text only. The UTF8Labels version is tried with
    // and without a character outside the legacy code pages.
    const Case cases[] = {
        {kZKFileVersionCurrent, "snow \xE2\x98\x83 man\nline two", true, true},
        {kZKFileVersionUnicode, "snow \xE2\x98\x83 man\nline two", true, true},
        {kZKFileVersionUTF8Labels, "snow \xE2\x98\x83 man\nline two", true, true},
        {kZKFileVersionUTF8Labels, "plain text\nline two", true, true},
        {kZKFileVersionBinaryHeader, "plain text\nline two", false, false},
    };
    for (const Case& c : cases) {
        const ZKParagraphList original = styledSample(c.text);
        const ZKParagraphList loaded = load(save(original, c.version), c.version);
        ASSERT_EQ(utf8(loaded.text()), c.text) << c.version;
        for (uint32_t number = 0; number < original.size(); number++) {
            const ZKParagraph& want = *original.at(number);
            const ZKParagraph& got = *loaded.at(number);
            // Where the version keeps no attributes, the loaded paragraph must have none, even if
            // the original has some.
            EXPECT_EQ(got.hasAttrs(), c.keepsAttrs && want.hasAttrs()) << c.version;
            if (c.keepsAttrs)
                EXPECT_TRUE(got.attrs() == want.attrs()) << c.version << " paragraph " << number;
            // This has to stop the test on failure, because the loop below indexes the loaded
            // blocks by the original's count.
            ASSERT_EQ(got.blocks().size(), want.blocks().size()) << c.version;
            for (size_t block = 0; block < want.blocks().size(); block++) {
                // A copy, so that metadata can be dropped from the expectation without changing
                // the original. Link, font, size, colour and shift must still match in each
                // version.
                ZKCharacterStyle expected = want.blocks()[block].style();
                if (!c.keepsMetadata)
                    expected.setMetadata(nullptr);
                EXPECT_EQ(got.blocks()[block].getRange(), want.blocks()[block].getRange()) << c.version;
                EXPECT_TRUE(got.blocks()[block].style() == expected) << c.version << " block " << block;
            }
        }
    }
    // Later tests would otherwise start with these fonts in the table.
    ZKLogicalFontTableClear();
}

TEST(ParagraphRecord, LongParagraphsSurviveTheirSixteenBitRanges)
{
    loadFontTable();
    // 70000 characters exceed 65535, the most that 16 bits hold, and as UTF-16 they take 140000
    // bytes.
    ZKParagraphList list = ZKTextToParagraphs(string(std::string(70000, 'x') + "\nafter"));
    // The run starts within the 16-bit range and ends beyond it, so both its start and its end
    // have to be recovered.
    list.first()->setTextStyleOfCharRange({40000, 69000}, kZKTextStylePlain | kZKTextStyleItalic);
    const ZKParagraphList loaded = load(save(list, kZKFileVersionCurrent), kZKFileVersionCurrent);
    ASSERT_EQ(loaded.length(), list.length());
    std::vector<ZKTextRange> ranges;
    for (const ZKBlock& block : loaded.first()->blocks())
        ranges.push_back(block.getRange());
    // Exactly three blocks must come back. If a long run is stored in pieces, the pieces may not
    // show after loading.
    EXPECT_EQ(ranges, (std::vector<ZKTextRange>{{0, 40000}, {40000, 69000}, {69000, 70000}}));
    EXPECT_EQ(utf8(loaded.last()->text()), "after");

    // The form before Unicode cannot hold the paragraph, and says so.
    save(list, kZKFileVersionBinaryHeader, ZKIOStatus::Error);
    ZKLogicalFontTableClear();
}

TEST(ParagraphRecord, AttributesAreWrittenCompactly)
{
    ZKParagraphList list(std::make_unique<ZKParagraph>());
    list.first()->changeAttrs([](ZKParagraphStyle& attrs) { attrs.setSpaceAbove(10); });
    const std::string bytes = save(list, kZKFileVersionCurrent);
    // Tag, the empty text, then the size, the presence of spaceAbove and its value, each in 16 bits.
    const std::string expected = {char(ZKRecordTag::ExtendedParagraph), 0, 0, 0, 4, 0, 32, 0, 10};
    // Compares the front of the record only, not what follows the attributes. The size of 4 covers
    // the two 16-bit words after it, the presence word 32 and the value 10.
    EXPECT_EQ(bytes.substr(0, expected.size()), expected);
}

// Reads four bytes with the highest first: 00 08 00 00 gives 1 << 19. The cast to uint8_t keeps a
// byte above 0x7F from being sign-extended over the rest of the word, and at() throws if the
// record is too short.
uint32_t wordAt(const std::string& bytes, size_t at)
{
    uint32_t word = 0;
    for (size_t index = 0; index < 4; index++)
        word = (word << 8) | uint8_t(bytes.at(at + index));
    return word;
}

// Files before Unicode mark a block that is laid out in a line of several segments; later ones never do, nor does a
// closed paragraph, which is not laid out.
TEST(ParagraphRecord, LegacyFilesMarkBlocksInLinesOfSeveralSegments)
{
    constexpr uint32_t kSharesLine = 1u << 19;
    ZKParagraphList list = ZKTextToParagraphs(string("a\tb\nab"));
    // Each paragraph: its tag, its counted native text with the terminator, then one block record of 9 bytes: the
    // tag, the flags, the start and the length.
    EXPECT_EQ(wordAt(save(list, kZKFileVersionBinaryHeader), 1 + 2 + 4 + 1) & kSharesLine, 0u) << "closed";
    // Opening the list gives its paragraphs a layout, which the mark depends on. The same save
    // before this call left the bit clear.
    list.open(ZKDetachedTextHost::shared());
    const std::string legacy = save(list, kZKFileVersionBinaryHeader);
    // The flags follow the tag (1), the count (2), "a\tb" with its terminator (4) and the block's
    // tag (1), so they start at byte 8.
    EXPECT_EQ(wordAt(legacy, 1 + 2 + 4 + 1) & kSharesLine, kSharesLine) << "a tab makes two segments";
    // The first paragraph takes 1 + 2 + 4 + 9 = 16 bytes. The second holds "ab" and a terminator
    // in 3, which puts its flags at byte 23.
    EXPECT_EQ(wordAt(legacy, 16 + 1 + 2 + 3 + 1) & kSharesLine, 0u) << "a line of one segment";
    EXPECT_EQ(utf8(load(legacy, kZKFileVersionBinaryHeader).text()), "a\tb\nab");
    // Now the text is counted UTF-8 without a terminator.
    const std::string current = save(list, kZKFileVersionCurrent);
    EXPECT_EQ(wordAt(current, 1 + 2 + 3 + 1) & kSharesLine, 0u);
}

// A record whose blocks, stored in bytes of UTF-16, do not follow one another over the text was damaged.
TEST(ParagraphRecord, BlocksMustTileTheText)
{
    struct Case {
        std::vector<std::pair<uint16_t, uint16_t>> blocks;
        bool loads;
    };
    // "abc" is 6 bytes of UTF-16, so {0, 4} covers "ab" and {4, 2} covers "c". The pairs are a
    // start and a length, not a start and an end.
    const Case cases[] = {
        {{{0, 4}, {4, 2}}, true},    {{{0, 6}}, true}, {{{0, 2}}, true}, // the last block reaches the end of the text
        {{{900, 4}, {0, 2}}, false},                                     // the first too far along
        {{{0, 4}, {2, 2}}, false},                                       // the second starts inside the first
        {{{0, 200}}, false},                                             // far too long
    };
    for (const Case& test : cases) {
        ZKIOHandlePtr writer = ZKServicesCreateMemoryHandle();
        ZKIOWriteUInt8(static_cast<uint8_t>(ZKRecordTag::Paragraph), *writer);
        ZKIOWriteString(ZKSTR("abc"), *writer, ZKTextForm::UTF8);
        for (const auto& [start, length] : test.blocks) {
            ZKIOWriteUInt8(static_cast<uint8_t>(ZKRecordTag::Block), *writer);
            ZKIOWriteUInt32((1u << 3) | (7u << 24) | (1u << 29), *writer);
            // Block records of this version have 16 more bits between the flags and the start than
            // those the legacy tests below write.
            ZKIOWriteUInt16(0, *writer);
            ZKIOWriteUInt16(start, *writer);
            ZKIOWriteUInt16(length, *writer);
        }
        ZKIOWriteUInt8(static_cast<uint8_t>(ZKRecordTag::End), *writer);
        std::string bytes;
        ASSERT_EQ(ZKServicesTakeHandleBuffer(writer, bytes), ZKIOStatus::Normal);
        ZKIOHandlePtr reader = ZKServicesOpenMemoryHandle(bytes.data(), bytes.size());
        ZKParagraphList list;
        const bool loads = list.load(*reader, kZKFileVersionCurrent) == ZKIOStatus::Normal;
        EXPECT_EQ(loads, test.loads) << testing::PrintToString(test.blocks);
        // The list is inspected only after a load that was meant to succeed, as a failed one need
        // not have a first paragraph. The block {0, 2} covers just "a" in the record, yet must end
        // at 3.
        if (loads && test.loads) {
            EXPECT_EQ(utf8(list.text()), "abc");
            EXPECT_EQ(list.first()->blocks().back().getRange().end, 3) << "the last block reaches the end";
        }
    }
}

// Before Unicode files, each block brings its own bytes of the text; blocks that bring none leave all of them.
TEST(ParagraphRecord, LegacyBlocksTakeTheirBytesOfTheText)
{
    struct Case {
        std::vector<std::pair<uint16_t, uint16_t>> blocks;
        const char* text;
    };
    // {1, 2} brings "bc" and loses the "a". In the last case {0, 1} brings "a", and {2, 9} starts
    // at "c" and is cut off at the end of the text, so "b" is lost. Blocks of length 0 bring
    // nothing, which leaves the whole text.
    const Case cases[] = {
        {{}, "abc"},       {{{0, 0}}, "abc"}, {{{0, 0}, {0, 0}}, "abc"},
        {{{0, 3}}, "abc"}, {{{1, 2}}, "bc"},  {{{0, 1}, {2, 9}}, "ac"},
    };
    for (const Case& test : cases) {
        ZKIOHandlePtr writer = ZKServicesCreateMemoryHandle();
        ZKIOWriteUInt8(static_cast<uint8_t>(ZKRecordTag::Paragraph), *writer);
        // The count includes the terminator, and the literal supplies that fourth byte.
        ZKIOWriteUInt16(4, *writer);
        ZKIOWriteBytes("abc", 4, *writer);
        for (const auto& [start, length] : test.blocks) {
            ZKIOWriteUInt8(static_cast<uint8_t>(ZKRecordTag::Block), *writer);
            ZKIOWriteUInt32(0, *writer);
            ZKIOWriteUInt16(start, *writer);
            ZKIOWriteUInt16(length, *writer);
        }
        ZKIOWriteUInt8(static_cast<uint8_t>(ZKRecordTag::End), *writer);
        std::string bytes;
        ASSERT_EQ(ZKServicesTakeHandleBuffer(writer, bytes), ZKIOStatus::Normal);
        const ZKParagraphList list = load(bytes, kZKFileVersionUTF8Labels);
        EXPECT_EQ(utf8(list.text()), test.text) << testing::PrintToString(test.blocks);
    }
}

// A file from the other legacy code page keeps its native text in ISO 8859-1, where 0xE9 is an e with an acute accent;
// its UTF-16 blocks need no translation.
TEST(ParagraphRecord, LegacyTextFromTheOtherCodePageIsTranslated)
{
    struct Case {
        std::vector<uint32_t> blockFlags;
        const char* bytes;
        const char* text;
    };
    constexpr uint32_t kWide = 1u << 29;
    // The first two cases hold native bytes, without a block and with a narrow one. The last holds
    // one UTF-16 unit, high byte first, which would come out wrong if its bytes were translated
    // one by one.
    const Case cases[] = {
        {{}, "\xE9t\xE9", "\u00E9t\u00E9"},
        {{0}, "\xE9t\xE9", "\u00E9t\u00E9"},
        {{kWide}, "\x00\xE9", "\u00E9"},
    };
    // Stays in force until the test ends, so it has to exist before the first load.
    const ZKScopedLegacyTranslation translation(true);
    for (const Case& test : cases) {
        // The length is given outright because the wide case begins with a zero byte, where a C
        // string would end.
        const std::string bytes(test.bytes, test.blockFlags == std::vector{kWide} ? 2 : 3);
        ZKIOHandlePtr writer = ZKServicesCreateMemoryHandle();
        ZKIOWriteUInt8(static_cast<uint8_t>(ZKRecordTag::Paragraph), *writer);
        ZKIOWriteUInt16(static_cast<uint16_t>(bytes.size() + 1), *writer);
        // Writes the terminator as well, to agree with the count of size + 1 before it.
        ZKIOWriteBytes(bytes.c_str(), bytes.size() + 1, *writer);
        for (uint32_t flags : test.blockFlags) {
            ZKIOWriteUInt8(static_cast<uint8_t>(ZKRecordTag::Block), *writer);
            ZKIOWriteUInt32(flags, *writer);
            ZKIOWriteUInt16(0, *writer);
            // The block covers all the text bytes but not the terminator.
            ZKIOWriteUInt16(static_cast<uint16_t>(bytes.size()), *writer);
        }
        ZKIOWriteUInt8(static_cast<uint8_t>(ZKRecordTag::End), *writer);
        std::string record;
        ASSERT_EQ(ZKServicesTakeHandleBuffer(writer, record), ZKIOStatus::Normal);
        const ZKParagraphList list = load(record, kZKFileVersionUTF8Labels);
        EXPECT_EQ(utf8(list.text()), test.text) << testing::PrintToString(test.blockFlags);
    }
}

} // namespace
