// Tracking the mouse on a scrollbar: the arrows and the track repeat while held, the thumb follows a drag, and the
// arrow and page keys move the thumb.
#include "controls/scrollbar/scrollbar.h"

#include "controls/field/field.h"
#include "foundation/string.h"
#include "object/object_handle.h"
#include "render/appearance_globals.h"
#include "runloop/display_connection.h"
#include "runloop/input_globals.h"
#include "runloop/key_codes.h"
#include "stack/stack.h"
#include "stack/tool.h"
#include "support/global.h"
#include "support/names.h"

#include <cmath>

namespace {

constexpr uint16_t kMainButton = 1;
constexpr uint16_t kMiddleButton = 2;
constexpr uint16_t kRightButton = 3;
constexpr double kScaleJumpInset = 15;
constexpr double kFixedThumbJumpInset = 8;

// Only one scrollbar tracks the mouse at a time.
struct Tracking {
    // The arrow or page step being repeated. It stays None while the thumb is dragged and for
    // jumps to an end, and setting it to None is what stops the repeat.
    ZKScrollbarTracking mode = ZKScrollbarTracking::None;
    // The thumb position, in the bar's own values, from which the current drag is measured.
    double dragOrigin = 0;
    // Where the mouse was when the button went down; dragThumb() takes the distance moved from
    // here.
    ZKPoint pressedAt{};
};

ZK_GLOBAL Tracking gTracking;

bool isArrow(ZKScrollbarTracking mode)
{
    return mode == ZKScrollbarTracking::LineDecrease || mode == ZKScrollbarTracking::LineIncrease;
}

} // namespace

// Lets the drawing code see which arrow is held. The answer does not say which bar is meant, so
// callers combine it with the Pressed state of their own bar.
ZKScrollbarTracking ZKScrollbarTrackingMode()
{
    return gTracking.mode;
}

ZKWidgetPart ZKScrollbar::themePartAt(ZKPoint point) const
{
    ZKTheme* theme = drawingTheme();
    return theme ? theme->hitTest(getWidgetInfo(), point.x, point.y, m_rect) : ZKWidgetPart::None;
}

// Maps a point to the action a press there starts. None covers the thumb, and pressInBrowseTool()
// takes it as the start of a drag. Shift turns an arrow into a jump to that end of the range.
ZKScrollbarTracking ZKScrollbar::partAt(ZKPoint point) const
{
    bool shift = (gZKInput.modifiers & kZKModifierShift) != 0;
    if (drawingTheme()) {
        switch (themePartAt(point)) {
        case ZKWidgetPart::DecreaseArrow:
            return shift ? ZKScrollbarTracking::Beginning : ZKScrollbarTracking::LineDecrease;
        case ZKWidgetPart::IncreaseArrow:
            return shift ? ZKScrollbarTracking::End : ZKScrollbarTracking::LineIncrease;
        case ZKWidgetPart::DecreaseTrack:
            return ZKScrollbarTracking::PageDecrease;
        case ZKWidgetPart::IncreaseTrack:
            return ZKScrollbarTracking::PageIncrease;
        default:
            return ZKScrollbarTracking::None;
        }
    }
    ZKRectangle track = getTrackRect();
    bool horizontal = isHorizontal();
    int32_t along = horizontal ? point.x - track.x : point.y - track.y;
    int32_t length = horizontal ? track.width : track.height;
    // Arrow boxes take the bar thickness less one at each end; a scale has none. With a thickness
    // of 16 and a track of 100, positions 0 to 14 are the first arrow and 85 to 99 the second.
    int32_t arrow = style() == ZKScrollbarStyle::Scale ? 0 : m_barThickness - 1;
    if (along < arrow)
        return shift ? ZKScrollbarTracking::Beginning : ZKScrollbarTracking::LineDecrease;
    if (along >= length - arrow)
        return shift ? ZKScrollbarTracking::End : ZKScrollbarTracking::LineIncrease;
    // Between the arrows the thumb splits the track. If it starts at 40 and is 20 long, 15 to 39
    // page back, 40 to 59 are the thumb and 60 to 84 page forward.
    ZKRectangle thumb = getThumbRect(m_thumbPosition);
    int32_t thumbStart = horizontal ? thumb.x - track.x : thumb.y - track.y;
    int32_t thumbLength = horizontal ? thumb.width : thumb.height;
    if (along < thumbStart)
        return ZKScrollbarTracking::PageDecrease;
    if (along >= thumbStart + thumbLength)
        return ZKScrollbarTracking::PageIncrease;
    return ZKScrollbarTracking::None;
}

