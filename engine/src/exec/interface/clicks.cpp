// Clicking for a script: a press and a release that go through the same entry points as the user's.
#include "exec/interface/clicks.h"

#include "controls/image/image.h"
#include "foundation/scope_guard.h"
#include "lang/execution_context.h"
#include "object/control.h"
#include "object/dispatch.h"
#include "runloop/display_connection.h"
#include "runloop/input_globals.h"
#include "runloop/runloop_globals.h"
#include "stack/card.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "stack/tool.h"
#include "support/exec_errors.h"
#include "system/services.h"

#include <cmath>

namespace {

// How long the simulated button stays down.
constexpr double kClickLength = 0.2;
// The button state has a bit for each of these.
constexpr uint16_t kLastMouseButton = 16;
constexpr uint16_t kMainButton = 1;
constexpr double kMillisecondsPerSecond = 1000;

uint16_t buttonBit(uint16_t button)
{
    return button >= 1 && button <= kLastMouseButton ? static_cast<uint16_t>(1u << (button - 1)) : 0;
}

void moveMouse(ZKStack* stack, ZKPoint point)
{
    gZKInput.mouse = point;
    ZKPoint window = stack->cardToWindowPoint(point);
    gZKDispatch->handleStackMouseMove(stack, window.x, window.y);
}

// Where `part` of the way from the start to the end lies, each axis truncated toward the start.
ZKPoint along(ZKPoint start, ZKPoint end, double part)
{
    return ZKPointMake(start.x + int32_t((end.x - start.x) * part), start.y + int32_t((end.y - start.y) * part));
}

// Travels from the start to the end at the drag speed, moving the mouse each time its position changes; false when
// the wait was aborted.
bool travel(ZKObjectHandle& handle, ZKPoint start, ZKPoint end)
{
    const double distance = std::hypot(double(end.x - start.x), double(end.y - start.y));
    const double duration = distance / gZKInputSettings.dragSpeed;
    const double step = gZKRunLoop.syncRate / kMillisecondsPerSecond;
    const double began = ZKServicesGetCurrentTime();
    for (ZKPoint last = start; last != end && handle;) {
        if (gZKDisplay->wait(step, {.dispatch = true, .anyEvent = true}))
            return false;
        const double elapsed = ZKServicesGetCurrentTime() - began;
        const ZKPoint point = elapsed >= duration ? end : along(start, end, elapsed / duration);
        ZKStack* stack = handle.getAs<ZKStack>();
        if (stack && point != last)
            moveMouse(stack, point);
        last = point;
    }
    return true;
}

// The pointer goes back where it was: over a stack, which sees it move there, or over none. When that stack has
// closed meanwhile, the pointer stays where the click left it.
void restoreMouse(ZKObjectHandle& stack, bool hadStack, ZKPoint point)
{
    ZKStack* before = stack.getAs<ZKStack>();
    if (hadStack && (!before || !before->isOpen()))
        return;
    gZKStacks.mouseStack = before;
    if (before)
        moveMouse(before, point);
    else
        gZKInput.mouse = point;
}

// A click on a polygon being drawn, or painted with the polygon tool, ends it as a double click would.
void endPolygonUnderMouse(ZKStack& stack)
{
    ZKCard* card = stack.currentCard();
    ZKControl* control = card ? card->getMouseControl() : nullptr;
    if (!control)
        return;
    bool drawn = control->is(ZKObjectType::Graphic) && control->hasState(ZKControlState::Creating);
    auto* image = control->is(ZKObjectType::Image) ? static_cast<ZKImage*>(control) : nullptr;
    bool painted = image && image->isPainting() && stack.getCurrentTool(control) == ZKTool::Polygon;
    if (drawn || painted)
        control->handleDoubleUp(kMainButton);
}

} // namespace

