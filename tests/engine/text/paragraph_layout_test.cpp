// Lines, segments and the places of indices in a paragraph laid out with a real font.
#include "foundation/name.h"
#include "foundation/string.h"
#include "render/font.h"
#include "text/layout/paragraph_layout.h"
#include "text/paragraph_list.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A host of fixed settings, with a monospaced font, so that positions are known from the text.
class TestHost : public ZKTextHost {
public:
    // The host owns the font through m_font; the defaults lend out its bare pointer, so they must
    // not be used after the host is gone.
    TestHost() { ZKFontCreate(ZKNAME("DejaVu Sans Mono"), 0, 10, m_font.out()); }

    // Built anew on each call from the public members, so a test changes the settings by assigning
    // to them. A layout already made may still rest on the old values; set them before make(), or
    // invalidate the list.
    ZKTextDefaults textDefaults() const override
    {
        ZKTextDefaults defaults = m_defaults;
        defaults.font = m_font.get();
        defaults.tabStops = m_stops;
        return defaults;
    }
    ZKTextFont effectiveTextFont() const override { return {ZKNAME("DejaVu Sans Mono"), 10, 0}; }
    ZKColor effectiveTextColor() const override { return kZKColorBlack; }
    ZKColor effectiveBorderColor() const override { return kZKColorBlack; }
    ZKGAffineTransform textTransform() const override { return {}; }
    std::unique_ptr<ZKTextImage> openTextImage(ZKStringRef) override { return nullptr; }
    void forgetParagraph(const ZKParagraph&) override {}
    void setTextPaint(ZKGraphicsContext&, ZKTextPaint) const override {}
    void drawThreeDBox(ZKGraphicsContext&, const ZKRectangle&) const override {}
    void drawHiliteBorder(ZKGraphicsContext&, const ZKRectangle&) const override {}

    // In a monospaced font the width of "a" is that of one column, so the tests turn a column into
    // an x position by multiplying. A fraction such as 5.2 aims inside a character, clear of its
    // edges.
    float advance() const { return ZKFontMeasureTextFloat(m_font.get(), ZKSTR("a")); }

    // Wide enough to keep the short texts on one line unless a test narrows it.
    ZKTextDefaults m_defaults{.layoutWidth = 1000, .dontWrap = false};
    std::vector<uint16_t> m_stops;

private:
    ZKOwnedFont m_font;
};

struct ParagraphLayout : testing::Test {
    // Starts the list again with one paragraph, which the list owns. Clearing removes the earlier
    // paragraphs, so a reference from a previous call must not be used afterwards. Further
    // paragraphs are appended to the list directly.
    ZKParagraph& make(const char* text)
    {
        ZKRef<ZKStringRef> string;
        ZKStringCreateWithUTF8(text, string.out());
        list.clear();
        list.open(host);
        return list.append(std::make_unique<ZKParagraph>(string));
    }

    // Declared before the list, and so destroyed after it: the list is opened on this host and
    // must not outlive it.
    TestHost host;
    ZKParagraphList list;
};

// Cuts the text by the range of each line. Trailing spaces and the character that ended a line are
// part of its range, so they show in the result.
std::vector<std::string> lineTexts(const ZKParagraph& paragraph)
{
    std::vector<std::string> texts;
    for (const ZKLine& line : paragraph.layout().lines()) {
        ZKRef<ZKStringRef> piece;
        ZKStringCopySubstring(paragraph.text(), line.range.units(), piece.out());
        texts.push_back(ZKStringToStdUTF8(piece));
    }
    return texts;
}

