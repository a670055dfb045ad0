// The engine's model of the mouse: the window that it is over or grabbed by, the buttons that are held, and the
// counting of clicks.
#include "platform/core/pointer.h"

#include "platform/core/session.h"
#include "platform/core/window.h"
#include "platform/core/window_object.h"

#include <algorithm>
#include <cstdlib>

namespace {

using Callbacks = ZKPlatformCallbacks;

// The larger of the two axis offsets, so a limit on it bounds a square and not a circle: (10, 10)
// to (13, 17) gives 7.
int32_t distance(ZKPlatformPoint a, ZKPlatformPoint b)
{
    return std::max(std::abs(a.x - b.x), std::abs(a.y - b.y));
}

} // namespace

ZKPlatformPointer& ZKPlatformGetPointer()
{
    static ZKPlatformPointer pointer;
    return pointer;
}

// A leave clears the hovered window only if it is still the one being left. When the enter of the
// next window comes first, the late leave of the old one must not wipe it out.
void ZKPlatformPointer::handleCrossing(ZKPlatformWindow& window, bool entered, ZKPlatformPoint position)
{
    if (entered)
        m_hovered = ZKPlatformOwnedWindow::retain(&window);
    else if (m_hovered.get() == &window)
        m_hovered.reset();
    moveTo(window.mapToScreen(position));
}

void ZKPlatformPointer::handleMove(ZKPlatformWindow& window, ZKPlatformPoint position)
{
    // While a button is held the pressed window gets every move, so only crossings tell what lies under the mouse.
    // A window may report a move outside itself, as a pop-up that holds the mouse does: the mouse is over the window
    // beneath.
    const ZKPlatformPoint onScreen = window.mapToScreen(position);
    if (!isAnyButtonHeld())
        m_hovered =
            ZKPlatformOwnedWindow::retain(window.contains(onScreen) ? &window : ZKPlatformGetWindowAtPoint(onScreen));
    // The handle is emptied before the cursor is shown again, and a move to the same position
    // leaves the cursor hidden.
    if (m_cursorHiddenIn && onScreen != m_position)
        std::exchange(m_cursorHiddenIn, {})->setCursorHidden(false);
    moveTo(onScreen);
}

void ZKPlatformPointer::moveTo(ZKPlatformPoint screenPosition)
{
    m_position = screenPosition;
    // The last reported position was in the old window's coordinates. Forgetting it gives the new
    // window its first move even if the numbers happen to match.
    if (!isAnyButtonHeld() && !m_grabbedByEngine && followHoveredWindow())
        m_reportedPosition.reset();
    if (!m_mouseWindow)
        return;

    const ZKPlatformPoint local = m_mouseWindow->mapFromScreen(screenPosition);
    // Compares local positions, not screen positions: a window that shifts under a resting mouse
    // still gets a move, while a repeat is dropped.
    if (std::exchange(m_reportedPosition, local) == local)
        return;
    ZKPlatformCallbackSend<&Callbacks::mouseMove>(m_mouseWindow.get(), local);
    reportDragOnceFarEnough();
}

// Makes the hovered window the one that gets the reports, and answers whether that changed. A
// hovered window that takes no input counts as none, so the old window is left and nothing is
// entered.
bool ZKPlatformPointer::followHoveredWindow()
{
    ZKPlatformWindow* wanted = m_hovered && m_hovered->acceptsInput() ? m_hovered.get() : nullptr;
    if (wanted == m_mouseWindow.get())
        return false;

    // A handler may wait, and so bring further events; the state is final before any report goes out.
    const auto entered = ZKPlatformOwnedWindow::retain(wanted);
    if (const auto left = std::exchange(m_mouseWindow, entered))
        ZKPlatformCallbackSend<&Callbacks::mouseLeave>(left.get());
    // The handler of the leave may already have sent the mouse elsewhere, in which case this enter
    // would be out of date.
    if (entered && entered.get() == m_mouseWindow.get())
        ZKPlatformCallbackSend<&Callbacks::mouseEnter>(entered.get());
    return true;
}

