// The pixels that drawing may touch. A clip is cheap to copy: its region and its mask are shared and never changed.
#pragma once

#include "graphics/raster/polylines.h"
#include "graphics/raster/raster_bitmap.h"

class ZKGClip {
public:
    explicit ZKGClip(const ZKGBox& box) : m_bounds(box.isEmpty() ? ZKGBox{} : box) {}

    // All zero when the clip is empty.
    const ZKGBox& bounds() const { return m_bounds; }
    bool isEmpty() const { return m_bounds.isEmpty(); }
    // Within the bounds, the clip is the product of these two. Either may be null.
    const __ZKGRegion* region() const { return m_region.get(); }
    const ZKGMask* mask() const { return m_mask.get(); }

    void intersect(const ZKGBox&);
    void intersect(const __ZKGRegion&);
    void intersect(const ZKGPolylines& polygons, ZKGFillRule, bool antialias);

private:
    ZKGBox m_bounds;
    std::shared_ptr<const __ZKGRegion> m_region;
    std::shared_ptr<const ZKGMask> m_mask;
};
