// A playing movie's end reaches the player however it falls among the player's ticks: the player always pauses there
// and sends "playStopped".
#include "../button/button_fixture.h"

#include "platform/core/media_backend.h"

#include <memory>

namespace {

// A movie of a second whose end lands while the player ticks, just after the tick has looked for it, as a pipeline's
// end can on a busy machine.
class EndingMovie : public ZKPlatformPlayer {
public:
    bool load(const std::string&, std::string&) override { return true; }
    uint32_t duration() override { return kDuration; }
    uint32_t loadedTime() override { return 0; }
    uint32_t timeScale() override { return kDuration; }
    uint32_t currentTime() override
    {
        poll();
        return m_time;
    }
    bool seek(uint32_t time) override
    {
        m_time = time;
        return true;
    }
    uint32_t mediaTypes() override { return uint32_t(ZKPlatformMediaType::Video); }
    std::vector<ZKPlatformTrack> tracks() override { return {}; }
    bool setEnabledTracks(const std::vector<uint32_t>&) override { return true; }
    uint32_t naturalWidth() override { return 0; }
    uint32_t naturalHeight() override { return 0; }
    bool copyCurrentFrame(std::vector<uint32_t>&, uint32_t&, uint32_t&) override { return false; }
    void setPlayRange(uint32_t, uint32_t) override {}
    bool start(double) override
    {
        m_startedFrom = m_time;
        m_playing = true;
        return true;
    }
    uint32_t startedFrom() override { return m_startedFrom; }
    void stop() override { m_playing = false; }
    bool isPlaying() override
    {
        poll();
        return m_playing;
    }
    bool step(int32_t) override { return false; }
    bool takeFinished() override
    {
        poll();
        bool finished = std::exchange(m_finished, false);
        m_endComing = m_playing;
        return finished;
    }
    void setVolume(double) override {}
    void setMarkers(const std::vector<uint32_t>&) override {}
    bool takeMarker(uint32_t&) override { return false; }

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

    uint32_t m_time = 0;
    uint32_t m_startedFrom = 0;
    bool m_playing = false;
    bool m_finished = false;
    bool m_endComing = false;
};

class EndingBackend : public ZKMediaBackend {
public:
    std::unique_ptr<ZKPlatformSound> createSound(std::span<const uint8_t>, std::string&) override { return nullptr; }
    std::unique_ptr<ZKPlatformPlayer> createPlayer() override { return std::make_unique<EndingMovie>(); }
    std::unique_ptr<ZKPlatformCamera> createCamera() override { return nullptr; }
};

class PlayerEndTest : public ButtonTest {
protected:
    void SetUp() override
    {
        ButtonTest::SetUp();
        ZKPlatformSetMediaBackend(&m_backend);
    }

    void TearDown() override
    {
        ButtonTest::TearDown();
        ZKPlatformSetMediaBackend(nullptr);
    }

    EndingBackend m_backend;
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
