// A playing movie's end reaches the player however it falls among the player's ticks: the player always pauses there
// and sends "playStopped".
#include "movie_fixture.h"

#include <utility>

namespace {

// A movie of a second whose end lands while the player ticks, just after the tick has looked for it, as a pipeline's
// end can on a busy machine.
class EndingMovie : public ZKTestMovie {
public:
    EndingMovie() : ZKTestMovie(kDuration) {}

    uint32_t currentTime() override
    {
        poll();
        return m_time;
    }
    bool start(double) override
    {
        m_startedFrom = m_time;
        m_playing = true;
        return true;
    }
    uint32_t startedFrom() override { return m_startedFrom; }
    bool isPlaying() override
    {
        poll();
        return m_playing;
    }
    bool takeFinished() override
    {
        poll();
        bool finished = std::exchange(m_finished, false);
        m_endComing = m_playing;
        return finished;
    }

private:
    static constexpr uint32_t kDuration = 1000;

    void poll()
    {
        if (!std::exchange(m_endComing, false))
            return;
        m_time = kDuration;
        m_playing = false;
        m_finished = true;
    }

    uint32_t m_startedFrom = 0;
    bool m_finished = false;
    bool m_endComing = false;
};

class PlayerEndTest : public ZKMovieTest {
protected:
    PlayerEndTest() : ZKMovieTest([] { return std::make_unique<EndingMovie>(); }) {}
};

TEST_F(PlayerEndTest, AnEndThatLandsDuringATickStillStopsThePlayer)
{
    run("set the script of this card to \"on playStopped\" & return & \"set the uStopped of this card to the short "
        "name of the target\" & return & \"end playStopped\"");
    run("create player \"Movie\"\nset the filename of it to \"/ending.mov\"");
    // Bounded so that a lost end fails here rather than hanging.
    run("start player \"Movie\"\nput the milliseconds into tStart\n"
        "repeat until the uStopped of this card is not empty or the milliseconds - tStart > 5000\n"
        "wait 10 milliseconds with messages\nend repeat");
    EXPECT_EQ(evaluate("the uStopped of this card"), "Movie");
    EXPECT_EQ(evaluate("the paused of player \"Movie\""), "true");
    EXPECT_EQ(evaluate("the currentTime of player \"Movie\""), "1000");
}

} // namespace
