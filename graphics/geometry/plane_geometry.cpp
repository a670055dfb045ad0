// Points, sizes, rectangles and affine transforms.
#include "graphics/geometry/plane_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

uint32_t extent(int64_t from, int64_t to)
{
    return static_cast<uint32_t>(to - from);
}

} // namespace

float ZKGDegreesToRadians(float degrees)
{
    return static_cast<float>(degrees * std::numbers::pi / 180);
}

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
    return {cosine, sine, -sine, cosine, 0, 0};
}

ZKGAffineTransform ZKGAffineTransformMakeSkew(float kx, float ky)
{
    return {1, ky, kx, 1, 0, 0};
}

ZKGAffineTransform ZKGAffineTransformConcat(const ZKGAffineTransform& second, const ZKGAffineTransform& first)
{
    const ZKGSize xAxis = ZKGSizeApplyAffineTransform({first.a, first.b}, second);
    const ZKGSize yAxis = ZKGSizeApplyAffineTransform({first.c, first.d}, second);
    const ZKGPoint origin = ZKGPointApplyAffineTransform({first.tx, first.ty}, second);
    return {xAxis.width, xAxis.height, yAxis.width, yAxis.height, origin.x, origin.y};
}

ZKGAffineTransform ZKGAffineTransformPostTranslate(const ZKGAffineTransform& t, float dx, float dy)
{
    return {t.a, t.b, t.c, t.d, t.tx + dx, t.ty + dy};
}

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

ZKGSize ZKGSizeApplyAffineTransform(ZKGSize size, const ZKGAffineTransform& t)
{
    return {t.a * size.width + t.c * size.height, t.b * size.width + t.d * size.height};
}

ZKGRectangle ZKGRectangleApplyAffineTransform(const ZKGRectangle& rect, const ZKGAffineTransform& t)
{
    ZKGPoint low = ZKGPointApplyAffineTransform({rect.x, rect.y}, t);
    if (ZKGAffineTransformIsRectangular(t))
        return {low.x, low.y, t.a * rect.width, t.d * rect.height};

    const float right = rect.right();
    const float bottom = rect.bottom();
    ZKGPoint high = low;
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

ZKGRectangle ZKGRectangleNormalize(const ZKGRectangle& rect)
{
    return {rect.width < 0 ? rect.x + rect.width : rect.x, rect.height < 0 ? rect.y + rect.height : rect.y,
            std::abs(rect.width), std::abs(rect.height)};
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
    if (rect.isEmpty())
        return {x, y, 0, 0};
    return {x, y, extent(x, ZKGTruncateToInteger(std::ceil(rect.right()))),
            extent(y, ZKGTruncateToInteger(std::ceil(rect.bottom())))};
}
