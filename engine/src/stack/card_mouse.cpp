// The card's side of the mouse: which control is under it, and what the card itself does with a press where there is
// none.
#include "controls/control_factory.h"
#include "controls/image/image_painting.h"
#include "desktop/tooltip.h"
#include "foundation/name.h"
#include "foundation/scope_guard.h"
#include "object/current_tool.h"
#include "object/dispatch.h"
#include "object/editing_settings.h"
#include "object/message_state.h"
#include "object/selection_list.h"
#include "render/redraw.h"
#include "runloop/attention.h"
#include "runloop/display_connection.h"
#include "runloop/input_globals.h"
#include "runloop/runloop_globals.h"
#include "stack/card.h"
#include "stack/group.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "support/names.h"
#include "support/unavailable.h"

#include <vector>

namespace {

constexpr uint16_t kLeftButton = 1;
constexpr uint16_t kRightButton = 3;

bool isButtonDown(uint16_t button)
{
    // Buttons count from 1 and bits from 0: button 1 tests the value 1 and button 3 tests 1u << 2,
    // which is 4. The number must be at least 1, or the shift count would be negative.
    return (gZKInput.buttons & (1u << (button - 1))) != 0;
}

// True for 2 and 3. Buttons from 4 up are neither left nor other, and the card's handlers below
// use that to swallow them without a mouse message.
bool isOtherButton(uint16_t button)
{
    return button > kLeftButton && button <= kRightButton;
}

// The tools that work on the card's picture: the paint tools and the text tool.
bool paintsOnCard(ZKTool tool)
{
    return tool == ZKTool::Text || ZKToolPaints(tool);
}

void hideTooltip()
{
    if (gZKStacks.tooltip)
        gZKStacks.tooltip->cancel();
}

// The control that will get "mouseStillDown": the first below the groups under the mouse.
ZKControl* stillDownTarget(ZKControl* control)
{
    // A group that holds no mouse child ends the walk and is itself the target, so the result is
    // null only if the argument was.
    while (ZKGroup* group = ZKAsGroup(control)) {
        if (!group->mouseChild())
            break;
        control = group->mouseChild();
    }
    return control;
}

void scheduleStillDown(ZKObject& object)
{
    // Without a handler no timer is started, so a held button costs nothing for objects that don't
    // care. The timer carries the idle message, not "mouseStillDown" itself.
    if (object.handlesMessage(kZKNameMouseStillDown))
        gZKDisplay->addTimer(&object, kZKNameIdle, gZKRunLoop.idleRate);
}

// The card sends "mouseStillDown" to itself, so that it also reaches the stacks above it.
void scheduleCardStillDown(ZKCard& card)
{
    // Any handler from the card up to, but not including, gZKDispatch is enough, and the first one
    // found ends the search. The timer still goes to the card, whose handleTimerMessage turns the
    // idle tick into "mouseStillDown" and lets it travel up from there.
    for (ZKObject* object = &card; object && object != gZKDispatch; object = object->owner()) {
        if (object->handlesMessage(kZKNameMouseStillDown))
            return gZKDisplay->addTimer(&card, kZKNameIdle, gZKRunLoop.idleRate);
    }
}

// Runs with messages locked, as the release already happened while the press was handled.
template <typename Release>
void releaseAtOnce(Release release)
{
    ZKScopedMessageLock lock;
    release();
}

// The control under the mouse and, through its groups, the one inside them that holds the mouse.
std::vector<ZKObjectHandle> mouseChain(ZKControl& control)
{
    // Outermost first: a button in group B inside group A gives A, B, button. Handles are kept
    // instead of pointers because the chain is used after the release was handled, when a script
    // may have deleted some of them.
    std::vector<ZKObjectHandle> chain;
    for (ZKControl* part = &control; part;) {
        chain.emplace_back(part);
        part = part->is(ZKObjectType::Group) ? static_cast<ZKGroup*>(part)->mouseChild() : nullptr;
    }
    return chain;
}

// A control that a script grabbed follows the mouse only while the button is down; the release ends that wherever
// the control lies among groups. The control hears the release while still grabbed, as a grabbed button ends its
// click by what the grab makes of it.
void endGrab(const std::vector<ZKObjectHandle>& chain)
{
    for (const ZKObjectHandle& handle : chain) {
        if (ZKControl* part = handle.getAs<ZKControl>())
            part->setState(ZKControlState::Grabbed, false);
    }
}

} // namespace

