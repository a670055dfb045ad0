// The engine's own paths, in fixed point: what graphics are made of and what printers are sent. A path is a value.
#pragma once

#include "support/geometry.h"

#include <span>
#include <vector>

struct ZKLineSegment;

enum class ZKPathCommand : uint8_t { End, MoveTo, LineTo, CubicTo, QuadraticTo, Close };

constexpr int32_t kZKPathUnitsPerPixel = 256;

struct ZKPathPoint {
    int32_t x = 0;
    int32_t y = 0;

    bool operator==(const ZKPathPoint&) const = default;
};

// Where a path's whole coordinates fall: on the corners of pixels, or on their centres, which also moves the outline
// of a shape half a pixel inwards.
enum class ZKPathAlign : bool { Corners, Centres };

// Angles are in degrees, counter-clockwise from the right-hand point.
class ZKPath {
public:
    ZKPath() = default;
    // The commands count up to the first End, and as far as there are points for them.
    ZKPath(std::span<const ZKPathCommand> commands, std::span<const ZKPathPoint> points);

    static ZKPath dot(int16_t x, int16_t y);
    static ZKPath line(int16_t x1, int16_t y1, int16_t x2, int16_t y2, ZKPathAlign align);
    static ZKPath polyline(std::span<const ZKPoint> points, ZKPathAlign align);
    static ZKPath polygon(std::span<const ZKPoint> points, ZKPathAlign align);
    static ZKPath segments(std::span<const ZKLineSegment> segments, ZKPathAlign align);
    // Separator points divide the list into subpaths, of which the last is closed.
    static ZKPath fromPoints(std::span<const ZKPoint> points, ZKPathAlign align);
    static ZKPath rectangle(const ZKRectangle& rect, ZKPathAlign align);
    static ZKPath roundedRectangle(const ZKRectangle& rect, uint16_t radius, ZKPathAlign align);
    static ZKPath arc(const ZKRectangle& rect, uint16_t startAngle, uint16_t arcAngle, ZKPathAlign align);
    static ZKPath sector(const ZKRectangle& rect, uint16_t startAngle, uint16_t arcAngle, ZKPathAlign align);

    // The last command is End.
    std::span<const ZKPathCommand> commands() const { return m_commands; }
    std::span<const ZKPathPoint> points() const { return m_points; }
    bool isEmpty() const { return m_commands.size() == 1; }

    void moveTo(ZKPathPoint point);
    void lineTo(ZKPathPoint point);
    void cubicTo(ZKPathPoint control1, ZKPathPoint control2, ZKPathPoint end);
    void close();

    bool operator==(const ZKPath&) const = default;

private:
    void append(ZKPathCommand command, std::span<const ZKPathPoint> points);

    std::vector<ZKPathCommand> m_commands = {ZKPathCommand::End};
    std::vector<ZKPathPoint> m_points;
};

uint32_t ZKPathCommandGetPointCount(ZKPathCommand command);
