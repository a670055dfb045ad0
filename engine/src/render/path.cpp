// The engine's own paths, in fixed point: what graphics are made of and what printers are sent.
#include "render/path.h"

#include "render/graphics_context.h"
#include "render/shape_outline.h"

#include <algorithm>

namespace {

// Builds paths as two lists, the commands and the fixed-point points they use up in turn. Straight
// shapes convert whole pixel coordinates to path units directly. Arcs and rounded corners are
// worked out in half pixels by the shared outline code, and PathSink converts what it emits. Both
// routes reach the path through append, which keeps an End command last, so a path can be read at
// any time without a finishing step.
constexpr int32_t kHalfPixelUnits = kZKPathUnitsPerPixel / 2;
// A point with this x separates the subpaths of a point list.
constexpr int16_t kSubpathBreak = INT16_MIN;

// Doubling before adding the half keeps the sum in whole numbers: 3 with `half` set gives (6 + 1)
// * 128 = 896, which is 3.5 pixels of 256 units.
ZKPathPoint pointAt(int32_t x, int32_t y, bool half)
{
    int32_t offset = half ? 1 : 0;
    return {(2 * x + offset) * kHalfPixelUnits, (2 * y + offset) * kHalfPixelUnits};
}

ZKPathPoint fromHalfPixels(ZKHalfPixelPoint point)
{
    return {point.x * kHalfPixelUnits, point.y * kHalfPixelUnits};
}

// Lets the shared outline code write into a path: half pixels come in and path units go out, so 7
// becomes 896. It holds a reference, so the path must outlive the sink.
class PathSink final : public ZKHalfPixelSink {
public:
    explicit PathSink(ZKPath& path) : m_path(path) {}
    void moveTo(ZKHalfPixelPoint point) override { m_path.moveTo(fromHalfPixels(point)); }
    void lineTo(ZKHalfPixelPoint point) override { m_path.lineTo(fromHalfPixels(point)); }
    void cubicTo(ZKHalfPixelPoint control1, ZKHalfPixelPoint control2, ZKHalfPixelPoint end) override
    {
        m_path.cubicTo(fromHalfPixels(control1), fromHalfPixels(control2), fromHalfPixels(end));
    }
    void close() override { m_path.close(); }

private:
    ZKPath& m_path;
};

// An empty list gives an empty path. A single point gives a MoveTo with no line after it, followed
// by a Close when the shape is closed.
ZKPath polylineOf(std::span<const ZKPoint> points, bool half, ZKPolyline shape)
{
    ZKPath path;
    if (points.empty())
        return path;
    path.moveTo(pointAt(points[0].x, points[0].y, half));
    for (const ZKPoint& point : points.subspan(1))
        path.lineTo(pointAt(point.x, point.y, half));
    if (shape == ZKPolyline::Closed)
        path.close();
    return path;
}

enum class ArcEnd : bool { Open, ToCentre };

// Arcs work in doubled units about the centre of the rectangle; `half` takes half a pixel off each radius.
ZKPath arcOf(const ZKRectangle& rect, uint16_t startAngle, uint16_t arcAngle, bool half, ArcEnd end)
{
    ZKPath path;
    if (arcAngle == 0 || rect.isEmpty())
        return path;
    int32_t inset = half ? 1 : 0;
    // In half pixels the centre is a whole number even for an odd width, and the width itself is
    // the radius. A rectangle at x = 10, 5 wide, has its centre at 25 and a radius of 5. With
    // `half` the radius is 4, so the arc spans 21 to 29, the centres of the first and last pixels.
    int32_t centerX = 2 * rect.x + rect.width;
    int32_t centerY = 2 * rect.y + rect.height;
    PathSink sink(path);
    bool full = ZKOutlineArc(sink, centerX, centerY, rect.width - inset, rect.height - inset, startAngle, arcAngle);
    // A sector gets its two straight sides from this line and the close, even when the arc goes
    // all the way round. A plain arc stays open unless ZKOutlineArc answers that it is full.
    if (end == ArcEnd::ToCentre) {
        sink.lineTo({centerX, centerY});
        path.close();
    } else if (full) {
        path.close();
    }
    return path;
}

} // namespace

