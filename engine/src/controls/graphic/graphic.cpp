// The graphic's state, and how its rectangle and its points depend on each other.
#include "controls/graphic/graphic.h"

#include "foundation/name.h"
#include "foundation/string.h"
#include "support/point_list.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// A polygon's rectangle is at least this wide and high.
constexpr int32_t kSmallestPolygon = 8;
// The outer corner of a square cap lies √2 times the half stroke from the end of the line. A
// stroke of 10 therefore reserves room as if it were ceil(14.14) = 15 wide.
constexpr double kSquareCapGrowth = 1.414213562;
// Arrow lengths are reckoned in eighths of the line width, in both getArrowExtent and strokeInset.
constexpr int32_t kArrowScale = 8;
// The polyline hit test passes this much farther than the stroke.
constexpr int32_t kOvalThinLimit = 5;
constexpr int32_t kFullCircle = 360;

// Starts inside out, so the first point added sets all four sides and no separate flag is needed.
// A single point at (3, 4) gives minX == maxX == 3, which is an extent of zero size but not an
// empty one.
struct Extent {
    int32_t minX = INT32_MAX, minY = INT32_MAX, maxX = INT32_MIN, maxY = INT32_MIN;
    bool empty() const { return minX > maxX; }
    void add(ZKPoint point)
    {
        minX = std::min<int32_t>(minX, point.x);
        minY = std::min<int32_t>(minY, point.y);
        maxX = std::max<int32_t>(maxX, point.x);
        maxY = std::max<int32_t>(maxY, point.y);
    }
};

// Separators mark a break between parts and have no position, so counting one would stretch the
// extent to its coordinates. A list that is empty or holds nothing but separators gives an empty
// extent, which callers must check or clamp.
Extent extentOf(std::span<const ZKPoint> points)
{
    Extent extent;
    for (ZKPoint point : points) {
        if (!ZKPointIsSeparator(point))
            extent.add(point);
    }
    return extent;
}

ZKRectangle growBy(ZKRectangle rect, int32_t amount)
{
    return ZKRectangleInset(rect, -amount);
}

} // namespace

ZKGraphic::ZKGraphic()
{
    setFlag(ZKBits(ZKObjectFlag::ShowBorder, ZKObjectFlag::Opaque, ZKObjectFlag::TraversalOn), false);
    // Alignment and the fill rule are fields of several bits. Each is cleared before one value is
    // set in it, so that bits of an earlier value can't mix with the new one.
    setFlag(ZKObjectFlag::Alignment, false);
    setFlag(ZKBits(ZKTextAlign::Center), true);
    setFlag(ZKBits(ZKGraphicFlag::RoundCaps, ZKGraphicFlag::Antialiased), true);
    setFlag(ZKGraphicFlag::FillRule, false);
    // The stored None is 1, not 0, because 0 means Unset. The word therefore gets 1 << 28 here.
    setFlag(ZKBits(uint32_t(ZKGraphicStoredFillRule::None) << kZKGraphicFillRuleShift), true);
    ZKStringCreateWithCString("", m_label.out());
}

// The resize cache, its reference rectangle, the outline cache and the edit tool are left out on
// purpose: the caches are rebuilt on demand, and a tool is bound to the graphic it was created
// for. The gradients are duplicated because each graphic holds its own through an owning pointer.
// A new field has to be added to this list by hand, or copies get its default.
ZKGraphic::ZKGraphic(const ZKGraphic& other)
    : ZKControl(other), m_lineSize(other.m_lineSize), m_angle(other.m_angle), m_startAngle(other.m_startAngle),
      m_arcAngle(other.m_arcAngle), m_roundRadius(other.m_roundRadius), m_arrowSize(other.m_arrowSize),
      m_polySides(other.m_polySides), m_markerLineSize(other.m_markerLineSize), m_dashes(other.m_dashes),
      m_points(other.m_points), m_markerPoints(other.m_markerPoints), m_label(other.m_label),
      m_fillGradient(ZKGradientFillCopy(other.m_fillGradient.get())),
      m_strokeGradient(ZKGradientFillCopy(other.m_strokeGradient.get())), m_miterLimit(other.m_miterLimit)
{}

ZKGraphic::~ZKGraphic() = default;

