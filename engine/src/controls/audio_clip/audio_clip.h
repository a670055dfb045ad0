// An audio clip: a sound kept inside a stack, as its sample bytes and their format, with a loudness and a play
// destination. It has no rectangle; its stack owns it in its list of audio clips.
#pragma once

#include "controls/audio_clip/sound_file.h"
#include "object/object.h"
#include "object/object_handle.h"
#include "support/global.h"

#include <vector>

struct ZKEnumTypeInfo;

enum class ZKAudioClipFlag : uint32_t {
    LoudnessSet = 1u << 14, // The loudness differs from 100, and is saved.
    ExternalDestination = 1u << 15,
};

enum class ZKPlayDestination : uint32_t { External = 0, Internal = 1 };
const ZKEnumTypeInfo& ZKEnumTypeOf(ZKPlayDestination);

constexpr uint16_t kZKFullLoudness = 100;

// A clip imported from a file is named for the file: the text after the path's last "/".
ZKRef<ZKNameRef> ZKClipNameForPath(ZKStringRef path);

class ZKAudioClip : public ZKObject {
public:
    ZKAudioClip() = default;
    // The copy is not disposable.
    ZKAudioClip(const ZKAudioClip& other);
    ~ZKAudioClip() override;

    ZKObjectType getType() const override { return ZKObjectType::AudioClip; }
    const char* getTypeName() const override { return "audioclip"; }
    const ZKPropertyTable* getPropertyTable() const override;

    ZKIOStatus save(ZKIOHandle& stream, uint32_t part, ZKExtendedData extended, uint32_t version) override;
    ZKIOStatus load(ZKIOHandle& stream, uint32_t version) override;
    ZKIOStatus saveExtendedData(ZKObjectWriter& writer, uint32_t part, uint32_t version) override;
    ZKIOStatus loadExtendedData(ZKObjectReader& reader, uint32_t version, uint32_t length) override;

    bool performDelete() override;
    void paste() override;

    // Reads a sound file from its start; the clip takes the file's name. False for an empty, unreadable or damaged
    // file, which leaves the clip as it was.
    bool importSound(ZKStringRef path, ZKIOHandle& stream);
    // Takes samples of that format, as a sound converted from another system brings them.
    void setSound(std::vector<uint8_t> samples, const ZKSoundFormat& format)
    {
        m_samples = std::move(samples);
        m_format = format;
    }

    // The in-memory ".snd" file that the platform plays. Little-endian samples are turned big-endian first, and the
    // clip keeps them so.
    std::vector<uint8_t> makeSoundData();

    const ZKSoundFormat& format() const { return m_format; }
    const std::vector<uint8_t>& samples() const { return m_samples; }
    uint32_t size() const { return static_cast<uint32_t>(m_samples.size()); }
    uint16_t playLoudness() const { return m_playLoudness; }
    // Clamped to 0..100; a loudness other than 100 is saved.
    void setPlayLoudness(int32_t loudness);
    ZKPlayDestination playDestination() const;
    void setPlayDestination(ZKPlayDestination destination);

    // Makes this the playing clip, stopping the one before. False when no sound could be made; the stack is then
    // still told "playStopped" after the time that the sound would have taken.
    bool play();
    // The looping that the next start asks for.
    static void setLoopRequest(bool looping);
    bool isSoundPlaying() const;
    // By the clock of the device, or of the silent sink that stands in for one.
    uint64_t framesPlayed() const;
    // Forgets the sound, tells the stack that it stopped, and deletes a disposable clip.
    void finishPlaying();
    void handleTimerMessage(ZKNameRef name, ZKParameter* parameters) override;

    bool isDisposable() const { return m_disposable; }
    void setDisposable() { m_disposable = true; }

private:
    friend class ZKAudioClipProperties;

    bool startSound();
    void stopSound();

    std::vector<uint8_t> m_samples;
    ZKSoundFormat m_format;
    bool m_disposable = false;
    uint16_t m_playLoudness = kZKFullLoudness;
};

// One clip plays at a time in the whole engine.
struct ZKAudioClipGlobals {
    ZKAudioClip* playing = nullptr;
    // The stack whose current card is told "playStopped".
    ZKObjectHandle tell;
    // The volume of the sound that this process plays, from 0 to 1: the system volume, as clips see it.
    double systemVolume = 1.0;
};
ZK_GLOBAL ZKAudioClipGlobals gZKAudioClips;

// The system volume as a loudness from 0 to 100, and the loudness that it is set to.
uint16_t ZKAudioClipGetSystemLoudness();
void ZKAudioClipSetSystemLoudness(uint16_t loudness);

// When the playing clip has finished, or after stopping it: forgets it and sends playStopped.
void ZKAudioClipCheckFinished();
void ZKAudioClipStop();

// Whether a clip is looked up first by the id that its name gives, or by its name alone.
enum class ZKClipLookup : bool { ByName, ById };
// A clip of the stack by id, or by name, or by a name that is a number or a name; null when there is none.
ZKAudioClip* ZKAudioClipFind(ZKStack& stack, ZKClipLookup lookup, ZKStringRef name);
// A clip of its own for a sound file, which deletes itself once it has played.
enum class ZKSoundFileOpening : uint8_t { Read, Absent, Unreadable };
ZKAudioClip* ZKAudioClipForFile(ZKStringRef path, ZKSoundFileOpening& read);
// The same for a sound read from the stream, named after the path or URL that it came from.
ZKAudioClip* ZKAudioClipForStream(ZKStringRef path, ZKIOHandle& stream, ZKSoundFileOpening& read);
