// Editing paragraph lists, held to a simple model.
#include "foundation/string.h"
#include "text/paragraph_list.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

// Edits paragraph lists and single paragraphs, then checks their text, block ranges and style
// words against expected values. The random test applies each edit to a list and to a plain string
// with one style word for each character, and compares the two at intervals. The remaining tests
// use fixed cases: what a deletion leaves behind, which block wins at a boundary, typing beside an
// image, splitting and joining, and positions after edits. Styles are read back through the
// blocks, so the checks also depend on the blocks covering the text.
ZKRef<ZKStringRef> string(const std::string& text)
{
    ZKRef<ZKStringRef> result;
    EXPECT_TRUE(ZKStringCreateWithCString(text.c_str(), result.out()));
    return result;
}

std::string utf8(ZKStringRef text)
{
    return text ? ZKStringGetCString(text) : "(null)";
}

// Block ranges are half-open, so an empty block never matches an index. An index that no block
// covers reads as 0.
uint16_t styleAt(const ZKParagraph& paragraph, int32_t index)
{
    uint16_t word = 0;
    for (const ZKBlock& block : paragraph.blocks()) {
        if (index >= block.getStart() && index < block.getEnd())
            block.getTextStyle(word);
    }
    return word;
}

// The simple model: the text with its line feeds, and one style word for each character.
struct Model {
    std::string text;
    std::vector<uint16_t> styles;
};

// Sets a style over a range of the whole text, paragraph by paragraph.
void setStyle(ZKParagraphList& list, ZKTextRange range, uint16_t word)
{
    // position.index counts from the paragraph's own start, so the subtraction gives that start
    // within the whole text. In "ab\ncd", position 4 has index 1 in the second paragraph, and
    // start becomes 3.
    ZKTextPosition position = list.findParagraphAt(range.start);
    int32_t start = range.start - position.index;
    while (position.paragraph && start <= range.end) {
        // Clips the range to this paragraph. For {1, 4} over "ab\ncd" the first paragraph is
        // styled over {1, 2} and the second, with start 3, over {0, 1}. The line feed between them
        // takes no style.
        const int32_t end = std::min(range.end - start, position.paragraph->length());
        // The clipped range is empty when the range begins at the paragraph's end or the paragraph
        // has no text.
        if (position.index < end)
            position.paragraph->setTextStyleOfCharRange({position.index, end}, word);
        // The extra 1 is the line feed between paragraphs, which counts in whole-text positions
        // but in neither paragraph's length.
        start += position.paragraph->length() + 1;
        position = {position.paragraph->next(), 0};
    }
}

// A failed ASSERT returns from this function alone, so a caller that must stop too wraps the call
// in ASSERT_NO_FATAL_FAILURE.
void expectMatches(const ZKParagraphList& list, const Model& model)
{
    ASSERT_EQ(utf8(list.text()), model.text);
    ASSERT_EQ(list.length(), static_cast<int32_t>(model.text.size()));
    // Paragraphs number one more than the line feeds, so an empty text still has one paragraph.
    ASSERT_EQ(list.size(), static_cast<uint32_t>(std::count(model.text.begin(), model.text.end(), '\n') + 1));
    int32_t start = 0;
    uint32_t number = 0;
    for (const ZKParagraph& paragraph : list) {
        ASSERT_EQ(list.startOf(paragraph), start);
        ASSERT_EQ(list.numberOf(paragraph), number);
        ASSERT_EQ(list.at(number), &paragraph);
        // The blocks tile the text.
        int32_t end = 0;
        for (const ZKBlock& block : paragraph.blocks()) {
            ASSERT_EQ(block.getStart(), end);
            end = block.getEnd();
        }
        ASSERT_EQ(end, paragraph.length());
        // The model also keeps a style word for each line feed. Those are not compared, because
        // index stops before the paragraph's end.
        for (int32_t index = 0; index < paragraph.length(); index++)
            ASSERT_EQ(styleAt(paragraph, index), model.styles[start + index]) << "at " << start + index;
        start += paragraph.length() + 1;
        number++;
    }
}

