// The mouse on a graphic: drawing the points of a new polygon, curve or line, and the mouse messages.
#include "controls/graphic/graphic.h"

#include "foundation/string.h"
#include "image/paint_globals.h"
#include "object/object_handle.h"
#include "runloop/display_connection.h"
#include "runloop/input_globals.h"
#include "stack/stack.h"
#include "stack/tool.h"
#include "support/names.h"
#include "support/point_list.h"

#include <cmath>
#include <numbers>

namespace {

// Builds point shapes from mouse input and routes other mouse events to the edit tool, the script
// or an edit gesture. The first move while a graphic is being created starts the point list, and
// each further move goes through addPoint and updates the rectangle. A curve or line ends with the
// release; a polygon goes on over several clicks until a press closes it or a double click ends
// it. AddingPoints and Pressed decide which path an event takes, and presses and releases use the
// position stored by the last move.
constexpr uint16_t kMainButton = 1;

ZKPoint snapped(ZKPoint point)
{
    ZKSnapToGrid(point.x);
    ZKSnapToGrid(point.y);
    return point;
}

// With Shift, a line from the start keeps to one of the directions that the slices give.
ZKPoint constrained(ZKPoint start, ZKPoint point)
{
    double dx = point.x - start.x, dy = point.y - start.y;
    double slice = 2 * std::numbers::pi / std::max<uint16_t>(gZKPaint.slices, 1);
    // Adding half a slice before the floor picks the nearest direction. With 8 slices of 45
    // degrees, a line from (0, 0) to (10, 3) has about 17 degrees, so k is 0; the length of 10.4
    // is kept and the result is (10, 0).
    double k = std::floor((std::atan2(dy, dx) + slice / 2) / slice);
    double distance = std::sqrt(dx * dx + dy * dy);
    return {int16_t(start.x + std::trunc(std::cos(k * slice) * distance)),
            int16_t(start.y + std::trunc(std::sin(k * slice) * distance))};
}

} // namespace

// A record counts its points in 16 bits; a display that draws fewer in one go limits them further. A display
// without a window gives no limit of its own.
uint32_t ZKGraphic::maximumPoints()
{
    uint32_t display = gZKDisplay ? gZKDisplay->getMaxPoints() : 0;
    // A display answer of 0 or 1 counts as no limit; 1000 gives 1000, and 100000 is cut to 65535.
    return display > 1 ? std::min<uint32_t>(display, UINT16_MAX) : UINT16_MAX;
}

void ZKGraphic::beginAddingPoints()
{
    ZKPoint start = snapped({m_rect.x, m_rect.y});
    m_creationStart = start;
    m_points.clear();
    m_resizeCache.clear();
    // A curve starts empty and collects positions. The other styles start with two equal points:
    // the fixed start and the end that addPoint moves along with the mouse.
    if (style() != ZKGraphicStyle::Curve)
        m_points = {start, start};
    if (style() == ZKGraphicStyle::Polygon && gZKDisplay && getStack())
        gZKDisplay->grabPointer(getStack()->getWindow());
    setState(ZKGraphicState::AddingPoints, true);
}

void ZKGraphic::addPoint(ZKPoint point)
{
    if (style() == ZKGraphicStyle::Curve) {
        // The list never grows past what the display can draw in one go.
        if (m_points.size() < maximumPoints())
            m_points.push_back(point);
        return;
    }
    // Snapping comes first, so a point turned by Shift keeps its direction even where that leaves
    // the grid.
    point = snapped(point);
    if ((gZKInput.modifiers & kZKModifierShift) != 0)
        point = constrained(m_creationStart, point);
    if (m_points.empty())
        m_points.push_back(point);
    else
        m_points.back() = point;
}

void ZKGraphic::endAddingPoints()
{
    if (style() == ZKGraphicStyle::Polygon && gZKDisplay)
        gZKDisplay->ungrabPointer();
    setState(ZKGraphicState::AddingPoints, false);
}

bool ZKGraphic::handleMouseMove(int16_t x, int16_t y)
{
    if (!isVisibleOrShown() || (isDisabled() && currentTool() == ZKTool::Browse))
        return false;
    if (hasState(ZKBits(ZKControlState::Moving, ZKControlState::ResizingLeft, ZKControlState::ResizingRight,
                        ZKControlState::ResizingTop, ZKControlState::ResizingBottom)))
        freeCachedPoints();
    // The AddingPoints test matters for a curve, whose list is still empty just after the start.
    if (hasState(ZKControlState::Creating) && m_points.empty() && isPointStyle() &&
        !hasState(ZKGraphicState::AddingPoints))
        beginAddingPoints();
    // Keeps the graphic alive to the end of the method, as a handler run by a message may delete
    // it.
    ZKObjectPin pin(this);
    if (!hasState(ZKGraphicState::AddingPoints)) {
        if (m_editTool && m_editTool->mouseMove(x, y)) {
            m_mousePosition = {x, y};
            return true;
        }
        return ZKControl::handleMouseMove(x, y);
    }
    m_mousePosition = {x, y};
    ZKRectangle before = m_rect;
    addPoint({x, y});
    if (!hasFlag(ZKGraphicFlag::DontResize))
        getPointsBounds();
    ZKRectangle after = m_rect;
    // The old rectangle is put back for the call, so that invalidateRectChange finds the old one
    // in the object and the new one in its argument.
    m_rect = before;
    invalidateRectChange(after, ZKContentChange::Changed);
    m_rect = after;
    sendMessageWithIntegers(kZKNameMouseMove, {x, y});
    markForListeners();
    return true;
}

