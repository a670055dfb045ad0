// Scan conversion: from lines in device space to spans of coverage within an area.
#include "graphics/raster/filler.h"

#include <agg_rasterizer_scanline_aa_nogamma.h>

namespace {

// Edges have the fixed-point coordinates of the coverage rasteriser.
constexpr int32_t kOne = agg::poly_subpixel_scale;
// The centre of pixel n lies at n * kOne + kHalf. With the library's 256 steps to a pixel, pixel 2
// has its centre at 640.
constexpr int32_t kHalf = kOne / 2;

// Cutting a line rounds its new ends, which changes its pixels a little. So only lines that reach further than this
// beyond the area are cut.
constexpr double kGuardPixels = 4096;

// The direction counts: the fillers take the sign of the winding from whether y grows or falls
// between the two ends.
struct Edge {
    int32_t x1;
    int32_t y1;
    int32_t x2;
    int32_t y2;
};

int32_t toFixed(double value)
{
    return ZKGRoundToCoordinate(value * kOne);
}

// Collects the edges that matter to an area. What passes to its left or right is pressed flat against that side.
class EdgeCollector {
public:
    EdgeCollector(const ZKGBox& area, std::vector<Edge>& edges)
        : m_area(ZKGExtent::from(area)), m_guard(m_area.grown(kGuardPixels)), m_edges(edges)
    {}

    void add(ZKGVector from, ZKGVector to)
    {
        // Lines that miss the rows of the area, and level lines, do not change the winding of a
        // row.
        if (std::max(from.y, to.y) <= m_area.top || std::min(from.y, to.y) >= m_area.bottom || from.y == to.y)
            return;
        // A line beside the area cannot be dropped, since it still decides the winding of the
        // pixels to its right. Flattened onto the side it keeps its rows and its direction.
        // Clamping y is exact because x no longer varies.
        if (from.x == to.x || std::max(from.x, to.x) <= m_area.left || std::min(from.x, to.x) >= m_area.right)
            push(clamped(from), clamped(to));
        else if (isWithinGuard(from) && isWithinGuard(to))
            push(from, to);
        else
            addCut(from, to);
    }

private:
    bool isWithinGuard(ZKGVector p) const
    {
        return p.x >= m_guard.left && p.x <= m_guard.right && p.y >= m_guard.top && p.y <= m_guard.bottom;
    }

    ZKGVector clamped(ZKGVector p) const
    {
        return {std::clamp(p.x, m_area.left, m_area.right), std::clamp(p.y, m_area.top, m_area.bottom)};
    }

    // Between its crossings of the area's four sides, a line can be clamped into the area piece by piece.
    void addCut(ZKGVector from, ZKGVector to)
    {
        const ZKGVector change = to - from;
        auto atX = [&](double x) { return ZKGVector{x, from.y + change.y * ((x - from.x) / change.x)}; };
        auto atY = [&](double y) { return ZKGVector{from.x + change.x * ((y - from.y) / change.y), y}; };
        auto withinRows = [&](ZKGVector p) {
            const double y = std::clamp(p.y, m_area.top, m_area.bottom);
            return y == p.y ? p : atY(y);
        };

        const ZKGVector first = withinRows(from);
        const ZKGVector last = withinRows(to);
        ZKGVector previous = clamped(first);
        const bool rightwards = first.x < last.x;
        // The sides are taken in the order in which the line meets them, so the pieces join end to
        // end. A side with both ends on the same side of it is not crossed.
        for (double side : {rightwards ? m_area.left : m_area.right, rightwards ? m_area.right : m_area.left}) {
            if ((first.x < side) == (last.x < side))
                continue;
            const ZKGVector crossing = clamped(atX(side));
            push(std::exchange(previous, crossing), crossing);
        }
        push(previous, clamped(last));
    }

    void push(ZKGVector from, ZKGVector to)
    {
        const Edge edge = {toFixed(from.x), toFixed(from.y), toFixed(to.x), toFixed(to.y)};
        // A line lower than a step of the fixed-point grid may round to a level one. Dropping it
        // opens no gap, because the neighbouring edges round the shared points to the same values.
        if (edge.y1 != edge.y2)
            m_edges.push_back(edge);
    }

