// Replacing the text of a field, or of a range of it, on any of its cards.
#include "controls/field/field.h"

#include "controls/field/field_editing_globals.h"
#include "runloop/input_globals.h"
#include "stack/stack.h"

#include "foundation/string.h"
#include "support/names.h"
#include "text/formats/text_import.h"

namespace {

// Formatted text ends a paragraph with an empty line, and wraps lines that are one paragraph: a line feed followed by
// another ends the paragraph and both are taken; any other line feed is a space. A third line feed in a row is thus
// the space at the start of the next paragraph.
ZKRef<ZKStringRef> unformat(ZKStringRef text)
{
    ZKRef<ZKStringRef> plain;
    if (!ZKStringCreateMutable(0, plain.out()))
        return nullptr;
    const uint32_t length = ZKStringGetLength(text);
    for (uint32_t index = 0; index < length; index++) {
        const ZKUniChar unit = ZKStringGetCharAtIndex(text, index);
        if (unit != '\n') {
            ZKStringAppendChar(plain, unit);
        } else if (index + 1 < length && ZKStringGetCharAtIndex(text, index + 1) == '\n') {
            ZKStringAppendChar(plain, '\n');
            index++;
        } else {
            ZKStringAppendChar(plain, ' ');
        }
    }
    return plain;
}

// Editing. One undo step holds where an edit put its text, how long that is, and the styled text that it replaced;
// taking it back swaps the two, so that undoing again redoes.

struct ZKFieldEditRecord : ZKUndoRecord {
    ZKFieldEditRecord(ZKUndoKind kind, int32_t at) : ZKUndoRecord(kind), start(at) {}

    int32_t start;
    // A move: where the moved text was taken from, in the text without it.
    int32_t secondStart = 0;
    // In 32 bits, so that long insertions undo whole.
    int32_t insertedLength = 0;
    ZKParagraphList removed;
};

// Only fields make steps of these kinds.
ZKFieldEditRecord* asEdit(ZKUndoRecord* record)
{
    using enum ZKUndoKind;
    const bool isEdit = record && (record->kind == DeleteText || record->kind == TypeText ||
                                   record->kind == ReplaceText || record->kind == MoveText);
    return isEdit ? static_cast<ZKFieldEditRecord*>(record) : nullptr;
}

ZKFieldEditRecord* lastEditOf(const ZKField& field)
{
    return gZKUndo.getFirstObject() == &field ? asEdit(gZKUndo.getFirstRecord()) : nullptr;
}

// A step of the field's own editing finds its text by where it lay, which a new text no longer keeps.
void forgetEditsOf(const ZKField& field)
{
    if (lastEditOf(field))
        gZKUndo.clear();
}

} // namespace

void ZKField::replaceText(uint32_t part, ZKParagraphList paragraphs, ZKTextRange range)
{
    ZKParagraphList& text = getParagraphsOfPart(part);
    const bool whole = range.start <= 0 && range.end >= text.length();
    const bool shown = isShowingPart(part);
    if (shown)
        clearFound();
    if (whole) {
        if (paragraphs.empty())
            paragraphs.append(std::make_unique<ZKParagraph>());
        text.assign(std::move(paragraphs));
    } else {
        text.replaceRange(range, std::move(paragraphs));
    }
    if (shown) {
        if (whole)
            reflow();
        textChangedLayout();
    }
}

void ZKField::setParagraphs(uint32_t part, ZKParagraphList paragraphs, int32_t start, int32_t end)
{
    forgetEditsOf(*this);
    replaceText(part, std::move(paragraphs), {start, end});
}

bool ZKField::setRangeText(uint32_t part, int32_t start, int32_t end, ZKStringRef text, ZKUndoSteps steps,
                           ZKDeletionMode mode)
{
    if (steps == ZKUndoSteps::Clear)
        gZKUndo.clear();
    ZKParagraphList& paragraphs = getParagraphsOfPart(part);
    const int32_t length = paragraphs.length();
    start = std::clamp(start, 0, length);
    end = std::clamp(end, start, length);
    if (start == 0 && end == length && mode == ZKDeletionMode::LeaveNothing) {
        replaceText(part, ZKTextToParagraphs(text), {start, end});
    } else {
        if (isShowingPart(part))
            clearFound();
        paragraphs.replaceRange({start, end}, text, mode);
        if (isShowingPart(part))
            textChangedLayout();
    }
    placeCaretAfterReplacement(part, start + static_cast<int32_t>(ZKStringGetLength(text)));
    return true;
}

// The field being edited goes on with its caret after the text that took the place of the range, whatever it had
// selected before.
void ZKField::placeCaretAfterReplacement(uint32_t part, int32_t index)
{
    if (!isShowingPart(part) || !hasEditingFocus())
        return;
    setSelectionRange(index, index, {.redraw = true});
    updateCaret({});
}

