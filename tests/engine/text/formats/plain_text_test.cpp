// Plain text from and to paragraphs.
#include "foundation/string.h"
#include "tests/engine/text/utf8_strings.h"
#include "text/formats/text_export.h"
#include "text/formats/text_import.h"

#include <gtest/gtest.h>

namespace {

// Checks how plain text is split into paragraphs and joined again, and how the export with list
// labels numbers and indents list items, for the whole text and for ranges of it.
TEST(PlainText, OneParagraphForEachLine)
{
    struct Case {
        const char* text;
        uint32_t paragraphs;
    };
    // A line feed separates paragraphs, so there is one more paragraph than line feeds: "a\n"
    // gives "a" and an empty one, and empty text still gives one.
    for (const Case& c : {Case{"", 1}, Case{"a\n", 2}, Case{"a\n\nb", 3}, Case{"\n", 2}}) {
        const ZKParagraphList list = ZKTextToParagraphs(string(c.text));
        EXPECT_EQ(list.size(), c.paragraphs) << c.text;
        EXPECT_EQ(utf8(list.text()), c.text);
    }
}

TEST(PlainText, ListParagraphsBeginWithTheirLabels)
{
    ZKParagraphList list = ZKTextToParagraphs(string("intro\none\ntwo\ndeep\nthree\nbullet"));
    const auto setList = [&](uint32_t line, ZKListStyle style, uint8_t depth) {
        list.at(line)->changeAttrs([&](ZKParagraphStyle& attrs) {
            attrs.setListStyle(style);
            attrs.setListDepth(depth);
        });
    };
    setList(1, ZKListStyle::Decimal, 1);
    setList(2, ZKListStyle::Decimal, 1);
    setList(3, ZKListStyle::LowerRoman, 2);
    // Continues the outer list after the deeper item, so its label is 3 and not 1.
    setList(4, ZKListStyle::Decimal, 1);
    setList(5, ZKListStyle::Disc, 1);
    EXPECT_EQ(utf8(ZKExportTextWithListLabels(list)), "intro\n1.\tone\n2.\ttwo\n\ti.\tdeep\n3.\tthree\n\u2022\tbullet");
    // Numbers go on when the range starts further down; a paragraph entered in its middle has no label.
    const int32_t two = list.startOf(*list.at(2));
    // "two" and its line feed take four indices, so a range of six ends after "de".
    EXPECT_EQ(utf8(ZKExportTextWithListLabels(list, {two, two + 6})), "2.\ttwo\n\ti.\tde");
    EXPECT_EQ(utf8(ZKExportTextWithListLabels(list, {two + 1, two + 3})), "wo");
    EXPECT_EQ(utf8(ZKExportTextWithListLabels(list, {0, 5})), "intro") << "no line feed at a paragraph's end";
}

} // namespace