// One step of a held arrow or page, and the timer for the next.
void ZKScrollbar::stepTimer(bool first)
{
    // Stops the repeat: after a release, or once paging has reached the mouse, the timer already
    // queued ends here without queuing another.
    if (gTracking.mode == ZKScrollbarTracking::None)
        return;
    gZKDisplay->addTimer(this, kZKNameInternal2, first ? gZKInputSettings.repeatDelay : gZKInputSettings.repeatRate);
    // A page on a scrollbar is shortened by one line, so a page of 20 with lines of 1 moves 19 and
    // keeps one line of the old view. A scale moves the full page.
    double page = style() == ZKScrollbarStyle::Scale ? m_pageIncrement : m_pageIncrement - m_lineIncrement;
    switch (gTracking.mode) {
    case ZKScrollbarTracking::LineDecrease:
        clampThumb(kZKNameScrollbarLineDec, m_thumbPosition - m_lineIncrement);
        break;
    case ZKScrollbarTracking::LineIncrease:
        clampThumb(kZKNameScrollbarLineInc, m_thumbPosition + m_lineIncrement);
        break;
    case ZKScrollbarTracking::PageDecrease:
    case ZKScrollbarTracking::PageIncrease: {
        bool decrease = gTracking.mode == ZKScrollbarTracking::PageDecrease;
        clampThumb(decrease ? kZKNameScrollbarPageDec : kZKNameScrollbarPageInc,
                   m_thumbPosition + (decrease ? -page : page));
        // Paging stops once the thumb has passed the mouse.
        ZKRectangle thumb = getThumbRect(m_thumbPosition);
        // The thumb rectangle is taken again after the move, so the test compares its new edge
        // with the mouse: paging back stops when its start is at or before the mouse, paging
        // forward when its end is at or past it.
        int32_t mouse = isHorizontal() ? m_mousePosition.x : m_mousePosition.y;
        int32_t start = isHorizontal() ? thumb.x : thumb.y;
        int32_t end = start + (isHorizontal() ? thumb.width : thumb.height);
        if (decrease ? start <= mouse : end >= mouse)
            gTracking.mode = ZKScrollbarTracking::None;
        break;
    }
    default:
        break;
    }
    // A field or group that owns the bar scrolls to it.
    if (owner() && owner()->isControl())
        static_cast<ZKControl*>(owner())->readScrollbars();
}

void ZKScrollbar::handleTimerMessage(ZKNameRef name, ZKParameter* parameters)
{
    if (name == kZKNameInternal || name == kZKNameInternal2) {
        // The tracking state is shared by every scrollbar: the repeat of a bar that was released since its timer was
        // queued must not step it along with the bar that tracks the mouse now.
        if (!hasState(ZKScrollbarState::Pressed))
            return;
        // No button is down although the bar still counts as pressed, so the release did not
        // arrive here. It is made up for now, or the bar would go on stepping.
        if (gZKInput.buttons == 0) {
            handleMouseUp(kMainButton, ZKButtonRelease::Inside);
            return;
        }
        stepTimer(name == kZKNameInternal);
        return;
    }
    if (name == kZKNameInternal3) {
        // Cleared before the redraw, because drawThemed() queues the next timer only while this is
        // false.
        m_animating = false;
        if (style() == ZKScrollbarStyle::Progress)
            redraw();
        return;
    }
    ZKControl::handleTimerMessage(name, parameters);
}