void ZKField::setPlainText(uint32_t part, ZKStringRef text, ZKParagraphBreaks breaks)
{
    ZKRef<ZKStringRef> plain =
        breaks == ZKParagraphBreaks::EmptyLines ? unformat(text) : ZKRef<ZKStringRef>::retain(text);
    forgetEditsOf(*this);
    replaceText(part, ZKTextToParagraphs(plain ? plain.get() : kZKEmptyString), kZKWholeText);
}

void ZKField::sendTextChanged()
{
    if (hasState(ZKFieldState::SendingTextChanged))
        return;
    markForListeners();
    setState(ZKFieldState::SendingTextChanged, true);
    sendMessage(kZKNameTextChanged);
    setState(ZKFieldState::SendingTextChanged, false);
}

namespace {

// Longer texts are typed without a message for each character.
constexpr uint32_t kMessagesUpToLength = 32;

} // namespace

// A copy of the range, as the text of a paragraph list of its own.
ZKParagraphList ZKField::takeTextOfRange(uint32_t part, ZKTextRange range)
{
    return getParagraphsOfPart(part).copyRange(range);
}

// Typing on at the end of the last insertion adds to its step, and typing where the last deletion was turns that step
// into one that takes the typing back and brings the deleted text back with it. Anything else begins a new step, so
// that no step is left describing text that has moved.
void ZKField::replaceRangeByEditing(ZKTextRange range, ZKStringRef text, ZKUndoKind kind, UndoStep step)
{
    const int32_t inserted = static_cast<int32_t>(ZKStringGetLength(text));
    ZKFieldEditRecord* last = lastEditOf(*this);
    const bool extends = step == UndoStep::MayJoin && last && kind == ZKUndoKind::TypeText &&
                         (last->kind == ZKUndoKind::TypeText || last->kind == ZKUndoKind::DeleteText) &&
                         range.isEmpty() && range.start == last->start + last->insertedLength;
    if (extends) {
        last->kind = ZKUndoKind::TypeText;
        last->insertedLength += inserted;
    } else {
        auto record = std::make_unique<ZKFieldEditRecord>(kind, range.start);
        record->insertedLength = inserted;
        record->removed = takeTextOfRange(0, range);
        if (step != UndoStep::BesideEarlier)
            gZKUndo.clear();
        gZKUndo.add(this, std::move(record));
    }
    setRangeText(0, range.start, range.end, text, ZKUndoSteps::Keep);
    setState(ZKFieldState::TextChanged, true);
    setSelectionRange(range.start + inserted, range.start + inserted, {.redraw = true});
    updateCaret({.scrollIntoView = true, .setGoal = true});
    sendTextChanged();
}

// Pasting and dropping: the paragraphs take the place of the range as a step of their own.
void ZKField::replaceRangeWithParagraphs(ZKTextRange range, ZKParagraphList paragraphs, ZKUndoKind kind)
{
    auto record = std::make_unique<ZKFieldEditRecord>(kind, range.start);
    record->insertedLength = paragraphs.length();
    record->removed = takeTextOfRange(0, range);
    const int32_t end = range.start + record->insertedLength;
    gZKUndo.clear();
    gZKUndo.add(this, std::move(record));
    if (paragraphs.empty())
        setRangeText(0, range.start, range.end, kZKEmptyString, ZKUndoSteps::Keep);
    else
        replaceText(0, std::move(paragraphs), range);
    setState(ZKFieldState::TextChanged, true);
    setSelectionRange(end, end, {.redraw = true});
}

// A move within the field is one step, which takes the text back to where it came from.
void ZKField::moveRange(ZKTextRange range, ZKParagraphList paragraphs, int32_t index)
{
    auto record = std::make_unique<ZKFieldEditRecord>(ZKUndoKind::MoveText, index);
    record->secondStart = range.start;
    record->insertedLength = paragraphs.length();
    const int32_t end = index + record->insertedLength;
    gZKUndo.clear();
    gZKUndo.add(this, std::move(record));
    setRangeText(0, range.start, range.end, kZKEmptyString, ZKUndoSteps::Keep);
    replaceText(0, std::move(paragraphs), {index, index});
    setState(ZKFieldState::TextChanged, true);
    setSelectionRange(end, end, {.redraw = true});
}

// The paragraph has already taken the text out; the step keeps it for undo.
void ZKField::recordKeyDeletion(int32_t start, ZKParagraphPtr removed)
{
    auto record = std::make_unique<ZKFieldEditRecord>(ZKUndoKind::DeleteText, start);
    if (removed)
        record->removed.append(std::move(removed));
    gZKUndo.clear();
    gZKUndo.add(this, std::move(record));
    clearFound();
    textChangedLayout();
    setState(ZKFieldState::TextChanged, true);
    setSelectionRange(start, start, {.redraw = true});
    sendTextChanged();
}

