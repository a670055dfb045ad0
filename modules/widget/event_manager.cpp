// The widget event manager turns the mouse, key and timer events that a widget control receives into calls of its
// widget tree's handlers: it finds the widget under the mouse, tracks hover and press, counts clicks, and routes each
// event from the innermost widget outwards.
#include "modules/widget/event_manager.h"

#include "controls/widget/widget.h"
#include "desktop/tooltip.h"
#include "foundation/name.h"
#include "foundation/number.h"
#include "modules/widget/widget_object.h"
#include "object/object_type.h"
#include "runloop/input_globals.h"
#include "runloop/key_codes.h"
#include "stack/stack_globals.h"
#include "support/global.h"

#include <cmath>

namespace {

// The keys with which the engine delivers wheel motion, and the scroll each stands for.
struct ScrollKey {
    uint32_t key;
    int32_t deltaX;
    int32_t deltaY;
};
// Searched in order by keyDown; a key that is not listed scrolls nothing. The wheel-up key, for
// example, gives a horizontal delta of 0 and a vertical delta of -1.
constexpr ScrollKey kScrollKeys[] = {
    {kZKKeyWheelDown, 0, 1},
    {kZKKeyWheelUp, 0, -1},
    {kZKKeyWheelRight, 1, 0},
    {kZKKeyWheelLeft, -1, 0},
};

ZK_GLOBAL ZKWidgetEventManager* gManager = nullptr;

ZKValueRef rootOf(ZKWidget& host)
{
    return host.getImplementation();
}

// A handler passes the event on when it fails or answers true; any other answer, nothing among them, handles it.
bool passesOn(bool succeeded, ZKValueRef answer)
{
    // Compares identity, not content: only the kZKTrue object itself passes the event on.
    return !succeeded || answer == reinterpret_cast<ZKValueRef>(kZKTrue);
}

bool differs(ZKGPoint a, ZKGPoint b)
{
    // Exact comparison of floats is enough here, because mouse positions are converted from whole
    // 16-bit coordinates.
    return !(a.x == b.x && a.y == b.y);
}

} // namespace

// Creates the manager on the first call and copies the double-click settings then; later changes
// to gZKInputSettings do not reach it.
ZKWidgetEventManager& ZKWidgetEventManager::current()
{
    if (!gManager) {
        gManager = new ZKWidgetEventManager;
        gManager->m_doubleClickInterval = gZKInputSettings.doubleClickInterval;
        gManager->m_doubleClickDistance = gZKInputSettings.doubleClickDelta;
    }
    return *gManager;
}

// Hands back the previous target so that the caller can restore it afterwards. The manager does
// not retain either one.
ZKValueRef ZKWidgetEventManager::setTarget(ZKValueRef target)
{
    return std::exchange(m_target, target);
}

bool ZKWidgetEventManager::hostedBy(ZKValueRef widget, const ZKWidget& host) const
{
    return widget && ZKWidgetBase::getHost(widget) == &host;
}

// Walks from the start up through its parents. With A inside B inside a root, A's handler sees a
// null target, B's sees A and the root's sees B. UntilHandled stops at the first handler that
// takes the event; EveryAncestor ignores the answers.
void ZKWidgetEventManager::route(ZKValueRef start, ZKNameRef handler, Routing routing, ZKValueRef* arguments,
                                 uint32_t count)
{
    // Handlers run during the walk, and m_target is a plain pointer, so the start is held here
    // until the walk is over.
    ZKRef<ZKValueRef> pinned = ZKRef<ZKValueRef>::retain(start);
    // A handler can cause another route; saving and restoring the target gives the outer handler
    // its own target back.
    ZKValueRef saved = std::exchange(m_target, start);
    for (ZKRef<ZKValueRef> each = pinned; each; each = ZKRef<ZKValueRef>::retain(ZKWidgetBase::getParent(each))) {
        if (m_target == each.get())
            m_target = kZKNull;
        // A widget without the handler passes the event on; the machine's answer for a missing handler is nothing,
        // which a handler of its own answers when it takes the event.
        if (ZKWidgetBase::hasHandler(each, handler)) {
            ZKRef<ZKValueRef> answer;
            bool succeeded = ZKWidgetBase::dispatch(each, handler, arguments, count, &answer);
            if (routing == Routing::UntilHandled && !passesOn(succeeded, answer))
                break;
        }
        m_target = each.get();
    }
    m_target = saved;
}