// Holds nothing but a reference to the card, so each handler can make a fresh one. What must last
// from one event to the next, such as the mouse control, the pressed flag and the marquee, lives
// in the card and in the globals.
class ZKCardMouse {
public:
    explicit ZKCardMouse(ZKCard& card) : m_card(card) {}

    // Asks the stack each time, so two calls can differ when a script ran between them. The card
    // must have a stack.
    ZKTool tool() const { return m_card.getStack()->getCurrentTool(&m_card); }
    // Null when no control holds the mouse or the one that did is gone. The handlers then treat
    // the event as the card's own.
    ZKControl* mouseControl() const { return m_card.m_mouseControl.getAs<ZKControl>(); }

    bool pressOnControl(ZKControl& control, uint16_t button);
    bool pressOnCard(uint16_t button);
    bool pressWithTool(ZKTool tool);
    bool moveWhilePressed(int16_t x, int16_t y);
    // The point is in the card's coordinates, which are those of the mouse only when this card is under it.
    bool changeMouseControl(ZKControl& control, bool editPass, ZKPoint point);
    void dropMouseControl(ZKControl& control);
    void endMarquee();

private:
    ZKControl* makeControl(ZKObjectType type);
    bool createControl(ZKObjectType type);
    bool startPainting();
    bool pressInPointerTool();
    void stretchMarquee(int16_t x, int16_t y);
    bool isCovered(ZKControl& control, const ZKRectangle& marquee) const;
    void selectByMarquee(ZKControl& control, const ZKRectangle& before, const ZKRectangle& after);

    ZKCard& m_card;
};

// A copy of the template of its kind, placed on the card with an id of the stack. Its "new" message waits until the
// user has drawn it.
ZKControl* ZKCardMouse::makeControl(ZKObjectType type)
{
    ZKControl* model = ZKControlTemplate(type);
    if (!model)
        return nullptr;
    ZKObject* modelOwner = model->owner();
    // The template belongs to the card just for the length of the clone call, which makes the copy
    // for its caller. The old owner goes back before the result is tested, so a failed clone
    // doesn't leave the shared template on this card.
    model->setOwner(&m_card);
    ZKControl* control = model->clone(ZKCloneOwner::Caller);
    model->setOwner(modelOwner);
    if (!control)
        return nullptr;
    control->setOwner(&m_card);
    ZKScopedMessageLock quiet;
    control->attach(ZKPlacement::None, ZKAttachVisibility::Kept);
    // The new control now holds the mouse, so the moves that follow reach it through
    // moveWhilePressed, and the release finds it in handleMouseUp, which ends its creation.
    m_card.m_mouseControl = control;
    return control;
}

bool ZKCardMouse::createControl(ZKObjectType type)
{
    ZKControl* control = makeControl(type);
    if (!control)
        return ZKUnavailable("controls of that kind");
    control->beginCreate(gZKInput.mouse.x, gZKInput.mouse.y);
    return true;
}

// A paint tool paints into the card's image, and makes one the size of the card when there is none.
bool ZKCardMouse::startPainting()
{
    // With an image already on the card this declines, and the press is reported as not handled.
    if (m_card.countControls(ZKObjectType::Image) > 0)
        return false;
    ZKControl* image = makeControl(ZKObjectType::Image);
    if (!image)
        return false;
    // The move comes before the press and may run code that deletes the image. The handle is
    // tested first, so that handleMouseDown isn't called on a dead object.
    ZKObjectHandle handle(image);
    image->setRect(m_card.rect());
    image->handleMouseMove(gZKInput.mouse.x, gZKInput.mouse.y);
    return handle && image->handleMouseDown(kLeftButton);
}