TEST_F(ParagraphLayout, LinesBreakAfterTheSpacesThatFollowAWord)
{
    // Room for "aaa b", but not for the whole text.
    host.m_defaults.layoutWidth = int32_t(std::ceil(5.5 * host.advance()));
    ZKParagraph& paragraph = make("aaa   bbb ccc");
    // The width is 5.5 columns. "aaa" and its three spaces take six, but spaces may hang over the
    // edge, so they stay on the first line. "bbb ccc" needs seven, so it breaks again after its
    // space.
    EXPECT_EQ(lineTexts(paragraph), (std::vector<std::string>{"aaa   ", "bbb ", "ccc"}));
    // A word longer than the line is not split when there is no earlier place to break.
    ZKParagraph& long_ = make("abcdefghij xy");
    // Ten letters don't fit into 5.5 columns, yet the line runs over and breaks at the first
    // chance, after the space.
    EXPECT_EQ(lineTexts(long_), (std::vector<std::string>{"abcdefghij ", "xy"}));
}

TEST_F(ParagraphLayout, AVerticalTabEndsALine)
{
    ZKParagraph& paragraph = make("ab\vcd");
    // The vertical tab belongs to the line it ends, not to the next one.
    EXPECT_EQ(lineTexts(paragraph), (std::vector<std::string>{"ab\v", "cd"}));
    host.m_defaults.dontWrap = true;
    // A changed host setting doesn't reach a finished layout by itself, so the list is told to
    // drop it before laying out again.
    list.invalidateLayout();
    list.layout();
    // Without wrapping, even the vertical tab no longer starts a line.
    EXPECT_EQ(lineTexts(paragraph).size(), 1u);
}

TEST_F(ParagraphLayout, TabsStartSegmentsAtTheStops)
{
    struct Case {
        std::vector<uint16_t> stops;
        bool table;
        std::vector<int32_t> lefts;
    };
    // Three tabs make four segments but there are two stops. Past the last stop the distance
    // between the last two repeats: 80 + 30 is 110, and 150 + 50 is 200. The table setting doesn't
    // change this.
    const Case cases[] = {
        {{50, 80}, false, {0, 50, 80, 110}},
        {{100, 150}, true, {0, 100, 150, 200}},
    };
    for (const Case& each : cases) {
        host.m_stops = each.stops;
        host.m_defaults.vGrid = each.table;
        ZKParagraph& paragraph = make("a\tb\tc\td");
        const ZKLine& line = paragraph.layout().lines().front();
        ASSERT_EQ(line.segments.size(), each.lefts.size());
        for (size_t index = 0; index < each.lefts.size(); index++)
            EXPECT_EQ(line.segments[index].left, each.lefts[index]) << index;
    }
}

TEST_F(ParagraphLayout, AStopAtTheEndOfTheTextIsPassedOver)
{
    // Puts the stop where the four letters end, rounded to a whole unit. A tab must move forward,
    // so the second segment may not start before the end of the text in front of it.
    host.m_stops = {uint16_t(std::lround(4 * host.advance()))};
    ZKParagraph& paragraph = make("abcd\te");
    const float end = ZKFontMeasureTextFloat(host.textDefaults().font, ZKSTR("abcd"));
    // The content ends on the stop exactly only when the advances are whole; the next stop is taken either way.
    EXPECT_GE(paragraph.layout().lines().front().segments[1].left, int32_t(std::ceil(end)));
}

TEST_F(ParagraphLayout, RightToLeftParagraphsMirrorTheirSegments)
{
    host.m_defaults.direction = ZKTextDirection::RightToLeft;
    host.m_stops = {40};
    ZKParagraph& paragraph = make("a\tb");
    const ZKLine& line = paragraph.layout().lines().front();
    ASSERT_EQ(line.segments.size(), 2u);
    // The first segment lies against the right edge, which is the line's width rounded up, and the
    // stop at 40 is measured leftwards from there. The second segment then begins at 0.
    EXPECT_EQ(line.segments[0].right, int32_t(std::ceil(line.width)));
    EXPECT_EQ(line.segments[0].left, line.segments[0].right - 40);
    EXPECT_EQ(line.segments[1].left, 0);
}

