// Copying, intersecting and moving regions.
#include "graphics/geometry/region.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using OwnedRegion = std::unique_ptr<__ZKGRegion, decltype(&ZKGRegionDestroy)>;

// The region goes straight into an owner that destroys it, so a failed assertion in a test doesn't
// leak it.
OwnedRegion regionOf(std::initializer_list<ZKGIntegerRectangle> rects)
{
    ZKGRegionRef region = nullptr;
    EXPECT_TRUE(ZKGRegionCreate(region));
    for (const ZKGIntegerRectangle& rect : rects)
        ZKGRegionAddRect(region, rect);
    return {region, ZKGRegionDestroy};
}

std::vector<ZKGIntegerRectangle> rectsOf(ZKGRegionRef region)
{
    std::vector<ZKGIntegerRectangle> rects;
    ZKGRegionForEachRect(region, [&](const ZKGIntegerRectangle& rect) {
        rects.push_back(rect);
        // Returning true keeps the walk going to the next rectangle.
        return true;
    });
    return rects;
}

TEST(Regions, ACopyIsEqualAndApart)
{
    OwnedRegion original = regionOf({{0, 0, 10, 10}, {20, 0, 5, 5}});
    ZKGRegionRef copied = nullptr;
    ASSERT_TRUE(ZKGRegionCopy(original.get(), copied));
    OwnedRegion copy(copied, ZKGRegionDestroy);
    EXPECT_EQ(rectsOf(copy.get()), rectsOf(original.get()));
    // Emptying the original shows that the two share no rectangles.
    ZKGRegionSetEmpty(original.get());
    EXPECT_FALSE(ZKGRegionIsEmpty(copy.get()));
    EXPECT_FALSE(ZKGRegionCopy(nullptr, copied));
}

TEST(Regions, IntersectingAndOffsettingMoveEveryRectangle)
{
    OwnedRegion region = regionOf({{0, 0, 10, 10}, {20, 0, 10, 10}});
    OwnedRegion other = regionOf({{5, 5, 20, 20}});
    ASSERT_TRUE(ZKGRegionIntersectRegion(region.get(), other.get()));
    // The second region covers 5 to 25 both ways. It cuts the first rectangle to x 5 to 10 and the
    // other to x 20 to 25, both with y 5 to 10. The comparison is also strict about the order of
    // the rectangles.
    EXPECT_EQ(rectsOf(region.get()), (std::vector<ZKGIntegerRectangle>{{5, 5, 5, 5}, {20, 5, 5, 5}}));
    ASSERT_TRUE(ZKGRegionOffset(region.get(), -7, 3));
    // Only the origins move: 5 - 7 is -2, 20 - 7 is 13, and 5 + 3 is 8.
    EXPECT_EQ(rectsOf(region.get()), (std::vector<ZKGIntegerRectangle>{{-2, 8, 5, 5}, {13, 8, 5, 5}}));
    EXPECT_FALSE(ZKGRegionIntersectRegion(region.get(), nullptr));
    EXPECT_FALSE(ZKGRegionOffset(nullptr, 1, 1));
}

} // namespace
