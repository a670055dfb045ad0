// What the platform's media back end does: it plays sounds and movies. The back end is a plug-in that is opened when a
// script first plays something, so that a run that plays nothing never maps the media libraries; it takes no symbol
// from the program, so only plain and standard types cross here.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

// One sound, made from a whole ".snd" file, played on the main thread's behalf by the back end's own threads.
class ZKPlatformSound {
public:
    virtual ~ZKPlatformSound() = default;

    // Volume from 0 to 1. A looping sound starts again at its end.
    virtual bool play(double volume, bool looping) = 0;
    virtual void stop() = 0;
    // False once the sound has played to its end (and does not loop), failed, or was stopped.
    virtual bool isPlaying() = 0;
    // Sample frames played so far, by the clock of the device or of the silent sink that stands in for one.
    virtual uint64_t framesPlayed() = 0;
};

// The kinds of track a movie holds, as bits of ZKPlatformPlayer::mediaTypes.
enum class ZKPlatformMediaType : uint32_t { Video = 1u << 0, Audio = 1u << 1, Text = 1u << 2 };

// A track of a movie, as its header describes it, or as the demuxer finds it where there is no header of tracks. Times
// count units of the movie's time scale.
struct ZKPlatformTrack {
    uint32_t id = 0;
    std::string mediaType; // The header's four letters: "vide", "soun", "text" and so on.
    uint32_t offset = 0;
    uint32_t duration = 0;
    bool enabled = true;
};

// One movie, loaded from a file or URL. Every time here counts units of the movie's time scale. Main thread only;
// the back end's own threads play it.
class ZKPlatformPlayer {
public:
    virtual ~ZKPlatformPlayer() = default;

    // Loads the movie at a file path or URL, paused at its start; false, with the reason, when it holds nothing to
    // play. A failed load leaves the player empty.
    virtual bool load(const std::string& pathOrURL, std::string& failure) = 0;

    virtual uint32_t duration() = 0;
    // How far the movie has arrived, as it comes over a network; 0 for one that is not fetched as it plays, such as
    // a file.
    virtual uint32_t loadedTime() = 0;
    // Units per second: the container's own where it has one, else 600.
    virtual uint32_t timeScale() = 0;
    virtual uint32_t currentTime() = 0;
    // Seeks exactly, and returns once the frame for that time is ready.
    virtual bool seek(uint32_t time) = 0;
    virtual uint32_t mediaTypes() = 0;
    // Read from an MP4 or QuickTime movie header; for other movies, the streams of video, sound and text in the order
    // of their kinds, numbered from 1.
    virtual std::vector<ZKPlatformTrack> tracks() = 0;
    // Plays the tracks of these ids and no others. One track of each kind plays at a time: of several of one kind the
    // first listed plays. False, with nothing changed, for an id that names no track.
    virtual bool setEnabledTracks(const std::vector<uint32_t>& ids) = 0;
    virtual uint32_t naturalWidth() = 0;
    virtual uint32_t naturalHeight() = 0;

    // The frame shown now, as rows of 32-bit pixels in native order with alpha on top, `width` pixels each. False
    // when there is no frame yet.
    virtual bool copyCurrentFrame(std::vector<uint32_t>& pixels, uint32_t& width, uint32_t& height) = 0;

    // Playing keeps to this part of the movie: it starts at its start (playing backwards, at its end) and ends at its
    // other end. The whole movie by default.
    virtual void setPlayRange(uint32_t start, uint32_t end) = 0;
    // Rate 1 is normal speed; a negative rate plays backwards.
    virtual bool start(double rate) = 0;
    // Where the last start began to play: the current time then, or the end of the range that it went to first.
    virtual uint32_t startedFrom() = 0;
    virtual void stop() = 0;
    virtual bool isPlaying() = 0;
    // Pauses and moves by whole frames, forward or, for a negative count, back, within the movie; a movie without
    // video steps by its time scale's thirtieth of a second. False when the movie could not move.
    virtual bool step(int32_t frames) = 0;
    // True once, after the movie played to its end (or an error stopped it); the player is then paused there.
    virtual bool takeFinished() = 0;
    // Volume from 0 to 1.
    virtual void setVolume(double volume) = 0;

