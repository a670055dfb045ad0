// The point, the size and the rectangle, written once for every type of coordinate. Objects keep 16 bits, pixels and
// the platform 32, drawing floats; each meaning names its own instance, and a value changes instance only through the
// conversion at the boundary between two layers.
#pragma once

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
