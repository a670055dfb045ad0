// Random edits of a field through its editing operations, checked against a simple model: the text, and one style
// word for each character.
#include "../button/button_fixture.h"
#include "controls/field/field.h"
#include "controls/field/field_key_bindings.h"
#include "desktop/clipboard.h"
#include "desktop/clipboard_globals.h"
#include "foundation/scope_guard.h"
#include "foundation/string.h"
#include "object/undo_list.h"
#include "runloop/input_globals.h"
#include "runloop/key_codes.h"
#include "text/styled_text.h"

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
    // Typing where a step of typing or of deleting ends joins that step; an undone step takes no typing.
    bool takesTyping = false;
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
            const bool goesOn = pick(0, 1) == 0 && step && step->takesTyping && caret == step->start + step->length;
            const int32_t from = goesOn ? caret : start;
            const int32_t to = goesOn ? caret : end;
            const std::string piece = kPieces[pick(0, std::size(kPieces) - 1)];
            field.setSelectionRange(from, to, {.takeFocus = true});
            field.insertText(string(piece));
            // Typing nothing changes nothing.
            if (piece.empty())
                break;
            // What typed text inherits is the paragraph's business: here it gets a style of its own.
            const uint16_t word = kStyles[pick(0, std::size(kStyles) - 1)];
            setStyle(field, from, from + static_cast<int32_t>(piece.size()), word);
            const Text typed{piece, std::vector<uint16_t>(piece.size(), word)};
            if (from == to && step && step->takesTyping && from == step->start + step->length) {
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
                step = Step{start, 0, slice(model, start, end), true};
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

// Arrow and deletion keys, with and without Shift, against a model of the selection as an anchor and a moving end,
// over text of one unit a character, whose styles stay with their characters.
TEST_F(FieldEditing, RandomKeysMatchASimpleModel)
{
    struct Key {
        uint32_t code;
        uint16_t modifiers;
    };
    static constexpr Key kKeys[] = {
        {kZKKeyLeft, 0},      {kZKKeyRight, 0}, {kZKKeyLeft, kZKModifierShift}, {kZKKeyRight, kZKModifierShift},
        {kZKKeyBackspace, 0}, {kZKKeyDelete, 0}};
    ZKField field;
    field.setRangeText(0, 0, 0, ZKSTR("one two\nthree\n\nfour"));
    Text model{"one two\nthree\n\nfour", std::vector<uint16_t>(19, 0)};
    setStyle(field, 4, 7, kZKTextStyleItalic);
    std::fill(model.styles.begin() + 4, model.styles.begin() + 7, kZKTextStyleItalic);
    int32_t anchor = 3;
    int32_t caret = 3;
    field.setSelectionRange(3, 3, {.takeFocus = true});
    for (int round = 0; round < 300; round++) {
        const Key key = kKeys[pick(0, std::size(kKeys) - 1)];
        const auto length = static_cast<int32_t>(model.chars.size());
        const int32_t start = std::min(anchor, caret);
        const int32_t end = std::max(anchor, caret);
        SCOPED_TRACE("round " + std::to_string(round) + ", key " + std::to_string(key.code) + " with " +
                     std::to_string(key.modifiers) + " at " + std::to_string(anchor) + "/" + std::to_string(caret) +
                     " in \"" + model.chars + "\"");
        gZKInput.modifiers = key.modifiers;
        field.handleKeyDown(kZKEmptyString, key.code);
        const bool shift = key.modifiers != 0;
        if (key.code == kZKKeyLeft || key.code == kZKKeyRight) {
            const int32_t step = key.code == kZKKeyLeft ? -1 : 1;
            if (shift)
                caret = std::clamp(caret + step, 0, length);
            else if (start != end)
                caret = step < 0 ? start : end;
            else
                caret = std::clamp(caret + step, 0, length);
            if (!shift)
                anchor = caret;
        } else {
            ZKTextRange gone = {start, end};
            if (start == end)
                gone = key.code == kZKKeyBackspace ? ZKTextRange{std::max(start - 1, 0), start}
                                                   : ZKTextRange{start, std::min(start + 1, length)};
            replace(model, gone.start, gone.end, {});
            anchor = caret = gone.start;
        }
        int32_t selectedStart = -1;
        int32_t selectedEnd = -1;
        ASSERT_TRUE(field.getSelectionRange(selectedStart, selectedEnd));
        ASSERT_EQ(selectedStart, std::min(anchor, caret));
        ASSERT_EQ(selectedEnd, std::max(anchor, caret));
        expectMatches(field, model);
        if (HasFatalFailure())
            return;
    }
    gZKInput.modifiers = 0;
}

TEST_F(FieldEditing, AReturnBeginsAStepOfItsOwn)
{
    ZKField field;
    field.setRangeText(0, 0, 0, ZKSTR("ab"));
    field.setSelectionRange(2, 2, {.takeFocus = true});
    field.insertText(ZKSTR("cd"));
    field.setSelectionRange(4, 4, {.takeFocus = true});
    gZKInput.modifiers = 0;
    field.handleKeyDown(ZKSTR("\n"), kZKKeyReturn);
    field.insertText(ZKSTR("e"));
    ASSERT_TRUE(gZKUndo.undo());
    EXPECT_EQ(ZKStringToStdUTF8(field.getParagraphsOfPart(0).text()), "abcd");
}

} // namespace

