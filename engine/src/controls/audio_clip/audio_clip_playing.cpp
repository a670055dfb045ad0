// Playing an audio clip: one at a time in the whole engine, through the platform's media back end.
#include "controls/audio_clip/audio_clip.h"

#include "foundation/name.h"
#include "platform/core/media_backend.h"
#include "runloop/display_connection.h"
#include "stack/card.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "support/names.h"
#include "support/numbers.h"
#include "support/text_bridge.h"
#include "system/io_handle.h"
#include "system/services.h"

namespace {

// How often the engine looks whether the playing sound has ended.
constexpr uint32_t kPollMilliseconds = 20;

// The platform sound of the playing clip.
[[clang::no_destroy]] ZK_GLOBAL std::unique_ptr<ZKPlatformSound> gSound;
// Read at each start and not cleared by it, so a request holds until the next setLoopRequest().
ZK_GLOBAL bool gLoopRequested = false;

// Null where the media library cannot be loaded: the clip then plays as one whose sound could not be made.
ZKMediaBackend* backend()
{
    std::string failure;
    return ZKPlatformGetMediaBackend(failure);
}

} // namespace

ZKAudioClip* ZKAudioClipFind(ZKStack& stack, ZKClipLookup lookup, ZKStringRef name)
{
    uint32_t id = 0;
    // With ById, a name that reads as a number is settled here: "12" that matches no id answers
    // null and is not tried as a name.
    if (lookup == ZKClipLookup::ById && ZKStringToUnsigned(name, id))
        return static_cast<ZKAudioClip*>(stack.findClipById(ZKObjectType::AudioClip, id));
    ZKRef<ZKNameRef> key = ZKNameFromString(name);
    if (ZKObject* clip = stack.findClipByName(ZKObjectType::AudioClip, key.get()))
        return static_cast<ZKAudioClip*>(clip);
    return static_cast<ZKAudioClip*>(stack.findChildById(ZKObjectType::AudioClip, key.get()));
}

ZKAudioClip* ZKAudioClipForFile(ZKStringRef path, ZKSoundFileOpening& read)
{
    ZKIOHandlePtr file = ZKServicesFileExists(path) ? ZKServicesOpenFile(path, ZKFileMode::Read) : nullptr;
    // Stands when the file does not exist or cannot be opened; otherwise ZKAudioClipForStream
    // overwrites it.
    read = ZKSoundFileOpening::Absent;
    return file ? ZKAudioClipForStream(path, *file, read) : nullptr;
}

ZKAudioClip* ZKAudioClipForStream(ZKStringRef path, ZKIOHandle& stream, ZKSoundFileOpening& read)
{
    auto clip = std::make_unique<ZKAudioClip>();
    clip->setDisposable();
    read = clip->importSound(path, stream) ? ZKSoundFileOpening::Read : ZKSoundFileOpening::Unreadable;
    // The caller gets a clip that no stack owns. It is deleted through finishPlaying(), so one
    // that is never played stays until its holder deletes it.
    return read == ZKSoundFileOpening::Read ? clip.release() : nullptr;
}

void ZKAudioClip::setLoopRequest(bool looping)
{
    gLoopRequested = looping;
}

bool ZKAudioClip::startSound()
{
    if (gSound)
        return true;
    ZKMediaBackend* media = backend();
    if (!media)
        return false;
    std::vector<uint8_t> data = makeSoundData();
    std::string failure;
    gSound = media->createSound(data, failure);
    if (!gSound)
        return false;
    // The two volumes multiply: a loudness of 50 at a system volume of 0.5 plays at 0.25.
    if (!gSound->play(m_playLoudness / double(kZKFullLoudness) * gZKAudioClips.systemVolume, gLoopRequested)) {
        // A sound left here would make the next startSound() answer true without playing anything.
        gSound.reset();
        return false;
    }
    if (gZKDisplay)
        gZKDisplay->addTimer(this, kZKNamePlayStopped, kPollMilliseconds);
    return true;
}

bool ZKAudioClip::play()
{
    // The clip before must finish first: its finishPlaying() clears `playing` and `tell`, which
    // are set below, and frees gSound, which startSound() would otherwise take for this clip's
    // sound.
    ZKAudioClipStop();
    gZKAudioClips.playing = this;
    gZKAudioClips.tell = gZKStacks.defaultStack;
    if (startSound())
        return true;
    // No sound could be made: the stack still hears of its end, after the time that it would have taken.
    if (gZKDisplay) {
        // The duration is in seconds, so 1.5 becomes 1500 milliseconds. `playing` stays set though
        // the answer is false, as handleTimerMessage() ignores the timer of any other clip.
        auto delay = static_cast<uint32_t>(ZKSoundDuration(m_format, m_samples.size()) * 1000);
        gZKDisplay->addTimer(this, kZKNamePlayStopped, delay);
    }
    return false;
}

bool ZKAudioClip::isSoundPlaying() const
{
    return gZKAudioClips.playing == this && gSound && gSound->isPlaying();
}

uint64_t ZKAudioClip::framesPlayed() const
{
    return gZKAudioClips.playing == this && gSound ? gSound->framesPlayed() : 0;
}

// Leaves `playing` for the caller to clear afterwards, since the test below depends on it. A clip
// that is not the playing one cancels its own messages but leaves the sound alone.
void ZKAudioClip::stopSound()
{
    if (gZKDisplay)
        gZKDisplay->cancelMessages(this);
    if (gZKAudioClips.playing == this)
        gSound.reset();
}

void ZKAudioClip::handleTimerMessage(ZKNameRef name, ZKParameter* parameters)
{
    if (name != kZKNamePlayStopped || gZKAudioClips.playing != this)
        return ZKObject::handleTimerMessage(name, parameters);
    // While the sound lasts, each timer sets the next. A clip whose sound could not be made has no
    // gSound, so its single timer goes straight on to finish.
    if (gSound && gSound->isPlaying()) {
        if (gZKDisplay)
            gZKDisplay->addTimer(this, kZKNamePlayStopped, kPollMilliseconds);
        return;
    }
    finishPlaying();
}

// The globals are cleared before the message is sent, so a handler that plays another clip starts
// from an idle state and nothing here overwrites what it sets. Deletion comes last, as the message
// still needs the clip's name.
void ZKAudioClip::finishPlaying()
{
    stopSound();
    gZKAudioClips.playing = nullptr;
    ZKStack* stack = gZKAudioClips.tell.getAs<ZKStack>();
    gZKAudioClips.tell = ZKObjectHandle();
    if (stack && stack->isOpen() && stack->currentCard()) {
        stack->currentCard()->sendMessageWithArguments(kZKNamePlayStopped, {name()});
    }
    if (m_disposable)
        scheduleDeletion();
}

void ZKAudioClipStop()
{
    if (ZKAudioClip* clip = gZKAudioClips.playing)
        clip->finishPlaying();
}

// A clip without a sound counts as finished at once, even if its delay has not run out; finishing
// cancels that timer, so playStopped is not sent twice.
void ZKAudioClipCheckFinished()
{
    ZKAudioClip* clip = gZKAudioClips.playing;
    if (clip && !clip->isSoundPlaying())
        clip->finishPlaying();
}