// A press that the card's script leaves alone starts a marquee.
bool ZKCardMouse::pressInPointerTool()
{
    const ZKExecStatus status = m_card.sendMessageWithInteger(kZKNameMouseDown, kLeftButton);
    // A Normal status means a handler took the message, and then the selection stays as it is and
    // no marquee starts. A pending exit to top counts as not taken, and its flag is cleared below
    // so that it ends here.
    if (status == ZKExecStatus::Normal && !gZKAttention.exitToTop)
        return true;
    gZKAttention.exitToTop = false;
    // Shift keeps what is selected, so that the marquee adds to it.
    if (!(gZKInput.modifiers & kZKModifierShift))
        gZKSelection.clear(true);
    m_card.setState(ZKCardState::Marquee, true);
    // The start is kept apart from the rectangle, as stretchMarquee rebuilds the rectangle from
    // this fixed point and the current one on every move. The 1 by 1 rectangle serves as the
    // "before" of the first move.
    gZKStacks.marqueeStart = gZKInput.mouse;
    gZKStacks.marquee = {gZKInput.mouse.x, gZKInput.mouse.y, 1, 1};
    return true;
}

bool ZKCardMouse::isCovered(ZKControl& control, const ZKRectangle& marquee) const
{
    // In Surround mode the whole control must lie inside the marquee; otherwise touching it is
    // enough.
    if (gZKEditing.selectionMode == ZKSelectionMode::Surround)
        return ZKRectangleIsWithin(control.rect(), marquee);
    // A control without width or height, such as a level line of height 0, is tested by its
    // rectangle alone and not by its own intersectsRect.
    if (control.rect().width == 0 || control.rect().height == 0)
        return ZKRectangleIntersects(control.rect(), marquee);
    return control.intersectsRect(marquee);
}

// A control joins the selection as the marquee comes to cover it, and leaves it as the marquee leaves it.
void ZKCardMouse::selectByMarquee(ZKControl& control, const ZKRectangle& before, const ZKRectangle& after)
{
    ZKGroup* group = ZKAsGroup(&control);
    // A group that can't be selected still passes when grouped controls are selected one by one,
    // because its members may be selectable.
    if (!control.isSelectable() && !(group && gZKEditing.selectGroupedControls))
        return;
    // Here the members are tested in place of the group, which itself stays out of the selection.
    // Other groups go on below and are tested as one control.
    if (group && gZKEditing.selectGroupedControls && group->isVisible() &&
        !group->hasFlag(ZKGroupFlag::NoSelectGroupedControls)) {
        for (const ZKObjectHandle& child : ZKHandlesOf(group->children())) {
            if (ZKControl* member = child.getAs<ZKControl>())
                selectByMarquee(*member, before, after);
        }
        return;
    }
    // Only a change between the two rectangles counts. A control outside both keeps its state, so
    // one selected before a Shift press stays selected until the marquee has covered it and left
    // it again.
    const bool covered = isCovered(control, after);
    if (covered == isCovered(control, before))
        return;
    covered ? gZKSelection.add(&control) : gZKSelection.remove(&control);
    if (ZKStack* stack = m_card.getStack())
        stack->dirtyRect(control.getDirtyRect());
    // The flag lets the message out once for each drag, at the first control that changes. The
    // left button's release in handleMouseUp clears it and sends the matching end message.
    if (!std::exchange(m_card.m_selectionStarted, true))
        m_card.sendMessage(kZKNameObjectSelectionStarted);
}

void ZKCardMouse::stretchMarquee(int16_t x, int16_t y)
{
    // The old rectangle is needed twice: to find which controls changed sides, and to tell
    // selectionBoundsChanged what area the marquee leaves.
    const ZKRectangle before = gZKStacks.marquee;
    {
        ZKScopedScreenLock locked;
        const ZKPoint start = gZKStacks.marqueeStart;
        gZKStacks.marquee = ZKRectangleFromPoints(start.x, start.y, x, y);
        // Walks a list of handles, as selectByMarquee can send a message whose script deletes or
        // reorders controls.
        for (const ZKObjectHandle& layer : ZKHandlesOf(m_card.controls())) {
            if (ZKControl* control = layer.getAs<ZKControl>())
                selectByMarquee(*control, before, gZKStacks.marquee);
        }
    }
    m_card.selectionBoundsChanged(before, gZKStacks.marquee);
}

void ZKCardMouse::endMarquee()
{
    m_card.setState(ZKCardState::Marquee, false);
    // Nothing moved, so the same rectangle is passed as old and new. The state is cleared first,
    // so the card no longer counts as having a marquee when the change is announced.
    m_card.selectionBoundsChanged(gZKStacks.marquee, gZKStacks.marquee);
}

