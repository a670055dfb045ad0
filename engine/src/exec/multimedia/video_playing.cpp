// Playing video: a video clip, a movie file or the bytes of a movie plays in a player made for that one play, which
// goes when it stops; and play's operations (pause, resume, step, stop) on such players and on those of cards.
#include "exec/multimedia/sound.h"

#include "controls/control_factory.h"
#include "controls/player/player.h"
#include "controls/video_clip/video_clip.h"
#include "foundation/data.h"
#include "foundation/name.h"
#include "foundation/string.h"
#include "lang/execution_context.h"
#include "lang/url_containers.h"
#include "object/message_state.h"
#include "stack/card.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "support/numbers.h"
#include "support/paths.h"
#include "support/secure_mode.h"
#include "support/text_bridge.h"
#include "system/services.h"

namespace {

// A name this long is taken as the movie's bytes rather than as a file or URL.
constexpr uint32_t kLongestMovieName = 4095;

bool matches(const ZKPlayer& player, ZKPlayLookup lookup, ZKStringRef name)
{
    uint32_t id = 0;
    if (lookup == ZKPlayLookup::ById && ZKStringToUnsigned(name, id))
        return player.altId() == id;
    ZKRef<ZKNameRef> key = ZKNameFromString(name);
    return player.name() && ZKNameIsEqualToCaseless(player.name(), key.get());
}

ZKPlayer* findPlayer(ZKPlayLookup lookup, ZKStringRef name)
{
    for (ZKPlayer* player = gZKPlayers.first; player; player = player->next()) {
        if (!player->isGone() && player->owner() && matches(*player, lookup, name))
            return player;
    }
    return nullptr;
}

ZKVideoClip* findClip(ZKStack& stack, ZKPlayLookup lookup, ZKStringRef name)
{
    uint32_t id = 0;
    if (lookup == ZKPlayLookup::ById && ZKStringToUnsigned(name, id))
        return static_cast<ZKVideoClip*>(stack.findClipById(ZKObjectType::VideoClip, id));
    ZKRef<ZKNameRef> key = ZKNameFromString(name);
    if (ZKObject* clip = stack.findClipByName(ZKObjectType::VideoClip, key.get()))
        return static_cast<ZKVideoClip*>(clip);
    return static_cast<ZKVideoClip*>(stack.findChildById(ZKObjectType::VideoClip, key.get()));
}

// What a new player plays: a file, or a temporary file that it deletes when done.
struct Movie {
    ZKRef<ZKStringRef> path;
    ZKRef<ZKNameRef> name;
    bool temporaryFile = false;
    bool dontRefresh = false;
};

// The name is a file, or else the bytes of a movie, or the URL of one. False, with the result set, when there is
// nothing to play.
bool movieFromName(ZKExecutionContext& context, ZKStringRef name, Movie& movie)
{
    movie.name = ZKNameFromString(name);
    movie.dontRefresh = ZKVideoClipTemplate().hasFlag(ZKVideoClipFlag::DontRefresh);
    // A name that is neither the movie's bytes nor a URL is read as a file, which secure mode withholds.
    const bool isBytes = ZKStringGetLength(name) > kLongestMovieName;
    if (!isBytes && !ZKStringIsURL(name) && !context.ensureDiskAccess())
        return false;
    if (!isBytes && ZKSecureModeCanAccessDisk() && ZKServicesFileExists(name)) {
        movie.path = ZKRetain(name);
        return true;
    }
    ZKRef<ZKValueRef> contents;
    if (isBytes)
        contents.assign(name);
    else
        ZKURLGetContents(context, name, contents.out());
    ZKRef<ZKDataRef> data;
    if (context.hasFailed() || !contents || !context.convertToData(contents.get(), data.out()) ||
        ZKDataGetBytes(data.get()).empty()) {
        context.setTheResultToCString("no data in videoClip");
        return false;
    }
    switch (ZKWriteTempMovieFile(ZKDataGetBytes(data.get()), movie.path)) {
    case ZKTempMovieWrite::Written:
        break;
    case ZKTempMovieWrite::CouldNotOpen:
        context.setTheResultToCString("error opening temp file");
        return false;
    case ZKTempMovieWrite::CouldNotWrite:
        context.setTheResultToCString("error writing videoClip");
        return false;
    }
    movie.temporaryFile = true;
    return true;
}

bool movieFromClip(ZKExecutionContext& context, const ZKVideoClip& clip, Movie& movie)
{
    movie.name = ZKRetain(clip.name());
    movie.dontRefresh = clip.hasFlag(ZKVideoClipFlag::DontRefresh);
    if (!clip.writeTempFile(movie.path)) {
        context.setTheResultToCString("error writing videoClip");
        return false;
    }
    movie.temporaryFile = true;
    return true;
}

// A copy of the template player, set up for the one movie, placed 1 by 1 at the point and opened on the card: it
// grows to its movie, about that point, as the movie loads.
ZKPlayer* makePlayer(ZKCard& card, const Movie& movie, const ZKVideoPlayRequest& request)
{
    auto* model = static_cast<ZKPlayer*>(ZKControlTemplate(ZKObjectType::Player));
    if (!model)
        return nullptr;
    ZKObject* modelOwner = model->owner();
    model->setOwner(&card);
    auto* player = static_cast<ZKPlayer*>(model->clone(ZKCloneOwner::Caller));
    model->setOwner(modelOwner);
    player->setOwner(&card);
    player->setFlag(ZKObjectFlag::ShowBorder, false);
    player->storeName(movie.name.get());
    player->setupTemporary(movie.path.get(), movie.temporaryFile);
    player->setFlag(ZKPlayerFlag::DontRefresh, movie.dontRefresh);
    if (request.looping)
        player->setFlag(ZKPlayerFlag::Looping, true);
    ZKRectangle area = card.rect();
    ZKPoint at = request.location.value_or(ZKPoint{int16_t(area.width / 2), int16_t(area.height / 2)});
    player->applyRect(ZKRectangleMake(at.x, at.y, 1, 1));
    ZKScopedMessageLock quiet;
    player->attach(ZKPlacement::None, ZKAttachVisibilityOf(request.prepareOnly));
    return player;
}

} // namespace

