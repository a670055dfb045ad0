// Conversions between the engine's integer points and rectangles and those of the graphics library.
#include "render/device_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// Narrows the graphics library's rectangles to the engine's 16-bit ones and carries rectangles
// through an affine transform. Both transforming functions share transformedBounds, which maps in
// floats, straightens flipped sizes and takes integer bounds. The 16-bit results end in clamped,
// while device bounds are returned without clamping.
constexpr int64_t kSmallest = std::numeric_limits<int16_t>::min();
constexpr int64_t kLargest = std::numeric_limits<int16_t>::max();
constexpr int64_t kWidest = std::numeric_limits<uint16_t>::max();

ZKRectangle clamped(int64_t x, int64_t y, int64_t width, int64_t height)
{
    // Each value is clamped by itself before the cast, which would otherwise wrap: an x of 40000
    // becomes 32767, and a width of -5 becomes 0.
    return {static_cast<int16_t>(std::clamp(x, kSmallest, kLargest)),
            static_cast<int16_t>(std::clamp(y, kSmallest, kLargest)),
            static_cast<uint16_t>(std::clamp<int64_t>(width, 0, kWidest)),
            static_cast<uint16_t>(std::clamp<int64_t>(height, 0, kWidest))};
}

} // namespace

ZKRectangle ZKRectangleFromGIntegerRectangle(const ZKGIntegerRectangle& rect)
{
    return clamped(rect.x, rect.y, rect.width, rect.height);
}

ZKRectangle ZKRectangleFromGRectangle(const ZKGRectangle& rect)
{
    return ZKRectangleFromGIntegerRectangle(ZKGRectangleGetIntegerBounds(rect));
}

namespace {

// A flip gives a negative size, which bounds do not have.
ZKGIntegerRectangle transformedBounds(const ZKRectangle& rect, const ZKGAffineTransform& transform)
{
    const ZKGRectangle mapped = ZKGRectangleApplyAffineTransform(ZKRectangleToGRectangle(rect), transform);
    return ZKGRectangleGetIntegerBounds(ZKGRectangleNormalize(mapped));
}

} // namespace

ZKRectangle ZKRectangleGetTransformedBounds(const ZKRectangle& rect, const ZKGAffineTransform& transform)
{
    return ZKRectangleFromGIntegerRectangle(transformedBounds(rect, transform));
}

ZKGIntegerRectangle ZKRectangleGetDeviceBounds(const ZKRectangle& rect, const ZKGAffineTransform& transform)
{
    // Most windows map cards to pixels by a whole translation, which needs no floats.
    const bool translatesWholly = transform.a == 1 && transform.b == 0 && transform.c == 0 && transform.d == 1 &&
                                  transform.tx == std::trunc(transform.tx) && transform.ty == std::trunc(transform.ty);
    // An empty rectangle goes the long way even under a whole translation. With tx 100 and ty 20,
    // a 50 by 30 rectangle at (8, 4) gives 50 by 30 at (108, 24).
    if (translatesWholly && !rect.isEmpty())
        return ZKGIntegerRectangleMake(rect.x + static_cast<int32_t>(transform.tx),
                                       rect.y + static_cast<int32_t>(transform.ty), rect.width, rect.height);
    return transformedBounds(rect, transform);
}
