// The pixels that drawing may touch.
#include "graphics/raster/clip.h"

#include "graphics/blend/pixel.h"
#include "graphics/geometry/region_store.h"
#include "graphics/raster/filler.h"

void ZKGClip::intersect(const ZKGBox& box)
{
    const ZKGBox bounds = m_bounds.intersected(box);
    if (bounds.isEmpty()) {
        *this = ZKGClip({});
    } else if (!m_region || m_region->contains(bounds)) {
        // A region that contains the whole new box no longer cuts anything and can go. The mask
        // stays, as it is addressed in device coordinates.
        m_bounds = bounds;
        m_region.reset();
    } else if (bounds != m_bounds) {
        intersect(__ZKGRegion(bounds));
    }
}

void ZKGClip::intersect(const __ZKGRegion& region)
{
    // Builds a new region, because copies of this clip may share the old one.
    auto result = std::make_shared<__ZKGRegion>(m_bounds);
    result->intersect(region);
    if (m_region)
        result->intersect(*m_region);
    m_bounds = result->bounds();
    // A single box is already described by the bounds.
    m_region = result->boxes().size() > 1 ? std::move(result) : nullptr;
}

void ZKGClip::intersect(const ZKGPolylines& polygons, ZKGFillRule rule, bool antialias)
{
    const ZKGBox area = m_bounds.intersected(polygons.bounds().roundedOut());
    std::optional<ZKGMask> mask = ZKGMask::allocate(area);
    if (!mask)
        return intersect(ZKGBox{});

    ZKGMaskSink sink(*mask);
    ZKGFillPolygons(polygons, rule, antialias ? ZKGCoverage::Antialiased : ZKGCoverage::Aliased, area, sink);
    intersect(sink.touched());
    // The bounds shrank just before, so both masks are read only where the clip can still show.
    // Coverages multiply: 128 and 128 give about 64. The product goes into the new mask, since
    // saved clips may share the old one.
    for (int32_t y = m_bounds.top; m_mask && y < m_bounds.bottom; ++y) {
        uint8_t* row = mask->at(m_bounds.left, y);
        std::transform(row, row + m_bounds.width(), m_mask->at(m_bounds.left, y), row,
                       [](uint32_t a, uint32_t b) { return ZKGDivideBy255(a * b); });
    }
    m_mask = std::make_shared<const ZKGMask>(std::move(*mask));
}