ZKControl* ZKGraphic::clone(ZKCloneOwner ownedBy, ZKPlacement placement, ZKAttachVisibility visibility)
{
    auto* copy = new ZKGraphic(*this);
    // With any other owner the copy is returned unattached, and placement and visibility are
    // ignored.
    if (ownedBy == ZKCloneOwner::Card)
        copy->attach(placement, visibility);
    return copy;
}

// For these three styles m_points is the shape itself and the rectangle is fitted to it. The other
// styles derive their outline from the rectangle.
bool ZKGraphic::isPointStyle() const
{
    ZKGraphicStyle shape = style();
    return shape == ZKGraphicStyle::Polygon || shape == ZKGraphicStyle::Curve || shape == ZKGraphicStyle::Line;
}

ZKStringRef ZKGraphic::getLabelText() const
{
    // Without a name the empty label itself is returned, so ZKNameGetString is not called with a
    // null name.
    if (ZKStringGetLength(m_label.get()) != 0 || !name())
        return m_label.get();
    return ZKNameGetString(name());
}

void ZKGraphic::setPoints(std::vector<ZKPoint> points)
{
    // takeResizeCache recognises a current cache by its point count alone. A new list of the same
    // length would pass for the old one and the next resize would bring the old shape back, so the
    // cache is dropped here.
    m_resizeCache.clear();
    m_points = std::move(points);
    // Closing comes before the limit is applied because it can add one point for each part.
    if (isFilled())
        closePolygons();
    if (m_points.size() > kZKGraphicMaximumPoints)
        m_points.resize(kZKGraphicMaximumPoints);
    // Called for its effect on m_rect; the answer isn't needed here.
    getPointsBounds();
}

int16_t ZKGraphic::getArrowExtent() const
{
    // Integer arithmetic: arrow size 3 with line size 1 gives 11 * 1 / 8 + 3 + 2 = 6, and line
    // size 4 gives 44 / 8 + 3 + 2 = 10. The arrow branch of strokeInset uses the same sum, so
    // change both together, or arrowheads will stick out of the rectangle.
    return int16_t(((m_arrowSize + kArrowScale) * m_lineSize) / kArrowScale + m_arrowSize + 2);
}

// The room that the stroke, its caps and its arrowheads need on each side of the points.
int32_t ZKGraphic::strokeInset() const
{
    int32_t width = m_lineSize;
    ZKGraphicStyle shape = style();
    if (shape == ZKGraphicStyle::Rectangle || shape == ZKGraphicStyle::RoundRect || shape == ZKGraphicStyle::Oval)
        return width / 2 + 1;
    int32_t stroke = width;
    bool miter =
        ((flags() & ZKBits(ZKGraphicFlag::Join).mask) >> kZKGraphicJoinShift) == uint32_t(ZKGraphicStoredJoin::Miter);
    // A sharp miter can reach out as far as the limit allows, so the worst case is reserved
    // whatever the real angles are. Line size 2 with limit 10 counts as a stroke of 20, which
    // makes an inset of 11.
    if ((shape == ZKGraphicStyle::Polygon || shape == ZKGraphicStyle::Curve) && miter && m_miterLimit > 1)
        stroke = int32_t(std::ceil(width * m_miterLimit));
    // Round caps win when both cap flags are set, as they do in strokeShape.
    bool square = hasFlag(ZKGraphicFlag::SquareCaps) && !hasFlag(ZKGraphicFlag::RoundCaps);
    if (shape != ZKGraphicStyle::Regular && square)
        stroke = std::max(stroke, int32_t(std::ceil(double(int16_t(stroke)) * kSquareCapGrowth)));
    // The room for arrows replaces the stroke room worked out above; it isn't added to it.
    if (hasFlag(ZKBits(ZKGraphicFlag::StartArrow, ZKGraphicFlag::EndArrow)))
        return m_arrowSize + ((m_arrowSize + kArrowScale) * width) / kArrowScale + 2;
    return stroke / 2 + 1;
}

