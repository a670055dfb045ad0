// Making the small form of a contact's picture.
#include "externals/tolvContact/thumbnail.h"

#include "externals/support/vx_pixbuf.h"

#include <algorithm>

// Decodes the picture only to measure it and scales it so that the longer side becomes 320: 1000
// by 500 gives 320 by 160, and 4000 by 5 gives 320 by 1, since max keeps the rounded-down height
// of 0 from reaching the scaler. If encoding yields nothing, the original bytes are answered.
std::string ThumbnailOf(const std::string& picture)
{
    VXPixbuf image = VXPixbufFromBytes(picture);
    if (!image)
        return picture;
    const int width = gdk_pixbuf_get_width(image.get());
    const int height = gdk_pixbuf_get_height(image.get());
    const int longer = std::max(width, height);
    if (longer <= kThumbnailSide)
        return picture;
    const int scaledWidth = std::max(1, width * kThumbnailSide / longer);
    const int scaledHeight = std::max(1, height * kThumbnailSide / longer);
    const VXPixbuf scaled(gdk_pixbuf_scale_simple(image.get(), scaledWidth, scaledHeight, GDK_INTERP_BILINEAR));
    std::string thumbnail = VXPixbufToPNG(scaled.get());
    return thumbnail.empty() ? picture : thumbnail;
}
