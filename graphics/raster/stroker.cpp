// Dashing and stroking: from the lines along the middle of a stroke to the polygons that cover it.
#include "graphics/raster/stroker.h"

#include <agg_math_stroke.h>
#include <numbers>
#include <numeric>

namespace {

// Dashing is ours because the stroking library's dasher holds only 32 lengths and cannot skip what is out of sight.
class Dasher {
public:
    Dasher(const ZKGStrokeStyle& style, double period, const ZKGExtent& visible, ZKGPolylines& dashes)
        : m_lengths(style.dashes), m_period(period), m_visible(visible), m_dashes(dashes)
    {
        // Brings the phase into one period: with a period of 10, a phase of -3 becomes 7.
        m_phase = std::isfinite(style.dashPhase) ? std::fmod(style.dashPhase, period) : 0;
        if (m_phase < 0)
            m_phase += period;
    }

    bool addContour(const ZKGPolylines::Contour& contour)
    {
        // The pattern starts afresh on each contour, while the count of steps runs on.
        rewind();
        const std::span<const ZKGVertex> vertices = contour.vertices;
        // On a closed contour the first dash is held back, in case the last one runs into it.
        m_holding = contour.closed && isOn();
        m_held.clear();
        if (isOn())
            beginDash(vertices[0].point);

        // A closed contour has one line more, from its last vertex back to the first, which the
        // remainder below provides.
        const size_t count = vertices.size() - (contour.closed ? 0 : 1);
        for (size_t i = 0; i < count; ++i) {
            if (!addLine(vertices[i].point, vertices[(i + 1) % vertices.size()]))
                return false;
        }
        if (!m_held.empty())
            releaseHeldDash();
        return true;
    }

private:
    // Shared by all contours of one call. Running out makes the whole dashing fail, which bounds
    // the time and memory that tiny dashes on long lines can take.
    static constexpr size_t kMostSteps = 500'000;
    // A dash of no length still needs a direction for its caps.
    static constexpr double kShortestDash = 1e-6;

    // Even indices are dashes and odd ones gaps, so the lengths must come in pairs for the two to
    // alternate when the index wraps.
    bool isOn() const { return m_index % 2 == 0; }

    void rewind()
    {
        m_index = 0;
        double phase = m_phase;
        // With lengths 4 and 2, a phase of 5 leaves 1 of the gap. A phase of 0 stops at once, so
        // that a first dash of no length is not passed over, and the last test keeps rounding from
        // running off the end.
        while (phase > 0 && phase >= m_lengths[m_index] && m_index + 1 < m_lengths.size())
            phase -= m_lengths[m_index++];
        m_remaining = std::max(0.0, m_lengths[m_index] - phase);
    }

    void beginDash(ZKGVector point)
    {
        if (m_holding)
            m_held.push_back({point});
        else
            m_dashes.moveTo(point);
    }

    void extendDash(const ZKGVertex& vertex)
    {
        if (m_holding)
            m_held.push_back(vertex);
        else
            m_dashes.addVertex(vertex);
    }

    // There are three endings. If the first dash never ended, it is the whole contour and is
    // closed. If the contour ended in a gap, the held dash stands alone. Otherwise the last dash
    // is still open and the held vertices continue it through the starting point.
    void releaseHeldDash()
    {
        if (m_holding || !isOn())
            m_dashes.moveTo(m_held[0].point);
        for (const ZKGVertex& vertex : m_held)
            m_dashes.addVertex(vertex);
        if (m_holding)
            m_dashes.close();
    }

    bool addLine(ZKGVector from, const ZKGVertex& to)
    {
        // A line of no length has no direction, and dividing by its length would spoil the points.
        const double length = (to.point - from).length();
        if (length == 0)
            return true;
        const ZKGVector direction = (to.point - from) * (1 / length);
        double enter = 0;
        double leave = 0;
        // A line wholly out of sight counts as hidden up to its end.
        if (!ZKGClipLine(from, to.point, m_visible, enter, leave))
            enter = leave = 1;

        double position = 0;
        // With lengths 4 and 2, a line of 10 gives dashes from 0 to 4 and from 6 to 10. A piece
        // that ends exactly at the line's end is left with nothing remaining and is finished by
        // the next line, so no dash begins on the very last point.
        while (m_remaining < length - position) {
            if (++m_steps > kMostSteps)
                return false;
            position += m_remaining;
            if (isOn()) {
                extendDash({from + direction * (position + (m_lengths[m_index] == 0 ? kShortestDash : 0))});
                // Cleared only after the dash's end has joined the held vertices. Later dashes go
                // straight to the output.
                m_holding = false;
            } else {
                // Whole periods that are out of sight are skipped.
                const double hidden = (position > leave * length ? length : enter * length) - position;
                // Whole periods leave the pattern in step. At position 6, with a period of 6 and
                // sight beginning at 100, 94 is hidden, so 15 periods are skipped and the dash
                // begins at 96.
                if (hidden > m_period)
                    position += std::floor(hidden / m_period) * m_period;
                beginDash(from + direction * position);
            }
            m_index = (m_index + 1) % m_lengths.size();
            m_remaining = m_lengths[m_index];
        }
        // What is left of the dash or gap carries over to the next line, so the pattern runs on
        // around corners.
        m_remaining -= length - position;
        if (isOn())
            extendDash(to);
        return true;
    }

