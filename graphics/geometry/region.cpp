// Regions: sets of pixels kept as unions of rectangles.
#include "graphics/geometry/region.h"

#include "graphics/geometry/path_store.h"
#include "graphics/geometry/region_store.h"

#include <vector>

namespace {

// Wraps a pixman region as a set of pixels that can be built, combined, moved, mapped and listed.
// Rectangles to be added or intersected become a ZKGBox, then a temporary __ZKGRegion, which is
// combined with the region's own pixels. Reading goes the other way, through boxes(), whose bands
// pixman keeps sorted and free of overlaps. A region that is created or copied belongs to the
// caller until ZKGRegionDestroy.
ZKGBox toBox(const pixman_box32_t& box)
{
    return {box.x1, box.y1, box.x2, box.y2};
}

// Sizes that would be negative as signed numbers count as empty.
ZKGBox toBox(const ZKGIntegerRectangle& rect)
{
    // A width of -5 cast to uint32_t is 4294967291, above INT32_MAX, so the rectangle becomes an
    // empty box instead of one with wrapped edges.
    return rect.width > INT32_MAX || rect.height > INT32_MAX ? ZKGBox{} : ZKGBox::from(rect);
}

// Adds, row by row, the pixels whose centres lie in the image of a box.
void addMappedBox(const ZKGBox& box, const ZKGMatrix& matrix, std::vector<ZKGBox>& rows)
{
    // No surface has rows further out, and without a limit a huge scale would exhaust memory.
    constexpr int32_t kRowLimit = 1 << 16;

    std::array<ZKGVector, 4> corners = ZKGExtent::from(box).corners();
    for (ZKGVector& corner : corners)
        corner = matrix.map(corner);

    const ZKGBox bounds = matrix.map(ZKGExtent::from(box)).rounded();
    for (int32_t y = std::max(bounds.top, -kRowLimit); y < std::min(bounds.bottom, kRowLimit); ++y) {
        const double middle = y + 0.5;
        // The image of a box is convex, so one span per row is enough. It starts inside out, and
        // united() must count boxes of no width for the crossings to set its two sides.
        ZKGBox row = {kZKGCoordinateLimit, y, -kZKGCoordinateLimit, y + 1};
        for (size_t i = 0; i < corners.size(); ++i) {
            const ZKGVector from = corners[i];
            const ZKGVector to = corners[(i + 1) % corners.size()];
            // Skips edges that do not cross the row's centre line. Horizontal edges are among
            // them, so the division below never has a zero divisor.
            if ((from.y < middle) == (to.y < middle))
                continue;
            // On an edge from (0, 0) to (20, 10), the row y = 2 has its middle at 2.5 and is
            // crossed at x = 0 + 20 * 2.5 / 10 = 5.
            const int32_t x = ZKGRoundToCoordinate(from.x + (to.x - from.x) * (middle - from.y) / (to.y - from.y));
            row = row.united({x, y, x, y + 1});
        }
        rows.push_back(row);
    }
}

} // namespace

__ZKGRegion::__ZKGRegion(const ZKGBox& box)
{
    if (box.isEmpty())
        pixman_region32_init(&pixels);
    else
        pixman_region32_init_rect(&pixels, box.left, box.top, box.width(), box.height());
}

__ZKGRegion::__ZKGRegion(std::span<const ZKGBox> boxes)
{
    std::vector<pixman_box32_t> converted;
    converted.reserve(boxes.size());
    for (const ZKGBox& box : boxes) {
        if (!box.isEmpty())
            converted.push_back({box.left, box.top, box.right, box.bottom});
    }
    // Pixman sorts the boxes into bands and merges overlaps here, which is why callers may pass
    // them in any order.
    pixman_region32_init_rects(&pixels, converted.data(), static_cast<int>(converted.size()));
}

ZKGBox __ZKGRegion::bounds() const
{
    // An empty pixman region can keep extents with a position but no area, so they are not passed
    // on.
    return pixman_region32_not_empty(&pixels) ? toBox(pixels.extents) : ZKGBox{};
}

bool __ZKGRegion::contains(const ZKGBox& box) const
{
    const pixman_box32_t converted = {box.left, box.top, box.right, box.bottom};
    // A box that is only partly covered gives PIXMAN_REGION_PART, and so false.
    return pixman_region32_contains_rectangle(&pixels, &converted) == PIXMAN_REGION_IN;
}

std::span<const pixman_box32_t> __ZKGRegion::boxes() const
{
    int count = 0;
    const pixman_box32_t* first = pixman_region32_rectangles(&pixels, &count);
    // The span points into the region's own storage and must not be used after the region changes
    // or is destroyed.
    return {first, static_cast<size_t>(count)};
}

