// The outlines of rounded rectangles and arcs, in whole half-pixel units. Engine paths and the raster context both
// build their shapes from these, so that what is printed is what the screen shows.
#pragma once

#include <cstdint>

struct ZKHalfPixelPoint {
    int32_t x = 0;
    int32_t y = 0;

    bool operator==(const ZKHalfPixelPoint&) const = default;
};

// Receives an outline, one command at a time.
class ZKHalfPixelSink {
public:
    virtual void moveTo(ZKHalfPixelPoint point) = 0;
    virtual void lineTo(ZKHalfPixelPoint point) = 0;
    virtual void cubicTo(ZKHalfPixelPoint control1, ZKHalfPixelPoint control2, ZKHalfPixelPoint end) = 0;
    virtual void close() = 0;

protected:
    ~ZKHalfPixelSink() = default;
};

// The share of a quarter ellipse's radius at which its Bezier control points lie, in 1/65536.
constexpr int32_t kZKQuarterArcControl = 36195;

// The edges and corner radii are in half pixels. Starts on the top edge, runs clockwise and closes. The radii must
// not exceed half the width and half the height.
void ZKOutlineRoundedRectangle(ZKHalfPixelSink& sink, int32_t left, int32_t top, int32_t right, int32_t bottom,
                               int32_t radiusX, int32_t radiusY);

// An elliptical arc about (centerX, centerY) in half pixels, in cubic pieces that never cross a multiple of 90
// degrees, beginning with a move. The start is taken modulo 360 and the extent limited to 360; an extent of 0 adds
// nothing. Answers whether the arc goes all the way round.
bool ZKOutlineArc(ZKHalfPixelSink& sink, int32_t centerX, int32_t centerY, int32_t radiusX, int32_t radiusY,
                  uint32_t startAngle, uint32_t arcAngle);
