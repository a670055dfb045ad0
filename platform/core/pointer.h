// The engine's model of the mouse: the window that it is over or grabbed by, the buttons that are held, and the
// counting of clicks. The toolkit's events come in, and the enter, leave, move, down, up and drag reports go out.
#pragma once

#include "platform/core/window.h"

#include <optional>

class ZKPlatformPointer {
public:
    static constexpr uint32_t kButtonCount = 32;

    // Positions are in the coordinates of the window that got the event.
    void handleCrossing(ZKPlatformWindow&, bool entered, ZKPlatformPoint);
    void handleMove(ZKPlatformWindow&, ZKPlatformPoint);
    void handleButton(uint32_t button, bool pressed, uint32_t time);
    void handleScroll(int dx, int dy);

    ZKPlatformModifiers modifiers() const { return m_modifiers; }
    void setModifiers(ZKPlatformModifiers);

    bool isAnyButtonHeld() const { return m_buttons != 0; }
    void grab(ZKPlatformWindow*);
    void ungrab();

    // Ends the press in progress and leaves the window, as when a dialog or a drag takes the mouse away.
    void releaseMouseWindow();
    // Catches up after a drag or a menu, which swallow the release that ends them.
    void resynchronize();
    void windowWasHidden(ZKPlatformWindow&);

    void hideCursorUntilMove();

private:
    void moveTo(ZKPlatformPoint screenPosition);
    bool followHoveredWindow();
    void reportDragOnceFarEnough();
    void press(uint32_t button, uint32_t time);
    void release(uint32_t button, uint32_t time, bool wasGrabbedByEngine);
    bool continuesClick(uint32_t button, uint32_t time) const;
    void forgetPress();

    ZKPlatformOwnedWindow m_hovered;     // What lies under the mouse.
    ZKPlatformOwnedWindow m_mouseWindow; // What gets the reports: the same, but for a grab.
    ZKPlatformOwnedWindow m_cursorHiddenIn;
    ZKPlatformPoint m_position;
    std::optional<ZKPlatformPoint> m_reportedPosition;
    ZKPlatformModifiers m_modifiers = 0;

    uint32_t m_buttons = 0;
    bool m_grabbedByEngine = false;
    bool m_isControlClick = false;
    bool m_dragWasReported = false;

    std::optional<uint32_t> m_clickTime;
    ZKPlatformPoint m_clickPosition;
    uint32_t m_clickButton = 0;
    uint32_t m_clickCount = 0;
};

ZKPlatformPointer& ZKPlatformGetPointer();
