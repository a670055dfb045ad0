// A playing movie tells its script where it is with "currentTimeChanged", except on the look at its time that
// reported a marker: that marker's callbacks say it.
#include "movie_fixture.h"

#include <utility>

namespace {

constexpr uint32_t kDuration = 100000;
// How far the movie's time moves between two looks at it.
constexpr uint32_t kStride = 10;

// A movie whose time moves a stride at each tick of the player while it plays, and one more before it pauses. With
// markers, every stride is one, and each look reports the one it reached.
class SteppingMovie : public ZKTestMovie {
public:
    explicit SteppingMovie(bool markers) : ZKTestMovie(kDuration), m_markers(markers) {}

    void stop() override
    {
        if (std::exchange(m_playing, false))
            m_time += kStride;
    }
    // The player asks this first at each of its ticks.
    bool isPlaying() override
    {
        if (m_playing)
            m_time += kStride;
        return m_playing;
    }
    bool takeMarker(uint32_t& marker) override
    {
        if (!m_markers || !m_playing || m_time == m_lastMarker)
            return false;
        marker = m_lastMarker = m_time;
        return true;
    }

private:
    bool m_markers;
    uint32_t m_lastMarker = 0;
};

constexpr char kPlayAWhile[] = "start player \"Movie\"\nput the milliseconds into tStart\n"
                               "repeat until the currentTime of player \"Movie\" >= 500 or the milliseconds - tStart > "
                               "5000\nwait 10 milliseconds with messages\nend repeat\nstop player \"Movie\"\n"
                               "wait 50 milliseconds with messages\nget the currentTime of player \"Movie\"\n"
                               "if it < 500 then set the uMarker of this card to \"too slow\"";
constexpr char kPlayAndPause[] = "start player \"Movie\"\nstop player \"Movie\"\nwait 50 milliseconds with messages";

struct TimeCase {
    bool markers;
    const char* play;  // Statements run once the movie has its callbacks.
    const char* heard; // What the card heard of each kind, as "marker,time": true or false.
};

class PlayerTimeTest : public ZKMovieTest, public testing::WithParamInterface<TimeCase> {
protected:
    PlayerTimeTest() : ZKMovieTest([] { return std::make_unique<SteppingMovie>(GetParam().markers); }) {}
};

TEST_P(PlayerTimeTest, TheTimeIsToldByTheLooksThatReportNoMarker)
{
    run("set the script of this card to \"on currentTimeChanged\" & return & \"set the uTime of this card to true\" & "
        "return & \"end currentTimeChanged\" & return & \"on atMarker\" & return & \"set the uMarker of this card to "
        "true\" & return & \"end atMarker\"");
    run("set the uTime of this card to false\nset the uMarker of this card to false");
    run("create player \"Movie\"\nset the filename of it to \"/stepping.mov\"");
    run("repeat with tTime = 10 to 1000 step 10\nput tTime & \",atMarker\" & return after tCallbacks\nend repeat\n"
        "set the callbacks of player \"Movie\" to tCallbacks");
    run(GetParam().play);
    EXPECT_EQ(evaluate("the uMarker of this card & comma & the uTime of this card"), GetParam().heard);
}

INSTANTIATE_TEST_SUITE_P(Markers, PlayerTimeTest,
                         testing::Values(TimeCase{.markers = false, .play = kPlayAWhile, .heard = "false,true"},
                                         TimeCase{.markers = true, .play = kPlayAWhile, .heard = "true,false"},
                                         // The tick after the pause finds the time moved, but the movie paused.
                                         TimeCase{.markers = false, .play = kPlayAndPause, .heard = "false,false"}));

} // namespace
