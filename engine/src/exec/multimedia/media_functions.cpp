// What scripts can ask about the sound and the movies that play, the movie library and the sound recorder.
#include "exec/multimedia/media_functions.h"

#include "controls/audio_clip/audio_clip.h"
#include "exec/multimedia/media_globals.h"
#include "exec/multimedia/sound.h"
#include "foundation/string.h"
#include "lang/execution_context.h"
#include "runloop/display_connection.h"
#include "runloop/runloop_globals.h"
#include "support/unavailable.h"
#include "system/services.h"

namespace {

// What movie and sound answer when nothing plays.
ZKStringRef nothingPlays()
{
    return ZKValueRetain(ZKSTR("done"));
}

} // namespace

void ZKMultimediaEvalMovie(ZKExecutionContext&, ZKStringRef& result)
{
    // One turn of the pending messages first, so that players that have finished are gone.
    double now = ZKServicesGetCurrentTime();
    double wakeUp = now;
    if (gZKDisplay)
        gZKDisplay->handlePendingMessages(now, wakeUp, true);
    // Only the play command makes players of its own, and it plays no video clip until movies can be loaded.
    result = nothingPlays();
}

void ZKMultimediaEvalSound(ZKExecutionContext&, ZKStringRef& result)
{
    ZKAudioClipCheckFinished();
    if (ZKAudioClip* clip = gZKAudioClips.playing; clip && clip->isSoundPlaying()) {
        result = clip->formatName(ZKNameForm::Name).release();
        return;
    }
    result = nothingPlays();
}

void ZKMultimediaEvalQTVersion(ZKExecutionContext&, ZKStringRef& result)
{
    result = ZKValueRetain(ZKSTR("0.0"));
}

void ZKMultimediaEvalQTEffects(ZKExecutionContext&, ZKStringRef& result)
{
    result = ZKValueRetain(kZKEmptyString);
}

void ZKMultimediaEvalRecordCompressionTypes(ZKExecutionContext& context, ZKStringRef& result)
{
    if (!ZKMultimediaCreateRecorder(context))
        return void(result = ZKValueRetain(kZKEmptyString));
    ZKUnavailable(context, "recording sound");
}

void ZKMultimediaEvalRecordLoudness(ZKExecutionContext&, int32_t& result)
{
    result = 0;
}
