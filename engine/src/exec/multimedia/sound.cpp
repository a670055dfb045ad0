// The system beep and the sound recorder. There is no recorder: making one needs the movie library.
#include "exec/multimedia/sound.h"

#include "exec/multimedia/media_globals.h"
#include "foundation/string.h"
#include "lang/execution_context.h"
#include "object/object.h"
#include "runloop/display_connection.h"
#include "runloop/runloop_globals.h"
#include "support/exec_errors.h"
#include "support/unavailable.h"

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

void ZKMultimediaExecPlay(ZKExecutionContext& context)
{
    ZKUnavailable(context, "playing sound and video");
}

void ZKMultimediaEvalMCISendString(ZKExecutionContext& context, ZKStringRef, ZKStringRef& result)
{
    context.setTheResultToCString("not supported");
    result = ZKRetain(kZKEmptyString).release();
}
