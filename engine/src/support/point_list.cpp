// Lists of points that describe polylines and polygons, and the outlines of rounded shapes.
#include "support/point_list.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

constexpr int kDegreesInQuarter = 90;
constexpr int kDegreesInCircle = 360;

// The slack, as a squared distance, that makes a thin line possible to hit.
constexpr uint32_t kHitSlack = 16;

// Has a row for both 0 and 90 degrees, hence the extra one. The versine is the scale less the
// cosine, which is how far the curve has dropped from its top.
std::array<ZKSineTableRow, kDegreesInQuarter + 1> makeSineTable()
{
    std::array<ZKSineTableRow, kDegreesInQuarter + 1> table;
    double angle = 0;
    for (ZKSineTableRow& row : table) {
        row.sine = static_cast<int16_t>(std::sin(angle) * kZKSineScale);
        row.versine = static_cast<int16_t>(kZKSineScale - static_cast<int32_t>(std::cos(angle) * kZKSineScale));
        angle += std::numbers::pi / (2 * kDegreesInQuarter);
    }
    return table;
}

// Whether the edge crosses the ray that leaves the origin to the right.
bool crossesRay(int64_t x1, int64_t y1, int64_t x2, int64_t y2)
{
    // A y of 0 counts with the positive side, so an outline passing through a vertex on the ray
    // crosses once. Level edges leave here, which also keeps the division below from dividing by
    // zero.
    if ((y1 < 0) == (y2 < 0))
        return false;
    if (x1 > 0 && x2 > 0)
        return true;
    if (x1 <= 0 && x2 < 0)
        return false;
    // Compares where the edge meets y = 0 with the origin. From (-2, -2) to (4, 2) the quotient is
    // 6 * -2 / 4 = -3, less than -2, so it crosses on the right, at x = 1.
    return (x2 - x1) * y1 / (y2 - y1) < x1;
}

bool arcCovers(int degree, int start, int arc)
{
    // Adding a full circle keeps the difference from going negative: with start 350 and arc 20,
    // degree 5 lies 15 along and is covered. Both ends count, so an arc of 90 covers 91 degrees.
    return arc == 0 || (degree - start % kDegreesInCircle + kDegreesInCircle) % kDegreesInCircle <= arc;
}

std::span<const ZKSineTableRow, 91> ZKSineTable()
{
    // Built on the first call and kept for the life of the program, so the returned span stays
    // valid.
    static const auto table = makeSineTable();
    return table;
}

class RoundedOutline {
public:
    // Each radius is held to half the size less one, so opposite corners cannot overlap: a width
    // of 10 allows at most 4.
    RoundedOutline(ZKRectangle rect, uint16_t radius)
        : m_rect(rect), m_radiusX(std::min<int32_t>(radius, (rect.width - 1) / 2)),
          m_radiusY(std::min<int32_t>(radius, (rect.height - 1) / 2))
    {}

    ZKPoint centre() const { return ZKPointMake(m_rect.x + m_radiusX, m_rect.y + m_radiusY); }

    // Expects a degree from 0 to 359. The quarter picks the corner, and one table serves all four
    // by mirroring.
    ZKPoint pointAt(int degree) const
    {
        int quarter = degree / kDegreesInQuarter;
        int within = degree % kDegreesInQuarter;
        // Odd quarters read the table forwards and even ones backwards. Row 0 is never used:
        // degrees 89 and 90 both take row 1, on opposite sides, which keeps the outline
        // symmetrical.
        ZKSineTableRow row = ZKSineTable()[quarter % 2 == 0 ? kDegreesInQuarter - within : 1 + within];
        int32_t dx = row.sine * m_radiusX / kZKSineScale;
        int32_t dy = row.versine * m_radiusY / kZKSineScale;
        bool onRight = quarter == 0 || quarter == 3;
        bool onTop = quarter < 2;
        return ZKPointMake(onRight ? m_rect.right() - 1 - m_radiusX + dx : m_rect.x + m_radiusX - dx,
                           onTop ? m_rect.y + dy : m_rect.bottom() - 1 - dy);
    }

private:
    ZKRectangle m_rect;
    int32_t m_radiusX;
    int32_t m_radiusY;
};

} // namespace