namespace {

struct KeyCase {
    const char* name;
    int32_t start;
    int32_t end;
    uint16_t modifiers;
    std::vector<uint32_t> keys;
    int32_t expectedStart;
    int32_t expectedEnd;
    const char* expectedText;
    const char* text = nullptr;
};

constexpr const char* kTwoParagraphs = "one two\nthree four five";
constexpr uint16_t kShift = kZKModifierShift;
constexpr uint16_t kOption = kZKModifierOption;
constexpr uint16_t kCommand = kZKModifierCommand;

// Each case starts from the same text with a selection, presses keys with the modifiers held, and reads the
// selection and the text back. Moves by line need a field on the screen: the desktop tests press those.
const KeyCase kKeyCases[] = {
    {"right and left by characters cross the break",
     6,
     6,
     0,
     {kZKKeyRight, kZKKeyRight, kZKKeyRight},
     9,
     9,
     kTwoParagraphs},
    {"left collapses a selection to its start", 2, 5, 0, {kZKKeyLeft}, 2, 2, kTwoParagraphs},
    {"right collapses a selection to its end", 2, 5, 0, {kZKKeyRight}, 5, 5, kTwoParagraphs},
    {"shift-right grows from the anchor", 1, 1, kShift, {kZKKeyRight, kZKKeyRight}, 1, 3, kTwoParagraphs},
    {"shift-left passes the anchor", 1, 1, kShift, {kZKKeyRight, kZKKeyLeft, kZKKeyLeft}, 0, 1, kTwoParagraphs},
    {"word right stops at word ends and crosses one break",
     0,
     0,
     kOption,
     {kZKKeyRight, kZKKeyRight, kZKKeyRight, kZKKeyRight},
     13,
     13,
     kTwoParagraphs},
    {"word left stops at word starts and crosses one break",
     13,
     13,
     kOption,
     {kZKKeyLeft, kZKKeyLeft, kZKKeyLeft, kZKKeyLeft},
     0,
     0,
     kTwoParagraphs},
    {"word left from inside a word goes to its start", 11, 11, kOption, {kZKKeyLeft}, 8, 8, kTwoParagraphs},
    {"word right from a word's last letter stops at its end", 12, 12, kOption, {kZKKeyRight}, 13, 13, kTwoParagraphs},
    {"word left from a word's first letter stops at its start", 15, 15, kOption, {kZKKeyLeft}, 14, 14, kTwoParagraphs},
    {"option-backspace after a word's first letter deletes only that letter",
     15,
     15,
     kOption,
     {kZKKeyBackspace},
     14,
     14,
     "one two\nthree our five"},
    {"option-delete before a word's last letter deletes only that letter",
     12,
     12,
     kOption,
     {kZKKeyDelete},
     12,
     12,
     "one two\nthre four five"},
    {"word right passes a punctuation mark", 3, 3, kOption, {kZKKeyRight}, 8, 8, "one, two", "one, two"},
    {"word left passes a punctuation mark", 5, 5, kOption, {kZKKeyLeft}, 0, 0, "one, two", "one, two"},
    {"paragraph end, then the next paragraph's end", 2, 2, kOption, {kZKKeyDown, kZKKeyDown}, 23, 23, kTwoParagraphs},
    {"paragraph start, then the previous paragraph's start",
     12,
     12,
     kOption,
     {kZKKeyUp, kZKKeyUp},
     0,
     0,
     kTwoParagraphs},
    {"shift-home selects to the start of the text", 10, 10, kShift, {kZKKeyHome}, 0, 10, kTwoParagraphs},
    {"home alone scrolls and leaves the caret", 10, 10, 0, {kZKKeyHome}, 10, 10, kTwoParagraphs},
    {"command-down goes to the end of the text", 1, 1, kCommand, {kZKKeyDown}, 23, 23, kTwoParagraphs},
    {"backspace at a paragraph's start joins it to the one before",
     8,
     8,
     0,
     {kZKKeyBackspace},
     7,
     7,
     "one twothree four five"},
    {"backspace at the start of the text does nothing", 0, 0, 0, {kZKKeyBackspace}, 0, 0, kTwoParagraphs},
    {"option-backspace deletes the word before", 23, 23, kOption, {kZKKeyBackspace}, 19, 19, "one two\nthree four "},
    {"option-delete deletes the word after", 0, 0, kOption, {kZKKeyDelete}, 0, 0, " two\nthree four five"},
    {"delete at a paragraph's end joins the next", 7, 7, 0, {kZKKeyDelete}, 7, 7, "one twothree four five"},
    {"delete removes the selection", 4, 8, 0, {kZKKeyDelete}, 4, 4, "one three four five"},
    {"command with a letter that has no action types nothing", 3, 3, kCommand, {'q'}, 3, 3, kTwoParagraphs},
};

class FieldKeys : public testing::TestWithParam<KeyCase> {
protected:
    void TearDown() override
    {
        gZKUndo.clear();
        gZKInput.modifiers = 0;
        gZKInput.activeField = nullptr;
    }
};

TEST_P(FieldKeys, MoveAndDeleteAsTheTableSays)
{
    const KeyCase& test = GetParam();
    ZKField field;
    field.setRangeText(0, 0, 0, string(test.text ? test.text : kTwoParagraphs));
    field.setSelectionRange(test.start, test.end, {.takeFocus = true});
    gZKInput.modifiers = test.modifiers;
    for (uint32_t key : test.keys) {
        const char character[] = {static_cast<char>(key <= 0x7F ? key : 0), 0};
        field.handleKeyDown(string(character), key);
    }
    int32_t start = -1;
    int32_t end = -1;
    ASSERT_TRUE(field.getSelectionRange(start, end));
    EXPECT_EQ(start, test.expectedStart);
    EXPECT_EQ(end, test.expectedEnd);
    EXPECT_EQ(ZKStringToStdUTF8(field.getParagraphsOfPart(0).text()), test.expectedText);
}

INSTANTIATE_TEST_SUITE_P(Keys, FieldKeys, testing::ValuesIn(kKeyCases), [](const auto& info) {
    std::string name = info.param.name;
    for (char& c : name)
        c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
});

// Letters match whatever their case, and Command-Z undoes with or without Shift's capital.
TEST(FieldKeyBindings, LettersMatchInEitherCase)
{
    EXPECT_EQ(ZKKeyBindingLookup('c', kZKModifierCommand), ZKFieldAction::Copy);
    EXPECT_EQ(ZKKeyBindingLookup('C', kZKModifierCommand), ZKFieldAction::Copy);
    EXPECT_EQ(ZKKeyBindingLookup('z', kZKModifierCommand), ZKFieldAction::Undo);
    EXPECT_EQ(ZKKeyBindingLookup('y', kZKModifierCommand), ZKFieldAction::Paste);
    EXPECT_EQ(ZKKeyBindingLookup('c', 0), ZKFieldAction::None);
    EXPECT_EQ(ZKKeyBindingLookup(kZKKeyEscape, 0), ZKFieldAction::None);
    EXPECT_EQ(ZKKeyBindingLookup(kZKKeyUp, kZKModifierShift), ZKFieldAction::LineUp);
    EXPECT_EQ(ZKKeyBindingLookup(kZKKeyHome, kZKModifierShift), ZKFieldAction::TextStart);
    EXPECT_EQ(ZKKeyBindingLookup(kZKKeyHome, kZKModifierShift | kZKModifierOption), ZKFieldAction::None);
}

} // namespace

