// Bitmaps: their limits, transparency and premultiplied pixels.
#include "graphics/context/immutable_image.h"
#include "image/bitmap.h"
#include "image/bitmap_raster.h"
#include "image/quantize.h"
#include "tests/engine/image/bitmap_pixels.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ImageBitmap, CreationRefusesBlocksOfFourGigabytes)
{
    ZKImageBitmapPtr bitmap;
    ASSERT_TRUE(ZKImageBitmapCreate(3, 2, bitmap));
    EXPECT_EQ(bitmap->stride, 12u);
    EXPECT_FALSE(bitmap->hasTransparency || bitmap->hasAlpha);
    ZKImageBitmapClear(*bitmap);
    EXPECT_TRUE(bitmap->hasTransparency);
    EXPECT_FALSE(bitmap->hasAlpha);
    EXPECT_FALSE(ZKImageBitmapCreate(65536, 16384, bitmap));
    EXPECT_FALSE(ZKImageBitmapCreate(UINT32_MAX, 2, bitmap));
    // Sizes whose byte count wraps 64 bits, or whose row wraps the stride.
    EXPECT_FALSE(ZKImageBitmapCreate(1u << 31, 1u << 31, bitmap));
    EXPECT_FALSE(ZKImageBitmapCreate(UINT32_MAX, UINT32_MAX, bitmap));
    EXPECT_FALSE(ZKImageBitmapSizeIsValid(1u << 30, 0));
    EXPECT_TRUE(ZKImageBitmapSizeIsValid((1u << 30) - 1, 1));
}

TEST(ImageBitmap, TransparencyFlags)
{
    struct Case {
        std::vector<uint32_t> pixels;
        bool hasTransparency;
        bool hasAlpha;
    };
    const Case kCases[] = {
        {{0xFF000000, 0x80FFFFFF}, true, true},
        {{0xFF000000, 0x00123456}, true, false},
        {{0xFF000000, 0xFFFFFFFF}, false, false},
    };
    for (const Case& test : kCases) {
        ZKImageBitmapPtr bitmap = bitmapOf(2, test.pixels);
        EXPECT_EQ(bitmap->hasTransparency, test.hasTransparency);
        EXPECT_EQ(bitmap->hasAlpha, test.hasAlpha);
    }
}

TEST(ImageBitmap, PremultiplyingRoundsAndUnpremultiplyingTruncates)
{
    EXPECT_EQ(ZKPixelPremultiply(0x80FF8040), 0x80804020u);
    EXPECT_EQ(ZKPixelPremultiply(0x00FF8040), 0u);
    EXPECT_EQ(ZKPixelUnpremultiply(0x80804020), 0x80FF7F3Fu);
    // Every component and alpha agree with the per-component formula.
    for (uint32_t alpha = 1; alpha < 255; alpha += 7)
        for (uint32_t c = 0; c < 256; c += 5) {
            uint32_t expected = ZKDivideBy255(c * alpha);
            EXPECT_EQ(ZKPixelPremultiply(alpha << 24 | c << 16 | c << 8 | c), alpha << 24 | expected * 0x10101);
        }
    // Without the flag the bitmap is left as it is, even with alpha below 255.
    ZKImageBitmapPtr opaque = bitmapOf(1, {0x80FF8040});
    opaque->hasTransparency = false;
    ZKImageBitmapPremultiply(*opaque);
    EXPECT_EQ(opaque->row(0)[0], 0x80FF8040u);
}

TEST(ImageBitmap, CopiesAndClearsAreClippedToTheBitmap)
{
    ZKImageBitmapPtr source = bitmapOf(
        3, {1u | 0xFF000000, 2u | 0xFF000000, 3u | 0xFF000000, 4u | 0xFF000000, 5u | 0xFF000000, 6u | 0xFF000000});
    ZKImageBitmapPtr copy;
    ASSERT_TRUE(ZKImageBitmapCopyRect(*source, ZKRectangleMake(-1, 1, 3, 2), copy));
    EXPECT_EQ(pixelsOf(*copy), (std::vector<uint32_t>{0, 0xFF000004, 0xFF000005, 0, 0, 0}));
    EXPECT_TRUE(copy->hasTransparency);

    ZKImageBitmapClearRect(*source, ZKRectangleMake(2, -5, 100, 6));
    EXPECT_EQ(pixelsOf(*source),
              (std::vector<uint32_t>{0xFF000001, 0xFF000002, 0, 0xFF000004, 0xFF000005, 0xFF000006}));

    // An area copy with a negative source x copies from column 0, and stops at both edges.
    ZKImageBitmapPtr target = bitmapOf(2, {0xFF0000AA, 0xFF0000AA});
    ZKImageBitmapCopyArea(*source, *target, -2, 0, 1, 0, 5, 5);
    EXPECT_EQ(pixelsOf(*target), (std::vector<uint32_t>{0xFF0000AA, 0xFF000001}));

    uint32_t buffer[4] = {7, 7, 7, 7};
    ZKImageBitmapPtr half = bitmapOf(1, {0x80FF8040});
    ZKImageBitmapCopyRectPremultiplied(*half, -1, 0, 2, 2, 8, buffer);
    EXPECT_EQ((std::vector<uint32_t>(buffer, buffer + 4)), (std::vector<uint32_t>{7, 0x80804020, 7, 7}));
    EXPECT_EQ(ZKImageBitmapGetPixel(half.get(), 1, 0), 0u);
    EXPECT_EQ(ZKImageBitmapGetPixel(nullptr, 0, 0), 0u);
}

