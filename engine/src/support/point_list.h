// Lists of points that describe polylines and polygons, and the outlines of rounded shapes.
#pragma once

#include "support/geometry.h"

#include <span>
#include <vector>

// Ends one polyline or polygon of a list and begins the next.
constexpr ZKPoint kZKSeparatorPoint = {INT16_MIN, INT16_MIN};

constexpr bool ZKPointIsSeparator(ZKPoint point)
{
    return point.x == kZKSeparatorPoint.x;
}

// Separators stay where they are.
void ZKPointsOffset(std::span<ZKPoint> points, int32_t dx, int32_t dy);

// Whether the point is near a line of the given width through the points.
bool ZKPolylineHitTest(std::span<const ZKPoint> points, int32_t x, int32_t y, uint16_t tolerance);

// By the even-odd rule. The list is not closed implicitly.
bool ZKPolygonContainsPoint(std::span<const ZKPoint> points, int32_t x, int32_t y);

// A quarter circle by whole degrees, scaled by kZKSineScale.
struct ZKSineTableRow {
    int16_t sine;
    int16_t versine;
};
constexpr int32_t kZKSineScale = 32767;

enum class ZKArcClosure { Open, Wedge };

// The outline of a rounded rectangle, or of an oval when the radius is at least half the size. Degrees run
// counter-clockwise from the right-hand point; an arc of 0 is the whole outline.
std::vector<ZKPoint> ZKArcToPoints(ZKRectangle rect, uint16_t radius, uint16_t start, uint16_t arc,
                                   ZKArcClosure closure = ZKArcClosure::Open);
