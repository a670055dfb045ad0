// Immutable images. Their reference count is atomic; everything else about them belongs to the main thread.
#pragma once

#include "graphics/geometry/plane_geometry.h"
#include "graphics/graphics_ref.h"

// Copies the pixels.
bool ZKGImageCreateWithRaster(const ZKGRaster&, ZKGImageRef& result);
// Refers to the pixels, which must outlive the image. Unpremultiplied pixels are copied all the same.
bool ZKGImageCreateWithRasterNoCopy(const ZKGRaster&, ZKGImageRef& result);
// Takes over pixels that came from malloc. On failure they stay the caller's.
bool ZKGImageCreateWithRasterAndRelease(const ZKGRaster&, ZKGImageRef& result);

ZKGImageRef ZKGImageRetain(ZKGImageRef);
void ZKGImageRelease(ZKGImageRef);

// An image, once made, stays whole; only a null one is not valid.
bool ZKGImageIsValid(ZKGImageRef);
uint32_t ZKGImageGetWidth(ZKGImageRef);
uint32_t ZKGImageGetHeight(ZKGImageRef);
ZKGSize ZKGImageGetSize(ZKGImageRef);
// Tells the format, not the content: true for images made from opaque rasters.
bool ZKGImageIsOpaque(ZKGImageRef);
// True when some pixel is neither opaque nor transparent, and for every 8-bit image.
bool ZKGImageHasPartialTransparency(ZKGImageRef);

// The pixels last as long as the image, and must not be written.
bool ZKGImageGetRaster(ZKGImageRef, ZKGRaster& result);
// The stored word, which is premultiplied, or the byte of an 8-bit image.
bool ZKGImageGetPixel(ZKGImageRef, uint32_t x, uint32_t y, uint32_t& result);
