// A player's answers to the mouse and the keys: presses, drags and releases on its controller bar, the step buttons
// that scan while they are held, the selection made with the shift key, and the keys that play and step.
#include "controls/player/player.h"
#include "controls/player/player_popups.h"

#include "foundation/name.h"
#include "foundation/string.h"
#include "object/deletion_pool.h"
#include "platform/core/media_backend.h"
#include "runloop/display_connection.h"
#include "runloop/input_globals.h"
#include "runloop/key_codes.h"
#include "stack/stack.h"
#include "stack/tool.h"
#include "support/geometry.h"
#include "support/names.h"

#include <algorithm>

namespace {

constexpr uint16_t kMainButton = 1;
// The loudness track of the volume area: 0 at 10 pixels above the bar, 100 at 58 pixels above that.
constexpr int32_t kLoudnessBottom = 10;
constexpr int32_t kLoudnessTravel = 58;
constexpr int32_t kLoudest = 100;
// A held step button scans at this rate, forward or back.
constexpr double kScanRate = 2;

// Reads the modifiers as they stand now, not as they were at the press. growRecordedSelection()
// relies on this to notice the shift key being let go while the movie plays.
bool shiftIsDown()
{
    return (gZKInput.modifiers & kZKModifierShift) != 0;
}

bool isStepButton(ZKPlayerPart part)
{
    return part == ZKPlayerPart::StepBackward || part == ZKPlayerPart::StepForward;
}

} // namespace

// Invalidates the bar alone. The volume area lies above the bar, outside controllerRect(), so
// changes that show there go through redrawIfVisible() instead.
void ZKPlayer::redrawController()
{
    if (isOpen() && hasFlag(ZKPlayerFlag::ShowController))
        invalidateRect(controllerRect());
}

void ZKPlayer::setPlayLoudness(uint16_t loudness)
{
    // The loudness is kept even without a movie, and prepare() hands it to the next one loaded.
    // The movie takes a fraction: 75 becomes 0.75, and anything over 100 becomes 1.
    m_playLoudness = std::min<uint16_t>(loudness, kLoudest);
    if (m_movie)
        m_movie->setVolume(m_playLoudness / double(kLoudest));
}

// A negative rate plays backwards and 0 stops. applyPlayRate() also brings the Paused state into
// line and queues the play message when that state changes.
void ZKPlayer::setPlayRate(double rate)
{
    m_playRate = rate;
    applyPlayRate();
}

void ZKPlayer::setVolumeOpen(bool open)
{
    if (m_volumeOpen == open)
        return;
    m_volumeOpen = open;
    redrawIfVisible();
}

// Drops a press without finishing it: no selection is applied, no earlier playing resumes and no
// mouse message goes out. With MouseDown cleared, the release that follows is refused by
// handleMouseUp(), and cancelling the internal message ends the scan timer.
void ZKPlayer::yieldPress()
{
    setState(ZKObjectState::MouseDown, false);
    m_pressedPart = ZKPlayerPart::None;
    m_inPressedPart = false;
    if (gZKDisplay)
        gZKDisplay->cancelMessages(this, kZKNameInternal);
}

// Mouse

bool ZKPlayer::handleMouseDown(uint16_t button)
{
    // One press at a time: a further press is refused until MouseDown is cleared, which is why
    // handleDoubleDown() clears it before coming here.
    if (hasState(ZKObjectState::MouseDown) || hasFlag(ZKObjectFlag::Disabled))
        return false;
    if (hasState(ZKObjectState::MenuMode))
        return ZKControl::handleMouseDown(button);
    setState(ZKObjectState::MouseDown, true);
    ZKObjectPin pin(this);
    if (!hasState(ZKObjectState::Focused) && hasFlag(ZKObjectFlag::TraversalOn) && getStack())
        getStack()->changeFocus(this);
    if (button != kMainButton) {
        sendMessageWithInteger(kZKNameMouseDown, button);
        return true;
    }
    switch (currentTool()) {
    case ZKTool::Browse:
        // The bar acts before the message is sent, so a mouseDown handler finds the thumb, the
        // selection or the volume already changed.
        if (shiftIsDown())
            shiftClickController();
        else
            clickController();
        sendMessageWithInteger(kZKNameMouseDown, kMainButton);
        // The press may be over, or the player doomed, once the message has been sent, so both are
        // asked again. The timer starts for whatever part was pressed; for one that is not a step
        // button, scanStep() returns without starting it again.
        if (gZKDisplay && !isDoomed() && hasState(ZKObjectState::MouseDown))
            gZKDisplay->addTimer(this, kZKNameInternal, gZKInputSettings.blinkRate);
        return true;
    // Nothing happens at the press with this tool; the help is sent on release.
    case ZKTool::Help:
        return true;
    case ZKTool::Pointer:
    case ZKTool::Player:
        beginEditGesture(ZKEditGesture::Press);
        setPaused(true);
        return true;
    default:
        return false;
    }
}

