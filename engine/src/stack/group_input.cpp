// The group's side of the keyboard focus and the keys. The mouse is in group_mouse.cpp.
#include "object/deletion_pool.h"
#include "runloop/input_globals.h"
#include "runloop/key_codes.h"
#include "stack/card.h"
#include "stack/group.h"

#include <algorithm>

// Keeps track of which child has the keyboard focus and passes keys to it. m_focusedChild is the
// child with the focus now, m_lastFocusedChild the one that gets it back when the group gains it
// again. The takeFocus methods go through moveFocus, which offers the focus to the children in
// turn, and acceptFocus records the one that took it. Focus changes can run handlers that move the
// focus or delete children, so moveFocus walks a list of handles, and it and acceptFocus look at
// m_focusedChild again after such calls.
void ZKGroup::gainKeyboardFocus()
{
    if (hasState(ZKObjectState::Focused))
        return;
    ZKObjectPin pin(this);
    // With no child remembered, acceptFocus sets m_lastFocusedChild during this call, and the code
    // below then gives that child the focus. If none takes it, the card is asked to move on.
    if (!m_lastFocusedChild && !takeFocusForward(true)) {
        if (ZKCard* card = getCard())
            card->takeFocusForward(false);
        return;
    }
    if (ZKControl* child = m_lastFocusedChild.getAs<ZKControl>()) {
        m_focusedChild = child;
        setState(ZKObjectState::Focused, true);
        child->gainKeyboardFocus();
    }
}

void ZKGroup::loseKeyboardFocus()
{
    if (ZKControl* child = m_focusedChild.getAs<ZKControl>()) {
        m_lastFocusedChild = child;
        m_focusedChild.reset();
        child->loseKeyboardFocus();
    }
    ZKControl::loseKeyboardFocus();
}

// The first child that claims the focus for the control keeps it for the group.
bool ZKGroup::claimFocusFor(ZKControl* control)
{
    for (ZKControl* child : m_children) {
        if (child->claimFocusFor(control)) {
            m_lastFocusedChild = child;
            return true;
        }
    }
    loseKeyboardFocus();
    return false;
}

bool ZKGroup::takeFocusForward(bool fromStart)
{
    return moveFocus(fromStart, ZKFocusOrder::Forward);
}

bool ZKGroup::takeFocusBackward(bool fromEnd)
{
    return moveFocus(fromEnd, ZKFocusOrder::Backward);
}

// Offers the focus to the children in turn, from the focused one or from the edge.
bool ZKGroup::moveFocus(bool fromEdge, ZKFocusOrder order)
{
    bool forward = order == ZKFocusOrder::Forward;
    // A tab group that has the focus refuses to pass it between its children here.
    // moveFocusByArrow clears Focused to get past this test.
    bool keepsArrows = hasState(ZKObjectState::Focused) && hasFlag(ZKGroupFlag::TabGroupBehavior);
    if (keepsArrows || !hasFlag(ZKObjectFlag::TraversalOn) || !isVisibleOrShown())
        return false;
    // handleKeyDown keeps the child in m_pendingChild while it handles a key, and a request to
    // move the focus meanwhile is answered with that child.
    if (ZKControl* pending = m_pendingChild.getAs<ZKControl>()) {
        m_focusedChild = pending;
        return true;
    }

    ZKObjectPin pin(this);
    std::vector<ZKObjectHandle> children = ZKHandlesOf(m_children);
    if (!forward)
        std::reverse(children.begin(), children.end());
    ZKControl* focused = focusedChild();
    auto start = children.begin();
    // The search starts at the focused child itself, which lets a nested group move the focus
    // inside it first. With A, B, C and B focused, going forward offers it to B, then C; from the
    // edge it would begin at A.
    if (focused && !fromEdge)
        start = std::find_if(children.begin(), children.end(),
                             [focused](const ZKObjectHandle& child) { return child.get() == focused; });
    for (auto child = start; child != children.end(); ++child) {
        auto* control = child->getAs<ZKControl>();
        if (control && (forward ? control->takeFocusForward(fromEdge) : control->takeFocusBackward(fromEdge)))
            return acceptFocus(*control);
    }

    if (hasState(ZKObjectState::Focused) && focused) {
        m_focusedChild.reset();
        focused->loseKeyboardFocus();
        // The child is put back, unless a handler chose another, so that the group's
        // loseKeyboardFocus can still remember it.
        if (!m_focusedChild)
            m_focusedChild = focused;
    }
    return false;
}

bool ZKGroup::acceptFocus(ZKControl& child)
{
    ZKControl* focused = focusedChild();
    // Without a focused child the choice is just recorded; gainKeyboardFocus hands over the focus.
    if (!focused) {
        m_lastFocusedChild = &child;
        return true;
    }
    if (focused == &child)
        return true;
    m_focusedChild.reset();
    focused->loseKeyboardFocus();
    if (m_focusedChild)
        return true; // A handler gave the focus elsewhere.
    m_focusedChild = &child;
    setState(ZKObjectState::Focused, true);
    child.gainKeyboardFocus();
    return true;
}

// An arrow key moves the focus inside a tab group, from the focused child, or round from the other end.
bool ZKGroup::moveFocusByArrow(ZKFocusOrder order)
{
    bool forward = order == ZKFocusOrder::Forward;
    setState(ZKObjectState::Focused, false);
    if (forward ? !takeFocusForward(false) : !takeFocusBackward(false))
        forward ? takeFocusForward(true) : takeFocusBackward(true);
    setState(ZKObjectState::Focused, true);
    return true;
}

bool ZKGroup::handleKeyDown(ZKStringRef text, uint32_t key)
{
    ZKObjectPin pin(this);
    ZKControl* child = focusedChild();
    if (!child) {
        child = m_lastFocusedChild.getAs<ZKControl>();
        if (!child)
            return false;
        m_focusedChild = child;
    }
    if (!hasFlag(ZKGroupFlag::TabGroupBehavior))
        return child->handleKeyDown(text, key);

    switch (key) {
    case kZKKeyLeft:
    case kZKKeyUp:
        return moveFocusByArrow(ZKFocusOrder::Backward);
    case kZKKeyRight:
    case kZKKeyDown:
        return moveFocusByArrow(ZKFocusOrder::Forward);
    case kZKKeyTab:
        if (ZKCard* card = getCard())
            (gZKInput.modifiers & kZKModifierShift) ? card->takeFocusBackward(false) : card->takeFocusForward(false);
        return true;
    default:
        break;
    }
    // The handle tells whether the child outlived its own handler; radioSelect is skipped if it
    // did not.
    ZKObjectHandle handle(child);
    m_pendingChild = child;
    const bool handled = child->handleKeyDown(text, key);
    if (handled && handle)
        radioSelect(0, child);
    m_pendingChild.reset();
    return handled;
}

bool ZKGroup::handleKeyUp(ZKStringRef text, uint32_t key)
{
    ZKControl* child = focusedChild();
    return child && child->handleKeyUp(text, key);
}