TEST(ParagraphList, RandomEditsMatchASimpleModel)
{
    // The fixed seed repeats the same edits on each run, so a failing step can be reached again.
    std::mt19937 random(20261228);
    ZKParagraphList list(std::make_unique<ZKParagraph>());
    Model model;
    // Picks from 0 to limit inclusive. The added 1 also keeps the modulus from being zero when the
    // text is empty.
    const auto pick = [&](int32_t limit) { return static_cast<int32_t>(random() % (limit + 1)); };
    for (int step = 0; step < 3000; step++) {
        const int32_t length = static_cast<int32_t>(model.text.size());
        const int32_t a = pick(length);
        // The range spans at most 12 characters and never passes the end: with length 10 and a at
        // 7, b is at most 10. It may be empty.
        const int32_t b = a + pick(std::min(length - a, 12));
        // Words run from 1 to 3, so styled text cannot be mistaken for the 0 that styleAt gives
        // when it finds nothing.
        const uint16_t word = static_cast<uint16_t>(1 + random() % 3);
        switch (random() % 4) {
        case 0:
        case 1: {
            std::string inserted;
            for (int32_t count = pick(6); count > 0; count--)
                inserted += "ab\ncd"[random() % 5];
            // The model has no place for an empty block that holds a style, so nothing may be left
            // in the gap. An empty insertion makes this a plain deletion.
            list.replaceRange({a, b}, string(inserted), ZKDeletionMode::LeaveNothing);
            model.text.replace(a, b - a, inserted);
            model.styles.erase(model.styles.begin() + a, model.styles.begin() + b);
            model.styles.insert(model.styles.begin() + a, inserted.size(), word);
            // Sets the style outright, so the comparison does not depend on which neighbour the
            // inserted text took its style from.
            setStyle(list, {a, a + static_cast<int32_t>(inserted.size())}, word);
            break;
        }
        case 2:
            // Line feeds inside the range go too, which joins the paragraphs around them. The
            // model gets the same result by erasing characters.
            list.deleteRange({a, b});
            model.text.erase(a, b - a);
            model.styles.erase(model.styles.begin() + a, model.styles.begin() + b);
            break;
        default:
            setStyle(list, {a, b}, word);
            std::fill(model.styles.begin() + a, model.styles.begin() + b, word);
            break;
        }
        // Comparing walks the whole text, so it runs every 50 steps. The last of these is step
        // 2950, and the call after the loop covers the remaining edits.
        if (step % 50 == 0)
            ASSERT_NO_FATAL_FAILURE(expectMatches(list, model)) << "step " << step;
        // Copies of random ranges hold the same text.
        if (step % 97 == 0) {
            // The edit may have shortened the text, so b can lie past its end, where substr clips.
            // The start a is still valid, since no edit removes anything before it.
            const ZKParagraphList copy = list.copyRange({a, b});
            ASSERT_EQ(utf8(copy.text()), model.text.substr(a, b - a));
        }
    }
    expectMatches(list, model);
}

