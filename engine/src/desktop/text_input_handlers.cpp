// What input methods ask of the active field, and what they give it. Plain typing goes through the pending keys, so
// that scripts see a keyDown for each character; composed text goes into the field directly. Ranges count the UTF-16
// units of the field's text, as the platform does.
#include "controls/field/field.h"
#include "controls/field/field_key_bindings.h"
#include "desktop/event_handlers.h"
#include "desktop/key_handlers.h"
#include "foundation/scope_guard.h"
#include "foundation/text/native.h"
#include "foundation/text/text_view.h"
#include "object/dispatch.h"
#include "render/device_geometry.h"
#include "runloop/input_globals.h"
#include "runloop/key_codes.h"
#include "stack/stack.h"

#include <algorithm>

namespace {

using Action = ZKPlatformTextInputAction;

constexpr int32_t kWholeText = INT32_MAX;
constexpr ZKUniChar kLastAscii = 127;

// How a field acts on an editing action, with the kind of step of the field's key actions.
enum class FieldOperation { Delete, Move, MoveExtending, Scroll, Cut, Copy, Paste, Undo, DeleteSelection, Key };

struct ActionEntry {
    Action action;
    FieldOperation operation;
    uint32_t kind; // For Key, the character typed.
    uint32_t keyCode = 0;
};

constexpr uint32_t kLineBreak = 11;
constexpr uint32_t kNewline = 10;
constexpr uint32_t kTab = 9;

constexpr ActionEntry kActions[] = {
    {Action::DeleteBackward, FieldOperation::Delete, 1},
    {Action::DeleteBackwardByDecomposingPreviousCharacter, FieldOperation::Delete, 2},
    {Action::DeleteForward, FieldOperation::Delete, 4},
    {Action::DeleteToBeginningOfLine, FieldOperation::Delete, 6},
    {Action::DeleteToBeginningOfParagraph, FieldOperation::Delete, 8},
    {Action::DeleteToEndOfLine, FieldOperation::Delete, 7},
    {Action::DeleteToEndOfParagraph, FieldOperation::Delete, 9},
    {Action::DeleteWordBackward, FieldOperation::Delete, 3},
    {Action::DeleteWordForward, FieldOperation::Delete, 5},
    {Action::InsertLineBreak, FieldOperation::Key, kLineBreak, 0},
    {Action::InsertNewline, FieldOperation::Key, kNewline, kZKKeyReturn},
    {Action::InsertParagraphSeparator, FieldOperation::Key, kNewline, kZKKeyReturn},
    {Action::InsertTab, FieldOperation::Key, kTab, kZKKeyTab},
    {Action::MoveBackward, FieldOperation::Move, 24},
    {Action::MoveBackwardAndModifySelection, FieldOperation::MoveExtending, 24},
    {Action::MoveParagraphForwardAndModifySelection, FieldOperation::MoveExtending, 32},
    {Action::MoveParagraphBackwardAndModifySelection, FieldOperation::MoveExtending, 27},
    {Action::MoveToBeginningOfDocumentAndModifySelection, FieldOperation::MoveExtending, 42},
    {Action::MoveToEndOfDocumentAndModifySelection, FieldOperation::MoveExtending, 46},
    {Action::MoveToBeginningOfLineAndModifySelection, FieldOperation::MoveExtending, 39},
    {Action::MoveToLeftEndOfLineAndModifySelection, FieldOperation::MoveExtending, 39},
    {Action::MoveToEndOfLineAndModifySelection, FieldOperation::MoveExtending, 43},
    {Action::MoveToRightEndOfLineAndModifySelection, FieldOperation::MoveExtending, 43},
    {Action::MoveToBeginningOfParagraphAndModifySelection, FieldOperation::MoveExtending, 41},
    {Action::MoveToEndOfParagraphAndModifySelection, FieldOperation::MoveExtending, 45},
    {Action::MoveToLeftEndOfLine, FieldOperation::Move, 39},
    {Action::MoveToBeginningOfLine, FieldOperation::Move, 39},
    {Action::MoveToRightEndOfLine, FieldOperation::Move, 43},
    {Action::MoveToEndOfLine, FieldOperation::Move, 43},
    {Action::MoveDown, FieldOperation::Move, 34},
    {Action::MoveDownAndModifySelection, FieldOperation::MoveExtending, 34},
    {Action::MoveForward, FieldOperation::Move, 29},
    {Action::MoveForwardAndModifySelection, FieldOperation::MoveExtending, 29},
    {Action::MoveLeft, FieldOperation::Move, 23},
    {Action::MoveLeftAndModifySelection, FieldOperation::MoveExtending, 23},
    {Action::MoveRight, FieldOperation::Move, 28},
    {Action::MoveRightAndModifySelection, FieldOperation::MoveExtending, 28},
    {Action::MoveToBeginningOfDocument, FieldOperation::Move, 42},
    {Action::MoveToBeginningOfParagraph, FieldOperation::Move, 41},
    {Action::MoveToEndOfDocument, FieldOperation::Move, 46},
    // The end of the paragraph, not of the whole text.
    {Action::MoveToEndOfParagraph, FieldOperation::Move, 45},
    {Action::MoveUp, FieldOperation::Move, 33},
    {Action::MoveUpAndModifySelection, FieldOperation::MoveExtending, 33},
    {Action::MoveWordBackward, FieldOperation::Move, 26},
    {Action::MoveWordBackwardAndModifySelection, FieldOperation::MoveExtending, 26},
    {Action::MoveWordForward, FieldOperation::Move, 31},
    {Action::MoveWordForwardAndModifySelection, FieldOperation::MoveExtending, 31},
    {Action::MoveWordLeft, FieldOperation::Move, 25},
    {Action::MoveWordLeftAndModifySelection, FieldOperation::MoveExtending, 25},
    {Action::MoveWordRight, FieldOperation::Move, 30},
    {Action::MoveWordRightAndModifySelection, FieldOperation::MoveExtending, 30},
    {Action::PageUp, FieldOperation::Move, 35},
    {Action::PageUpAndModifySelection, FieldOperation::MoveExtending, 35},
    {Action::PageDown, FieldOperation::Move, 36},
    {Action::PageDownAndModifySelection, FieldOperation::MoveExtending, 36},
    {Action::ScrollToBeginningOfDocument, FieldOperation::Scroll, 53},
    {Action::ScrollToEndOfDocument, FieldOperation::Scroll, 55},
    {Action::ScrollLineUp, FieldOperation::Scroll, 50},
    {Action::ScrollLineDown, FieldOperation::Scroll, 49},
    {Action::ScrollPageUp, FieldOperation::Scroll, 54},
    {Action::ScrollPageDown, FieldOperation::Scroll, 56},
    {Action::Cut, FieldOperation::Cut, 12},
    {Action::Copy, FieldOperation::Copy, 14},
    {Action::Paste, FieldOperation::Paste, 15},
    {Action::Undo, FieldOperation::Undo, 11},
    {Action::Delete, FieldOperation::DeleteSelection, 0},
};

ZKField* activeField()
{
    return gZKInput.activeField;
}

std::optional<ZKNativeChar> nativeOf(ZKUniChar unit)
{
    ZKNativeChar native;
    if (unit <= kLastAscii)
        return static_cast<ZKNativeChar>(unit);
    return ZKUnicodeCharToNative(unit, native) ? std::optional(native) : std::nullopt;
}

ZKRef<ZKStringRef> textOf(std::u16string_view units)
{
    ZKRef<ZKStringRef> text;
    ZKStringCreateWithChars(reinterpret_cast<const ZKUniChar*>(units.data()), static_cast<uint32_t>(units.size()),
                            text.out());
    return text;
}

int32_t endOf(ZKPlatformTextRange range)
{
    return static_cast<int32_t>(std::min<uint64_t>(uint64_t(range.offset) + range.length, kWholeText));
}

// Moves [start, end] back over a composition that is about to be taken out of the text.
void skipComposition(ZKField& field, int32_t& start, int32_t& end)
{
    int32_t composedStart;
    int32_t composedEnd;
    if (!field.getCompositionRange(composedStart, composedEnd))
        return;
    const int32_t length = composedEnd - composedStart;
    for (int32_t* offset : {&start, &end}) {
        if (*offset > composedStart)
            *offset -= std::min(*offset - composedStart, length);
    }
    field.stopComposition({});
}

// A single character typed over the selection is a key press that the pending keys already describe.
bool isPlainTyping(ZKField& field, std::u16string_view text, ZKPlatformTextRange replace, ZKPlatformTextRange select,
                   int32_t start, int32_t end)
{
    int32_t selectedStart;
    int32_t selectedEnd;
    return text.size() == 1 && select.length == 0 && select.offset == replace.offset + 1 && nativeOf(text[0]) &&
           field.getSelectionRange(selectedStart, selectedEnd) && selectedStart == start && selectedEnd == end;
}

void deliverPendingKeys(ZKPlatformWindow* window)
{
    std::vector<ZKKeyRecord>& pending = ZKPendingKeys();
    while (!pending.empty()) {
        const ZKKeyRecord record = pending.front();
        pending.erase(pending.begin());
        ZKDeliverKeyPress(window, record);
    }
}

void pressAndRelease(ZKPlatformWindow* window, ZKStringRef text, uint32_t code)
{
    gZKDispatch->handleWindowKeyDown(window, text, code);
    gZKDispatch->handleWindowKeyUp(window, text, code);
}

void deliverText(ZKPlatformWindow* window, ZKField& field, std::u16string_view text, bool mark, bool committed)
{
    std::vector<ZKKeyRecord>& pending = ZKPendingKeys();
    const std::optional<ZKNativeChar> native = text.empty() ? std::nullopt : nativeOf(text[0]);
    if (!text.empty() && text[0] > kLastAscii && pending.size() >= 2 && native) {
        const ZKRef<ZKStringRef> one = textOf(text.substr(0, 1));
        gZKDispatch->handleWindowKeyDown(window, one, *native);
        pending.erase(pending.begin());
    } else if (!pending.empty() && !mark && !text.empty()) {
        const ZKRef<ZKStringRef> whole = textOf(text);
        const ZKKeyRecord first = pending.front();
        pending.erase(pending.begin());
        // The key is the whole first character: one outside the basic plane is not named by half of it.
        const ZKCodepoint code =
            ZKTextView(reinterpret_cast<const ZKUniChar*>(text.data()), static_cast<uint32_t>(text.size()))
                .codepointAt(0);
        gZKDispatch->handleWindowKeyDown(window, whole, code);
        if (committed)
            gZKDispatch->handleWindowKeyUp(window, whole, code);
        else
            ZKNoteKeyDown({code, first.character, first.baseCharacter, true});
    } else {
        field.insertText(textOf(text));
    }
}

} // namespace