void ZKPointsOffset(std::span<ZKPoint> points, int32_t dx, int32_t dy)
{
    for (ZKPoint& point : points) {
        // A separator is known by its x alone, so moving it would turn it into an ordinary point
        // and join two figures.
        if (!ZKPointIsSeparator(point))
            point = ZKPointMake(point.x + dx, point.y + dy);
    }
}

namespace {

uint32_t ZKPointSegmentDistanceSquared(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x, int32_t y)
{
    double dx = x2 - x1;
    double dy = y2 - y1;
    double lengthSquared = dx * dx + dy * dy;
    // Clamping to 0 and 1 measures from an end when the point lies beyond it: from (0, 0) to (10,
    // 0), the point (12, 3) gives 4 + 9 = 13. A segment of no length counts as its first point.
    double along = lengthSquared == 0 ? 0 : std::clamp(((x - x1) * dx + (y - y1) * dy) / lengthSquared, 0.0, 1.0);
    int64_t offsetX = x - static_cast<int64_t>(x1 + along * dx);
    int64_t offsetY = y - static_cast<int64_t>(y1 + along * dy);
    return static_cast<uint32_t>(std::min<int64_t>(offsetX * offsetX + offsetY * offsetY, UINT32_MAX));
}

} // namespace

bool ZKPolylineHitTest(std::span<const ZKPoint> points, int32_t x, int32_t y, uint16_t tolerance)
{
    // Half the width is squared to match the squared distances. A width of 10 gives 25 + 16 = 41,
    // so 6 away hits and 7 misses.
    uint32_t threshold = static_cast<uint16_t>((tolerance / 2) * (tolerance / 2)) + kHitSlack;
    auto isNear = [&](ZKPoint from, ZKPoint to) {
        return ZKPointSegmentDistanceSquared(from.x, from.y, to.x, to.y, x, y) < threshold;
    };
    // The search serves to test each neighbouring pair as a segment, so fewer than two points
    // never hit.
    return std::adjacent_find(points.begin(), points.end(), isNear) != points.end();
}

bool ZKPolygonContainsPoint(std::span<const ZKPoint> points, int32_t x, int32_t y)
{
    // Moves the tested point to the origin, from which crossesRay casts its ray.
    auto relativeX = [x](ZKPoint point) { return ZKPointIsSeparator(point) ? point.x : point.x - x; };
    auto relativeY = [y](ZKPoint point) { return ZKPointIsSeparator(point) ? point.y : point.y - y; };
    bool inside = false;
    // Each crossing flips the answer. No edge joins the last point to the first, so a closed
    // square needs five points.
    for (size_t i = 1; i < points.size(); ++i)
        inside ^=
            crossesRay(relativeX(points[i - 1]), relativeY(points[i - 1]), relativeX(points[i]), relativeY(points[i]));
    return inside;
}

std::vector<ZKPoint> ZKArcToPoints(ZKRectangle rect, uint16_t radius, uint16_t start, uint16_t arc,
                                   ZKArcClosure closure)
{
    RoundedOutline outline(rect, radius);
    std::vector<ZKPoint> points;
    // Points come in degree order from 0, wherever the arc starts.
    for (int degree = 0; degree < kDegreesInCircle; ++degree) {
        bool covered = arcCovers(degree, start, arc);
        if (!covered && closure == ZKArcClosure::Open)
            continue;
        // For a wedge, each degree outside the arc yields the centre, and the test below reduces
        // such a run to one point.
        ZKPoint point = covered ? outline.pointAt(degree) : outline.centre();
        // On a small radius neighbouring degrees often share a pixel. Only neighbours are
        // compared, so the last point may equal the first.
        if (points.empty() || points.back() != point)
            points.push_back(point);
    }
    return points;
}
