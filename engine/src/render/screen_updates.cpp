// The update pass: once the screen is unlocked, every open stack hands what is dirty to its window.
#include "render/redraw.h"

#include "runloop/runloop_globals.h"
#include "stack/stack.h"
#include "stack/stack_list.h"

namespace {

// A change that waited for the unlock opens the window again; that may change the list, so the walk ends there. A
// stack without a window has nothing to open again.
bool reopenWindow(ZKStack& stack)
{
    stack.setState(ZKStackState::NeedsReopen, false);
    if (!stack.hasWindow())
        return true;
    stack.updateMenubarScroll();
    stack.openInMode(stack.rect(), ZKWindowMode::OwnStyle);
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
