// A player's movie: loading it through the media back end, playing and pausing, the tick of our own timer that
// follows its time, sends the callbacks of the markers that it reports and notices its end, and drawing its current
// frame.
#include "controls/player/player.h"

#include "foundation/name.h"
#include "foundation/string.h"
#include "lang/parameter.h"
#include "object/message_state.h"
#include "platform/core/media_backend.h"
#include "render/frame_drawing.h"
#include "render/graphics_context.h"
#include "runloop/display_connection.h"
#include "support/names.h"
#include "support/result.h"
#include "system/services.h"

#include <algorithm>

namespace {

// How often a playing movie is looked at for its frames, its markers and its end. The movie's own observer reports a
// marker only every 30 ms, whenever it is asked.
constexpr uint32_t kTickMilliseconds = 10;
// While a movie that does not play is still arriving, its controller shows how much has, ten times a second.
constexpr uint32_t kArrivalTickMilliseconds = 100;
constexpr double kFullVolume = 100;

// Null where the media library cannot be loaded: no movie loads then.
ZKMediaBackend* backend()
{
    std::string failure;
    return ZKPlatformGetMediaBackend(failure);
}

} // namespace

bool ZKPlayer::hasMovie() const
{
    return m_movie && hasState(ZKPlayerState::Prepared);
}

uint32_t ZKPlayer::duration() const
{
    return hasMovie() ? m_movie->duration() : 0;
}

uint32_t ZKPlayer::loadedTime() const
{
    return hasMovie() ? m_movie->loadedTime() : 0;
}

bool ZKPlayer::isArriving() const
{
    const uint32_t loaded = loadedTime();
    return loaded != 0 && loaded < duration();
}

uint32_t ZKPlayer::currentTime() const
{
    return hasMovie() ? m_movie->currentTime() : 0;
}

uint32_t ZKPlayer::timeScale() const
{
    return hasMovie() ? m_movie->timeScale() : 0;
}

void ZKPlayer::setCurrentTime(uint32_t time)
{
    m_savedCurrentTime = time;
    if (!hasMovie())
        return;
    m_movie->seek(time);
    m_tickedTime = m_movie->currentTime();
    redrawIfVisible();
    observeMarkers();
}

void ZKPlayer::seekByController(uint32_t time)
{
    setCurrentTime(time);
    if (hasMovie())
        handleCurrentTimeChanged();
}

void ZKPlayer::handleCurrentTimeChanged()
{
    if (m_recordingSelection)
        growRecordedSelection();
    redrawController();
    if (hasState(ZKPlayerState::TimeChangePending) || !gZKDisplay)
        return;
    setState(ZKPlayerState::TimeChangePending, true);
    // The time is that of the delivery, not of this change: the parameter is filled in then.
    gZKDisplay->delayMessage(this, kZKNameCurrentTimeChanged, kZKEmptyString);
}

void ZKPlayer::stepForward()
{
    stepBy(1);
}

void ZKPlayer::stepBackward()
{
    stepBy(-1);
}

void ZKPlayer::stepBy(int32_t frames)
{
    if (!hasMovie())
        return;
    if (!isPaused())
        setPaused(true);
    if (!m_movie->step(frames))
        return;
    m_tickedTime = m_movie->currentTime();
    m_savedCurrentTime = m_tickedTime;
    redrawIfVisible();
    handleCurrentTimeChanged();
    observeMarkers();
}

void ZKPlayer::setupTemporary(ZKStringRef file, bool deleteFileWhenDone)
{
    m_fileName = ZKRetain(file ? file : kZKEmptyString);
    m_deleteFileWhenDone = deleteFileWhenDone;
    m_temporary = true;
}

void ZKPlayer::deleteTemporaryFile()
{
    if (!m_deleteFileWhenDone || !m_fileName || ZKStringIsEmpty(m_fileName.get()))
        return;
    ZKServicesDeleteFile(m_fileName.get());
    m_fileName = ZKRetain(kZKEmptyString);
}

