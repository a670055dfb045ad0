// Paragraph styles: lists and tab stops.
#include "foundation/name.h"
#include "foundation/string.h"
#include "support/error_list.h"
#include "text/character_style.h"
#include "text/paragraph_style.h"

#include <gtest/gtest.h>

namespace {

// Checks the rules that paragraph and character style setters apply to their values, and the
// parsing and formatting of tab stop lists. Several setters change more than the field they name,
// so the list test runs as one sequence on a single style, and each step builds on the state
// before it. The failure test also reads the shared error list, which it empties before each parse
// and at the end.
ZKRef<ZKStringRef> string(const char* text)
{
    ZKRef<ZKStringRef> result;
    EXPECT_TRUE(ZKStringCreateWithCString(text, result.out()));
    return result;
}

std::string text(const ZKRef<ZKStringRef>& string)
{
    return string ? ZKStringGetCString(string) : "(null)";
}

TEST(ParagraphStyle, ListSettersFollowThePropertyRules)
{
    ZKParagraphStyle style;
    // A depth out of range is refused and leaves the style untouched, without turning it into a
    // list.
    EXPECT_FALSE(style.setListDepth(17));
    EXPECT_TRUE(style.isEmpty());

    // Setting a depth on a paragraph that is no list makes it one, with the Disc style.
    EXPECT_TRUE(style.setListDepth(3));
    EXPECT_EQ(style.listStyle, ZKListStyle::Disc);
    EXPECT_EQ(style.listDepth, 3);
    style.setListStyle(ZKListStyle::Decimal);
    EXPECT_EQ(style.listDepth, 3) << "a list keeps its depth when its style changes";
    // Removing the list style takes the depth with it, so nothing is left.
    style.setListStyle(ZKListStyle::None);
    EXPECT_TRUE(style.isEmpty());

    // First indent and list indent exclude each other, and the one set last clears the other. A
    // list indent also starts a Disc list.
    style.setFirstIndent(12);
    style.setListIndent(-20);
    EXPECT_EQ(style.listStyle, ZKListStyle::Disc);
    EXPECT_EQ(style.firstIndent, std::nullopt);
    style.setFirstIndent(5);
    EXPECT_EQ(style.listIndent, std::nullopt);

    // An index of 0 is raised to 1. Below, a space of 100000 is held to 32767, the largest signed
    // 16-bit value.
    style.setListIndex(0);
    EXPECT_EQ(style.listIndex, 1);
    style.setSpaceAbove(100000);
    EXPECT_EQ(style.spaceAbove, 32767);
    style.setTabStops({});
    EXPECT_EQ(style.tabStops, std::nullopt);
}

TEST(ParagraphStyle, TabStopListsTakeSmallerNumbersAsDistances)
{
    std::vector<uint16_t> stops;
    // 5 is smaller than the stop before it, so it counts as a distance: 10 + 5 = 15. 30 is larger
    // than 15 and stands as a stop.
    ASSERT_TRUE(ZKParseTabStops(ZKTabListForm::Stops, ZKSTR("10, 5,30"), stops));
    EXPECT_EQ(stops, (std::vector<uint16_t>{10, 15, 30}));
    EXPECT_EQ(text(ZKFormatTabStops(ZKTabListForm::Stops, stops)), "10,15,30");

    // In the widths form each number is a distance, and formatting subtracts the stops again to
    // give 10 and 5.
    ASSERT_TRUE(ZKParseTabStops(ZKTabListForm::Widths, ZKSTR("10,5"), stops));
    EXPECT_EQ(stops, (std::vector<uint16_t>{10, 15}));
    EXPECT_EQ(text(ZKFormatTabStops(ZKTabListForm::Widths, stops)), "10,5");

    ASSERT_TRUE(ZKParseTabStops(ZKTabListForm::Stops, ZKSTR("100,200,200"), stops));
    EXPECT_EQ(stops, (std::vector<uint16_t>{100, 200, 200})) << "an equal stop stays a stop";
}

TEST(ParagraphStyle, BadTabStopListsFailAndChangeNothing)
{
    // Stops must fit in 16 bits. 70000 does not, nor does 60000 + 10000, where the smaller number
    // is taken as a distance.
    for (const char* bad : {"1,x", "-4", "70000", "60000,10000,5000,", "1.5"}) {
        // Starts with a stop already in place, to show that a failed parse does not touch the
        // result.
        std::vector<uint16_t> stops = {7};
        gZKExecErrors.clear();
        EXPECT_FALSE(ZKParseTabStops(ZKTabListForm::Stops, string(bad), stops)) << bad;
        EXPECT_EQ(stops, std::vector<uint16_t>{7}) << bad;
        EXPECT_FALSE(gZKExecErrors.isEmpty()) << bad;
    }
    gZKExecErrors.clear();
}

TEST(ParagraphStyle, AlignmentNamesIgnoreCase)
{
    EXPECT_EQ(ZKTextAlignFromName(ZKSTR("Justify")), ZKTextAlign::Justify);
    EXPECT_EQ(ZKTextAlignFromName(ZKSTR("middle")), std::nullopt);
    EXPECT_STREQ(ZKTextAlignGetName(ZKTextAlign::Center), "center");
}

TEST(CharacterStyle, EqualTextsAreOneValue)
{
    ZKCharacterStyle first;
    ZKCharacterStyle second;
    ZKRef<ZKStringRef> link;
    // Builds the link as a separate string, so equality has to come from the characters and not
    // from sharing one literal.
    ASSERT_TRUE(ZKStringCreateWithCString("http://example.org", link.out()));
    first.setLinkText(ZKSTR("http://example.org"));
    second.setLinkText(link);
    EXPECT_EQ(first, second);

    // The font name is cut at the comma, so "Bold" is not kept.
    first.setTextFont(ZKSTR("Helvetica,Bold"));
    EXPECT_STREQ(ZKStringGetCString(ZKNameGetString(first.textFont)), "Helvetica");
    EXPECT_FALSE(first == second);

    second.setTextStyle(0);
    second.setTextShift(0);
    second.setLinkText(ZKSTR(""));
    EXPECT_TRUE(second.isEmpty());
}

} // namespace
