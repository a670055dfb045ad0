// The group's side of the keyboard focus. Routing keys and the mouse to its children, its scrollbars and its radio
// buttons is not built yet.
#include "object/deletion_pool.h"
#include "stack/card.h"
#include "stack/group.h"
#include "support/unavailable.h"

#include <algorithm>

namespace {

constexpr const char* kInput = "keyboard and mouse input";

} // namespace

void ZKGroup::gainKeyboardFocus()
{
    if (hasState(ZKObjectState::Focused))
        return;
    ZKObjectPin pin(this);
    if (!m_lastFocusedChild && !takeFocusForward(true)) {
        if (ZKCard* card = getCard())
            card->takeFocusForward(false);
        return;
    }
    if (ZKControl* child = m_lastFocusedChild.getAs<ZKControl>()) {
        m_focusedChild = child;
        setState(true, ZKObjectState::Focused);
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
    return moveFocus(fromStart, true);
}

bool ZKGroup::takeFocusBackward(bool fromEnd)
{
    return moveFocus(fromEnd, false);
}

// Offers the focus to the children in turn, from the focused one or from the edge.
bool ZKGroup::moveFocus(bool fromEdge, bool forward)
{
    bool keepsArrows = hasState(ZKObjectState::Focused) && hasFlag(ZKGroupFlag::TabGroupBehavior);
    if (keepsArrows || !hasFlag(ZKObjectFlag::TraversalOn) || !isVisibleOrShown())
        return false;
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
        if (!m_focusedChild)
            m_focusedChild = focused;
    }
    return false;
}

bool ZKGroup::acceptFocus(ZKControl& child)
{
    ZKControl* focused = focusedChild();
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
    setState(true, ZKObjectState::Focused);
    child.gainKeyboardFocus();
    return true;
}

bool ZKGroup::handleKeyDown(ZKStringRef, uint32_t)
{
    return ZKUnavailable(kInput);
}

bool ZKGroup::handleKeyUp(ZKStringRef, uint32_t)
{
    return ZKUnavailable(kInput);
}

bool ZKGroup::handleMouseMove(int16_t, int16_t)
{
    return ZKUnavailable(kInput);
}

bool ZKGroup::handleMouseDown(uint16_t)
{
    return ZKUnavailable(kInput);
}

bool ZKGroup::handleMouseUp(uint16_t, bool)
{
    return ZKUnavailable(kInput);
}

bool ZKGroup::handleDoubleDown(uint16_t)
{
    return ZKUnavailable(kInput);
}

bool ZKGroup::handleDoubleUp(uint16_t)
{
    return ZKUnavailable(kInput);
}

void ZKGroup::takeMouseFocus(ZKControl*)
{
    ZKUnavailable(kInput);
}

void ZKGroup::loseMouseFocus()
{
    if (ZKControl* child = m_mouseChild.getAs<ZKControl>())
        child->loseMouseFocus();
    m_mouseChild.reset();
    ZKControl::loseMouseFocus();
}

void ZKGroup::handleDragStart()
{
    ZKUnavailable(kInput);
}
