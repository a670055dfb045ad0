// Converters between 32-bit pixels and masks. Strides are in bytes; the first bit of a byte is its highest.
#pragma once

#include "graphics/geometry/plane_geometry.h"
#include "graphics/types.h"

// Gives opaque pixels the alpha of an 8-bit mask placed at (x, y), and clears those outside it. The raster becomes
// premultiplied.
void ZKRasterApplyMask(ZKGRaster& raster, const ZKGRaster& mask, int32_t x, int32_t y);

// A pixel becomes opaque where its bit is set, and 0 elsewhere. `firstBit` counts into each row's first byte.
void ZKBitmapApplyMonochromeMask(void* pixels, uint32_t pixelStride, const void* bits, uint32_t bitStride,
                                 uint32_t firstBit, uint32_t width, uint32_t height);

// Sets the bit of each pixel whose alpha is above the threshold.
void ZKBitmapAlphaToMask(const void* pixels, uint32_t pixelStride, void* bits, uint32_t bitStride, uint32_t width,
                         uint32_t height, uint8_t threshold);

void ZKBitmapExtractAlpha(const void* pixels, uint32_t pixelStride, void* alphas, uint32_t alphaStride, uint32_t width,
                          uint32_t height);
