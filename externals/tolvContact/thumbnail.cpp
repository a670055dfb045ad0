// Making the small form of a contact's picture.
#include "externals/tolvContact/thumbnail.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <memory>

namespace {

struct GObjectDeleter {
    void operator()(void* object) const { g_object_unref(object); }
};
template <typename T>
using GObjectPointer = std::unique_ptr<T, GObjectDeleter>;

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

std::string ThumbnailOf(const std::string& picture)
{
    GObjectPointer<GdkPixbuf> image = decode(picture);
    if (!image)
        return picture;
    const int width = gdk_pixbuf_get_width(image.get());
    const int height = gdk_pixbuf_get_height(image.get());
    const int longer = std::max(width, height);
    if (longer <= kThumbnailSide)
        return picture;
    const int scaledWidth = std::max(1, width * kThumbnailSide / longer);
    const int scaledHeight = std::max(1, height * kThumbnailSide / longer);
    GObjectPointer<GdkPixbuf> scaled(
        gdk_pixbuf_scale_simple(image.get(), scaledWidth, scaledHeight, GDK_INTERP_BILINEAR));
    gchar* bytes = nullptr;
    gsize length = 0;
    if (!scaled || !gdk_pixbuf_save_to_buffer(scaled.get(), &bytes, &length, "png", nullptr, nullptr))
        return picture;
    std::string thumbnail(bytes, length);
    g_free(bytes);
    return thumbnail;
}
