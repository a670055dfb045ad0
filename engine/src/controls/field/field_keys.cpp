// What keys do in the field that has the selection, once its scripts have let them through: the field's own table
// turns a key into an action, and a key without one is typed.
#include "controls/field/field.h"

#include "controls/field/field_editing_globals.h"
#include "controls/field/field_key_bindings.h"
#include "foundation/string.h"
#include "object/dispatch.h"
#include "runloop/display_connection.h"
#include "runloop/input_globals.h"
#include "runloop/key_codes.h"
#include "stack/card.h"
#include "support/names.h"
#include "text/layout/paragraph_layout.h"

namespace {

using enum ZKFieldAction;

constexpr ZKUniChar kFirstPrintable = ' ';
constexpr ZKUniChar kDeleteCharacter = 127;
// How far above or below the caret a line move looks for the next line.
constexpr int32_t kLineProbe = 4;
// How far above the focused line of a list Up looks, and how far below it Down looks.
constexpr int32_t kListStepUp = 8;
constexpr int32_t kListStepDown = 4;
// A wheel step scrolls this share of the text area, in percent.
constexpr int32_t kWheelStepPercent = 15;
constexpr int32_t kPercent = 100;
// The caret is drawn as two halves, and each is lengthened as the whole caret is: two pixels more in all.
constexpr int32_t kHalfCaretOutsets = 2;

bool isDown(uint16_t modifiers)
{
    return (gZKInput.modifiers & modifiers) != 0;
}

bool isPrintable(ZKStringRef text)
{
    if (ZKStringIsEmpty(text))
        return false;
    const ZKUniChar first = ZKStringGetCharAtIndex(text, 0);
    return first >= kFirstPrintable && first != kDeleteCharacter;
}

bool isWheel(uint32_t key)
{
    return key >= kZKKeyWheelDown && key <= kZKKeyWheelLeft;
}

bool isDeletion(ZKFieldAction action)
{
    return action >= DeleteBackwardChar && action <= DeleteToParagraphEnd;
}

bool isKeyDeletion(ZKFieldAction action)
{
    return isDeletion(action) && action != DeleteToLineEnd && action != DeleteToParagraphStart;
}

bool isMove(ZKFieldAction action)
{
    return (action >= Left && action <= TextEnd) || action == DropSelection;
}

bool isScroll(ZKFieldAction action)
{
    return action >= WheelUp && action <= ScrollPageDown;
}

// Refused in a locked field.
bool changesText(ZKFieldAction action)
{
    return isDeletion(action) || action == Undo || action == Cut || action == Ignore || action == Copy ||
           action == Paste || action == Return || action == OpenLine;
}

} // namespace

bool ZKField::handleKeyDown(ZKStringRef text, uint32_t key)
{
    ZKObjectPin pin(this);
    if (hasState(ZKFieldState::Busy))
        return false;
    if (key == kZKKeyReturn || key == kZKKeyEnter || key == kZKKeyTab)
        return handleLineBreakKey(text, key);
    const bool isArrow = key >= kZKKeyLeft && key <= kZKKeyDown;
    if (isArrow && !gZKInputSettings.textArrows)
        return ZKObject::handleKeyDown(text, key);
    // The script sees every key first, the wheel's too; the wheel then scrolls whether or not the field has the focus.
    if (ZKObject::handleKeyDown(text, key))
        return true;
    if (!isWheel(key) && !hasEditingFocus() && !isList() && !hasState(ZKFieldState::MenuField))
        return false;
    return editByKey(text, key);
}

// A handler that ran, whether or not it failed, has dealt with the key; one that passed it has not.
bool ZKField::handleLineBreakKey(ZKStringRef text, uint32_t key)
{
    if (sendMessageWithInteger(kZKNameRawKeyDown, key) == ZKExecStatus::Normal)
        return true;
    if (key != kZKKeyTab) {
        const ZKExecStatus status = sendMessage(key == kZKKeyReturn ? kZKNameReturnInField : kZKNameEnterInField);
        if (status == ZKExecStatus::Normal || status == ZKExecStatus::Error)
            return true;
    }
    if (!hasEditingFocus() && !isList())
        return false;
    return editByKey(text, key);
}

bool ZKField::hasEditingFocus() const
{
    return gZKInput.activeField == this && m_selection.has_value();
}

bool ZKField::editByKey(ZKStringRef text, uint32_t key)
{
    const ZKFieldAction action = ZKKeyBindingLookup(key, gZKInput.modifiers);
    if (action != None)
        return runKeyAction(action), true;
    if (key == kZKKeyEscape || isDown(kZKModifierCommand | kZKModifierControl))
        return false;
    if (isLocked())
        return true;
    if (!isPrintable(text) || !m_selection)
        return false;
    if (gZKDisplay)
        gZKDisplay->hideCursorUntilMouseMoves();
    insertText(text);
    return true;
}