bool ZKCardMouse::pressWithTool(ZKTool tool)
{
    // The result says whether the press was used. A tool that neither creates, picks a colour,
    // points nor paints gives false.
    switch (tool) {
    case ZKTool::Button:
        return createControl(ZKObjectType::Button);
    case ZKTool::Field:
        return createControl(ZKObjectType::Field);
    case ZKTool::Graphic:
        return createControl(ZKObjectType::Graphic);
    case ZKTool::Image:
        return createControl(ZKObjectType::Image);
    case ZKTool::Scrollbar:
        return createControl(ZKObjectType::Scrollbar);
    case ZKTool::Player:
        return createControl(ZKObjectType::Player);
    case ZKTool::Dropper:
        // Without a place to put it, the colour becomes the paint colour.
        gZKDisplay->getColorAtPoint(m_card.getStack()->getWindow(), gZKInput.mouse, nullptr);
        m_card.sendMessage(kZKNameColorChanged);
        return true;
    case ZKTool::Pointer:
        return pressInPointerTool();
    default:
        return paintsOnCard(tool) && startPainting();
    }
}

bool ZKCardMouse::pressOnControl(ZKControl& control, uint16_t button)
{
    ZKObjectHandle handle(&control);
    // The timer is set before the press is handled, since the press may run a script that deletes
    // the control or what lies inside it.
    if (ZKControl* target = stillDownTarget(&control))
        scheduleStillDown(*target);
    // A press the control declines falls to the card's script, but only in the Browse tool.
    if (!control.handleMouseDown(button) && tool() == ZKTool::Browse)
        m_card.sendMessageWithInteger(kZKNameMouseDown, button);
    // A script run by the press can last until the user has let go. If so, no later release can be
    // counted on to end this press, and it is delivered here.
    if (isButtonDown(button))
        return true;
    releaseAtOnce([&] {
        // The card goes first, as its handleMouseUp clears the pressed flag, passes the release to
        // the mouse control and ends a grab. The control is called directly only if that returned
        // false and it still exists.
        if (!m_card.handleMouseUp(button, ZKButtonRelease::Inside) && handle)
            control.handleMouseUp(button, ZKButtonRelease::Inside);
    });
    return true;
}

bool ZKCardMouse::pressOnCard(uint16_t button)
{
    scheduleCardStillDown(m_card);
    // Buttons 2 and 3 send their message whatever the tool, and the press is then reported as not
    // handled.
    if (isOtherButton(button)) {
        m_card.sendMessageWithInteger(kZKNameMouseDown, button);
        return false;
    }
    if (button != kLeftButton)
        return true;

    switch (tool()) {
    case ZKTool::Browse:
        // The keyboard focus goes before the message, so that a "mouseDown" script already finds
        // it gone.
        m_card.loseKeyboardFocus();
        m_card.sendMessageWithInteger(kZKNameMouseDown, kLeftButton);
        if (!isButtonDown(kLeftButton))
            releaseAtOnce([&] { m_card.handleMouseUp(kLeftButton, ZKButtonRelease::Inside); });
        return true;
    case ZKTool::Help:
        return true;
    case ZKTool::Eraser:
    case ZKTool::Lasso:
    case ZKTool::Browser:
    case ZKTool::Select:
        // The card does nothing of its own for these four tools and reports the press as unused.
        return false;
    default:
        return pressWithTool(tool());
    }
}

// True ends the card's handling of the move. False means that the control holding the mouse
// declined it, and handleMouseMove then drops the press and looks for a control anew. Without a
// control the card takes the move itself, stretching the marquee if there is one.
bool ZKCardMouse::moveWhilePressed(int16_t x, int16_t y)
{
    if (ZKControl* control = mouseControl()) {
        if (control->handleMouseMove(x, y))
            return true;
        control->handleMouseMove(x, y);
        return false;
    }
    if (m_card.hasMarquee())
        stretchMarquee(x, y);
    m_card.sendMessageWithIntegers(kZKNameMouseMove, {x, y});
    return true;
}

