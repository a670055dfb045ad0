// The group's side of the mouse: its scrollbars take it first, then the child under the pointer, one level down from
// the card. In the pointer tool the group may instead be moved and resized as a whole.
#include "controls/scrollbar/scrollbar.h"
#include "object/editing_settings.h"
#include "object/message_state.h"
#include "runloop/input_globals.h"
#include "stack/card.h"
#include "stack/group.h"
#include "stack/tool.h"
#include "support/names.h"

namespace {

constexpr uint16_t kMainButton = 1;

// With these tools the pointer is looked up among scrollbars and children; with any other tool
// handleMouseMove treats the group as a plain control.
bool isPointingTool(ZKTool tool)
{
    return tool == ZKTool::Browse || tool == ZKTool::Help || tool == ZKTool::Pointer;
}

} // namespace

// Callers ask this only in the pointer tool. Any one condition is enough: no child is under the
// mouse, the global setting is off, or this group's own flag refuses it.
bool ZKGroup::isEditedAsWhole() const
{
    return !mouseChild() || !gZKEditing.selectGroupedControls || hasFlag(ZKGroupFlag::NoSelectGroupedControls);
}

void ZKGroup::dropMouseChild()
{
    // The reference is cleared before the child is told, so code that runs from loseMouseFocus
    // already finds no mouse child here.
    if (ZKControl* child = mouseChild()) {
        m_mouseChild.reset();
        child->loseMouseFocus();
    }
}

// As the card does for its controls: the topmost child that takes the move is the one under the mouse. A new one is
// told that the mouse entered, unless it is a group, which announces its own children.
bool ZKGroup::updateMouseFocus(int16_t x, int16_t y, ZKFocusPass pass)
{
    const bool editPass = pass == ZKFocusPass::SelectionHandles;
    ZKObjectPin pin(this);
    // Handlers called in the loop may add or delete children, so it walks a snapshot of handles
    // rather than m_children. A handle whose object is gone yields null and is skipped.
    const std::vector<ZKObjectHandle> layers = ZKHandlesOf(m_children);
    // The last child is the topmost, hence the reverse walk.
    for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer) {
        ZKControl* child = layer->getAs<ZKControl>();
        if (!child)
            continue;
        bool counts = false;
        if (!editPass)
            counts = child->handleMouseMove(x, y);
        else if (ZKGroup* inner = ZKAsGroup(child))
            counts = inner->updateMouseFocus(x, y, ZKFocusPass::SelectionHandles);
        else
            counts = child->isSelected() && child->hitSelectionHandle(x, y) != 0 && child->handleMouseMove(x, y);

        // The child may take the move and be deleted by it, so the handle is tested again before
        // the pointer is used.
        if (counts && *layer) {
            if (mouseChild() == child)
                return true;
            dropMouseChild();
            // Telling the old child that it lost the mouse can delete the new one. The move still
            // counts as taken, but nothing is stored.
            if (!*layer)
                return true;
            m_mouseChild = child;
            if (editPass || ZKAsGroup(child) || child->is(ZKObjectType::Widget))
                return true;
            // The move that found the child came before it was entered, so it is repeated
            // afterwards, provided that the enter handler left the child alive.
            child->handleMouseEnter();
            if (*layer)
                child->handleMouseMove(x, y);
            return true;
        }
        // The child that had the mouse no longer takes the move. Dropping it can change the
        // layers, so the search starts again from the top; with the mouse child cleared, this
        // branch does not repeat for it.
        if (!editPass && *layer && child == mouseChild()) {
            dropMouseChild();
            return updateMouseFocus(x, y, ZKFocusPass::Controls);
        }
    }
    return false;
}

bool ZKGroup::trackPointer(int16_t x, int16_t y)
{
    // While a press lasts, its child gets the moves first, ahead of the scrollbars and of children
    // above it. The first move it declines ends that, and the ordinary search follows.
    if (m_mousePressed) {
        if (ZKControl* child = mouseChild(); child && child->handleMouseMove(x, y))
            return true;
        m_mousePressed = false;
    }
    if (scrollbarsMouseMove(x, y, m_hScrollbar.get(), m_vScrollbar.get())) {
        dropMouseChild();
        return true;
    }
    // A selected group takes the move even where no child does.
    if (ZKControl::handleMouseMove(x, y))
        return updateMouseFocus(x, y, ZKFocusPass::Controls) || isSelected();
    dropMouseChild();
    return false;
}

bool ZKGroup::handleMouseMove(int16_t x, int16_t y)
{
    if (!takesMouse())
        return false;
    if (hasState(ZKObjectState::MenuMode))
        return ZKObject::handleMouseMove(x, y);
    ZKObjectPin pin(this);
    // While the group itself is being moved or grabbed, its children are not searched, so the
    // mouse child stays as it was.
    if (hasState(ZKBits(ZKControlState::Moving, ZKControlState::Grabbed)) || !isPointingTool(currentTool()))
        return ZKControl::handleMouseMove(x, y);
    m_mousePosition = {x, y};
    return trackPointer(x, y);
}

bool ZKGroup::handleMouseDown(uint16_t button)
{
    if (hasState(ZKObjectState::MenuMode))
        return ZKObject::handleMouseDown(button);
    ZKObjectPin pin(this);
    const ZKTool tool = currentTool();
    if (tool == ZKTool::Pointer && isEditedAsWhole()) {
        if (button != kMainButton) {
            sendMessageWithInteger(kZKNameMouseDown, button);
        } else if (!hasState(ZKObjectState::MouseDown)) {
            // The state marks a gesture as begun. A second press during it is swallowed, and
            // handleMouseUp finishes a gesture only if it finds the state set.
            setState(ZKObjectState::MouseDown, true);
            beginEditGesture(ZKEditGesture::Press);
        }
        return true;
    }
    if (tool == ZKTool::Browse && scrollbarsMouseDown(button, m_hScrollbar.get(), m_vScrollbar.get()))
        return true;
    return pressChild(&ZKControl::handleMouseDown, button);
}

