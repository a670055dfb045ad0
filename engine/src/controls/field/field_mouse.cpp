// Selecting text with the mouse in the browse tool: a click places the caret, a drag selects, a double click selects
// by words and a triple click by paragraphs, Shift extends. The selection made is also the primary selection.
#include "controls/field/field.h"

#include "controls/field/field_editing_globals.h"
#include "desktop/clipboard.h"
#include "desktop/clipboard_globals.h"
#include "foundation/string.h"
#include "object/drag_state.h"
#include "object/undo_list.h"
#include "runloop/display_connection.h"
#include "runloop/input_globals.h"
#include "runloop/runloop_globals.h"
#include "stack/stack.h"
#include "support/names.h"
#include "support/text_bridge.h"

#include <string>

namespace {

constexpr uint16_t kMainButton = 1;
constexpr uint16_t kMiddleButton = 2;

bool isDown(uint16_t modifiers)
{
    return (gZKInput.modifiers & modifiers) != 0;
}

ZKExecStatus sendWithButton(ZKField& field, ZKNameRef message, uint16_t button = kMainButton)
{
    return field.sendMessageWithArgument(message, ZKStringFromNative(std::to_string(button)));
}

void clearMouseSelectionFlags()
{
    gZKFieldEditing.extend = false;
    gZKFieldEditing.byWords = false;
    gZKFieldEditing.byParagraphs = false;
}

} // namespace

// The word or paragraph around an index, as a double or a triple click takes it. A click on the space after a word
// takes the word with that space.
ZKTextRange ZKField::selectionUnitAt(int32_t index)
{
    const ZKTextPosition at = text().findParagraphAt(index);
    if (!at.paragraph)
        return {index, index};
    const int32_t offset = text().startOf(*at.paragraph);
    const ZKParagraph& paragraph = *at.paragraph;
    if (gZKFieldEditing.byParagraphs)
        return {offset, offset + paragraph.length()};
    if (!gZKFieldEditing.byWords)
        return {index, index};
    int32_t start = at.index;
    if (start > 0 && (start == paragraph.length() || paragraph.isWhiteSpace(start)))
        start = paragraph.prevCharIndex(start);
    start = paragraph.prevWordIndex(start);
    if (start < paragraph.length() && paragraph.isWhiteSpace(start))
        start = paragraph.nextCharIndex(start);
    const int32_t end = paragraph.nextWordIndex(at.index);
    return {offset + std::min(start, end), offset + end};
}

// Grows the first unit to take in the unit at the index; the caret goes to the end that moved.
void ZKField::selectFromUnitTo(int32_t index)
{
    const ZKTextRange first = {gZKFieldEditing.unitStart, gZKFieldEditing.unitEnd};
    const ZKTextRange unit = selectionUnitAt(index);
    if (unit.start < first.start) {
        setSelectionRange(unit.start, first.end, {});
        m_anchor = first.end;
    } else {
        setSelectionRange(first.start, std::max(unit.end, first.end), {});
        m_anchor = first.start;
    }
    invalidateAll();
}

// A Shift-click above the caret's paragraph while the caret ends the selection, or below the selection's first
// paragraph while the caret starts it, grows the selection from its other end: the caret and the anchor change places.
void ZKField::turnAnchorForShiftClick(ZKPoint point)
{
    ensureLayout();
    const ZKParagraphList& lines = text();
    const int32_t caret = caretIndex();
    const ZKParagraph* focused = lines.findParagraphAt(caret).paragraph;
    const ZKParagraph* first = lines.findParagraphAt(m_selection->start).paragraph;
    const ZKParagraph* last = lines.findParagraphAt(m_selection->end).paragraph;
    if (!focused || !first || !last)
        return;
    const int32_t focusedTop = getTextTop() + getParagraphY(*focused);
    const int32_t firstBottom = getTextTop() + getParagraphY(*first) + first->getHeight();
    if ((point.y < focusedTop && focused == last) || (point.y >= firstBottom && focused == first))
        m_anchor = caret;
}