void ZKField::runEditingAction(ZKFieldAction action, bool extend)
{
    const uint16_t held = gZKInput.modifiers;
    gZKInput.modifiers = extend ? uint16_t(held | kZKModifierShift) : uint16_t(held & ~kZKModifierShift);
    runKeyAction(action);
    gZKInput.modifiers = held;
}

void ZKField::runKeyAction(ZKFieldAction action)
{
    if (changesText(action) && isLocked())
        return;
    if (!m_selection && !isScroll(action) && action != Tab)
        return;
    if (isDeletion(action))
        return isKeyDeletion(action) ? deleteByKey(static_cast<ZKKeyDeletion>(action)) : void();
    if (isMove(action))
        return moveByKey(action);
    if (isScroll(action))
        return scrollByKey(action);
    switch (action) {
    case Help:
        sendMessage(kZKNameHelp);
        return;
    case Undo:
        gZKUndo.undo();
        return;
    case Cut:
        cutText();
        return;
    case Copy:
        copyText();
        return;
    case Paste:
        if (gZKDispatch) {
            ZKObject* pasted = nullptr;
            gZKDispatch->pasteFromClipboard(pasted);
        }
        return;
    case Tab:
        return tabKeyAction();
    case FocusNext:
    case FocusPrevious:
    case FocusNextPlain:
    case FocusPreviousPlain:
        if (ZKCard* card = getCard()) {
            const bool flag = action == FocusNext || action == FocusPrevious;
            action == FocusNext || action == FocusNextPlain ? card->takeFocusForward(flag)
                                                            : card->takeFocusBackward(flag);
        }
        return;
    case Return:
        return returnKeyAction();
    case OpenLine:
        returnKeyAction();
        return moveByKey(Left);
    case CenterCaret:
        return centerCaret();
    default:
        return;
    }
}

// Tab types a tab in a field with tab stops; elsewhere it moves the focus on.
void ZKField::tabKeyAction()
{
    if (sendMessage(kZKNameTabKey) == ZKExecStatus::Normal)
        return;
    if (!m_tabStops.empty() && !isLocked() && m_selection)
        return insertText(ZKSTR("\t"));
    ZKCard* card = getCard();
    if (!card)
        return;
    if (isDown(kZKModifierShift))
        card->takeFocusBackward(false);
    else
        card->takeFocusForward(false);
}

// A line break is a step of its own, so that undo never takes back more or less than it put in. With autoTab, a line
// that would not fit moves the focus on instead.
void ZKField::returnKeyAction()
{
    if (!m_selection)
        return;
    if (hasFlag(ZKFieldFlag::AutoTab) && !fitsAnotherLine()) {
        if (ZKCard* card = getCard())
            card->takeFocusForward(false);
        return;
    }
    replaceRangeByEditing(*m_selection, ZKSTR("\n"), ZKUndoKind::TypeText, UndoStep::New);
}

// Whether a line below the caret's would still show: the caret's top plus two caret heights, each measured as the
// caret's upper and lower halves are, each lengthened by a pixel at either end.
bool ZKField::fitsAnotherLine()
{
    const ZKRectangle caret = caretRectOnCard(caretIndex());
    const int32_t halvesHeight = caret.height + kHalfCaretOutsets;
    return getBodyRect().y + getTextAreaHeight() >= caret.y + 2 * halvesHeight;
}

void ZKField::centerCaret()
{
    const ZKRectangle caret = caretRectOnCard(caretIndex());
    const ZKRectangle text = getTextRect();
    setVScroll(caret.y - (text.y + text.height / 2), ZKScrollRedraw::Now);
    updateScrollbars(true);
}

void ZKField::scrollByKey(ZKFieldAction action)
{
    const bool horizontalWheel = action == WheelRight || action == WheelLeft;
    if ((action == WheelUp || action == WheelDown) && !m_vScrollbar)
        return;
    if (horizontalWheel && !m_hScrollbar)
        return;
    const int32_t lineHeight = keyLineHeight();
    const int32_t page = getTextAreaHeight() - lineHeight;
    bool horizontal = false;
    switch (action) {
    case WheelUp:
    case WheelDown:
    case WheelRight:
    case WheelLeft: {
        const int32_t direction = action == WheelUp || action == WheelLeft ? -1 : 1;
        horizontal = horizontalWheel != isDown(kZKModifierShift);
        const int32_t extent = horizontal ? getTextRect().width : getTextAreaHeight();
        horizontal ? setHScroll(direction * extent * kWheelStepPercent / kPercent, ZKScrollRedraw::Now)
                   : setVScroll(direction * extent * kWheelStepPercent / kPercent, ZKScrollRedraw::Now);
        break;
    }
    case ScrollToTop:
        setVScroll(-m_vScroll, ZKScrollRedraw::Now);
        break;
    case ScrollToBottom:
        setVScroll(m_textHeight - m_vScroll, ZKScrollRedraw::Now);
        break;
    case ScrollPageUp:
        setVScroll(-page, ZKScrollRedraw::Now);
        break;
    default:
        setVScroll(page, ZKScrollRedraw::Now);
        break;
    }
    updateScrollbars(true);
    sendMessageWithInteger(kZKNameScrollbarDrag, horizontal ? m_hScroll : m_vScroll);
}