void ZKPlatformPointer::reportDragOnceFarEnough()
{
    // The window is checked again because the move report that comes just before may have taken it
    // away. With a drag distance of 4, a press at (100, 100) is no drag at (103, 102) but is one
    // at (104, 100).
    if (!m_mouseWindow || !isAnyButtonHeld() || m_dragWasReported ||
        distance(m_position, m_clickPosition) < ZKPlatformGetCallbacks().clickSettings().dragDistance)
        return;
    // Set before the report, so that moves which arrive while the handler waits don't report the
    // drag again.
    m_dragWasReported = true;
    ZKPlatformCallbackSend<&Callbacks::mouseDrag>(m_mouseWindow.get(), m_clickButton);
}

void ZKPlatformPointer::handleButton(uint32_t button, bool pressed, uint32_t time)
{
    // The button number becomes a shift of a 32-bit mask, so it must stay below 32.
    if (button >= kButtonCount || !m_mouseWindow)
        return;
    const uint32_t bit = 1u << button;
    // Drops a press of a held button and a release of one that isn't recorded as held, such as the
    // late release after forgetPress. Past this check the bit surely differs, so the toggle below
    // sets or clears it correctly.
    if (pressed == ((m_buttons & bit) != 0))
        return;

    // The last release ends the grab, but release() still has to know that there was one.
    const bool wasGrabbedByEngine = m_grabbedByEngine;
    m_buttons ^= bit;
    if (!isAnyButtonHeld()) {
        m_grabbedByEngine = false;
        m_dragWasReported = false;
    }
    pressed ? press(button, time) : release(button, time, wasGrabbedByEngine);
}

// The time runs from the last release to this press, in unsigned arithmetic that survives a wrap
// of the clock. With a limit of 500, a release at 1000 and a press at 1200 continue the click; a
// press at 1500 doesn't.
bool ZKPlatformPointer::continuesClick(uint32_t button, uint32_t time) const
{
    const ZKPlatformClickSettings settings = ZKPlatformGetCallbacks().clickSettings();
    return m_clickTime && button == m_clickButton && time - *m_clickTime < settings.doubleClickTime &&
           distance(m_position, m_clickPosition) < settings.doubleClickDistance;
}

void ZKPlatformPointer::press(uint32_t button, uint32_t time)
{
    if (button == kZKPlatformButtonLeft && (m_modifiers & kZKPlatformModifierControl)) {
        button = kZKPlatformButtonRight;
        // Remembered so that the release is also reported as the right button, even if Control is
        // let go first.
        m_isControlClick = true;
    }
    // The count starts at 0: a single click reports 0, a double click 1, a triple click 2.
    m_clickCount = continuesClick(button, time) ? m_clickCount + 1 : 0;
    m_clickButton = button;
    m_clickPosition = m_position;
    ZKPlatformCallbackSend<&Callbacks::mouseDown>(m_mouseWindow.get(), button, m_clickCount);
}

void ZKPlatformPointer::release(uint32_t button, uint32_t time, bool wasGrabbedByEngine)
{
    if (button == kZKPlatformButtonLeft && std::exchange(m_isControlClick, false))
        button = kZKPlatformButtonRight;

    // Under a grab, a release counts as an up wherever the mouse is. Otherwise it must happen over
    // the pressed window, not merely inside its frame with another window on top.
    if (wasGrabbedByEngine || (m_hovered.get() == m_mouseWindow.get() && m_mouseWindow->contains(m_position))) {
        if (button == m_clickButton)
            m_clickTime = time;
        ZKPlatformCallbackSend<&Callbacks::mouseUp>(m_mouseWindow.get(), button, m_clickCount);
    } else {
        // A release elsewhere ends the series, so the next press counts from 0.
        m_clickCount = 0;
        m_clickTime.reset();
        ZKPlatformCallbackSend<&Callbacks::mouseRelease>(m_mouseWindow.get(), button,
                                                         ZKPlatformButtonRelease::Elsewhere);
    }
    // The window was pinned while the button was down. Once no button is held, this sends the
    // leave and enter that were put off.
    moveTo(m_position);
}

