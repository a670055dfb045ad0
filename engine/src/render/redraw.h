// The screen lock, the scheduling of screen updates, update regions and the pixel scale. Changes only mark what is
// dirty; one deferred pass draws it. The requests that controls make are methods of ZKControl.
#pragma once

#include "graphics/geometry/plane_geometry.h"
#include "graphics/types.h"
#include "support/geometry.h"

#include <vector>

// While the lock count is not 0, updates wait.
void ZKRedrawLockScreen();
void ZKRedrawUnlockScreen();
// The last unlock first plays the visual effects that are queued.
void ZKRedrawUnlockScreenWithEffect();
// The part of the default stack's card that the effects of the next unlock play over; the current card without it.
void ZKRedrawSetEffectArea(const ZKRectangle& cardRect);
void ZKRedrawForceUnlockScreen();
bool ZKRedrawIsScreenLocked();
void ZKRedrawSaveLockScreen(int16_t& count);
void ZKRedrawRestoreLockScreen(int16_t count);

class ZKScopedScreenLock {
public:
    ZKScopedScreenLock() { ZKRedrawLockScreen(); }
    ~ZKScopedScreenLock() { ZKRedrawUnlockScreen(); }
    ZKScopedScreenLock(const ZKScopedScreenLock&) = delete;
    ZKScopedScreenLock& operator=(const ZKScopedScreenLock&) = delete;
};

void ZKRedrawScheduleUpdate();
void ZKRedrawSuspendUpdates();
void ZKRedrawResumeUpdates();
bool ZKRedrawUpdatesAllowed();
// Between a request and the end of a complete update of every stack.
bool ZKRedrawIsUpdatePending();
void ZKRedrawClearUpdatePending();
// Applies the updates of every open stack, if any are due.
void ZKRedrawUpdateScreen();
void ZKRedrawAllStacks();

// The pixel scale is the number of device pixels to a card pixel. Changing it makes every open window again.
void ZKRedrawInitializePixelScale();
float ZKRedrawGetPixelScale();
// Ignored while pixel scaling is off.
void ZKRedrawSetPixelScale(float scale);
bool ZKRedrawGetUsePixelScaling();
bool ZKRedrawSetUsePixelScaling(bool use);
// Relative to the system's own scale.
float ZKRedrawGetPixelScaleRatio();
// Of every display, or of the main one alone.
std::vector<double> ZKRedrawGetScreenPixelScales(bool allDisplays);