void ZKInterfaceExecClickCmd(ZKExecutionContext& context, uint16_t button, ZKPoint point, uint16_t modifiers)
{
    ZKStack* stack = gZKStacks.defaultStack;
    if (!stack || !stack->isOpen())
        return void(context.fail(ZKExecError::ClickStackNotOpen));

    ZKObjectHandle previousStack(gZKStacks.mouseStack);
    const bool hadMouseStack = gZKStacks.mouseStack != nullptr;
    ZKPoint previousMouse = gZKInput.mouse;
    uint16_t previousModifiers = gZKInput.modifiers;
    uint16_t previousButtons = gZKInput.buttons;
    ZKObjectHandle handle(stack);

    const ZKScopedSimulatedInput simulated;
    uint16_t bit = buttonBit(button);
    gZKInput.modifiers = modifiers;
    gZKInput.buttons = static_cast<uint16_t>(previousButtons | bit);
    gZKStacks.mouseStack = stack;
    moveMouse(stack, point);
    gZKInput.click = point;
    gZKStacks.clickStack = stack;
    if (handle) {
        gZKInput.modifiers = modifiers;
        gZKInput.buttons = static_cast<uint16_t>(previousButtons | bit);
        gZKDispatch->handleStackMouseDown(stack, button);
    }
    bool aborted = gZKDisplay->wait(kClickLength, {.dispatch = false});
    gZKInput.click = point;
    gZKStacks.clickStack = handle.getAs<ZKStack>();
    gZKInput.modifiers = modifiers;
    gZKInput.buttons = static_cast<uint16_t>(previousButtons & ~bit);
    if (handle)
        gZKDispatch->handleStackMouseUp(handle.getAs<ZKStack>(), button);
    gZKInput.modifiers = previousModifiers;
    gZKInput.buttons = previousButtons;
    if (ZKStack* clicked = handle.getAs<ZKStack>())
        endPolygonUnderMouse(*clicked);

    restoreMouse(previousStack, hadMouseStack, previousMouse);
    if (aborted)
        context.fail(ZKExecError::ClickScriptAborted);
}

void ZKInterfaceExecDrag(ZKExecutionContext& context, uint16_t button, ZKPoint start, ZKPoint end, uint16_t modifiers)
{
    ZKStack* stack = gZKStacks.defaultStack;
    if (!stack || !stack->isOpen())
        return void(context.fail(ZKExecError::ClickStackNotOpen));

    ZKObjectHandle previousStack(gZKStacks.mouseStack);
    const bool hadMouseStack = gZKStacks.mouseStack != nullptr;
    ZKPoint previousMouse = gZKInput.mouse;
    uint16_t previousModifiers = gZKInput.modifiers;
    uint16_t previousButtons = gZKInput.buttons;
    ZKObjectHandle handle(stack);

    const ZKScopedSimulatedInput simulated;
    const ZKScopedValue byScript(gZKInput.draggedByScript, true);
    gZKInput.modifiers = modifiers;
    gZKInput.buttons = buttonBit(button);
    gZKStacks.mouseStack = stack;
    moveMouse(stack, start);
    gZKInput.click = start;
    gZKStacks.clickStack = stack;
    if (handle)
        gZKDispatch->handleStackMouseDown(stack, button);
    bool finished = true;
    if (gZKInputSettings.dragSpeed == 0) {
        if (ZKStack* still = handle.getAs<ZKStack>())
            moveMouse(still, end);
    } else {
        const ZKScopedValue dragging(gZKInput.scriptedDrag, true);
        finished = travel(handle, start, end);
    }
    gZKInput.buttons = previousButtons;
    if (handle)
        gZKDispatch->handleStackMouseUp(handle.getAs<ZKStack>(), button);

    gZKInput.modifiers = previousModifiers;
    gZKInput.mouse = previousMouse;
    // The pointer goes back over the stack it was over, or over none; a stack that closed meanwhile keeps it here.
    ZKStack* before = previousStack.getAs<ZKStack>();
    if (!hadMouseStack || (before && before->isOpen()))
        gZKStacks.mouseStack = before;
    if (!finished)
        context.fail(ZKExecError::DragScriptAborted);
}

void ZKInterfaceExecGrab(ZKExecutionContext&, ZKControl& control)
{
    control.beginMoveTracking();
}