void ZKField::deleteRange(int32_t start, int32_t end)
{
    deleteRangeAsStep({start, end}, UndoStep::MayJoin);
}

void ZKField::deleteDraggedRange(int32_t start, int32_t end)
{
    deleteRangeAsStep({start, end}, UndoStep::BesideEarlier);
}

void ZKField::deleteRangeAsStep(ZKTextRange range, UndoStep step)
{
    const int32_t length = getParagraphsOfPart(0).length();
    range.start = std::clamp(range.start, 0, length);
    range.end = std::clamp(range.end, range.start, length);
    if (!range.isEmpty() && !isLocked())
        replaceRangeByEditing(range, kZKEmptyString, ZKUndoKind::DeleteText, step);
}

// Replaces the selection; without one, the text goes nowhere.
void ZKField::insertText(ZKStringRef text)
{
    if (!m_selection || isLocked() || ZKStringIsEmpty(text))
        return;
    if (gZKFieldEditing.composing && gZKInput.activeField == this)
        return insertComposedText(text);
    hideCaret();
    replaceRangeByEditing(*m_selection, text, ZKUndoKind::TypeText);
}

// As if typed key by key: a short text sends keyDown and keyUp for each character, and a character whose keyDown a
// handler took is left out. It is no undo step, and an older step of this field would describe text that has moved,
// so it goes.
void ZKField::typeText(ZKStringRef typed)
{
    if (ZKStringIsEmpty(typed) || isLocked())
        return;
    ZKObjectPin pin(this);
    const int32_t caret = caretIndex();
    ZKRef<ZKStringRef> collected = ZKRef<ZKStringRef>::retain(typed);
    const uint32_t length = ZKStringGetLength(typed);
    if (length < kMessagesUpToLength) {
        ZKStringCreateMutable(0, collected.out());
        for (uint32_t index = 0; index < length; index++) {
            ZKRef<ZKStringRef> one;
            ZKStringCopySubstring(typed, {index, 1}, one.out());
            if (sendMessageWithArgument(kZKNameKeyDown, one) != ZKExecStatus::Normal)
                ZKStringAppend(collected, one);
            sendMessageWithArgument(kZKNameKeyUp, one);
        }
    }
    forgetEditsOf(*this);
    const int32_t inserted = static_cast<int32_t>(ZKStringGetLength(collected));
    setRangeText(0, caret, caret, collected, ZKUndoSteps::Keep);
    setState(ZKFieldState::TextChanged, true);
    setSelectionRange(caret + inserted, caret + inserted, {.redraw = true});
    updateCaret({.scrollIntoView = true, .setGoal = true});
}

void ZKField::selectLastInsertion()
{
    const ZKFieldEditRecord* last = lastEditOf(*this);
    if (last && last->kind != ZKUndoKind::DeleteText)
        setSelectionRange(last->start, last->start + last->insertedLength, {.takeFocus = true, .redraw = true});
}

void ZKField::undo(ZKUndoRecord& record)
{
    ZKFieldEditRecord* edit = asEdit(&record);
    if (!edit)
        return ZKControl::undo(record);
    ZKObjectPin pin(this);
    // What comes back is selected where the user can see it and go on typing.
    if (!hasState(ZKObjectState::Focused))
        if (ZKStack* stack = getStack())
            stack->changeFocus(this);
    if (edit->kind == ZKUndoKind::MoveText) {
        const ZKTextRange moved = {edit->start, edit->start + edit->insertedLength};
        ZKParagraphList taken = takeTextOfRange(0, moved);
        setRangeText(0, moved.start, moved.end, kZKEmptyString, ZKUndoSteps::Keep);
        replaceText(0, std::move(taken), {edit->secondStart, edit->secondStart});
        std::swap(edit->start, edit->secondStart);
        setSelectionRange(edit->start, edit->start + edit->insertedLength, {.redraw = true});
        return sendTextChanged();
    }
    const ZKTextRange inserted = {edit->start, edit->start + edit->insertedLength};
    ZKParagraphList taken = takeTextOfRange(0, inserted);
    const int32_t restoredLength = edit->removed.length();
    replaceText(0, std::move(edit->removed), inserted);
    edit->removed = std::move(taken);
    edit->insertedLength = restoredLength;
    edit->kind = ZKUndoKind::ReplaceText;
    setSelectionRange(edit->start, edit->start + restoredLength, {.redraw = true});
    sendTextChanged();
}
