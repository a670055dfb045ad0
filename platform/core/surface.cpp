// What the engine draws into during one redraw of a window.
#include "platform/core/surface.h"

#include "graphics/context/context.h"
#include "graphics/geometry/region.h"

#include <cstddef>

// Finds the part of the area that can be drawn and describes it as a raster that shares the
// window's memory. On failure the locked area is empty and the raster is left as it was.
bool ZKPlatformSurface::lockPixels(const ZKGIntegerRectangle& area, ZKGRaster& pixels,
                                   ZKGIntegerRectangle& lockedArea) const
{
    auto toPixels = [this](auto length) { return static_cast<uint32_t>(length * m_scale); };
    // A region may reach past the pixels; only what they hold can be drawn.
    const ZKGIntegerRectangle content = {0, 0, static_cast<uint32_t>(m_pixels.width / m_scale),
                                         static_cast<uint32_t>(m_pixels.height / m_scale)};
    lockedArea =
        ZKGIntegerRectangleIntersection(ZKGIntegerRectangleIntersection(area, ZKGRegionGetBounds(m_region)), content);
    if (lockedArea.isEmpty())
        return false;

    pixels = m_pixels;
    pixels.width = toPixels(lockedArea.width);
    pixels.height = toPixels(lockedArea.height);
    // The stride stays that of the whole content, so rows still line up. At scale 2 an area at
    // (10, 5) of 40 by 20 becomes 80 by 40 pixels, starting 10 rows down and 20 pixels, or 80
    // bytes, in.
    pixels.pixels = static_cast<std::byte*>(m_pixels.pixels) + size_t(toPixels(lockedArea.y)) * m_pixels.stride +
                    toPixels(lockedArea.x) * sizeof(uint32_t);
    return true;
}

bool ZKPlatformSurface::lockGraphics(const ZKGIntegerRectangle& area, ZKGContextRef& context, ZKGRaster& pixels) const
{
    ZKGIntegerRectangle locked;
    if (!lockPixels(area, pixels, locked) || !ZKGContextCreateWithRaster(pixels, context))
        return false;
    ZKGContextScaleCTM(context, m_scale, m_scale);
    // Follows the scale, so the offset is in window units: at scale 2 with the area at (10, 5),
    // window point (15, 10) lands on pixel (10, 10).
    ZKGContextTranslateCTM(context, -locked.x, -locked.y);
    ZKGContextClipToRegion(context, m_region);
    return true;
}

bool ZKPlatformSurface::composite(const ZKGRectangle& destination, ZKGImageRef image, const ZKGRectangle& source,
                                  float opacity, ZKGBlendMode blendMode) const
{
    ZKGOwnedContext context;
    ZKGRaster pixels;
    if (!lockGraphics(ZKGRegionGetBounds(m_region), context.out(), pixels))
        return false;
    // Undoes the scale but keeps the offset, so the destination can be given in device pixels. In
    // that same case device point (30, 20) also lands on pixel (10, 10).
    ZKGContextScaleCTM(context.get(), 1 / m_scale, 1 / m_scale);
    ZKGContextSetOpacity(context.get(), opacity);
    ZKGContextSetBlendMode(context.get(), blendMode);
    ZKGContextDrawRectOfImage(context.get(), image, source, destination, ZKGImageFilter::None);
    return true;
}