// The inverse of rectFromPointsBounds: this one takes the room of stroke and markers off a control
// rectangle, the other adds it to the bounds of the points. Both must use the same amounts, or a
// shape would shift or change size when its rectangle is fitted again after a resize.
ZKRectangle ZKGraphic::getPointsRect(const ZKRectangle& rect) const
{
    // Points that don't follow the rectangle need no room worked out, so both directions pass the
    // rectangle through unchanged.
    if (hasFlag(ZKGraphicFlag::DontResize))
        return rect;
    ZKRectangle result = m_lineSize == 0 ? rect : ZKRectangleInset(rect, strokeInset());
    if (style() == ZKGraphicStyle::Polygon && hasFlag(ZKGraphicFlag::MarkersDrawn) && !m_markerPoints.empty()) {
        Extent marks = extentOf(m_markerPoints);
        if (marks.minX < 0)
            result = ZKRectangleMake(result.x - marks.minX, result.y, result.width + marks.minX, result.height);
        if (marks.minY < 0)
            result = ZKRectangleMake(result.x, result.y - marks.minY, result.width, result.height + marks.minY);
        result.width = int16_t(result.width - std::max(0, marks.maxX));
        result.height = int16_t(result.height - std::max(0, marks.maxY));
        result = ZKRectangleInset(result, m_markerLineSize / 2 + 1);
        // Markers wider than the stroke room would leave no area at all.
        result.width = std::max<int16_t>(result.width, 1);
        result.height = std::max<int16_t>(result.height, 1);
    }
    // Otherwise a straight line keeps its zero extent, which the resize cache widens by one on its own.
    return result;
}

ZKRectangle ZKGraphic::rectFromPointsBounds(const ZKRectangle& bounds) const
{
    if (hasFlag(ZKGraphicFlag::DontResize))
        return bounds;
    ZKRectangle result = m_lineSize == 0 ? bounds : growBy(bounds, strokeInset());
    if (style() != ZKGraphicStyle::Polygon)
        return result;
    // A polygon without markers is widened around its middle. A width of 2 moves x left by (8 - 2)
    // / 2 = 3 and becomes 8, which leaves something to click on for a flat shape.
    if (!hasFlag(ZKGraphicFlag::MarkersDrawn) || m_markerPoints.empty()) {
        if (result.width < kSmallestPolygon)
            result = ZKRectangleMake(result.x - (kSmallestPolygon - result.width) / 2, result.y, kSmallestPolygon,
                                     result.height);
        if (result.height < kSmallestPolygon)
            result = ZKRectangleMake(result.x, result.y - (kSmallestPolygon - result.height) / 2, result.width,
                                     kSmallestPolygon);
        return result;
    }
    Extent marks = extentOf(m_markerPoints);
    // The clamps to 0 let markers push a side outwards but not pull it in, for instance when all
    // marks lie to the right of the vertex.
    int32_t left = result.x + std::min(0, marks.minX), top = result.y + std::min(0, marks.minY);
    int32_t right = result.x + result.width + std::max(0, marks.maxX);
    int32_t bottom = result.y + result.height + std::max(0, marks.maxY);
    return growBy(ZKRectangleMake(left, top, right - left, bottom - top), m_markerLineSize / 2 + 1);
}

ZKRectangle ZKGraphic::getPointsBounds()
{
    if (hasFlag(ZKGraphicFlag::DontResize) || !isPointStyle())
        return rect();
    Extent extent = extentOf(m_points);
    // With no real point there is nothing to fit, so the graphic keeps the rectangle it has.
    if (extent.empty())
        return rect();
    // The rectangle is assigned directly. Going through setRect would scale or shift the points
    // that it is being fitted to.
    m_rect = rectFromPointsBounds(
        ZKRectangleMake(extent.minX, extent.minY, extent.maxX - extent.minX, extent.maxY - extent.minY));
    return m_rect;
}