// Only a root makes its host the mouse control; entering an inner widget just runs the handlers.
void ZKWidgetEventManager::enter(ZKValueRef widget)
{
    route(widget, ZKNAME("OnMouseEnter"), Routing::EveryAncestor);
    ZKWidgetBase* object = ZKWidgetBase::of(widget);
    if (object && object->isRoot())
        ZKControl::setMouseControl(object->host);
}

void ZKWidgetEventManager::leave(ZKValueRef widget)
{
    ZKRef<ZKValueRef> pinned = ZKRef<ZKValueRef>::retain(widget);
    route(widget, ZKNAME("OnMouseLeave"), Routing::EveryAncestor);
    ZKWidgetBase* object = ZKWidgetBase::of(widget);
    // Cleared only while it is still this host, so that a control which has taken the mouse in the
    // meantime keeps it.
    if (object && object->isRoot() && ZKControl::mouseControl() == object->host)
        ZKControl::setMouseControl(nullptr);
}

void ZKWidgetEventManager::mouseCancel(ZKValueRef start)
{
    // The press is wiped before any handler runs, so code called from OnMouseCancel finds no press
    // in progress and cannot cancel it twice.
    m_clickButton = 0;
    m_buttonState = 0;
    ZKRef<ZKValueRef> pressed = std::move(m_pressed);
    ZKWidget* host = ZKWidgetBase::getHost(pressed);
    // The press is over: a control still marked as pressed would ignore the next press of the pointer tool.
    if (host)
        host->setState(ZKObjectState::MouseDown, false);
    if (host && host->isRunMode())
        route(start ? start : pressed.get(), ZKNAME("OnMouseCancel"), Routing::UntilHandled);
}

bool ZKWidgetEventManager::mouseMove(ZKWidget& host, int16_t x, int16_t y)
{
    if (!host.isRunMode())
        return false;
    ZKGPoint point = {float(x), float(y)};
    ZKRef<ZKValueRef> hit = ZKRef<ZKValueRef>::retain(ZKWidgetBase::hitTest(rootOf(host), point));
    // The selection handles of a selected host may lie where the hit test finds no widget; the
    // root then stands in as the hit.
    if (!hit && host.isSelected() && host.hitSelectionHandle(x, y) != 0)
        hit.assign(rootOf(host));
    // Hover or press belongs to another host, and this one was not hit: its state is left alone,
    // or a miss here would end the hover there.
    if (!hit && ((m_hovered && !hostedBy(m_hovered, host)) || (m_pressed && !hostedBy(m_pressed, host))))
        return false;
    // Compared before the new position is stored. When moveAgain replays the stored position this
    // is false, so hover is updated without a further OnMouseMove.
    bool moved = differs(point, m_mousePosition);
    m_mousePosition = point;

    // A press captures the mouse. With A pressed, moving onto B sends OnMouseLeave to A and
    // nothing to B; moving back sends OnMouseEnter to A. Every real move goes to A, wherever the
    // mouse is.
    if (m_pressed) {
        ZKRef<ZKValueRef> pressed = m_pressed;
        if (hit.get() != m_hovered.get()) {
            if (hit.get() == pressed.get())
                route(pressed, ZKNAME("OnMouseEnter"), Routing::EveryAncestor);
            else if (m_hovered.get() == pressed.get())
                route(pressed, ZKNAME("OnMouseLeave"), Routing::EveryAncestor);
            m_hovered = hit;
        }
        if (moved)
            route(pressed, ZKNAME("OnMouseMove"), Routing::EveryAncestor);
        return true;
    }
    if (!hit) {
        if (ZKRef<ZKValueRef> hovered = std::move(m_hovered))
            leave(hovered);
        return false;
    }
    if (hit.get() != m_hovered.get()) {
        // Moved out first, so that the OnMouseLeave handlers already find nothing hovered.
        if (ZKRef<ZKValueRef> old = std::move(m_hovered))
            leave(old);
        m_hovered = hit;
        enter(hit);
        if (host.currentTool() == ZKTool::Browse && gZKStacks.tooltip)
            gZKStacks.tooltip->setTip(host.tooltip());
    }
    // Tested again because the handlers run by leave and enter may have changed or cleared the
    // hover.
    if (moved && m_hovered)
        route(m_hovered, ZKNAME("OnMouseMove"), Routing::EveryAncestor);
    return true;
}

