// What a path answers about itself, and handing a path over as an immutable copy.
#include "graphics/geometry/path_store.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The tests build small paths with known coordinates and compare what the library reports with
// hand-worked values. Each path starts in newPath, and every reference taken is either released by
// hand or used up by a call that takes it over. endPoints reads the stored commands directly,
// while reported goes through the public iteration, which leaves some of those commands out. The
// later tests follow one object through freezing and thawing, so their order of calls decides
// which pointers are still owned.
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
    // A path without points has no current point, so the call reports failure.
    EXPECT_FALSE(ZKGPathGetCurrentPoint(path, point));
    ZKGPathMoveTo(path, {3, 4});
    EXPECT_FALSE(ZKGPathIsEmpty(path));
    ASSERT_TRUE(ZKGPathGetBoundingBox(path, box));
    // A lone move spans nothing: the box is all zeros and not an empty box at (3, 4).
    EXPECT_EQ(box, (ZKGRectangle{0, 0, 0, 0}));
    EXPECT_FALSE(ZKGPathGetPreviousPoint(path, point));

    ZKGPathQuadraticTo(path, {10, -6}, {5, 5});
    ASSERT_TRUE(ZKGPathGetBoundingBox(path, box));
    // The box takes in the control point: x runs from 3 to 10 and y from -6 to 5, hence a width of
    // 7 and a height of 11.
    EXPECT_EQ(box, (ZKGRectangle{3, -6, 7, 11}));
    ASSERT_TRUE(ZKGPathGetCurrentPoint(path, point));
    EXPECT_EQ(point, (ZKGPoint{5, 5}));
    ASSERT_TRUE(ZKGPathGetPreviousPoint(path, point));
    // The previous point is the one stored before the last, here the curve's control point and not
    // its start at (3, 4).
    EXPECT_EQ(point, (ZKGPoint{10, -6}));

    ASSERT_TRUE(ZKGPathTransform(path, ZKGAffineTransformMakeTranslation(1, 2)));
    ASSERT_TRUE(ZKGPathGetCurrentPoint(path, point));
    EXPECT_EQ(point, (ZKGPoint{6, 7}));
    ZKGPathRelease(path);
}

// The points of a path that end its segments, with the control points of curves left out.
std::vector<ZKGPoint> endPoints(ZKGPathRef path)
{
    std::vector<ZKGPoint> ends;
    path->store.forEach([&](ZKGPathCommand command, const ZKGPoint* points) {
        // Commands without points are passed over, since count - 1 would wrap round at zero and
        // index far outside the array.
        if (const uint32_t count = ZKGPathCommandGetPointCount(command))
            ends.push_back(points[count - 1]);
    });
    return ends;
}

void expectNear(ZKGPoint point, ZKGPoint expected)
{
    constexpr float kNear = 1e-4f;
    EXPECT_NEAR(point.x, expected.x, kNear);
    EXPECT_NEAR(point.y, expected.y, kNear);
}

// At a right-angled corner the arc touches each side one radius from the corner. With radius 2 and
// the corner at (10, 0), it runs from (8, 0) to (10, 2). The four ends are the move, the line to
// the arc, the arc as a single curve, and the closing line.
TEST(PathArcs, ATangentArcTurnsTheCornerAndGoesOnToTheEnd)
{
    ZKGPathRef path = newPath();
    ZKGPathMoveTo(path, {0, 0});
    ZKGPathArcTo(path, {10, 0}, {10, 10}, 2);
    const std::vector<ZKGPoint> ends = endPoints(path);
    ASSERT_EQ(ends.size(), 4u);
    expectNear(ends[1], {8, 0});
    expectNear(ends[2], {10, 2});
    expectNear(ends[3], {10, 10});
    ZKGPathRelease(path);

    ZKGPathRef mutableSource = newPath();
    ZKGPathRef frozen = nullptr;
    ZKGPathCopy(mutableSource, frozen);
    ZKGPathRelease(mutableSource);
    // An arc added to an immutable path changes nothing and leaves the path valid and empty.
    ZKGPathArcTo(frozen, {10, 0}, {10, 10}, 2);
    EXPECT_TRUE(ZKGPathIsValid(frozen));
    EXPECT_TRUE(ZKGPathIsEmpty(frozen));
    ZKGPathRelease(frozen);
}