bool ZKActiveFieldIsComposing()
{
    int32_t start;
    int32_t end;
    return activeField() && activeField()->getCompositionRange(start, end);
}

void ZKHandleTextInputInsertText(ZKPlatformWindow* window, std::u16string_view text, ZKPlatformTextRange replace,
                                 ZKPlatformTextRange select, bool mark)
{
    ZKField* field = activeField();
    if (!field)
        return;
    ZKObjectPin pin(field);
    int32_t start = replace.exists() ? static_cast<int32_t>(replace.offset) : 0;
    int32_t end = replace.exists() ? endOf(replace) : kWholeText;

    const bool committed = !mark && ZKActiveFieldIsComposing();
    if (mark || committed) {
        skipComposition(*field, start, end);
    } else if (isPlainTyping(*field, text, replace, select, start, end)) {
        // A dead key and the letter after it commit a character that the last key alone does not type.
        std::vector<ZKKeyRecord>& pending = ZKPendingKeys();
        const ZKNativeChar native = *nativeOf(text[0]);
        if (!pending.empty() && pending.back().character != text[0])
            pending.back() = {native, native, native, false};
        return deliverPendingKeys(window);
    }

    const std::optional<ZKNativeChar> native = text.empty() ? std::nullopt : nativeOf(text[0]);
    std::vector<ZKKeyRecord>& pending = ZKPendingKeys();
    if (committed && native && !pending.empty()) {
        pending.front() = {*native, *native, *native, pending.front().fromKey};
        ZKNoteKeyDown({*native, *native, *native, false});
    }
    field->setSelectionRange(start, end, {.redraw = true});
    if (mark && !text.empty())
        field->startComposition();
    if (!(mark && text.empty()))
        deliverText(window, *field, text, mark, committed);

    const int32_t selectedStart = select.exists() ? static_cast<int32_t>(select.offset) : start;
    field->setCompositionCursor(static_cast<uint32_t>(std::max(selectedStart - start, 0)));
    field->setSelectionRange(selectedStart, selectedStart + static_cast<int32_t>(select.length),
                             {.takeFocus = true, .redraw = true});
}

