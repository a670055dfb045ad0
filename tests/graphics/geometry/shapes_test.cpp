// The edges of every instance of the rectangle, and the operations that stand on them, far from the origin.
#include "graphics/geometry/plane_geometry.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// The far edges are summed in a wider type, so that a rectangle that reaches past its coordinate's range still ends
// where it ends: the tile cache's regions and clips rely on it.
TEST(Shapes, EdgesReachPastTheCoordinatesRange)
{
    const ZKGRectangleOf<int16_t, uint16_t> small = {INT16_MAX, INT16_MIN, UINT16_MAX, UINT16_MAX};
    EXPECT_EQ(small.right(), INT16_MAX + UINT16_MAX);
    EXPECT_EQ(small.bottom(), INT16_MIN + UINT16_MAX);

    const ZKGIntegerRectangle pixels = {INT32_MAX, INT32_MIN, UINT32_MAX, UINT32_MAX};
    EXPECT_EQ(pixels.right(), int64_t{INT32_MAX} + UINT32_MAX);
    EXPECT_EQ(pixels.bottom(), int64_t{INT32_MIN} + UINT32_MAX);

    const ZKGRectangleOf<int32_t> signedSize = {INT32_MIN, INT32_MAX, INT32_MIN, INT32_MAX};
    EXPECT_EQ(signedSize.right(), int64_t{INT32_MIN} * 2);
    EXPECT_EQ(signedSize.bottom(), int64_t{INT32_MAX} * 2);
}

TEST(Shapes, OnlyAMissingWidthOrHeightIsEmpty)
{
    struct Case {
        ZKGRectangle rect;
        bool empty;
    };
    const Case cases[] = {
        {{0, 0, 0, 5}, true},
        {{0, 0, 5, 0}, true},
        {{3, 4, 1, 1}, false},
        // A size that is negative has not been normalised yet, and still covers an area.
        {{3, 4, -2, 1}, false},
    };
    for (const Case& each : cases)
        EXPECT_EQ(each.rect.isEmpty(), each.empty) << each.rect.x << "," << each.rect.width << "," << each.rect.height;
}

TEST(Shapes, AnUnboundedRegionMeetsAWindowInTheWindow)
{
    const ZKGIntegerRectangle unbounded = {INT32_MIN / 2, INT32_MIN / 2, INT32_MAX, INT32_MAX};
    const ZKGIntegerRectangle window = {-20, 10, 640, 480};
    EXPECT_EQ(ZKGIntegerRectangleIntersection(unbounded, window), window);
    EXPECT_EQ(ZKGIntegerRectangleIntersection(window, unbounded), window);
    EXPECT_TRUE(ZKGIntegerRectangleIntersection(window, {700, 10, 10, 10}).isEmpty());
}

// Objects' rectangles are 16-bit, and their edges are not: the overlap and the cover of two far apart still fit.
TEST(Shapes, ObjectRectanglesMeetAndJoinAcrossTheirWholeRange)
{
    using Small = ZKGRectangleOf<int16_t, uint16_t>;
    const Small left = {INT16_MIN, 0, UINT16_MAX, 10};
    const Small right = {32000, 5, 1000, 10};
    EXPECT_EQ(ZKGRectangleOverlap(left, right), (Small{32000, 5, 767, 5}));
    EXPECT_EQ(ZKGRectangleCover(Small{INT16_MIN, 0, 10, 10}, Small{32000, 5, 10, 10}),
              (Small{INT16_MIN, 0, 64778, 15}));
    EXPECT_TRUE(ZKGRectangleOverlap(Small{0, 0, 10, 10}, Small{20, 0, 10, 10}).isEmpty());
}

TEST(Shapes, AUnionPassesOverAnEmptyOperand)
{
    EXPECT_EQ(ZKGRectangleUnion({50, 50, 0, 9}, {1, 2, 3, 4}), (ZKGRectangle{1, 2, 3, 4}));
    EXPECT_EQ(ZKGRectangleUnion({1, 2, 3, 4}, {-50, 9, 9, 0}), (ZKGRectangle{1, 2, 3, 4}));
    EXPECT_EQ(ZKGRectangleUnion({1, 2, 3, 4}, {-1, 5, 1, 4}), (ZKGRectangle{-1, 2, 5, 7}));
}

} // namespace
