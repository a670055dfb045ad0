// Update regions in the engine's rectangles, over the regions of the graphics library.
#include "graphics/geometry/region.h"
#include "render/device_geometry.h"
#include "render/redraw.h"

// Lets the engine describe update regions with its own rectangles while the graphics library does
// the work. Rectangles are converted on the way into the library, and back again when a region is
// walked. The functions that return bool pass on the library's answer, so callers have to check
// it.
bool ZKRedrawRegionCreate(ZKGRegionRef& region)
{
    return ZKGRegionCreate(region);
}

void ZKRedrawRegionDestroy(ZKGRegionRef region)
{
    ZKGRegionDestroy(region);
}

bool ZKRedrawRegionSetEmpty(ZKGRegionRef region)
{
    return ZKGRegionSetEmpty(region);
}

bool ZKRedrawRegionIsEmpty(ZKGRegionRef region)
{
    return ZKGRegionIsEmpty(region);
}

bool ZKRedrawRegionSetRect(ZKGRegionRef region, const ZKRectangle& rect)
{
    return ZKGRegionSetRect(region, ZKRectangleToGIntegerRectangle(rect));
}

bool ZKRedrawRegionIncludeRect(ZKGRegionRef region, const ZKRectangle& rect)
{
    return ZKGRegionAddRect(region, ZKRectangleToGIntegerRectangle(rect));
}

bool ZKRedrawRegionIncludeRegion(ZKGRegionRef region, ZKGRegionRef other)
{
    return ZKGRegionAddRegion(region, other);
}

bool ZKRedrawRegionCopyPath(ZKGRegionRef region, const ZKGAffineTransform& transform, ZKGPathRef& path)
{
    // The transformed copy is a local, so the path comes out in mapped coordinates. If the
    // transform fails, the path step is skipped.
    ZKGOwnedRegion mapped;
    return ZKGRegionCopyWithTransform(region, transform, mapped.out()) && ZKGRegionCopyPath(mapped.get(), path);
}

bool ZKRedrawRegionForEachRect(ZKGRegionRef region, const std::function<bool(const ZKRectangle&)>& visit)
{
    return ZKGRegionForEachRect(
        region, [&](const ZKGIntegerRectangle& rect) { return visit(ZKRectangleFromGIntegerRectangle(rect)); });
}