void ZKMultimediaApplyPlayOperation(ZKPlayer& player, ZKPlayAction action)
{
    switch (action) {
    case ZKPlayAction::Play:
    case ZKPlayAction::Resume:
        if (!player.setPaused(false))
            player.stop();
        return;
    case ZKPlayAction::StepBack:
        return player.stepBackward();
    case ZKPlayAction::StepForward:
        return player.stepForward();
    case ZKPlayAction::Pause:
        player.setPaused(true);
        return;
    case ZKPlayAction::Stop:
        if (player.isTemporary())
            player.stop();
        else
            player.setPaused(true);
        return;
    }
}

void ZKMultimediaExecPlayVideoClip(ZKExecutionContext& context, const ZKVideoPlayRequest& request)
{
    if (ZKPlayer* playing = findPlayer(request.lookup, request.name))
        return ZKMultimediaApplyPlayOperation(*playing, ZKPlayAction::Resume);
    ZKStack* stack = request.stack ? request.stack : gZKStacks.defaultStack;
    if (!stack || !gZKStacks.defaultStack || !gZKStacks.defaultStack->currentCard())
        return context.setTheResultToCString("videoClip is not playing");
    Movie movie;
    ZKVideoClip* clip = findClip(*stack, request.lookup, request.name);
    if (!(clip ? movieFromClip(context, *clip, movie) : movieFromName(context, request.name, movie)))
        return;
    ZKPlayer* player = makePlayer(*gZKStacks.defaultStack->currentCard(), movie, request);
    if (!player) {
        if (movie.temporaryFile)
            ZKServicesDeleteFile(movie.path.get());
        return context.setTheResultToCString("videoClip is not playing");
    }
    bool ready = request.prepareOnly ? player->prepare() : player->playStart();
    if (!ready)
        player->dispose();
}

void ZKMultimediaExecPlayVideoOperation(ZKExecutionContext& context, ZKPlayLookup lookup, ZKStringRef name,
                                        ZKPlayAction action)
{
    ZKPlayer* player = findPlayer(lookup, name);
    if (!player)
        return context.setTheResultToCString("videoClip is not playing");
    ZKMultimediaApplyPlayOperation(*player, action);
}

void ZKMultimediaExecPlayLastVideoOperation(ZKExecutionContext& context, ZKPlayAction action)
{
    ZKPlayer* player = gZKPlayers.first;
    while (player && (player->isGone() || !player->owner()))
        player = player->next();
    if (!player)
        return context.setTheResultToCString("videoClip is not playing");
    ZKMultimediaApplyPlayOperation(*player, action);
}

void ZKMultimediaExecPlayPlayerOperation(ZKExecutionContext& context, ZKPlayer* player, ZKPlayAction action)
{
    if (!player)
        return context.setTheResultToCString("videoClip is not playing");
    ZKMultimediaApplyPlayOperation(*player, action);
}

void ZKMultimediaExecPreparePlayer(ZKExecutionContext& context, ZKPlayer* player)
{
    if (!player)
        return context.setTheResultToCString("videoClip is not playing");
    player->prepare();
}
