// The screen lock: while it is held, updates wait, and the last unlock lets them through.
#include "render/redraw.h"

#include "runloop/runloop_globals.h"
#include "stack/visual_effect.h"
#include "support/global.h"
#include "support/unavailable.h"

#include <limits>

namespace {

struct ScreenLock {
    int16_t count = 0;
};
ZK_GLOBAL ScreenLock gScreenLock;

} // namespace

void ZKRedrawLockScreen()
{
    if (gScreenLock.count < std::numeric_limits<int16_t>::max())
        ++gScreenLock.count;
}

void ZKRedrawUnlockScreen()
{
    if (gScreenLock.count > 0 && --gScreenLock.count == 0)
        ZKRedrawScheduleUpdate();
}

// Visual effects have not been built yet, so the queued ones are dropped, which the running statement hears of.
void ZKRedrawUnlockScreenWithEffect()
{
    if (gScreenLock.count == 1 && !gZKQueuedEffects.empty()) {
        gZKQueuedEffects.clear();
        ZKUnavailable("visual effects");
    }
    ZKRedrawUnlockScreen();
}

void ZKRedrawForceUnlockScreen()
{
    if (gScreenLock.count == 0)
        return;
    gScreenLock.count = 0;
    ZKRedrawScheduleUpdate();
}

bool ZKRedrawIsScreenLocked()
{
    return gScreenLock.count > 0;
}

void ZKRedrawSaveLockScreen(int16_t& count)
{
    count = gScreenLock.count;
}

void ZKRedrawRestoreLockScreen(int16_t count)
{
    gScreenLock.count = count;
}

void ZKRedrawScheduleUpdate()
{
    gZKAttention.deferredWork |= kZKDeferredRedraw;
}
