// Masks over the raster.
#include "render/masks.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(Masks, AMaskOutsideTheRasterClearsEveryPixel)
{
    std::vector<uint32_t> pixels(4, 0xFFFFFFFF);
    // The fields after the format are width, height, bytes per row and pixels: two pixels of four
    // bytes make a row of 8.
    ZKGRaster raster = {ZKGRasterFormat::Opaque, 2, 2, 8, pixels.data()};
    std::vector<uint8_t> mask(4, 255);
    ZKGRaster maskRaster = {ZKGRasterFormat::Alpha, 2, 2, 2, mask.data()};
    // An x of 5 lies beyond the raster's width of 2, so nothing overlaps. Pixels without mask
    // count as masked out, not as untouched.
    ZKRasterApplyMask(raster, maskRaster, 5, 0);
    EXPECT_EQ(pixels, std::vector<uint32_t>(4, 0));
    // Once masked, pixels can be transparent, so the raster must no longer call itself opaque.
    EXPECT_EQ(raster.format, ZKGRasterFormat::Premultiplied);
}

TEST(Masks, AMaskScalesThePixelsUnderItAndClearsTheRest)
{
    std::vector<uint32_t> pixels(9, 0xFFFFFFFF);
    ZKGRaster raster = {ZKGRasterFormat::Opaque, 3, 3, 12, pixels.data()};
    std::vector<uint8_t> mask = {255, 128, 0, 64};
    ZKGRaster maskRaster = {ZKGRasterFormat::Alpha, 2, 2, 2, mask.data()};
    // Placed at (1, 1), the mask covers the lower right four of the nine pixels. Every channel is
    // scaled with the alpha, as premultiplied pixels need: 255 keeps white, 128 gives 0x80808080
    // and 64 gives 0x40404040.
    ZKRasterApplyMask(raster, maskRaster, 1, 1);
    EXPECT_EQ(pixels, (std::vector<uint32_t>{0, 0, 0, 0, 0xFFFFFFFF, 0x80808080, 0, 0, 0x40404040}));
}

TEST(Masks, MonochromeMasksStartAtTheirFirstBit)
{
    std::vector<uint32_t> pixels(4, 0x00123456);
    const uint8_t bits[] = {0b0101'0000};
    // Reading starts at bit 1, counted from the high end, so the four pixels take 1, 0, 1, 0. A
    // set bit makes the pixel opaque and keeps its colour; a clear bit zeroes the whole pixel.
    ZKBitmapApplyMonochromeMask(pixels.data(), 16, bits, 1, 1, 4, 1);
    EXPECT_EQ(pixels, (std::vector<uint32_t>{0xFF123456, 0, 0xFF123456, 0}));
}

TEST(Masks, AlphaToMaskUsesAThresholdAndFillsTheLastByteWithZeros)
{
    std::vector<uint32_t> pixels = {0xFF000000, 0xFE000000, 0x01000000, 0, 0xFF000000, 0, 0, 0, 0xFF000000};
    // The bytes start as 0xAA so that bits left unwritten would show.
    std::vector<uint8_t> bits(2, 0xAA);
    // An alpha must be greater than the threshold: at 254 the pixel 0xFE stays out, and at 0 even
    // 0x01 is in. The ninth pixel opens a second byte, whose other seven bits must be zero.
    ZKBitmapAlphaToMask(pixels.data(), 36, bits.data(), 2, 9, 1, 254);
    EXPECT_EQ(bits, (std::vector<uint8_t>{0b1000'1000, 0b1000'0000}));
    ZKBitmapAlphaToMask(pixels.data(), 36, bits.data(), 2, 9, 1, 0);
    EXPECT_EQ(bits, (std::vector<uint8_t>{0b1110'1000, 0b1000'0000}));

    std::vector<uint8_t> alphas(9);
    ZKBitmapExtractAlpha(pixels.data(), 36, alphas.data(), 9, 9, 1);
    EXPECT_EQ(alphas, (std::vector<uint8_t>{255, 254, 1, 0, 255, 0, 0, 0, 255}));
}

} // namespace
