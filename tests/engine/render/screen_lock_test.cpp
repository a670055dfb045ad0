// Locking the screen, and the updates that wait for it.
#include "render/redraw.h"
#include "runloop/runloop_globals.h"

#include <gtest/gtest.h>

namespace {

class ScreenLock : public testing::Test {
protected:
    // Resuming and unlocking can each let a waiting update through and so set the redraw bit. Were
    // the deferred word cleared before them instead of last, a test could start with work already
    // scheduled.
    void SetUp() override
    {
        ZKRedrawResumeUpdates();
        ZKRedrawForceUnlockScreen();
        ZKRedrawClearUpdatePending();
        gZKAttention.deferredWork = 0;
    }

    // The lock count and the flags outlive the fixture, so they are put back for whatever test
    // runs next.
    void TearDown() override { SetUp(); }

    static bool isScheduled() { return (gZKAttention.deferredWork & kZKDeferredRedraw) != 0; }
};

TEST_F(ScreenLock, OnlyTheLastUnlockLetsAPendingUpdateThrough)
{
    ZKRedrawLockScreen();
    ZKRedrawLockScreen();
    ZKRedrawScheduleUpdate();
    ZKRedrawUnlockScreen();
    EXPECT_TRUE(ZKRedrawIsScreenLocked());
    EXPECT_FALSE(isScheduled());

    ZKRedrawUnlockScreen();
    EXPECT_FALSE(ZKRedrawIsScreenLocked());
    EXPECT_TRUE(isScheduled());

    // One unlock too many is no lock of the opposite kind.
    ZKRedrawUnlockScreen();
    // Had the surplus unlock taken the count to -1, this lock would only bring it back to 0 and
    // the screen would read as unlocked.
    ZKRedrawLockScreen();
    EXPECT_TRUE(ZKRedrawIsScreenLocked());
}

TEST_F(ScreenLock, AnUnlockWithNothingPendingSchedulesNothing)
{
    ZKRedrawLockScreen();
    ZKRedrawUnlockScreen();
    EXPECT_FALSE(isScheduled());
}

TEST_F(ScreenLock, ASavedCountComesBackAndRestoringNoLockSchedules)
{
    ZKRedrawLockScreen();
    int16_t saved = 0;
    ZKRedrawSaveLockScreen(saved);
    ZKRedrawForceUnlockScreen();
    EXPECT_FALSE(ZKRedrawIsScreenLocked());
    ZKRedrawRestoreLockScreen(saved);
    EXPECT_TRUE(ZKRedrawIsScreenLocked());

    ZKRedrawScheduleUpdate();
    EXPECT_FALSE(isScheduled());
    // Restoring a count of 0 acts like a last unlock: the update held back by the restored count
    // of 1 now gets scheduled.
    ZKRedrawRestoreLockScreen(0);
    EXPECT_TRUE(isScheduled());
}

TEST_F(ScreenLock, ASuspendedUpdateWaitsForTheResume)
{
    ZKRedrawSuspendUpdates();
    EXPECT_FALSE(ZKRedrawUpdatesAllowed());
    ZKRedrawScheduleUpdate();
    EXPECT_FALSE(isScheduled());
    ZKRedrawResumeUpdates();
    EXPECT_TRUE(isScheduled());
    // Being scheduled does not use up the pending flag; both hold at once.
    EXPECT_TRUE(ZKRedrawIsUpdatePending());
}

} // namespace

namespace {

TEST(PixelScale, IsKeptOnlyWhileScalingIsOnAndFallsBackToOneWhenItGoesOff)
{
    // No fixture resets the scale, so the test sets the defaults itself, here and again at its
    // end.
    ZKRedrawInitializePixelScale();
    EXPECT_TRUE(ZKRedrawGetUsePixelScaling());
    EXPECT_EQ(ZKRedrawGetPixelScale(), 1.0f);
    ZKRedrawSetPixelScale(2);
    EXPECT_EQ(ZKRedrawGetPixelScale(), 2.0f);
    EXPECT_EQ(ZKRedrawGetPixelScaleRatio(), 2.0f);
    EXPECT_TRUE(ZKRedrawSetUsePixelScaling(false));
    EXPECT_EQ(ZKRedrawGetPixelScale(), 1.0f);
    ZKRedrawSetPixelScale(3);
    EXPECT_EQ(ZKRedrawGetPixelScale(), 1.0f) << "ignored while scaling is off";
    EXPECT_TRUE(ZKRedrawSetUsePixelScaling(true));
    ZKRedrawInitializePixelScale();
}

} // namespace