void ZKField::selectByPoint(ZKPoint point, Unit unit)
{
    if (hasFlag(ZKFieldFlag::NoAutoHilite))
        return;
    hideCaret();
    gZKFieldEditing.byWords = unit == Unit::Words;
    gZKFieldEditing.byParagraphs = gZKInput.tripleClick;
    if (ZKField* other = gZKInput.activeField; other && other != this)
        other->unselectText({.stopBeingActive = true, .releasePrimary = true});
    const int32_t index = indexAtCardPoint(point);
    if (isList()) {
        clickListLine(index);
    } else if (isDown(kZKModifierShift) && m_selection) {
        gZKFieldEditing.extend = true;
        turnAnchorForShiftClick(point);
        gZKFieldEditing.unitStart = gZKFieldEditing.unitEnd = m_anchor;
        extendSelectionTo(index);
    } else if (!gZKInput.tripleClick && pressIsOnSelection()) {
        // A drag of the selection may follow.
        setState(ZKFieldState::PressedOnSelection, true);
        return;
    } else {
        const ZKTextRange unit = selectionUnitAt(index);
        gZKFieldEditing.unitStart = unit.start;
        gZKFieldEditing.unitEnd = unit.end;
        setSelectionRange(unit.start, unit.end, {.redraw = true});
    }
    setState(ZKFieldState::ExtendingSelection, true);
    if (hasFlag(ZKObjectFlag::TraversalOn))
        gZKInput.activeField = this;
    if (isLocked() && !isList())
        return;
    updateCaret({.scrollIntoView = true, .setGoal = !isLocked()});
    if (gZKDisplay)
        gZKDisplay->addTimer(this, kZKNameInternal2, gZKRunLoop.syncRate);
}

// A click in a list hilites the line; Shift reaches back to the line clicked before when several may be hilited,
// Command adds or takes away one line in a list of separate hilites, and a toggling list takes a hilited line's hilite
// away again. Where a click keeps the other hilites, a line it adds joins them only when several may be hilited.
void ZKField::clickListLine(int32_t index)
{
    ZKParagraphList& lines = text();
    const ZKTextPosition at = lines.findParagraphAt(index);
    if (!at.paragraph)
        return;
    const bool severalAllowed = hasFlag(ZKFieldFlag::MultipleHilites);
    const bool separate = hasFlag(ZKFieldFlag::NonContiguousHilites) && isDown(kZKModifierCommand);
    const bool toggles = hasFlag(ZKFieldFlag::ToggleHilites);
    if (isDown(kZKModifierShift) && severalAllowed && m_selection) {
        gZKFieldEditing.extend = true;
        extendListTo(index);
        return;
    }
    const int32_t start = lines.startOf(*at.paragraph);
    const ZKTextRange line = {start, start + at.paragraph->length()};
    gZKFieldEditing.unitStart = line.start;
    gZKFieldEditing.unitEnd = line.end;
    if ((separate || toggles) && (at.paragraph->isHilited() || severalAllowed)) {
        const bool wasHilited = at.paragraph->setHilite(!at.paragraph->isHilited());
        if (!m_selection || wasHilited)
            m_selection = line;
        m_anchor = line.start;
        invalidateAll();
        return;
    }
    setSelectionRange(line.start, line.end, {.redraw = true});
}

bool ZKField::pressIsOnSelection()
{
    if (isLocked() || gZKInput.activeField != this || !m_selection || m_selection->isEmpty())
        return false;
    int32_t start = 0;
    int32_t end = 0;
    if (!hitTestMouse({.atClick = true, .onlyOnText = true, .withLineBreak = true}, start, end))
        return false;
    return start >= m_selection->start && start < m_selection->end;
}

// Hilites every line from the anchor's line to the line of the index, which becomes the moving end: the selection
// runs from the start of the upper line to the end of the lower one, anchored on the anchor's line.
void ZKField::extendListTo(int32_t index)
{
    ZKParagraphList& lines = text();
    const ZKParagraph* anchor = lines.findParagraphAt(m_anchor).paragraph;
    const ZKParagraph* target = lines.findParagraphAt(index).paragraph;
    if (!anchor || !target)
        return;
    const int32_t anchorStart = lines.startOf(*anchor);
    const int32_t targetStart = lines.startOf(*target);
    if (targetStart >= anchorStart) {
        setSelectionRange(anchorStart, targetStart + target->length(), {.redraw = true});
        return;
    }
    const int32_t anchorEnd = anchorStart + anchor->length();
    setSelectionRange(targetStart, anchorEnd, {.redraw = true});
    m_anchor = anchorEnd;
}

// A list hilites the whole line that was clicked.
void ZKField::selectLineAt(int32_t index)
{
    const ZKTextPosition at = text().findParagraphAt(index);
    if (!at.paragraph)
        return;
    const int32_t start = text().startOf(*at.paragraph);
    setSelectionRange(start, start + at.paragraph->length(), {.redraw = true});
}

