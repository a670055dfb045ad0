// Conversions between the engine's integer points and rectangles and those of the graphics library.
#pragma once

#include "graphics/geometry/plane_geometry.h"
#include "support/geometry.h"

constexpr ZKGPoint ZKPointToGPoint(ZKPoint point)
{
    return ZKGPointMake(point.x, point.y);
}

constexpr ZKGRectangle ZKRectangleToGRectangle(const ZKRectangle& rect)
{
    return ZKGRectangleMake(rect.x, rect.y, rect.width, rect.height);
}

constexpr ZKGIntegerRectangle ZKRectangleToGIntegerRectangle(const ZKRectangle& rect)
{
    return {rect.x, rect.y, rect.width, rect.height};
}

// These clamp the origin and the size to 16 bits; a float rectangle is first rounded outwards.
ZKRectangle ZKRectangleFromGIntegerRectangle(const ZKGIntegerRectangle& rect);
ZKRectangle ZKRectangleFromGRectangle(const ZKGRectangle& rect);
ZKRectangle ZKRectangleGetTransformedBounds(const ZKRectangle& rect, const ZKGAffineTransform& transform);

// The device pixels that a rectangle touches.
ZKGIntegerRectangle ZKRectangleGetDeviceBounds(const ZKRectangle& rect, const ZKGAffineTransform& transform);