TEST(Paragraph, DeletionLeavesTheStyleForTyping)
{
    struct Case {
        ZKDeletionMode mode;
        std::vector<ZKTextRange> blocks;
        uint16_t markerStyle;
    };
    // "ab" keeps style 1 and "fgh" style 2, with an empty block {2, 2} between them in the first
    // two modes. LeaveDeletedStyle gives that block 1, the style where the deletion starts, not
    // the 2 of its last character.
    const Case cases[] = {
        {ZKDeletionMode::LeavePlainStyle, {{0, 2}, {2, 2}, {2, 5}}, 0},
        {ZKDeletionMode::LeaveDeletedStyle, {{0, 2}, {2, 2}, {2, 5}}, 1},
        {ZKDeletionMode::LeaveNothing, {{0, 2}, {2, 5}}, 0},
    };
    for (const Case& c : cases) {
        ZKParagraph paragraph(string("abcdefgh"));
        paragraph.setTextStyleOfCharRange({0, 4}, 1);
        paragraph.setTextStyleOfCharRange({4, 8}, 2);
        // The focus lies behind the deleted range, so it moves back by the three characters
        // removed, from 6 to 3.
        paragraph.setFocusIndex(6);
        paragraph.deleteRange({2, 5}, c.mode);
        EXPECT_EQ(utf8(paragraph.text()), "abfgh");
        EXPECT_EQ(paragraph.focusIndex(), 3);
        std::vector<ZKTextRange> ranges;
        for (const ZKBlock& block : paragraph.blocks())
            ranges.push_back(block.getRange());
        EXPECT_EQ(ranges, c.blocks) << static_cast<int>(c.mode);
        // LeaveNothing has no middle block, so its markerStyle is not read.
        if (c.blocks.size() == 3) {
            uint16_t word = 0;
            paragraph.blocks()[1].getTextStyle(word);
            EXPECT_EQ(word, c.markerStyle);
        }
    }
}

