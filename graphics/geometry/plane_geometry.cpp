// Points, sizes, rectangles and affine transforms.
#include "graphics/geometry/plane_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Works in 64 bits because the distance between two 32-bit integers can exceed the signed range:
// INT32_MIN to INT32_MAX is 4294967295, which still fits the result. `to` must not be below
// `from`.
uint32_t extent(int64_t from, int64_t to)
{
    return static_cast<uint32_t>(to - from);
}

} // namespace

float ZKGDegreesToRadians(float degrees)
{
    return static_cast<float>(degrees * std::numbers::pi / 180);
}

// Rounds towards zero and saturates: -2.7 gives -2 and 3e9 gives 2147483647. The cast alone is
// undefined for NaN and for values out of range.
int32_t ZKGTruncateToInteger(double value)
{
    return std::isnan(value) ? 0 : static_cast<int32_t>(std::clamp<double>(value, INT32_MIN, INT32_MAX));
}

ZKGAffineTransform ZKGAffineTransformMakeIdentity()
{
    return {};
}

ZKGAffineTransform ZKGAffineTransformMakeTranslation(float dx, float dy)
{
    // The members are a, b, c, d, tx, ty, where x becomes a * x + c * y + tx and y becomes b * x +
    // d * y + ty.
    return {1, 0, 0, 1, dx, dy};
}

ZKGAffineTransform ZKGAffineTransformMakeScale(float sx, float sy)
{
    return {sx, 0, 0, sy, 0, 0};
}

ZKGAffineTransform ZKGAffineTransformMakeRotation(float degrees)
{
    const float radians = ZKGDegreesToRadians(degrees);
    const float cosine = std::cos(radians);
    const float sine = std::sin(radians);
    // (1, 0) goes to (cosine, sine), so 90 degrees turns the x axis onto the y axis.
    return {cosine, sine, -sine, cosine, 0, 0};
}

ZKGAffineTransform ZKGAffineTransformMakeSkew(float kx, float ky)
{
    // The arguments are plain factors, not angles: x gains kx * y and y gains ky * x.
    return {1, ky, kx, 1, 0, 0};
}

// The result applies `first` and then `second`. The axes of `first` go through `second` as sizes,
// which ignore the translation, and its origin goes through as a point. Moving by 10 and then
// scaling by 2 gives a translation of 20.
ZKGAffineTransform ZKGAffineTransformConcat(const ZKGAffineTransform& second, const ZKGAffineTransform& first)
{
    const ZKGSize xAxis = ZKGSizeApplyAffineTransform({first.a, first.b}, second);
    const ZKGSize yAxis = ZKGSizeApplyAffineTransform({first.c, first.d}, second);
    const ZKGPoint origin = ZKGPointApplyAffineTransform({first.tx, first.ty}, second);
    return {xAxis.width, xAxis.height, yAxis.width, yAxis.height, origin.x, origin.y};
}

// The shift comes after `t`, so it is added as it is.
ZKGAffineTransform ZKGAffineTransformPostTranslate(const ZKGAffineTransform& t, float dx, float dy)
{
    return {t.a, t.b, t.c, t.d, t.tx + dx, t.ty + dy};
}

// `from` must have a width and height other than 0. Going from x 10, width 5 to x 100, width 20
// gives a scale of 4 and a shift of 60, so 10 lands on 100 and 15 on 120.
ZKGAffineTransform ZKGAffineTransformMakeFromRectangles(const ZKGRectangle& from, const ZKGRectangle& to)
{
    const float sx = to.width / from.width;
    const float sy = to.height / from.height;
    return {sx, 0, 0, sy, to.x - from.x * sx, to.y - from.y * sy};
}

// The shift comes before `t` and so passes through it: under a scale of 2, a dx of 10 moves the
// result by 20, where ZKGAffineTransformPostTranslate would move it by 10.
ZKGAffineTransform ZKGAffineTransformPreTranslate(const ZKGAffineTransform& t, float dx, float dy)
{
    return {t.a, t.b, t.c, t.d, t.a * dx + t.c * dy + t.tx, t.b * dx + t.d * dy + t.ty};
}

// The translation is scaled too.
ZKGAffineTransform ZKGAffineTransformPostScale(const ZKGAffineTransform& t, float sx, float sy)
{
    return {sx * t.a, sy * t.b, sx * t.c, sy * t.d, sx * t.tx, sy * t.ty};
}

// Scaling happens before `t`, so the axes stretch but the place where the origin lands doesn't
// change.
ZKGAffineTransform ZKGAffineTransformPreScale(const ZKGAffineTransform& t, float sx, float sy)
{
    return {sx * t.a, sx * t.b, sy * t.c, sy * t.d, t.tx, t.ty};
}

// The translation is turned too.
ZKGAffineTransform ZKGAffineTransformPostRotate(const ZKGAffineTransform& t, float degrees)
{
    const float radians = ZKGDegreesToRadians(degrees);
    const float cosine = std::cos(radians);
    const float sine = std::sin(radians);
    return {cosine * t.a - sine * t.b, sine * t.a + cosine * t.b,   cosine * t.c - sine * t.d,
            sine * t.c + cosine * t.d, cosine * t.tx - sine * t.ty, sine * t.tx + cosine * t.ty};
}

// Equal to ZKGAffineTransformConcat with the rotation as `first`: the two axes of `t` are mixed,
// and the translation stays.
ZKGAffineTransform ZKGAffineTransformPreRotate(const ZKGAffineTransform& t, float degrees)
{
    const float radians = ZKGDegreesToRadians(degrees);
    const float cosine = std::cos(radians);
    const float sine = std::sin(radians);
    return {cosine * t.a + sine * t.c,
            cosine * t.b + sine * t.d,
            cosine * t.c - sine * t.a,
            cosine * t.d - sine * t.b,
            t.tx,
            t.ty};
}