namespace {

// Drops need a field that is open, on a card of a stack.
class FieldDrops : public ButtonTest {
protected:
    void SetUp() override
    {
        ButtonTest::SetUp();
        run("create field \"f\"");
        run("put \"one two three\" into field \"f\"");
        m_field = ZKAsField(m_stack->currentCard()->findControlByNumber(1, ZKObjectType::Field));
        ASSERT_TRUE(m_field && m_field->isOpen());
    }
    void TearDown() override
    {
        gZKUndo.clear();
        ButtonTest::TearDown();
    }
    std::string text() { return ZKStringToStdUTF8(m_field->getParagraphsOfPart(0).text()); }

    ZKField* m_field = nullptr;
};

// The dragged text leaves its place and goes in where the drop was, counted in the text as it was before.
TEST_F(FieldDrops, AMoveWithinTheFieldIsUndoneAsOne)
{
    m_field->setSelectionRange(4, 7, {});
    ZKRef<ZKDataRef> dragged = m_field->pickleSelection();
    ASSERT_TRUE(dragged);
    m_field->dropText(dragged, 13);
    EXPECT_EQ(text(), "one  threetwo");
    ASSERT_TRUE(gZKUndo.undo());
    EXPECT_EQ(text(), "one two three");
}

TEST_F(FieldDrops, ADropInsideTheDraggedTextChangesNothing)
{
    m_field->setSelectionRange(4, 7, {});
    m_field->dropText(m_field->pickleSelection(), 5);
    EXPECT_EQ(text(), "one two three");
}

TEST_F(FieldDrops, TextFromElsewhereReplacesTheSelection)
{
    ZKRef<ZKDataRef> three = ZKStyledTextPickle(m_field->getParagraphsOfPart(0).copyRange({8, 13}));
    m_field->setSelectionRange(0, 3, {});
    m_field->dropTextBody(three);
    EXPECT_EQ(text(), "three two three");
    m_field->selectLastInsertion();
    int32_t start = 0;
    int32_t end = 0;
    ASSERT_TRUE(m_field->getSelectionRange(start, end));
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 5);
    ASSERT_TRUE(gZKUndo.undo());
    EXPECT_EQ(text(), "one two three");
}