TEST_F(ParagraphLayout, SharedGridLinesAreDrawnOnce)
{
    ZKParagraph& first = make("one");
    ZKParagraph& second = list.append(std::make_unique<ZKParagraph>(first.text()));
    for (ZKParagraph* paragraph : {&first, &second})
        paragraph->changeAttrs([](ZKParagraphStyle& attrs) { attrs.hGrid = true; });
    // Both paragraphs ask for a grid line at their shared edge. The upper one gives up its bottom
    // line and the lower one draws it as its top border, one unit wide.
    EXPECT_EQ(first.getBottomBorderWidth(), 0);
    EXPECT_EQ(second.getTopBorderWidth(), 1);
    host.m_defaults.fixedLineHeight = 20;
    // With a fixed line height the top border takes no width. The answer follows the host at once,
    // with no new layout asked for.
    EXPECT_EQ(second.getTopBorderWidth(), 0);
}

TEST_F(ParagraphLayout, AHiddenParagraphHasNoHeight)
{
    ZKParagraph& paragraph = make("seen");
    EXPECT_GT(paragraph.getHeight(), 0);
    paragraph.changeAttrs([](ZKParagraphStyle& attrs) { attrs.hidden = true; });
    // The height was already computed once above, so changing the attributes must itself make the
    // paragraph discard it.
    EXPECT_EQ(paragraph.getHeight(), 0);
}

TEST_F(ParagraphLayout, TheCaretAtAWrapGoesToTheNextLine)
{
    host.m_defaults.layoutWidth = int32_t(std::ceil(4.5 * host.advance()));
    ZKParagraph& paragraph = make("abc def");
    ASSERT_EQ(paragraph.getLineCount(), 2u);
    const ZKRectangle32 caret = paragraph.getCaretRect(4);
    EXPECT_EQ(caret.x, 0);
    EXPECT_EQ(caret.y, paragraph.layout().lines()[1].top + 1);
    EXPECT_EQ(paragraph.getCharLocation(4).y, paragraph.layout().lines()[1].top);
}

TEST_F(ParagraphLayout, PointsLeftOfTheTextFindNothing)
{
    ZKParagraph& paragraph = make("abc def");
    paragraph.changeAttrs([](ZKParagraphStyle& attrs) { attrs.leftIndent = 20; });
    // The text starts at the indent of 20, so x 5 lies before it and gives the empty range at 0,
    // whatever the last argument is.
    EXPECT_EQ(paragraph.locatePoint(5, 2, false, false), (ZKTextRange{0, 0}));
    EXPECT_EQ(paragraph.locatePoint(5, 2, false, true), (ZKTextRange{0, 0}));
    const int32_t beyond = 20 + int32_t(std::ceil(10 * host.advance()));
    // Ten columns in is past the seven characters. With the last argument false the point falls to
    // the end of the text, 7; with it true, as in the next check, the result is the empty range at
    // 0.
    EXPECT_EQ(paragraph.locatePoint(beyond, 2, false, false).end, 7);
    EXPECT_EQ(paragraph.locatePoint(beyond, 2, false, true), (ZKTextRange{0, 0}));
    // Column 5.2 is inside "def". The third argument widens the hit to the whole word, 4 to 7.
    EXPECT_EQ(paragraph.locatePoint(20 + int32_t(5.2 * host.advance()), 2, true, false), (ZKTextRange{4, 7}));
}

TEST_F(ParagraphLayout, WordClicksSelectTheWordAndItsSpace)
{
    struct Case {
        float column;
        ZKTextRange selected;
    };
    // Column 5.2 is on the space, which counts with the word before it, so "hello " is 0 to 6.
    // Column 6.2 is on the "w", and 11.0 is the very end of the text, which still selects the last
    // word.
    const Case cases[] = {{5.2f, {0, 6}}, {6.2f, {6, 11}}, {11.0f, {6, 11}}};
    for (const Case& each : cases) {
        ZKParagraph& paragraph = make("hello world");
        ZKFocusRequest request;
        request.byWords = true;
        paragraph.setFocusAtPoint(int32_t(each.column * host.advance()), 2, request);
        EXPECT_EQ(paragraph.getSelectionOrCaret(), each.selected) << each.column;
    }
}

