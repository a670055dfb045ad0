// The system beep and the sound recorder. There is no recorder: making one needs the movie library.
#include "exec/multimedia/sound.h"
#include "controls/audio_clip/audio_clip.h"

#include "exec/multimedia/media_globals.h"
#include "foundation/name.h"
#include "foundation/string.h"
#include "lang/execution_context.h"
#include "object/object.h"
#include "runloop/display_connection.h"
#include "runloop/runloop_globals.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "support/exec_errors.h"
#include "support/numbers.h"
#include "support/text_bridge.h"
#include "support/unavailable.h"
#include "system/io_handle.h"
#include "system/services.h"

void ZKInterfaceExecBeep(ZKExecutionContext& context, uint32_t count)
{
    constexpr double kPause = 0.5;
    for (uint32_t beep = 0; beep < count && gZKDisplay; ++beep) {
        if (beep != 0 && gZKDisplay->wait(kPause))
            return context.raiseError(ZKExecError::WaitAborted);
        gZKDisplay->beep();
    }
}

// The path is not resolved: without a recorder nothing is written to it.
void ZKMultimediaExecRecord(ZKExecutionContext& context, ZKStringRef)
{
    if (context.ensurePrivacyAccess() && ZKMultimediaCreateRecorder(context))
        ZKUnavailable(context, "recording sound");
}

bool ZKMultimediaCreateRecorder(ZKExecutionContext& context)
{
    context.setTheResultToCString("could not initialize quicktime");
    return false;
}

void ZKMultimediaExecAnswerRecord(ZKExecutionContext& context)
{
    context.clearTheResult();
    if (ZKMultimediaCreateRecorder(context))
        ZKUnavailable(context, "recording sound");
}

void ZKMultimediaExecAnswerEffect(ZKExecutionContext& context)
{
    context.clearTheResult();
    context.setIt(kZKEmptyString);
}

void ZKMultimediaExecStopPlaying(ZKExecutionContext&)
{
    ZKAudioClipStop();
}

void ZKMultimediaExecStopPlayingObject(ZKExecutionContext& context, ZKObject& object)
{
    if (object.is(ZKObjectType::Player))
        return void(ZKUnavailable(context, "players"));
    ZKMultimediaExecStopPlaying(context);
}

// No recorder is ever started, so there is none to pause or resume.
void ZKMultimediaExecStopRecording(ZKExecutionContext&) {}

void ZKMultimediaExecPauseRecording(ZKExecutionContext&) {}

void ZKMultimediaExecResumeRecording(ZKExecutionContext&) {}

namespace {

ZKAudioClip* findAudioClip(ZKStack& stack, ZKPlayLookup lookup, ZKStringRef name)
{
    uint32_t id = 0;
    if (lookup == ZKPlayLookup::ById && ZKStringToUnsigned(name, id))
        return static_cast<ZKAudioClip*>(stack.findClipById(ZKObjectType::AudioClip, id));
    ZKRef<ZKNameRef> key = ZKNameFromString(name);
    if (ZKObject* clip = stack.findClipByName(ZKObjectType::AudioClip, key.get()))
        return static_cast<ZKAudioClip*>(clip);
    return static_cast<ZKAudioClip*>(stack.findChildById(ZKObjectType::AudioClip, key.get()));
}

// A clip of its own for a sound file, deleted when it has played.
ZKAudioClip* clipForFile(ZKExecutionContext& context, ZKStringRef path)
{
    ZKIOHandlePtr file = ZKServicesExists(path, true) ? ZKServicesOpenFile(path, ZKFileMode::Read) : nullptr;
    if (!file) {
        context.setTheResultToCString("no data in audioClip");
        return nullptr;
    }
    auto clip = std::make_unique<ZKAudioClip>();
    clip->setDisposable();
    if (!clip->importSound(path, *file)) {
        context.setTheResultToCString("error reading audioClip");
        context.setStatus(ZKExecStatus::Error);
        return nullptr;
    }
    return clip.release();
}

} // namespace

void ZKMultimediaExecPlayAudioClip(ZKExecutionContext& context, ZKStack* stack, ZKPlayLookup lookup, ZKStringRef name,
                                   bool looping)
{
    ZKAudioClipStop();
    if (!stack)
        stack = gZKStacks.defaultStack;
    ZKAudioClip* clip = stack ? findAudioClip(*stack, lookup, name) : nullptr;
    if (!clip)
        clip = clipForFile(context, name);
    if (!clip)
        return;
    ZKAudioClip::setLoopRequest(looping);
    clip->play();
}

void ZKMultimediaExecPlay(ZKExecutionContext& context)
{
    ZKUnavailable(context, "playing sound and video");
}

void ZKMultimediaEvalMCISendString(ZKExecutionContext& context, ZKStringRef, ZKStringRef& result)
{
    context.setTheResultToCString("not supported");
    result = ZKRetain(kZKEmptyString).release();
}