// A short text is typed with a keyDown and a keyUp for each character, and a character whose keyDown is handled is
// left out; from 32 characters on, no message is sent. Neither records an undo step.
TEST_F(FieldDrops, TypingTextSendsKeysForShortTextsOnly)
{
    run("set the script of field \"f\" to \"on keyDown k\" & return & "
        "\"set the uDown of me to the uDown of me + 1\" & return & \"if k is \" & quote & \"x\" & quote & "
        "\" then exit keyDown\" & return & \"pass keyDown\" & return & \"end keyDown\"");
    m_field->setSelectionRange(0, 0, {});
    m_field->typeText(ZKSTR("axbx"));
    EXPECT_EQ(text(), "abone two three");
    EXPECT_EQ(evaluate("the uDown of field \"f\""), "4");
    m_field->setSelectionRange(0, 0, {});
    m_field->typeText(ZKSTR("xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"));
    EXPECT_EQ(evaluate("the uDown of field \"f\""), "4");
    EXPECT_EQ(text().substr(0, 34), "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxab");
    EXPECT_FALSE(gZKUndo.undo());
}

// Text dragged to another field is one step in both: undo takes it out of where it went and puts it back where it was.
TEST_F(FieldDrops, AMoveToAnotherFieldIsUndoneInBoth)
{
    run("create field \"g\"");
    run("put \"abc\" into field \"g\"");
    ZKField* target = ZKAsField(m_stack->currentCard()->findControlByNumber(2, ZKObjectType::Field));
    ASSERT_TRUE(target);
    m_field->setSelectionRange(4, 7, {});
    ZKRef<ZKDataRef> dragged = m_field->pickleSelection();
    target->setSelectionRange(3, 3, {});
    ASSERT_TRUE(target->dropTextBody(dragged));
    m_field->deleteDraggedRange(4, 7);
    EXPECT_EQ(text(), "one  three");
    EXPECT_EQ(evaluate("field \"g\""), "abctwo");
    ASSERT_TRUE(gZKUndo.undo());
    EXPECT_EQ(text(), "one two three");
    EXPECT_EQ(evaluate("field \"g\""), "abc");
}