void ZKField::trackListHilite(ZKPoint point)
{
    if (!ZKRectangleContainsPoint(getTextRect(), point.x, point.y))
        return;
    ensureLayout();
    ZKParagraphList& lines = text();
    const int32_t y = textYOfCardY(point.y);
    ZKParagraph* line = y >= lines.height() ? lines.last() : lines.atY(std::max(y, 0));
    if (!line)
        return;
    const int32_t start = lines.startOf(*line);
    const ZKTextRange range = {start, start + line->length()};
    if (line->isHilited() && firstHilitedRun() == range && m_selection == range)
        return;
    setSelectionRange(range.start, range.end, {.redraw = true});
}

void ZKField::extendSelectionByPoint(ZKPoint point)
{
    if (hasFlag(ZKFieldFlag::NoAutoHilite) || !m_selection)
        return;
    hideCaret();
    const int32_t index = indexAtCardPoint(point);
    const bool onFirstLine = index >= gZKFieldEditing.unitStart && index <= gZKFieldEditing.unitEnd;
    if (isList() && onFirstLine)
        return;
    if (isList() && !hasFlag(ZKFieldFlag::MultipleHilites))
        selectLineAt(index);
    else if (isList())
        extendListTo(index);
    else if (gZKFieldEditing.byWords || gZKFieldEditing.byParagraphs)
        selectFromUnitTo(index);
    else
        extendSelectionTo(index);
    if (isOpen())
        updateCaret({.scrollIntoView = true});
}

void ZKField::endSelection()
{
    if (hasFlag(ZKFieldFlag::NoAutoHilite) || !isOpen())
        return;
    setState(ZKFieldState::ExtendingSelection, false);
    const bool byParagraphs = gZKFieldEditing.byParagraphs;
    clearMouseSelectionFlags();
    if (!m_selection || m_selection->isEmpty())
        return emptyPrimarySelection();
    // A paragraph taken by a triple click takes its break.
    if (byParagraphs && !isList() && m_selection->end < text().length()) {
        const int32_t anchor = m_anchor;
        setSelectionRange(m_selection->start, m_selection->end + 1, {.redraw = true});
        m_anchor = anchor;
    }
    publishPrimarySelection();
    if (!isLocked() && ZKRectangleContainsPoint(m_rect, gZKInput.mouse.x, gZKInput.mouse.y))
        setCursorForPoint();
}

// What is selected is offered to other programs as the X11 primary selection.
void ZKField::publishPrimarySelection()
{
    ZKClipboard* primary = gZKClipboards.selection;
    if (!primary)
        return;
    ZKRef<ZKDataRef> pickle = pickleSelection();
    if (!pickle)
        return;
    ZKScopedClipboardLock lock(*primary);
    primary->clearForNewContents();
    primary->addStyledText(pickle);
}

// The primary selection is emptied only while it holds what this program put there: another program's is left alone.
void ZKField::emptyPrimarySelection()
{
    ZKClipboard* primary = gZKClipboards.selection;
    if (!primary || !primary->isInSync())
        return;
    ZKScopedClipboardLock lock(*primary);
    if (!primary->isEmpty())
        primary->clearForNewContents();
}

void ZKField::setCursorForPoint()
{
    ZKStack* stack = getStack();
    if (!stack || !isOpen())
        return;
    int32_t start = 0;
    int32_t end = 0;
    const bool onSelection = m_selection && !m_selection->isEmpty() && gZKInput.activeField == this &&
                             hitTestMouse({.withLineBreak = true}, start, end) && start >= m_selection->start &&
                             start < m_selection->end;
    stack->setCursor(onSelection ? ZKStandardCursor::Arrow : ZKStandardCursor::IBeam);
    // Locking the text takes this cursor back, though the mouse does not move.
    setState(ZKFieldState::TextCursor, true);
}

// While the mouse is held outside the text, the selection follows it and the text scrolls.
void ZKField::autoScrollSelection()
{
    if (!isOpen() || !hasState(ZKFieldState::ExtendingSelection))
        return;
    if (!ZKRectangleContainsPoint(getTextRect(), gZKInput.mouse.x, gZKInput.mouse.y))
        extendSelectionByPoint(gZKInput.mouse);
    if (gZKDisplay)
        gZKDisplay->addTimer(this, kZKNameInternal2, gZKRunLoop.syncRate);
}

void ZKField::handleTimerMessage(ZKNameRef name, ZKParameter* parameters)
{
    if (ZKNameIsEqualToCaseless(name, kZKNameInternal))
        return blinkCaret();
    if (ZKNameIsEqualToCaseless(name, kZKNameInternal2)) {
        if (hasState(ZKControlState::AcceptsDrop)) {
            showDropCaret();
            if (gZKDisplay)
                gZKDisplay->addTimer(this, kZKNameInternal2, gZKRunLoop.syncRate);
            return;
        }
        return autoScrollSelection();
    }
    ZKControl::handleTimerMessage(name, parameters);
}

