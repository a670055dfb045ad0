// Scaling artwork to the size a script asks for.
#include "externals/tolvMP/artwork.h"

#include "externals/support/vx_pixbuf.h"

#include <algorithm>
#include <cmath>

std::string ArtworkAtSize(const std::string& picture, double width, double height)
{
    // Written as negated comparisons so that NaN is refused too, along with sizes below one.
    if (picture.empty() || !(width >= 1) || !(height >= 1))
        return {};
    VXPixbuf image = VXPixbufFromBytes(picture);
    if (!image)
        return {};
    // The smaller ratio fits both sides: 600 by 300 into 200 by 200 scales by a third, to 200 by
    // 100. Small pictures are enlarged.
    const double scale =
        std::min(width / gdk_pixbuf_get_width(image.get()), height / gdk_pixbuf_get_height(image.get()));
    // A very thin picture could round to zero pixels, so each side keeps at least one.
    const int scaledWidth = std::max(1, int(std::lround(gdk_pixbuf_get_width(image.get()) * scale)));
    const int scaledHeight = std::max(1, int(std::lround(gdk_pixbuf_get_height(image.get()) * scale)));
    const VXPixbuf scaled(gdk_pixbuf_scale_simple(image.get(), scaledWidth, scaledHeight, GDK_INTERP_BILINEAR));
    return VXPixbufToPNG(scaled.get());
}
