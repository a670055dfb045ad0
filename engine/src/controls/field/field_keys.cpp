// What keys do in the field that has the selection, once its scripts have let them through.
#include "controls/field/field.h"

#include "foundation/string.h"
#include "runloop/input_globals.h"
#include "runloop/key_codes.h"
#include "support/names.h"

namespace {

constexpr ZKUniChar kFirstPrintable = ' ';
constexpr ZKUniChar kDeleteCharacter = 127;

bool isDown(uint16_t modifiers)
{
    return (gZKInput.modifiers & modifiers) != 0;
}

bool isPrintable(ZKStringRef text)
{
    if (ZKStringIsEmpty(text) || isDown(kZKModifierCommand | kZKModifierControl))
        return false;
    const ZKUniChar first = ZKStringGetCharAtIndex(text, 0);
    return first >= kFirstPrintable && first != kDeleteCharacter;
}

} // namespace

bool ZKField::handleKeyDown(ZKStringRef text, uint32_t key)
{
    ZKObjectPin pin(this);
    if (key == kZKKeyReturn || key == kZKKeyEnter)
        return handleLineBreakKey(text, key);
    if (ZKObject::handleKeyDown(text, key))
        return true;
    return gZKInput.activeField == this && m_selection && editByKey(text, key);
}

// A handler that ran, whether or not it failed, has dealt with the key; one that passed it has not.
bool ZKField::handleLineBreakKey(ZKStringRef text, uint32_t key)
{
    if (sendMessageWithInteger(kZKNameRawKeyDown, key) == ZKExecStatus::Normal)
        return true;
    const ZKExecStatus status = sendMessage(key == kZKKeyReturn ? kZKNameReturnInField : kZKNameEnterInField);
    if (status == ZKExecStatus::Normal || status == ZKExecStatus::Error)
        return true;
    return gZKInput.activeField == this && m_selection && editByKey(text, key);
}

void ZKField::gainKeyboardFocus()
{
    if (!isOpen() || hasState(ZKObjectState::Focused) || !hasFlag(ZKObjectFlag::TraversalOn))
        return;
    setState(true, ZKObjectState::Focused);
    setState(false, ZKFieldState::TextChanged);
    if (gZKInput.activeField != this) {
        if (ZKField* previous = gZKInput.activeField)
            previous->unselectText(true, false);
        gZKInput.activeField = this;
    }
    invalidateAll();
    sendMessage(isLocked() || isList() ? kZKNameFocusIn : kZKNameOpenField);
}

// An editable field says whether its text changed while it had the focus.
void ZKField::loseKeyboardFocus()
{
    if (!changeState(false, ZKObjectState::Focused))
        return;
    invalidateAll();
    if (isList() && gZKInput.activeField == this)
        unselectText(true, false);
    if (isLocked() || isList())
        sendMessage(kZKNameFocusOut);
    else
        sendMessage(hasState(ZKFieldState::TextChanged) ? kZKNameCloseField : kZKNameExitField);
    if (gZKInput.activeField == this && !m_selection)
        gZKInput.activeField = nullptr;
}

bool ZKField::editByKey(ZKStringRef text, uint32_t key)
{
    const bool extend = isDown(kZKModifierShift);
    switch (key) {
    case kZKKeyReturn:
    case kZKKeyEnter:
        // A line break is a step of its own, so that undo never takes back more or less than it put in.
        if (!isLocked())
            replaceRangeByEditing(*m_selection, ZKSTR("\n"), ZKUndoKind::TypeText, true);
        return true;
    case kZKKeyBackspace:
        deleteByKey(-1);
        return true;
    case kZKKeyDelete:
        deleteByKey(1);
        return true;
    case kZKKeyLeft:
        moveCaretByKey(-1, extend);
        return true;
    case kZKKeyRight:
        moveCaretByKey(1, extend);
        return true;
    default:
        if (!isPrintable(text))
            return false;
        insertText(text);
        return true;
    }
}

// Without Shift, a selection collapses to its end in the direction of the arrow.
void ZKField::moveCaretByKey(int32_t chars, bool extend)
{
    const ZKTextRange selection = *m_selection;
    const int32_t caret = selection.start == m_anchor ? selection.end : selection.start;
    const int32_t moved = getParagraphsOfPart(0).moveByChars(caret, chars);
    if (!extend) {
        const int32_t end = selection.isEmpty() ? moved : chars < 0 ? selection.start : selection.end;
        setSelectionRange(end, end, false, true);
        sendMessage(kZKNameSelectionChanged);
        return;
    }
    const int32_t anchor = m_anchor;
    setSelectionRange(std::min(anchor, moved), std::max(anchor, moved), false, true);
    m_anchor = anchor;
    sendMessage(kZKNameSelectionChanged);
}

// An empty selection deletes the character on that side of the caret.
void ZKField::deleteByKey(int32_t chars)
{
    ZKTextRange range = *m_selection;
    if (range.isEmpty()) {
        const int32_t other = getParagraphsOfPart(0).moveByChars(range.start, chars);
        range = {std::min(range.start, other), std::max(range.start, other)};
    }
    deleteRange(range.start, range.end);
}