// Moves the thumb to the mouse and makes that position the origin of the drag that follows, so the
// caller has to set the press point as well.
void ZKScrollbar::jumpToMouse()
{
    ZKRectangle track = getTrackRect();
    bool horizontal = isHorizontal();
    double inset = m_barThickness - 1;
    double base = m_startValue;
    if (style() == ZKScrollbarStyle::Scale) {
        inset = kScaleJumpInset;
    } else if (!gZKAppearance.proportionalThumbs) {
        inset = kFixedThumbJumpInset;
    } else {
        // With proportional thumbs the position is the thumb's leading edge, so half its size is
        // taken off to centre it on the mouse. For start 0, range 100, size 20, inset 15 and a
        // track of 230, a mouse at 115 gives -10 + 100 * 100 / 200 = 40, and the thumb covers 40
        // to 60.
        base = m_startValue < m_endValue ? m_startValue - m_thumbSize / 2 : m_startValue + m_thumbSize / 2;
    }
    double mouse = horizontal ? m_mousePosition.x - track.x : m_mousePosition.y - track.y;
    double length = (horizontal ? track.width : track.height) - 2 * inset;
    // A track no longer than its two insets has no usable length to divide by, so the thumb goes
    // to the start.
    double value = length <= 0 ? m_startValue : base + range() * (mouse - inset) / length;
    clampThumb(kZKNameScrollbarDrag, value);
    gTracking.dragOrigin = m_thumbPosition;
}

void ZKScrollbar::pressInBrowseTool()
{
    ZKObjectHandle self(this);
    sendMessageWithArgument(kZKNameMouseDown, ZKSTR("1"));
    // Handling the message may have removed this bar, so the handle is tested before any member is
    // touched again.
    if (!self || style() == ZKScrollbarStyle::Progress || isFull())
        return;
    ZKScrollbarTracking part = partAt(m_mousePosition);
    gTracking.pressedAt = m_mousePosition;
    switch (part) {
    case ZKScrollbarTracking::Beginning:
        // The beginning of the range, which need not be 0.
        clampThumb(kZKNameScrollbarBeginning, m_startValue);
        return;
    case ZKScrollbarTracking::End:
        clampThumb(kZKNameScrollbarEnd, m_endValue);
        return;
    case ZKScrollbarTracking::None:
        // A press on the thumb sets no tracking mode and no timer; from now on handleMouseMove()
        // moves it.
        setState(ZKScrollbarState::DraggingThumb, true);
        gTracking.dragOrigin = m_thumbPosition;
        redraw();
        return;
    default:
        // The mode has to be set before stepTimer(), which does nothing while it is None. The
        // first step happens at once, and the longer repeat delay comes before the second.
        gTracking.mode = part;
        stepTimer(true);
        if (isArrow(part) || drawingTheme())
            redraw();
    }
}

bool ZKScrollbar::handleMouseDown(uint16_t button)
{
    // While one button is held, a second one is ignored, so a press in progress keeps its state.
    if (hasState(ZKScrollbarState::Pressed))
        return false;
    if (hasState(ZKObjectState::MenuMode))
        return ZKControl::handleMouseDown(button);
    setState(ZKScrollbarState::Pressed, true);
    // Keeps the object alive through the focus change and the messages below, which can run other
    // code.
    ZKObjectPin pin(this);
    if (hasFlag(ZKObjectFlag::TraversalOn) && !hasState(ZKObjectState::Focused) && !ZKLookIsEmulatedMacintosh() &&
        getStack())
        getStack()->changeFocus(this);
    ZKTool tool = hasState(ZKObjectState::NoMessages) ? ZKTool::Browse : currentTool();
    if (button == kRightButton) {
        sendMessageWithArgument(kZKNameMouseDown, ZKSTR("3"));
        return true;
    }
    if (button == kMiddleButton) {
        ZKExecStatus status = sendMessageWithArgument(kZKNameMouseDown, ZKSTR("2"));
        // The middle button moves the thumb only if no handler dealt with the message; a status of
        // Normal or ExitHandler means that one did.
        if (status != ZKExecStatus::Normal && status != ZKExecStatus::ExitHandler) {
            setState(ZKScrollbarState::DraggingThumb, true);
            gTracking.pressedAt = m_mousePosition;
            jumpToMouse();
        }
        return true;
    }
    switch (tool) {
    case ZKTool::Pointer:
    case ZKTool::Scrollbar:
        beginEditGesture(ZKEditGesture::Press);
        return true;
    case ZKTool::Help:
        return true;
    case ZKTool::Browse:
        pressInBrowseTool();
        return true;
    default:
        return false;
    }
}

