// Resampling bitmaps at each quality, and flipping them.
#include "image/bitmap_transforms.h"
#include "image/resample.h"
#include "tests/engine/image/bitmap_pixels.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Samples = std::vector<uint32_t>;

// One channel (blue) of a row stretched or shrunk by the spline pass.
Samples resampleRow(const Samples& samples, int m)
{
    std::vector<uint32_t> source(samples.begin(), samples.end());
    // The pass writes one channel only, so the zeros keep the other bytes clear and whole words
    // can be compared with plain sample values.
    std::vector<uint32_t> target(m, 0);
    // Working space for the spline, one value for each source sample in both arrays.
    std::vector<double> a(samples.size()), b(samples.size());
    ZKImageResampleChannel(source.data(), int(source.size()), 4, target.data(), m, 4, 0, a.data(), b.data());
    return target;
}

// Two samples are joined by a straight line that reaches both ends: 10 + 190 / 3 is 73. With more
// samples, growing steps by (n - 1) / m, so four samples to nine step by 1/3 and the last sample
// itself is not reached. Shrinking takes the mean of the curve over each part: {0, 255, 0} gives
// 159 rather than 127 because the spline bulges above the straight lines. A single target value is
// the plain mean, 256 / 4 = 64.
TEST(ImageResample, TheSplineThroughTheSamples)
{
    const struct {
        Samples samples;
        int m;
        Samples expected;
    } kCases[] = {
        {{10, 200}, 4, {10, 73, 137, 200}},
        {{0, 255, 0, 255}, 9, {0, 135, 233, 255, 183, 72, 0, 22, 120}},
        {{0, 64, 128, 255, 30}, 12, {0, 25, 47, 64, 77, 94, 128, 184, 236, 255, 217, 134}},
        {{0, 0, 0, 255, 255, 255}, 3, {0, 128, 255}},
        {{0, 100, 200}, 2, {50, 150}},
        {{0, 255, 0}, 2, {159, 159}},
        {{1, 2, 3, 250}, 1, {64}},
        {{77}, 5, {77, 77, 77, 77, 77}},
        {{9, 9, 9, 9, 9}, 3, {9, 9, 9}},
    };
    for (const auto& test : kCases)
        EXPECT_EQ(resampleRow(test.samples, test.m), test.expected);
    Samples ramp;
    for (uint32_t i = 0; i < 32; i++)
        ramp.push_back(i * 8);
    // The ramp runs from 0 to 248, so each of the ten parts spans 24.8 and the first has mean
    // 12.4, which rounds to 12.
    EXPECT_EQ(resampleRow(ramp, 10), (Samples{12, 37, 62, 87, 112, 136, 161, 186, 211, 236}));
}

TEST(ImageResample, QualitiesAndFlags)
{
    ZKImageBitmapPtr source = bitmapOf(4, {0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004});
    ZKImageBitmapPtr result;
    ASSERT_TRUE(ZKImageBitmapResample(*source, 3, 1, ZKResampleQuality::Nearest, result));
    // Each target takes source i * 4 / 3 rounded down: 0, 1, 2. Growing from three to four below
    // gives 0, 0, 1, 2 by the same rule.
    EXPECT_EQ(pixelsOf(*result), (std::vector<uint32_t>{0xFF000001, 0xFF000002, 0xFF000003}));
    ZKImageBitmapPtr three = bitmapOf(3, {0xFF000001, 0xFF000002, 0xFF000003});
    ASSERT_TRUE(ZKImageBitmapResample(*three, 4, 1, ZKResampleQuality::NearestForCursors, result));
    EXPECT_EQ(pixelsOf(*result), (std::vector<uint32_t>{0xFF000001, 0xFF000001, 0xFF000002, 0xFF000003}));

    ZKImageBitmapPtr holes = bitmapOf(2, {0xFF102030, 0, 0xFF102030, 0});
    ASSERT_TRUE(ZKImageBitmapResample(*holes, 2, 2, ZKResampleQuality::Spline, result));
    EXPECT_EQ(pixelsOf(*result), pixelsOf(*holes));
    // The pixels are only fully opaque or clear, yet a spline result is marked as having partial
    // alpha. The nearest pixel copies whole values, so its result is marked as transparent only.
    EXPECT_TRUE(result->hasAlpha);
    ASSERT_TRUE(ZKImageBitmapResample(*holes, 5, 5, ZKResampleQuality::NearestForCursors, result));
    EXPECT_FALSE(result->hasAlpha);
    EXPECT_TRUE(result->hasTransparency);
}

