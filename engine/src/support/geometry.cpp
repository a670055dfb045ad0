// The 16-bit rectangles and points in which objects keep their geometry.
#include "support/geometry.h"

#include <algorithm>
#include <cstdlib>

namespace {

// One axis of a rectangle.
struct Extent {
    // Held in 32 bits because an end can reach 32767 + 65535 = 98302, which neither 16-bit type
    // holds.
    int32_t start;
    int32_t length;

    int32_t end() const { return start + length; }
    bool operator==(const Extent&) const = default;
};

Extent horizontal(ZKRectangle rect)
{
    return {rect.x, rect.width};
}
Extent vertical(ZKRectangle rect)
{
    return {rect.y, rect.height};
}

ZKRectangle rectangleOf(Extent x, Extent y)
{
    return ZKRectangleMake(x.start, y.start, x.length, y.length);
}

Extent between(int32_t start, int32_t end)
{
    // Crossed ends give length 0 at `start`. A negative length would wrap when stored as an
    // unsigned width.
    return {start, std::max(end - start, 0)};
}

Extent overlap(Extent a, Extent b)
{
    return between(std::max(a.start, b.start), std::min(a.end(), b.end()));
}

Extent constrain(Extent extent, Extent bounds)
{
    // The lower bound is applied last, so it decides when the extent is too long. Length 20 at 90
    // in bounds 0 to 100 moves to 80; length 120 would go to -20 and is brought back to 0.
    return {std::max(std::min(extent.start, bounds.end() - extent.length), bounds.start), extent.length};
}

Extent thickened(Extent extent, int32_t otherStart)
{
    if (extent.length != 0)
        return extent;
    return {otherStart > extent.start ? extent.start - 1 : extent.start, 1};
}

} // namespace

ZKRectangle ZKRectangleInset(ZKRectangle rect, int32_t amount)
{
    // Insetting a width of 10 at x 0 by 6 gives edges 6 and 4, hence x 6 and width 0.
    return rectangleOf(between(rect.x + amount, rect.right() - amount),
                       between(rect.y + amount, rect.bottom() - amount));
}

ZKRectangle ZKRectangleUnion(ZKRectangle a, ZKRectangle b)
{
    return ZKGRectangleCover(a, b);
}

ZKRectangle ZKRectangleIntersect(ZKRectangle a, ZKRectangle b)
{
    if (a.isEmpty())
        return a;
    if (b.isEmpty())
        return b;
    return ZKGRectangleOverlap(a, b);
}

ZKRectangle ZKRectangleIntersectBounds(ZKRectangle rect, int32_t x, int32_t y, int32_t width, int32_t height)
{
    // Empty operands get no special answer here: x 0 to 10 against bounds 20 to 30 gives x 20 and
    // width 0.
    return rectangleOf(overlap(horizontal(rect), {x, width}), overlap(vertical(rect), {y, height}));
}

bool ZKRectangleIntersects(ZKRectangle rect, ZKRectangle other)
{
    // ZKRectangleIntersect hands back an empty operand, so an unthickened line could never hit.
    // `rect` is not thickened, and an empty one intersects nothing.
    ZKRectangle solid = rectangleOf(thickened(horizontal(other), rect.x), thickened(vertical(other), rect.y));
    return !ZKRectangleIntersect(rect, solid).isEmpty();
}

bool ZKRectangleIsWithin(ZKRectangle inner, ZKRectangle outer)
{
    return inner.x >= outer.x && inner.right() <= outer.right() && inner.y >= outer.y &&
           inner.bottom() <= outer.bottom();
}

ZKRectangle ZKRectangleFromPoints(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    // The 1 added makes the far point's pixel count: 3 and 7 give width 5, and two equal points
    // give a single pixel.
    return ZKRectangleMake(std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1) + 1, std::abs(y2 - y1) + 1);
}

ZKRectangle ZKRectangleCenter(ZKRectangle outer, ZKRectangle inner)
{
    // The shift rounds down even when the inner rectangle is larger: 10 - 13 = -3 gives -2, where
    // a division would give -1.
    return ZKRectangleMake(outer.x + ((outer.width - inner.width) >> 1), outer.y + ((outer.height - inner.height) >> 1),
                           inner.width, inner.height);
}

ZKRectangle ZKRectangleConstrain(ZKRectangle rect, int32_t x, int32_t y, int32_t width, int32_t height)
{
    return rectangleOf(constrain(horizontal(rect), {x, width}), constrain(vertical(rect), {y, height}));
}

void ZKSnapToGrid(int16_t& coordinate)
{
    if (!gZKGrid.enabled || gZKGrid.size == 0)
        return;
    // Half a step is added before cutting down to a multiple, so with size 4 a coordinate of 5
    // goes to 4 and 6 goes to 8.
    int32_t shifted = coordinate + gZKGrid.size / 2;
    coordinate = static_cast<int16_t>(shifted - shifted % gZKGrid.size);
}