// Moves

// What a page move leaves in sight of the page before.
int32_t ZKField::keyLineHeight()
{
    if (m_fixedLineHeight != 0)
        return m_fixedLineHeight;
    return std::max<int32_t>(caretRectOnCard(caretIndex()).height, 1);
}

// The end of the selection that moves; the caret when it is empty.
int32_t ZKField::caretIndex() const
{
    if (!m_selection)
        return 0;
    return m_selection->start == m_anchor ? m_selection->end : m_selection->start;
}

void ZKField::placeCaret(int32_t index)
{
    setSelectionRange(index, index, {.redraw = true});
}

// Moves the moving end of the selection, which keeps its anchor; with no selection, the caret.
void ZKField::extendSelectionTo(int32_t index)
{
    if (!m_selection)
        return placeCaret(index);
    const int32_t anchor = m_anchor;
    setSelectionRange(std::min(anchor, index), std::max(anchor, index), {.redraw = true});
    m_anchor = anchor;
}

void ZKField::moveByKey(ZKFieldAction action)
{
    ZKObjectPin pin(this);
    hideCaret();
    if (isList())
        return moveListByKey(action);
    const bool extend = isDown(kZKModifierShift);
    const ZKTextRange selection = *m_selection;
    if (!extend && !selection.isEmpty() && (action == Left || action == Right)) {
        placeCaret(action == Left ? selection.start : selection.end);
    } else if (extend) {
        extendSelectionTo(targetOfMove(action));
    } else {
        placeCaret(targetOfMove(action));
    }
    updateCaret({.scrollIntoView = true, .setGoal = action != LineUp && action != LineDown});
    if (extend)
        gZKUndo.clear();
    markForListeners();
    sendMessage(kZKNameSelectionChanged);
}

int32_t ZKField::targetOfMove(ZKFieldAction action)
{
    const int32_t caret = caretIndex();
    const ZKRectangle rect = caretRectOnCard(caret);
    const int32_t lineHeight = keyLineHeight();
    const int32_t goal = getTextLeft() + gZKFieldEditing.goalX;
    switch (action) {
    case LineUp:
        return indexAtCardPoint(goal, rect.y - kLineProbe);
    case LineDown:
        return indexAtCardPoint(goal, rect.bottom() + kLineProbe);
    case PageUp:
        return indexAtCardPoint(rect.x, rect.y + lineHeight - getTextAreaHeight());
    case PageDown:
        return indexAtCardPoint(rect.x, rect.y + getTextAreaHeight() - lineHeight);
    case LineStart:
    case VisibleTop:
        return lineBoundOf(caret, LineBound::Start);
    case LineEnd:
    case VisibleBottom:
        return lineBoundOf(caret, LineBound::End);
    case TextStart:
        return 0;
    case TextEnd:
        return text().length();
    case DropSelection:
        return caret;
    default:
        return moveThroughParagraphs(caret, static_cast<ZKCaretMove>(action));
    }
}

// The start or the end of the laid-out line that holds the caret.
int32_t ZKField::lineBoundOf(int32_t index, LineBound bound)
{
    const ZKTextPosition at = text().findParagraphAt(index);
    if (!at.paragraph)
        return index;
    const int32_t offset = text().startOf(*at.paragraph);
    at.paragraph->setFocusIndex(at.index);
    const ZKTextRange line = at.paragraph->getLineAt(at.index).range;
    if (bound == LineBound::Start)
        return offset + line.start;
    // The end of a wrapped line is the start of the next: the caret stays before the space that wrapped it.
    int32_t last = line.end;
    if (last < at.paragraph->length() && last > line.start && at.paragraph->isWhiteSpace(last - 1))
        last--;
    return offset + last;
}