// Deleting the middle run of three, whose neighbours are styled alike, and typing into the gap: the new text takes
// the style the mode leaves, and the text around it keeps its own.
TEST(Paragraph, TextTypedIntoADeletionKeepsTheStylesAroundIt)
{
    struct Case {
        ZKDeletionMode mode;
        std::vector<std::pair<ZKTextRange, uint16_t>> styles;
        std::vector<uint16_t> expected;
    };
    // In the first case "XY" takes the 2 of the deleted "bbb", while the unstyled spaces stay 0.
    // In the second it is plain although everything around it has style 1.
    const Case cases[] = {
        {ZKDeletionMode::LeaveDeletedStyle, {{{0, 3}, 1}, {{4, 7}, 2}, {{8, 11}, 3}}, {1, 1, 1, 0, 2, 2, 0, 3, 3, 3}},
        {ZKDeletionMode::LeavePlainStyle, {{{0, 11}, 1}}, {1, 1, 1, 1, 0, 0, 1, 1, 1, 1}},
        {ZKDeletionMode::LeavePlainStyle, {{{0, 3}, 1}, {{4, 7}, 2}}, {1, 1, 1, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        ZKParagraph paragraph(string("ccc bbb ddd"));
        for (const auto& [range, word] : c.styles)
            paragraph.setTextStyleOfCharRange(range, word);
        paragraph.deleteRange({4, 7}, c.mode);
        // Puts the focus where "bbb" was, so the typing meets the style left in the gap.
        paragraph.setFocusIndex(4);
        paragraph.insertTextAtFocus(string("XY"));
        EXPECT_EQ(utf8(paragraph.text()), "ccc XY ddd");
        std::vector<uint16_t> styles;
        for (int32_t index = 0; index < paragraph.length(); index++)
            styles.push_back(styleAt(paragraph, index));
        EXPECT_EQ(styles, c.expected) << static_cast<int>(c.mode);
        int32_t end = 0;
        for (const ZKBlock& block : paragraph.blocks()) {
            EXPECT_EQ(block.getStart(), end) << "the blocks follow one another";
            end = block.getEnd();
        }
        EXPECT_EQ(end, paragraph.length());
    }
}

TEST(Paragraph, BlockLookupTakesTheLaterBlockAtABoundary)
{
    ZKParagraph paragraph(string("abcdef"));
    paragraph.setTextStyleOfCharRange({3, 6}, 1);
    EXPECT_EQ(paragraph.findBlockAt(3).getStart(), 3);
    EXPECT_EQ(paragraph.findBlockAt(3, ZKBoundaryBlock::CaretSide).getStart(), 0) << "the caret leans back";
    // Position 6 is the end of the text, where no later block exists, so the last one is taken.
    EXPECT_EQ(paragraph.findBlockAt(6).getStart(), 3);
    EXPECT_EQ(paragraph.findBlockAt(kZKNoTextIndex).getStart(), 0);
}

TEST(Paragraph, TextNeverGoesIntoAnImage)
{
    // Typing at 0 goes before the image and at 1 after it, so the image is then found at 1 - at.
    for (int32_t at : {0, 1}) {
        ZKParagraph paragraph(string("I"));
        paragraph.applyToBlocks({0, 1}, [](ZKBlock& block) {
            block.changeStyle([](ZKCharacterStyle& style) { style.setImageSource(ZKSTR("42")); });
        });
        paragraph.setFocusIndex(at);
        paragraph.insertTextAtFocus(ZKSTR("x"));
        ASSERT_EQ(paragraph.blocks().size(), 2u) << at;
        const ZKBlock& typed = paragraph.findBlockAt(at);
        EXPECT_EQ(typed.getLength(), 1) << at;
        EXPECT_FALSE(typed.style().imageSource) << at;
        EXPECT_TRUE(paragraph.findBlockAt(1 - at).style().imageSource) << at;
    }
}

TEST(ParagraphList, SplitAndJoinCarryAttributes)
{
    ZKParagraphList list(std::make_unique<ZKParagraph>(string("one\ntwo")));
    ZKParagraph& first = *list.first();
    first.changeAttrs([](ZKParagraphStyle& attrs) {
        attrs.setListStyle(ZKListStyle::Decimal);
        attrs.setListIndex(10);
    });
    // A line feed in the text is dropped by the split.
    ZKParagraph& second = first.split(3);
    EXPECT_EQ(utf8(list.text()), "one\ntwo");
    EXPECT_EQ(second.attrs().listStyle, ZKListStyle::Decimal);
    EXPECT_EQ(second.attrs().listIndex, std::nullopt);

    // A null predecessor puts the paragraph at the front. Going to the next one and back checks
    // the links in both directions.
    ZKParagraph& empty = *list.insertAfter(nullptr, std::make_unique<ZKParagraph>()).next()->previous();
    ASSERT_TRUE(empty.joinNext());
    EXPECT_EQ(empty.attrs().listIndex, 10) << "an empty paragraph takes the attributes of the next";
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(utf8(list.text()), "one\ntwo");
}

TEST(ParagraphList, PositionsAndTheJoinedTextFollowEdits)
{
    ZKParagraphList list;
    for (int line = 0; line < 1000; line++)
        list.append(std::make_unique<ZKParagraph>(string(std::to_string(line))));
    EXPECT_EQ(utf8(ZKParagraphList(list.clone()).textOfRange({0, 5})), "0\n1\n2");
    EXPECT_EQ(utf8(list.at(500)->text()), "500");
    // Paragraph 500 starts at 1890: ten lines of 2 characters, ninety of 3 and four hundred of 4,
    // line feeds included. Position 1893 is then its own line feed, and 1889 that of paragraph
    // 499.
    const int32_t start = list.startOf(*list.at(500));
    EXPECT_EQ(list.findParagraphAt(start + 3).paragraph, list.at(500)) << "a break belongs to its paragraph";
    EXPECT_EQ(list.findParagraphAt(start - 1).paragraph, list.at(499));

    const std::string before = utf8(list.text());
    // Text and positions have been read already, so an answer left over from before these edits
    // would fail below. This change comes before the erase, which shifts the later paragraphs down
    // by one.
    list.at(500)->setText(ZKSTR("middle"));
    list.erase(*list.at(0));
    list.append(std::make_unique<ZKParagraph>(string("end")));
    // Drops the "0" of the erased paragraph and its line feed.
    std::string expected = before.substr(2);
    expected.replace(expected.find("\n500\n"), 5, "\nmiddle\n");
    EXPECT_EQ(utf8(list.text()), expected + "\nend");
    // The text now begins "1\n2", so a line feed counts as one character here and in the move
    // below.
    EXPECT_EQ(list.countChars({0, 3}), 3);
    EXPECT_EQ(list.moveByChars(0, 4), 4);
}

} // namespace
