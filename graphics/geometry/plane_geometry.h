// Points, sizes, rectangles and affine transforms. The y axis grows downwards; angles are in degrees and turn the x
// axis towards the y axis, which is clockwise on the screen.
#pragma once

#include "graphics/geometry/shapes.h"

#include <cstdint>

using ZKGPoint = ZKGPointOf<float>;
using ZKGSize = ZKGSizeOf<float>;
// The size may be negative; only the functions that say so normalise it.
using ZKGRectangle = ZKGRectangleOf<float>;
// Whole pixels, whose size is never negative.
using ZKGIntegerRectangle = ZKGRectangleOf<int32_t, uint32_t>;

// Maps (x, y) to (a x + c y + tx, b x + d y + ty).
struct ZKGAffineTransform {
    float a = 1;
    float b = 0;
    float c = 0;
    float d = 1;
    float tx = 0;
    float ty = 0;

    bool operator==(const ZKGAffineTransform&) const = default;
};

// These take any numeric types, so that callers with integers need no casts.
constexpr ZKGPoint ZKGPointMake(auto x, auto y)
{
    return {static_cast<float>(x), static_cast<float>(y)};
}

constexpr ZKGSize ZKGSizeMake(auto width, auto height)
{
    return {static_cast<float>(width), static_cast<float>(height)};
}

constexpr ZKGRectangle ZKGRectangleMake(auto x, auto y, auto width, auto height)
{
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(width), static_cast<float>(height)};
}

constexpr ZKGIntegerRectangle ZKGIntegerRectangleMake(auto x, auto y, auto width, auto height)
{
    return {static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<uint32_t>(width),
            static_cast<uint32_t>(height)};
}

constexpr ZKGRectangle ZKGIntegerRectangleToRectangle(const ZKGIntegerRectangle& rect)
{
    return ZKGRectangleMake(rect.x, rect.y, rect.width, rect.height);
}

float ZKGDegreesToRadians(float degrees);

// Truncates towards zero. Values out of range give the nearest integer in range, and NaN gives 0.
int32_t ZKGTruncateToInteger(double value);

ZKGAffineTransform ZKGAffineTransformMakeIdentity();
ZKGAffineTransform ZKGAffineTransformMakeTranslation(float dx, float dy);
ZKGAffineTransform ZKGAffineTransformMakeScale(float sx, float sy);
ZKGAffineTransform ZKGAffineTransformMakeRotation(float degrees);
// The arguments are shear factors, not angles.
ZKGAffineTransform ZKGAffineTransformMakeSkew(float kx, float ky);
// Maps `from` onto `to`.
ZKGAffineTransform ZKGAffineTransformMakeFromRectangles(const ZKGRectangle& from, const ZKGRectangle& to);

// Points go through `first`, then through `second`.
ZKGAffineTransform ZKGAffineTransformConcat(const ZKGAffineTransform& second, const ZKGAffineTransform& first);

// "Post" applies the new step after the given transform, "Pre" before it.
ZKGAffineTransform ZKGAffineTransformPostTranslate(const ZKGAffineTransform&, float dx, float dy);
ZKGAffineTransform ZKGAffineTransformPreTranslate(const ZKGAffineTransform&, float dx, float dy);
ZKGAffineTransform ZKGAffineTransformPostScale(const ZKGAffineTransform&, float sx, float sy);
ZKGAffineTransform ZKGAffineTransformPreScale(const ZKGAffineTransform&, float sx, float sy);
ZKGAffineTransform ZKGAffineTransformPostRotate(const ZKGAffineTransform&, float degrees);
ZKGAffineTransform ZKGAffineTransformPreRotate(const ZKGAffineTransform&, float degrees);
ZKGAffineTransform ZKGAffineTransformPostSkew(const ZKGAffineTransform&, float kx, float ky);
ZKGAffineTransform ZKGAffineTransformPreSkew(const ZKGAffineTransform&, float kx, float ky);

// A singular transform gives entries that are not finite.
ZKGAffineTransform ZKGAffineTransformInvert(const ZKGAffineTransform&);

constexpr bool ZKGAffineTransformIsIdentity(const ZKGAffineTransform& transform)
{
    return transform == ZKGAffineTransform{};
}

// True when the transform neither rotates nor skews.
constexpr bool ZKGAffineTransformIsRectangular(const ZKGAffineTransform& transform)
{
    return transform.b == 0 && transform.c == 0;
}

ZKGPoint ZKGPointApplyAffineTransform(ZKGPoint, const ZKGAffineTransform&);
ZKGSize ZKGSizeApplyAffineTransform(ZKGSize, const ZKGAffineTransform&);
// The bounds of the mapped rectangle. A plain flip is not normalised: it gives a negative size.
ZKGRectangle ZKGRectangleApplyAffineTransform(const ZKGRectangle&, const ZKGAffineTransform&);
ZKGIntegerRectangle ZKGIntegerRectangleApplyAffineTransform(const ZKGIntegerRectangle&, const ZKGAffineTransform&);

// The same area with a size that is not negative.
ZKGRectangle ZKGRectangleNormalize(const ZKGRectangle&);
// Rectangles that do not meet give the larger origin, with no width or no height.
ZKGRectangle ZKGRectangleIntersection(const ZKGRectangle&, const ZKGRectangle&);
ZKGRectangle ZKGRectangleUnion(const ZKGRectangle&, const ZKGRectangle&);
ZKGIntegerRectangle ZKGIntegerRectangleIntersection(const ZKGIntegerRectangle&, const ZKGIntegerRectangle&);
// The smallest integer rectangle that holds the given one; 0 by 0 when that has no width or no height.
ZKGIntegerRectangle ZKGRectangleGetIntegerBounds(const ZKGRectangle&);
