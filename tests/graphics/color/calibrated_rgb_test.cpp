// Colour spaces given by the chromaticities of their white point and primaries.
#include "graphics/color/calibrated_rgb.h"

#include <gtest/gtest.h>

namespace {

constexpr ZKColorChromaticity kD65 = {0.3127f, 0.3290f};
constexpr ZKColorChromaticity kRed = {0.64f, 0.33f};
constexpr ZKColorChromaticity kGreen = {0.30f, 0.60f};
constexpr ZKColorChromaticity kBlue = {0.15f, 0.06f};
// Half a unit of the fifth decimal, the precision of the expected values.
constexpr float kFiveDecimals = 0.000005f;

TEST(CalibratedRGB, TheStandardPrimariesGiveTheStandardMatrix)
{
    ZKColorXYZ white;
    ZKColorMatrix matrix = {};
    ASSERT_TRUE(ZKColorSpaceComputeRGBToXYZ(kD65, kRed, kGreen, kBlue, white, matrix));
    // The white is scaled to y = 1, so x is 0.3127 / 0.3290 = 0.95046 and z is (1 - 0.3127 -
    // 0.3290) / 0.3290 = 1.08906.
    EXPECT_NEAR(white.x, 0.95046f, kFiveDecimals);
    EXPECT_NEAR(white.y, 1.0f, kFiveDecimals);
    EXPECT_NEAR(white.z, 1.08906f, kFiveDecimals);
    // Stored row by row: the rows give x, y and z, the columns red, green and blue.
    const ZKColorMatrix expected = {0.41239f, 0.35758f, 0.18048f, 0.21264f, 0.71517f,
                                    0.07219f, 0.01933f, 0.11919f, 0.95053f};
    for (size_t i = 0; i < matrix.size(); ++i)
        EXPECT_NEAR(matrix[i], expected[i], kFiveDecimals) << "entry " << i;
    // Full red, green and blue together make the white.
    EXPECT_NEAR(matrix[0] + matrix[1] + matrix[2], white.x, kFiveDecimals);
    EXPECT_NEAR(matrix[6] + matrix[7] + matrix[8], white.z, kFiveDecimals);
}

TEST(CalibratedRGB, PrimariesThatSpanNoSpaceWriteNothing)
{
    ZKColorXYZ white = {7, 8, 9};
    ZKColorMatrix matrix = {};
    matrix.fill(3);
    // Red is passed for green too, so the primaries lie on one line and their matrix has no
    // inverse. The values set above must survive the failure.
    EXPECT_FALSE(ZKColorSpaceComputeRGBToXYZ(kD65, kRed, kRed, kBlue, white, matrix));
    EXPECT_EQ(white.x, 7);
    EXPECT_EQ(white.z, 9);
    EXPECT_EQ(matrix[4], 3);
}

} // namespace
