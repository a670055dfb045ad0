// One bit a pixel: masks and colour planes, the first pixel of a row in the most significant bit of its first byte.
#pragma once

#include "image/bitmap.h"

#include <vector>

// Bytes of a plane row: a bit a pixel, padded to whole 32-bit words.
uint32_t ZKBitPlaneRowBytes(uint32_t width);

// A bit is set for each pixel whose alpha is above the threshold. `bits` must hold height rows of `rowBytes`.
void ZKBitmapPackMonochrome(const ZKImageBitmap& bitmap, uint8_t* bits, uint32_t rowBytes, uint8_t threshold);
// A clear bit makes the whole pixel 0. A set bit keeps the pixel, and makes it opaque unless it has an alpha of its
// own: partial alpha survives a mask.
void ZKBitmapUnpackMonochrome(ZKImageBitmap& bitmap, const uint8_t* bits, uint32_t rowBytes);
// Every pixel whose bit is set takes the pixel word; the others and the flags stay as they are.
void ZKImageBitmapFillFromBitPlane(ZKImageBitmap& bitmap, const uint8_t* bits, uint32_t rowBytes, uint32_t pixel);