// Returns true on every path, even when the new control has died meanwhile, because the mouse was
// claimed and the search in updateMouseFocus must stop.
bool ZKCardMouse::changeMouseControl(ZKControl& control, bool editPass, ZKPoint point)
{
    ZKObjectHandle handle(&control);
    ZKControl* previous = mouseControl();
    if (previous == &control)
        return true;
    // The new control is recorded before the old one is told, so code run by the leave already
    // sees the new state. That code may also delete the new control, hence the test of the handle
    // after it.
    m_card.m_mouseControl = &control;
    if (previous)
        previous->loseMouseFocus();
    if (!handle)
        return true;
    // Groups, and widgets outside a drag, get neither the enter nor the extra move from here. The
    // pass over selection handles leaves them out for every control.
    const bool announcesItself =
        ZKAsGroup(&control) || (control.is(ZKObjectType::Widget) && !gZKDispatch->isDragging());
    if (announcesItself || editPass)
        return true;
    control.handleMouseEnter();
    if (handle)
        control.handleMouseMove(point.x, point.y);
    return true;
}

void ZKCardMouse::dropMouseControl(ZKControl& control)
{
    // Forgotten before it is told, so that nothing run by the leave still finds it as the mouse
    // control.
    m_card.m_mouseControl.reset();
    control.loseMouseFocus();
}

bool ZKCard::updateMouseFocus(int16_t x, int16_t y, ZKFocusPass pass)
{
    const bool editPass = pass == ZKFocusPass::SelectionHandles;
    ZKCardMouse mouse(*this);
    const std::vector<ZKObjectHandle> layers = ZKHandlesOf(controls());
    // From the last layer to the first, so that of two overlapping controls the upper one gets the
    // mouse. The list holds handles, since each handleMouseMove may run a script that deletes
    // controls.
    for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer) {
        ZKControl* control = layer->getAs<ZKControl>();
        if (!control)
            continue;
        bool counts = false;
        if (editPass) {
            ZKGroup* group = ZKAsGroup(control);
            // Groups search their own members for a handle under the mouse. Any other control must
            // be selected, be hit on a handle and accept the move.
            counts = group ? group->updateMouseFocus(x, y, ZKFocusPass::SelectionHandles)
                           : control->isSelected() && control->hitSelectionHandle(x, y) != 0 &&
                                 control->handleMouseMove(x, y);
        } else {
            counts = control->handleMouseMove(x, y);
        }
        if (counts && *layer)
            return mouse.changeMouseControl(*control, editPass, {x, y});
        // The control that had the mouse has declined it, so it is dropped and the search restarts
        // from the top, as its leave may have changed the layers. With the mouse going from upper
        // C to lower A, C declines and leaves, then the second pass reaches A, which enters with
        // no previous control.
        if (!editPass && *layer && control == mouse.mouseControl()) {
            mouse.dropMouseControl(*control);
            return updateMouseFocus(x, y, ZKFocusPass::Controls);
        }
    }
    return false;
}

// A card that shows a popup menu gives the mouse to the menu, a double click as a single one, until the menu closes.
bool ZKCard::tracksMenu() const
{
    return hasState(ZKObjectState::MenuMode);
}

bool ZKCard::handleMouseMove(int16_t x, int16_t y)
{
    if (tracksMenu())
        return ZKObject::handleMouseMove(x, y);
    ZKObjectPin pin(this);
    if (!m_mousePressed && gZKStacks.tooltip)
        gZKStacks.tooltip->mouseMove(x, y, this);
    // While pressed, the card counts as having the mouse even outside its rectangle. Otherwise
    // handleMouseUp would ignore a release out there.
    setState(ZKCardState::MouseInside, m_mousePressed || ZKRectangleContainsPoint(m_rect, x, y));
    ZKNameRef move = gZKDispatch->isDragging() ? kZKNameDragMove : kZKNameMouseMove;
    if (controls().empty()) {
        m_mouseControl.reset();
        sendMessageWithIntegers(move, {x, y});
        return false;
    }
    ZKCardMouse mouse(*this);
    if (m_mousePressed && mouse.moveWhilePressed(x, y))
        return true;

    // Reached with no press, or after the pressed control declined the move. Clearing the flag
    // makes later moves search again instead of going to moveWhilePressed.
    m_mousePressed = false;
    // Selection handles come first, so that the handle of a selected control can be gripped even
    // where another control lies over it.
    if (updateMouseFocus(x, y, ZKFocusPass::SelectionHandles) || updateMouseFocus(x, y, ZKFocusPass::Controls))
        return true;
    hideTooltip();
    sendMessageWithIntegers(move, {x, y});
    return false;
}