// The player may be stopping inside its card's close or a script's statement: it is taken off its card only when the
// message is delivered, and destroyed by the deletion pool after that.
void ZKPlayer::disposeWhenStopped()
{
    if (!m_temporary || isDoomed())
        return;
    m_stoppedForGood = true;
    if (gZKDisplay)
        gZKDisplay->delayMessage(this, kZKNameDisposeTemporary);
}

void ZKPlayer::dispose()
{
    if (isDoomed())
        return;
    deleteTemporaryFile();
    ZKScopedMessageLock quiet;
    if (performDelete())
        scheduleDeletion();
}

bool ZKPlayer::prepare()
{
    if (hasState(ZKPlayerState::Prepared))
        return true;
    if (!isOpen())
        return false;
    ZKStringRef name = m_fileName ? m_fileName.get() : kZKEmptyString;
    bool found = resolveFilePath(name, m_resolvedPath);
    if (!found)
        m_resolvedPath = ZKRetain(kZKEmptyString);
    if (ZKStringIsEmpty(name)) {
        // No name unloads: what was loaded before is neither timed, listed nor drawn any more.
        m_movie.reset();
        setState(ZKBits(ZKPlayerState::Prepared, ZKPlayerState::Paused), true);
        return true;
    }
    std::unique_ptr<ZKPlatformPlayer> movie;
    if (!found) {
        ZKResultSetText("could not create movie reference");
        return false;
    }
    if (!loadMovie(movie))
        return false;
    m_movie = std::move(movie);
    applyNaturalSize();
    m_movie->seek(m_savedCurrentTime);
    m_tickedTime = m_movie->currentTime();
    m_movie->setVolume(m_playLoudness / kFullVolume);
    m_playRate = 0;
    applySelection(SelectionMessage::Withheld);
    applyMarkers();
    setState(ZKBits(ZKPlayerState::Prepared, ZKPlayerState::Paused), true);
    invalidateAll();
    if (isArriving() && gZKDisplay)
        gZKDisplay->addTimer(this, kZKNameMovieTick, kArrivalTickMilliseconds);
    ZKResultClear();
    return true;
}

bool ZKPlayer::loadMovie(std::unique_ptr<ZKPlatformPlayer>& movie)
{
    ZKMediaBackend* media = backend();
    movie = media ? media->createPlayer() : nullptr;
    std::string failure;
    if (!movie || !movie->load(ZKStringToStdNative(m_resolvedPath.get()), failure)) {
        movie.reset();
        ZKResultSetText("could not create movie reference");
        return false;
    }
    return true;
}

// The player takes the movie's size, centred on where it was; a sound alone keeps only the controller's height.
void ZKPlayer::applyNaturalSize()
{
    m_naturalWidth = uint16_t(std::min<uint32_t>(m_movie->naturalWidth(), UINT16_MAX));
    m_naturalHeight = uint16_t(std::min<uint32_t>(m_movie->naturalHeight(), UINT16_MAX));
    if (hasFlag(ZKObjectFlag::LockLocation))
        return;
    ZKRectangle rect = m_rect;
    if (m_naturalHeight == 0) {
        rect.height = kZKPlayerControllerHeight;
    } else {
        ZKRectangle content = contentRect();
        int32_t width = m_naturalWidth;
        int32_t height = m_naturalHeight + (hasFlag(ZKPlayerFlag::ShowController) ? kZKPlayerControllerHeight : 0);
        int32_t border = hasFlag(ZKObjectFlag::ShowBorder) ? borderWidth() : 0;
        rect = ZKRectangleMake(content.x + content.width / 2 - width / 2 - border,
                               content.y + content.height / 2 - height / 2 - border, width + 2 * border,
                               height + 2 * border);
    }
    if (rect != m_rect)
        setRectWithRedraw(rect, ZKContentChange::Changed);
}

bool ZKPlayer::playStart()
{
    // A player without a movie is ready, and stays paused.
    return prepare() && !ZKStringIsEmpty(fileName()) && setPaused(false);
}

