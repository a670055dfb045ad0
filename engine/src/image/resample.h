// Bitmaps at another size, and mirrored in place.
#pragma once

#include "image/bitmap.h"

enum class ZKResampleQuality : uint8_t {
    Nearest = 0,
    Bilinear = 1,
    Spline = 2, // A natural cubic spline along rows, then columns; averaged over each pixel when reducing.
    NearestForCursors = 3,
};

// The channels are resampled as they are, premultiplied or not.
bool ZKImageBitmapResample(const ZKImageBitmap& source, uint32_t width, uint32_t height, ZKResampleQuality quality,
                           ZKImageBitmapPtr& result);

// One channel (at bit `shift`) of n source words `sourceStride` bytes apart into m target words, whose channel must
// be 0 beforehand. `a` and `b` are working space of at least n doubles.
void ZKImageResampleChannel(const uint32_t* source, int n, uint32_t sourceStride, uint32_t* target, int m,
                            uint32_t targetStride, uint32_t shift, double* a, double* b);

void ZKImageBitmapFlipInPlace(ZKImageBitmap* bitmap, bool horizontal, bool vertical);
