// Paths with their curves replaced by short lines: the form in which they are dashed, stroked and filled.
#include "graphics/raster/polylines.h"

namespace {

// The squares of coordinates up to this are still finite.
constexpr double kLargestCoordinate = 1e100;
// Bounds the number of lines however large the curve or the scale is. Past this point the lines
// may stray further than the tolerance.
constexpr double kMostLinesPerCurve = 1024;
// A fraction of one step: with 4 steps, the extra points lie at 1/128 and 127/128 of the curve's
// parameter.
constexpr double kEndLineFraction = 1.0 / 32;

ZKGVector toVector(ZKGPoint point)
{
    return {point.x, point.y};
}

} // namespace

void ZKGPolylines::clear()
{
    m_vertices.clear();
    m_contours.clear();
}

void ZKGPolylines::moveTo(ZKGVector point)
{
    // The contour records the index that its first vertex is about to get, so this must come
    // before the vertex is added.
    m_contours.push_back({m_vertices.size(), false});
    m_vertices.push_back({point});
}

void ZKGPolylines::lineTo(ZKGVector point)
{
    addVertex({.point = point, .smooth = false});
}

// A contour must have been begun, because the new point is compared with the last vertex.
void ZKGPolylines::addVertex(const ZKGVertex& vertex)
{
    if (vertex.point != m_vertices.back().point)
        m_vertices.push_back({vertex.point, vertex.smooth});
    else
        m_vertices.back().smooth &= vertex.smooth;
}

void ZKGPolylines::addCubic(const std::array<ZKGVector, 4>& p, double scale, bool exactEnds)
{
    // Wang's formula gives a number of equal steps that is always enough.
    const ZKGVector bend1 = p[0] - p[1] * 2 + p[2];
    const ZKGVector bend2 = p[1] - p[2] * 2 + p[3];
    // Bends of length 40 at scale 1 give the root of 300, about 17.3, and so 18 steps. A NaN fails
    // the comparison below and gives one step.
    const double wanted = std::sqrt(0.75 * std::max(bend1.length(), bend2.length()) * scale / kZKGCurveTolerance);
    const int steps = wanted > 1 ? ZKGCeilToCoordinate(std::min(wanted, kMostLinesPerCurve)) : 1;
    const double step = 1.0 / steps;

    const ZKGVector linear = (p[1] - p[0]) * 3;
    const ZKGVector quadratic = bend1 * 3;
    const ZKGVector cubic = bend2 - bend1;
    auto addPointAt = [&](double t) {
        addVertex({.point = p[0] + (linear + (quadratic + cubic * t) * t) * t, .smooth = true});
    };

    if (exactEnds)
        addPointAt(step * kEndLineFraction);
    for (int i = 1; i < steps; ++i)
        addPointAt(i * step);
    if (exactEnds)
        addPointAt(1 - step * kEndLineFraction);
    // The end is taken as given, free of rounding, and is not smooth, so that a stroke can make a
    // join there.
    lineTo(p[3]);
}

void ZKGPolylines::addPath(const ZKGPathStore& path, double scale, bool exactEnds)
{
    // A move counts only once something follows it.
    const ZKGPoint* pendingMove = nullptr;
    path.forEach([&](ZKGPathCommand command, const ZKGPoint* points) {
        if (command == ZKGPathCommand::MoveTo) {
            pendingMove = points;
            return;
        }
        if (pendingMove)
            moveTo(toVector(*std::exchange(pendingMove, nullptr)));

        // The points of successive commands lie side by side, so the one before this command's own
        // is where the last command ended.
        const ZKGVector from = toVector(points[-1]);
        if (command == ZKGPathCommand::LineTo) {
            lineTo(toVector(points[0]));
        } else if (command == ZKGPathCommand::CubicTo) {
            addCubic({from, toVector(points[0]), toVector(points[1]), toVector(points[2])}, scale, exactEnds);
        } else if (command == ZKGPathCommand::QuadraticTo) {
            const ZKGVector control = toVector(points[0]);
            const ZKGVector to = toVector(points[1]);
            // The same curve as a cubic: each inner point lies two thirds of the way from an end
            // to the control point. Ends 0 and 6 with control 3 give 2 and 4.
            addCubic({from, from + (control - from) * (2.0 / 3), to + (control - to) * (2.0 / 3), to}, scale,
                     exactEnds);
        } else {
            close();
        }
    });
}

void ZKGPolylines::transform(const ZKGMatrix& matrix)
{
    for (ZKGVertex& vertex : m_vertices)
        vertex.point = matrix.map(vertex.point);
}

bool ZKGPolylines::isUsable() const
{
    // Comparisons with NaN are false, so NaN is rejected along with the infinities. Without
    // vertices the answer is true.
    return std::all_of(m_vertices.begin(), m_vertices.end(), [](const ZKGVertex& vertex) {
        return std::abs(vertex.point.x) < kLargestCoordinate && std::abs(vertex.point.y) < kLargestCoordinate;
    });
}

ZKGExtent ZKGPolylines::bounds() const
{
    if (m_vertices.empty())
        return {};
    const ZKGVector first = m_vertices[0].point;
    ZKGExtent bounds = {first.x, first.y, first.x, first.y};
    for (const ZKGVertex& vertex : m_vertices)
        bounds.include(vertex.point);
    return bounds;
}

// The result points into the vertex array, so it must not be kept while vertices are added or
// cleared.
ZKGPolylines::Contour ZKGPolylines::operator[](size_t index) const
{
    const ContourStart& start = m_contours[index];
    size_t end = index + 1 < m_contours.size() ? m_contours[index + 1].firstVertex : m_vertices.size();
    // The line that closes a contour is implied, so a last point that repeats the first is left out.
    if (start.closed && end - start.firstVertex > 1 && m_vertices[end - 1].point == m_vertices[start.firstVertex].point)
        --end;
    return {{m_vertices.data() + start.firstVertex, end - start.firstVertex}, start.closed};
}

// Narrows the range from 0 to 1 by one axis and then the other. A line from x = 0 to 10 against an
// area from 2 to 5 gives 0.2 and 0.5. After false, the two fractions mean nothing.
bool ZKGClipLine(ZKGVector from, ZKGVector to, const ZKGExtent& area, double& enter, double& leave)
{
    enter = 0;
    leave = 1;
    auto clipAxis = [&](double start, double change, double low, double high) {
        // Without change along this axis there is nothing to divide by: the line is inside
        // throughout or not at all.
        if (change == 0)
            return start >= low && start <= high;
        const double atLow = (low - start) / change;
        const double atHigh = (high - start) / change;
        enter = std::max(enter, std::min(atLow, atHigh));
        leave = std::min(leave, std::max(atLow, atHigh));
        return enter <= leave;
    };
    return clipAxis(from.x, to.x - from.x, area.left, area.right) &&
           clipAxis(from.y, to.y - from.y, area.top, area.bottom);
}
