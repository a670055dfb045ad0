// The card's side of the mouse: which control is under it, and what the card itself does with a press where there is
// none.
#include "foundation/name.h"
#include "foundation/scope_guard.h"
#include "object/current_tool.h"
#include "object/dispatch.h"
#include "object/message_state.h"
#include "object/selection_list.h"
#include "runloop/display_connection.h"
#include "runloop/input_globals.h"
#include "runloop/runloop_globals.h"
#include "stack/card.h"
#include "stack/group.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "stack/tooltip.h"
#include "support/names.h"
#include "support/unavailable.h"

namespace {

constexpr uint16_t kLeftButton = 1;
constexpr uint16_t kRightButton = 3;

bool isButtonDown(uint16_t button)
{
    return (gZKInput.buttons & (1u << (button - 1))) != 0;
}

bool isOtherButton(uint16_t button)
{
    return button > kLeftButton && button <= kRightButton;
}

void hideTooltip()
{
    if (gZKStacks.tooltip)
        gZKStacks.tooltip->cancel();
}

// The control that will get "mouseStillDown": the first below the groups under the mouse.
ZKControl* stillDownTarget(ZKControl* control)
{
    while (ZKGroup* group = ZKAsGroup(control)) {
        if (!group->mouseChild())
            break;
        control = group->mouseChild();
    }
    return control;
}

void scheduleStillDown(ZKObject& object)
{
    if (object.handlesMessage(kZKNameMouseStillDown))
        gZKDisplay->addTimer(&object, kZKNameIdle, gZKRunLoop.idleRate);
}

// Runs with messages locked, as the release already happened while the press was handled.
template <typename Release>
void releaseAtOnce(Release release)
{
    ZKScopedValue lock(gZKMessages.lockMessages, true);
    release();
}

} // namespace

class ZKCardMouse {
public:
    explicit ZKCardMouse(ZKCard& card) : m_card(card) {}

    ZKTool tool() const { return m_card.getStack()->getCurrentTool(&m_card); }
    ZKControl* mouseControl() const { return m_card.m_mouseControl.getAs<ZKControl>(); }

    bool pressOnControl(ZKControl& control, uint16_t button);
    bool pressOnCard(uint16_t button);
    bool moveWhilePressed(int16_t x, int16_t y);
    bool changeMouseControl(ZKControl& control, bool editPass);
    void dropMouseControl(ZKControl& control);

private:
    ZKCard& m_card;
};

bool ZKCardMouse::pressOnControl(ZKControl& control, uint16_t button)
{
    ZKObjectHandle handle(&control);
    if (ZKControl* target = stillDownTarget(&control))
        scheduleStillDown(*target);
    if (!control.handleMouseDown(button) && tool() == ZKTool::Browse)
        m_card.sendMessageWithInteger(kZKNameMouseDown, button);
    if (isButtonDown(button))
        return true;
    releaseAtOnce([&] {
        if (!m_card.handleMouseUp(button, false) && handle)
            control.handleMouseUp(button, false);
    });
    return true;
}

bool ZKCardMouse::pressOnCard(uint16_t button)
{
    scheduleStillDown(m_card);
    if (isOtherButton(button)) {
        m_card.sendMessageWithInteger(kZKNameMouseDown, button);
        return false;
    }
    if (button != kLeftButton)
        return true;

    switch (tool()) {
    case ZKTool::Browse:
        m_card.loseKeyboardFocus();
        m_card.sendMessageWithInteger(kZKNameMouseDown, kLeftButton);
        if (!isButtonDown(kLeftButton))
            releaseAtOnce([&] { m_card.handleMouseUp(kLeftButton, false); });
        return true;
    case ZKTool::Help:
        return true;
    case ZKTool::Eraser:
    case ZKTool::Lasso:
    case ZKTool::Browser:
    case ZKTool::Select:
        return false;
    case ZKTool::Pointer:
        m_card.sendMessageWithInteger(kZKNameMouseDown, kLeftButton);
        return ZKUnavailable("selecting with a marquee");
    default:
        return ZKUnavailable("making controls with the tools");
    }
}

bool ZKCardMouse::moveWhilePressed(int16_t x, int16_t y)
{
    if (ZKControl* control = mouseControl()) {
        if (control->handleMouseMove(x, y))
            return true;
        control->handleMouseMove(x, y);
        return false;
    }
    m_card.sendMessageWithIntegers(kZKNameMouseMove, {x, y});
    return true;
}

bool ZKCardMouse::changeMouseControl(ZKControl& control, bool editPass)
{
    ZKObjectHandle handle(&control);
    ZKControl* previous = mouseControl();
    if (previous == &control)
        return true;
    m_card.m_mouseControl = &control;
    if (previous)
        previous->loseMouseFocus();
    if (!handle)
        return true;
    const bool announcesItself =
        ZKAsGroup(&control) || (control.is(ZKObjectType::Widget) && !gZKDispatch->isDragging());
    if (announcesItself || editPass)
        return true;
    control.handleMouseEnter();
    if (handle)
        control.handleMouseMove(gZKInput.mouse.x, gZKInput.mouse.y);
    return true;
}