    ZKGExtent m_area;
    ZKGExtent m_guard;
    std::vector<Edge>& m_edges;
};

// Receives one row from the coverage rasteriser, whose names for these operations it must use.
class Scanline {
public:
    void reset_spans()
    {
        m_spans.clear();
        m_coverage.clear();
    }

    void add_cell(int x, unsigned coverage)
    {
        // A cell extends the last span only if that one stores a coverage per pixel and ends just
        // before x. Otherwise a new span starts, and its coverage begins at the end of the shared
        // array.
        if (!m_spans.empty() && !m_spans.back().uniform && m_spans.back().x + m_spans.back().count == x)
            ++m_spans.back().count;
        else
            m_spans.push_back({x, 1, static_cast<uint32_t>(m_coverage.size()), false});
        m_coverage.push_back(static_cast<uint8_t>(coverage));
    }

    void add_span(int x, unsigned count, unsigned coverage)
    {
        // A short run costs less as part of its neighbours than as a call of its own.
        constexpr unsigned kShortRun = 4;
        if (count <= kShortRun) {
            for (unsigned i = 0; i < count; ++i)
                add_cell(x + static_cast<int>(i), coverage);
            return;
        }
        // A uniform span stores one coverage byte, whatever its length.
        m_spans.push_back({x, static_cast<int32_t>(count), static_cast<uint32_t>(m_coverage.size()), true});
        m_coverage.push_back(static_cast<uint8_t>(coverage));
    }

    size_t num_spans() const { return m_spans.size(); }
    void finalize(int y) { m_y = y; }
    int32_t y() const { return m_y; }

    // The rasteriser may deliver pixels beside the area, as lines are left uncut up to the guard.
    // A row span from -3 with 10 pixels, in an area that starts at 0, is sent as 7 pixels from 0,
    // and its coverage is read from the fourth byte on.
    void emit(const ZKGBox& area, ZKGSpanSink& sink) const
    {
        for (const Span& span : m_spans) {
            const int32_t left = std::max(span.x, area.left);
            const int32_t count = std::min(span.x + span.count, area.right) - left;
            if (count <= 0)
                continue;
            if (span.uniform)
                sink.addRun(left, m_y, count, m_coverage[span.firstCoverage]);
            else
                sink.addRow(left, m_y, count, &m_coverage[span.firstCoverage + (left - span.x)]);
        }
    }

private:
    struct Span {
        int32_t x;
        int32_t count;
        // An index and not a pointer, because m_coverage may move in memory while the row grows.
        uint32_t firstCoverage;
        bool uniform;
    };

    std::vector<Span> m_spans;
    std::vector<uint8_t> m_coverage;
    int32_t m_y = 0;
};

class SmoothFiller {
public:
    void fill(std::span<const Edge> edges, ZKGFillRule rule, const ZKGBox& area, ZKGSpanSink& sink)
    {
        m_rasterizer.reset();
        m_rasterizer.filling_rule(rule == ZKGFillRule::NonZero ? agg::fill_non_zero : agg::fill_even_odd);
        for (const Edge& edge : edges)
            add(edge);

        // There is nothing to draw without cells, or when the cells end above the area. Otherwise
        // the sweep starts at the first row that both have.
        if (!m_rasterizer.rewind_scanlines() ||
            !m_rasterizer.navigate_scanline(std::max(area.top, m_rasterizer.min_y())))
            return;
        // The sweep has to come first in this condition, since it is what sets the row that y()
        // returns.
        while (m_rasterizer.sweep_scanline(m_scanline) && m_scanline.y() < area.bottom)
            m_scanline.emit(area, sink);
    }

private:
    // The rasteriser's arithmetic overflows on longer lines.
    static constexpr int32_t kLongestEdge = 16000 * kOne;
    // Blocks of 64 KiB. The rasteriser drops the cells that do not fit.
    static constexpr unsigned kCellBlockLimit = 8192;

    // Halves an edge until its pieces are short enough: one 40000 pixels wide ends up as four of
    // 10000. Both halves use the same rounded midpoint, so no gap opens between them.
    void add(const Edge& edge)
    {
        if (std::abs(edge.x2 - edge.x1) < kLongestEdge)
            return m_rasterizer.edge(edge.x1, edge.y1, edge.x2, edge.y2);
        const int32_t x = edge.x1 + (edge.x2 - edge.x1) / 2;
        const int32_t y = edge.y1 + (edge.y2 - edge.y1) / 2;
        add({edge.x1, edge.y1, x, y});
        add({x, y, edge.x2, edge.y2});
    }