bool ZKGraphic::handleMouseDown(uint16_t button)
{
    ZKObjectPin pin(this);
    if (hasState(ZKGraphicState::AddingPoints) && style() == ZKGraphicStyle::Polygon) {
        // The moving end lies on the first point, so the outline is closed and this press finishes
        // it. Any other press fixes the end as a corner and appends a new moving end, unless the
        // list is full.
        if (m_points.size() >= 2 && m_points.back() == m_points.front()) {
            endAddingPoints();
            finishMoveOrResize(ZKGestureEnd::MouseUp);
        } else if (m_points.size() < maximumPoints()) {
            m_points.push_back(snapped(m_mousePosition));
        }
        // The next side starts here, and Shift measures its direction from this point.
        m_creationStart = m_mousePosition;
        markForListeners();
        return true;
    }
    // A second button pressed before the release is not taken.
    if (hasState(ZKGraphicState::Pressed))
        return false;
    if (hasState(ZKObjectState::MenuMode))
        return ZKObject::handleMouseDown(button);
    setState(ZKGraphicState::Pressed, true);
    if (button != kMainButton) {
        sendMessageWithInteger(kZKNameMouseDown, button);
        return true;
    }
    switch (currentTool()) {
    case ZKTool::Browse: {
        ZKExecStatus status = sendMessageWithArgument(kZKNameMouseDown, ZKSTR("1"));
        // The script goes first; the edit tool gets the press only when the message ends with a
        // status other than Normal. The tool is looked up after the message, since a handler may
        // have removed it.
        if (status != ZKExecStatus::Normal && m_editTool)
            m_editTool->mouseDown(m_mousePosition.x, m_mousePosition.y, button);
        return true;
    }
    case ZKTool::Graphic:
    case ZKTool::Pointer:
        // A press that misses the handles starts an edit gesture on the graphic instead.
        if (!m_editTool || !m_editTool->mouseDown(m_mousePosition.x, m_mousePosition.y, button))
            beginEditGesture(ZKEditGesture::Press);
        return true;
    case ZKTool::Help:
        return true;
    default:
        return false;
    }
}

bool ZKGraphic::handleMouseUp(uint16_t button, ZKButtonRelease release)
{
    // Releases between the clicks of a polygon are swallowed, so the drawing goes on.
    if (hasState(ZKGraphicState::AddingPoints) && style() == ZKGraphicStyle::Polygon)
        return true;
    if (!hasState(ZKGraphicState::Pressed))
        return false;
    if (hasState(ZKObjectState::MenuMode))
        return ZKObject::handleMouseUp(button, release);
    ZKObjectPin pin(this);
    setState(ZKGraphicState::Pressed, false);
    // Ends the drawing of a curve or line; a polygon still being drawn has returned above.
    endAddingPoints();
    bool outside =
        release == ZKButtonRelease::Outside || !ZKRectangleContainsPoint(m_rect, m_mousePosition.x, m_mousePosition.y);
    if (button != kMainButton) {
        sendMessageWithInteger(outside ? kZKNameMouseRelease : kZKNameMouseUp, button);
        return true;
    }
    switch (currentTool()) {
    case ZKTool::Browse:
        // The drag ends before the message, because its handler may delete the tool.
        if (m_editTool)
            m_editTool->mouseUp(m_mousePosition.x, m_mousePosition.y, button);
        sendMessageWithArgument(outside ? kZKNameMouseRelease : kZKNameMouseUp, ZKSTR("1"));
        return true;
    case ZKTool::Graphic:
    case ZKTool::Pointer:
        if (m_editTool)
            m_editTool->mouseUp(m_mousePosition.x, m_mousePosition.y, button);
        finishMoveOrResize(ZKGestureEndOfRelease(release));
        return true;
    case ZKTool::Help:
        sendHelp();
        return true;
    default:
        return false;
    }
}

bool ZKGraphic::handleDoubleUp(uint16_t button)
{
    if (!hasState(ZKGraphicState::AddingPoints) || style() != ZKGraphicStyle::Polygon)
        return ZKControl::handleDoubleUp(button);
    ZKObjectPin pin(this);
    endAddingPoints();
    // The last point is the end still following the mouse, not a placed corner, so it is dropped.
    if (!m_points.empty())
        m_points.pop_back();
    // handleMouseUp leaves Pressed alone while a polygon is drawn; if it stayed set,
    // handleMouseDown would refuse the next press.
    setState(ZKGraphicState::Pressed, false);
    finishMoveOrResize(ZKGestureEnd::Silently);
    return true;
}
