// The widget event manager turns the mouse, key and timer events that a widget control receives into calls of its
// widget tree's handlers: it finds the widget under the mouse, tracks hover and press, counts clicks, and routes each
// event from the innermost widget outwards. One manager serves the whole program.
#pragma once

#include "foundation/ref.h"
#include "graphics/geometry/plane_geometry.h"
#include "graphics/types.h"
#include "stack/tool.h"

#include <cfloat>
#include <cstdint>

class ZKWidget;

class ZKWidgetEventManager {
public:
    static ZKWidgetEventManager& current();

    void widgetOpened(ZKWidget& host);
    void widgetClosed(ZKWidget& host);
    void widgetLostMouseFocus(ZKWidget& host);
    void widgetToolChanged(ZKWidget& host, ZKTool tool);
    // The widget timer message fell due for the widget that is its parameter.
    void widgetTimer(ZKWidget& host, ZKValueRef widget);
    // Paints the host's widget tree into a context whose origin is the card's.
    void paintWidget(ZKWidget& host, ZKGContextRef context);

    bool mouseMove(ZKWidget& host, int16_t x, int16_t y);
    bool mouseDown(ZKWidget& host, uint16_t button);
    bool mouseUp(ZKWidget& host, uint16_t button, bool releasedOutside);
    void keyDown(ZKWidget& host, uint32_t key);
    bool contains(ZKWidget& host, int16_t x, int16_t y);

    void widgetPlaced(ZKValueRef child);
    void widgetUnplaced(ZKValueRef child);

    // What the widget library reads, in card coordinates.
    ZKGPoint mousePosition() const { return m_mousePosition; }
    ZKGPoint clickPosition() const { return m_clickPosition; }
    uint32_t clickButton() const { return m_clickButton; }
    uint32_t clickCount() const { return m_clickCount; }
    // The widget that passed the event on to the handler that runs, or null inside the widget it started at.
    ZKValueRef getTarget() const { return m_target; }
    ZKValueRef setTarget(ZKValueRef target);

private:
    enum class Routing : uint8_t { EveryAncestor, UntilHandled };

    void route(ZKValueRef start, ZKNameRef handler, Routing routing, ZKValueRef* arguments = nullptr,
               uint32_t count = 0);
    void enter(ZKValueRef widget);
    void leave(ZKValueRef widget);
    // Ends the press: routes OnMouseCancel from the start, or from the pressed widget when there is none.
    void mouseCancel(ZKValueRef start);
    bool hostedBy(ZKValueRef widget, const ZKWidget& host) const;
    void moveAgain(ZKValueRef child);

    // A position that no mouse produces, so that the first move always counts as one.
    ZKGPoint m_mousePosition{FLT_MIN, FLT_MAX};
    ZKGPoint m_clickPosition{FLT_MIN, FLT_MAX};
    uint32_t m_lastClickTime = 0;
    uint32_t m_clickCount = 0;
    uint32_t m_clickButton = 0;
    uint32_t m_buttonState = 0;
    ZKRef<ZKValueRef> m_hovered;
    ZKRef<ZKValueRef> m_pressed;
    ZKValueRef m_target = nullptr;
    uint32_t m_doubleClickInterval = 0;
    float m_doubleClickDistance = 0;
};
