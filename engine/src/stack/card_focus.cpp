// The card's side of the keyboard focus. Routing keys and the mouse to the controls needs the window's input, which
// is not built yet.
#include "stack/card.h"
#include "stack/group.h"
#include "support/unavailable.h"

namespace {

constexpr const char* kInput = "keyboard and mouse input";

} // namespace

void ZKCard::gainKeyboardFocus()
{
    ZKControl* control = m_previousFocused.getAs<ZKControl>();
    if (!control || m_focused)
        return;
    m_focused = control;
    control->gainKeyboardFocus();
}

void ZKCard::loseKeyboardFocus()
{
    ZKControl* control = m_focused.getAs<ZKControl>();
    if (!control)
        return;
    m_previousFocused = control;
    m_focused.reset();
    control->loseKeyboardFocus();
}

ZKControl* ZKCard::getFocusedControl() const
{
    ZKControl* control = m_focused.getAs<ZKControl>();
    while (ZKGroup* group = ZKAsGroup(control)) {
        if (!group->focusedChild())
            break;
        control = group->focusedChild();
    }
    return control;
}

ZKControl* ZKCard::getMouseControl() const
{
    ZKControl* control = m_mouseControl.getAs<ZKControl>();
    while (ZKGroup* group = ZKAsGroup(control)) {
        if (!group->mouseChild())
            break;
        control = group->mouseChild();
    }
    return control;
}

ZKControl* ZKCard::getGlobalMouseControl()
{
    return ZKControl::mouseControl();
}

bool ZKCard::takeFocusForward(bool)
{
    return ZKUnavailable(kInput);
}

bool ZKCard::takeFocusBackward(bool)
{
    return ZKUnavailable(kInput);
}

bool ZKCard::handleKeyDown(ZKStringRef, uint32_t)
{
    return ZKUnavailable(kInput);
}

bool ZKCard::handleKeyUp(ZKStringRef, uint32_t)
{
    return ZKUnavailable(kInput);
}

bool ZKCard::handleMouseMove(int16_t, int16_t)
{
    return ZKUnavailable(kInput);
}

bool ZKCard::handleMouseDown(uint16_t)
{
    return ZKUnavailable(kInput);
}

bool ZKCard::handleMouseUp(uint16_t, bool)
{
    return ZKUnavailable(kInput);
}

bool ZKCard::handleDoubleDown(uint16_t)
{
    return ZKUnavailable(kInput);
}

bool ZKCard::handleDoubleUp(uint16_t)
{
    return ZKUnavailable(kInput);
}

void ZKCard::takeMouseFocus(ZKControl*)
{
    ZKUnavailable(kInput);
}

void ZKCard::loseMouseFocus()
{
    if (ZKControl* control = m_mouseControl.getAs<ZKControl>())
        control->loseMouseFocus();
    m_mouseControl.reset();
}

void ZKCard::handleDragStart()
{
    ZKUnavailable(kInput);
}

void ZKCard::handleTimerMessage(ZKNameRef name, ZKParameter* parameters)
{
    ZKObject::handleTimerMessage(name, parameters);
}