    std::span<const float> m_lengths;
    double m_period;
    double m_phase = 0;
    ZKGExtent m_visible;
    ZKGPolylines& m_dashes;
    size_t m_index = 0;
    double m_remaining = 0;
    size_t m_steps = 0;
    // True while the dash that began at a closed contour's start has not yet ended.
    bool m_holding = false;
    std::vector<ZKGVertex> m_held;
};

// Receives the points of caps and joins from the stroking library, whose names for these operations it must use.
class OutlineWriter {
public:
    using value_type = agg::point_d;

    explicit OutlineWriter(ZKGPolylines& outline) : m_outline(outline) {}

    // The contour itself begins with the next point, so a polygon that receives no points leaves
    // no trace.
    void beginPolygon() { m_begun = false; }
    // The library calls this before the points of each cap and join. Obeying would lose the points
    // already written.
    void remove_all() {}

    void add(const value_type& point)
    {
        if (std::exchange(m_begun, true))
            m_outline.lineTo({point.x, point.y});
        else
            m_outline.moveTo({point.x, point.y});
    }

private:
    ZKGPolylines& m_outline;
    bool m_begun = false;
};

// Walks each contour with two pens, one for corners and one for the insides of curves, both
// writing into the same outline.
class Stroker {
public:
    Stroker(const ZKGStrokeStyle& style, double scale, ZKGPolylines& outline)
        : m_writer(outline), m_hasCaps(style.cap != ZKGCapStyle::Butt), m_shortestLine(kShortestLinePixels / scale)
    {
        // Indexed by the style's values, so the order must match that of the enumerations.
        constexpr agg::line_cap_e kCaps[] = {agg::butt_cap, agg::round_cap, agg::square_cap};
        constexpr agg::line_join_e kJoins[] = {agg::bevel_join, agg::round_join, agg::miter_join_revert};
        // A width of 100 at scale 1000 would be 100,000 pixels, so the detail drops to 200.
        const double detail = std::min(scale, kWidestDetailPixels / style.width);
        for (Pen* pen : {&m_corners, &m_curves}) {
            pen->width(style.width);
            pen->approximation_scale(detail * kRoundnessFactor);
            pen->inner_join(agg::inner_jag);
        }
        m_corners.line_cap(kCaps[static_cast<size_t>(style.cap)]);
        m_corners.line_join(kJoins[static_cast<size_t>(style.join)]);
        m_corners.miter_limit(style.miterLimit);

        // Along a curve a single mitred point will do, until it would stand out from a round join.
        m_curves.line_join(agg::miter_join_round);
        // A mitre's tip lies half the width times the limit from the middle. Width 10 at detail 1
        // gives a limit of 1.02 and a tip at 5.1, just the tolerance beyond a round join.
        m_curves.miter_limit(1 + 2 * kZKGCurveTolerance / (style.width * detail));
    }

    void addContour(const ZKGPolylines::Contour& contour)
    {
        measure(contour);
        if (m_points.size() == 1)
            return addDot();

        const size_t last = m_points.size() - 1;
        m_writer.beginPolygon();
        // A closed contour gives two polygons that run in opposite directions, so that their
        // windings cancel in the middle of the ring.
        if (contour.closed) {
            for (size_t i = 0; i <= last; ++i)
                addJoin(i, Side::Forwards);
            m_writer.beginPolygon();
            for (size_t i = last + 1; i-- > 0;)
                addJoin(i, Side::Backwards);
            return;
        }

        // An open contour gives one polygon: the first cap, one side, the last cap and the other
        // side. With only two points, the caps alone make it.
        m_corners.calc_cap(m_writer, m_points[0], m_points[1], m_points[0].dist);
        for (size_t i = 1; i < last; ++i)
            addJoin(i, Side::Forwards);
        m_corners.calc_cap(m_writer, m_points[last], m_points[last - 1], m_points[last - 1].dist);
        for (size_t i = last - 1; i > 0; --i)
            addJoin(i, Side::Backwards);
    }

private:
    using Pen = agg::math_stroke<OutlineWriter>;