bool ZKCard::handleMouseDown(uint16_t button)
{
    if (tracksMenu())
        return ZKObject::handleMouseDown(button);
    ZKObjectPin pin(this);
    hideTooltip();
    gZKInput.clickField = nullptr;
    // Set before the press is passed on, because a release delivered at once inside it goes
    // through handleMouseUp, which can clear the flag again.
    m_mousePressed = true;
    ZKCardMouse mouse(*this);
    if (ZKControl* control = mouse.mouseControl())
        return mouse.pressOnControl(*control, button);
    return mouse.pressOnCard(button);
}

bool ZKCard::handleMouseUp(uint16_t button, ZKButtonRelease release)
{
    if (tracksMenu())
        return ZKObject::handleMouseUp(button, release);
    ZKObjectPin pin(this);
    ZKCardMouse mouse(*this);
    if (ZKControl* control = mouse.mouseControl()) {
        m_mousePressed = false;
        // The guard runs as the function returns, after the control handled the release, on both
        // paths below. The chain is taken now, since the release may change which child holds the
        // mouse.
        ZKScopeGuard ending([chain = mouseChain(*control)] { endGrab(chain); });
        // A control that a creation tool is drawing is done, and gets its "new" message. A graphic ends its own
        // drawing, which may take several presses.
        if (button == kLeftButton && control->hasState(ZKControlState::Creating) &&
            !control->is(ZKObjectType::Graphic)) {
            control->setState(ZKObjectState::MouseDown, false);
            control->finishMoveOrResize(ZKGestureEnd::Silently);
            return true;
        }
        return control->handleMouseUp(button, release);
    }
    // The press or the mouse isn't this card's, so the release is left to others.
    if (!hasMarquee() && !hasState(ZKCardState::MouseInside)) {
        m_mousePressed = false;
        return false;
    }
    ZKNameRef message = release == ZKButtonRelease::Outside ? kZKNameMouseRelease : kZKNameMouseUp;
    if (isOtherButton(button)) {
        sendMessageWithInteger(message, button);
        return true;
    }
    if (button != kLeftButton)
        return true;
    // The marquee is closed before the messages, so their scripts run with it already ended.
    if (hasMarquee())
        mouse.endMarquee();
    // The end message goes out only if this drag sent a start.
    if (std::exchange(m_selectionStarted, false))
        sendMessage(kZKNameObjectSelectionEnded);
    const ZKTool tool = mouse.tool();
    if (tool == ZKTool::Browse || tool == ZKTool::Pointer)
        sendMessageWithInteger(message, kLeftButton);
    else if (tool == ZKTool::Help)
        sendHelp();
    m_mousePressed = false;
    return true;
}

bool ZKCard::handleDoubleDown(uint16_t button)
{
    if (tracksMenu())
        return ZKObject::handleMouseDown(button);
    ZKObjectPin pin(this);
    ZKCardMouse mouse(*this);
    const ZKTool tool = mouse.tool();
    if (ZKControl* control = mouse.mouseControl()) {
        ZKObjectHandle handle(control);
        m_mousePressed = true;
        if (!control->handleDoubleDown(button) && tool == ZKTool::Browse)
            sendMessageWithInteger(kZKNameMouseDoubleDown, kLeftButton);
        if (!isButtonDown(button))
            releaseAtOnce([&] {
                // As in pressOnControl, a second click that is already over gets its release here,
                // the control itself being asked only if the card returned false.
                if (!handleDoubleUp(button) && handle)
                    control->handleDoubleUp(button);
            });
    } else if (isOtherButton(button)) {
        sendMessageWithInteger(kZKNameMouseDoubleDown, button);
    } else if (button == kLeftButton && (tool == ZKTool::Browse || tool == ZKTool::Pointer)) {
        // Without a control, other tools send nothing for a left double click, yet it still counts
        // as handled.
        sendMessageWithInteger(kZKNameMouseDoubleDown, kLeftButton);
    }
    return true;
}