void ZKCardMouse::dropMouseControl(ZKControl& control)
{
    m_card.m_mouseControl.reset();
    control.loseMouseFocus();
}

bool ZKCard::updateMouseFocus(int16_t x, int16_t y, bool editPass)
{
    ZKCardMouse mouse(*this);
    const std::vector<ZKObjectHandle> layers = ZKHandlesOf(controls());
    for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer) {
        ZKControl* control = layer->getAs<ZKControl>();
        if (!control)
            continue;
        bool counts = false;
        if (editPass) {
            counts = !ZKAsGroup(control) && control->isSelected() && control->hitSelectionHandle(x, y) != 0 &&
                     control->handleMouseMove(x, y);
        } else {
            counts = control->handleMouseMove(x, y);
        }
        if (counts && *layer)
            return mouse.changeMouseControl(*control, editPass);
        if (!editPass && *layer && control == mouse.mouseControl()) {
            mouse.dropMouseControl(*control);
            return updateMouseFocus(x, y, false);
        }
    }
    return false;
}

bool ZKCard::handleMouseMove(int16_t x, int16_t y)
{
    ZKObjectPin pin(this);
    if (!m_mousePressed && gZKStacks.tooltip)
        gZKStacks.tooltip->mouseMove(x, y, this);
    setState(m_mousePressed || ZKRectangleContainsPoint(m_rect, x, y), ZKCardState::MouseInside);
    ZKNameRef move = gZKDispatch->isDragging() ? kZKNameDragMove : kZKNameMouseMove;
    if (controls().empty()) {
        m_mouseControl.reset();
        sendMessageWithIntegers(move, {x, y});
        return false;
    }
    ZKCardMouse mouse(*this);
    if (m_mousePressed && mouse.moveWhilePressed(x, y))
        return true;

    m_mousePressed = false;
    if (updateMouseFocus(x, y, true) || updateMouseFocus(x, y, false))
        return true;
    hideTooltip();
    sendMessageWithIntegers(move, {x, y});
    return false;
}

bool ZKCard::handleMouseDown(uint16_t button)
{
    ZKObjectPin pin(this);
    hideTooltip();
    gZKInput.clickField = nullptr;
    m_mousePressed = true;
    ZKCardMouse mouse(*this);
    if (ZKControl* control = mouse.mouseControl())
        return mouse.pressOnControl(*control, button);
    return mouse.pressOnCard(button);
}

bool ZKCard::handleMouseUp(uint16_t button, bool releasedOutside)
{
    ZKObjectPin pin(this);
    ZKCardMouse mouse(*this);
    if (ZKControl* control = mouse.mouseControl()) {
        m_mousePressed = false;
        return control->handleMouseUp(button, releasedOutside);
    }
    if (!hasMarquee() && !hasState(ZKCardState::MouseInside)) {
        m_mousePressed = false;
        return false;
    }
    ZKNameRef message = releasedOutside ? kZKNameMouseRelease : kZKNameMouseUp;
    if (isOtherButton(button)) {
        sendMessageWithInteger(message, button);
        return true;
    }
    if (button != kLeftButton)
        return true;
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
                if (!handleDoubleUp(button) && handle)
                    control->handleDoubleUp(button);
            });
    } else if (isOtherButton(button)) {
        sendMessageWithInteger(kZKNameMouseDoubleDown, button);
    } else if (button == kLeftButton && (tool == ZKTool::Browse || tool == ZKTool::Pointer)) {
        sendMessageWithInteger(kZKNameMouseDoubleDown, kLeftButton);
    }
    return true;
}

bool ZKCard::handleDoubleUp(uint16_t button)
{
    ZKObjectPin pin(this);
    ZKCardMouse mouse(*this);
    if (ZKControl* control = mouse.mouseControl()) {
        m_mousePressed = false;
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
    const ZKControl* level = control ? cardLevelControlOf(*control) : nullptr;
    const std::optional<size_t> index = level ? findControlNode(level) : std::nullopt;
    if (!index) {
        loseMouseFocus();
        return;
    }
    ZKControl* reference = m_references[*index].getObject();
    if (m_mouseControl.get() != reference) {
        loseMouseFocus();
        m_mouseControl = reference;
    }
    reference->handleMouseMove(gZKInput.mouse.x, gZKInput.mouse.y);
}

void ZKCard::loseMouseFocus()
{
    hideTooltip();
    setState(false, ZKCardState::MouseInside);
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
    if (!isOpen() || ZKCardMouse(*this).tool() != ZKTool::Browse)
        return;
    ZKObjectPin pin(this);
    bool stillDown = false;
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
    if (stillDown)
        gZKDisplay->addTimer(this, kZKNameIdle, gZKRunLoop.idleRate);
}