bool ZKPlayer::handleMouseUp(uint16_t button, ZKButtonRelease release)
{
    if (!hasState(ZKObjectState::MouseDown))
        return false;
    if (hasState(ZKObjectState::MenuMode))
        return ZKControl::handleMouseUp(button, release);
    setState(ZKObjectState::MouseDown, false);
    ZKObjectPin pin(this);
    // Outside means outside the whole player, not outside the pressed part: a thumb dragged off
    // the bar but still over the movie ends in a mouseUp.
    bool outside =
        release == ZKButtonRelease::Outside || !ZKRectangleContainsPoint(m_rect, m_mousePosition.x, m_mousePosition.y);
    if (button != kMainButton) {
        sendMessageWithInteger(outside ? kZKNameMouseRelease : kZKNameMouseUp, button);
        return true;
    }
    switch (currentTool()) {
    case ZKTool::Browse:
        sendMessageWithInteger(outside ? kZKNameMouseRelease : kZKNameMouseUp, kMainButton);
        if (gZKDisplay)
            gZKDisplay->cancelMessages(this, kZKNameInternal);
        // Runs for a release outside as well, since a held step button must still stop scanning
        // and the pressed part must be forgotten.
        endControllerPress();
        return true;
    case ZKTool::Help:
        sendHelp();
        return true;
    case ZKTool::Pointer:
    case ZKTool::Player:
        finishMoveOrResize(ZKGestureEndOfRelease(release));
        return true;
    default:
        return false;
    }
}

bool ZKPlayer::handleMouseMove(int16_t x, int16_t y)
{
    // Being disabled stops moves for the browse tool only; the editing tools can still drag a
    // disabled player.
    if (hasFlag(ZKObjectFlag::Disabled) && currentTool() == ZKTool::Browse)
        return false;
    ZKObjectPin pin(this);
    if (!ZKControl::handleMouseMove(x, y))
        return false;
    if (hasState(ZKObjectState::MouseDown) && currentTool() == ZKTool::Browse)
        dragController(x, y);
    return true;
}

// A second press on the bar is one more press on its part; elsewhere it is a double click.
bool ZKPlayer::handleDoubleDown(uint16_t button)
{
    // The hit test works from the player's rectangle alone and finds parts even when the bar is
    // hidden, so ShowController is tested separately below.
    bool onBar = hitTestController(m_mousePosition.x, m_mousePosition.y) != ZKPlayerPart::None;
    if (button != kMainButton || !onBar || currentTool() != ZKTool::Browse || !hasFlag(ZKPlayerFlag::ShowController))
        return ZKControl::handleDoubleDown(button);
    setState(ZKObjectState::MouseDown, false);
    return handleMouseDown(button);
}

bool ZKPlayer::handleDoubleUp(uint16_t button)
{
    bool onBar = hitTestController(m_mousePosition.x, m_mousePosition.y) != ZKPlayerPart::None;
    if (button != kMainButton || !onBar || currentTool() != ZKTool::Browse || !hasFlag(ZKPlayerFlag::ShowController))
        return ZKControl::handleDoubleUp(button);
    return handleMouseUp(button, ZKButtonRelease::Inside);
}

// The bar

