// The handle editors of a graphic. The gradient editor finds the graphic's gradient again at every use, because a
// script may replace or delete it at any time; the vertex editor checks its indices against the point list for the
// same reason.
#include "controls/graphic/graphic_edit_tool.h"

#include "controls/graphic/graphic.h"
#include "render/appearance_globals.h"
#include "render/graphics_context.h"
#include "runloop/input_globals.h"
#include "support/names.h"
#include "support/point_list.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

// Turns mouse presses, moves and releases into changes of a graphic's gradient points or vertices.
// A press hit-tests the handles and keeps the index of the one found with the pointer's distance
// from it; each move subtracts that distance and writes the point back to the graphic, and a
// release clears the index. The tools own no geometry, only this drag state and a reference to the
// graphic. Drawing, hit testing and the handle area take their squares from one function, so they
// agree on where a handle is. The factory at the end picks the tool by mode.
constexpr uint16_t kFullCircle = 360;

bool isShiftDown()
{
    return (gZKInput.modifiers & kZKModifierShift) != 0;
}

// What both tools set before they draw their handles.
void prepareHandles(ZKGraphicsContext& context, const ZKGraphic& graphic)
{
    context.setOpacity(kZKOpacityOpaque);
    context.setInk(ZKInk::SrcCopy);
    context.setFillStyle(ZKFillStyle::Solid);
    context.setLineAttributes({1, ZKLineStyle::Solid, ZKCapStyle::Butt, ZKJoinStyle::Bevel});
    context.setQuality(graphic.hasFlag(ZKGraphicFlag::Antialiased) ? ZKDrawingQuality::Smooth
                                                                   : ZKDrawingQuality::Plain);
}

// The handle square of a point; empty for a break between parts, so that nothing hits it.
ZKRectangle ZKGraphicHandleRect(ZKPoint point)
{
    if (ZKPointIsSeparator(point))
        return {kZKSeparatorPoint.x, 0, 0, 0};
    // The square is centred by integer halving: size 7 at point (100, 50) starts at (97, 47) and
    // reaches 3 pixels to each side of the point.
    int32_t size = gZKAppearance.selectionHandleSize;
    return ZKRectangleMake(point.x - size / 2, point.y - size / 2, size, size);
}

void fillHandle(ZKGraphicsContext& context, ZKPoint point)
{
    ZKRectangle square = ZKGraphicHandleRect(point);
    // A break between parts comes back with width 0, so callers may pass a whole point list
    // without filtering it.
    if (square.width != 0)
        context.fillArc(square, 0, kFullCircle);
}

bool inHandle(ZKPoint point, int16_t x, int16_t y)
{
    return ZKRectangleContainsPoint(ZKGraphicHandleRect(point), x, y);
}

ZKPoint minus(ZKPoint a, ZKPoint b)
{
    // The difference is computed as int and then narrowed to 16 bits, so it has to fit the
    // coordinate range.
    return {int16_t(a.x - b.x), int16_t(a.y - b.y)};
}

// Drags the origin, the primary and the secondary point of the fill or stroke gradient.
class ZKGradientEditTool final : public ZKGraphicEditTool {
public:
    // These values are the handle indices that hitTest returns; they start at 0 and so stay apart
    // from kZKNoHandle, which is -1.
    enum Handle : int32_t { Origin, Primary, Secondary };

    // The tool keeps a reference, so the graphic must outlive it.
    ZKGradientEditTool(ZKGraphic& graphic, ZKGraphicEditMode mode) : m_graphic(graphic), m_mode(mode) {}

    ZKGraphicEditMode getMode() const override { return m_mode; }

    int32_t hitTest(int16_t x, int16_t y) const override
    {
        const ZKGradientFill* gradient = m_graphic.getGradient(m_mode);
        if (!gradient)
            return kZKNoHandle;
        // The order is the reverse of the one in draw: where handles overlap, the one painted
        // last, and so on top, is hit first.
        if (inHandle(gradient->via, x, y))
            return Secondary;
        if (inHandle(gradient->to, x, y))
            return Primary;
        return inHandle(gradient->from, x, y) ? Origin : kZKNoHandle;
    }