bool ZKPlayer::stop()
{
    m_naturalWidth = 0;
    m_naturalHeight = 0;
    if (!hasState(ZKPlayerState::Prepared))
        return false;
    if (gZKDisplay)
        gZKDisplay->cancelMessages(this, kZKNameMovieTick);
    if (m_movie)
        m_movie->stop();
    setState(ZKBits(ZKPlayerState::Prepared, ZKPlayerState::Paused), false);
    m_savedCurrentTime = 0;
    m_recordingSelection = false;
    redrawIfVisible();
    deleteTemporaryFile();
    disposeWhenStopped();
    return true;
}

bool ZKPlayer::isPaused() const
{
    return !hasMovie() || !m_movie->isPlaying();
}

bool ZKPlayer::setPaused(bool pause)
{
    if (!hasMovie())
        return false;
    bool wasPaused = hasState(ZKPlayerState::Paused);
    if (pause)
        m_recordingSelection = false;
    if (pause) {
        m_movie->stop();
        m_playRate = 0;
        observeMarkers();
    } else {
        m_playRate = 1;
        if (!m_movie->start(m_playRate))
            return false;
        startTicking();
    }
    if (wasPaused != pause && gZKDisplay)
        gZKDisplay->delayMessage(this, pause ? kZKNamePlayPaused : kZKNamePlayStarted);
    setState(ZKPlayerState::Paused, pause);
    redrawIfVisible();
    return true;
}

void ZKPlayer::applyPlayRate()
{
    bool wasPaused = hasState(ZKPlayerState::Paused);
    bool playing = m_playRate != 0;
    if (hasMovie()) {
        if (playing && m_movie->start(m_playRate)) {
            startTicking();
        } else {
            m_movie->stop();
            observeMarkers();
        }
    }
    if (wasPaused == playing && gZKDisplay)
        gZKDisplay->delayMessage(this, playing ? kZKNamePlayStarted : kZKNamePlayPaused);
    setState(ZKPlayerState::Paused, !playing);
    redrawIfVisible();
}

bool ZKPlayer::playsSelection() const
{
    return hasFlag(ZKPlayerFlag::PlaySelection) && m_startTime != kZKNoPlayerTime && m_endTime != kZKNoPlayerTime &&
           m_startTime < m_endTime;
}

void ZKPlayer::applySelection(SelectionMessage message)
{
    if (m_appliedStart != m_startTime || m_appliedEnd != m_endTime) {
        m_appliedStart = m_startTime;
        m_appliedEnd = m_endTime;
        // The player hears it first, and its script after that.
        if (message == SelectionMessage::Sent)
            handleTimerMessage(kZKNameSelectionChanged, nullptr);
        redrawController();
    }
    if (!m_recordingSelection)
        applyPlaySelection();
}

void ZKPlayer::applyPlaySelection()
{
    if (!m_movie)
        return;
    if (playsSelection() && !m_recordingSelection)
        m_movie->setPlayRange(m_startTime, m_endTime);
    else
        m_movie->setPlayRange(0, UINT32_MAX);
}

uint32_t ZKPlayer::restartTime() const
{
    bool selected = playsSelection();
    if (m_playRate > 0)
        return selected ? m_startTime : 0;
    return selected ? m_endTime : m_movie->duration();
}

uint32_t ZKPlayer::endTime() const
{
    bool selected = playsSelection();
    if (m_playRate < 0)
        return selected ? m_startTime : 0;
    return selected ? m_endTime : m_movie->duration();
}

// Ticking

void ZKPlayer::startTicking()
{
    // From where the movie started, which it may have left already, so that the first tick tells of the move.
    m_tickedTime = m_movie->startedFrom();
    if (gZKDisplay)
        gZKDisplay->addTimer(this, kZKNameMovieTick, kTickMilliseconds);
}

