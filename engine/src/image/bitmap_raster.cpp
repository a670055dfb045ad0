// Bitmaps as the graphics library's rasters and images.
#include "image/bitmap_raster.h"

#include "graphics/context/immutable_image.h"

// Describes one pixel block as a bitmap or as a raster without copying it, and can pass ownership
// of the block to a graphics image.
ZKGRaster ZKImageBitmapToRaster(const ZKImageBitmap& bitmap, ZKAlphaForm alpha)
{
    ZKGRasterFormat format = !bitmap.hasTransparency               ? ZKGRasterFormat::Opaque
                             : alpha == ZKAlphaForm::Premultiplied ? ZKGRasterFormat::Premultiplied
                                                                   : ZKGRasterFormat::Unpremultiplied;
    return {format, bitmap.width, bitmap.height, bitmap.stride, bitmap.data};
}

ZKImageBitmap ZKImageBitmapFromRaster(const ZKGRaster& raster)
{
    ZKImageBitmap bitmap;
    bitmap.width = raster.width;
    bitmap.height = raster.height;
    bitmap.stride = raster.stride;
    bitmap.data = static_cast<uint32_t*>(raster.pixels);
    // The format does not say whether alpha is partial, so both flags are assumed.
    bitmap.hasTransparency = bitmap.hasAlpha = raster.format != ZKGRasterFormat::Opaque;
    return bitmap;
}

bool ZKImageFrameTakeGImage(ZKImageBitmapPtr& bitmap, ZKAlphaForm alpha, ZKGImageRef& image)
{
    // Borrowed pixels cannot be given away.
    if (!bitmap || !bitmap->storage)
        return false;
    if (!ZKGImageCreateWithRasterAndRelease(ZKImageBitmapToRaster(*bitmap, alpha), image))
        return false;
    // Released only after the image exists, and before the reset, which would otherwise free the
    // block that the image now uses.
    bitmap->storage.release();
    bitmap.reset();
    return true;
}