// Works out the position from the press point on every move rather than adding up small steps, so
// rounding does not build up and the thumb returns with the mouse after going past an end.
void ZKScrollbar::dragThumb()
{
    if (m_startValue == m_endValue)
        return;
    double span = std::abs(range());
    // A scrollbar's position can go no further than the end less the thumb size; a scale, or a
    // thumb size larger than the range, uses the whole range.
    double size = style() == ZKScrollbarStyle::Scrollbar && m_thumbSize <= span ? m_thumbSize : 0;
    bool horizontal = isHorizontal();
    auto startOf = [&](const ZKRectangle& rect) { return horizontal ? rect.x : rect.y; };
    auto lengthOf = [&](const ZKRectangle& rect) { return horizontal ? rect.width : rect.height; };
    ZKRectangle origin = getThumbRect(gTracking.dragOrigin);
    int32_t thumb = lengthOf(origin);
    ZKRectangle first = getThumbRect(m_startValue);
    ZKRectangle last = getThumbRect(m_startValue < m_endValue ? m_endValue - size : m_endValue + size);
    double p1 = startOf(first) + thumb / 2;
    // The pixels the middle of the thumb can travel from its first position to its last. If the
    // first rectangle starts at 15 and the last at 175, both 40 long, that is 175 + 40 - 15 - 40 =
    // 160.
    double travel = startOf(last) + lengthOf(last) - startOf(first) - thumb;
    if (travel == 0)
        travel = 1;
    int32_t moved = horizontal ? m_mousePosition.x - gTracking.pressedAt.x : m_mousePosition.y - gTracking.pressedAt.y;
    // A negative travel makes both bounds p1, so the thumb stays at the start, and the upper bound
    // is not below the lower one, as std::clamp needs.
    double center = std::clamp(double(startOf(origin) + thumb / 2 + moved), p1, p1 + std::max(0.0, travel));
    // Pixels become values in proportion. With a span of 100, a size of 20, a travel of 160 and
    // the centre 80 past p1, the share is 80 * 80 / 160 = 40.
    double share = (span - size) * (center - p1) / travel;
    clampThumb(kZKNameScrollbarDrag, m_startValue < m_endValue ? m_startValue + share : m_startValue - share);
}

bool ZKScrollbar::handleMouseMove(int16_t x, int16_t y)
{
    // A drag comes before every other check, so the thumb follows the mouse whatever the tool.
    if (hasState(ZKScrollbarState::DraggingThumb)) {
        m_mousePosition = {x, y};
        dragThumb();
        return true;
    }
    if (isFull() && currentTool() == ZKTool::Browse)
        return false;
    // The hover part is left alone while a button is down, so the look does not change under a
    // held press.
    if (gZKInput.buttons == 0)
        updateHoverPart({x, y});
    return ZKControl::handleMouseMove(x, y);
}

// Under a theme that shows it, the part under the mouse is drawn lighter or darker.
void ZKScrollbar::updateHoverPart(ZKPoint point)
{
    ZKTheme* theme = gZKAppearance.theme;
    if (!theme || !theme->getThemePropBool(ZKThemeProperty::DrawsHover))
        return;
    ZKWidgetPart part = themePartAt(point);
    // Mouse moves come often, so the bar is redrawn only when the part under the mouse changes.
    if (part == m_hoverPart)
        return;
    m_hoverPart = part;
    redraw();
}

void ZKScrollbar::loseMouseFocus()
{
    ZKTheme* theme = gZKAppearance.theme;
    // Without this the last part under the mouse would keep its hover look after the mouse has
    // left the bar.
    if (theme && theme->getThemePropBool(ZKThemeProperty::DrawsHover) && m_hoverPart != ZKWidgetPart::None) {
        m_hoverPart = ZKWidgetPart::None;
        redraw();
    }
    ZKControl::loseMouseFocus();
}

