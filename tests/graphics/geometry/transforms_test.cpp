// Building transforms step by step, and the rectangles they make.
#include "graphics/geometry/plane_geometry.h"

#include <gtest/gtest.h>

namespace {

// Most cases start from one shift by (10, 0), add a step before or after it, and map a single
// point to show which of the two acted first. The tolerance absorbs the rounding of sines and
// cosines in the rotations.
constexpr float kNear = 1e-5f;

struct Step {
    const char* name;
    ZKGAffineTransform transform;
    // The point is given in the space before the transform, and the next field says where it must
    // land.
    ZKGPoint from;
    ZKGPoint to;
};

class TransformSteps : public testing::TestWithParam<Step> {};

TEST_P(TransformSteps, MapThePointAsTheStepsOrderSays)
{
    const Step& step = GetParam();
    const ZKGPoint mapped = ZKGPointApplyAffineTransform(step.from, step.transform);
    EXPECT_NEAR(mapped.x, step.to.x, kNear) << step.name;
    EXPECT_NEAR(mapped.y, step.to.y, kNear) << step.name;
}

const ZKGAffineTransform kShifted = ZKGAffineTransformMakeTranslation(10, 0);

// A post step acts after the shift: (0, 0) moves to (10, 0) and then turns to (0, 10). A pre step
// acts before it: (1, 0) turns to (0, 1) and then moves to (10, 1). In the last case the far
// corner (30, 50) of the source rectangle lands on the far corner (40, 20) of the target.
INSTANTIATE_TEST_SUITE_P(
    , TransformSteps,
    testing::Values(
        Step{"post rotate", ZKGAffineTransformPostRotate(kShifted, 90), {0, 0}, {0, 10}},
        Step{"pre rotate", ZKGAffineTransformPreRotate(kShifted, 90), {0, 0}, {10, 0}},
        Step{"pre rotate turns first", ZKGAffineTransformPreRotate(kShifted, 90), {1, 0}, {10, 1}},
        Step{"post translate", ZKGAffineTransformPostTranslate(kShifted, 1, 2), {0, 0}, {11, 2}},
        Step{"pre translate", ZKGAffineTransformPreTranslate(ZKGAffineTransformMakeScale(2, 3), 1, 1), {0, 0}, {2, 3}},
        Step{"post scale scales the shift", ZKGAffineTransformPostScale(kShifted, 2, 3), {1, 1}, {22, 3}},
        Step{"pre scale keeps the shift", ZKGAffineTransformPreScale(kShifted, 2, 3), {1, 1}, {12, 3}},
        Step{"post skew skews the shift", ZKGAffineTransformPostSkew(kShifted, 0, 0.5f), {0, 0}, {10, 5}},
        Step{"pre skew keeps the shift", ZKGAffineTransformPreSkew(kShifted, 0, 0.5f), {2, 0}, {12, 1}},
        Step{"from rectangles",
             ZKGAffineTransformMakeFromRectangles({10, 10, 20, 40}, {0, 0, 40, 20}),
             {30, 50},
             {40, 20}}));

TEST(RectangleIntersection, RectanglesThatDoNotMeetKeepTheLargerOrigin)
{
    // In x the larger origin is 20, past the first rectangle's edge at 10, so the width stops at 0
    // instead of going negative. In y the two still share 5 to 10, so the height stays 5.
    EXPECT_EQ(ZKGRectangleIntersection({0, 0, 10, 10}, {20, 5, 10, 10}), (ZKGRectangle{20, 5, 0, 5}));
    EXPECT_EQ(ZKGRectangleIntersection({0, 0, 10, 10}, {5, -5, 10, 10}), (ZKGRectangle{5, 0, 5, 5}));
}

} // namespace
