// Converters between 32-bit pixels and masks.
#include "render/masks.h"

#include "image/bitmap.h"

#include <algorithm>
#include <cstring>

namespace {

// Applies, builds and extracts masks row by row over memory that the caller owns. Strides are in
// bytes, so all row addresses go through rowAt, which steps a byte pointer and then casts back.
// ZKRasterApplyMask clips the mask to the raster and takes care of what lies outside; the ZKBitmap
// functions check no bounds, so their buffers must hold the full width and height.
constexpr uint32_t kBitsPerByte = 8;
constexpr uint8_t kHighBit = 0x80;
template <typename T>
T* rowAt(T* base, uint32_t stride, uint32_t y)
{
    using Byte = std::conditional_t<std::is_const_v<T>, const uint8_t, uint8_t>;
    // Widening y first keeps the product from wrapping at 32 bits in a large raster.
    return reinterpret_cast<T*>(reinterpret_cast<Byte*>(base) + size_t(y) * stride);
}

uint32_t* pixelRow(const ZKGRaster& raster, uint32_t y)
{
    return rowAt(static_cast<uint32_t*>(raster.pixels), raster.stride, y);
}

void clearRows(const ZKGRaster& raster, int64_t left, int64_t top, int64_t right, int64_t bottom)
{
    left = std::max<int64_t>(left, 0);
    top = std::max<int64_t>(top, 0);
    right = std::min<int64_t>(right, raster.width);
    bottom = std::min<int64_t>(bottom, raster.height);
    // Callers pass bands that may be empty or inverted. Without this test a negative width would
    // turn into a huge size_t for memset.
    if (left >= right)
        return;
    for (int64_t y = top; y < bottom; y++)
        std::memset(pixelRow(raster, uint32_t(y)) + left, 0, size_t(right - left) * sizeof(uint32_t));
}

// The premultiplied pixel: each colour channel times mask / 255, and the mask as its alpha.
uint32_t maskedPixel(uint32_t pixel, uint32_t mask)
{
    // With mask 128, a channel of 200 becomes 200 * 128 / 255 = 100 and the alpha becomes 128. The
    // pixel's former alpha is dropped, hence the need for opaque input.
    auto channel = [&](uint32_t shift) { return ZKDivideBy255((pixel >> shift & 0xFF) * mask) << shift; };
    return mask << kZKPixelAlphaShift | channel(kZKPixelRedShift) | channel(kZKPixelGreenShift) | channel(0);
}

} // namespace

void ZKRasterApplyMask(ZKGRaster& raster, const ZKGRaster& mask, int32_t x, int32_t y)
{
    // Sums are made in 64 bits so that x plus the mask's width cannot overflow. A 10 by 10 mask at
    // (-2, 5) on a 20 by 20 raster covers columns 0 to 8 and rows 5 to 15, ends excluded.
    int64_t left = std::max<int64_t>(x, 0);
    int64_t top = std::max<int64_t>(y, 0);
    int64_t right = std::min<int64_t>(int64_t(x) + mask.width, raster.width);
    int64_t bottom = std::min<int64_t>(int64_t(y) + mask.height, raster.height);
    raster.format = ZKGRasterFormat::Premultiplied;
    if (left >= right || top >= bottom) {
        clearRows(raster, 0, 0, raster.width, raster.height);
        return;
    }
    // Four bands surround the overlap: above, below, left and right. They leave the overlap alone,
    // since its pixels are still to be read.
    clearRows(raster, 0, 0, raster.width, top);
    clearRows(raster, 0, bottom, raster.width, raster.height);
    clearRows(raster, 0, top, left, bottom);
    clearRows(raster, right, top, raster.width, bottom);
    for (int64_t row = top; row < bottom; row++) {
        uint32_t* pixels = pixelRow(raster, uint32_t(row));
        // Subtracting y turns a raster row into a mask row: with y = -3, raster row 0 reads mask
        // row 3.
        const uint8_t* masks = rowAt(static_cast<const uint8_t*>(mask.pixels), mask.stride, uint32_t(row - y));
        for (int64_t column = left; column < right; column++)
            pixels[column] = maskedPixel(pixels[column], masks[column - x]);
    }
}

void ZKBitmapApplyMonochromeMask(void* pixels, uint32_t pixelStride, const void* bits, uint32_t bitStride,
                                 uint32_t firstBit, uint32_t width, uint32_t height)
{
    for (uint32_t y = 0; y < height; y++) {
        uint32_t* row = rowAt(static_cast<uint32_t*>(pixels), pixelStride, y);
        const uint8_t* maskRow = rowAt(static_cast<const uint8_t*>(bits), bitStride, y);
        for (uint32_t x = 0; x < width; x++) {
            uint32_t bit = firstBit + x;
            // With firstBit 3, pixel 6 is bit 9: byte 1, tested with 0x80 >> 1 = 0x40.
            bool set = maskRow[bit / kBitsPerByte] & (kHighBit >> (bit % kBitsPerByte));
            row[x] = set ? row[x] | kZKPixelAlphaMask : 0;
        }
    }
}

void ZKBitmapAlphaToMask(const void* pixels, uint32_t pixelStride, void* bits, uint32_t bitStride, uint32_t width,
                         uint32_t height, uint8_t threshold)
{
    for (uint32_t y = 0; y < height; y++) {
        const uint32_t* row = rowAt(static_cast<const uint32_t*>(pixels), pixelStride, y);
        uint8_t* maskRow = rowAt(static_cast<uint8_t*>(bits), bitStride, y);
        // The loop below can set bits but not clear them, so the row starts at zero. Ten pixels
        // take (10 + 7) / 8 = 2 bytes; the six spare bits stay 0, and stride padding beyond them
        // is not touched.
        std::memset(maskRow, 0, (width + kBitsPerByte - 1) / kBitsPerByte);
        for (uint32_t x = 0; x < width; x++) {
            // The comparison is strict: threshold 0 takes all but fully transparent pixels, and
            // 255 takes none.
            if ((row[x] >> kZKPixelAlphaShift) > threshold)
                maskRow[x / kBitsPerByte] |= uint8_t(kHighBit >> (x % kBitsPerByte));
        }
    }
}

void ZKBitmapExtractAlpha(const void* pixels, uint32_t pixelStride, void* alphas, uint32_t alphaStride, uint32_t width,
                          uint32_t height)
{
    for (uint32_t y = 0; y < height; y++) {
        const uint32_t* row = rowAt(static_cast<const uint32_t*>(pixels), pixelStride, y);
        uint8_t* alphaRow = rowAt(static_cast<uint8_t*>(alphas), alphaStride, y);
        for (uint32_t x = 0; x < width; x++)
            alphaRow[x] = uint8_t(row[x] >> kZKPixelAlphaShift);
    }
}