TEST_F(ParagraphLayout, DraggingBelowAParagraphSelectsToItsEnd)
{
    ZKParagraph& first = make("first line");
    ZKParagraph& second = list.append(std::make_unique<ZKParagraph>(first.text()));
    // A plain click at column 2.2 sets the caret to 2, the fixed end from which the drag extends.
    first.setFocusAtPoint(int32_t(2.2 * host.advance()), 2, {});
    ZKFocusRequest drag;
    drag.extend = true;
    // The point is three units below the paragraph, so the drag selects through to its end at 10,
    // whatever the column, and Next tells the caller to carry on in the following paragraph.
    EXPECT_EQ(first.setFocusAtPoint(int32_t(5 * host.advance()), first.getHeight() + 3, drag), ZKParagraphStep::Next);
    EXPECT_EQ(first.getSelectionOrCaret(), (ZKTextRange{2, 10}));
    EXPECT_TRUE(first.isSelectedToEnd());
    // Tells the second paragraph that the drag came in from the one before, so its selection
    // starts at 0 and not where the pointer is.
    drag.direction = ZKParagraphStep::Next;
    EXPECT_EQ(second.setFocusAtPoint(int32_t(3.2 * host.advance()), 2, drag), ZKParagraphStep::Here);
    EXPECT_TRUE(second.isSelectedFromStart());
    EXPECT_EQ(second.getSelectionOrCaret(), (ZKTextRange{0, 3}));
}

TEST_F(ParagraphLayout, ListHeightsAreSummedAndFollowEdits)
{
    // A fixed line height makes the sums exact: 1000 one-line paragraphs are 13000 units high.
    host.m_defaults.fixedLineHeight = 13;
    make("one");
    for (int index = 0; index < 999; index++)
        list.append(std::make_unique<ZKParagraph>(list.first()->text()));
    EXPECT_EQ(list.height(), 1000 * 13);
    EXPECT_EQ(list.yOf(*list.at(500)), 500 * 13);
    // Paragraph 500 covers 6500 up to 6513, so 6505 falls inside it. The pointers are compared
    // because the paragraphs all have the same text.
    EXPECT_EQ(list.atY(500 * 13 + 5), list.at(500));
    // Erasing after the heights were read checks that the sums are brought up to date, to 12987.
    list.erase(*list.at(10));
    EXPECT_EQ(list.height(), 999 * 13);
}

// Moves by key in the order of the text, each from a caret to where it lands, or to what it hands on.
TEST_F(ParagraphLayout, KeyMovesGoByWordAndReportTheEnds)
{
    using enum ZKCaretMove;
    struct Move {
        int32_t from;
        ZKCaretMove move;
        int32_t to;
        // None when the move ended inside the paragraph. Otherwise the caret stays and this is the
        // move to continue with in the neighbour, which can differ from the one asked for:
        // ForwardWord at the end hands on ForwardChar.
        ZKCaretMove handedOn;
    };
    // The words lie at 0 to 3, 4 to 7 and 10 to 15. Forward stops at the end of a word and
    // backward at its start, so the three spaces are crossed in one move either way.
    // ParagraphStart and ParagraphEnd hand on nothing when already there, unlike the moves by
    // paragraph.
    const Move kMoves[] = {
        {0, ForwardWord, 3, None},
        {3, ForwardWord, 7, None},
        {7, ForwardWord, 15, None},
        {15, ForwardWord, 15, ForwardChar},
        {15, BackwardWord, 10, None},
        {10, BackwardWord, 4, None},
        {5, BackwardWord, 4, None},
        {0, BackwardWord, 0, BackwardChar},
        {2, BackwardChar, 1, None},
        {15, ForwardChar, 15, ForwardChar},
        {0, BackwardParagraph, 0, BackwardParagraph},
        {0, ParagraphStart, 0, None},
        {6, ForwardParagraph, 15, None},
        {15, ForwardParagraph, 15, ForwardParagraph},
        {15, ParagraphEnd, 15, None},
        {9, SentenceStart, 0, None},
    };
    ZKParagraph& paragraph = make("one two   three");
    for (const Move& each : kMoves) {
        // The paragraph is shared by all rows, so the caret is set anew for each and no row
        // depends on the one before.
        paragraph.setFocusIndex(each.from);
        EXPECT_EQ(paragraph.moveFocus(each.move, ZKCaretOrder::Logical), each.handedOn)
            << each.from << " by " << int(each.move);
        EXPECT_EQ(paragraph.focusIndex(), each.to) << each.from << " by " << int(each.move);
    }
}

