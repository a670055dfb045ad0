// Ownership of GLib and cairo objects, and signal handlers written as lambdas.
#include "platform/gtk/glib_support.h"

#include <cstring>
#include <utility>

void ZKGtkTimer::start(guint milliseconds, std::function<void()> action)
{
    // A pending run is cancelled first, so at most one source ever points at this timer.
    stop();
    m_action = std::move(action);
    GSourceFunc fire = [](gpointer data) -> gboolean {
        auto& timer = *static_cast<ZKGtkTimer*>(data);
        // Cleared before the action runs, so the action may call start() again: stop() then finds
        // no source to remove, and the return below ends only this one.
        timer.m_source = 0;
        // The action is moved out and runs as a temporary, so it survives a restart or the timer's
        // destruction from within; the timer is not touched afterwards.
        std::exchange(timer.m_action, nullptr)();
        return G_SOURCE_REMOVE;
    };
    m_source = g_timeout_add(milliseconds, fire, this);
}

void ZKGtkTimer::stop()
{
    if (m_source)
        g_source_remove(std::exchange(m_source, 0));
}

ZKCairoSurface ZKCairoSurfaceFromRaster(const ZKGRaster& raster)
{
    auto* pixels = static_cast<unsigned char*>(raster.pixels);
    if (raster.format != ZKGRasterFormat::Alpha) {
        const auto format = raster.format == ZKGRasterFormat::Opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32;
        return ZKCairoSurface(
            cairo_image_surface_create_for_data(pixels, format, raster.width, raster.height, raster.stride));
    }

    ZKCairoSurface mask(cairo_image_surface_create(CAIRO_FORMAT_A8, raster.width, raster.height));
    unsigned char* rows = cairo_image_surface_get_data(mask.get());
    const size_t stride = cairo_image_surface_get_stride(mask.get());
    // Rows are copied singly because cairo picks its own stride: a mask 5 pixels wide gets rows of
    // 8 bytes. Without pixel data, nothing is copied.
    for (size_t y = 0; rows && y < raster.height; ++y)
        std::memcpy(rows + y * stride, pixels + y * raster.stride, raster.width);
    cairo_surface_mark_dirty(mask.get());
    return mask;
}

ZKGtkPtr<GdkPixbuf> ZKGtkPixbufFromRaster(const ZKGRaster& raster)
{
    const ZKCairoSurface surface = ZKCairoSurfaceFromRaster(raster);
    // The pixbuf gets its own copy of the pixels, so it may outlive both surface and raster.
    return ZKGtkPtr<GdkPixbuf>(gdk_pixbuf_get_from_surface(surface.get(), 0, 0, raster.width, raster.height));
}