void ZKHandleTextInputQueryMarkedRange(ZKPlatformWindow*, ZKPlatformTextRange& marked, ZKPlatformTextRange& selected)
{
    marked = selected = {};
    ZKField* field = activeField();
    if (!field)
        return;
    int32_t start;
    int32_t end;
    if (field->getSelectionRange(start, end))
        selected = {static_cast<uint32_t>(start), static_cast<uint32_t>(end - start)};
    if (field->getCompositionRange(start, end))
        marked = {static_cast<uint32_t>(start), static_cast<uint32_t>(end - start)};
}

ZKPlatformRectangle ZKHandleTextInputQueryTextRect(ZKPlatformWindow*, ZKPlatformTextRange range)
{
    ZKField* field = activeField();
    ZKStack* stack = field ? field->getStack() : nullptr;
    if (!stack || !range.exists())
        return {};
    int32_t start = static_cast<int32_t>(std::min<uint32_t>(range.offset, kWholeText));
    int32_t end = endOf(range);
    ZKRectangle rect;
    if (!field->getRectOfRange(start, end, rect))
        return {};
    // Both corners, since a scaled stack's window shows the text larger than the card measures it.
    const ZKPoint topLeft = stack->cardToWindowPoint({rect.x, rect.y});
    const ZKPoint bottomRight =
        stack->cardToWindowPoint({static_cast<int16_t>(rect.right()), static_cast<int16_t>(rect.bottom())});
    return {topLeft.x, topLeft.y, static_cast<uint32_t>(std::max(bottomRight.x - topLeft.x, 0)),
            static_cast<uint32_t>(std::max(bottomRight.y - topLeft.y, 0))};
}