TEST_F(FieldDrops, ALockedFieldTakesNoDrop)
{
    run("set the lockText of field \"f\" to true");
    ZKRef<ZKDataRef> three = ZKStyledTextPickle(m_field->getParagraphsOfPart(0).copyRange({8, 13}));
    m_field->setSelectionRange(0, 3, {});
    m_field->dropTextBody(three);
    EXPECT_EQ(text(), "one two three");
}

} // namespace

namespace {

constexpr int kLines = 30;

// A list of one line for each number, on a card.
class FieldLists : public ButtonTest {
protected:
    void SetUp() override
    {
        ButtonTest::SetUp();
        run("create field \"L\"");
        run("set the rect of field \"L\" to 10,10,210,110");
        run("set the listBehavior of field \"L\" to true");
        m_field = ZKAsField(m_stack->currentCard()->findControlByNumber(1, ZKObjectType::Field));
        ASSERT_TRUE(m_field);
        std::string lines = "1";
        for (int line = 2; line <= kLines; line++)
            lines += "\n" + std::to_string(line);
        m_field->setRangeText(0, 0, 0, ZKStringFromUTF8(lines));
        ASSERT_TRUE(m_field->isOpen());
    }
    void TearDown() override
    {
        gZKUndo.clear();
        ButtonTest::TearDown();
    }
    std::string hilited() { return evaluate("the hilitedLines of field \"L\""); }
    void press(uint32_t key, uint16_t modifiers = 0)
    {
        gZKInput.modifiers = modifiers;
        m_field->handleKeyDown(string(""), key);
        gZKInput.modifiers = 0;
    }
    // The middle of a line, on the card.
    ZKPoint pointOnLine(int32_t line)
    {
        const ZKParagraph* paragraph = m_field->getParagraphsOfPart(0).at(static_cast<uint32_t>(line - 1));
        const int32_t y = m_field->getTextTop() + m_field->getParagraphY(*paragraph) + paragraph->getHeight() / 2;
        return {static_cast<int16_t>(m_field->getTextLeft() + 4), static_cast<int16_t>(y)};
    }

