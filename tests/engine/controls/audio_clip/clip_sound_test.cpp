// The media back end plays a clip's sound by the clock: with the silent sink that stands in for a device, the sound
// takes its own time and plays each of its frames once, or again when it loops.
#include "controls/audio_clip/sound_file.h"
#include "platform/core/media_backend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint32_t kRate = 8000;
constexpr uint32_t kFrames = 1600; // A fifth of a second.

std::vector<uint8_t> tone()
{
    ZKSoundFormat format{.channels = 1, .sampleSize = 2, .rate = kRate};
    std::vector<uint8_t> samples(kFrames * 2);
    for (size_t i = 0; i < samples.size(); i += 2)
        samples[i] = uint8_t(i % 64);
    return ZKSoundFileMakeSnd(format, samples);
}

ZKMediaBackend* fakeBackend()
{
    setenv(kZKAudioSinkVariable, "fake", 1);
    std::string failure;
    ZKMediaBackend* backend = ZKPlatformGetMediaBackend(failure);
    EXPECT_NE(backend, nullptr) << failure;
    return backend;
}

// Waits for the end, or for the limit.
double playToEnd(ZKPlatformSound& sound, std::chrono::milliseconds limit)
{
    auto start = Clock::now();
    while (sound.isPlaying() && Clock::now() - start < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return std::chrono::duration<double>(Clock::now() - start).count();
}

TEST(ClipSound, ASoundTakesItsTimeAndPlaysEveryFrame)
{
    ZKMediaBackend* backend = fakeBackend();
    ASSERT_NE(backend, nullptr);
    std::string failure;
    std::unique_ptr<ZKPlatformSound> sound = backend->createSound(tone(), failure);
    ASSERT_NE(sound, nullptr) << failure;
    ASSERT_TRUE(sound->play(0.5, false));
    double seconds = playToEnd(*sound, std::chrono::milliseconds(5000));
    EXPECT_FALSE(sound->isPlaying());
    EXPECT_GE(seconds, 0.19);
    EXPECT_LT(seconds, 2.0);
    // The position that the sink last reported lies within a buffer of the end.
    EXPECT_GE(sound->framesPlayed(), kFrames * 9 / 10);
    EXPECT_LE(sound->framesPlayed(), kFrames);
}

TEST(ClipSound, ALoopingSoundGoesOnUntilStopped)
{
    ZKMediaBackend* backend = fakeBackend();
    ASSERT_NE(backend, nullptr);
    std::string failure;
    std::unique_ptr<ZKPlatformSound> sound = backend->createSound(tone(), failure);
    ASSERT_NE(sound, nullptr);
    ASSERT_TRUE(sound->play(1, true));
    playToEnd(*sound, std::chrono::milliseconds(700));
    EXPECT_TRUE(sound->isPlaying());
    EXPECT_GT(sound->framesPlayed(), kFrames * 2);
    sound->stop();
    EXPECT_FALSE(sound->isPlaying());
}

TEST(ClipSound, BytesOfNoSoundAreRefused)
{
    ZKMediaBackend* backend = fakeBackend();
    ASSERT_NE(backend, nullptr);
    std::string failure;
    const uint8_t bytes[] = {'R', 'I', 'F', 'F'};
    EXPECT_EQ(backend->createSound(bytes, failure), nullptr);
    EXPECT_FALSE(failure.empty());
}

} // namespace
