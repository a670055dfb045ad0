// Scaling artwork to the size a script asks for.
#include "externals/tolvMP/artwork.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

struct GObjectRelease {
    void operator()(void* object) const { g_object_unref(object); }
};
template <typename T>
using GObjectPointer = std::unique_ptr<T, GObjectRelease>;

GObjectPointer<GdkPixbuf> decode(const std::string& picture)
{
    GObjectPointer<GdkPixbufLoader> loader(gdk_pixbuf_loader_new());
    const bool written =
        gdk_pixbuf_loader_write(loader.get(), reinterpret_cast<const guchar*>(picture.data()), picture.size(), nullptr);
    const bool closed = gdk_pixbuf_loader_close(loader.get(), nullptr);
    GdkPixbuf* image = written && closed ? gdk_pixbuf_loader_get_pixbuf(loader.get()) : nullptr;
    return GObjectPointer<GdkPixbuf>(image ? GDK_PIXBUF(g_object_ref(image)) : nullptr);
}

} // namespace

std::string ArtworkAtSize(const std::string& picture, double width, double height)
{
    if (picture.empty() || !(width >= 1) || !(height >= 1))
        return {};
    GObjectPointer<GdkPixbuf> image = decode(picture);
    if (!image)
        return {};
    const double scale =
        std::min(width / gdk_pixbuf_get_width(image.get()), height / gdk_pixbuf_get_height(image.get()));
    const int scaledWidth = std::max(1, int(std::lround(gdk_pixbuf_get_width(image.get()) * scale)));
    const int scaledHeight = std::max(1, int(std::lround(gdk_pixbuf_get_height(image.get()) * scale)));
    GObjectPointer<GdkPixbuf> scaled(
        gdk_pixbuf_scale_simple(image.get(), scaledWidth, scaledHeight, GDK_INTERP_BILINEAR));
    gchar* bytes = nullptr;
    gsize length = 0;
    if (!scaled || !gdk_pixbuf_save_to_buffer(scaled.get(), &bytes, &length, "png", nullptr, nullptr))
        return {};
    std::string png(bytes, length);
    g_free(bytes);
    return png;
}
