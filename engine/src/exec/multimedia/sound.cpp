// The system beep and the sound recorder. There is no recorder: making one needs the movie library.
#include "exec/multimedia/sound.h"
#include "controls/audio_clip/audio_clip.h"
#include "controls/player/player.h"

#include "exec/multimedia/media_globals.h"
#include "foundation/data.h"
#include "foundation/string.h"
#include "lang/execution_context.h"
#include "lang/url_containers.h"
#include "object/object.h"
#include "runloop/display_connection.h"
#include "runloop/runloop_globals.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "support/exec_errors.h"
#include "support/paths.h"
#include "support/secure_mode.h"
#include "system/io_handle.h"

#include <span>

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
    if (context.ensurePrivacyAccess())
        ZKMultimediaCreateRecorder(context);
}

bool ZKMultimediaCreateRecorder(ZKExecutionContext& context)
{
    context.setTheResultToCString("could not initialize quicktime");
    return false;
}

// The recorder's settings dialog, which there is no recorder to show.
void ZKMultimediaExecAnswerRecord(ZKExecutionContext& context)
{
    context.clearTheResult();
    ZKMultimediaCreateRecorder(context);
}

void ZKMultimediaExecAnswerEffect(ZKExecutionContext& context)
{
    context.clearTheResult();
    context.setIt(kZKEmptyString);
}

void ZKMultimediaExecStartPlayer(ZKExecutionContext&, ZKPlayer& player)
{
    player.playStart();
}

void ZKMultimediaExecStopPlaying(ZKExecutionContext&)
{
    ZKAudioClipStop();
}

void ZKMultimediaExecStopPlayingObject(ZKExecutionContext& context, ZKObject& object)
{
    if (object.is(ZKObjectType::Player))
        return ZKMultimediaApplyPlayOperation(static_cast<ZKPlayer&>(object), ZKPlayAction::Stop);
    ZKMultimediaExecStopPlaying(context);
}

// No recorder is ever started, so there is none to pause or resume.
void ZKMultimediaExecStopRecording(ZKExecutionContext&) {}

void ZKMultimediaExecPauseRecording(ZKExecutionContext&) {}

void ZKMultimediaExecResumeRecording(ZKExecutionContext&) {}

namespace {

// A sound that is no file is the contents of the URL of that name; empty contents are none.
ZKAudioClip* clipForURL(ZKExecutionContext& context, ZKStringRef url, ZKSoundFileOpening& read)
{
    ZKRef<ZKValueRef> contents;
    ZKURLGetContents(context, url, contents.out());
    ZKRef<ZKDataRef> data;
    if (context.hasFailed() || !contents || !context.convertToData(contents.get(), data.out()))
        return nullptr;
    const std::span<const uint8_t> bytes = ZKDataGetBytes(data.get());
    ZKIOHandlePtr stream = bytes.empty() ? nullptr : ZKServicesOpenMemoryHandle(bytes.data(), bytes.size());
    return stream ? ZKAudioClipForStream(url, *stream, read) : nullptr;
}

} // namespace

void ZKMultimediaExecPlayAudioClip(ZKExecutionContext& context, ZKStack* stack, ZKPlayLookup lookup, ZKStringRef name,
                                   bool looping)
{
    ZKAudioClipStop();
    if (!stack)
        stack = gZKStacks.defaultStack;
    const ZKClipLookup clipLookup = lookup == ZKPlayLookup::ById ? ZKClipLookup::ById : ZKClipLookup::ByName;
    ZKAudioClip* clip = stack ? ZKAudioClipFind(*stack, clipLookup, name) : nullptr;
    if (!clip) {
        // A name that is no URL is read as a file, which secure mode withholds as it does every other.
        if (!ZKStringIsURL(name) && !context.ensureDiskAccess())
            return;
        ZKSoundFileOpening read = ZKSoundFileOpening::Absent;
        if (ZKSecureModeCanAccessDisk())
            clip = ZKAudioClipForFile(name, read);
        if (read == ZKSoundFileOpening::Absent)
            clip = clipForURL(context, name, read);
        if (context.hasFailed())
            return;
        if (read == ZKSoundFileOpening::Absent)
            return context.setTheResultToCString("no data in audioClip");
        if (read == ZKSoundFileOpening::Unreadable) {
            context.setTheResultToCString("error reading audioClip");
            return context.setStatus(ZKExecStatus::Error);
        }
    }
    ZKAudioClip::setLoopRequest(looping);
    clip->play();
}

void ZKMultimediaEvalMCISendString(ZKExecutionContext& context, ZKStringRef, ZKStringRef& result)
{
    context.setTheResultToCString("not supported");
    result = ZKRetain(kZKEmptyString).release();
}