// Copies the parts to a new list and repeats the first point after each part that ends elsewhere.
// A B C | D E D becomes A B C A | D E D. The caller's list is replaced only when something was
// added.
bool ZKGraphic::closeParts(std::vector<ZKPoint>& points)
{
    if (points.size() < 2)
        return false;
    std::vector<ZKPoint> source = points;
    bool trailingBreak = ZKPointIsSeparator(source.back());
    if (trailingBreak)
        source.pop_back();
    std::vector<ZKPoint> closed;
    // Closing adds at most one point for each part of two or more points, so half as many again is
    // room enough without a reallocation.
    closed.reserve(source.size() + source.size() / 2 + 2);
    size_t start = 0;
    // Runs one step past the end, so that the last part, which has no separator after it, is
    // closed too. The bounds checks in the loop keep that step from reading past the list.
    for (size_t index = 0; index <= source.size(); index++) {
        if (index < source.size() && !ZKPointIsSeparator(source[index]))
            continue;
        closed.insert(closed.end(), source.begin() + ptrdiff_t(start), source.begin() + ptrdiff_t(index));
        // An empty part, as between two separators, has no first point to repeat. A part of one
        // point already ends where it begins and stays as it is.
        if (index > start && !(source[index - 1] == source[start]))
            closed.push_back(source[start]);
        if (index < source.size())
            closed.push_back(source[index]);
        start = index + 1;
    }
    if (trailingBreak)
        closed.push_back(kZKSeparatorPoint);
    // Points are added and none are dropped up to here, so an equal size means that nothing
    // changed.
    if (closed.size() == points.size())
        return false;
    if (closed.size() > kZKGraphicMaximumPoints)
        closed.resize(kZKGraphicMaximumPoints);
    points = std::move(closed);
    return true;
}

void ZKGraphic::closePolygons()
{
    // Curves are left open even when filled. The cache is cleared explicitly because a list cut at
    // the limit can keep its old count while its points differ.
    if (style() == ZKGraphicStyle::Polygon && closeParts(m_points))
        m_resizeCache.clear();
}

std::vector<ZKPoint> ZKGraphic::getRegularPolygonPoints(const ZKRectangle& area) const
{
    std::vector<ZKPoint> outline;
    // Fewer than three sides would give no area, and zero would divide by zero in the angle below.
    uint16_t sides = std::max(m_polySides, kZKGraphicMinimumSides);
    outline.reserve(sides + 1u);
    double halfWidth = area.width / 2, halfHeight = area.height / 2;
    for (uint32_t side = 0; side < sides; side++) {
        // Vertices start to the right of the centre and advance towards greater y, with m_angle in
        // degrees added. Four sides at angle 0 in a 100 by 100 area at the origin start at (99,
        // 50) and (50, 99). Truncation pulls both halves towards the centre, which keeps the shape
        // symmetrical.
        double angle = side * 2 * std::numbers::pi / sides + m_angle * 2 * std::numbers::pi / kFullCircle;
        outline.push_back({int16_t(area.x + area.width / 2 + std::trunc(std::cos(angle) * (halfWidth - 1))),
                           int16_t(area.y + area.height / 2 + std::trunc(std::sin(angle) * (halfHeight - 1)))});
    }
    // The first vertex is repeated so that hit testing and drawing get a closed list of sides + 1
    // points.
    outline.push_back(outline.front());
    return outline;
}

std::vector<ZKPoint> ZKGraphic::getOutlinePoints() const
{
    const ZKRectangle& r = rect();
    switch (style()) {
    case ZKGraphicStyle::Rectangle:
        return {{r.x, r.y},
                {int16_t(r.x + r.width), r.y},
                {int16_t(r.x + r.width), int16_t(r.y + r.height)},
                {r.x, int16_t(r.y + r.height)}};
    case ZKGraphicStyle::RoundRect:
        return ZKArcToPoints(r, m_roundRadius, 0, 0);
    case ZKGraphicStyle::Oval:
        // The remainder turns a full circle of 360 into 0, the same angle that the round rectangle
        // passes.
        return ZKArcToPoints(r, uint16_t(std::max(r.width / 2, r.height / 2)), uint16_t(m_startAngle),
                             uint16_t(m_arcAngle % kFullCircle), isFilled() ? ZKArcClosure::Wedge : ZKArcClosure::Open);
    case ZKGraphicStyle::Regular:
        return getRegularPolygonPoints(r);
    default:
        return m_points;
    }
}