// The skew acts on the output of `t`, so the translation is skewed too; ZKGAffineTransformPreSkew
// leaves it alone.
ZKGAffineTransform ZKGAffineTransformPostSkew(const ZKGAffineTransform& t, float kx, float ky)
{
    return {t.a + kx * t.b, ky * t.a + t.b, t.c + kx * t.d, ky * t.c + t.d, t.tx + kx * t.ty, ky * t.tx + t.ty};
}

ZKGAffineTransform ZKGAffineTransformPreSkew(const ZKGAffineTransform& t, float kx, float ky)
{
    return {t.a + ky * t.c, t.b + ky * t.d, t.c + kx * t.a, t.d + kx * t.b, t.tx, t.ty};
}

// The determinant must not be 0, as it is for a scale of 0 on either axis; nothing is reported in
// that case. The new translation is the old one negated and passed through the inverted axes: a
// scale of 2 with a shift of 10 becomes a scale of 0.5 with a shift of -5.
ZKGAffineTransform ZKGAffineTransformInvert(const ZKGAffineTransform& t)
{
    const float determinant = t.a * t.d - t.c * t.b;
    const float a = t.a / determinant;
    const float b = t.b / determinant;
    const float c = t.c / determinant;
    const float d = t.d / determinant;
    return {d, -b, -c, a, c * t.ty - d * t.tx, b * t.tx - a * t.ty};
}

ZKGPoint ZKGPointApplyAffineTransform(ZKGPoint point, const ZKGAffineTransform& t)
{
    return {t.a * point.x + t.c * point.y + t.tx, t.b * point.x + t.d * point.y + t.ty};
}

// A size is a difference between points, so the translation plays no part. A flip makes it
// negative.
ZKGSize ZKGSizeApplyAffineTransform(ZKGSize size, const ZKGAffineTransform& t)
{
    return {t.a * size.width + t.c * size.height, t.b * size.width + t.d * size.height};
}

ZKGRectangle ZKGRectangleApplyAffineTransform(const ZKGRectangle& rect, const ZKGAffineTransform& t)
{
    ZKGPoint low = ZKGPointApplyAffineTransform({rect.x, rect.y}, t);
    // This shortcut keeps the sign of the scale: x 2, width 3 under a scale of -1 becomes x -2,
    // width -3. The path below gives sizes that aren't negative.
    if (ZKGAffineTransformIsRectangular(t))
        return {low.x, low.y, t.a * rect.width, t.d * rect.height};

    const float right = rect.right();
    const float bottom = rect.bottom();
    ZKGPoint high = low;
    // After a turn or skew any corner may be the outermost, so all four are compared. A 4 by 2
    // rectangle at the origin, turned by a quarter, covers x from -2 to 0 and y from 0 to 4.
    for (ZKGPoint corner : {ZKGPoint{right, rect.y}, ZKGPoint{rect.x, bottom}, ZKGPoint{right, bottom}}) {
        corner = ZKGPointApplyAffineTransform(corner, t);
        low = {std::min(low.x, corner.x), std::min(low.y, corner.y)};
        high = {std::max(high.x, corner.x), std::max(high.y, corner.y)};
    }
    return {low.x, low.y, high.x - low.x, high.y - low.y};
}

ZKGIntegerRectangle ZKGIntegerRectangleApplyAffineTransform(const ZKGIntegerRectangle& rect,
                                                            const ZKGAffineTransform& t)
{
    // An integer rectangle cannot hold the negative size that a flip gives.
    const ZKGRectangle mapped = ZKGRectangleApplyAffineTransform(ZKGIntegerRectangleToRectangle(rect), t);
    return ZKGRectangleGetIntegerBounds(ZKGRectangleNormalize(mapped));
}

// Describes the same area with sizes that aren't negative: x 5, width -3 becomes x 2, width 3.
ZKGRectangle ZKGRectangleNormalize(const ZKGRectangle& rect)
{
    return {rect.width < 0 ? rect.x + rect.width : rect.x, rect.height < 0 ? rect.y + rect.height : rect.y,
            std::abs(rect.width), std::abs(rect.height)};
}

ZKGRectangle ZKGRectangleIntersection(const ZKGRectangle& a, const ZKGRectangle& b)
{
    return ZKGRectangleOverlap(a, b);
}

ZKGRectangle ZKGRectangleUnion(const ZKGRectangle& a, const ZKGRectangle& b)
{
    return ZKGRectangleCover(a, b);
}

ZKGIntegerRectangle ZKGIntegerRectangleIntersection(const ZKGIntegerRectangle& a, const ZKGIntegerRectangle& b)
{
    return ZKGRectangleOverlap(a, b);
}

ZKGIntegerRectangle ZKGRectangleGetIntegerBounds(const ZKGRectangle& rect)
{
    const int32_t x = ZKGTruncateToInteger(std::floor(rect.x));
    const int32_t y = ZKGTruncateToInteger(std::floor(rect.y));
    // Rounding outwards would give an empty rectangle some size: at x 1.2 with no width, the edges
    // would round to 1 and 2.
    if (rect.isEmpty())
        return {x, y, 0, 0};
    // The size is taken between the rounded edges, not rounded by itself: x 1.2 with width 2.5
    // ends at 3.7, so the bounds run from 1 to 4 and the width is 3.
    return {x, y, extent(x, ZKGTruncateToInteger(std::ceil(rect.right()))),
            extent(y, ZKGTruncateToInteger(std::ceil(rect.bottom())))};
}
