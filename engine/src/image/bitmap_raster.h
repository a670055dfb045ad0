// Bitmaps as the graphics library's rasters and images.
#pragma once

#include "graphics/types.h"
#include "image/bitmap.h"

// Shares the pixels. Opaque unless the bitmap has transparency, then premultiplied or not as asked.
ZKGRaster ZKImageBitmapToRaster(const ZKImageBitmap& bitmap, ZKAlphaForm alpha);
// A record that describes the raster's pixels without owning them.
ZKImageBitmap ZKImageBitmapFromRaster(const ZKGRaster& raster);
// Hands the bitmap's pixel block to a new graphics image and empties the slot; on failure the bitmap stays.
bool ZKImageFrameTakeGImage(ZKImageBitmapPtr& bitmap, ZKAlphaForm alpha, ZKGImageRef& image);