void ZKPlayer::clickController()
{
    if (!hasFlag(ZKPlayerFlag::ShowController))
        return;
    // A step button held without any movement must scan, and dragController() updates this only
    // when the mouse moves.
    m_inPressedPart = true;
    ZKPlayerPart part = hitTestController(m_mousePosition.x, m_mousePosition.y);
    switch (part) {
    case ZKPlayerPart::VolumeButton:
        setVolumeOpen(!m_volumeOpen);
        if (m_volumeOpen)
            ZKPlayerVolumePopup::openFor(*this);
        else
            ZKPlayerPopup::closeFor(*this);
        break;
    case ZKPlayerPart::VolumeArea:
    case ZKPlayerPart::VolumeTrack:
        // These parts are found above the bar even while the volume popup is closed, when a click
        // there must not change the loudness.
        if (m_volumeOpen)
            setLoudnessFromBar(m_mousePosition.y);
        break;
    case ZKPlayerPart::VolumeKnob:
    case ZKPlayerPart::Thumb:
    case ZKPlayerPart::SelectionStart:
    case ZKPlayerPart::SelectionEnd:
        // The press changes nothing yet. Remembering the part is what lets dragController() move
        // it.
        m_pressedPart = part;
        break;
    case ZKPlayerPart::PlayPause:
        if (!hasState(ZKPlayerState::Prepared) || isPaused())
            m_playRate = 1;
        // A player that is not prepared has no movie to toggle, so playStart() loads it first and
        // then starts it.
        if (hasState(ZKPlayerState::Prepared))
            setPaused(!isPaused());
        else
            playStart();
        redrawController();
        break;
    case ZKPlayerPart::StepBackward:
    case ZKPlayerPart::StepForward:
        pressStepButton(part);
        break;
    case ZKPlayerPart::Well:
        clickWell();
        break;
    case ZKPlayerPart::None:
        break;
    }
}

// With the command key the movie plays that way at normal speed, with the option key it goes to that end; otherwise
// it steps one frame, and scans while the button is held.
void ZKPlayer::pressStepButton(ZKPlayerPart part)
{
    bool forward = part == ZKPlayerPart::StepForward;
    // The command and option branches return before m_pressedPart is set, so the button neither
    // scans nor has its release put back the earlier paused state.
    if (hasMovie() && (gZKInput.modifiers & kZKModifierCommand))
        return setPlayRate(forward ? 1 : -1);
    if (gZKInput.modifiers & kZKModifierOption)
        return seekByController(forward ? duration() : 0);
    // Must be read before stepBy(), which pauses a playing movie; endControllerPress() uses it to
    // decide whether to play again.
    m_pausedBeforeStep = isPaused();
    stepBy(forward ? 1 : -1);
    m_pressedPart = part;
    redrawController();
}

// Reached through handleTimerMessage() on each internal message. It drives the movie directly
// rather than through setPaused(), so scanning leaves the Paused state alone and queues no play
// messages.
void ZKPlayer::scanStep()
{
    if (!isStepButton(m_pressedPart) || !hasState(ZKObjectState::MouseDown))
        return;
    if (hasMovie()) {
        // Off the button the movie halts, but the timer below goes on, so moving back onto the
        // button resumes the scan.
        if (!m_inPressedPart) {
            m_movie->stop();
            observeMarkers();
        } else if (m_movie->start(m_pressedPart == ZKPlayerPart::StepForward ? kScanRate : -kScanRate)) {
            startTicking();
        }
    }
    if (gZKDisplay)
        gZKDisplay->addTimer(this, kZKNameInternal, gZKInputSettings.blinkRate);
}

uint32_t ZKPlayer::timeAtWell(int16_t x) const
{
    ZKRectangle well = partRect(ZKPlayerPart::Well);
    if (well.width == 0)
        return 0;
    // Points left of the well count as its start and points right of it as the end of the movie.
    // In a well 200 wide with a duration of 6000, 50 pixels in gives 50 * 6000 / 200 = 1500. The
    // product is taken in 64 bits because a long movie would overflow 32.
    int64_t from = std::max<int64_t>(x, well.x) - well.x;
    return uint32_t(std::min<int64_t>(from * duration() / well.width, duration()));
}

