// The system beep and the sound recorder. Neither has been built yet: there is no audio output or input here.
#include "exec/multimedia/sound.h"

#include "foundation/string.h"
#include "lang/execution_context.h"
#include "support/unavailable.h"

void ZKInterfaceExecBeep(ZKExecutionContext& context, uint32_t count)
{
    if (count != 0)
        ZKUnavailable(context, "beeping");
}

void ZKMultimediaExecRecord(ZKExecutionContext& context, ZKStringRef)
{
    if (context.ensureDiskAccess())
        ZKUnavailable(context, "recording sound");
}

// No recorder is ever started, so there is none to pause or resume.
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
