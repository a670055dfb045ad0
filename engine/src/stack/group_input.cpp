// The group's side of the keyboard focus. Routing keys and the mouse to its children, its scrollbars and its radio
// buttons needs the window's input, which is not built yet.
#include "stack/group.h"
#include "support/unavailable.h"

namespace {

constexpr const char* kInput = "keyboard and mouse input";

} // namespace

void ZKGroup::gainKeyboardFocus()
{
    ZKUnavailable(kInput);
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

bool ZKGroup::takeFocusForward(bool)
{
    return ZKUnavailable(kInput);
}

bool ZKGroup::takeFocusBackward(bool)
{
    return ZKUnavailable(kInput);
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