// Asks the paragraph of the caret to move it, and goes on in the neighbour when the move leaves the paragraph: a
// character or word move crosses one break, and a paragraph move repeated at a boundary reaches the neighbour's end.
int32_t ZKField::moveThroughParagraphs(int32_t index, ZKCaretMove move)
{
    using enum ZKCaretMove;
    ensureLayout();
    ZKTextPosition at = text().findParagraphAt(index);
    ZKParagraph* paragraph = at.paragraph;
    if (!paragraph)
        return index;
    paragraph->setFocusIndex(at.index);
    const ZKCaretMove rest =
        paragraph->moveFocus(move, isCursorMovementVisual() ? ZKCaretOrder::Visual : ZKCaretOrder::Logical);
    if (rest == None)
        return text().startOf(*paragraph) + paragraph->focusIndex();
    const bool backward =
        rest == BackwardChar || rest == BackwardWord || rest == BackwardParagraph || rest == SentenceStart;
    ZKParagraph* neighbour = backward ? paragraph->previous() : paragraph->next();
    if (!neighbour)
        return index;
    neighbour->setFocusIndex(backward ? neighbour->length() : 0);
    if (rest != BackwardChar && rest != ForwardChar)
        neighbour->moveFocus(rest, ZKCaretOrder::Logical);
    return text().startOf(*neighbour) + neighbour->focusIndex();
}

// A list moves its hilite from line to line.
void ZKField::moveListByKey(ZKFieldAction action)
{
    const std::optional<int32_t> y = listTargetY(action);
    if (!y)
        return;
    const int32_t index = indexAtCardPoint(getTextLeft(), getTextTop() + *y);
    // Shift grows the hilite from its anchor line as a Shift-click does, where several lines may be hilited.
    if (isDown(kZKModifierShift) && hasFlag(ZKFieldFlag::MultipleHilites) && m_selection && firstHilitedRun()) {
        extendListTo(index);
    } else {
        unselectText({});
        selectLineAt(index);
    }
    setState(ZKFieldState::ExtendingSelection, false);
    gZKFieldEditing.extend = false;
    gZKFieldEditing.byWords = false;
    gZKFieldEditing.byParagraphs = false;
    if (m_selection)
        scrollIndexIntoView(caretIndex());
    gZKUndo.clear();
    sendMessage(kZKNameSelectionChanged);
}

// Where a list's key takes its hilite: a point above or below the focused line, or near the top or the bottom of the
// text area, measured from the top of the text. None for a key that does not move a list.
std::optional<int32_t> ZKField::listTargetY(ZKFieldAction action)
{
    ensureLayout();
    const std::optional<ZKTextRange> hilited = firstHilitedRun();
    const int32_t focusedIndex = m_selection ? caretIndex() : hilited.value_or(ZKTextRange{}).start;
    const ZKTextPosition focused = text().findParagraphAt(focusedIndex);
    if (!focused.paragraph)
        return std::nullopt;
    const int32_t top = getParagraphY(*focused.paragraph);
    const int32_t lineHeight = keyLineHeight();
    // With no line hilited yet, the first key hilites the first line.
    if (!hilited && action != VisibleTop && action != VisibleBottom)
        return top;
    switch (action) {
    case Left:
    case LineUp:
        return top - kListStepUp;
    case Right:
    case LineDown:
        return top + focused.paragraph->getHeight() + kListStepDown;
    case PageUp:
        return top + lineHeight - getTextAreaHeight();
    case PageDown:
        return top + getTextAreaHeight() - lineHeight;
    case VisibleTop:
        return lineHeight;
    case VisibleBottom:
        return getTextAreaHeight() - lineHeight;
    default:
        return std::nullopt;
    }
}

// Deleting by key: the selection when there is one, else the unit of text next to the caret. At a paragraph's edge
// the break goes, and the paragraph joins its neighbour.
void ZKField::deleteByKey(ZKKeyDeletion kind)
{
    ZKObjectPin pin(this);
    hideCaret();
    if (!m_selection->isEmpty()) {
        deleteRange(m_selection->start, m_selection->end);
        return updateCaret({.scrollIntoView = true, .setGoal = true});
    }
    ensureLayout();
    const int32_t caret = caretIndex();
    const ZKTextPosition at = text().findParagraphAt(caret);
    if (!at.paragraph)
        return;
    at.paragraph->setFocusIndex(at.index);
    at.paragraph->deleteEmptyBlocks();
    ZKParagraphPtr removed;
    switch (at.paragraph->deleteByKey(kind, removed)) {
    case ZKParagraphStep::Previous:
        if (caret > 0)
            deleteRange(caret - 1, caret);
        break;
    case ZKParagraphStep::Next:
        if (caret < text().length())
            deleteRange(caret, caret + 1);
        break;
    default:
        recordKeyDeletion(caret - at.index + at.paragraph->focusIndex(), std::move(removed));
        break;
    }
    updateCaret({.scrollIntoView = true, .setGoal = true});
}