void ZKPlayer::clickWell()
{
    // A plain click empties the selection at its start. It is applied before the seek, so the play
    // range is the whole movie again by the time the movie moves.
    m_endTime = m_startTime;
    applySelection(SelectionMessage::Sent);
    uint32_t time = timeAtWell(m_mousePosition.x);
    if (!isPaused() && time < m_startTime && hasFlag(ZKPlayerFlag::PlaySelection))
        time = m_startTime;
    seekByController(time);
}

void ZKPlayer::setLoudnessFromBar(int16_t y)
{
    // With the bar's top at 300, y 290 gives 0, y 261 gives 29 * 100 / 58 = 50, and y 232 gives
    // 100.
    int32_t loudness = (controllerRect().y - kLoudnessBottom - y) * kLoudest / kLoudnessTravel;
    // Clamped while still signed: y 300 gives -17, which would wrap to a huge unsigned value and
    // come out as the loudest.
    setPlayLoudness(uint16_t(std::clamp(loudness, 0, kLoudest)));
    redrawIfVisible();
}

void ZKPlayer::dragController(int16_t x, int16_t y)
{
    switch (m_pressedPart) {
    case ZKPlayerPart::VolumeKnob:
        return setLoudnessFromBar(y);
    case ZKPlayerPart::StepBackward:
    case ZKPlayerPart::StepForward:
        // Only notes whether the pointer is over the button; the next scanStep() starts or stops
        // the movie accordingly.
        m_inPressedPart = ZKRectangleContainsPoint(partRect(m_pressedPart), x, y);
        return;
    case ZKPlayerPart::Thumb:
        return seekByController(timeAtWell(x));
    case ZKPlayerPart::SelectionStart:
    case ZKPlayerPart::SelectionEnd: {
        uint32_t time = timeAtWell(x);
        // The ends cannot cross. With a selection from 200 to 800, dragging the start to 950
        // leaves it at 800. An end not yet set takes the time as it is.
        if (m_pressedPart == ZKPlayerPart::SelectionStart)
            m_startTime = std::min(time, m_endTime);
        else
            m_endTime = m_endTime == kZKNoPlayerTime ? time : std::max(time, m_startTime);
        // Runs on every move, but the message goes out only when one of the two times differs from
        // those last applied.
        return applySelection(SelectionMessage::Sent);
    }
    default:
        return;
    }
}

void ZKPlayer::endControllerPress()
{
    if (m_pressedPart == ZKPlayerPart::SelectionStart || m_pressedPart == ZKPlayerPart::SelectionEnd) {
        // Also applies a selection that shiftClickSelection() left unapplied because the player
        // had no file name.
        applySelection(SelectionMessage::Sent);
        redrawController();
    } else if (isStepButton(m_pressedPart)) {
        // Scanning ends, and the movie plays again if it played before the press.
        m_inPressedPart = false;
        // Resuming goes through setPaused(false), which plays forward at rate 1 whatever the rate
        // was before.
        setPaused(m_pausedBeforeStep);
        redrawController();
    }
    m_pressedPart = ZKPlayerPart::None;
}

// Shift-clicks: the rate popup over the step buttons, a selection from the thumb or the well, and one recorded while
// the movie plays.
void ZKPlayer::shiftClickController()
{
    if (!hasFlag(ZKPlayerFlag::ShowController))
        return;
    // Without ShowSelection, a shift-click on the thumb, the well or the play button acts as a
    // plain click. A shift-click on a step button opens the popup and neither steps nor scans.
    ZKPlayerPart part = hitTestController(m_mousePosition.x, m_mousePosition.y);
    bool selecting = hasFlag(ZKPlayerFlag::ShowSelection);
    if (isStepButton(part)) {
        ZKPlayerRatePopup::openFor(*this);
        redrawIfVisible();
    } else if ((part == ZKPlayerPart::Thumb || part == ZKPlayerPart::Well) && selecting) {
        shiftClickSelection(part);
    } else if (part == ZKPlayerPart::PlayPause && selecting) {
        startSelectionRecording();
    } else {
        clickController();
    }
}