    agg::rasterizer_scanline_aa_nogamma<agg::rasterizer_sl_no_clip> m_rasterizer{kCellBlockLimit};
    Scanline m_scanline;
};

class AliasedFiller {
public:
    void fill(std::span<const Edge> edges, ZKGFillRule rule, const ZKGBox& area, ZKGSpanSink& sink)
    {
        m_waiting.clear();
        m_active.clear();
        for (const Edge& edge : edges)
            add(edge, area);
        // Sorted with the topmost edge last, so that edges can be taken from the back as their
        // rows come up.
        std::sort(m_waiting.begin(), m_waiting.end(), [](const auto& a, const auto& b) { return a.top > b.top; });

        for (int32_t y = area.top; !m_waiting.empty() || !m_active.empty(); ++y) {
            // With no edge active, the loop jumps over the empty rows to the next edge. Since
            // edges are taken as soon as their row is reached, this cannot go backwards.
            if (m_active.empty())
                y = m_waiting.back().top;
            for (; !m_waiting.empty() && m_waiting.back().top == y; m_waiting.pop_back())
                m_active.push_back(m_waiting.back());
            emitRow(y, rule, area, sink);
            // Advancing comes after the row is emitted, because x belongs to row y until then.
            // Edges without a further row drop out.
            std::erase_if(m_active, [y](Walker& walker) { return !walker.advance(y); });
        }
    }

private:
    // Follows an edge down the centres of the rows in exact integer steps. `x` is the first pixel right of the edge.
    struct Walker {
        int32_t top;
        // One past the last row of the edge.
        int32_t bottom;
        int32_t winding;
        int64_t x;
        // The fraction that x leaves out, in units of 1 / divisor. It stays from 0 up to but not
        // including the divisor.
        int64_t remainder;
        int64_t step;
        int64_t remainderStep;
        int64_t divisor;

        // Both steps are rounded down, so at most one carry is needed. An edge that moves half a
        // pixel left per row has a step of -1 and a remainder of half the divisor: from x = 5 it
        // goes to 4, then to 3 plus the carry, which is 4 again.
        bool advance(int32_t y)
        {
            x += step;
            remainder += remainderStep;
            if (remainder >= divisor) {
                remainder -= divisor;
                ++x;
            }
            return y + 1 < bottom;
        }
    };

    void add(const Edge& given, const ZKGBox& area)
    {
        const bool downwards = given.y1 < given.y2;
        const Edge edge = downwards ? given : Edge{given.x2, given.y2, given.x1, given.y1};
        // Takes the rows whose centre lies below y1 and not below y2. An edge from 0 to 640, or
        // 2.5 pixels, gets rows 0 to 2, and one that continues from 640 starts at row 3. So edges
        // that meet share no row and leave none out.
        const auto top = static_cast<int32_t>(std::max<int64_t>(ZKGFloorDivide(edge.y1 + kHalf, kOne), area.top));
        const auto bottom = static_cast<int32_t>(std::min<int64_t>(ZKGFloorDivide(edge.y2 + kHalf, kOne), area.bottom));
        if (top >= bottom)
            return;

        const int64_t dx = edge.x2 - edge.x1;
        const int64_t dy = edge.y2 - edge.y1;
        const int64_t divisor = dy * kOne;
        // The edge's x at the centre of the first row, shifted by half a pixel and kept as a
        // fraction over `divisor`. An upright edge at 2.25 gives 704 / 256, so x is 2, whose
        // centre at 2.5 lies to the right. At exactly 2.5 it gives 3.
        const int64_t start = (edge.x1 + kHalf) * dy + (top * kOne + kHalf - edge.y1) * dx;
        m_waiting.push_back({top, bottom, downwards ? 1 : -1, ZKGFloorDivide(start, divisor),
                             ZKGFloorModulo(start, divisor), ZKGFloorDivide(dx * kOne, divisor),
                             ZKGFloorModulo(dx * kOne, divisor), divisor});
    }

