// The update pass: once the screen is unlocked, every open stack hands what is dirty to its window.
#include "render/redraw.h"

#include "runloop/runloop_globals.h"
#include "stack/stack.h"
#include "stack/stack_list.h"
#include "stack/window_mode.h"

namespace {

// A change that waited for the unlock opens the window again; that may change the list, so the walk ends there. A
// stack without a window opens again in the mode of its style, which takes up a style set while it had none to
// recreate.
bool reopenWindow(ZKStack& stack)
{
    stack.setState(ZKStackState::NeedsReopen, false);
    stack.updateMenubarScroll();
    const ZKWindowMode mode = stack.hasWindow() ? ZKWindowMode::OwnStyle : ZKWindowModeOfStyle(stack.getStyle());
    stack.openInMode(stack.rect(), mode);
    if (ZKRedrawIsUpdatePending())
        gZKAttention.deferredWork |= kZKDeferredRedraw;
    return false;
}

bool updateStacks()
{
    std::vector<ZKStack*> stacks = gZKOpenStacks.stacks();
    for (ZKStack* stack : stacks) {
        if (!gZKOpenStacks.contains(stack))
            continue;
        if (stack->hasState(ZKStackState::NeedsReopen) && !reopenWindow(*stack))
            return false;
        stack->applyUpdates();
    }
    return true;
}

} // namespace

void ZKRedrawUpdateScreen()
{
    if (ZKRedrawIsScreenLocked() || !ZKRedrawIsUpdatePending() || !ZKRedrawUpdatesAllowed())
        return;
    if (updateStacks())
        ZKRedrawClearUpdatePending();
    if (gZKAttention.deferredWork & kZKDeferredRedraw)
        ZKProcessDeferredWork(kZKDeferredRedraw);
}

void ZKRedrawAllStacks()
{
    std::vector<ZKStack*> stacks = gZKOpenStacks.stacks();
    for (ZKStack* stack : stacks)
        stack->dirtyWholeWindow();
}