// The points relative to the points rectangle they were taken in, so that any number of resizes scales from the
// same shape.
void ZKGraphic::takeResizeCache()
{
    // A matching count is taken as proof that the cache is current, so code that changes points
    // without changing their number must clear it.
    if (m_resizeCache.size() == m_points.size() && !m_resizeCache.empty())
        return;
    // Measures against the rectangle the points fit now, so this has to run before m_rect gets its
    // new value.
    m_referenceRect = getPointsRect(rect());
    m_resizeCache = m_points;
    ZKPointsOffset(m_resizeCache, -m_referenceRect.x, -m_referenceRect.y);
    // A vertical or horizontal line would stay one whatever the other extent became.
    if (m_resizeCache.size() == 2 && m_resizeCache[0].x == m_resizeCache[1].x) {
        // The line (5, 0) to (5, 20) is cached with x values 0 and 1 in a reference width of 1.
        // Widening the area to 40 then places its ends 40 apart, while an area of width 0 keeps it
        // vertical.
        m_resizeCache[1].x++;
        m_referenceRect.width++;
    }
    if (m_resizeCache.size() == 2 && m_resizeCache[0].y == m_resizeCache[1].y) {
        m_resizeCache[1].y++;
        m_referenceRect.height++;
    }
}

void ZKGraphic::scalePoints(const ZKRectangle& target)
{
    ZKRectangle area = getPointsRect(target);
    takeResizeCache();
    int32_t referenceWidth = m_referenceRect.width, referenceHeight = m_referenceRect.height;
    // Each resize starts from the cached points rather than the current ones, so rounding doesn't
    // build up while the mouse drags an edge, and a shape squeezed flat gets its form back.
    for (size_t index = 0; index < m_points.size(); index++) {
        ZKPoint cached = m_resizeCache[index];
        if (ZKPointIsSeparator(cached))
            continue;
        // Multiplying before dividing keeps the fraction: cached x 30 of 60 in an area at 10 with
        // width 100 gives 10 + 3000 / 60 = 60, where 30 / 60 alone would be 0. A zero reference
        // leaves the coordinate alone instead of dividing by it.
        if (referenceWidth != 0)
            m_points[index].x = int16_t(area.x + area.width * cached.x / referenceWidth);
        if (referenceHeight != 0)
            m_points[index].y = int16_t(area.y + area.height * cached.y / referenceHeight);
    }
}

void ZKGraphic::takeGradientCache(ZKGradientFill& gradient)
{
    // The first resize takes the measure and later ones reuse it, so the gradient scales from one
    // fixed state as the points do.
    if (gradient.hasOldPoints())
        return;
    ZKRectangle reference = getPointsRect(rect());
    auto relative = [&](ZKPoint point) {
        return ZKPoint{int16_t(point.x - reference.x), int16_t(point.y - reference.y)};
    };
    gradient.oldFrom = relative(gradient.from);
    gradient.oldTo = relative(gradient.to);
    gradient.oldVia = relative(gradient.via);
    gradient.oldRect = reference;
}

void ZKGraphic::mapGradientToRect(ZKGradientFill& gradient, const ZKRectangle& target)
{
    // A plain move shifts the points exactly, without scaling. The old points are forgotten
    // because they were measured in the place the gradient has just left.
    if (target.width == rect().width && target.height == rect().height) {
        int32_t dx = target.x - rect().x, dy = target.y - rect().y;
        for (ZKPoint* point : {&gradient.from, &gradient.to, &gradient.via})
            *point = {int16_t(point->x + dx), int16_t(point->y + dy)};
        gradient.forgetOldPoints();
        return;
    }
    takeGradientCache(gradient);
    ZKRectangle area = getPointsRect(target);
    int32_t width = gradient.oldRect.width, height = gradient.oldRect.height;
    auto place = [&](ZKPoint cached, ZKPoint& point) {
        if (width != 0)
            point.x = int16_t(area.x + area.width * cached.x / width);
        if (height != 0)
            point.y = int16_t(area.y + area.height * cached.y / height);
    };
    place(gradient.oldFrom, gradient.from);
    place(gradient.oldTo, gradient.to);
    place(gradient.oldVia, gradient.via);
}