    void emitRow(int32_t y, ZKGFillRule rule, const ZKGBox& area, ZKGSpanSink& sink)
    {
        auto byX = [](const Walker& a, const Walker& b) { return a.x < b.x; };
        // The order changes only where edges cross or new ones join, so checking first often saves
        // the sort.
        if (!std::is_sorted(m_active.begin(), m_active.end(), byX))
            std::sort(m_active.begin(), m_active.end(), byX);

        // Under the even-odd rule only the lowest bit of the winding counts, so a winding of 2 is
        // outside. Under NonZero it is inside.
        const int32_t insideBits = rule == ZKGFillRule::NonZero ? ~0 : 1;
        int32_t winding = 0;
        int32_t start = 0;
        for (const Walker& walker : m_active) {
            const auto x = static_cast<int32_t>(std::clamp<int64_t>(walker.x, area.left, area.right));
            // A run starts at the last edge met while outside and ends where the winding is
            // outside again. Edges to the right of the area were kept on its right side, so the
            // last run of a row gets closed too.
            if ((winding & insideBits) == 0)
                start = x;
            winding += walker.winding;
            if ((winding & insideBits) == 0 && x > start)
                sink.addRun(start, y, x - start, kZKGFullCoverage);
        }
    }

    std::vector<Walker> m_waiting;
    std::vector<Walker> m_active;
};

// Draws the lines of one contour. It steps along each line's longer axis, and covers no pixel twice where lines meet,
// which would show with an inverting ink.
class HairlineWalker {
public:
    HairlineWalker(const ZKGBox& area, ZKGSpanSink& sink) : m_area(area), m_sink(sink) {}

    // Whether a line covers the pixel whose centre is its very end, and whether it closes its contour, which leaves
    // out the contour's first pixel.
    struct Ends {
        bool includeEnd = false;
        bool closing = false;
    };

    void draw(ZKGVector from, ZKGVector to, Ends ends)
    {
        double enter = 0;
        double leave = 0;
        const ZKGExtent guard = ZKGExtent::from(m_area).grown(kGuardPixels);
        if (!ZKGClipLine(from, to, guard, enter, leave))
            return;
        auto fixedAt = [&](double t) {
            // At t = 1 the given end is used as it is, since computing it could round differently
            // from the start of the next line, and the pixel they share would not be recognised.
            const ZKGVector p = t == 1 ? to : from + (to - from) * t;
            return Pixel{toFixed(std::clamp(p.x, guard.left, guard.right)),
                         toFixed(std::clamp(p.y, guard.top, guard.bottom))};
        };
        walk(fixedAt(enter), fixedAt(leave), ends);
    }

private:
    // Serves both for fixed-point positions and for whole pixels. In walk, `from` and `to` are
    // positions, while pixelAt returns pixels.
    struct Pixel {
        int64_t x;
        int64_t y;

        bool operator==(const Pixel&) const = default;
    };

    void walk(Pixel from, Pixel to, Ends ends)
    {
        const auto [includeEnd, closing] = ends;
        const bool steep = std::abs(to.y - from.y) > std::abs(to.x - from.x);
        // Swaps the axes so that x is the longer one. The same swap turns the resulting pixels
        // back.
        auto turn = [steep](Pixel p) { return steep ? Pixel{p.y, p.x} : p; };
        from = turn(from);
        to = turn(to);

        // The first and last pixels, in the direction of travel, whose centres the line passes.
        const int64_t direction = to.x < from.x ? -1 : 1;
        auto lastCenterBefore = [direction](int64_t x) {
            return direction > 0 ? ZKGFloorDivide(x - kHalf, kOne) : -ZKGFloorDivide(kHalf - x, kOne);
        };
        // From 0.5 to 3.5, `first` is 0, as a centre at the very start counts. `last` is 3 with
        // includeEnd and 2 without.
        int64_t first = lastCenterBefore(from.x - direction) + direction;
        int64_t last = lastCenterBefore(includeEnd ? to.x : to.x - direction);
        if ((last - first) * direction < 0)
            return;

        // At least 1, so that a line without length does not divide by zero.
        const int64_t run = std::max<int64_t>((to.x - from.x) * direction, 1);
        auto pixelAt = [&](int64_t major) {
            const int64_t travelled = (major * kOne + kHalf - from.x) * direction;
            // Interpolates the other coordinate at the centre of the pixel in integers, so a pixel
            // comes out the same whichever part of the line is visible.
            return turn({major, ZKGFloorDivide(from.y * run + travelled * (to.y - from.y), run * kOne)});
        };
        const Pixel firstPixel = pixelAt(first);
        const Pixel lastPixel = pixelAt(last);
        // The previous line of the contour ended on this pixel and has covered it already.
        if (firstPixel == m_last)
            first += direction;
        if (closing && lastPixel == m_first)
            last -= direction;
        m_first = m_first.value_or(firstPixel);
        m_last = lastPixel;
        if ((last - first) * direction < 0)
            return;

        // The cut to the area waits until the end pixels are noted, so joins are treated alike
        // wherever the area ends.
        const int64_t low = std::max<int64_t>(std::min(first, last), steep ? m_area.top : m_area.left);
        const int64_t high = std::min<int64_t>(std::max(first, last), (steep ? m_area.bottom : m_area.right) - 1);
        // A line parallel to its longer axis goes out as one box instead of pixel by pixel.
        if (from.y == to.y && low <= high)
            return cover(pixelAt(low), pixelAt(high));
        for (int64_t major = low; major <= high; ++major) {
            const Pixel pixel = pixelAt(major);
            cover(pixel, pixel);
        }
    }

