// Colour transforms between colour spaces.
#include "image/color_transform.h"

#include <gtest/gtest.h>

namespace {

// The gamma is the file's own, as PNG stores it: 1 means linear samples, about 0.45455 the usual
// encoding for a display of 2.2, and 0 is refused.
ZKColorSpaceInfo calibrated(double gamma)
{
    // The primaries and white point of sRGB.
    return {.kind = ZKColorSpaceKind::Calibrated,
            .whiteX = 0.3127,
            .whiteY = 0.3290,
            .redX = 0.64,
            .redY = 0.33,
            .greenX = 0.30,
            .greenY = 0.60,
            .blueX = 0.15,
            .blueY = 0.06,
            .gamma = gamma};
}

TEST(ImageColorTransform, DescriptionsThatMakeNoColorSpace)
{
    EXPECT_EQ(ZKColorTransformCreate(calibrated(0)), nullptr);
    // All three primaries are moved onto the red point, so they enclose no area and no invertible
    // matrix leads from them to XYZ.
    ZKColorSpaceInfo flat = calibrated(0.45455);
    flat.greenX = flat.redX;
    flat.greenY = flat.redY;
    flat.blueX = flat.redX;
    flat.blueY = flat.redY;
    EXPECT_EQ(ZKColorTransformCreate(flat), nullptr);
    EXPECT_EQ(ZKColorTransformCreate({.kind = ZKColorSpaceKind(7)}), nullptr);
    const uint8_t junk[] = {1, 2, 3, 4};
    EXPECT_EQ(ZKColorTransformCreate({.kind = ZKColorSpaceKind::ICCProfile, .profile = junk, .profileLength = 4}),
              nullptr);
}

TEST(ImageColorTransform, AlphaStaysAndSRGBChangesNothing)
{
    ZKImageBitmapPtr bitmap;
    ASSERT_TRUE(ZKImageBitmapCreate(3, 1, bitmap));
    bitmap->row(0)[0] = 0x80FF0000;
    bitmap->row(0)[1] = 0x00123456;
    bitmap->row(0)[2] = 0xFF808080;
    ZKColorTransformPtr same = ZKColorTransformCreate({.kind = ZKColorSpaceKind::SRGB});
    ASSERT_NE(same, nullptr);
    ASSERT_TRUE(ZKColorTransformApply(*same, *bitmap));
    // The same bitmap goes on to the linear transform below, so this also checks the grey that is
    // the starting value there.
    EXPECT_EQ(bitmap->row(0)[2], 0xFF808080u);

    // A file gamma of 1 is a linear curve: mid grey becomes lighter, and alpha is kept exactly.
    ZKColorTransformPtr linear = ZKColorTransformCreate(calibrated(1));
    ASSERT_NE(linear, nullptr);
    ASSERT_TRUE(ZKColorTransformApply(*linear, *bitmap));
    EXPECT_EQ(bitmap->row(0)[0] >> 24, 0x80u);
    EXPECT_EQ(bitmap->row(0)[1] >> 24, 0u);
    // 0x80 is 0.502 of full light; encoded for sRGB that is about 0.737, or 188 (0xBC), which
    // clears the bound of 0xB0.
    EXPECT_GT(bitmap->row(0)[2] & 0xFF, 0xB0u);
    EXPECT_FALSE(ZKColorTransformIsCMYK(*linear));
}

} // namespace
