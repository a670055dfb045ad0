#include "render/redraw.h"
#include "runloop/runloop_globals.h"

#include <gtest/gtest.h>

namespace {

class ScreenLock : public testing::Test {
protected:
    void SetUp() override
    {
        ZKRedrawForceUnlockScreen();
        gZKAttention.deferredWork = 0;
    }
};

TEST_F(ScreenLock, OnlyTheLastUnlockLetsUpdatesThrough)
{
    ZKRedrawLockScreen();
    ZKRedrawLockScreen();
    ZKRedrawUnlockScreen();
    EXPECT_TRUE(ZKRedrawIsScreenLocked());
    EXPECT_EQ(gZKAttention.deferredWork & kZKDeferredRedraw, 0u);

    ZKRedrawUnlockScreen();
    EXPECT_FALSE(ZKRedrawIsScreenLocked());
    EXPECT_NE(gZKAttention.deferredWork & kZKDeferredRedraw, 0u);

    // One unlock too many is no lock of the opposite kind.
    ZKRedrawUnlockScreen();
    ZKRedrawLockScreen();
    EXPECT_TRUE(ZKRedrawIsScreenLocked());
}

TEST_F(ScreenLock, ASavedCountComesBackAndAForcedUnlockEndsEveryLock)
{
    ZKRedrawLockScreen();
    int16_t saved = 0;
    ZKRedrawSaveLockScreen(saved);
    ZKRedrawForceUnlockScreen();
    EXPECT_FALSE(ZKRedrawIsScreenLocked());

    ZKRedrawRestoreLockScreen(saved);
    EXPECT_TRUE(ZKRedrawIsScreenLocked());
}

} // namespace