// Right at the end of a left-to-right run steps into the right-to-left run beside it at its visual left edge, which
// is its logical end.
TEST_F(ParagraphLayout, RightEntersARightToLeftRunAtItsVisualLeftEdge)
{
    ZKParagraph& paragraph = make("abc \xD7\x90\xD7\x91\xD7\x92");
    // Index 4 is where the Latin run ends; the three Hebrew letters take 4 to 7, with the last one
    // leftmost. Entering at that left edge means index 7, and one step right crosses the last
    // letter, which leaves 6.
    paragraph.setFocusIndex(4);
    EXPECT_EQ(paragraph.moveFocus(ZKCaretMove::Right), ZKCaretMove::None);
    EXPECT_EQ(paragraph.focusIndex(), 6);
    EXPECT_TRUE(paragraph.caretLeansBack());
}

TEST_F(ParagraphLayout, DeletingTheLastAccentKeepsTheLetter)
{
    // The same word in two forms: the accented letter as one character, length 4, and as a letter
    // with a combining mark, length 5. The first must be taken apart to lose just its accent. Both
    // end as "cafe" with the caret at 4.
    for (const char* text : {"caf\xC3\xA9", "cafe\xCC\x81"}) {
        ZKParagraph& paragraph = make(text);
        paragraph.setFocusIndex(paragraph.length());
        ZKParagraphPtr removed;
        EXPECT_EQ(paragraph.deleteByKey(ZKKeyDeletion::BackwardAccent, removed), ZKParagraphStep::Here);
        EXPECT_EQ(ZKStringToStdUTF8(paragraph.text()), "cafe") << text;
        EXPECT_EQ(paragraph.focusIndex(), 4);
    }
}

TEST_F(ParagraphLayout, DeletingPastTheEndsHandsOnToTheNeighbour)
{
    ZKParagraph& paragraph = make("ab  cd");
    ZKParagraphPtr removed;
    paragraph.setFocusIndex(0);
    // There is nothing before index 0, so the text is left alone and the caller is pointed to the
    // previous paragraph. Deleting forwards at the end answers Next in the same way.
    EXPECT_EQ(paragraph.deleteByKey(ZKKeyDeletion::BackwardChar, removed), ZKParagraphStep::Previous);
    paragraph.setFocusIndex(6);
    EXPECT_EQ(paragraph.deleteByKey(ZKKeyDeletion::ForwardChar, removed), ZKParagraphStep::Next);
    // Back from 6 the word "cd" goes but the two spaces before it stay. What was taken out is
    // handed back as a paragraph of its own in "removed".
    EXPECT_EQ(paragraph.deleteByKey(ZKKeyDeletion::BackwardWord, removed), ZKParagraphStep::Here);
    EXPECT_EQ(ZKStringToStdUTF8(paragraph.text()), "ab  ");
    EXPECT_EQ(ZKStringToStdUTF8(removed->text()), "cd");
    paragraph.setFocusIndex(0);
    // From index 0 this takes the whole text. The answer is still Here: the paragraph stays,
    // empty, and is not joined to a neighbour.
    EXPECT_EQ(paragraph.deleteByKey(ZKKeyDeletion::ToParagraphEnd, removed), ZKParagraphStep::Here);
    EXPECT_EQ(paragraph.length(), 0);
}

} // namespace