void ZKPlatformPointer::handleScroll(int dx, int dy)
{
    if (m_mouseWindow)
        ZKPlatformCallbackSend<&Callbacks::mouseScroll>(m_mouseWindow.get(), dx, dy);
}

void ZKPlatformPointer::setModifiers(ZKPlatformModifiers modifiers)
{
    if (std::exchange(m_modifiers, modifiers) != modifiers)
        ZKPlatformGetCallbacks().modifiersChanged(modifiers);
}

void ZKPlatformPointer::grab(ZKPlatformWindow* window)
{
    if (window && window == m_mouseWindow.get())
        m_grabbedByEngine = true;
}

// A grab outlasts this call while a button is held; handleButton drops it at the last release.
void ZKPlatformPointer::ungrab()
{
    if (!isAnyButtonHeld())
        m_grabbedByEngine = false;
}

// Clears the press without a report. Callers that owe the window a release send it themselves, and
// must read the held buttons first.
void ZKPlatformPointer::forgetPress()
{
    m_buttons = 0;
    m_isControlClick = false;
    m_dragWasReported = false;
    m_clickCount = 0;
    m_clickTime.reset();
}

void ZKPlatformPointer::releaseMouseWindow()
{
    const bool wasPressed = isAnyButtonHeld();
    if (wasPressed)
        forgetPress();
    m_grabbedByEngine = false;

    // Emptied before the reports, so that a handler which brings further events finds no window to
    // report to twice.
    const auto window = std::exchange(m_mouseWindow, {});
    if (!window)
        return;
    if (wasPressed)
        ZKPlatformCallbackSend<&Callbacks::mouseRelease>(window.get(), m_clickButton,
                                                         ZKPlatformButtonRelease::Elsewhere);
    ZKPlatformCallbackSend<&Callbacks::mouseLeave>(window.get());
}

void ZKPlatformPointer::resynchronize()
{
    const uint32_t held = m_buttons;
    const bool wasControlClick = m_isControlClick;
    forgetPress();
    for (uint32_t button = 0; button < kButtonCount; ++button) {
        // Checked for each button, since a handler may take the window away between two reports. A
        // mask of 5 reports buttons 0 and 2.
        if (!m_mouseWindow || !(held >> button & 1))
            continue;
        const uint32_t reported = button == kZKPlatformButtonLeft && wasControlClick ? kZKPlatformButtonRight : button;
        ZKPlatformCallbackSend<&Callbacks::mouseRelease>(m_mouseWindow.get(), reported,
                                                         ZKPlatformButtonRelease::AfterDrop);
    }

    const ZKToolkitPointerState state = ZKPlatformGetToolkit()->pointerState();
    setModifiers(state.modifiers);
    m_hovered = ZKPlatformOwnedWindow::retain(ZKPlatformGetWindowAtPoint(state.position));
    moveTo(state.position);
}

void ZKPlatformPointer::windowWasHidden(ZKPlatformWindow& window)
{
    if (m_hovered.get() == &window)
        m_hovered.reset();
    if (m_mouseWindow.get() != &window)
        return;

    // The release of a press in this window will never come. The window beneath gets a crossing of its own.
    forgetPress();
    m_grabbedByEngine = false;
    // Sends the leave, since the hidden window is no longer hovered, and enters another window if
    // a crossing has already named one.
    moveTo(m_position);
}

void ZKPlatformPointer::hideCursorUntilMove()
{
    if (m_cursorHiddenIn || !m_mouseWindow)
        return;
    // Kept apart from the mouse window, so that the cursor comes back in the window where it was
    // hidden, even if the mouse has since gone to another.
    m_cursorHiddenIn = m_mouseWindow;
    m_cursorHiddenIn->setCursorHidden(true);
}