bool ZKScrollbar::handleMouseUp(uint16_t button, ZKButtonRelease release)
{
    if (!hasState(ZKScrollbarState::Pressed))
        return false;
    if (hasState(ZKObjectState::MenuMode))
        return ZKControl::handleMouseUp(button, release);
    // Cleared before anything else, so that a repeat timer still queued finds the bar released and
    // does nothing.
    setState(ZKScrollbarState::Pressed, false);
    ZKObjectPin pin(this);
    ZKTool tool = hasState(ZKObjectState::NoMessages) ? ZKTool::Browse : currentTool();
    bool outside =
        release == ZKButtonRelease::Outside || !ZKRectangleContainsPoint(m_rect, m_mousePosition.x, m_mousePosition.y);
    if (button != kMainButton) {
        setState(ZKScrollbarState::DraggingThumb, false);
        sendMessageWithInteger(outside ? kZKNameMouseRelease : kZKNameMouseUp, button);
        return true;
    }
    switch (tool) {
    case ZKTool::Browse: {
        // The result tells whether a drag was under way. If so, only the look of the thumb needs
        // to change; otherwise a held arrow or page is being released.
        if (changeState(ZKScrollbarState::DraggingThumb, false)) {
            redraw();
        } else {
            // Read before the mode is cleared, because it decides whether an arrow has to be drawn
            // as released.
            bool arrow = isArrow(gTracking.mode);
            gTracking.mode = ZKScrollbarTracking::None;
            if (arrow || drawingTheme())
                redraw();
        }
        sendMessageWithArgument(outside ? kZKNameMouseRelease : kZKNameMouseUp, ZKSTR("1"));
        return true;
    }
    case ZKTool::Help:
        sendHelp();
        return true;
    case ZKTool::Pointer:
    case ZKTool::Scrollbar:
        finishMoveOrResize(ZKGestureEndOfRelease(release));
        return true;
    default:
        return false;
    }
}

bool ZKScrollbar::handleDoubleDown(uint16_t button)
{
    if (button != kMainButton || currentTool() != ZKTool::Browse)
        return ZKControl::handleDoubleDown(button);
    // The second press of a double click counts as an ordinary press, so quick clicks on an arrow
    // each move the thumb.
    return handleMouseDown(button);
}

bool ZKScrollbar::handleDoubleUp(uint16_t button)
{
    if (button != kMainButton || currentTool() != ZKTool::Browse)
        return ZKControl::handleDoubleUp(button);
    return handleMouseUp(button, ZKButtonRelease::Inside);
}

// The general key handling goes first and may use up the key, unless the object takes no messages.
// A key that is not listed here returns false and sends nothing.
bool ZKScrollbar::handleKeyDown(ZKStringRef text, uint32_t key)
{
    if (!hasState(ZKObjectState::NoMessages) && ZKControl::handleKeyDown(text, key))
        return true;
    ZKObjectPin pin(this);
    switch (key) {
    case kZKKeyLeft:
    case kZKKeyUp:
        clampThumb(kZKNameScrollbarLineDec, m_thumbPosition - m_lineIncrement);
        break;
    case kZKKeyRight:
    case kZKKeyDown:
        clampThumb(kZKNameScrollbarLineInc, m_thumbPosition + m_lineIncrement);
        break;
    case kZKKeyPageUp:
        // Keys move a full page, even on a scrollbar, where a click in the track moves a page less
        // one line.
        clampThumb(kZKNameScrollbarPageDec, m_thumbPosition - m_pageIncrement);
        break;
    case kZKKeyPageDown:
        clampThumb(kZKNameScrollbarPageInc, m_thumbPosition + m_pageIncrement);
        break;
    case kZKKeyEnd:
        clampThumb(kZKNameScrollbarEnd, m_endValue);
        break;
    case kZKKeyHome:
        clampThumb(kZKNameScrollbarBeginning, m_startValue);
        break;
    default:
        return false;
    }
    // A key step ends with the same message as a mouse release, so a handler that waits for the
    // release also learns of moves by keyboard.
    sendMessageWithArgument(kZKNameMouseUp, ZKSTR("1"));
    return true;
}
