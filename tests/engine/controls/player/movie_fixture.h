// A card whose players play movies that a test drives by hand, in place of the platform's.
#pragma once

#include "../button/button_fixture.h"

#include "platform/core/media_backend.h"

#include <functional>
#include <memory>

// A movie of one video track that loads under any name and has no pictures. It plays until it is stopped, and its
// time moves only by seeks: a test overrides what its case needs.
class ZKTestMovie : public ZKPlatformPlayer {
public:
    explicit ZKTestMovie(uint32_t duration) : m_duration(duration) {}

    bool load(const std::string&, std::string&) override { return true; }
    uint32_t duration() override { return m_duration; }
    uint32_t loadedTime() override { return 0; }
    uint32_t timeScale() override { return m_duration; }
    uint32_t currentTime() override { return m_time; }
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
        m_playing = true;
        return true;
    }
    uint32_t startedFrom() override { return 0; }
    void stop() override { m_playing = false; }
    bool isPlaying() override { return m_playing; }
    bool step(int32_t) override { return false; }
    bool takeFinished() override { return false; }
    void setVolume(double) override {}
    void setMarkers(const std::vector<uint32_t>&) override {}
    bool takeMarker(uint32_t&) override { return false; }

protected:
    uint32_t m_time = 0;
    bool m_playing = false;

private:
    uint32_t m_duration;
};

// Gives each player a new movie of the test's making, and nothing else.
class ZKTestMovieBackend : public ZKMediaBackend {
public:
    using MovieMaker = std::function<std::unique_ptr<ZKPlatformPlayer>()>;

    explicit ZKTestMovieBackend(MovieMaker makeMovie) : m_makeMovie(std::move(makeMovie)) {}

    std::unique_ptr<ZKPlatformSound> createSound(std::span<const uint8_t>, std::string&) override { return nullptr; }
    std::unique_ptr<ZKPlatformPlayer> createPlayer() override { return m_makeMovie(); }
    std::unique_ptr<ZKPlatformCamera> createCamera() override { return nullptr; }

private:
    MovieMaker m_makeMovie;
};

// The button fixture's card, with the backend in place while each test runs.
class ZKMovieTest : public ButtonTest {
protected:
    explicit ZKMovieTest(ZKTestMovieBackend::MovieMaker makeMovie) : m_backend(std::move(makeMovie)) {}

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

private:
    ZKTestMovieBackend m_backend;
};
