// The plain window that can cover the desktop behind the program's other windows.
#include "desktop/backdrop.h"

#include "graphics/geometry/region.h"
#include "platform/core/surface.h"
#include "render/device_geometry.h"
#include "render/raster_context.h"

namespace {

// Owns one platform window and fills it with a colour or a tiled pattern. The constructor records
// the object here, so that ofWindow can lead from a bare platform window back to it and its draw
// method.
ZKBackdrop* gBackdrop = nullptr;

} // namespace

ZKBackdrop::ZKBackdrop()
{
    ZKPlatformCreateWindow(m_window.out());
    gBackdrop = this;
}

ZKBackdrop::~ZKBackdrop()
{
    // Runs while m_window still exists, so the platform is told to drop the backdrop before the
    // window is released.
    hide();
    gBackdrop = nullptr;
}

ZKBackdrop* ZKBackdrop::ofWindow(const ZKPlatformWindow* window)
{
    return gBackdrop && gBackdrop->m_window.get() == window ? gBackdrop : nullptr;
}

void ZKBackdrop::show(const ZKPlatformRectangle& screen)
{
    // Placed before it is shown, so it does not first appear at its former bounds.
    ZKPlatformSetWindowContentRect(m_window.get(), screen);
    ZKPlatformShowWindow(m_window.get());
    ZKPlatformConfigureBackdrop(m_window.get());
}

void ZKBackdrop::hide()
{
    ZKPlatformHideWindow(m_window.get());
    ZKPlatformConfigureBackdrop(nullptr);
}

void ZKBackdrop::configure(ZKColor color, ZKPattern* pattern)
{
    // Colour and pattern are stored before the window is invalidated, because draw reads them.
    m_color = color;
    m_pattern = ZKOwnedPattern::retain(pattern);
    ZKPlatformInvalidateWindow(m_window.get(), nullptr);
    ZKPlatformUpdateWindow(m_window.get());
}

void ZKBackdrop::draw(ZKPlatformSurface& surface, ZKGRegionRef region) const
{
    // The fill covers the region's bounding rectangle, not its exact shape.
    const ZKGIntegerRectangle bounds = ZKGRegionGetBounds(region);
    ZKGOwnedContext pixels;
    ZKGRaster raster;
    if (!surface.lockGraphics(bounds, pixels.out(), raster))
        return;

    ZKRasterContext context(pixels.get());
    context.setForeground(m_color);
    context.setFillStyle(m_pattern ? ZKFillStyle::Tiled : ZKFillStyle::Solid, m_pattern.get());
    context.fillRect(ZKRectangleFromGIntegerRectangle(bounds));
}