    bool mouseDown(int16_t x, int16_t y, uint16_t) override
    {
        ZKGradientFill* gradient = m_graphic.getGradient(m_mode);
        if (!gradient)
            return false;
        // This comes before the hit test, so a press that misses the handles marks the listeners
        // too.
        m_graphic.markForListeners(ZKListenerEvent::GradientEditStarted);
        m_dragged = hitTest(x, y);
        if (m_dragged == kZKNoHandle)
            return false;
        if (m_dragged == Primary) {
            // The turn of the secondary point is measured from where both points were at the press.
            gradient->forgetOldPoints();
            gradient->oldTo = gradient->to;
            gradient->oldVia = gradient->via;
        }
        // Keeps the handle from jumping to the pointer. A press at (103, 52) on a point at (100,
        // 50) stores (3, 2); a later move to (110, 60) then puts the point at (107, 58).
        m_offset = minus({x, y}, handlePoint(*gradient, m_dragged));
        return true;
    }

    bool mouseMove(int16_t x, int16_t y) override
    {
        ZKGradientFill* gradient = m_graphic.getGradient(m_mode);
        if (!gradient)
            return false;
        // Without a drag, the move counts as taken while the pointer is over a handle, and nothing
        // is changed.
        if (m_dragged == kZKNoHandle)
            return hitTest(x, y) != kZKNoHandle;
        // Must be read before the point moves, since it describes the area that the old position
        // covered.
        ZKRectangle before = m_graphic.getDirtyRect();
        ZKPoint target = minus({x, y}, m_offset);
        if (m_dragged == Origin)
            moveOrigin(*gradient, target);
        else if (m_dragged == Primary)
            movePrimary(*gradient, target);
        else
            gradient->via = target;
        // The next resize of the graphic measures the gradient afresh.
        gradient->forgetOldPoints();
        m_graphic.invalidateArea(before);
        // The message goes out last, when the gradient and the redraw are settled; after it only a
        // constant is returned.
        m_graphic.sendMessageWithIntegers(kZKNameMouseMove, {x, y});
        return true;
    }

    bool mouseUp(int16_t, int16_t, uint16_t) override
    {
        m_graphic.markForListeners(ZKListenerEvent::GradientEditEnded);
        // Clears the drag and reports whether there was one. The gradient is not needed here, so a
        // drag also ends properly when the gradient has gone.
        return std::exchange(m_dragged, kZKNoHandle) != kZKNoHandle;
    }

    void draw(ZKGraphicsContext& context) override
    {
        const ZKGradientFill* gradient = m_graphic.getGradient(m_mode);
        if (!gradient || gZKInput.scriptedDrag)
            return;
        prepareHandles(context, m_graphic);
        context.setForeground(kZKColorBlack);
        // The two axes are drawn before the handles, so that the handles cover the ends of the
        // lines.
        context.drawLine(gradient->from.x, gradient->from.y, gradient->to.x, gradient->to.y);
        context.drawLine(gradient->from.x, gradient->from.y, gradient->via.x, gradient->via.y);
        context.setOpacity(kZKOpacityOpaque);
        context.setForeground(gZKAppearance.selectionHandleColor.color);
        for (ZKPoint point : {gradient->from, gradient->to, gradient->via})
            fillHandle(context, point);
        // Undoes the Smooth quality that prepareHandles sets for an antialiased graphic.
        context.setQuality(ZKDrawingQuality::Plain);
    }

    ZKRectangle getHandlesRect() const override
    {
        const ZKGradientFill* gradient = m_graphic.getGradient(m_mode);
        if (!gradient)
            return {};
        // The axes run between the centres of these squares, so the union covers them as well.
        return ZKRectangleUnion(
            ZKRectangleUnion(ZKGraphicHandleRect(gradient->from), ZKGraphicHandleRect(gradient->to)),
            ZKGraphicHandleRect(gradient->via));
    }

