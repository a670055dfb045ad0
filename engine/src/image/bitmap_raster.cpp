// Bitmaps as the graphics library's rasters and images.
#include "image/bitmap_raster.h"

#include "graphics/context/immutable_image.h"

ZKGRaster ZKImageBitmapToRaster(const ZKImageBitmap& bitmap, bool premultiplied)
{
    ZKGRasterFormat format = !bitmap.hasTransparency ? ZKGRasterFormat::Opaque
                             : premultiplied         ? ZKGRasterFormat::Premultiplied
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
    bitmap.hasTransparency = bitmap.hasAlpha = raster.format != ZKGRasterFormat::Opaque;
    return bitmap;
}

bool ZKImageFrameTakeGImage(ZKImageBitmapPtr& bitmap, bool premultiplied, ZKGImageRef& image)
{
    if (!bitmap || !bitmap->storage)
        return false;
    if (!ZKGImageCreateWithRasterAndRelease(ZKImageBitmapToRaster(*bitmap, premultiplied), image))
        return false;
    bitmap->storage.release();
    bitmap.reset();
    return true;
}
