// The run-loop actions of the display connection: the order they run in, their use counts, and actions that change
// the list while it runs.
#include "runloop/display_connection.h"
#include "runloop/runloop_globals.h"
#include "system/system_services.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

std::string gCalls;

struct Recorder {
    char letter;
    // What the action does to the list when it runs.
    void (*then)(Recorder&) = nullptr;
    ZKRunloopAction* handle = nullptr;
    Recorder* other = nullptr;
};

void record(void* context)
{
    auto& recorder = *static_cast<Recorder*>(context);
    gCalls += recorder.letter;
    if (recorder.then)
        recorder.then(recorder);
}

class RunloopActions : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ZKServicesCreate());
        gZKDisplay = new ZKDisplayConnection;
        gCalls.clear();
    }

    void TearDown() override
    {
        delete std::exchange(gZKDisplay, nullptr);
        ZKServicesFinalize();
    }

    static ZKRunloopAction* add(Recorder& recorder)
    {
        recorder.handle = gZKDisplay->addRunloopAction(record, &recorder);
        return recorder.handle;
    }

    static std::string run()
    {
        gCalls.clear();
        gZKDisplay->runRunloopActions();
        return gCalls;
    }
};

TEST_F(RunloopActions, TheNewestRunsFirstAndEachAsOftenAsItWasAdded)
{
    Recorder a{'a'}, b{'b'}, c{'c'};
    add(a);
    add(b);
    add(c);
    EXPECT_EQ(run(), "cba");
    // Adding one again neither moves it nor runs it twice, and one removal leaves it registered.
    EXPECT_EQ(add(a), a.handle);
    EXPECT_EQ(run(), "cba");
    gZKDisplay->removeRunloopAction(a.handle);
    EXPECT_EQ(run(), "cba");
    gZKDisplay->removeRunloopAction(a.handle);
    EXPECT_EQ(run(), "cb");
    EXPECT_EQ(gZKDisplay->findRunloopAction(record, &a), nullptr);
    gZKDisplay->removeRunloopAction(nullptr);
    gZKDisplay->removeRunloopAction(b.handle);
    gZKDisplay->removeRunloopAction(c.handle);
    EXPECT_FALSE(gZKDisplay->hasRunloopActions());
    EXPECT_EQ(run(), "");
}

TEST_F(RunloopActions, WhatAnActionChangesWhileTheyRunTakesEffectAtOnceForRemovalsAndNextTurnForAdditions)
{
    Recorder late{'z'};
    Recorder early{'e'};
    Recorder remover{'r', [](Recorder& self) {
                         gZKDisplay->removeRunloopAction(self.other->handle);
                         self.then = nullptr;
                     }};
    Recorder adder{'d', [](Recorder& self) {
                       if (!self.other->handle)
                           add(*self.other);
                   }};
    Recorder selfRemover{'s', [](Recorder& self) { gZKDisplay->removeRunloopAction(self.handle); }};
    remover.other = &early;
    adder.other = &late;
    add(early);
    add(selfRemover);
    add(adder);
    add(remover);
    // The remover runs first and takes the earliest out before its turn; the action added in the run waits.
    EXPECT_EQ(run(), "rds");
    EXPECT_EQ(run(), "zrd");
}

} // namespace