    void cover(Pixel from, Pixel to)
    {
        const ZKGBox box = {int32_t(from.x), int32_t(from.y), int32_t(to.x + 1), int32_t(to.y + 1)};
        // The longer axis is already within the area, but the other may not be. A box is one pixel
        // thick, so it lies either wholly inside or wholly outside.
        if (box.intersected(m_area) == box)
            m_sink.addBox(box);
    }

    ZKGBox m_area;
    ZKGSpanSink& m_sink;
    // Empty until a line of the contour passes a pixel centre, which is why a walker serves one
    // contour.
    std::optional<Pixel> m_first;
    std::optional<Pixel> m_last;
};

// Drawing happens on one thread and no sink fills, so one set of buffers serves every call.
struct Workspace {
    std::vector<Edge> edges;
    SmoothFiller smooth;
    AliasedFiller aliased;
};

} // namespace

void ZKGFillPolygons(const ZKGPolylines& polygons, ZKGFillRule rule, ZKGCoverage coverage, const ZKGBox& area,
                     ZKGSpanSink& sink)
{
    static Workspace workspace;
    if (area.isEmpty() || !polygons.isUsable())
        return;

    workspace.edges.clear();
    EdgeCollector collector(area, workspace.edges);
    for (size_t i = 0; i < polygons.size(); ++i) {
        const std::span<const ZKGVertex> vertices = polygons[i].vertices;
        // Starting from the last vertex closes the contour, even one left open: A, B, C gives the
        // lines CA, AB and BC. If the last vertex repeats the first, the extra line has no height
        // and is dropped.
        ZKGVector previous = vertices.back().point;
        for (const ZKGVertex& vertex : vertices)
            collector.add(std::exchange(previous, vertex.point), vertex.point);
    }

    if (coverage == ZKGCoverage::Antialiased)
        workspace.smooth.fill(workspace.edges, rule, area, sink);
    else
        workspace.aliased.fill(workspace.edges, rule, area, sink);
}

void ZKGDrawHairlines(const ZKGPolylines& lines, bool includeEnd, const ZKGBox& area, ZKGSpanSink& sink)
{
    if (area.isEmpty() || !lines.isUsable())
        return;

    for (size_t i = 0; i < lines.size(); ++i) {
        const auto [vertices, closed] = lines[i];
        HairlineWalker walker(area, sink);
        if (vertices.size() == 1)
            walker.draw(vertices[0].point, vertices[0].point, {.includeEnd = includeEnd, .closing = false});
        for (size_t v = 1; v < vertices.size(); ++v) {
            const bool isLast = v + 1 == vertices.size();
            // Lines within the contour include their end, and the next line then skips that pixel.
            // Only the last one follows the caller's choice. A contour whose last vertex repeats
            // its first counts as closing.
            walker.draw(vertices[v - 1].point, vertices[v].point,
                        {.includeEnd = includeEnd || !isLast,
                         .closing = isLast && v > 1 && vertices[v].point == vertices[0].point});
        }
        // With two vertices the way back would retrace the line just drawn and cover its pixels
        // twice.
        if (closed && vertices.size() > 2)
            walker.draw(vertices.back().point, vertices[0].point, {.includeEnd = true, .closing = true});
    }
}
