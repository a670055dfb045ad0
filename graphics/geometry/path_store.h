// The elements of a path, as the raster kit reads them, and the record behind ZKGPathRef.
#pragma once

#include "graphics/geometry/box.h"
#include "graphics/geometry/vector_path.h"

#include <span>
#include <vector>

constexpr uint32_t ZKGPathCommandGetPointCount(ZKGPathCommand command)
{
    switch (command) {
    case ZKGPathCommand::MoveTo:
    case ZKGPathCommand::LineTo:
        return 1;
    case ZKGPathCommand::QuadraticTo:
        return 2;
    case ZKGPathCommand::CubicTo:
        return 3;
    default:
        return 0;
    }
}

// Every subpath begins with a move: one is supplied when a segment would otherwise come first.
class ZKGPathStore {
public:
    std::span<const ZKGPathCommand> commands() const { return m_commands; }
    std::span<const ZKGPoint> points() const { return m_points; }
    bool isEmpty() const { return m_commands.empty(); }

    // `points` has as many points as the command takes.
    void append(ZKGPathCommand, const ZKGPoint* points);
    void append(const ZKGPathStore&);
    void moveTo(ZKGPoint point) { append(ZKGPathCommand::MoveTo, &point); }
    void lineTo(ZKGPoint point) { append(ZKGPathCommand::LineTo, &point); }
    void quadraticTo(ZKGPoint control, ZKGPoint end);
    void cubicTo(ZKGPoint control1, ZKGPoint control2, ZKGPoint end);
    void close() { append(ZKGPathCommand::CloseSubpath, nullptr); }
    void addRectangle(const ZKGRectangle&);
    void transform(const ZKGAffineTransform&);
    void clear();

    // Of all the points, the control points included.
    ZKGExtent bounds() const;
    // True when the path is one closed rectangle with sides along the axes.
    bool isRectangle() const;

    // Calls visit(command, points) for each element. A segment starts at points[-1].
    template <typename Visitor>
    void forEach(Visitor visit) const
    {
        const ZKGPoint* points = m_points.data();
        for (ZKGPathCommand command : m_commands) {
            visit(command, points);
            points += ZKGPathCommandGetPointCount(command);
        }
    }

    bool operator==(const ZKGPathStore&) const = default;

private:
    std::vector<ZKGPathCommand> m_commands;
    std::vector<ZKGPoint> m_points;
    ZKGPoint m_subpathStart;
};

struct __ZKGPath {
    ZKGPathStore store;
    bool isValid = true;
    bool isMutable = true;
    uint32_t references = 1;
};

// The store to append to, or null when the path takes no elements. Asking makes an immutable path invalid.
ZKGPathStore* ZKGPathBeginAppend(ZKGPathRef);