// A resize dragged across the opposite edge: the shape is mirrored within the rectangle it was measured in, and the
// next setRect places it.
void ZKGraphic::flipHorizontalDuringResize()
{
    takeResizeCache();
    // Only the cache is mirrored; m_points stays as it is until scalePoints reads the cache. With
    // a reference width of 60, x 10 becomes 50, and a second flip takes it back to 10.
    for (ZKPoint& point : m_resizeCache) {
        if (!ZKPointIsSeparator(point))
            point.x = int16_t(m_referenceRect.width - point.x);
    }
    for (ZKGradientFill* gradient : {m_fillGradient.get(), m_strokeGradient.get()}) {
        if (!gradient)
            continue;
        // The old points have to exist before they can be mirrored, and they are mirrored in their
        // own rectangle, which may differ from the reference of the shape.
        takeGradientCache(*gradient);
        for (ZKPoint* point : {&gradient->oldFrom, &gradient->oldTo, &gradient->oldVia})
            point->x = int16_t(gradient->oldRect.width - point->x);
    }
}

void ZKGraphic::flipVerticalDuringResize()
{
    takeResizeCache();
    for (ZKPoint& point : m_resizeCache) {
        if (!ZKPointIsSeparator(point))
            point.y = int16_t(m_referenceRect.height - point.y);
    }
    for (ZKGradientFill* gradient : {m_fillGradient.get(), m_strokeGradient.get()}) {
        if (!gradient)
            continue;
        takeGradientCache(*gradient);
        for (ZKPoint* point : {&gradient->oldFrom, &gradient->oldTo, &gradient->oldVia})
            point->y = int16_t(gradient->oldRect.height - point->y);
    }
}

void ZKGraphic::setPoint(uint32_t index, ZKPoint point, ZKPointMove move)
{
    if (index >= m_points.size() || m_points[index] == point)
        return;
    // Measured before the point changes, so that the place the shape is leaving is known.
    ZKRectangle before = getDirtyRect();
    ZKRectangle oldRect = m_rect;
    m_points[index] = point;
    // The count is unchanged, so the cache would otherwise pass for current and undo this move at
    // the next resize.
    m_resizeCache.clear();
    if (move == ZKPointMove::Pending)
        return;
    if (isFilled())
        closePolygons();
    getPointsBounds();
    if (!(m_rect == oldRect)) {
        if (m_fillGradient)
            m_fillGradient->forgetOldPoints();
        if (updateOwnerGroupBounds())
            return;
    }
    if (isOpen())
        invalidateArea(before);
}

ZKGradientFill* ZKGraphic::getGradient(ZKGraphicEditMode mode) const
{
    if (mode == ZKGraphicEditMode::FillGradient)
        return m_fillGradient.get();
    return mode == ZKGraphicEditMode::StrokeGradient ? m_strokeGradient.get() : nullptr;
}

// The tool itself is the record of the mode, so the two can't disagree.
ZKGraphicEditMode ZKGraphic::getEditMode() const
{
    return m_editTool ? m_editTool->getMode() : ZKGraphicEditMode::None;
}

void ZKGraphic::setEditMode(ZKGraphicEditMode mode)
{
    if (mode == getEditMode())
        return;
    // Taken while the old tool still exists, so the area includes the handles that are about to
    // vanish.
    ZKRectangle before = getDirtyRect();
    m_editTool.reset();
    m_editTool = ZKGraphicEditToolCreate(*this, mode);
    if (isOpen())
        invalidateArea(before);
}

ZKRectangle ZKGraphic::getDirtyRect() const
{
    ZKRectangle area = ZKControl::getDirtyRect();
    if (!m_editTool)
        return area;
    // Handles may lie outside the graphic's own area and would leave traces if they weren't
    // counted.
    return ZKRectangleUnion(area, m_editTool->getHandlesRect());
}

void ZKGraphic::setRect(const ZKRectangle& target)
{
    bool sameSize = target.width == rect().width && target.height == rect().height;
    if (!m_points.empty()) {
        if (sameSize)
            ZKPointsOffset(m_points, target.x - rect().x, target.y - rect().y);
        else if (!hasFlag(ZKGraphicFlag::DontResize))
            scalePoints(target);
    }
    for (ZKGradientFill* gradient : {m_fillGradient.get(), m_strokeGradient.get()}) {
        if (gradient)
            mapGradientToRect(*gradient, target);
    }
    // Assigned last: the scaling of points and gradients above compares the target with the old
    // rectangle and measures its caches in it.
    m_rect = target;
    // The cached outline of a regular polygon was computed for the old rectangle; draw computes it
    // again.
    freeCachedPoints();
}