std::span<const pixman_box32_t> __ZKGRegion::bandAt(int32_t y) const
{
    const std::span<const pixman_box32_t> all = boxes();
    // Boxes of a band share y1 and y2, so both conditions can be found by binary search. With
    // bands 0 to 10 and 20 to 30, y = 10 gives no boxes, since bottom edges are exclusive, and y =
    // 20 gives the second band.
    const auto first = std::partition_point(all.begin(), all.end(), [y](const auto& box) { return box.y2 <= y; });
    return {first, std::partition_point(first, all.end(), [y](const auto& box) { return box.y1 <= y; })};
}

bool ZKGRegionCreate(ZKGRegionRef& result)
{
    result = new __ZKGRegion;
    return true;
}

void ZKGRegionDestroy(ZKGRegionRef region)
{
    delete region;
}

bool ZKGRegionCopy(ZKGRegionRef region, ZKGRegionRef& result)
{
    if (!region)
        return false;
    result = new __ZKGRegion(*region);
    return true;
}

bool ZKGRegionCopyWithTransform(ZKGRegionRef region, const ZKGAffineTransform& transform, ZKGRegionRef& result)
{
    if (!region)
        return false;

    std::vector<ZKGBox> mapped;
    for (const pixman_box32_t& box : region->boxes()) {
        // Without rotation or skew a box maps to a single box; otherwise it has to be cut into
        // rows one pixel high.
        if (ZKGAffineTransformIsRectangular(transform))
            mapped.push_back(ZKGBox::from(ZKGIntegerRectangleApplyAffineTransform(toBox(box).rectangle(), transform)));
        else
            addMappedBox(toBox(box), ZKGMatrix::from(transform), mapped);
    }
    // The mapped boxes may overlap, and building the region from all of them at once merges them
    // in one pass.
    result = new __ZKGRegion(mapped);
    return true;
}

bool ZKGRegionCopyPath(ZKGRegionRef region, ZKGPathRef& result)
{
    if (!region)
        return false;
    ZKGPathStore store;
    // The boxes do not overlap, so no pixel is enclosed twice by the rectangles added here.
    for (const pixman_box32_t& box : region->boxes())
        store.addRectangle(ZKGExtent::from(toBox(box)).rectangle());
    result = new __ZKGPath{.store = std::move(store), .isMutable = false};
    return true;
}

bool ZKGRegionIsEmpty(ZKGRegionRef region)
{
    return !region || region->boxes().empty();
}

ZKGIntegerRectangle ZKGRegionGetBounds(ZKGRegionRef region)
{
    return region ? region->bounds().rectangle() : ZKGIntegerRectangle{};
}

bool ZKGRegionSetEmpty(ZKGRegionRef region)
{
    return ZKGRegionSetRect(region, {});
}

bool ZKGRegionSetRect(ZKGRegionRef region, const ZKGIntegerRectangle& rect)
{
    __ZKGRegion source(toBox(rect));
    // The pixels are copied, so the temporary region may go out of scope afterwards.
    return ZKGRegionSetRegion(region, &source);
}

bool ZKGRegionSetRegion(ZKGRegionRef destination, ZKGRegionRef source)
{
    if (!destination || !source)
        return false;
    *destination = *source;
    return true;
}

bool ZKGRegionAddRect(ZKGRegionRef region, const ZKGIntegerRectangle& rect)
{
    return region && region->unite(__ZKGRegion(toBox(rect)));
}

bool ZKGRegionAddRects(ZKGRegionRef region, const ZKGIntegerRectangle* rects, size_t count)
{
    std::vector<ZKGBox> boxes;
    boxes.reserve(count);
    for (const ZKGIntegerRectangle& rect : std::span(rects, count))
        boxes.push_back(toBox(rect));
    // Joins the rectangles among themselves first, so the existing region is united only once,
    // however many there are.
    return region && region->unite(__ZKGRegion(boxes));
}

bool ZKGRegionAddRegion(ZKGRegionRef region, ZKGRegionRef other)
{
    return region && other && region->unite(*other);
}

bool ZKGRegionIntersectRect(ZKGRegionRef region, const ZKGIntegerRectangle& rect)
{
    // An empty rectangle leaves the region empty.
    return region && region->intersect(__ZKGRegion(toBox(rect)));
}

bool ZKGRegionIntersectRegion(ZKGRegionRef region, ZKGRegionRef other)
{
    return region && other && region->intersect(*other);
}

bool ZKGRegionOffset(ZKGRegionRef region, int32_t dx, int32_t dy)
{
    if (!region)
        return false;
    pixman_region32_translate(&region->pixels, dx, dy);
    return true;
}

bool ZKGRegionIterate(ZKGRegionRef region, ZKGRegionIterateCallback callback, void* context)
{
    if (!region)
        return false;
    // The loop reads the region's own storage, so the callback must not modify or destroy this
    // region. An empty region gives true without a call.
    for (const pixman_box32_t& box : region->boxes()) {
        const ZKGIntegerRectangle rect = toBox(box).rectangle();
        if (!callback(context, &rect))
            return false;
    }
    return true;
}
