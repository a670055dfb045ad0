// Writing RTF.
#include "foundation/string.h"
#include "support/names.h"
#include "tests/engine/command.h"
#include "tests/foundation/scratch_folder.h"
#include "text/formats/text_export.h"
#include "text/formats/text_import.h"
#include "text/text_style.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Values are returned here, so creation is checked with EXPECT_TRUE: the ASSERT macros need a
// function returning void. A failed creation is recorded and the test goes on with whatever the
// reference then holds.
ZKRef<ZKStringRef> string(const std::string& text)
{
    ZKRef<ZKStringRef> result;
    EXPECT_TRUE(ZKStringCreateWithUTF8(text, result.out()));
    return result;
}

std::string rtf(const ZKParagraphList& list)
{
    // The default font is one of the engine's names.
    [[maybe_unused]] static const bool named = [] {
        // The initializer of a function-local static runs once, on the first call, so the names
        // exist before any export below and later calls skip the step.
        ZKInitializeNames();
        return true;
    }();
    ZKRef<ZKStringRef> text = ZKExportRtfText(list);
    // A null export becomes the text "(null)", so a failed export shows up in the comparison as
    // readable text.
    return text ? ZKStringGetCString(text) : "(null)";
}

TEST(RtfWriter, PlainParagraphHasOnlyTheHeaderAndItsText)
{
    // The whole output is compared, so any change to the header, the tables or their order fails
    // here. RTF counts font sizes in half points, so \fs28 is a size of 14, and \cf1 is the black
    // entry because the empty entry before it is number 0.
    EXPECT_EQ(rtf(ZKTextToParagraphs(string("hello"))),
              "{\\rtf1\\mac {\\fonttbl{\\f0\\fnil \\fcharset77 Helvetica;}}\n{\\colortbl;\\red0\\green0\\blue0;}\n"
              "\\pard \\f0 \\fs28 \\cf1 hello\n}");
}

TEST(RtfWriter, EscapesSpecialsAndCharactersOutsideTheCodePage)
{
    const std::string written = rtf(ZKTextToParagraphs(string("{}\\\t\xC3\xA9 \xE2\x98\x83")));
    // Braces, the backslash and the tab are written as hex bytes. The accented letter is 8E in Mac
    // Roman, the code page that \mac declares. The snowman has no byte there, so its code point
    // U+2603 is written in decimal as 9731, with "?" for readers that can't show it.
    EXPECT_NE(written.find("\\'7B\\'7D\\'5C\\'09\\'8E \\u9731?"), std::string::npos) << written;
    // A letter with a combining mark is the precomposed native character where there is one.
    const std::string composed = rtf(ZKTextToParagraphs(string("e\xCC\x81 \xE2\x98\x83\xCC\x81")));
    // The letter e and U+0301 join into the single byte 8E. No precomposed snowman exists, so its
    // mark keeps an escape of its own: hex 301 is decimal 769.
    EXPECT_NE(composed.find("\\'8E \\u9731?\\u769?"), std::string::npos) << composed;
}

TEST(RtfWriter, EachListRefersToTheEntryOfItsOwnLevels)
{
    // Two levels, a plain paragraph, then a list of one level and a paragraph of it without a label.
    ZKParagraphList list = ZKTextToParagraphs(string("one\ntwo\nplain\nthree\nskipped"));
    // Lines count from 0, depths from 1.
    const auto setList = [&](uint32_t line, ZKListStyle style, uint32_t depth) {
        list.at(line)->changeAttrs([&](ZKParagraphStyle& attrs) {
            attrs.setListStyle(style);
            attrs.setListDepth(depth);
        });
    };
    setList(0, ZKListStyle::Decimal, 1);
    setList(1, ZKListStyle::LowerRoman, 2);
    setList(3, ZKListStyle::Decimal, 1);
    setList(4, ZKListStyle::Skip, 1);
    const std::string written = rtf(list);
    // RTF levels count from 0, so depth 2 is \ilvl1. The first two lines touch, so they share list
    // 1, and the deeper one starts its own count at "i.".
    EXPECT_NE(written.find("\\ls1\\ilvl1{\\listtext\\tab i.\\tab}two"), std::string::npos) << written;
    // The plain paragraph ended the first list, so this one gets the second entry and counts from
    // 1 again.
    EXPECT_NE(written.find("\\ls2\\ilvl0{\\listtext\\tab 1.\\tab}three"), std::string::npos) << written;
    // The label group is still written, with no number between its tabs, and the paragraph keeps
    // its list and level.
    EXPECT_NE(written.find("\\ls2\\ilvl0{\\listtext\\tab\\tab}skipped"), std::string::npos) << written;
    const ZKParagraphList back = ZKRtfToParagraphs(string(written));
    ASSERT_EQ(back.size(), 5u);
    // An empty label is enough for the reader to restore Skip, so the style survives the round
    // trip.
    EXPECT_EQ(back.at(4)->attrs().listStyle, ZKListStyle::Skip);
}

