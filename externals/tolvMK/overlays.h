// Lines, polygons and circles that scripts draw over the map, each with the style it was given when it was added.
#pragma once

#include "externals/support/location/coordinate.h"
#include "externals/tolvMK/map_values.h"

#include <optional>
#include <vector>

enum class OverlayKind { Polyline, Polygon, Circle };

// A colour that did not read is left out, and that part of the overlay is not drawn.
struct OverlayStyle {
    std::optional<MapColor> strokeColor;
    std::optional<MapColor> fillColor;
    double lineWidth = 0;
};

struct Overlay {
    OverlayKind kind = OverlayKind::Polyline;
    // The points of a line or a polygon in drawing order; the centre of a circle.
    std::vector<Coordinate> points;
    // Of a circle, in metres.
    double radius = 0;
    OverlayStyle style;
};