bool ZKCard::handleDoubleUp(uint16_t button)
{
    if (tracksMenu())
        return ZKObject::handleMouseUp(button, ZKButtonRelease::Inside);
    ZKObjectPin pin(this);
    ZKCardMouse mouse(*this);
    if (ZKControl* control = mouse.mouseControl()) {
        m_mousePressed = false;
        ZKScopeGuard ending([chain = mouseChain(*control)] { endGrab(chain); });
        return control->handleDoubleUp(button);
    }
    if (isOtherButton(button)) {
        sendMessageWithInteger(kZKNameMouseDoubleUp, button);
        return true;
    }
    if (button != kLeftButton)
        return true;
    const ZKTool tool = mouse.tool();
    if (tool == ZKTool::Pointer) {
        getStack()->changeFocus(nullptr);
        // With Option the double click opens the script instead: the card isn't selected and no
        // message is sent.
        if (gZKInput.modifiers & kZKModifierOption) {
            sendEditScript();
            return true;
        }
        gZKSelection.selectOnly(this);
    }
    if (tool == ZKTool::Pointer || tool == ZKTool::Browse)
        sendMessageWithInteger(kZKNameMouseDoubleUp, kLeftButton);
    return true;
}

void ZKCard::takeMouseFocus(ZKControl* control)
{
    // The mouse control is always one that lies directly on the card, so a control within a group
    // is replaced by its outermost group. A null control, or one that isn't on this card, just
    // ends the focus.
    const ZKControl* level = control ? cardLevelControlOf(*control) : nullptr;
    const std::optional<size_t> index = level ? findControlNode(level) : std::nullopt;
    if (!index) {
        loseMouseFocus();
        return;
    }
    ZKControl* reference = m_references[*index].getObject();
    // If it already holds the mouse it isn't made to leave and come back; it just gets a move at
    // the current position.
    if (m_mouseControl.get() != reference) {
        loseMouseFocus();
        m_mouseControl = reference;
    }
    reference->handleMouseMove(gZKInput.mouse.x, gZKInput.mouse.y);
}

void ZKCard::loseMouseFocus()
{
    hideTooltip();
    setState(ZKCardState::MouseInside, false);
    // During a press the control keeps the mouse, and the card sends the leave message for itself.
    // Otherwise the control is forgotten first and then told, and the card sends nothing.
    if (ZKControl* control = m_mouseControl.getAs<ZKControl>(); control && !m_mousePressed) {
        m_mouseControl.reset();
        control->loseMouseFocus();
        return;
    }
    sendMessage(gZKDispatch->isDragging() ? kZKNameDragLeave : kZKNameMouseLeave);
}

void ZKCard::handleDragStart()
{
    if (!m_mousePressed || ZKCardMouse(*this).tool() != ZKTool::Browse)
        return;
    if (ZKControl* control = m_mouseControl.getAs<ZKControl>())
        return control->handleDragStart();
    ZKObject::handleDragStart();
}

void ZKCard::handleTimerMessage(ZKNameRef name, ZKParameter* parameters)
{
    if (!ZKNameIsEqualToCaseless(name, kZKNameIdle))
        return ZKObject::handleTimerMessage(name, parameters);
    // Returning without a new timer ends the ticking for a closed card or another tool. isOpen is
    // asked first, as tool needs a stack.
    if (!isOpen() || ZKCardMouse(*this).tool() != ZKTool::Browse)
        return;
    ZKObjectPin pin(this);
    bool stillDown = false;
    // Applies only when no control holds the mouse; a press on a control has its own timer, set by
    // pressOnControl.
    if (!m_mouseControl && gZKInput.buttons != 0) {
        if (sendMessage(kZKNameMouseStillDown) == ZKExecStatus::Error)
            return sendErrorDialog();
        stillDown = true;
    }
    if (handles(ZKHandledMessage::Idle)) {
        if (sendMessage(kZKNameIdle) == ZKExecStatus::Error)
            return sendErrorDialog();
        stillDown = true;
    }
    // Each tick asks for the next one, so the flag really means "go on". Once the button is up and
    // nothing handles "idle", the ticking stops by itself; a script error stops it as well, by
    // returning earlier.
    if (stillDown)
        gZKDisplay->addTimer(this, kZKNameIdle, gZKRunLoop.idleRate);
}