// Whoever walks a path advances through its points by this count, so it must agree with what the
// adding methods append for the same command.
uint32_t ZKPathCommandGetPointCount(ZKPathCommand command)
{
    switch (command) {
    case ZKPathCommand::MoveTo:
    case ZKPathCommand::LineTo:
        return 1;
    case ZKPathCommand::CubicTo:
        return 3;
    case ZKPathCommand::QuadraticTo:
        return 2;
    case ZKPathCommand::End:
    case ZKPathCommand::Close:
        break;
    }
    return 0;
}

ZKPath::ZKPath(std::span<const ZKPathCommand> commands, std::span<const ZKPathPoint> points)
{
    for (ZKPathCommand command : commands) {
        // Values past Close are not commands, and their point count would be unknown, so they end
        // the path just as End does.
        if (command == ZKPathCommand::End || command > ZKPathCommand::Close)
            break;
        uint32_t count = ZKPathCommandGetPointCount(command);
        // A command is taken whole or not at all: a CubicTo with two points left ends the path
        // before it. Points left over at the end are dropped.
        if (points.size() < count)
            break;
        append(command, points.first(count));
        points = points.subspan(count);
    }
}

// The new command overwrites the old End and a fresh End follows it, so the command list is never
// empty and a size of 1 means an empty path. `points` must not refer to m_points, which may move
// its storage as it grows.
void ZKPath::append(ZKPathCommand command, std::span<const ZKPathPoint> points)
{
    m_commands.back() = command;
    m_commands.push_back(ZKPathCommand::End);
    m_points.insert(m_points.end(), points.begin(), points.end());
}

void ZKPath::moveTo(ZKPathPoint point)
{
    append(ZKPathCommand::MoveTo, {&point, 1});
}

void ZKPath::lineTo(ZKPathPoint point)
{
    append(ZKPathCommand::LineTo, {&point, 1});
}

void ZKPath::cubicTo(ZKPathPoint control1, ZKPathPoint control2, ZKPathPoint end)
{
    ZKPathPoint points[] = {control1, control2, end};
    append(ZKPathCommand::CubicTo, points);
}

void ZKPath::close()
{
    append(ZKPathCommand::Close, {});
}

// A line 1/128 of a pixel long across the middle of the pixel, which round caps or a hairline make visible.
ZKPath ZKPath::dot(int16_t x, int16_t y)
{
    constexpr int32_t kDotStart = 127;
    constexpr int32_t kDotEnd = 129;
    ZKPath path;
    int32_t top = y * kZKPathUnitsPerPixel + kHalfPixelUnits;
    path.moveTo({x * kZKPathUnitsPerPixel + kDotStart, top});
    path.lineTo({x * kZKPathUnitsPerPixel + kDotEnd, top});
    return path;
}

ZKPath ZKPath::line(int16_t x1, int16_t y1, int16_t x2, int16_t y2, ZKPathAlign align)
{
    const bool half = align == ZKPathAlign::Centres;
    ZKPath path;
    path.moveTo(pointAt(x1, y1, half));
    path.lineTo(pointAt(x2, y2, half));
    return path;
}

ZKPath ZKPath::polyline(std::span<const ZKPoint> points, ZKPathAlign align)
{
    const bool half = align == ZKPathAlign::Centres;
    return polylineOf(points, half, ZKPolyline::Open);
}

ZKPath ZKPath::polygon(std::span<const ZKPoint> points, ZKPathAlign align)
{
    const bool half = align == ZKPathAlign::Centres;
    return polylineOf(points, half, ZKPolyline::Closed);
}

// A MoveTo before each line keeps the segments apart, so no join is made even where one starts at
// the end of another.
ZKPath ZKPath::segments(std::span<const ZKLineSegment> segments, ZKPathAlign align)
{
    const bool half = align == ZKPathAlign::Centres;
    ZKPath path;
    for (const ZKLineSegment& segment : segments) {
        path.moveTo(pointAt(segment.x1, segment.y1, half));
        path.lineTo(pointAt(segment.x2, segment.y2, half));
    }
    return path;
}