TEST(ImageBitmap, ExactIndexingNumbersColoursInTheOrderMet)
{
    ZKImageBitmapPtr bitmap = bitmapOf(4, {0xFFFF0000, 0xFF00FF00, 0x00000000, 0xFFFF0000});
    ZKImageIndexedBitmapPtr indexed;
    ASSERT_TRUE(ZKImageBitmapToIndexedExact(*bitmap, indexed));
    EXPECT_EQ(indexed->colorCount, 3u);
    EXPECT_EQ(indexed->transparentIndex, 2u);
    EXPECT_EQ((std::vector<uint8_t>(indexed->row(0), indexed->row(0) + 4)), (std::vector<uint8_t>{0, 1, 2, 0}));
    EXPECT_EQ(indexed->colors[2], kZKColorWhite);
    ZKImageBitmapPtr back;
    ASSERT_TRUE(ZKImageIndexedBitmapToBitmap(*indexed, back));
    EXPECT_EQ(pixelsOf(*back), pixelsOf(*bitmap));
    EXPECT_TRUE(back->hasTransparency);

    // Partial alpha, or 256 colours and a transparent pixel, cannot be indexed without loss.
    EXPECT_FALSE(ZKImageBitmapToIndexedExact(*bitmapOf(1, {0x80FFFFFF}), indexed));
    std::vector<uint32_t> many;
    for (uint32_t i = 0; i < 256; i++)
        many.push_back(0xFF000000 | i);
    many.push_back(0);
    EXPECT_FALSE(ZKImageBitmapToIndexedExact(*bitmapOf(257, many), indexed));
    many.erase(many.begin());
    EXPECT_TRUE(ZKImageBitmapToIndexedExact(*bitmapOf(256, many), indexed));
    EXPECT_EQ(indexed->transparentIndex, 255u);
}

TEST(ImageBitmap, IndexingFallsBackToTheBuiltInPalette)
{
    std::vector<uint32_t> many;
    for (uint32_t i = 0; i < 300; i++)
        many.push_back(0xFF000000 | i * 0x010203);
    many.push_back(0);
    ZKImageIndexedBitmapPtr indexed;
    ASSERT_TRUE(ZKImageBitmapToIndexed(*bitmapOf(301, many), ZKDithering::Off, indexed));
    EXPECT_EQ(indexed->colorCount, 256u);
    EXPECT_EQ(indexed->row(0)[300], indexed->transparentIndex);
    EXPECT_EQ(indexed->row(0)[0], ZKImagePaletteFindNearest(many[0], indexed->colors, 255));
}

TEST(ImageBitmap, SettingAlphaKeepsTheFlags)
{
    struct Case {
        uint8_t alpha;
        bool hasTransparency;
        bool hasAlpha;
    };
    const Case kCases[] = {{0, true, false}, {255, false, false}, {1, true, true}, {254, true, true}};
    for (const Case& test : kCases) {
        ZKImageBitmapPtr bitmap = bitmapOf(1, {0x12345678});
        ZKImageBitmapSetAlpha(*bitmap, test.alpha);
        EXPECT_EQ(bitmap->row(0)[0], uint32_t(test.alpha) << 24 | 0x345678);
        EXPECT_EQ(bitmap->hasTransparency, test.hasTransparency);
        EXPECT_EQ(bitmap->hasAlpha, test.hasAlpha);
    }
}

TEST(ImageBitmap, FramesBecomeGraphicsImagesWithoutACopy)
{
    ZKImageBitmapPtr bitmap = bitmapOf(2, {0xFF102030, 0x80FF0000});
    ZKGRaster raster = ZKImageBitmapToRaster(*bitmap, ZKAlphaForm::Straight);
    EXPECT_EQ(raster.format, ZKGRasterFormat::Unpremultiplied);
    EXPECT_EQ(raster.pixels, bitmap->data);
    ZKImageBitmapPremultiply(*bitmap);
    ZKGImageRef image = nullptr;
    ASSERT_TRUE(ZKImageFrameTakeGImage(bitmap, ZKAlphaForm::Premultiplied, image));
    EXPECT_EQ(bitmap, nullptr);
    uint32_t pixel = 0;
    ASSERT_TRUE(ZKGImageGetPixel(image, 1, 0, pixel));
    EXPECT_EQ(pixel, 0x80800000u);
    ZKGImageRelease(image);
}

} // namespace

TEST(ImageBitmap, OpaqueBoundsHoldEveryPixelAboveTheThreshold)
{
    ZKImageBitmapPtr bitmap = bitmapOf(4, {0, 0, 0, 0, 0, 0x80FF0000, 0, 0, 0, 0, 0x10FF0000, 0});
    ZKRectangle bounds = ZKImageBitmapGetOpaqueBounds(*bitmap, 0);
    EXPECT_EQ(bounds.x, 1);
    EXPECT_EQ(bounds.y, 1);
    EXPECT_EQ(bounds.width, 2);
    EXPECT_EQ(bounds.height, 2);
    EXPECT_EQ(ZKImageBitmapGetOpaqueBounds(*bitmap, 0x10).width, 1);
    EXPECT_TRUE(ZKImageBitmapGetOpaqueBounds(*bitmap, 0xFF).isEmpty());
    ZKImageBitmapPtr opaque = bitmapOf(2, {kZKPixelOpaqueBlack, kZKPixelOpaqueBlack});
    EXPECT_EQ(ZKImageBitmapGetOpaqueBounds(*opaque, 0).width, 2);
}