    ZKField* m_field = nullptr;
};

// Up and Down look just above and below the hilited line, so a tall line is one step like any other; a page takes
// the hilite as far as the text area is tall.
TEST_F(FieldLists, KeysMoveTheHiliteByWhereTheLinesLie)
{
    run("set the textSize of line 2 of field \"L\" to 40");
    run("set the hilitedLines of field \"L\" to 1");
    press(kZKKeyDown);
    EXPECT_EQ(hilited(), "2");
    press(kZKKeyDown);
    EXPECT_EQ(hilited(), "3");
    press(kZKKeyUp);
    EXPECT_EQ(hilited(), "2");
    press(kZKKeyUp);
    EXPECT_EQ(hilited(), "1");

    run("set the textSize of line 2 of field \"L\" to empty");
    run("set the hilitedLines of field \"L\" to 1");
    const int32_t lineHeight = m_field->getParagraphsOfPart(0).at(0)->getHeight();
    const int32_t page = m_field->getTextAreaHeight() - lineHeight;
    ASSERT_GT(page / lineHeight, 2);
    press(kZKKeyPageDown, kZKModifierOption);
    EXPECT_EQ(hilited(), std::to_string(1 + page / lineHeight));
    press(kZKKeyPageUp, kZKModifierOption);
    EXPECT_EQ(hilited(), "1");
}

// Where several lines may be hilited, Shift with a key or a click grows the hilite from the anchor line, and moving
// back past the anchor hilites the lines on its other side. Elsewhere Shift only moves the hilite.
TEST_F(FieldLists, ShiftGrowsTheHiliteFromTheAnchorLine)
{
    run("set the hilitedLines of field \"L\" to 3");
    press(kZKKeyDown, kZKModifierShift);
    EXPECT_EQ(hilited(), "4");

    run("set the multipleHilites of field \"L\" to true");
    run("set the hilitedLines of field \"L\" to 3");
    press(kZKKeyDown, kZKModifierShift);
    press(kZKKeyDown, kZKModifierShift);
    EXPECT_EQ(hilited(), "3,4,5");
    for (int step = 0; step < 3; step++)
        press(kZKKeyUp, kZKModifierShift);
    EXPECT_EQ(hilited(), "2,3");
    press(kZKKeyDown);
    EXPECT_EQ(hilited(), "3");

    const int32_t lineHeight = m_field->getParagraphsOfPart(0).at(0)->getHeight();
    const int32_t page = (m_field->getTextAreaHeight() - lineHeight) / lineHeight;
    press(kZKKeyPageDown, kZKModifierShift);
    std::string expected = "3";
    for (int line = 4; line <= 3 + page; line++)
        expected += "," + std::to_string(line);
    EXPECT_EQ(hilited(), expected);

    // A Shift-click near the left of a line takes that line in as well.
    run("set the hilitedLines of field \"L\" to 2");
    gZKInput.modifiers = kZKModifierShift;
    m_field->selectByPoint(pointOnLine(5), ZKField::Unit::Characters);
    m_field->endSelection();
    gZKInput.modifiers = 0;
    EXPECT_EQ(hilited(), "2,3,4,5");
    int32_t start = -1;
    int32_t end = -1;
    ASSERT_TRUE(m_field->getSelectionRange(start, end));
    EXPECT_EQ(start, 2);
    EXPECT_EQ(end, 9);
}

// In a list that arms its lines, the line under the pointer is the one hilite, wherever the pointer goes.
TEST_F(FieldLists, AnArmingListHilitesTheLineUnderThePointer)
{
    run("set the lockText of field \"L\" to true");
    run("set the autoArm of field \"L\" to true");
    const ZKPoint third = pointOnLine(3);
    m_field->handleMouseMove(third.x, third.y);
    EXPECT_EQ(hilited(), "3");
    const ZKPoint first = pointOnLine(1);
    m_field->handleMouseMove(first.x, first.y);
    EXPECT_EQ(hilited(), "1");
    // Outside the text the hilite stays where it was.
    m_field->handleMouseMove(m_field->getTextLeft() - 20, first.y);
    EXPECT_EQ(hilited(), "1");

    run("set the autoArm of field \"L\" to false");
    m_field->handleMouseMove(third.x, third.y);
    EXPECT_EQ(hilited(), "1");
}

// The wheel comes to a field as keys, which its script sees first: a rawKeyDown handler that keeps the key keeps the
// field where it was.
TEST_F(FieldLists, TheScriptSeesTheWheelBeforeTheFieldScrolls)
{
    run("set the vScrollbar of field \"L\" to true");
    run("set the script of field \"L\" to \"on rawKeyDown k\" & return & \"set the uKey of me to k\" & return & "
        "\"end rawKeyDown\"");
    press(kZKKeyWheelDown);
    EXPECT_EQ(evaluate("the uKey of field \"L\""), std::to_string(kZKKeyWheelDown));
    EXPECT_EQ(m_field->getVScrollOffset(), 0);
    run("set the script of field \"L\" to empty");
    press(kZKKeyWheelDown);
    EXPECT_GT(m_field->getVScrollOffset(), 0);
}

// A list's selection is the run of hilited lines from the first, whether or not it is the active field.
TEST_F(FieldLists, TheSelectionOfAListIsItsFirstRunOfHilitedLines)
{
    int32_t start = -1;
    int32_t end = -1;
    EXPECT_FALSE(m_field->getSelectionRange(start, end));
    run("set the multipleHilites of field \"L\" to true");
    run("set the nonContiguousHilites of field \"L\" to true");
    run("set the hilitedLines of field \"L\" to 2,3,5");
    ASSERT_TRUE(m_field->getSelectionRange(start, end));
    EXPECT_EQ(start, 2);
    EXPECT_EQ(end, 5);
}

} // namespace

