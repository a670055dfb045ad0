// Text that leaves a field and comes into one: copying and cutting to the clipboard, and the drop side of dragging.
// Text travels as pickled styled text, so that it keeps its styles.
#include "controls/field/field.h"

#include "controls/field/field_editing_globals.h"
#include "desktop/clipboard.h"
#include "desktop/clipboard_globals.h"
#include "object/dispatch.h"
#include "object/drag_state.h"
#include "render/redraw.h"
#include "runloop/input_globals.h"
#include "stack/stack.h"
#include "text/styled_text.h"

namespace {

bool coversText(const std::optional<ZKTextRange>& selection)
{
    return selection.has_value() && !selection->isEmpty();
}

} // namespace

// A list's selection is its hilited lines.
ZKRef<ZKDataRef> ZKField::pickleSelection()
{
    int32_t start = m_selection ? m_selection->start : 0;
    int32_t end = m_selection ? m_selection->end : 0;
    if (isList() && !getSelectionRange(start, end))
        return nullptr;
    if (start >= end)
        return nullptr;
    return ZKStyledTextPickle(takeTextOfRange(0, {start, end}));
}

// A locked field keeps its text to itself.
void ZKField::copyText()
{
    if (isLocked())
        return;
    ZKRef<ZKDataRef> pickle = pickleSelection();
    if (!pickle || !gZKClipboards.general)
        return;
    ZKScopedClipboardLock lock(*gZKClipboards.general);
    gZKClipboards.general->clearForNewContents();
    gZKClipboards.general->addStyledText(pickle);
}

void ZKField::cutText()
{
    if (isLocked() || !coversText(m_selection))
        return;
    ZKObjectPin pin(this);
    copyText();
    deleteSelectedText();
}

void ZKField::deleteSelectedText()
{
    if (isLocked() || !coversText(m_selection))
        return;
    ZKObjectPin pin(this);
    hideCaret();
    deleteRange(m_selection->start, m_selection->end);
    updateCaret({.scrollIntoView = true, .setGoal = true});
}

// While a drag is over the field, the caret shows where the text would go.
void ZKField::showDropCaret()
{
    if (!isOpen())
        return;
    hideCaret();
    const int32_t index = indexAtCardPoint(gZKInput.mouse);
    if (!m_selection || gZKDrag.source.get() != this)
        m_selection = ZKTextRange{index, index};
    const ZKRectangle caret = ZKRectangleIntersect(caretRectOnCard(index), getTextRect());
    scrollIndexIntoView(index);
    if (!caret.isEmpty()) {
        gZKFieldEditing.caretField = this;
        gZKFieldEditing.caret = caret;
        gZKFieldEditing.caretVisible = true;
        invalidateRect(caret);
    }
    const bool fromHere = gZKDrag.source.get() != nullptr;
    const bool moves = fromHere && !(gZKInput.modifiers & kZKModifierOption) &&
                       (gZKDrag.allowedActions & uint32_t(ZKDragAction::Move)) != 0;
    gZKDrag.action = moves ? ZKDragAction::Move : ZKDragAction::Copy;
}

bool ZKField::takesDroppedText() const
{
    const ZKStack* stack = getStack();
    return !isLocked() && !(stack && stack->isCantModify());
}

// The dragged text is this field's selection: it leaves its place, and the index is where it went before it left.
void ZKField::dropText(ZKDataRef styledText, int32_t index)
{
    ZKParagraphList paragraphs = ZKStyledTextUnpickle(styledText);
    if (!takesDroppedText() || !isOpen() || paragraphs.empty() || !coversText(m_selection))
        return;
    const ZKTextRange dragged = *m_selection;
    if (index >= dragged.end)
        index -= dragged.length();
    else if (index > dragged.start)
        return;
    moveRange(dragged, std::move(paragraphs), index);
}

bool ZKField::dropTextBody(ZKDataRef styledText)
{
    ZKParagraphList paragraphs = ZKStyledTextUnpickle(styledText);
    if (!takesDroppedText() || !isOpen() || paragraphs.empty() || !m_selection)
        return false;
    replaceRangeWithParagraphs(*m_selection, std::move(paragraphs), ZKUndoKind::TypeText);
    updateCaret({.scrollIntoView = true, .setGoal = true});
    return true;
}
