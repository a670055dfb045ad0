#include "exec/interface/clicks.h"

#include "foundation/scope_guard.h"
#include "lang/execution_context.h"
#include "object/dispatch.h"
#include "runloop/display_connection.h"
#include "runloop/input_globals.h"
#include "runloop/runloop_globals.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "support/exec_errors.h"

namespace {

// How long the simulated button stays down.
constexpr double kClickLength = 0.2;
// The button state has a bit for each of these.
constexpr uint16_t kLastMouseButton = 16;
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

// Travels from the start to the end at the drag speed; false when the wait was aborted.
bool travel(ZKObjectHandle& handle, ZKPoint start, ZKPoint end)
{
    double distance = std::hypot(double(end.x - start.x), double(end.y - start.y));
    double speed = gZKInputSettings.dragSpeed;
    double total = speed == 0 ? 0 : distance / speed;
    double step = gZKRunLoop.syncRate / kMillisecondsPerSecond;
    for (double elapsed = step; elapsed < total && handle; elapsed += step) {
        if (gZKDisplay->wait(step, {.dispatch = true, .anyEvent = true}))
            return false;
        double part = elapsed / total;
        if (ZKStack* stack = handle.getAs<ZKStack>())
            moveMouse(stack, ZKPointMake(start.x + int32_t((end.x - start.x) * part),
                                         start.y + int32_t((end.y - start.y) * part)));
    }
    if (ZKStack* stack = handle.getAs<ZKStack>())
        moveMouse(stack, end);
    return true;
}

} // namespace

void ZKInterfaceExecClickCmd(ZKExecutionContext& context, uint16_t button, ZKPoint point, uint16_t modifiers)
{
    ZKStack* stack = gZKStacks.defaultStack;
    if (!stack || !stack->isOpen())
        return void(context.fail(ZKExecError::ClickStackNotOpen));

    ZKObjectHandle previousStack(gZKStacks.mouseStack);
    ZKPoint previousMouse = gZKInput.mouse;
    uint16_t previousModifiers = gZKInput.modifiers;
    uint16_t previousButtons = gZKInput.buttons;
    ZKObjectHandle handle(stack);

    const ZKScopedSimulatedInput simulated;
    ZKPoint window = stack->cardToWindowPoint(point);
    gZKInput.modifiers = modifiers;
    uint16_t bit = button >= 1 && button <= kLastMouseButton ? static_cast<uint16_t>(1u << (button - 1)) : 0;
    gZKStacks.mouseStack = stack;
    gZKInput.mouse = point;
    gZKDispatch->handleStackMouseMove(stack, window.x, window.y);
    gZKInput.buttons = static_cast<uint16_t>(previousButtons | bit);
    gZKInput.click = point;
    gZKStacks.clickStack = stack;
    if (handle)
        gZKDispatch->handleStackMouseDown(stack, button);
    bool aborted = gZKDisplay->wait(kClickLength, {.dispatch = false});
    gZKInput.buttons = previousButtons;
    if (handle)
        gZKDispatch->handleStackMouseUp(handle.getAs<ZKStack>(), button);

    gZKInput.modifiers = previousModifiers;
    if (ZKStack* before = previousStack.getAs<ZKStack>(); before && before->isOpen()) {
        gZKStacks.mouseStack = before;
        gZKInput.mouse = previousMouse;
        if (before != handle.get())
            gZKDispatch->handleStackMouseMove(before, before->cardToWindowPoint(previousMouse).x,
                                              before->cardToWindowPoint(previousMouse).y);
    }
    if (aborted)
        context.fail(ZKExecError::ClickScriptAborted);
}

void ZKInterfaceExecDrag(ZKExecutionContext& context, uint16_t button, ZKPoint start, ZKPoint end, uint16_t modifiers)
{
    ZKStack* stack = gZKStacks.defaultStack;
    if (!stack || !stack->isOpen())
        return void(context.fail(ZKExecError::ClickStackNotOpen));

    ZKObjectHandle previousStack(gZKStacks.mouseStack);
    ZKPoint previousMouse = gZKInput.mouse;
    uint16_t previousModifiers = gZKInput.modifiers;
    uint16_t previousButtons = gZKInput.buttons;
    ZKObjectHandle handle(stack);

    const ZKScopedSimulatedInput simulated;
    const ZKScopedValue dragging(gZKInput.scriptedDrag, true);
    gZKInput.modifiers = modifiers;
    gZKStacks.mouseStack = stack;
    moveMouse(stack, start);
    gZKInput.buttons = buttonBit(button);
    gZKInput.click = start;
    gZKStacks.clickStack = stack;
    if (handle)
        gZKDispatch->handleStackMouseDown(stack, button);
    bool finished = travel(handle, start, end);
    gZKInput.buttons = previousButtons;
    if (handle)
        gZKDispatch->handleStackMouseUp(handle.getAs<ZKStack>(), button);

    gZKInput.modifiers = previousModifiers;
    if (ZKStack* before = previousStack.getAs<ZKStack>(); before && before->isOpen() && before != handle.get()) {
        gZKStacks.mouseStack = before;
        moveMouse(before, previousMouse);
    }
    if (!finished)
        context.fail(ZKExecError::DragScriptAborted);
}
