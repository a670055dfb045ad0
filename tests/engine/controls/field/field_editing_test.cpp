// Random edits of a field through its editing operations, checked against a simple model: the text, and one style
// word for each character.
#include "controls/field/field.h"
#include "foundation/string.h"
#include "object/undo_list.h"
#include "runloop/input_globals.h"
#include "runloop/key_codes.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

ZKRef<ZKStringRef> string(const std::string& text)
{
    ZKRef<ZKStringRef> result;
    EXPECT_TRUE(ZKStringCreateWithCString(text.c_str(), result.out()));
    return result;
}

struct Text {
    std::string chars;
    std::vector<uint16_t> styles;
};

// The last undo step as the field should keep it: where its text went, how long that is, and what it replaced.
struct Step {
    int32_t start = 0;
    int32_t length = 0;
    Text removed;
    bool typing = false;
};

uint16_t styleAt(const ZKParagraph& paragraph, int32_t index)
{
    uint16_t word = 0;
    for (const ZKBlock& block : paragraph.blocks()) {
        if (index >= block.getStart() && index < block.getEnd())
            block.getTextStyle(word);
    }
    return word;
}

void expectMatches(ZKField& field, const Text& model)
{
    ZKParagraphList& list = field.getParagraphsOfPart(0);
    ASSERT_EQ(ZKStringToStdUTF8(list.text()), model.chars);
    int32_t offset = 0;
    for (const ZKParagraph& paragraph : list) {
        // A line break has no style of its own.
        for (int32_t index = 0; index < paragraph.length(); index++)
            ASSERT_EQ(styleAt(paragraph, index), model.styles[offset + index]) << "at " << offset + index;
        offset += paragraph.length() + 1;
    }
}

Text slice(const Text& text, int32_t start, int32_t end)
{
    return {text.chars.substr(start, end - start), {text.styles.begin() + start, text.styles.begin() + end}};
}

void replace(Text& text, int32_t start, int32_t end, const Text& with)
{
    text.chars.replace(start, end - start, with.chars);
    text.styles.erase(text.styles.begin() + start, text.styles.begin() + end);
    text.styles.insert(text.styles.begin() + start, with.styles.begin(), with.styles.end());
}

void setStyle(ZKField& field, int32_t start, int32_t end, uint16_t word)
{
    ZKParagraphList& list = field.getParagraphsOfPart(0);
    ZKTextPosition position = list.findParagraphAt(start);
    int32_t paragraphStart = start - position.index;
    for (ZKParagraph* paragraph = position.paragraph; paragraph && paragraphStart < end;
         paragraph = paragraph->next()) {
        const int32_t from = std::max(start - paragraphStart, 0);
        const int32_t to = std::min(end - paragraphStart, paragraph->length());
        if (from < to)
            paragraph->setTextStyleOfCharRange({from, to}, word);
        paragraphStart += paragraph->length() + 1;
    }
}

class FieldEditing : public testing::Test {
protected:
    void TearDown() override { gZKUndo.clear(); }

    std::mt19937 m_random{20261228};

    int32_t pick(int32_t low, int32_t high) { return std::uniform_int_distribution<int32_t>(low, high)(m_random); }
};

TEST_F(FieldEditing, RandomEditsAndUndoMatchASimpleModel)
{
    static constexpr const char* kPieces[] = {"a", "bc", "\n", "de\nf", "", "ghij"};
    static constexpr uint16_t kStyles[] = {0, kZKTextStyleItalic, kZKTextStyleUnderline};
    ZKField field;
    field.setRangeText(0, 0, 0, ZKSTR("one two\nthree"));
    Text model{"one two\nthree", std::vector<uint16_t>(13, 0)};
    std::optional<Step> step;
    int32_t caret = 0;
    for (int round = 0; round < 400; round++) {
        const auto length = static_cast<int32_t>(model.chars.size());
        const int32_t start = pick(0, length);
        const int32_t end = pick(start, std::min(length, start + 4));
        const int32_t operation = pick(0, 4);
        std::string styles;
        for (uint16_t word : model.styles)
            styles += std::to_string(word) + " ";
        SCOPED_TRACE(styles);
        SCOPED_TRACE("round " + std::to_string(round) + ", operation " + std::to_string(operation) + " at " +
                     std::to_string(start) + " to " + std::to_string(end) + " in \"" + model.chars + "\"");
        switch (operation) {
        case 0: { // Typing, at the caret left by the last edit or at a new selection.
            const bool goesOn = pick(0, 1) == 0 && step && step->typing && caret == step->start + step->length;
            const int32_t from = goesOn ? caret : start;
            const int32_t to = goesOn ? caret : end;
            const std::string piece = kPieces[pick(0, std::size(kPieces) - 1)];
            field.setSelectionRange(from, to, true, false);
            field.insertText(string(piece));
            // Typing nothing changes nothing.
            if (piece.empty())
                break;
            // What typed text inherits is the paragraph's business: here it gets a style of its own.
            const uint16_t word = kStyles[pick(0, std::size(kStyles) - 1)];
            setStyle(field, from, from + static_cast<int32_t>(piece.size()), word);
            const Text typed{piece, std::vector<uint16_t>(piece.size(), word)};
            if (goesOn && from == to) {
                step->length += static_cast<int32_t>(piece.size());
            } else {
                step = Step{from, static_cast<int32_t>(piece.size()), slice(model, from, to), true};
            }
            replace(model, from, to, typed);
            caret = from + static_cast<int32_t>(piece.size());
            break;
        }
        case 1:
            field.deleteRange(start, end);
            if (start < end) {
                step = Step{start, 0, slice(model, start, end), false};
                replace(model, start, end, {});
                caret = start;
            }
            break;
        case 2: {
            const uint16_t word = kStyles[pick(0, std::size(kStyles) - 1)];
            setStyle(field, start, end, word);
            for (int32_t index = start; index < end; index++)
                model.styles[index] = word;
            break;
        }
        default: // Undo swaps the step's text with what it replaced, so that undoing again redoes.
            if (!step)
                break;
            ASSERT_TRUE(gZKUndo.undo());
            const Text taken = slice(model, step->start, step->start + step->length);
            replace(model, step->start, step->start + step->length, step->removed);
            step = Step{step->start, static_cast<int32_t>(step->removed.chars.size()), taken, false};
            caret = -1;
            break;
        }
        expectMatches(field, model);
        if (HasFatalFailure())
            return;
    }
}

TEST_F(FieldEditing, AReturnBeginsAStepOfItsOwn)
{
    ZKField field;
    field.setRangeText(0, 0, 0, ZKSTR("ab"));
    field.setSelectionRange(2, 2, true, false);
    field.insertText(ZKSTR("cd"));
    field.setSelectionRange(4, 4, true, false);
    gZKInput.modifiers = 0;
    field.handleKeyDown(ZKSTR("\n"), kZKKeyReturn);
    field.insertText(ZKSTR("e"));
    ASSERT_TRUE(gZKUndo.undo());
    EXPECT_EQ(ZKStringToStdUTF8(field.getParagraphsOfPart(0).text()), "abcd");
}

} // namespace