    ZKRectangle getBounds() const override
    {
        const ZKGradientFill* gradient = m_graphic.getGradient(m_mode);
        if (!gradient)
            return {};
        // Measures the bare points without the size of their handles: (10, 10), (50, 10) and (10,
        // 40) give a box at (10, 10), 40 wide and 30 high.
        std::array points{gradient->from, gradient->to, gradient->via};
        auto [left, right] = std::minmax({points[0].x, points[1].x, points[2].x});
        auto [top, bottom] = std::minmax({points[0].y, points[1].y, points[2].y});
        return ZKRectangleMake(left, top, right - left, bottom - top);
    }

private:
    static ZKPoint handlePoint(const ZKGradientFill& gradient, int32_t handle)
    {
        if (handle == Origin)
            return gradient.from;
        return handle == Primary ? gradient.to : gradient.via;
    }

    // The axes move with their origin, unless Shift holds them where they are.
    static void moveOrigin(ZKGradientFill& gradient, ZKPoint target)
    {
        // The shift has to be taken before the origin is overwritten. An origin going from (10,
        // 10) to (15, 12) gives (5, 2), which moves a primary point at (50, 10) to (55, 12).
        ZKPoint delta = minus(target, gradient.from);
        gradient.from = target;
        if (isShiftDown())
            return;
        for (ZKPoint* point : {&gradient.to, &gradient.via})
            *point = {int16_t(point->x + delta.x), int16_t(point->y + delta.y)};
    }

    // The secondary point turns and scales with the primary one about the origin, unless Shift is down, which
    // starts a new measure from here.
    static void movePrimary(ZKGradientFill& gradient, ZKPoint target)
    {
        gradient.to = target;
        if (isShiftDown()) {
            gradient.oldTo = target;
            gradient.oldVia = gradient.via;
            return;
        }
        // Works relative to the origin and in 64 bits, because the products below multiply three
        // coordinate differences and would overflow 32 bits.
        int64_t ox = gradient.from.x, oy = gradient.from.y;
        int64_t cx = gradient.oldTo.x - ox, cy = gradient.oldTo.y - oy;
        int64_t sx = gradient.oldVia.x - ox, sy = gradient.oldVia.y - oy;
        int64_t px = target.x - ox, py = target.y - oy;
        int64_t square = cx * cx + cy * cy;
        // With the old primary point on the origin there is no direction or length to compare
        // with; the secondary point stays and the division by zero is avoided.
        if (square == 0)
            return;
        // Dot and cross product of the old and new primary axis; divided by the square of the old
        // length they are the cosine and sine of the turn, times the scale. With the origin at (0,
        // 0), old primary (10, 0), old secondary (0, 10) and target (0, 20), along is 0, across
        // 200 and square 100, so the secondary point lands on (-20, 0): a quarter turn at double
        // length.
        int64_t along = px * cx + py * cy;
        int64_t across = py * cx - px * cy;
        gradient.via = {int16_t(ox + (sx * along - sy * across) / square),
                        int16_t(oy + (across * sx + along * sy) / square)};
    }

    ZKGraphic& m_graphic;
    ZKGraphicEditMode m_mode;
    // A Handle value during a drag, kZKNoHandle otherwise.
    int32_t m_dragged = kZKNoHandle;
    ZKPoint m_offset{};
};

// Drags the vertices of a polygon, curve or line. The first vertex of a closed part takes its closing point along.
class ZKPolygonEditTool final : public ZKGraphicEditTool {
public:
    explicit ZKPolygonEditTool(ZKGraphic& graphic) : m_graphic(graphic) {}

    ZKGraphicEditMode getMode() const override { return ZKGraphicEditMode::Polygon; }

    int32_t hitTest(int16_t x, int16_t y) const override
    {
        const std::vector<ZKPoint>& points = m_graphic.points();
        // The first match wins, so on a closed part the hit is its first vertex and not the
        // closing point at the same place. The pairing in mouseDown relies on this.
        for (size_t index = 0; index < points.size(); index++) {
            if (inHandle(points[index], x, y))
                return int32_t(index);
        }
        return kZKNoHandle;
    }