bool ZKWidgetEventManager::mouseDown(ZKWidget& host, uint16_t button)
{
    // The button indexes a bit of a 32-bit mask, and shifting by 32 or more is undefined.
    if (!host.isRunMode() || !m_hovered || button >= 32)
        return false;
    const uint32_t bit = 1u << button;
    if (m_buttonState & bit)
        return true;
    // The first button down fixes the pressed widget and the click button. If button 1 is followed
    // by button 3, the mask goes from binary 10 to 1010, and button 3 gets no OnMouseDown of its
    // own.
    if (m_buttonState == 0) {
        m_pressed = m_hovered;
        m_clickButton = button;
    }
    m_buttonState |= bit;
    ZKWidget* pressedHost = ZKWidgetBase::getHost(m_pressed);
    if (pressedHost)
        pressedHost->setState(ZKObjectState::MouseDown, true);
    if (!pressedHost || !pressedHost->isRunMode())
        return false;
    if (button != m_clickButton)
        return true;

    uint32_t time = gZKInput.eventTime;
    // Unsigned subtraction survives a wrap of the clock: from 0xFFFFFFF0 to 0x10 is 32. The
    // distance is tested on each axis separately, so with a limit of 5 a click 5 across and 5 down
    // still continues the series.
    bool continues = time - m_lastClickTime <= m_doubleClickInterval &&
                     std::fabs(m_mousePosition.x - m_clickPosition.x) <= m_doubleClickDistance &&
                     std::fabs(m_mousePosition.y - m_clickPosition.y) <= m_doubleClickDistance;
    // The count is not capped at two: a third click close enough in time and place to the second
    // gives 3.
    m_clickCount = continues ? m_clickCount + 1 : 1;
    m_clickPosition = m_mousePosition;
    m_lastClickTime = time;
    m_clickButton = button;
    route(m_hovered, ZKNAME("OnMouseDown"), Routing::UntilHandled);
    return true;
}

bool ZKWidgetEventManager::mouseUp(ZKWidget& host, uint16_t button, bool releasedOutside)
{
    if (!host.isRunMode() || !m_pressed || !hostedBy(m_pressed, host))
        return false;
    if (releasedOutside) {
        mouseCancel(nullptr);
        return true;
    }
    if (button < 32)
        m_buttonState &= ~(1u << button);
    // The press lasts until the last button is up. With buttons 1 and 3 down, releasing 1 leaves
    // binary 1000 and runs no handler; releasing 3 then sends OnMouseUp and OnClick.
    if (m_buttonState != 0)
        return true;
    ZKRef<ZKValueRef> pressed = std::move(m_pressed);
    host.setState(ZKObjectState::MouseDown, false);
    if (host.isRunMode()) {
        route(pressed, ZKNAME("OnMouseUp"), Routing::UntilHandled);
        route(pressed, ZKNAME("OnClick"), Routing::UntilHandled);
    }
    // Reset only after both handlers, which can still read the button through clickButton().
    m_clickButton = 0;
    return true;
}

