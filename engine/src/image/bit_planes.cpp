// One bit a pixel: masks and colour planes, the first pixel of a row in the most significant bit of its first byte.
#include "image/bit_planes.h"

namespace {

// Moves between 32-bit pixels and rows of single bits; the conversions walk the bitmap's own width
// and height and find pixel x in byte x / 8 at shift 7 - x % 8, so pixel 10 is bit 5 of byte 1.
bool bitIsSet(const uint8_t* row, uint32_t x)
{
    return (row[x >> 3] >> (7 - (x & 7)) & 1) != 0;
}

} // namespace

uint32_t ZKBitPlaneRowBytes(uint32_t width)
{
    // Rounds up to bytes, then to a multiple of four: width 33 gives 5 bytes, then 8.
    return ((width + 7) / 8 + 3) & ~3u;
}

// Bits are only ever set here, so the caller must hand in zeroed rows.
void ZKBitmapPackMonochrome(const ZKImageBitmap& bitmap, uint8_t* bits, uint32_t rowBytes, uint8_t threshold)
{
    for (uint32_t y = 0; y < bitmap.height; y++) {
        const uint32_t* pixels = bitmap.row(y);
        uint8_t* row = bits + size_t(y) * rowBytes;
        for (uint32_t x = 0; x < bitmap.width; x++)
            if (ZKPixelAlpha(pixels[x]) > threshold)
                row[x >> 3] |= uint8_t(0x80 >> (x & 7));
    }
}

// Neither transparency flag is updated; a caller that relies on them must rescan.
void ZKBitmapUnpackMonochrome(ZKImageBitmap& bitmap, const uint8_t* bits, uint32_t rowBytes)
{
    for (uint32_t y = 0; y < bitmap.height; y++) {
        uint32_t* pixels = bitmap.row(y);
        const uint8_t* row = bits + size_t(y) * rowBytes;
        for (uint32_t x = 0; x < bitmap.width; x++)
            if (!bitIsSet(row, x))
                pixels[x] = 0;
            else if (ZKPixelAlpha(pixels[x]) == 0)
                pixels[x] |= kZKPixelAlphaMask;
    }
}

void ZKImageBitmapFillFromBitPlane(ZKImageBitmap& bitmap, const uint8_t* bits, uint32_t rowBytes, uint32_t pixel)
{
    for (uint32_t y = 0; y < bitmap.height; y++) {
        uint32_t* pixels = bitmap.row(y);
        const uint8_t* row = bits + size_t(y) * rowBytes;
        for (uint32_t x = 0; x < bitmap.width; x++)
            if (bitIsSet(row, x))
                pixels[x] = pixel;
    }
}
