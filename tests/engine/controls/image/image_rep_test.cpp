// Representations made from raw pixels and from another representation at another size.
#include "../../image/bitmap_pixels.h"

#include "controls/image/image_rep.h"
#include "foundation/data.h"

#include <gtest/gtest.h>

namespace {

// Feeds a few hand-written bytes to the representations and checks the frames they give, pixel by
// pixel, as words with the alpha in the top byte, then red, green and blue. The resampled
// representation draws on a pixel representation, so its test relies on the byte order checked in
// the first one.
ZKRef<ZKDataRef> dataOf(std::vector<uint8_t> bytes)
{
    ZKRef<ZKDataRef> data;
    EXPECT_TRUE(ZKDataCreateWithBytes(bytes.data(), uint32_t(bytes.size()), data.out()));
    return data;
}

// One word, 0x11 0x22 0x33 0xFF in memory, read in each byte order.
TEST(PixelImageRep, EachByteOrderPlacesTheAlphaAndColours)
{
    struct Case {
        ZKPixelByteOrder order;
        uint32_t pixel;
    };
    // BGRA takes 0x11 as blue and gives 0xFF332211; RGBA takes it as red and gives 0xFF112233. The
    // alpha is full, so it leaves the colours as they are.
    const std::vector<uint8_t> word = {0x11, 0x22, 0x33, 0xFF};
    for (const Case& each : {Case{ZKPixelByteOrder::BGRA, 0xFF332211}, Case{ZKPixelByteOrder::RGBA, 0xFF112233}}) {
        ZKPixelImageRep rep(dataOf(word), 1, 1, each.order, ZKAlphaForm::Straight);
        const ZKImageBitmap* frame = rep.getBitmapFrame(0);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(pixelsOf(*frame), std::vector<uint32_t>{each.pixel}) << uint32_t(each.order);
    }
    // With the alpha first.
    ZKPixelImageRep argb(dataOf({0xFF, 0x11, 0x22, 0x33}), 1, 1, ZKPixelByteOrder::ARGB, ZKAlphaForm::Straight);
    EXPECT_EQ(pixelsOf(*argb.getBitmapFrame(0)), std::vector<uint32_t>{0xFF112233});
    ZKPixelImageRep abgr(dataOf({0xFF, 0x11, 0x22, 0x33}), 1, 1, ZKPixelByteOrder::ABGR, ZKAlphaForm::Straight);
    EXPECT_EQ(pixelsOf(*abgr.getBitmapFrame(0)), std::vector<uint32_t>{0xFF332211});
}

TEST(PixelImageRep, PixelsPastTheDataAreBlackAtTheFaintestAlpha)
{
    // Four pixels need 16 bytes and only five are given. The first pixel is complete; the lone
    // 0x40 doesn't make a second one, which is filled like the two after it.
    ZKPixelImageRep rep(dataOf({0x10, 0x20, 0x30, 0xFF, 0x40}), 2, 2, ZKPixelByteOrder::BGRA, ZKAlphaForm::Straight);
    uint32_t width = 0;
    uint32_t height = 0;
    ASSERT_TRUE(rep.getGeometry(width, height));
    EXPECT_EQ(width, 2u);
    EXPECT_EQ(height, 2u);
    const ZKImageBitmap* frame = rep.getBitmapFrame(0);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(pixelsOf(*frame), (std::vector<uint32_t>{0xFF302010, 0x01000000, 0x01000000, 0x01000000}));
    // The one pixel given is opaque, so the transparency comes from the filled ones, whose alpha
    // is 1.
    EXPECT_TRUE(frame->hasTransparency);
}

// Red on the left, blue on the right, doubled and mirrored.
TEST(ResampledImageRep, StretchesEachFrameAndMirrorsIt)
{
    auto source = std::make_shared<ZKPixelImageRep>(dataOf({0, 0, 0xFF, 0xFF, 0xFF, 0, 0, 0xFF}), 2, 1,
                                                    ZKPixelByteOrder::BGRA, ZKAlphaForm::Straight);
    // Twice the source's 2 by 1, mirrored from left to right but not from top to bottom.
    ZKResampledImageRep rep(4, 2, true, false, source);
    // A match needs the same mirroring as well as the same size and source, as the next check
    // shows.
    EXPECT_TRUE(rep.matches(4, 2, true, false, source.get()));
    EXPECT_FALSE(rep.matches(4, 2, false, false, source.get()));
    uint32_t width = 0;
    uint32_t height = 0;
    ASSERT_TRUE(rep.getGeometry(width, height));
    EXPECT_EQ(width, 4u);
    EXPECT_EQ(height, 2u);
    const ZKImageBitmap* frame = rep.getBitmapFrame(0);
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->width, 4u);
    // Blue was on the right and is now on the left. Only the outer columns are checked, since
    // stretching may blend the ones between.
    EXPECT_EQ(ZKImageBitmapGetPixel(frame, 0, 1), 0xFF0000FFu);
    EXPECT_EQ(ZKImageBitmapGetPixel(frame, 3, 0), 0xFFFF0000u);
}

} // namespace
