// The point, the size and the rectangle, written once for every type of coordinate. Objects keep 16 bits, pixels and
// the platform 32, drawing floats; each meaning names its own instance, and a value changes instance only through the
// conversion at the boundary between two layers.
#pragma once

#include <algorithm>
#include <cstdint>
#include <type_traits>

// A type in which a coordinate plus an extent cannot overflow: 32 bits for 16-bit values, 64 for 32-bit ones.
template <typename Coordinate>
using ZKGEdge = std::conditional_t<std::is_floating_point_v<Coordinate>, Coordinate,
                                   std::conditional_t<(sizeof(Coordinate) < sizeof(int32_t)), int32_t, int64_t>>;

template <typename Coordinate>
struct ZKGPointOf {
    Coordinate x = 0;
    Coordinate y = 0;

    bool operator==(const ZKGPointOf&) const = default;
};

template <typename Extent>
struct ZKGSizeOf {
    Extent width = 0;
    Extent height = 0;

    bool operator==(const ZKGSizeOf&) const = default;
};

// (x, y) is the top-left corner, and the right and bottom edges are exclusive. The extent is unsigned in the instances
// whose size cannot be negative.
template <typename Coordinate, typename Extent = Coordinate>
struct ZKGRectangleOf {
    Coordinate x = 0;
    Coordinate y = 0;
    Extent width = 0;
    Extent height = 0;

    constexpr ZKGEdge<Coordinate> right() const { return ZKGEdge<Coordinate>{x} + width; }
    constexpr ZKGEdge<Coordinate> bottom() const { return ZKGEdge<Coordinate>{y} + height; }
    // Without width or without height. A negative size is not empty: only the functions that say so normalise it.
    constexpr bool isEmpty() const { return width == 0 || height == 0; }
    bool operator==(const ZKGRectangleOf&) const = default;
};

// The part that both rectangles cover. Where they do not meet it has no width or no height, and lies at the nearer
// corner. The result is stored in the rectangle's own types.
template <typename Coordinate, typename Extent>
constexpr ZKGRectangleOf<Coordinate, Extent> ZKGRectangleOverlap(const ZKGRectangleOf<Coordinate, Extent>& a,
                                                                 const ZKGRectangleOf<Coordinate, Extent>& b)
{
    using Edge = ZKGEdge<Coordinate>;
    const Edge x = std::max<Edge>(a.x, b.x);
    const Edge y = std::max<Edge>(a.y, b.y);
    const Edge right = std::max(std::min(a.right(), b.right()), x);
    const Edge bottom = std::max(std::min(a.bottom(), b.bottom()), y);
    return {static_cast<Coordinate>(x), static_cast<Coordinate>(y), static_cast<Extent>(right - x),
            static_cast<Extent>(bottom - y)};
}

// The smallest rectangle that holds both. An operand without width or height is passed over.
template <typename Coordinate, typename Extent>
constexpr ZKGRectangleOf<Coordinate, Extent> ZKGRectangleCover(const ZKGRectangleOf<Coordinate, Extent>& a,
                                                               const ZKGRectangleOf<Coordinate, Extent>& b)
{
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    using Edge = ZKGEdge<Coordinate>;
    const Edge x = std::min<Edge>(a.x, b.x);
    const Edge y = std::min<Edge>(a.y, b.y);
    return {static_cast<Coordinate>(x), static_cast<Coordinate>(y),
            static_cast<Extent>(std::max(a.right(), b.right()) - x),
            static_cast<Extent>(std::max(a.bottom(), b.bottom()) - y)};
}
