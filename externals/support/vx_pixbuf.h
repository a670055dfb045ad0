// Pictures of the toolkit's image library, for externals that link it: an owning pointer, and pictures made from
// encoded bytes and written as PNG.
#pragma once

#include "externals/support/vx_gobject.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <memory>
#include <string>

using VXPixbuf = VXGObject<GdkPixbuf>;

// None when the bytes are no image that the decoder knows. The loader is closed whether or not the bytes were taken,
// as the library asks of every loader before it goes.
inline VXPixbuf VXPixbufFromBytes(const std::string& bytes)
{
    if (bytes.empty())
        return nullptr;
    VXGObject<GdkPixbufLoader> loader(gdk_pixbuf_loader_new());
    const bool written =
        gdk_pixbuf_loader_write(loader.get(), reinterpret_cast<const guchar*>(bytes.data()), bytes.size(), nullptr);
    const bool closed = gdk_pixbuf_loader_close(loader.get(), nullptr);
    GdkPixbuf* image = written && closed ? gdk_pixbuf_loader_get_pixbuf(loader.get()) : nullptr;
    return VXPixbuf(image ? GDK_PIXBUF(g_object_ref(image)) : nullptr);
}

// The picture as PNG bytes; empty without a picture, or where it cannot be written.
inline std::string VXPixbufToPNG(GdkPixbuf* picture)
{
    gchar* buffer = nullptr;
    gsize length = 0;
    if (!picture || !gdk_pixbuf_save_to_buffer(picture, &buffer, &length, "png", nullptr, nullptr))
        return {};
    const VXGText saved(buffer);
    return std::string(saved.get(), length);
}
