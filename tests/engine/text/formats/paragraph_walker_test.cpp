// The one walk that every export takes: which events come for a range, with what, and that a visitor can stop it.
#include "tests/engine/text/utf8_strings.h"
#include "text/formats/paragraph_walker.h"
#include "text/formats/text_import.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Writes each event as a short token: "[" and "]" for a paragraph, "(text)" for a run, "/" for a line break; a
// paragraph's list number follows its "[" when it has one.
class Recorder final : public ZKFieldExportVisitor {
public:
    explicit Recorder(int stopAfter = -1) : m_stopAfter(stopAfter) {}

    bool visit(ZKFieldExportEvent event, const ZKFieldExportRecord& record) override
    {
        switch (event) {
        case ZKFieldExportEvent::BeginParagraph:
            log += "[";
            if (record.listNumber != 0)
                log += std::to_string(record.listNumber);
            break;
        case ZKFieldExportEvent::EndParagraph:
            log += record.lastParagraph ? "]." : "]";
            break;
        case ZKFieldExportEvent::LineBreak:
            log += "/";
            break;
        case ZKFieldExportEvent::NativeRun:
        case ZKFieldExportEvent::UnicodeRun:
            // The texts here are ASCII, so code units and bytes agree.
            log += "(" + utf8(record.text).substr(record.range.start, record.range.length()) + ")";
            break;
        }
        return --m_stopAfter != 0;
    }

    std::string log;

private:
    int m_stopAfter;
};

std::string walk(const ZKParagraphList& list, ZKTextRange range, uint32_t flags)
{
    Recorder recorder;
    EXPECT_TRUE(ZKWalkParagraphs(list, range, flags, recorder));
    return recorder.log;
}

constexpr uint32_t kParagraphsAndRuns = kZKFieldExportParagraphs | kZKFieldExportRuns;

TEST(ParagraphWalker, RangesGiveTheirParagraphsAndRuns)
{
    ZKParagraphList list = ZKTextToParagraphs(string("one\ntwo\n\nfour"));
    struct Case {
        ZKTextRange range;
        const char* log;
    };
    const Case cases[] = {
        {kZKWholeText, "[(one)][(two)][][(four)]."},
        {{1, 6}, "[(ne)][(tw)]."},
        // A range that ends at a paragraph's end does not enter the next one.
        {{0, 3}, "[(one)]."},
        {{4, 8}, "[(two)][]."},
        // An empty range over a paragraph without attributes reports nothing at all.
        {{2, 2}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(walk(list, c.range, kParagraphsAndRuns), c.log) << c.range.start << "," << c.range.end;
    list.first()->changeAttrs([](ZKParagraphStyle& attrs) { attrs.textAlign = ZKTextAlign::Center; });
    EXPECT_EQ(walk(list, {2, 2}, kParagraphsAndRuns), "[].");
}

TEST(ParagraphWalker, CharacterStylesSplitRunsAndListNumbersGoOn)
{
    ZKParagraphList list = ZKTextToParagraphs(string("plain bold\nfirst\nsecond\nthird"));
    list.first()->setTextStyleOfCharRange({6, 10}, static_cast<uint16_t>(kZKTextStylePlain + 2));
    for (uint32_t line : {1u, 2u, 3u})
        list.at(line)->changeAttrs([](ZKParagraphStyle& attrs) { attrs.setListStyle(ZKListStyle::Decimal); });
    EXPECT_EQ(walk(list, {0, 10}, kParagraphsAndRuns), "[(plain bold)].");
    EXPECT_EQ(walk(list, {0, 10}, kParagraphsAndRuns | kZKFieldExportCharacterStyles), "[(plain )(bold)].");
    // The numbers continue into a range that starts further down; a paragraph entered in its middle has none.
    const int32_t second = list.startOf(*list.at(2));
    EXPECT_EQ(walk(list, {second, kZKNoTextIndex}, kParagraphsAndRuns | kZKFieldExportListNumbers),
              "[2(second)][3(third)].");
    EXPECT_EQ(walk(list, {second + 1, kZKNoTextIndex}, kParagraphsAndRuns | kZKFieldExportListNumbers),
              "[(econd)][3(third)].");
}

TEST(ParagraphWalker, AVisitorThatAnswersFalseStopsTheWalk)
{
    const ZKParagraphList list = ZKTextToParagraphs(string("a\nb\nc"));
    Recorder recorder(3);
    EXPECT_FALSE(ZKWalkParagraphs(list, kZKWholeText, kParagraphsAndRuns, recorder));
    EXPECT_EQ(recorder.log, "[(a)]");
}

} // namespace
