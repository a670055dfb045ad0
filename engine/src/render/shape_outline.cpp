// The outlines of rounded rectangles and arcs, in whole half-pixel units.
#include "render/shape_outline.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr uint32_t kFullCircle = 360;
constexpr uint32_t kQuarterCircle = 90;

int32_t quarterControl(int32_t radius)
{
    // The product is formed in 64 bits because it can outgrow 32; the control constant counts in
    // 65536ths of the radius.
    return static_cast<int32_t>(int64_t(radius) * kZKQuarterArcControl / 65536);
}

int32_t truncated(double value)
{
    // The cast cuts toward zero, so 7.9 gives 7 and -7.9 gives -7.
    return static_cast<int32_t>(value);
}

double radians(double degrees)
{
    return degrees * std::numbers::pi / 180;
}

// One cubic piece from `from` to `to` degrees, which lie within one quarter.
void addArcPiece(ZKHalfPixelSink& sink, int32_t centerX, int32_t centerY, int32_t radiusX, int32_t radiusY,
                 uint32_t from, uint32_t to, bool first)
{
    double start = radians(from);
    double end = radians(to);
    // Angles start at the right and run counterclockwise; y is subtracted because it grows
    // downward. With centre (100, 100), both radii 50 and 90 degrees, the point is (100, 50).
    ZKHalfPixelPoint startPoint = {truncated(centerX + radiusX * std::cos(start)),
                                   truncated(centerY - radiusY * std::sin(start))};
    ZKHalfPixelPoint endPoint = {truncated(centerX + radiusX * std::cos(end)),
                                 truncated(centerY - radiusY * std::sin(end))};
    double controlX;
    double controlY;
    // A whole quarter uses the same integer control distance as the corners of a rounded
    // rectangle, so the two curves match.
    if (to - from == kQuarterCircle) {
        controlX = quarterControl(radiusX);
        controlY = quarterControl(radiusY);
    } else {
        // The usual cubic approximation of a shorter arc: 45 degrees gives about 0.265, so a
        // radius of 100 puts the controls about 26.5 units along the tangents.
        double factor = 4.0 / 3.0 * std::tan((end - start) / 4);
        controlX = radiusX * factor;
        controlY = radiusY * factor;
    }
    // The tangent of (rx cos t, -ry sin t) is (-rx sin t, -ry cos t).
    ZKHalfPixelPoint control1 = {truncated(startPoint.x - controlX * std::sin(start)),
                                 truncated(startPoint.y - controlY * std::cos(start))};
    ZKHalfPixelPoint control2 = {truncated(endPoint.x + controlX * std::sin(end)),
                                 truncated(endPoint.y + controlY * std::cos(end))};
    // Later pieces carry on from the previous end point, which the same formula gave for the same
    // angle; another move would split the outline.
    if (first)
        sink.moveTo(startPoint);
    sink.cubicTo(control1, control2, endPoint);
}

} // namespace

void ZKOutlineRoundedRectangle(ZKHalfPixelSink& sink, int32_t left, int32_t top, int32_t right, int32_t bottom,
                               int32_t radiusX, int32_t radiusY)
{
    int32_t cx = quarterControl(radiusX);
    int32_t cy = quarterControl(radiusY);
    // Runs clockwise from the top edge. Each radius must be at most half its side, or the straight
    // edges run backward.
    sink.moveTo({right - radiusX, top});
    sink.cubicTo({right - radiusX + cx, top}, {right, top + radiusY - cy}, {right, top + radiusY});
    sink.lineTo({right, bottom - radiusY});
    sink.cubicTo({right, bottom - radiusY + cy}, {right - radiusX + cx, bottom}, {right - radiusX, bottom});
    sink.lineTo({left + radiusX, bottom});
    sink.cubicTo({left + radiusX - cx, bottom}, {left, bottom - radiusY + cy}, {left, bottom - radiusY});
    sink.lineTo({left, top + radiusY});
    sink.cubicTo({left, top + radiusY - cy}, {left + radiusX - cx, top}, {left + radiusX, top});
    sink.close();
}

bool ZKOutlineArc(ZKHalfPixelSink& sink, int32_t centerX, int32_t centerY, int32_t radiusX, int32_t radiusY,
                  uint32_t startAngle, uint32_t arcAngle)
{
    uint32_t angle = startAngle % kFullCircle;
    uint32_t remaining = std::min(arcAngle, kFullCircle);
    bool first = true;
    while (remaining > 0) {
        // Stops each piece at the next quarter boundary. Start 30 with sweep 100 gives 30 to 90,
        // then 90 to 130.
        uint32_t piece = std::min(remaining, kQuarterCircle - angle % kQuarterCircle);
        addArcPiece(sink, centerX, centerY, radiusX, radiusY, angle, angle + piece, first);
        first = false;
        angle += piece;
        remaining -= piece;
    }
    // Tests the argument because remaining is 0 by now. The outline is left open, and a sweep of 0
    // sends nothing to the sink.
    return arcAngle >= kFullCircle;
}