// The browse tool's press: a locked field reports it to the script, an editable one places the caret or selects.
bool ZKField::pressInBrowseTool(uint16_t button)
{
    ZKObjectPin pin(this);
    gZKInput.clickField = this;
    if (button == kMiddleButton && !isLocked())
        return true;
    if (button != kMainButton) {
        sendWithButton(*this, kZKNameMouseDown, button);
        return true;
    }
    const bool command = isDown(kZKModifierCommand);
    const bool reportsPress = isLocked() || command;
    if (reportsPress) {
        pressLink();
        if (!isList()) {
            sendWithButton(*this, kZKNameMouseDown);
            return true;
        }
    }
    if (hasFlag(ZKObjectFlag::TraversalOn)) {
        if (!hasFlag(ZKFieldFlag::NoAutoHilite) && !hasState(ZKObjectState::Focused)) {
            setState(ZKFieldState::FocusByClick, true);
            if (ZKStack* stack = getStack())
                stack->changeFocus(this);
            if (!hasState(ZKObjectState::Focused))
                return false;
            if (!hasState(ZKFieldState::FocusByClick))
                return true;
        }
    } else if ((!isLocked() && !command) || !isList()) {
        // Without the focus only a list that reports its presses goes on to hilite the line clicked.
        sendWithButton(*this, kZKNameMouseDown);
        return true;
    }
    // Where there is no text to select, an editable field takes the press silently.
    if (holdsOneEmptyParagraph() || clickIsBelowLastLine()) {
        if (reportsPress)
            sendWithButton(*this, kZKNameMouseDown);
        return true;
    }
    selectByPoint(gZKInput.click, Unit::Characters);
    if (isList() || isLocked())
        sendWithButton(*this, kZKNameMouseDown);
    if (m_linkPress)
        endSelection();
    return true;
}

bool ZKField::holdsOneEmptyParagraph()
{
    const ZKParagraphList& lines = text();
    return lines.size() == 1 && lines.first()->isEmpty();
}

// Only a list knows clicks below its last line: other fields place the caret on the last line.
bool ZKField::clickIsBelowLastLine()
{
    return isList() && textYOfCardY(gZKInput.click.y) >= text().height();
}

bool ZKField::releaseInBrowseTool(uint16_t button, ZKButtonRelease release)
{
    ZKObjectPin pin(this);
    setState(ZKFieldState::FocusByClick, false);
    const bool inside =
        release == ZKButtonRelease::Inside && ZKRectangleContainsPoint(m_rect, gZKInput.mouse.x, gZKInput.mouse.y);
    if (button == kMiddleButton && !isLocked()) {
        pastePrimarySelection();
        return true;
    }
    if (button != kMainButton) {
        sendWithButton(*this, inside ? kZKNameMouseUp : kZKNameMouseRelease, button);
        return true;
    }
    if (changeState(ZKFieldState::PressedOnSelection, false)) {
        // The press on the selection did not become a drag: it places the caret.
        placeCaret(indexAtCardPoint(gZKInput.click));
        setState(ZKFieldState::ExtendingSelection, true);
        updateCaret({.scrollIntoView = true, .setGoal = true});
    }
    if (hasState(ZKFieldState::ExtendingSelection)) {
        endSelection();
        gZKUndo.clear();
        markForListeners();
        sendMessage(kZKNameSelectionChanged);
    }
    if (!isLocked() && !isDown(kZKModifierCommand))
        return true;
    // A list's press where it has no line selected nothing, and is released rather than clicked.
    if (inside && isList() && (clickIsBelowLastLine() || holdsOneEmptyParagraph())) {
        sendWithButton(*this, kZKNameMouseRelease);
        return true;
    }
    if (inside && releaseLink())
        return true;
    dropLinkPress();
    sendWithButton(*this, inside ? kZKNameMouseUp : kZKNameMouseRelease);
    return true;
}

// The middle button types the primary selection at the point clicked.
void ZKField::pastePrimarySelection()
{
    ZKClipboard* primary = gZKClipboards.selection;
    if (!primary || !hasFlag(ZKObjectFlag::TraversalOn))
        return;
    ZKRef<ZKStringRef> text;
    {
        ZKScopedClipboardLock lock(*primary);
        text = primary->copyAsText();
    }
    if (!text || ZKStringIsEmpty(text))
        return;
    if (!hasState(ZKObjectState::Focused))
        if (ZKStack* stack = getStack())
            stack->changeFocus(this);
    placeCaret(indexAtCardPoint(gZKInput.mouse));
    typeText(text);
}

