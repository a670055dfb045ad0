// What the platform's media back end does: it plays sounds. The back end is a plug-in that is opened when a script
// first plays something, so that a run that plays nothing never maps the media libraries; it takes no symbol from the
// program, so only plain and standard types cross here.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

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

class ZKMediaBackend {
public:
    virtual ~ZKMediaBackend() = default;

    // Null, with the reason in `failure`, when the bytes make no sound.
    virtual std::unique_ptr<ZKPlatformSound> createSound(std::span<const uint8_t> sndFile, std::string& failure) = 0;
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
