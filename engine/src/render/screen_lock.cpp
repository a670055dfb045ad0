// The screen lock: while it is held, updates wait, and the last unlock lets them through.
#include "render/redraw.h"

#include "runloop/runloop_globals.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "stack/visual_effect.h"
#include "support/global.h"

#include <limits>
#include <optional>
#include <utility>

namespace {

// One record shared by the whole program. The count, the pending flag and the suspension are
// independent, and an update is let through when all three agree.
struct ScreenLock {
    int16_t count = 0;
    bool updatePending = false;
    bool suspended = false;
    std::optional<ZKRectangle> effectArea;
};
ZK_GLOBAL ScreenLock gScreenLock;

// The update runs on the next turn of the wait or of the main loop.
void scheduleIfDue()
{
    // Each function that may meet one of these conditions calls this afterwards. Setting the bit
    // again is harmless, so repeated calls still ask for one pass.
    if (gScreenLock.count == 0 && gScreenLock.updatePending && !gScreenLock.suspended)
        gZKAttention.deferredWork |= kZKDeferredRedraw;
}

} // namespace

void ZKRedrawLockScreen()
{
    // At 32767 the count stays put, as one more would not fit its type.
    if (gScreenLock.count == std::numeric_limits<int16_t>::max())
        return;
    // Reaches 0 only from -1, a count that can come in through ZKRedrawRestoreLockScreen.
    if (++gScreenLock.count == 0)
        scheduleIfDue();
}

void ZKRedrawUnlockScreen()
{
    // A surplus unlock is ignored, which keeps the count from dropping below 0.
    if (gScreenLock.count == 0)
        return;
    if (--gScreenLock.count == 0)
        scheduleIfDue();
}

void ZKRedrawUnlockScreenWithEffect()
{
    if (gScreenLock.count == 0)
        return;
    if (--gScreenLock.count != 0)
        return;
    ZKStack* stack = gZKStacks.defaultStack;
    // Taken and cleared together, even when no effect is queued, so an area serves one final
    // unlock and never leaks into the next.
    const std::optional<ZKRectangle> area = std::exchange(gScreenLock.effectArea, std::nullopt);
    if (!gZKQueuedEffects.empty() && stack)
        stack->runVisualEffects(area ? *area : stack->getVisibleCardRect());
    scheduleIfDue();
}

void ZKRedrawSetEffectArea(const ZKRectangle& cardRect)
{
    gScreenLock.effectArea = cardRect;
}

void ZKRedrawForceUnlockScreen()
{
    // Drops every nested lock at once; unlocks still to come from their holders then find 0 and do
    // nothing.
    gScreenLock.count = 0;
    scheduleIfDue();
}

bool ZKRedrawIsScreenLocked()
{
    return gScreenLock.count != 0;
}

void ZKRedrawSaveLockScreen(int16_t& count)
{
    count = gScreenLock.count;
}

void ZKRedrawRestoreLockScreen(int16_t count)
{
    // Sets the count outright: saved at 2 and locked to 3, it returns to 2.
    gScreenLock.count = count;
    scheduleIfDue();
}

void ZKRedrawScheduleUpdate()
{
    gScreenLock.updatePending = true;
    scheduleIfDue();
}

void ZKRedrawSuspendUpdates()
{
    gScreenLock.suspended = true;
}

void ZKRedrawResumeUpdates()
{
    // A flag, not a count, so one resume ends any number of suspensions.
    gScreenLock.suspended = false;
    scheduleIfDue();
}

bool ZKRedrawUpdatesAllowed()
{
    return !gScreenLock.suspended;
}

bool ZKRedrawIsUpdatePending()
{
    return gScreenLock.updatePending;
}

void ZKRedrawClearUpdatePending()
{
    gScreenLock.updatePending = false;
}