void ZKField::loseMouseFocus()
{
    setState({ZKFieldState::ExtendingSelection, ZKFieldState::PressedOnSelection, ZKFieldState::TextCursor}, false);
    clearMouseSelectionFlags();
    dropLinkPress();
    ZKControl::loseMouseFocus();
}

// A drag begins on the selection, or anywhere in a locked field; the selection goes with it as styled text.
void ZKField::handleDragStart()
{
    if (hasState(ZKControlState::TrackingHScrollbar) || hasState(ZKControlState::TrackingVScrollbar))
        return;
    ZKObjectPin pin(this);
    const bool onSelection = hasState(ZKFieldState::PressedOnSelection);
    if (!onSelection && !isLocked()) {
        gZKDrag.startObject = this;
        return;
    }
    const bool handled = sendMessage(kZKNameDragStart) == ZKExecStatus::Normal;
    gZKDrag.startObject = this;
    if (handled || !onSelection)
        return;
    setState(ZKFieldState::PressedOnSelection, false);
    ZKRef<ZKDataRef> pickle = pickleSelection();
    const bool offered = pickle && gZKClipboards.drag && gZKClipboards.drag->addStyledText(pickle);
    gZKDrag.allowedActions =
        offered ? uint32_t(ZKDragAction::Copy) | uint32_t(ZKDragAction::Move) : uint32_t(ZKDragAction::None);
}

bool ZKField::isDraggingText() const
{
    return gZKDrag.source.get() == this && m_selection && !m_selection->isEmpty();
}

// Links: a press on a run of link text remembers the run, and a release inside the field clicks it.
void ZKField::pressLink()
{
    dropLinkPress();
    int32_t start = 0;
    int32_t end = 0;
    if (!hitTestMouse({.atClick = true, .onlyOnText = true, .withLineBreak = true}, start, end))
        return;
    const ZKTextPosition at = text().findParagraphAt(start);
    if (!at.paragraph)
        return;
    if (const std::optional<ZKTextRange> run = at.paragraph->getLinkRange(at.index)) {
        const int32_t offset = text().startOf(*at.paragraph);
        m_linkPress = ZKTextRange{offset + run->start, offset + run->end};
        showLinkPressed(true);
    }
}

void ZKField::trackLinkPress()
{
    if (!m_linkPress)
        return;
    int32_t start = 0;
    int32_t end = 0;
    const bool over = hitTestMouse({.onlyOnText = true, .withLineBreak = true}, start, end) &&
                      start >= m_linkPress->start && start < m_linkPress->end;
    if (over != m_linkShowsPressed)
        showLinkPressed(over);
}

void ZKField::showLinkPressed(bool pressed)
{
    m_linkShowsPressed = pressed;
    changeLinkBlocks([&](ZKBlock& block) { block.setLinkPressed(pressed); });
}

void ZKField::dropLinkPress()
{
    if (m_linkShowsPressed)
        showLinkPressed(false);
    m_linkPress.reset();
}

// The link run lies in one paragraph. Its states change how it is drawn, not where its characters lie, so the click
// that pressed it stays the last click: laid out now, the run does not leave a layout behind that would take the
// click for stale when "the clickText" asks for it.
void ZKField::changeLinkBlocks(const std::function<void(ZKBlock&)>& change)
{
    const ZKTextPosition at = text().findParagraphAt(m_linkPress->start);
    if (!at.paragraph)
        return;
    const int32_t paragraphStart = m_linkPress->start - at.index;
    at.paragraph->applyToBlocks({at.index, m_linkPress->end - paragraphStart}, change);
    ZKField* const clicked = gZKInput.clickField;
    ensureLayout();
    gZKInput.clickField = clicked;
    invalidateAll();
}

// Answers whether the script handled linkClicked.
bool ZKField::releaseLink()
{
    if (!m_linkPress)
        return false;
    m_linkShowsPressed = false;
    changeLinkBlocks([](ZKBlock& block) {
        block.setLinkPressed(false);
        block.setVisited(true);
    });
    const std::optional<ZKTextRange> run = std::exchange(m_linkPress, std::nullopt);
    const ZKTextPosition at = text().findParagraphAt(run->start);
    ZKRef<ZKStringRef> linkText;
    if (at.paragraph)
        linkText = ZKRef<ZKStringRef>::retain(at.paragraph->findBlockAt(at.index).style().linkText.get());
    if (!linkText || ZKStringIsEmpty(linkText))
        linkText = text().textOfRange(*run);
    return sendMessageWithArgument(kZKNameLinkClicked, linkText) == ZKExecStatus::Normal;
}