void ZKPlayer::shiftClickSelection(ZKPlayerPart part)
{
    // An unset or empty selection begins at the current time, so the click then stretches it from
    // there.
    if (m_startTime == kZKNoPlayerTime || m_endTime == kZKNoPlayerTime || m_startTime == m_endTime)
        m_startTime = m_endTime = currentTime();
    int16_t x = m_mousePosition.x;
    if (part == ZKPlayerPart::Well) {
        uint32_t time = timeAtWell(x);
        // The click moves the end on its own side of the middle: for 2000 to 6000, a click at 5000
        // moves the end and one at 3000 the start. The sum is taken in 64 bits because two 32-bit
        // times can overflow.
        bool pastMiddle = (uint64_t(m_startTime) + m_endTime) / 2 < time;
        (pastMiddle ? m_endTime : m_startTime) = time;
        m_pressedPart = pastMiddle ? ZKPlayerPart::SelectionEnd : ZKPlayerPart::SelectionStart;
    } else {
        ZKRectangle thumb = partRect(ZKPlayerPart::Thumb);
        // On the thumb no time changes yet; the half that was hit chooses which end a drag will
        // move. With the thumb at 100 and 13 wide, x below 106 takes the start.
        m_pressedPart = x < thumb.x + thumb.width / 2 ? ZKPlayerPart::SelectionStart : ZKPlayerPart::SelectionEnd;
    }
    if (!ZKStringIsEmpty(fileName()))
        applySelection(SelectionMessage::Sent);
    redrawController();
}

void ZKPlayer::startSelectionRecording()
{
    // While this is set, applySelection() leaves the play range alone, so the movie is not
    // confined to the selection that is still growing.
    m_recordingSelection = true;
    if (m_startTime == kZKNoPlayerTime || m_endTime == kZKNoPlayerTime)
        m_startTime = m_endTime = currentTime();
    if (ZKStringIsEmpty(fileName()))
        return;
    bool prepared = hasState(ZKPlayerState::Prepared);
    if (!prepared || isPaused())
        m_playRate = 1;
    // A second shift-play pauses the movie. setPaused(true) clears the recording flag, so
    // applySelection() below can set the play range again.
    if (prepared)
        setPaused(!isPaused());
    else
        playStart();
    redrawController();
    if (isPaused())
        m_endTime = currentTime();
    applySelection(SelectionMessage::Sent);
}

// While a shift-play records, the selection grows to take in each new time; letting go of the shift key pauses.
void ZKPlayer::growRecordedSelection()
{
    // Pausing ends the recording, so the applySelection() at the end of this same call also sets
    // the play range.
    if (!shiftIsDown())
        setPaused(true);
    uint32_t time = currentTime();
    if (time < m_endTime && time > m_startTime)
        m_startTime = time;
    // A recording begun at 1000 has both ends there; at 1200 the end follows to 1200.
    if (time > m_endTime)
        m_endTime = time;
    applySelection(SelectionMessage::Sent);
}

// Keys

bool ZKPlayer::handleKeyDown(ZKStringRef text, uint32_t key)
{
    bool prepared = hasState(ZKPlayerState::Prepared);
    // With shift down every key stops here, handled or not, and no key message is sent.
    if (shiftIsDown()) {
        if (prepared && key == kZKKeySpace)
            startSelectionRecording();
        redrawController();
        return true;
    }
    // A key that plays or steps is not used up: it goes on below to be sent as a message too,
    // unless the player is in the NoMessages state.
    if (prepared) {
        if (key == kZKKeyLeft)
            stepBackward();
        else if (key == kZKKeyRight)
            stepForward();
        else if (key == kZKKeySpace || key == kZKKeyReturn)
            setPaused(!isPaused());
        redrawController();
    }
    if (hasState(ZKObjectState::NoMessages))
        return false;
    // Only the key messages: space and Return play and pause a player, and are no click on it.
    return ZKObject::handleKeyDown(text, key);
}
