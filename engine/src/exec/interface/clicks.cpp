#include "exec/interface/clicks.h"

#include "lang/execution_context.h"
#include "object/dispatch.h"
#include "runloop/display_connection.h"
#include "runloop/input_globals.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "support/exec_errors.h"

namespace {

// How long the simulated button stays down.
constexpr double kClickLength = 0.2;
// The button state has a bit for each of these.
constexpr uint16_t kLastMouseButton = 16;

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