bool ZKGraphic::hitsOval(int32_t x, int32_t y) const
{
    const ZKRectangle& r = rect();
    if (r.width < kOvalThinLimit || r.height < kOvalThinLimit)
        return true;
    // Adding one keeps the radii above zero and makes the ellipse slightly generous. A 100 by 60
    // oval at the origin gets radii 51 and 31 around (51, 31).
    double rx = r.width / 2 + 1, ry = r.height / 2 + 1;
    double dx = std::abs(x - (r.x + r.width / 2 + 1)), dy = std::abs(y - (r.y + r.height / 2 + 1));
    if ((dx / rx) * (dx / rx) + (dy / ry) * (dy / ry) > 1)
        return false;
    if (isFilled())
        return true;
    // An unfilled oval is hit between the outer ellipse and one smaller by the line size plus 2.
    // In the same oval with line size 1 the inner x radius is 48: (100, 31) lies 49 from the
    // centre and hits, (90, 31) lies 39 away and misses. When no inner ellipse is left, the whole
    // oval hits.
    double ring = m_lineSize + 2;
    if (ry - ring <= 0 || rx - ring <= 0)
        return true;
    double ix = dx / (rx - ring), iy = dy / (ry - ring);
    return ix * ix + iy * iy > 1;
}

bool ZKGraphic::hitsShape(int32_t x, int32_t y) const
{
    switch (style()) {
    case ZKGraphicStyle::Polygon:
    case ZKGraphicStyle::Curve:
        // Too few points to test against, so the whole rectangle counts.
        if (m_points.size() < 2)
            return true;
        if (isFilled() && ZKPolygonContainsPoint(m_points, x, y))
            return true;
        // The outline is tested for filled shapes too, because half of the stroke lies outside the
        // filled area.
        return ZKPolylineHitTest(m_points, x, y, m_lineSize);
    case ZKGraphicStyle::Line:
        return ZKPolylineHitTest(m_points, x, y, m_lineSize);
    case ZKGraphicStyle::Oval:
        return hitsOval(x, y);
    case ZKGraphicStyle::Regular: {
        // Uses the outline that was last drawn when there is one, so a click is judged by what is
        // on the screen.
        std::vector<ZKPoint> outline = m_outlineCache.empty() ? getRegularPolygonPoints(rect()) : m_outlineCache;
        return ZKPolylineHitTest(outline, x, y, m_lineSize) || (isFilled() && ZKPolygonContainsPoint(outline, x, y));
    }
    default: {
        if (isFilled())
            return true;
        // Unfilled rectangles, round ones included, are hit on their frame alone. With line size 2
        // and no border, a rectangle 100 wide at 0 hits for x below 2 and from 98 on.
        int32_t edge = m_lineSize + (hasFlag(ZKObjectFlag::ShowBorder) ? borderWidth() : 0);
        ZKRectangle inner = ZKRectangleInset(rect(), edge);
        bool inside = x >= inner.x && y >= inner.y && x < inner.x + inner.width && y < inner.y + inner.height;
        return !inside;
    }
    }
}

bool ZKGraphic::intersectsRect(const ZKRectangle& query)
{
    if (!isVisibleOrShown())
        return false;
    // A polygon being drawn takes the mouse wherever it goes, as its next point.
    if (hasState(ZKGraphicState::AddingPoints))
        return true;
    constexpr int32_t kPointQuery = 2;
    // A handle may stand out of the rectangle, and the user sees it as part of the graphic.
    bool pointQuery = query.width <= kPointQuery && query.height <= kPointQuery;
    if (pointQuery && m_editTool && m_editTool->hitTest(query.x, query.y) != kZKNoHandle)
        return true;
    ZKRectangle overlap = ZKRectangleIntersect(query, rect());
    if (overlap.width <= 0 || overlap.height <= 0)
        return false;
    // A query larger than a mouse point is judged by rectangle overlap alone. A selected graphic
    // is hit anywhere in its rectangle, so it can be dragged by its empty middle.
    if (overlap.width > kPointQuery || overlap.height > kPointQuery || hasState(ZKObjectState::Selected))
        return true;
    return hitsShape(query.x, query.y);
}
