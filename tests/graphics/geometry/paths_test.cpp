// What a path answers about itself, and handing a path over as an immutable copy.
#include "graphics/geometry/vector_path.h"

#include <gtest/gtest.h>

namespace {

ZKGPathRef newPath()
{
    ZKGPathRef path = nullptr;
    EXPECT_TRUE(ZKGPathCreateMutable(path));
    return path;
}

TEST(PathQueries, PointsAndBoundsCountControlPoints)
{
    ZKGPathRef path = newPath();
    ZKGPoint point;
    ZKGRectangle box;
    EXPECT_TRUE(ZKGPathIsEmpty(path));
    EXPECT_FALSE(ZKGPathGetCurrentPoint(path, point));
    ZKGPathMoveTo(path, {3, 4});
    EXPECT_FALSE(ZKGPathIsEmpty(path));
    ASSERT_TRUE(ZKGPathGetBoundingBox(path, box));
    EXPECT_EQ(box, (ZKGRectangle{0, 0, 0, 0}));
    EXPECT_FALSE(ZKGPathGetPreviousPoint(path, point));

    ZKGPathQuadraticTo(path, {10, -6}, {5, 5});
    ASSERT_TRUE(ZKGPathGetBoundingBox(path, box));
    EXPECT_EQ(box, (ZKGRectangle{3, -6, 7, 11}));
    ASSERT_TRUE(ZKGPathGetCurrentPoint(path, point));
    EXPECT_EQ(point, (ZKGPoint{5, 5}));
    ASSERT_TRUE(ZKGPathGetPreviousPoint(path, point));
    EXPECT_EQ(point, (ZKGPoint{10, -6}));

    ASSERT_TRUE(ZKGPathTransform(path, ZKGAffineTransformMakeTranslation(1, 2)));
    ASSERT_TRUE(ZKGPathGetCurrentPoint(path, point));
    EXPECT_EQ(point, (ZKGPoint{6, 7}));
    ZKGPathRelease(path);
}

TEST(PathCopies, HandingOverASoleMutablePathFreezesItInPlace)
{
    ZKGPathRef path = newPath();
    ZKGPathAddLine(path, {0, 0}, {1, 1});
    ZKGPathRef frozen = nullptr;
    ZKGPathCopyAndRelease(path, frozen);
    EXPECT_EQ(frozen, path);
    EXPECT_FALSE(ZKGPathIsMutable(frozen));
    // An immutable path is left as it is, and stays valid.
    EXPECT_FALSE(ZKGPathTransform(frozen, ZKGAffineTransformMakeScale(2, 2)));
    EXPECT_TRUE(ZKGPathIsValid(frozen));

    ZKGPathRef thawed = nullptr;
    ZKGPathMutableCopyAndRelease(frozen, thawed);
    ASSERT_NE(thawed, frozen);
    EXPECT_TRUE(ZKGPathIsMutable(thawed));

    // A shared mutable path is copied, and the caller's reference goes.
    ZKGPathRef kept = ZKGPathRetain(thawed);
    ZKGPathRef copy = nullptr;
    ZKGPathCopyAndRelease(thawed, copy);
    ASSERT_NE(copy, kept);
    EXPECT_TRUE(ZKGPathIsEqualTo(copy, kept));
    EXPECT_TRUE(ZKGPathIsMutable(kept));
    ZKGPathLineTo(kept, {2, 2});
    EXPECT_FALSE(ZKGPathIsEqualTo(copy, kept));
    ZKGPathRelease(kept);
    ZKGPathRelease(copy);

    ZKGPathCopyAndRelease(nullptr, copy);
    EXPECT_EQ(copy, nullptr);
}

} // namespace