    // `dist` is the distance to the next point.
    struct Point : agg::vertex_dist {
        bool smooth;
    };

    // Round caps and joins wider than this get no more points, which keeps their number bounded.
    static constexpr double kWidestDetailPixels = 20'000;
    static constexpr double kRoundnessFactor = 2;
    // The direction of a shorter line is mostly rounding error.
    static constexpr double kShortestLinePixels = 1e-9;

    // Fills the points and their distances, which the caps and joins depend on. The last point's
    // distance has a use only on a closed contour, where it leads back to the first.
    void measure(const ZKGPolylines::Contour& contour)
    {
        auto reaches = [this](ZKGVector next) {
            Point& last = m_points.back();
            last.dist = (next - ZKGVector{last.x, last.y}).length();
            return last.dist > m_shortestLine;
        };
        m_points.clear();
        for (const ZKGVertex& vertex : contour.vertices) {
            // A vertex that is too near is dropped, and the next is measured from the last one
            // kept, so many tiny steps still add up.
            if (m_points.empty() || reaches(vertex.point))
                m_points.push_back({{vertex.point.x, vertex.point.y}, vertex.smooth});
        }
        // Drops points at the end that all but repeat the first. The test also stores the last
        // point's distance to the first.
        while (contour.closed && m_points.size() > 1 && !reaches(contour.vertices[0].point))
            m_points.pop_back();
    }

    // A contour of no length shows as its two caps.
    void addDot()
    {
        if (!m_hasCaps)
            return;
        const Point& point = m_points[0];
        // The caps need a direction, so a neighbour is made up on either side. At x = 1e17 adding
        // 1 would change nothing, hence a step as large as the coordinate.
        const double step = std::max(1.0, std::abs(point.x));
        m_writer.beginPolygon();
        m_corners.calc_cap(m_writer, point, {point.x + step, point.y}, step);
        m_corners.calc_cap(m_writer, point, {point.x - step, point.y}, step);
    }

    // A contour's outline goes out along one side of it and comes back along the other.
    enum class Side : bool { Backwards, Forwards };

    void addJoin(size_t index, Side side)
    {
        const Point& before = m_points[index == 0 ? m_points.size() - 1 : index - 1];
        const Point& point = m_points[index];
        const Point& after = m_points[index + 1 == m_points.size() ? 0 : index + 1];
        Pen& pen = point.smooth ? m_curves : m_corners;
        // Going back, the neighbours change places, and their distances must change with them.
        if (side == Side::Forwards)
            pen.calc_join(m_writer, before, point, after, before.dist, point.dist);
        else
            pen.calc_join(m_writer, after, point, before, point.dist, before.dist);
    }

    OutlineWriter m_writer;
    bool m_hasCaps;
    double m_shortestLine;
    Pen m_corners;
    Pen m_curves;
    std::vector<Point> m_points;
};

} // namespace

double ZKGStrokeStyle::reach() const
{
    // The corner of a square cap lies half the width times the root of 2 away. Width 10 gives
    // about 7.07, or 20 with mitres and a limit of 4.
    return width / 2 * std::max(std::numbers::sqrt2, join == ZKGJoinStyle::Miter ? miterLimit : 0);
}

bool ZKGDashPolylines(const ZKGPolylines& lines, const ZKGStrokeStyle& style, const ZKGExtent& visible,
                      ZKGPolylines& dashes)
{
    const double period = std::accumulate(style.dashes.begin(), style.dashes.end(), 0.0);
    // Without dashes the period is 0 and the first test answers, before the smallest of no lengths
    // is read. Written this way, it refuses NaN too.
    if (!(period > 0) || !std::isfinite(period) || *std::min_element(style.dashes.begin(), style.dashes.end()) < 0)
        return false;

    Dasher dasher(style, period, visible, dashes);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!dasher.addContour(lines[i]))
            return false;
    }
    return true;
}

// The scale and the style's width must be above zero, since the stroker divides by both.
void ZKGStrokePolylines(const ZKGPolylines& lines, const ZKGStrokeStyle& style, double scale, ZKGPolylines& outline)
{
    Stroker stroker(style, scale, outline);
    for (size_t i = 0; i < lines.size(); ++i)
        stroker.addContour(lines[i]);
}
