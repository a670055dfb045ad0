// What the engine draws into during one redraw of a window. Areas are in window coordinates; pixels are the screen's.
#pragma once

#include "graphics/graphics_ref.h"
#include "platform/core/platform_types.h"

class ZKPlatformSurface {
public:
    // `pixels` are those of the whole content area, and `region` is the part that is being redrawn.
    ZKPlatformSurface(const ZKGRaster& pixels, float scale, ZKGRegionRef region)
        : m_pixels(pixels), m_scale(scale), m_region(region)
    {}

    // The part of the area that lies within the region's bounds; false when there is none.
    bool lockPixels(const ZKGIntegerRectangle& area, ZKGRaster& pixels, ZKGIntegerRectangle& lockedArea) const;
    // A context over the same pixels that draws in window coordinates, clipped to the region and the area.
    bool lockGraphics(const ZKGIntegerRectangle& area, ZKGContextRef& context, ZKGRaster& pixels) const;

    // Draws part of an image. The destination is in device pixels, from the top-left of the content area.
    bool composite(const ZKGRectangle& destination, ZKGImageRef, const ZKGRectangle& source, float opacity,
                   ZKGBlendMode) const;

    float getBackingScaleFactor() const { return m_scale; }

private:
    ZKGRaster m_pixels;
    float m_scale;
    ZKGRegionRef m_region;
};