    bool mouseDown(int16_t x, int16_t y, uint16_t) override
    {
        m_paired = kZKNoHandle;
        m_selected = hitTest(x, y);
        if (m_selected == kZKNoHandle)
            return false;
        const std::vector<ZKPoint>& points = m_graphic.points();
        ZKPoint vertex = points[size_t(m_selected)];
        m_offset = minus({x, y}, vertex);
        // Only the first vertex of a part can have a closing point: index 0, or the one right
        // after a break.
        if (m_selected == 0 || ZKPointIsSeparator(points[size_t(m_selected) - 1])) {
            size_t last = size_t(m_selected);
            while (last + 1 < points.size() && !ZKPointIsSeparator(points[last + 1]))
                last++;
            // For (0, 0), (10, 0), (10, 10), (0, 0) a press on the corner hits index 0 and last
            // becomes 3; the points are equal, so 3 is selected and 0 paired. A part of one point
            // has last equal to the selection and gets no pair.
            if (last != size_t(m_selected) && points[last] == vertex) {
                m_paired = m_selected;
                m_selected = int32_t(last);
            }
        }
        return true;
    }

    bool mouseMove(int16_t x, int16_t y) override
    {
        if (m_selected == kZKNoHandle)
            return hitTest(x, y) != kZKNoHandle;
        // A script may have replaced the points since the press.
        uint32_t count = m_graphic.getPointCount();
        // Both indices must lie inside the current list before setPoint uses them. Otherwise the
        // drag is dropped, and later moves only test for a handle.
        if (uint32_t(m_selected) >= count || (m_paired != kZKNoHandle && uint32_t(m_paired) >= count)) {
            m_selected = m_paired = kZKNoHandle;
            return false;
        }
        ZKPoint target = minus({x, y}, m_offset);
        // A point that another one shares settles the shape with the second move.
        const bool paired = m_paired != kZKNoHandle;
        // Both ends receive the same target, which keeps the part closed.
        m_graphic.setPoint(uint32_t(m_selected), target, paired ? ZKPointMove::Pending : ZKPointMove::Settled);
        if (paired)
            m_graphic.setPoint(uint32_t(m_paired), target, ZKPointMove::Settled);
        return true;
    }

    bool mouseUp(int16_t, int16_t, uint16_t) override
    {
        m_paired = kZKNoHandle;
        return std::exchange(m_selected, kZKNoHandle) != kZKNoHandle;
    }

    void draw(ZKGraphicsContext& context) override
    {
        const std::vector<ZKPoint>& points = m_graphic.points();
        // Leaves before the context is touched, as there is nothing to draw.
        if (points.empty())
            return;
        prepareHandles(context, m_graphic);
        context.setForeground(gZKAppearance.selectionHandleColor.color);
        for (ZKPoint point : points)
            fillHandle(context, point);
        context.setQuality(ZKDrawingQuality::Plain);
    }

    ZKRectangle getHandlesRect() const override
    {
        ZKRectangle area{};
        for (ZKPoint point : m_graphic.points()) {
            // A break has no handle and adds nothing; a list without vertices gives an empty area.
            if (!ZKPointIsSeparator(point))
                area = ZKRectangleUnion(area, ZKGraphicHandleRect(point));
        }
        return area;
    }

    // Does not measure the vertices: the answer is an empty rectangle placed at the separator
    // point.
    ZKRectangle getBounds() const override { return {kZKSeparatorPoint.x, kZKSeparatorPoint.y, 0, 0}; }

private:
    ZKGraphic& m_graphic;
    int32_t m_selected = kZKNoHandle;
    // The first vertex of a closed part while its closing point is the selected one; kZKNoHandle
    // when a single point is dragged.
    int32_t m_paired = kZKNoHandle;
    ZKPoint m_offset{};
};

} // namespace

std::unique_ptr<ZKGraphicEditTool> ZKGraphicEditToolCreate(ZKGraphic& graphic, ZKGraphicEditMode mode)
{
    switch (mode) {
    case ZKGraphicEditMode::Polygon:
        return std::make_unique<ZKPolygonEditTool>(graphic);
    case ZKGraphicEditMode::FillGradient:
    case ZKGraphicEditMode::StrokeGradient:
        // The gradient is only checked for here and not handed over; the tool gets the mode and
        // looks the gradient up by it.
        if (!graphic.getGradient(mode))
            return nullptr;
        return std::make_unique<ZKGradientEditTool>(graphic, mode);
    default:
        return nullptr;
    }
}
