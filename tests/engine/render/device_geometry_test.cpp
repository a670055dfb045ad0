// Rectangles on the device: clamped, rounded and transformed.
#include "render/device_geometry.h"

#include <gtest/gtest.h>

namespace {

TEST(DeviceGeometry, IntegerRectanglesOutsideSixteenBitsAreClamped)
{
    struct Case {
        ZKGIntegerRectangle from;
        ZKRectangle expected;
    };
    // Origins are held to -32768 to 32767 and sizes to at most 65535. Since the size isn't
    // adjusted for a moved origin, the right edge can shift: -40000 + 40010 is 10, but -32768 +
    // 40010 is 7242.
    const Case cases[] = {
        {{10, 20, 30, 40}, {10, 20, 30, 40}},
        // The origin and the size are clamped each on its own.
        {{-40000, 5, 40010, 1}, {-32768, 5, 40010, 1}},
        {{32000, 0, 2000, 70000}, {32000, 0, 2000, 65535}},
        {{40000, -40000, 10, 10}, {32767, -32768, 10, 10}},
    };
    for (const Case& each : cases)
        EXPECT_EQ(ZKRectangleFromGIntegerRectangle(each.from), each.expected) << each.from.x << "," << each.from.y;
}

TEST(DeviceGeometry, FloatRectanglesAreRoundedOutwards)
{
    // Across, 0.5 to 2.5 grows to 0 to 3; down, 1.25 to 3.75 grows to 1 to 4.
    EXPECT_EQ(ZKRectangleFromGRectangle(ZKGRectangleMake(0.5f, 1.25f, 2.0f, 2.5f)), (ZKRectangle{0, 1, 3, 3}));
}

TEST(DeviceGeometry, TransformedBoundsHaveNoNegativeSize)
{
    const ZKRectangle rect = {10, 20, 30, 40};
    EXPECT_EQ(ZKRectangleGetTransformedBounds(rect, ZKGAffineTransformMakeScale(2, 2)), (ZKRectangle{20, 40, 60, 80}));
    // Mirroring turns 10 to 40 into -10 to -40, so the left edge must become -40 and the width
    // stay 30.
    EXPECT_EQ(ZKRectangleGetTransformedBounds(rect, ZKGAffineTransformMakeScale(-1, 1)),
              (ZKRectangle{-40, 20, 30, 40}));
    // The span 10.5 to 40.5 touches the pixels from 10 to 41, hence width 31.
    EXPECT_EQ(ZKRectangleGetDeviceBounds(rect, ZKGAffineTransformMakeTranslation(0.5f, 0)),
              (ZKGIntegerRectangle{10, 20, 31, 40}));
}

} // namespace
