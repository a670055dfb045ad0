// The engine's paths: pixel centres, rectangles and rounded rectangles.
#include "render/graphics_context.h"
#include "render/path.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using enum ZKPathCommand;

// The views are copied into vectors, which can be compared with a list and printed when a test
// fails.
std::vector<ZKPathCommand> commandsOf(const ZKPath& path)
{
    return {path.commands().begin(), path.commands().end()};
}

std::vector<ZKPathPoint> pointsOf(const ZKPath& path)
{
    return {path.points().begin(), path.points().end()};
}

TEST(Path, HalfMovesPointsToPixelCentres)
{
    // Coordinates are fixed point with 256 to the pixel. Centres adds half a pixel, 128, to both
    // ends: 10 becomes 2560 + 128 = 2688.
    ZKPath line = ZKPath::line(0, 0, 10, 0, ZKPathAlign::Centres);
    EXPECT_EQ(commandsOf(line), (std::vector{MoveTo, LineTo, End}));
    EXPECT_EQ(pointsOf(line), (std::vector<ZKPathPoint>{{128, 128}, {2688, 128}}));
    EXPECT_EQ(pointsOf(ZKPath::line(0, 0, 10, 0, ZKPathAlign::Corners)), (std::vector<ZKPathPoint>{{0, 0}, {2560, 0}}));
}

TEST(Path, RectanglesAreInsetHalfAPixelAndEmptyWithoutArea)
{
    // The rectangle shrinks on every side instead of moving: its left edge is 256 + 128 = 384, its
    // right edge 4 * 256 - 128 = 896. Adding 128 throughout would push the right and bottom edges
    // out.
    ZKPath rect = ZKPath::rectangle(ZKRectangleMake(1, 2, 3, 4), ZKPathAlign::Centres);
    EXPECT_EQ(commandsOf(rect), (std::vector{MoveTo, LineTo, LineTo, LineTo, Close, End}));
    EXPECT_EQ(pointsOf(rect), (std::vector<ZKPathPoint>{{384, 640}, {896, 640}, {896, 1408}, {384, 1408}}));
    EXPECT_TRUE(ZKPath::rectangle(ZKRectangleMake(1, 2, 0, 4), ZKPathAlign::Corners).isEmpty());
}

TEST(Path, RoundedRectanglesFallBackToPlainOrEmpty)
{
    ZKRectangle rect = ZKRectangleMake(0, 0, 20, 10);
    // Without a radius the path equals the plain rectangle, commands and points alike.
    EXPECT_EQ(ZKPath::roundedRectangle(rect, 0, ZKPathAlign::Corners), ZKPath::rectangle(rect, ZKPathAlign::Corners));
    // Half a pixel off the top and the bottom leaves a height of 1 with nothing, so the path is
    // empty although the rectangle is not.
    EXPECT_TRUE(ZKPath::roundedRectangle(ZKRectangleMake(0, 0, 20, 1), 4, ZKPathAlign::Centres).isEmpty());

    ZKPath rounded = ZKPath::roundedRectangle(rect, 4, ZKPathAlign::Corners);
    EXPECT_EQ(commandsOf(rounded),
              (std::vector{MoveTo, CubicTo, LineTo, CubicTo, LineTo, CubicTo, LineTo, CubicTo, Close, End}));
    // The corners have a radius of 4 pixels: the path starts that far from the right-hand end of the top edge.
    EXPECT_EQ(pointsOf(rounded).front(), (ZKPathPoint{16 * 256, 0}));
}

TEST(Path, ArcsAreCutAtEachQuarter)
{
    // The sweep runs from 45 to 135 degrees and is cut at 90, giving two curves. The start is
    // point 0 and the first curve owns points 1 to 3, so point 3 is the joint.
    ZKPath arc = ZKPath::arc(ZKRectangleMake(0, 0, 20, 20), 45, 90, ZKPathAlign::Corners);
    EXPECT_EQ(commandsOf(arc), (std::vector{MoveTo, CubicTo, CubicTo, End}));
    std::vector<ZKPathPoint> points = pointsOf(arc);
    EXPECT_EQ(points[3], (ZKPathPoint{10 * 256, 0})) << "the top of the circle, between the pieces";

    // A sweep of 400 is held to one full turn: four quarters, then a Close that a partial arc does
    // not get.
    EXPECT_EQ(commandsOf(ZKPath::arc(ZKRectangleMake(0, 0, 20, 20), 0, 400, ZKPathAlign::Corners)),
              (std::vector{MoveTo, CubicTo, CubicTo, CubicTo, CubicTo, Close, End}));
    EXPECT_TRUE(ZKPath::arc(ZKRectangleMake(0, 0, 20, 20), 10, 0, ZKPathAlign::Corners).isEmpty());

    // A sector adds a line to the centre, (10, 10), and closes from there back to the start of the
    // arc.
    ZKPath sector = ZKPath::sector(ZKRectangleMake(0, 0, 20, 20), 0, 90, ZKPathAlign::Corners);
    EXPECT_EQ(commandsOf(sector), (std::vector{MoveTo, CubicTo, LineTo, Close, End}));
    EXPECT_EQ(pointsOf(sector).back(), (ZKPathPoint{10 * 256, 10 * 256}));
}

TEST(Path, PointListsBreakIntoSubpathsAndClose)
{
    // An x of -32768 is a break and not a point: the next point starts a new subpath. Close
    // appears once, after the last subpath.
    std::vector<ZKPoint> points = {{0, 0}, {10, 0}, {-32768, 0}, {0, 10}, {10, 10}};
    EXPECT_EQ(commandsOf(ZKPath::fromPoints(points, ZKPathAlign::Corners)),
              (std::vector{MoveTo, LineTo, MoveTo, LineTo, Close, End}));
    // Only the first two points are passed, so the break is not reached.
    EXPECT_EQ(commandsOf(ZKPath::polygon(std::span(points).first(2), ZKPathAlign::Corners)),
              (std::vector{MoveTo, LineTo, Close, End}));
    // Each segment has its own MoveTo and nothing is closed, even where segments could be joined.
    ZKLineSegment segments[] = {{0, 0, 1, 1}, {2, 2, 3, 3}};
    EXPECT_EQ(commandsOf(ZKPath::segments(segments, ZKPathAlign::Corners)),
              (std::vector{MoveTo, LineTo, MoveTo, LineTo, End}));
}

TEST(Path, ArraysStopAtTheEndOrWhenPointsRunOut)
{
    // MoveTo uses one of the two points and CubicTo needs three, so reading stops there and End is
    // added. The LineTo behind End would be ignored in any case.
    ZKPathCommand commands[] = {MoveTo, CubicTo, End, LineTo};
    ZKPathPoint points[] = {{0, 0}, {1, 1}};
    EXPECT_EQ(commandsOf(ZKPath(commands, points)), (std::vector{MoveTo, End}));
    EXPECT_EQ(ZKPathCommandGetPointCount(QuadraticTo), 2u);
}

} // namespace