ZKPath ZKPath::fromPoints(std::span<const ZKPoint> points, ZKPathAlign align)
{
    const bool half = align == ZKPathAlign::Centres;
    ZKPath path;
    bool starting = true;
    for (const ZKPoint& point : points) {
        // Only x is compared, so the y of a separator is ignored. Several separators in a row act
        // as one, because they just set the flag again.
        if (point.x == kSubpathBreak) {
            starting = true;
            continue;
        }
        if (starting)
            path.moveTo(pointAt(point.x, point.y, half));
        else
            path.lineTo(pointAt(point.x, point.y, half));
        starting = false;
    }
    // The close does not depend on the points, so an empty list gives a path that holds a Close
    // and is not isEmpty.
    path.close();
    return path;
}

ZKPath ZKPath::rectangle(const ZKRectangle& rect, ZKPathAlign align)
{
    const bool half = align == ZKPathAlign::Centres;
    ZKPath path;
    if (rect.isEmpty())
        return path;
    // Both edges move inwards on centres: a width of 10 at x = 0 runs from 128 to 2432, which is
    // 0.5 to 9.5 pixels.
    int32_t inset = half ? kHalfPixelUnits : 0;
    int32_t left = rect.x * kZKPathUnitsPerPixel + inset;
    int32_t top = rect.y * kZKPathUnitsPerPixel + inset;
    int32_t right = rect.right() * kZKPathUnitsPerPixel - inset;
    int32_t bottom = rect.bottom() * kZKPathUnitsPerPixel - inset;
    path.moveTo({left, top});
    path.lineTo({right, top});
    path.lineTo({right, bottom});
    path.lineTo({left, bottom});
    path.close();
    return path;
}

ZKPath ZKPath::roundedRectangle(const ZKRectangle& rect, uint16_t radius, ZKPathAlign align)
{
    const bool half = align == ZKPathAlign::Centres;
    // On centres a side of one pixel shrinks to nothing, which leaves no room for corners.
    if (rect.isEmpty() || (half && (rect.width == 1 || rect.height == 1)))
        return {};
    // From here the sizes are in half pixels. Corners give a width of 2 * 10 = 20 starting at 2 *
    // x; centres give 18 starting at 2 * x + 1. The radius is doubled to match and held to half of
    // the side, so that opposite corners cannot overlap.
    int32_t outset = half ? 0 : 1;
    int32_t width = 2 * rect.width + 2 * outset - 2;
    int32_t height = 2 * rect.height + 2 * outset - 2;
    int32_t radiusX = std::min(2 * int32_t(radius), width / 2);
    int32_t radiusY = std::min(2 * int32_t(radius), height / 2);
    // When the control points of the corner curves would fall on their end points in both
    // directions, the corners would not look round, and a plain rectangle takes their place.
    if (radius == 0 || (radiusX * kZKQuarterArcControl / 65536 == 0 && radiusY * kZKQuarterArcControl / 65536 == 0))
        return rectangle(rect, align);
    ZKPath path;
    PathSink sink(path);
    int32_t left = 2 * rect.x + 1 - outset;
    int32_t top = 2 * rect.y + 1 - outset;
    ZKOutlineRoundedRectangle(sink, left, top, left + width, top + height, radiusX, radiusY);
    return path;
}

ZKPath ZKPath::arc(const ZKRectangle& rect, uint16_t startAngle, uint16_t arcAngle, ZKPathAlign align)
{
    const bool half = align == ZKPathAlign::Centres;
    return arcOf(rect, startAngle, arcAngle, half, ArcEnd::Open);
}

ZKPath ZKPath::sector(const ZKRectangle& rect, uint16_t startAngle, uint16_t arcAngle, ZKPathAlign align)
{
    const bool half = align == ZKPathAlign::Centres;
    return arcOf(rect, startAngle, arcAngle, half, ArcEnd::ToCentre);
}