TEST(PathArcs, AContinuingArcKeepsTheDirectionOfTravel)
{
    // A half circle from (0, 0) to (10, 0) bulges towards the side that the path was heading for as it arrived.
    for (const float heading : {-1.0f, 1.0f}) {
        ZKGPathRef path = newPath();
        ZKGPathMoveTo(path, {-5, -heading});
        ZKGPathLineTo(path, {0, 0});
        // The ends lie 10 apart, exactly the diameter for radius 5, so both half circles fit and
        // only the heading can choose. With heading 1 the path arrives from (-5, -1) with y
        // growing, and the middle of the arc is (5, 5).
        ZKGPathEllipticArcToWithRadii(path, {5, 5}, 0, {10, 0});
        const std::vector<ZKGPoint> ends = endPoints(path);
        ASSERT_EQ(ends.size(), 4u);
        expectNear(ends[2], {5, 5 * heading});
        expectNear(ends[3], {10, 0});
        ZKGPathRelease(path);
    }
}

std::vector<ZKGPathCommand> reported(ZKGPathRef path)
{
    std::vector<ZKGPathCommand> commands;
    // The lambda captures nothing, so the vector reaches it through the context pointer.
    auto record = [](void* context, ZKGPathCommand command, const ZKGPoint*, uint32_t) {
        static_cast<std::vector<ZKGPathCommand>*>(context)->push_back(command);
        return true;
    };
    EXPECT_TRUE(ZKGPathIterate(path, record, &commands));
    return commands;
}

TEST(PathIteration, ReportsWhatHasLengthAndMovesThatLeadSomewhere)
{
    using enum ZKGPathCommand;
    ZKGPathRef path = newPath();
    ZKGPathMoveTo(path, {9, 9});
    ZKGPathMoveTo(path, {0, 0});
    ZKGPathLineTo(path, {1, 0});
    ZKGPathLineTo(path, {1, 0});
    ZKGPathCubicTo(path, {2, 0}, {2, 1}, {2, 2});
    ZKGPathQuadraticTo(path, {3, 3}, {4, 2});
    ZKGPathCloseSubpath(path);
    ZKGPathAddRectangle(path, {10, 10, 5, 5});
    ZKGPathMoveTo(path, {7, 7});
    // Left out are the move to (9, 9), replaced at once by another, the second line to (1, 0),
    // which has no length, and the last move, which nothing follows. The rectangle gives a move,
    // three lines and a close.
    EXPECT_EQ(reported(path), (std::vector{MoveTo, LineTo, CubicTo, QuadraticTo, CloseSubpath, MoveTo, LineTo, LineTo,
                                           LineTo, CloseSubpath, End}));

    ZKGPathRef second = nullptr;
    // Subpaths count from zero and both ends of the range are included, so 1 to 1 is the rectangle
    // alone.
    ASSERT_TRUE(ZKGPathGetSubpaths(path, 1, 1, second));
    EXPECT_EQ(reported(second), (std::vector{MoveTo, LineTo, LineTo, LineTo, CloseSubpath, End}));
    EXPECT_TRUE(ZKGPathIsMutable(second));
    ZKGPathRelease(second);

    ZKGPathRef none = nullptr;
    // A range past the last subpath still succeeds and gives an empty path, which must be released
    // too.
    ASSERT_TRUE(ZKGPathGetSubpaths(path, 5, 6, none));
    EXPECT_TRUE(ZKGPathIsEmpty(none));
    ZKGPathRelease(none);
    ZKGPathRelease(path);
}

TEST(PathCopies, HandingOverASoleMutablePathFreezesItInPlace)
{
    ZKGPathRef path = newPath();
    ZKGPathAddLine(path, {0, 0}, {1, 1});
    ZKGPathRef frozen = nullptr;
    ZKGPathCopyAndRelease(path, frozen);
    // The same object comes back, so the one reference now belongs to frozen and path must not be
    // released as well.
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
    // Only kept and copy are released, because thawed's reference was used up by the copy above.
    ZKGPathRelease(kept);
    ZKGPathRelease(copy);

    // A null source overwrites the result with null, so copy no longer holds the pointer released
    // above.
    ZKGPathCopyAndRelease(nullptr, copy);
    EXPECT_EQ(copy, nullptr);
}

} // namespace
