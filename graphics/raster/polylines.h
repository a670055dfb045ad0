// Paths with their curves replaced by short lines: the form in which they are dashed, stroked and filled.
#pragma once

#include "graphics/geometry/path_store.h"

struct ZKGVertex {
    ZKGVector point;
    bool smooth = false; // Inside a curve, where a stroke takes no join.
};

class ZKGPolylines {
public:
    struct Contour {
        std::span<const ZKGVertex> vertices;
        bool closed;
    };

    void clear();
    void moveTo(ZKGVector point);
    // A point equal to the last is dropped, and the last is smooth only if both were.
    void lineTo(ZKGVector point);
    void addVertex(const ZKGVertex& vertex);
    void close() { m_contours.back().closed = true; }

    // `scale` is how much the lines will be magnified. `exactEnds` adds a short line at each end of a curve, so that
    // the caps and joins of a wide stroke lie square to the curve itself.
    void addPath(const ZKGPathStore& path, double scale, bool exactEnds = false);
    void transform(const ZKGMatrix& matrix);

    // False when some coordinate is not finite, or is too large to compute with. Such shapes are not drawn.
    bool isUsable() const;
    ZKGExtent bounds() const;

    size_t size() const { return m_contours.size(); }
    Contour operator[](size_t index) const;

private:
    struct ContourStart {
        size_t firstVertex;
        bool closed;
    };

    void addCubic(const std::array<ZKGVector, 4>& points, double scale, bool exactEnds);

    std::vector<ZKGVertex> m_vertices;
    std::vector<ContourStart> m_contours;
};

// How far, in pixels, the lines may stray from a curve.
constexpr double kZKGCurveTolerance = 0.1;

// The part of the line from `from` to `to` that lies in the area, as fractions of its length. False when there is none.
bool ZKGClipLine(ZKGVector from, ZKGVector to, const ZKGExtent& area, double& enter, double& leave);
