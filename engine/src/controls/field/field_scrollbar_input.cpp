// The mouse over a field: in the browse tool its own scrollbars take the presses that land on them, and the text takes
// the rest.
#include "controls/field/field.h"

#include "controls/scrollbar/scrollbar.h"
#include "object/undo_list.h"
#include "runloop/input_globals.h"
#include "stack/tool.h"
#include "support/names.h"

namespace {

// Double clicks with other buttons go straight to ZKControl, while handleMouseDown offers single
// presses of every button to the scrollbars and the text.
constexpr uint16_t kMainButton = 1;

} // namespace

// The first taker wins: the scrollbars, then a list whose hilite follows the mouse, then a
// selection being dragged. Other moves go to ZKControl.
bool ZKField::handleMouseMove(int16_t x, int16_t y)
{
    if (hasState(ZKFieldState::Busy))
        return false;
    if (scrollbarsMouseMove(x, y, m_hScrollbar.get(), m_vScrollbar.get()))
        return true;
    if (isList() && isLocked() && hasFlag(ZKFieldFlag::AutoArm)) {
        const bool moved = m_mousePosition.x != x || m_mousePosition.y != y;
        // The old position is compared before it is overwritten, so a repeated event at the same
        // point does no tracking. hitTestMouse reads this position too.
        m_mousePosition = {x, y};
        if (moved)
            trackListHilite({x, y});
        return ZKControl::handleMouseMove(x, y);
    }
    // Both states are needed: a selection is being extended and the button is still down. An
    // editable field stops here, while a locked one goes on so that its link tracking still runs.
    if (hasState(ZKFieldState::ExtendingSelection) && hasState(ZKObjectState::MouseDown)) {
        const bool moved = m_mousePosition.x != x || m_mousePosition.y != y;
        m_mousePosition = {x, y};
        if (moved)
            extendSelectionByPoint({x, y});
        if (!isLocked())
            return true;
    }
    // ZKControl sees the move even in the corner; the corner only turns the result to false.
    const bool inside = ZKControl::handleMouseMove(x, y) && !isInScrollbarCorner(x, y);
    trackLinkPress();
    if (inside && currentTool() == ZKTool::Browse && !isLocked() && isOpen()) {
        if (hasState(ZKControlState::AcceptsDrop))
            showDropCaret();
        else if (ZKRectangleContainsPoint(getTextRect(), x, y))
            setCursorForPoint();
    }
    return inside;
}

// The square where both scrollbars meet belongs to neither, and the browse tool lets the mouse through it.
bool ZKField::isInScrollbarCorner(int16_t x, int16_t y) const
{
    if (!m_hScrollbar || !m_vScrollbar || currentTool() != ZKTool::Browse)
        return false;
    // With the right edge at 200, the bottom at 100 and a width of 16, the corner is x above 184
    // and y above 84. The one width measures both sides of the square.
    return x > m_rect.right() - m_scrollbarWidth && y > m_rect.bottom() - m_scrollbarWidth;
}

bool ZKField::handleMouseDown(uint16_t button)
{
    if (hasState(ZKObjectState::MenuMode) || hasState(ZKFieldState::Busy))
        return ZKControl::handleMouseDown(button);
    if (currentTool() != ZKTool::Browse) {
        // A field taken by the pointer tools is an object, no longer text: the text selection goes.
        const bool pointing = currentTool() == ZKTool::Pointer || currentTool() == ZKTool::Field;
        // The active field may be a different one from the field pressed; its selection goes all
        // the same.
        if (pointing && button == kMainButton)
            if (ZKField* active = gZKInput.activeField)
                active->unselectText({.stopBeingActive = true});
        return ZKControl::handleMouseDown(button);
    }
    // A second button pressed while the first is held is refused.
    if (hasState(ZKObjectState::MouseDown))
        return false;
    setState(ZKFieldState::PressedOnSelection, false);
    // Set before the scrollbars are asked and kept if they take the press, because handleMouseUp
    // ignores a release without it and the scrollbar would not hear of its own.
    setState(ZKObjectState::MouseDown, true);
    if (scrollbarsMouseDown(button, m_hScrollbar.get(), m_vScrollbar.get()))
        return true;
    if (!pressInBrowseTool(button)) {
        // Nobody took the press, so the state is undone; otherwise the next press would be refused
        // as a second button.
        setState(ZKObjectState::MouseDown, false);
        return false;
    }
    return true;
}

bool ZKField::handleMouseUp(uint16_t button, ZKButtonRelease release)
{
    if (hasState(ZKObjectState::MenuMode) || currentTool() != ZKTool::Browse)
        return ZKControl::handleMouseUp(button, release);
    // A release with no press before it is dropped, unless the field is accepting a drop.
    if (!hasState(ZKObjectState::MouseDown) && !hasState(ZKControlState::AcceptsDrop))
        return false;
    // Cleared before anyone handles the release, so the press is over whoever takes it.
    setState(ZKObjectState::MouseDown, false);
    if (scrollbarsMouseUp(button, m_hScrollbar.get(), m_vScrollbar.get()))
        return true;
    return releaseInBrowseTool(button, release);
}

// A double click selects by words in an editable field.
bool ZKField::handleDoubleDown(uint16_t button)
{
    if (currentTool() != ZKTool::Browse || button != kMainButton)
        return ZKControl::handleDoubleDown(button);
    if (scrollbarsDoubleDown(button, m_hScrollbar.get(), m_vScrollbar.get()))
        return true;
    gZKInput.clickField = this;
    // In such a list a double click counts as two single clicks; handleDoubleUp does the same for
    // the release.
    if (isList() && hasFlag(ZKFieldFlag::ToggleHilites))
        return handleMouseDown(button);
    const bool editable = !isLocked() && !(gZKInput.modifiers & kZKModifierCommand);
    // A field that is in the traversal order but not yet active leaves the double click to
    // ZKControl. One outside that order selects words even when inactive.
    if (!editable || (gZKInput.activeField != this && hasFlag(ZKObjectFlag::TraversalOn)))
        return ZKControl::handleDoubleDown(button);
    // Lets handleMouseMove extend the selection while the button stays down.
    setState(ZKObjectState::MouseDown, true);
    setState(ZKFieldState::PressedOnSelection, false);
    selectByPoint(gZKInput.click, Unit::Words);
    return true;
}

bool ZKField::handleDoubleUp(uint16_t button)
{
    if (currentTool() != ZKTool::Browse || button != kMainButton)
        return ZKControl::handleDoubleUp(button);
    // Tested before the scrollbars, so a selection dragged onto one of them is still ended here.
    if (hasState(ZKFieldState::ExtendingSelection)) {
        ZKObjectPin pin(this);
        setState(ZKObjectState::MouseDown, false);
        endSelection();
        gZKUndo.clear();
        markForListeners();
        // Sent last, when the selection is finished and the button state cleared, so that a
        // handler finds the field settled.
        sendMessage(kZKNameSelectionChanged);
        return true;
    }
    if (scrollbarsDoubleUp(button, m_hScrollbar.get(), m_vScrollbar.get()))
        return true;
    if (isList() && hasFlag(ZKFieldFlag::ToggleHilites))
        return handleMouseUp(button, ZKButtonRelease::Inside);
    return ZKControl::handleDoubleUp(button);
}