TEST(RtfWriter, LinkTextMetadataAndFontNamesAreEscaped)
{
    ZKParagraphList list = ZKTextToParagraphs(string("click"));
    list.first()->applyToBlocks({0, 5}, [](ZKBlock& block) {
        block.changeStyle([](ZKCharacterStyle& style) {
            // Written as it stands, this text would close the quoted address and its group and
            // open a result group of its own.
            style.setLinkText(ZKSTR("a\"}{\\fldrslt x"));
            style.setMetadata(ZKSTR("m}"));
            style.setTextFont(ZKSTR("Odd;Name"));
            style.setTextStyle(kZKTextStylePlain | kZKTextStyleLink);
        });
    });
    const std::string written = rtf(list);
    EXPECT_NE(written.find("{\\field{\\*\\fldinst HYPERLINK \"a\\'22\\'7D\\'7B\\'5Cfldrslt x\"}{\\fldrslt "),
              std::string::npos)
        << written;
    EXPECT_NE(written.find("VXMETADATA \"m\\'7D\"}"), std::string::npos) << written;
    // A semicolon ends an entry of the font table, so the one inside the name is escaped and the
    // last one is the real end.
    EXPECT_NE(written.find("Odd\\'3BName;"), std::string::npos) << written;
    // Four groups are still open around the text and must close in front of the final line feed;
    // the last brace closes the document.
    EXPECT_NE(written.find("click}}}}\n}"), std::string::npos) << "the groups close before the end: " << written;
}

class RtfWriterPandoc : public ScratchFolderTest {};

TEST_F(RtfWriterPandoc, ReadsWhatIsWritten)
{
    ZKParagraphList list =
        ZKTextToParagraphs(string("Bold and italic\nfirst\nsecond\nsee the site\n\xC3\xA9t\xC3\xA9"));
    // Ranges stop before their second number: 0 to 4 is "Bold" and 9 to 15 is "italic".
    list.at(0)->setTextStyleOfCharRange({0, 4}, static_cast<uint16_t>(kZKTextStylePlain + 2));
    list.at(0)->setTextStyleOfCharRange({9, 15}, kZKTextStylePlain | kZKTextStyleItalic);
    for (uint32_t line : {1u, 2u})
        list.at(line)->changeAttrs([](ZKParagraphStyle& attrs) { attrs.setListStyle(ZKListStyle::Decimal); });
    list.at(3)->applyToBlocks({8, 12}, [](ZKBlock& block) {
        block.changeStyle([](ZKCharacterStyle& style) {
            style.setLinkText(ZKSTR("http://example.org/"));
            style.setTextStyle(kZKTextStylePlain | kZKTextStyleLink);
        });
    });
    const std::string path = pathOf("sample.rtf");
    writeFile("sample.rtf", rtf(list));
    const ZKTestCommandResult result = ZKTestRunCommand("pandoc -f rtf -t markdown " + ZKTestQuote(path));
    // A command that fails, for instance because pandoc isn't installed, stops the test here and
    // shows its output, so the searches below don't run on an error message.
    ASSERT_EQ(result.status, 0) << result.output;
    // The link is left out: this pandoc reads a field only when its instruction is a group of its own, which the
    // field we write does not have (our reader and the usual ones take both).
    for (const char* expected : {"**Bold**", "*italic*", "1.  first", "2.  second", "see the", "\xC3\xA9t\xC3\xA9"})
        EXPECT_NE(result.output.find(expected), std::string::npos) << expected << " in\n" << result.output;
}

} // namespace