namespace {

class FieldSelections : public FieldDrops {};

// A non-active field answers its selection only when forced to, and counts characters rather than code units when
// asked.
TEST_F(FieldSelections, TheRangeIsForcedOrCountedInCharactersOnRequest)
{
    run("put \"e\" & numToCodepoint(769) & \" ab\" into field \"f\"");
    m_field->setSelectionRange(3, 5, {});
    gZKInput.activeField = nullptr;
    int32_t start = -1;
    int32_t end = -1;
    EXPECT_FALSE(m_field->getSelectionRange(start, end));
    ASSERT_TRUE(m_field->getSelectionRange(start, end, {.evenIfInactive = true}));
    EXPECT_EQ(start, 3);
    EXPECT_EQ(end, 5);
    ASSERT_TRUE(m_field->getSelectionRange(start, end, {.evenIfInactive = true, .inCharacters = true}));
    EXPECT_EQ(start, 2);
    EXPECT_EQ(end, 4);
}

// Whole lines run from the start of the first line touched to after the break of the last, except at the end of the
// text; a script's selectedLine is those lines without that break.
TEST_F(FieldSelections, WholeLinesTakeTheBreakAfterTheLastLine)
{
    run("put \"one\" & return & \"two\" & return & return & \"four\" into field \"f\"");
    struct Case {
        int32_t start, end, expectedStart, expectedEnd;
    };
    const Case cases[] = {
        {1, 1, 0, 4},    // a caret
        {5, 6, 4, 8},    // inside one line
        {5, 8, 4, 8},    // up to the start of the empty line, which it does not reach
        {5, 9, 4, 9},    // the empty line's break
        {10, 12, 9, 13}, // the last line has no break
        {2, 10, 0, 13},
    };
    for (const Case& test : cases) {
        m_field->setSelectionRange(test.start, test.end, {.takeFocus = true});
        int32_t start = -1;
        int32_t end = -1;
        ASSERT_TRUE(m_field->getSelectionRange(start, end, {.wholeLines = true}));
        EXPECT_EQ(start, test.expectedStart) << test.start << "-" << test.end;
        EXPECT_EQ(end, test.expectedEnd) << test.start << "-" << test.end;
    }

    m_field->setSelectionRange(5, 6, {.takeFocus = true});
    EXPECT_EQ(evaluate("the selectedLine"), "line 2 of field 1");
    run("put \"2\" into the selectedLine");
    EXPECT_EQ(text(), "one\n2\n\nfour");
    m_field->setSelectionRange(5, 6, {.takeFocus = true});
    run("put \"three\" into the selectedLine");
    EXPECT_EQ(text(), "one\nthree\n\nfour");

    run("set the listBehavior of field \"f\" to true");
    run("set the multipleHilites of field \"f\" to true");
    const Case lists[] = {{2, 3, 4, 11}, {3, 3, 10, 11}, {4, 4, 11, 15}};
    for (const Case& test : lists) {
        run("set the hilitedLines of field \"f\" to " + std::to_string(test.start) + "," + std::to_string(test.end));
        int32_t start = -1;
        int32_t end = -1;
        ASSERT_TRUE(m_field->getSelectionRange(start, end, {.wholeLines = true}));
        EXPECT_EQ(start, test.expectedStart) << "lines " << test.start << "-" << test.end;
        EXPECT_EQ(end, test.expectedEnd) << "lines " << test.start << "-" << test.end;
    }
}

// The primary selection leaves with the selection that put it there, and stays when another field's goes.
TEST_F(FieldSelections, RemovingTheSelectionEmptiesThePrimarySelection)
{
    const std::unique_ptr<ZKClipboard> owned = ZKClipboard::createSelection();
    ZKClipboard* primary = owned.get();
    gZKClipboards.selection = primary;
    const ZKScopeGuard forget([] { gZKClipboards.selection = nullptr; });
    auto primaryText = [&] {
        ZKScopedClipboardLock lock(*primary);
        const ZKRef<ZKStringRef> text = primary->copyAsText();
        return text ? ZKStringToStdUTF8(text) : std::string();
    };
    m_field->setSelectionRange(0, 3, {.takeFocus = true});
    m_field->endSelection();
    EXPECT_EQ(primaryText(), "one");

    gZKInput.activeField = nullptr;
    m_field->unselectText({.stopBeingActive = true, .releasePrimary = true});
    EXPECT_EQ(primaryText(), "one");

    m_field->setSelectionRange(4, 7, {.takeFocus = true});
    m_field->endSelection();
    m_field->unselectText({.stopBeingActive = true});
    EXPECT_EQ(primaryText(), "two");
    m_field->setSelectionRange(4, 7, {.takeFocus = true});
    m_field->unselectText({.stopBeingActive = true, .releasePrimary = true});
    EXPECT_EQ(primaryText(), "");
    EXPECT_TRUE(primary->isEmpty());
}

} // namespace