void ZKPlayer::handleTimerMessage(ZKNameRef name, ZKParameter* parameters)
{
    if (ZKNameIsEqualToCaseless(name, kZKNameMovieTick))
        return tick();
    if (ZKNameIsEqualToCaseless(name, kZKNameDisposeTemporary))
        return dispose();
    if (ZKNameIsEqualToCaseless(name, kZKNameInternal))
        scanStep();
    if (ZKNameIsEqualToCaseless(name, kZKNamePlayStarted)) {
        setState(ZKPlayerState::Paused, false);
    } else if (ZKNameIsEqualToCaseless(name, kZKNamePlayStopped) || ZKNameIsEqualToCaseless(name, kZKNamePlayPaused)) {
        setState(ZKPlayerState::Paused, true);
        m_recordingSelection = false;
        redrawController();
        // A player made for one play goes when it has played, and nobody hears of it.
        if (m_temporary && ZKNameIsEqualToCaseless(name, kZKNamePlayStopped))
            return void(stop());
    } else if (ZKNameIsEqualToCaseless(name, kZKNameCurrentTimeChanged) && parameters) {
        setState(ZKPlayerState::TimeChangePending, false);
        parameters->setRealValue(currentTime());
    }
    ZKControl::handleTimerMessage(name, parameters);
}

void ZKPlayer::tick()
{
    if (!hasMovie())
        return;
    // Asked before the end is taken: the end may arrive while either is asked, and one that came after it was taken
    // leaves the movie stopped, to be taken by the next tick, which must then come.
    bool playing = m_movie->isPlaying();
    bool finished = m_movie->takeFinished();
    // At the end the time is the end itself, although the last frame came before it.
    uint32_t now = finished ? endTime() : m_movie->currentTime();
    bool moved = now != m_tickedTime;
    m_tickedTime = now;
    bool marked = observeMarkers();
    redrawIfVisible();
    // The time is reported as it moves while the movie plays, but not by the look that reported a marker: that
    // marker's callbacks tell the script where the movie is. A pause or the end is told by its own message; a
    // selection being recorded still follows the time there.
    if (moved && playing && !finished && !marked)
        handleCurrentTimeChanged();
    else if (moved && m_recordingSelection)
        growRecordedSelection();
    if (finished)
        return handlePlayStopped();
    if (!gZKDisplay)
        return;
    if (playing)
        gZKDisplay->addTimer(this, kZKNameMovieTick, kTickMilliseconds);
    else if (isArriving())
        gZKDisplay->addTimer(this, kZKNameMovieTick, kArrivalTickMilliseconds);
}

void ZKPlayer::applyMarkers()
{
    std::vector<uint32_t> times;
    if (m_callbacksArmed) {
        for (const ZKPlayerCallback& entry : m_callbackEntries)
            times.push_back(entry.time);
    }
    m_movie->setMarkers(times);
}

bool ZKPlayer::observeMarkers()
{
    uint32_t marker = 0;
    if (!hasMovie() || !m_movie->takeMarker(marker))
        return false;
    handleCallback(marker);
    return true;
}

void ZKPlayer::handleCallback(uint32_t time)
{
    if (!gZKDisplay)
        return;
    for (const ZKPlayerCallback& entry : m_callbackEntries) {
        if (entry.time == time)
            gZKDisplay->delayMessage(this, entry.message.get(), entry.parameter.get());
    }
}

// A looping movie starts again from the other end; otherwise the player pauses and hears "playStopped".
void ZKPlayer::handlePlayStopped()
{
    if (hasFlag(ZKPlayerFlag::Looping) && m_playRate != 0) {
        m_movie->seek(restartTime());
        if (m_movie->start(m_playRate))
            return startTicking();
    }
    m_playRate = 0;
    if (gZKDisplay)
        gZKDisplay->delayMessage(this, kZKNamePlayStopped);
}

// Drawing

void ZKPlayer::drawFrame(ZKGraphicsContext& context)
{
    if (!hasMovie())
        return;
    ZKRectangle movie = contentRect();
    if (hasFlag(ZKPlayerFlag::ShowController))
        movie.height = uint16_t(std::max(0, int32_t(movie.height) - kZKPlayerControllerHeight));
    std::vector<uint32_t> pixels;
    uint32_t width = 0;
    uint32_t height = 0;
    if (movie.width == 0 || movie.height == 0 || !m_movie->copyCurrentFrame(pixels, width, height))
        return;
    const ZKFrameMirroring mirroring =
        hasFlag(ZKPlayerFlag::Mirrored) ? ZKFrameMirroring::Mirrored : ZKFrameMirroring::AsCaptured;
    ZKDrawVideoFrame(context, pixels, width, height, movie, mirroring);
}
