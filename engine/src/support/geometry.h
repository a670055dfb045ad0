// The 16-bit rectangles and points in which objects keep their geometry. Arithmetic is done in 32 bits and
// truncated when it is stored.
#pragma once

#include "graphics/geometry/shapes.h"

#include <cstdint>

using ZKPoint = ZKGPointOf<int16_t>;
// Its edges, right() and bottom(), are 32-bit.
using ZKRectangle = ZKGRectangleOf<int16_t, uint16_t>;
// Laid-out text, whose size may be negative.
using ZKRectangle32 = ZKGRectangleOf<int32_t>;

constexpr ZKPoint ZKPointMake(int32_t x, int32_t y)
{
    return {static_cast<int16_t>(x), static_cast<int16_t>(y)};
}

constexpr ZKRectangle ZKRectangleMake(int32_t x, int32_t y, int32_t width, int32_t height)
{
    return {static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<uint16_t>(width),
            static_cast<uint16_t>(height)};
}

constexpr void ZKRectangleSet(ZKRectangle& rect, int32_t x, int32_t y, int32_t width, int32_t height)
{
    rect = ZKRectangleMake(x, y, width, height);
}

constexpr void ZKRectangle32Set(ZKRectangle32& rect, int32_t x, int32_t y, int32_t width, int32_t height)
{
    rect = {x, y, width, height};
}

constexpr ZKRectangle ZKRectangleOffset(ZKRectangle rect, int32_t dx, int32_t dy)
{
    return ZKRectangleMake(rect.x + dx, rect.y + dy, rect.width, rect.height);
}

constexpr bool ZKRectangleContainsPoint(ZKRectangle rect, int32_t x, int32_t y)
{
    return x >= rect.x && x < rect.right() && y >= rect.y && y < rect.bottom();
}

// A negative amount grows the rectangle.
ZKRectangle ZKRectangleInset(ZKRectangle rect, int32_t amount);

// An empty operand is ignored.
ZKRectangle ZKRectangleUnion(ZKRectangle a, ZKRectangle b);

// An empty operand is answered as it is.
ZKRectangle ZKRectangleIntersect(ZKRectangle a, ZKRectangle b);
ZKRectangle ZKRectangleIntersectBounds(ZKRectangle rect, int32_t x, int32_t y, int32_t width, int32_t height);

// An `other` without width or height counts as one pixel thick, so that lines can be hit.
bool ZKRectangleIntersects(ZKRectangle rect, ZKRectangle other);
bool ZKRectangleIsWithin(ZKRectangle inner, ZKRectangle outer);

// Both points lie inside the result.
ZKRectangle ZKRectangleFromPoints(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
ZKRectangle ZKRectangleCenter(ZKRectangle outer, ZKRectangle inner);

// Moves the rectangle into the bounds; the left and top edges win when it is too large.
ZKRectangle ZKRectangleConstrain(ZKRectangle rect, int32_t x, int32_t y, int32_t width, int32_t height);

struct ZKGridSettings {
    bool enabled = true;
    uint16_t size = 4;
};
inline ZKGridSettings gZKGrid;

void ZKSnapToGrid(int16_t& coordinate);