// The group counts as pressed for as long as the child under the mouse takes the press.
bool ZKGroup::pressChild(bool (ZKControl::*press)(uint16_t), uint16_t button)
{
    ZKControl* child = mouseChild();
    if (!child)
        return false;
    // Both marks are set before the child is called, so that code run by the press, such as
    // handleDragStart, sees the group as pressed. They are taken back if the child declines.
    m_mousePressed = true;
    setState(ZKObjectState::MouseDown, true);
    if ((child->*press)(button))
        return true;
    m_mousePressed = false;
    setState(ZKObjectState::MouseDown, false);
    return false;
}

bool ZKGroup::handleMouseUp(uint16_t button, ZKButtonRelease release)
{
    if (hasState(ZKObjectState::MenuMode))
        return ZKObject::handleMouseUp(button, release);
    ZKObjectPin pin(this);
    if (scrollbarsMouseUp(button, m_hScrollbar.get(), m_vScrollbar.get()))
        return true;
    const ZKTool tool = currentTool();
    if (tool == ZKTool::Pointer && isEditedAsWhole()) {
        if (button != kMainButton) {
            sendMessageWithInteger(release == ZKButtonRelease::Outside ? kZKNameMouseRelease : kZKNameMouseUp, button);
            return true;
        }
        // A release with no press before it finds the state already clear and is left unhandled.
        if (!changeState(ZKObjectState::MouseDown, false))
            return false;
        finishMoveOrResize(ZKGestureEndOfRelease(release));
        return true;
    }

    setState(ZKObjectState::MouseDown, false);
    ZKControl* child = mouseChild();
    // Both radioSelect and the release can delete the child. The handle shows whether it still
    // exists, and is also empty when there was no child at all.
    ZKObjectHandle handle(child);
    // The child is on record here only while its release is being handled.
    m_pendingChild = child;
    const bool selectsRadio = tool != ZKTool::Pointer;
    if (selectsRadio)
        radioSelect(0, child);
    m_mousePressed = false;
    const bool handled = handle && child->handleMouseUp(button, release);
    m_pendingChild.reset();
    if (!handled)
        return false;
    // The release may have changed the hilites, so the choice is settled a second time, but only
    // for a child that took the release and still exists.
    if (selectsRadio && handle)
        radioSelect(0, child);
    return true;
}

bool ZKGroup::handleDoubleDown(uint16_t button)
{
    ZKObjectPin pin(this);
    if (scrollbarsDoubleDown(button, m_hScrollbar.get(), m_vScrollbar.get()))
        return true;
    if (currentTool() == ZKTool::Pointer && isEditedAsWhole()) {
        sendMessageWithInteger(kZKNameMouseDoubleDown, button);
        return true;
    }
    return pressChild(&ZKControl::handleDoubleDown, button);
}

bool ZKGroup::handleDoubleUp(uint16_t button)
{
    ZKObjectPin pin(this);
    if (scrollbarsDoubleUp(button, m_hScrollbar.get(), m_vScrollbar.get()))
        return true;
    if (currentTool() == ZKTool::Pointer && isEditedAsWhole()) {
        sendMessageWithInteger(kZKNameMouseDoubleUp, button);
        return true;
    }
    ZKControl* child = mouseChild();
    // The press ends before the child hears of the release, so a move made by its handler is no
    // longer sent to it first.
    m_mousePressed = false;
    setState(ZKObjectState::MouseDown, false);
    return !child || child->handleDoubleUp(button);
}

// The child that holds the control becomes the one under the mouse, and so does the group on its own owner.
void ZKGroup::takeMouseFocus(ZKControl* control)
{
    // Climbs to the direct child. For a control in group B inside this group, the climb stops at
    // B. A control from elsewhere ends at null and leaves the mouse child alone.
    ZKObject* level = control;
    while (level && level->owner() != this)
        level = level->owner();
    auto* child = static_cast<ZKControl*>(level);
    if (child && child != mouseChild()) {
        dropMouseChild();
        m_mouseChild = child;
    }
    ZKObject::takeMouseFocus(control);
}

void ZKGroup::loseMouseFocus()
{
    ZKObjectPin pin(this);
    m_mousePressed = false;
    // Only one side announces the leave: the child if there is one, otherwise the group itself.
    if (mouseChild()) {
        setState(ZKControlState::Grabbed, false);
        dropMouseChild();
    } else {
        sendMessage(kZKNameMouseLeave);
    }
    setState(ZKBits(ZKObjectState::MouseDown, ZKControlState::TrackingHScrollbar, ZKControlState::TrackingVScrollbar),
             false);
}

// Clears the press down the chain of nested mouse groups. No messages are sent and the mouse
// children stay in place.
void ZKGroup::clearPressedState()
{
    m_mousePressed = false;
    setState(ZKObjectState::MouseDown, false);
    if (ZKGroup* inner = ZKAsGroup(mouseChild()))
        inner->clearPressedState();
}

// A group whose buttons make a choice does not start a drag of its own.
void ZKGroup::handleDragStart()
{
    const bool choosing = hasFlag(ZKGroupFlag::RadioBehavior) || hasFlag(ZKGroupFlag::TabGroupBehavior);
    // m_mousePressed is set only by pressChild, so a press on a scrollbar or on the group as a
    // whole starts no drag here.
    if (!m_mousePressed || choosing || currentTool() != ZKTool::Browse)
        return;
    if (ZKControl* child = mouseChild())
        return child->handleDragStart();
    ZKObject::handleDragStart();
}