TEST(ImageResample, FlipsInPlace)
{
    ZKImageBitmapPtr bitmap = bitmapOf(3, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    ZKImageBitmapFlipInPlace(bitmap.get(), true, true);
    EXPECT_EQ(pixelsOf(*bitmap), (std::vector<uint32_t>{9, 8, 7, 6, 5, 4, 3, 2, 1}));
    ZKImageBitmapPtr row = bitmapOf(3, {1, 2, 3});
    ZKImageBitmapFlipInPlace(row.get(), false, true);
    // A single row stays as it is, which shows that the last flag turns the rows over and the one
    // before it mirrors each row.
    EXPECT_EQ(pixelsOf(*row), (std::vector<uint32_t>{1, 2, 3}));
    ZKImageBitmapFlipInPlace(nullptr, true, true);
}

TEST(ImageRotate, BoundsAndQuarterTurns)
{
    int32_t width = 0;
    int32_t height = 0;
    ZKImageRotatedBounds(100, 50, 30, width, height);
    // 100 cos 30 + 50 sin 30 is 111.6 and 100 sin 30 + 50 cos 30 is 93.3, both rounded up.
    EXPECT_EQ(width, 112);
    EXPECT_EQ(height, 94);
    ZKImageRotatedBounds(100, 50, 90, width, height);
    // In floating point the cosine of 90 degrees is slightly above zero. Added to 50 it is enough
    // to round up to 51; beside 100 it is lost.
    EXPECT_EQ(width, 51);
    EXPECT_EQ(height, 100);

    ZKImageBitmapPtr source = bitmapOf(3, {1, 2, 3, 4, 5, 6});
    source->hasTransparency = true;
    ZKImageBitmapPtr turned;
    ASSERT_TRUE(ZKImageBitmapRotate(*source, false, 0, turned, 90));
    EXPECT_EQ(turned->width, 2u);
    // Turns run counterclockwise: the right column 3, 6 becomes the top row. Quarter turns move
    // whole pixels, so the size is exactly 2 by 3 and the flags come from the source.
    EXPECT_EQ(pixelsOf(*turned), (std::vector<uint32_t>{3, 6, 2, 5, 1, 4}));
    EXPECT_TRUE(turned->hasTransparency);
    EXPECT_FALSE(turned->hasAlpha);
    ASSERT_TRUE(ZKImageBitmapRotate(*source, false, 0, turned, 180));
    EXPECT_EQ(pixelsOf(*turned), (std::vector<uint32_t>{6, 5, 4, 3, 2, 1}));
    ASSERT_TRUE(ZKImageBitmapRotate(*source, false, 0, turned, 270));
    EXPECT_EQ(pixelsOf(*turned), (std::vector<uint32_t>{4, 1, 5, 2, 6, 3}));
}

TEST(ImageRotate, FreeTurnsFillTheCornersWithTheBackground)
{
    std::vector<uint32_t> pixels(20 * 20, 0xFFFF0000);
    ZKImageBitmapPtr source = bitmapOf(20, pixels);
    for (bool bilinear : {false, true}) {
        ZKImageBitmapPtr turned;
        ASSERT_TRUE(ZKImageBitmapRotate(*source, bilinear, 0x12345678, turned, 45));
        // The diagonal of the square is 20 * 1.414 = 28.3, rounded up to 29, so pixel 14 is the
        // centre and the corners lie outside the turned square.
        EXPECT_EQ(turned->width, 29u);
        EXPECT_EQ(turned->row(0)[0], 0x12345678u);
        EXPECT_EQ(turned->row(28)[28], 0x12345678u);
        EXPECT_EQ(turned->row(14)[14], 0xFFFF0000u);
        // The source is opaque; both flags come from the background, whose alpha 0x12 is partial.
        EXPECT_TRUE(turned->hasTransparency && turned->hasAlpha);
    }
    // A quarter turn and then ten degrees more.
    ZKImageBitmapPtr turned;
    ASSERT_TRUE(ZKImageBitmapRotate(*bitmapOf(20, std::vector<uint32_t>(20 * 10, 0xFF00FF00)), false, 0, turned, 100));
    int32_t width = 0;
    int32_t height = 0;
    // After the quarter turn the 20 by 10 bitmap is 10 by 20, and the remaining ten degrees are
    // measured from that.
    ZKImageRotatedBounds(10, 20, 10, width, height);
    EXPECT_EQ(turned->width, uint32_t(width));
    EXPECT_EQ(turned->height, uint32_t(height));
}

TEST(ImageRotate, CursorsShrinkAndLoseTheirColours)
{
    ZKImageBitmapPtr bitmap = bitmapOf(64, std::vector<uint32_t>(64 * 48, 0x80FF0000));
    bitmap->row(0)[0] = 0;
    ZKImageBitmapCheckTransparency(*bitmap);
    int32_t x = 33;
    int32_t y = 17;
    ASSERT_TRUE(ZKImageBitmapPrepareCursor(bitmap, x, y, {}));
    EXPECT_EQ(bitmap->width, 32u);
    EXPECT_EQ(bitmap->height, 24u);
    // The bitmap is halved to fit 32, and the hot spot with it, rounded down: 33 becomes 16 and 17
    // becomes 8.
    EXPECT_EQ(x, 16);
    EXPECT_EQ(y, 8);
    EXPECT_EQ(bitmap->row(0)[0], 0u);
    // The default options allow neither colour nor partial alpha, so the half-transparent red can
    // end only as clear, black or white.
    for (uint32_t pixel : pixelsOf(*bitmap))
        ASSERT_TRUE(pixel == 0 || pixel == 0xFF000000 || pixel == 0xFFFFFFFF) << std::hex << pixel;

    ZKImageBitmapPtr small = bitmapOf(16, std::vector<uint32_t>(16 * 16, 0xFF00FF00));
    ASSERT_TRUE(ZKImageBitmapPrepareCursor(small, x, y, {.maximumSize = 32, .color = true, .alpha = true}));
    // A bitmap below the maximum size is not enlarged.
    EXPECT_EQ(small->width, 16u);
    EXPECT_EQ(small->row(3)[3], 0xFF00FF00u);
}

} // namespace
