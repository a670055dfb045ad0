// What scripts can ask about the sound and the movies that play, the movie library and the sound recorder.
#include "exec/multimedia/media_functions.h"

#include "controls/audio_clip/audio_clip.h"
#include "controls/player/player.h"
#include "exec/multimedia/media_globals.h"
#include "exec/multimedia/sound.h"
#include "foundation/string.h"
#include "lang/execution_context.h"
#include "runloop/display_connection.h"
#include "runloop/runloop_globals.h"
#include "support/text_bridge.h"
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
        gZKDisplay->handlePendingMessages(now, wakeUp, {.dispatch = true});
    // The players that the play command made, newest first, while they still have their movie.
    std::string names;
    for (ZKPlayer* player = gZKPlayers.first; player; player = player->next()) {
        if (!player->isTemporary() || player->isGone() || !player->hasState(ZKPlayerState::Prepared))
            continue;
        if (!names.empty())
            names += '\n';
        names += ZKStringToStdUTF8(player->formatName(ZKNameForm::Name).get());
    }
    if (names.empty())
        return void(result = nothingPlays());
    ZKRef<ZKStringRef> made;
    if (!ZKStringCreateWithUTF8(names, made.out()))
        return void(result = nothingPlays());
    result = made.release();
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

// The compressors of the recorder, which this system never has.
void ZKMultimediaEvalRecordCompressionTypes(ZKExecutionContext& context, ZKStringRef& result)
{
    ZKMultimediaCreateRecorder(context);
    result = ZKValueRetain(kZKEmptyString);
}

void ZKMultimediaEvalRecordLoudness(ZKExecutionContext&, int32_t& result)
{
    result = 0;
}
