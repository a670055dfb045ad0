// The elements of a path, as the raster kit reads them, and the record behind ZKGPathRef.
#include "graphics/geometry/path_store.h"

void ZKGPathStore::append(ZKGPathCommand command, const ZKGPoint* points)
{
    const bool hasOpenSubpath = !m_commands.empty() && m_commands.back() != ZKGPathCommand::CloseSubpath;
    if (command == ZKGPathCommand::MoveTo) {
        // Kept after the subpath is closed, as the place where a segment without a move of its own
        // begins.
        m_subpathStart = points[0];
    } else if (!hasOpenSubpath) {
        // With nothing open there is nothing to close, so a repeated close is stored once.
        if (command == ZKGPathCommand::CloseSubpath)
            return;
        // After a move to (1, 2), a line and a close, a line to (9, 9) is stored as a move to (1,
        // 2) and then the line.
        moveTo(m_subpathStart);
    }

    m_commands.push_back(command);
    // `points` must not lie inside this store, whose growth may move the elements while they are
    // being read.
    for (uint32_t i = 0; i < ZKGPathCommandGetPointCount(command); ++i)
        m_points.push_back(points[i]);
}

void ZKGPathStore::append(const ZKGPathStore& other)
{
    // A vector can't insert a range of its own elements, so a temporary copy is appended instead.
    if (&other == this)
        return append(ZKGPathStore(other));
    if (other.isEmpty())
        return;
    m_commands.insert(m_commands.end(), other.m_commands.begin(), other.m_commands.end());
    m_points.insert(m_points.end(), other.m_points.begin(), other.m_points.end());
    m_subpathStart = other.m_subpathStart;
}

void ZKGPathStore::quadraticTo(ZKGPoint control, ZKGPoint end)
{
    const ZKGPoint points[] = {control, end};
    append(ZKGPathCommand::QuadraticTo, points);
}

void ZKGPathStore::cubicTo(ZKGPoint control1, ZKGPoint control2, ZKGPoint end)
{
    const ZKGPoint points[] = {control1, control2, end};
    append(ZKGPathCommand::CubicTo, points);
}

void ZKGPathStore::addRectangle(const ZKGRectangle& rect)
{
    const float right = rect.x + rect.width;
    const float bottom = rect.y + rect.height;
    moveTo({rect.x, rect.y});
    lineTo({right, rect.y});
    lineTo({right, bottom});
    lineTo({rect.x, bottom});
    close();
}

void ZKGPathStore::transform(const ZKGAffineTransform& transform)
{
    if (isEmpty())
        return;
    for (ZKGPoint& point : m_points)
        point = ZKGPointApplyAffineTransform(point, transform);
    // Has to follow the points, or a segment after a close would begin at the old place.
    m_subpathStart = ZKGPointApplyAffineTransform(m_subpathStart, transform);
}

void ZKGPathStore::clear()
{
    m_commands.clear();
    m_points.clear();
    m_subpathStart = {};
}

ZKGExtent ZKGPathStore::bounds() const
{
    if (m_points.size() < 2)
        return {};
    // Begins at the first point, since an extent that began at zero would pull in the origin.
    ZKGExtent bounds = {m_points[0].x, m_points[0].y, m_points[0].x, m_points[0].y};
    for (ZKGPoint point : m_points)
        bounds.include({point.x, point.y});
    return bounds;
}

bool ZKGPathStore::isRectangle() const
{
    using enum ZKGPathCommand;
    constexpr ZKGPathCommand kCommands[] = {MoveTo, LineTo, LineTo, LineTo, CloseSubpath};
    if (!std::equal(m_commands.begin(), m_commands.end(), std::begin(kCommands), std::end(kCommands)))
        return false;
    const ZKGPoint* p = m_points.data();
    // The commands matched, so there are exactly four points. They must run along x first, as
    // addRectangle lays them out; the same rectangle begun along y answers false.
    return p[0].y == p[1].y && p[1].x == p[2].x && p[2].y == p[3].y && p[3].x == p[0].x;
}
