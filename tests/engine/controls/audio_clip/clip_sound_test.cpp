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

// A busy machine may take seconds to start the pipeline, so the waits allow for that much.
constexpr auto kLimit = std::chrono::seconds(20);

// Waits until the sink has played more than this many frames, or for the end or the limit; whether it has. A sound
// starts again, when it loops, as it is asked whether it is playing, which the engine asks as often.
bool waitForFrames(ZKPlatformSound& sound, uint64_t frames)
{
    const auto deadline = Clock::now() + kLimit;
    while (sound.isPlaying() && sound.framesPlayed() <= frames && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return sound.framesPlayed() > frames;
}

// Waits for the end, or for the limit.
void playToEnd(ZKPlatformSound& sound)
{
    const auto deadline = Clock::now() + kLimit;
    while (sound.isPlaying() && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

TEST(ClipSound, ASoundTakesItsTimeAndPlaysEveryFrame)
{
    ZKMediaBackend* backend = fakeBackend();
    ASSERT_NE(backend, nullptr);
    std::string failure;
    std::unique_ptr<ZKPlatformSound> sound = backend->createSound(tone(), failure);
    ASSERT_NE(sound, nullptr) << failure;
    const auto started = Clock::now();
    ASSERT_TRUE(sound->play(0.5, false));
    // Once the sink plays, the sound keeps to the clock; getting there is the machine's own time.
    ASSERT_TRUE(waitForFrames(*sound, 0));
    const auto playing = Clock::now();
    playToEnd(*sound);
    EXPECT_FALSE(sound->isPlaying());
    EXPECT_GE(secondsSince(started), 0.19);
    EXPECT_LT(secondsSince(playing), 2.0);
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
    EXPECT_TRUE(waitForFrames(*sound, kFrames * 2));
    EXPECT_TRUE(sound->isPlaying());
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
