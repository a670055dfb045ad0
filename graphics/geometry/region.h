// Regions: sets of pixels kept as unions of rectangles. A region has one owner. Every function accepts a null region,
// and those that answer a flag then answer false.
#pragma once

#include "graphics/geometry/plane_geometry.h"
#include "graphics/graphics_ref.h"

#include <cstddef>

bool ZKGRegionCreate(ZKGRegionRef& result);
void ZKGRegionDestroy(ZKGRegionRef);
bool ZKGRegionCopy(ZKGRegionRef, ZKGRegionRef& result);
bool ZKGRegionCopyWithTransform(ZKGRegionRef, const ZKGAffineTransform&, ZKGRegionRef& result);
// An immutable path that encloses exactly the region's pixels.
bool ZKGRegionCopyPath(ZKGRegionRef, ZKGPathRef& result);

// True for a null region.
bool ZKGRegionIsEmpty(ZKGRegionRef);
ZKGIntegerRectangle ZKGRegionGetBounds(ZKGRegionRef);

bool ZKGRegionSetEmpty(ZKGRegionRef);
bool ZKGRegionSetRect(ZKGRegionRef, const ZKGIntegerRectangle&);
bool ZKGRegionSetRegion(ZKGRegionRef destination, ZKGRegionRef source);
bool ZKGRegionAddRect(ZKGRegionRef, const ZKGIntegerRectangle&);
// Much faster than adding the rectangles one by one.
bool ZKGRegionAddRects(ZKGRegionRef, const ZKGIntegerRectangle* rects, size_t count);
bool ZKGRegionAddRegion(ZKGRegionRef, ZKGRegionRef other);
bool ZKGRegionIntersectRect(ZKGRegionRef, const ZKGIntegerRectangle&);
bool ZKGRegionIntersectRegion(ZKGRegionRef, ZKGRegionRef other);
bool ZKGRegionOffset(ZKGRegionRef, int32_t dx, int32_t dy);

// Answers true to go on.
using ZKGRegionIterateCallback = bool (*)(void* context, const ZKGIntegerRectangle* rect);

// Visits the rectangles, which do not overlap, from top to bottom and left to right. False when the callback stops it.
bool ZKGRegionIterate(ZKGRegionRef, ZKGRegionIterateCallback, void* context);

// The same with a function object: bool visit(const ZKGIntegerRectangle&).
template <typename Visitor>
bool ZKGRegionForEachRect(ZKGRegionRef region, Visitor visit)
{
    auto call = [](void* context, const ZKGIntegerRectangle* rect) -> bool {
        return (*static_cast<Visitor*>(context))(*rect);
    };
    return ZKGRegionIterate(region, call, &visit);
}
