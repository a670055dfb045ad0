// Reading RTF, whole and damaged.
#include "foundation/name.h"
#include "foundation/string.h"
#include "support/names.h"
#include "tests/engine/command.h"
#include "tests/engine/text/utf8_strings.h"
#include "tests/foundation/scratch_folder.h"
#include "text/formats/text_export.h"
#include "text/formats/text_import.h"
#include "text/text_style.h"

#include <gtest/gtest.h>

namespace {

// Turns RTF into paragraphs and checks their text, styles and list attributes, first with short
// hand-written documents, then with damaged ones, and at last with the output of the engine's own
// exporter and of pandoc. Tests that look at font names set up the name table first. The round
// trip builds styled paragraphs, exports them and looks up the same places in what is read back.
ZKParagraphList read(const std::string& rtf)
{
    return ZKRtfToParagraphs(string(rtf));
}

void initializeNames()
{
    [[maybe_unused]] static const bool named = [] {
        ZKInitializeNames();
        return true;
    }();
}

TEST(RtfReader, TextAndParagraphBreaks)
{
    struct Case {
        const char* rtf;
        const char* text;
    };
    const Case cases[] = {
        {"{\\rtf1 a\\par b}", "a\nb"},
        {"{\\rtf1 a\\par}", "a"},
        {"{\\rtf1 a\\par\\par}", "a\n"},
        {"{\\rtf1 x\\line y}", "x\ny"},
        {"{\\rtf1 \\u8212?x\\uc0\\u8212 y}", "\xE2\x80\x94x\xE2\x80\x94y"},
        {"{\\rtf1 a\\cell b\\cell\\row}", "a\tb"},
        {"{\\rtf1 {\\*\\secret hidden}{\\info{\\title t}}shown}", "shown"},
        {"{\\rtf1\\ansi caf\\'e9 \\{\\}\\\\}", "caf\xC3\xA9 {}\\"},
        {"{\\rtf1\\mac caf\\'8e}", "caf\xC3\xA9"},
        {"{\\rtf1 {\\fonttbl{\\f0\\fcharset204 Cyr;}{\\f1\\fcharset99 Odd;}}\\f0\\'c4\\f1\\'e9}", "\xD0\x94\xC3\xA9"},
        {"{\\rtf1 \\bin3 {}\\x}", "{}\\x"},
        {"{\\rtf1 \\bin99999 ab}", "ab}"},
        {"{\\rtf1 A {\\field{\\*\\fldinst{HYPERLINK \"u\"}}{\\fldrslt{\\ul\nlink\n}}}\n.\\par}", "A link."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(utf8(read(c.rtf).text()), c.text) << c.rtf;
}

TEST(RtfReader, DamagedInputKeepsWhatCameBefore)
{
    // The damage is, in turn, surplus closing braces, a hex escape without hex digits, a lone
    // backslash at the end and a number too large for an integer. Only the first four characters
    // are compared, so what follows the damage is left open.
    for (const char* rtf :
         {"{\\rtf1 kept}}}", "{\\rtf1 kept\\'zz", "{\\rtf1 kept\\", "{\\rtf1 kept\\cf99999999999999999999 x"}) {
        const ZKParagraphList list = read(rtf);
        EXPECT_EQ(utf8(list.text()).substr(0, 4), "kept") << rtf;
    }
}

TEST(RtfReader, FontNamesLoseTheirStyleWords)
{
    initializeNames();
    // Each letter uses its own font, so the index of a letter is also the index of its expected
    // name. Style words at the end are dropped, after a hyphen or a space, but "Italic" alone
    // stays because nothing would be left, and "SemiBold" does not count as such a word.
    const ZKParagraphList list = read("{\\rtf1{\\fonttbl{\\f0 Helvetica-Bold;}{\\f1 Times Bold Italic;}{\\f2 Italic;}"
                                      "{\\f3 Arial Italic;}{\\f4 Open Sans SemiBold;}}\\f0 a\\f1 b\\f2 c\\f3 d\\f4 e}");
    const char* const expected[] = {"Helvetica", "Times", "Italic", "Arial", "Open Sans SemiBold"};
    for (int32_t index = 0; index < 5; index++) {
        ZKNameRef font = nullptr;
        ASSERT_TRUE(list.first()->findBlockAt(index).getTextFont(font)) << index;
        EXPECT_EQ(utf8(ZKNameGetString(font)), expected[index]);
    }
}

TEST(RtfReader, ColoursListsAndFieldsAreRead)
{
    // The empty entry before the first semicolon is colour 0, so \cf1 picks the one after it,
    // whose red of 65535 comes out as 255. Paragraphs reach a list in two steps: \ls1 names the
    // override, which names list 7. The other paragraphs ask for a level the list lacks, give a
    // label of only a tab, and use an override and a colour that do not exist.
    const ZKParagraphList list =
        read("{\\rtf1{\\colortbl;\\red65535\\green255\\blue0;}"
             "{\\*\\listtable{\\list{\\listlevel\\levelnfc2{\\leveltext\\'02\\'00.;}}\\listid7}}"
             "{\\*\\listoverridetable{\\listoverride\\listid7\\ls1}}"
             "\\pard\\ls1\\ilvl0 {\\listtext i.\\tab}\\cf1 one\\par"
             "\\pard\\ls1\\ilvl99 deep\\par"
             "\\pard\\ls1{\\listtext\\tab}skipped\\par"
             "\\pard\\ls5\\cf7 {\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt y}}}");
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list.at(0)->attrs().listStyle, ZKListStyle::LowerRoman);
    EXPECT_EQ(list.at(0)->blocks()[0].style().foreColor, ZKColorFromBytes(255, 255, 0));
    EXPECT_FALSE(list.at(1)->attrs().isList()) << "the list has no such level";
    // A list paragraph whose label text is empty belongs to the list but shows no marker.
    EXPECT_EQ(list.at(2)->attrs().listStyle, ZKListStyle::Skip);
    EXPECT_FALSE(list.at(3)->attrs().isList());
    const ZKBlock& link = list.at(3)->blocks()[0];
    EXPECT_EQ(utf8(link.style().linkText), "x");
    EXPECT_TRUE(link.isLink());
    EXPECT_FALSE(link.style().foreColor) << "a colour beyond the table is none";
    // Only centred and right-aligned paragraphs have an alignment of their own.
    const ZKParagraphList aligned = read("{\\rtf1\\qr right\\par\\ql left\\par\\qc\\ql left}");
    ASSERT_EQ(aligned.size(), 3u);
    EXPECT_EQ(aligned.at(0)->attrs().textAlign, ZKTextAlign::Right);
    EXPECT_FALSE(aligned.at(1)->attrs().textAlign);
    EXPECT_FALSE(aligned.at(2)->attrs().textAlign);
    // The character that stands in for a Unicode bullet chooses nothing.
    EXPECT_EQ(read("{\\rtf1{\\pn\\pnlvlblt{\\pntxtb\\u9642?}}square}").first()->attrs().listStyle, ZKListStyle::Square);
}

TEST(RtfReader, WrittenRtfReadsBack)
{
    initializeNames();
    // The snowman is at index 5, between "Bold" at 0 to 3 and "text" at 7 to 10, and each of the
    // three gets a different style below. It is also a character that a single native byte cannot
    // hold.
    ZKParagraphList list = ZKTextToParagraphs(string("Bold \xE2\x98\x83 text\nfirst\nsecond\nlinked\nraisedlowered"));
    list.at(0)->setTextStyleOfCharRange({0, 4}, static_cast<uint16_t>(kZKTextStylePlain + 2));
    list.at(0)->setForeColorOfCharRange({5, 6}, ZKColorFromBytes(255, 0, 128));
    list.at(0)->setTextFontOfCharRange({7, 11}, ZKSTR("Courier"));
    list.at(0)->setTextSizeOfCharRange({7, 11}, 20);
    for (uint32_t line : {1u, 2u})
        list.at(line)->changeAttrs([](ZKParagraphStyle& attrs) {
            attrs.setListStyle(ZKListStyle::UpperLatin);
            attrs.textAlign = ZKTextAlign::Center;
            attrs.leftIndent = 10;
        });
    list.at(3)->applyToBlocks({0, 6}, [](ZKBlock& block) {
        block.changeStyle([](ZKCharacterStyle& style) {
            // Holds a backslash, quotes and a Chinese character, each of which needs escaping on
            // the way out.
            style.setLinkText(string("a \\ b \"q\" \xE4\xB8\xAD"));
            style.setMetadata(ZKSTR("note"));
        });
    });
    list.at(4)->applyToBlocks(
        {0, 6}, [](ZKBlock& block) { block.changeStyle([](ZKCharacterStyle& style) { style.setTextShift(-4); }); });
    // Lowered text right after raised text is written with the one word that lowers it.
    list.at(4)->applyToBlocks(
        {6, 13}, [](ZKBlock& block) { block.changeStyle([](ZKCharacterStyle& style) { style.setTextShift(4); }); });
    // The last paragraph has no break after it, so its settings are still open when the document ends.
    list.at(4)->changeAttrs([](ZKParagraphStyle& attrs) {
        attrs.setSpaceAbove(5);
        attrs.borderWidth = 2;
    });

    const ZKParagraphList back = ZKRtfToParagraphs(ZKExportRtfText(list));
    // The lookups below go by line and index, so they mean something only when the text came back
    // unchanged.
    ASSERT_EQ(utf8(back.text()), utf8(list.text()));
    const auto styleAt = [&](uint32_t line, int32_t index) { return back.at(line)->findBlockAt(index).style(); };
    EXPECT_EQ(ZKTextStyleGetWeight(*styleAt(0, 0).textStyle), ZKTextWeight::Bold);
    EXPECT_EQ(styleAt(0, 5).foreColor, ZKColorFromBytes(255, 0, 128));
    EXPECT_EQ(utf8(ZKNameGetString(styleAt(0, 8).textFont)), "Courier");
    EXPECT_EQ(styleAt(0, 8).textSize, 20);
    EXPECT_EQ(back.at(1)->attrs().listStyle, ZKListStyle::UpperLatin);
    EXPECT_EQ(back.at(2)->attrs().textAlign, ZKTextAlign::Center);
    // Quotes and characters outside the native set are escaped in the field instruction, and read back.
    EXPECT_EQ(utf8(styleAt(3, 1).linkText), "a \\ b \"q\" \xE4\xB8\xAD");
    EXPECT_EQ(utf8(styleAt(3, 1).metadata), "note");
    EXPECT_EQ(styleAt(4, 1).textShift, -4);
    EXPECT_EQ(styleAt(4, 8).textShift, 4);
    EXPECT_EQ(back.at(4)->attrs().spaceAbove, 5);
    EXPECT_EQ(back.at(4)->attrs().borderWidth, 2);
}

class RtfReaderPandoc : public ScratchFolderTest {};

// Runs the pandoc program, so a machine without it fails this test at the check of the exit
// status.
TEST_F(RtfReaderPandoc, ReadsWhatPandocWrites)
{
    writeFile("sample.md", "Some **bold** and *italic* text.\n\n- one\n- two\n\nA [link](http://example.org/).\n");
    // With -s pandoc writes a complete document with its RTF header instead of a fragment.
    const ZKTestCommandResult result =
        ZKTestRunCommand("pandoc -s -f markdown -t rtf " + ZKTestQuote(pathOf("sample.md")));
    ASSERT_EQ(result.status, 0) << result.output;
    const ZKParagraphList list = ZKRtfToParagraphs(string(result.output));
    const std::string text = utf8(list.text());
    // Searches for each piece instead of comparing the whole text, because how list items are
    // marked and spaced is up to pandoc.
    for (const char* expected : {"Some bold and italic text.", "one", "two", "A link."})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << " in\n" << text;
    // Both paragraphs hold only ASCII, so their indices are those of the UTF-8 text.
    const ZKParagraph& first = *list.first();
    const ZKParagraph& last = *list.last();
    ASSERT_EQ(utf8(last.text()), "A link.");
    // Index 6 lies inside "bold", which begins at 5, and index 3 below lies inside "link", which
    // begins at 2.
    EXPECT_EQ(ZKTextStyleGetWeight(*first.findBlockAt(6).style().textStyle), ZKTextWeight::Bold);
    EXPECT_EQ(utf8(last.findBlockAt(3).style().linkText), "http://example.org/");
}

} // namespace