    // The times of the movie's markers, in any order; the marker reported last is forgotten.
    virtual void setMarkers(const std::vector<uint32_t>& times) = 0;
    // The player's periodic look at the time, added by the first start and kept through pauses: every 30 ms, and at
    // once after a seek, a step, a start or a stop, the greatest marker not after the current time is reported when
    // it is not the one reported last, which is forgotten once the time goes below it. True, with that marker's time,
    // when one is reported. Called as often as the caller likes; it looks only when its turn has come.
    virtual bool takeMarker(uint32_t& marker) = 0;
};

// The kinds of camera a machine may have, as bits of ZKPlatformCamera::devices. A camera of this system is the default
// one; it has no front or back.
enum class ZKPlatformCameraDevice : uint32_t { Default = 1u << 0, Front = 1u << 1, Back = 1u << 2 };

// A camera: it captures frames while it runs, gives the newest one, and records what it captures into a movie file.
// Main thread only, but for the frame listener.
class ZKPlatformCamera {
public:
    virtual ~ZKPlatformCamera() = default;

    // The devices present; 0 when the machine has no camera.
    virtual uint32_t devices() = 0;
    // Starts or stops capturing; false when there is no camera to start.
    virtual bool setRunning(bool running) = 0;
    virtual bool isRunning() = 0;
    // Waits up to that long for a first frame while capturing; false when none came.
    virtual bool waitForFrame(uint32_t milliseconds) = 0;
    // The newest frame, as rows of 32-bit pixels in native order with alpha on top. False when there is none.
    virtual bool copyCurrentFrame(std::vector<uint32_t>& pixels, uint32_t& width, uint32_t& height) = 0;
    // Records a QuickTime movie into the file, capturing meanwhile; false, with the reason, when it did not start.
    virtual bool startRecording(const std::string& path, std::string& failure) = 0;
    // Ends the movie, which is complete when this returns.
    virtual void stopRecording() = 0;
    virtual bool isRecording() = 0;
    // Called on a thread of the back end's own after each new frame; it must only hand work to the main thread.
    virtual void setFrameListener(std::function<void()> listener) = 0;
};

// The environment variable that names the camera's source in place of the device: "test" captures a test pattern.
inline constexpr char kZKCameraSourceVariable[] = "VEXEL_CAMERA_SOURCE";

class ZKMediaBackend {
public:
    virtual ~ZKMediaBackend() = default;

    // Null, with the reason in `failure`, when the bytes make no sound.
    virtual std::unique_ptr<ZKPlatformSound> createSound(std::span<const uint8_t> sndFile, std::string& failure) = 0;
    // Null when the back end lacks what a player needs.
    virtual std::unique_ptr<ZKPlatformPlayer> createPlayer() = 0;
    // A camera over the machine's first video capture device; one with no devices when there is none.
    virtual std::unique_ptr<ZKPlatformCamera> createCamera() = 0;
};

// The plug-in's one export. It answers a back end that lives as long as the process.
using ZKMediaBackendCreateFunction = ZKMediaBackend*();
inline constexpr char kZKMediaBackendCreateName[] = "ZKMediaBackendCreate";
inline constexpr char kZKMediaBackendFileName[] = "libvexel-gstreamer.so";

// The environment variable that names the audio sink to use in place of the device: "fake" plays silently by the
// clock, as the back end does by itself when there is no audio device.
inline constexpr char kZKAudioSinkVariable[] = "VEXEL_AUDIO_SINK";

// Opens the plug-in on the first call. Null, with the reason in `failure`, when it cannot be loaded. Main thread.
ZKMediaBackend* ZKPlatformGetMediaBackend(std::string& failure);

// Answers this back end in place of the plug-in, as tests do; null goes back to the plug-in. Main thread.
void ZKPlatformSetMediaBackend(ZKMediaBackend* backend);