std::u16string ZKHandleTextInputQueryText(ZKPlatformWindow*, ZKPlatformTextRange range)
{
    ZKField* field = activeField();
    if (!field || !range.exists())
        return {};
    const ZKParagraphList& text = field->getParagraphsOfPart(0);
    const int32_t start = static_cast<int32_t>(std::min<uint32_t>(range.offset, kWholeText));
    const ZKRef<ZKStringRef> part = text.textOfRange({start, endOf(range)});
    const uint32_t length = part ? ZKStringGetLength(part) : 0;
    std::u16string units(length, u'\0');
    for (uint32_t index = 0; index < length; index++)
        units[index] = static_cast<char16_t>(ZKStringGetCharAtIndex(part, index));
    return units;
}

void ZKHandleTextInputAction(ZKPlatformWindow* window, ZKPlatformTextInputAction action)
{
    ZKField* field = activeField();
    if (!field)
        return;
    const auto entry = std::find_if(std::begin(kActions), std::end(kActions),
                                    [&](const ActionEntry& e) { return e.action == action; });
    if (entry == std::end(kActions))
        return;
    if (entry->operation == FieldOperation::Key) {
        const ZKNativeChar character = static_cast<ZKNativeChar>(entry->kind);
        ZKRef<ZKStringRef> text;
        ZKStringCreateWithNativeChars(&character, 1, text.out());
        return pressAndRelease(window, text, entry->keyCode);
    }
    ZKObjectPin pin(field);
    if (entry->operation == FieldOperation::DeleteSelection) {
        int32_t start = 0;
        int32_t end = 0;
        if (!field->isLocked() && field->getSelectionRange(start, end))
            field->deleteRange(start, end);
        return;
    }
    field->runEditingAction(static_cast<ZKFieldAction>(entry->kind), entry->operation == FieldOperation::MoveExtending);
}