void ZKWidgetEventManager::keyDown(ZKWidget& host, uint32_t key)
{
    if (!host.isRunMode() || !m_hovered)
        return;
    ZKWidget* hoveredHost = ZKWidgetBase::getHost(m_hovered);
    if (!hoveredHost || !hoveredHost->isRunMode())
        return;
    for (const ScrollKey& scroll : kScrollKeys) {
        if (scroll.key != key)
            continue;
        ZKRef<ZKNumberRef> deltaX;
        ZKRef<ZKNumberRef> deltaY;
        if (!ZKNumberCreateWithInteger(scroll.deltaX, deltaX.out()) ||
            !ZKNumberCreateWithInteger(scroll.deltaY, deltaY.out()))
            return;
        // Plain pointers to the two numbers; deltaX and deltaY own them until route has returned.
        ZKValueRef arguments[] = {reinterpret_cast<ZKValueRef>(deltaX.get()),
                                  reinterpret_cast<ZKValueRef>(deltaY.get())};
        route(m_hovered, ZKNAME("OnMouseScroll"), Routing::UntilHandled, arguments, 2);
        return;
    }
}

bool ZKWidgetEventManager::contains(ZKWidget& host, int16_t x, int16_t y)
{
    return ZKWidgetBase::hitTest(rootOf(host), {float(x), float(y)}) != nullptr;
}

void ZKWidgetEventManager::widgetOpened(ZKWidget& host)
{
    ZKValueRef root = rootOf(host);
    ZKRef<ZKValueRef> pinned = ZKRef<ZKValueRef>::retain(root);
    ZKWidgetBase::open(root);
    ZKTool tool = host.currentTool();
    // A tree is told its tool on opening only when that is not Browse.
    if (tool != ZKTool::Browse)
        ZKWidgetBase::toolChanged(root, tool);
}

void ZKWidgetEventManager::widgetClosed(ZKWidget& host)
{
    ZKRef<ZKValueRef> root = ZKRef<ZKValueRef>::retain(rootOf(host));
    // The press and the hover are ended before the tree is closed, so their last handlers still
    // run in an open tree. The reference above keeps the root alive up to close.
    if (m_pressed && hostedBy(m_pressed, host))
        mouseCancel(nullptr);
    if (m_hovered && hostedBy(m_hovered, host))
        leave(ZKRef<ZKValueRef>(std::move(m_hovered)));
    ZKWidgetBase::close(root);
}

void ZKWidgetEventManager::widgetLostMouseFocus(ZKWidget& host)
{
    if (m_pressed && hostedBy(m_pressed, host))
        mouseCancel(nullptr);
    if (m_hovered && m_hovered.get() == rootOf(host))
        leave(ZKRef<ZKValueRef>(std::move(m_hovered)));
}

void ZKWidgetEventManager::moveAgain(ZKValueRef child)
{
    if (ZKWidget* host = ZKWidgetBase::getHost(child))
        mouseMove(*host, int16_t(m_mousePosition.x), int16_t(m_mousePosition.y));
}

void ZKWidgetEventManager::widgetPlaced(ZKValueRef child)
{
    // A child placed inside the hovered widget may now lie under a mouse that has not moved, so
    // the hit is worked out again.
    if (m_hovered && ZKWidgetBase::encloses(m_hovered, child))
        moveAgain(child);
}

void ZKWidgetEventManager::widgetUnplaced(ZKValueRef child)
{
    if (m_hovered && ZKWidgetBase::encloses(child, m_hovered))
        moveAgain(child);
    // The cancel starts at the removed child, not at the pressed widget inside it.
    if (m_pressed && ZKWidgetBase::encloses(child, m_pressed))
        mouseCancel(child);
}

void ZKWidgetEventManager::widgetToolChanged(ZKWidget& host, ZKTool tool)
{
    ZKWidgetBase::toolChanged(rootOf(host), tool);
}

void ZKWidgetEventManager::widgetTimer(ZKWidget&, ZKValueRef widget)
{
    if (ZKWidgetBase::of(widget))
        ZKWidgetBase::fireTimer(widget);
}

void ZKWidgetEventManager::paintWidget(ZKWidget& host, ZKGContextRef context)
{
    ZKWidgetBase::paint(rootOf(host), context);
}
