// Gradients as cairo patterns: shadings for the ramps that PDF runs itself, meshes for the others.
#include "printers/pdf/pdf_gradients.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

// A conical gradient is cut into wedges, this many to a turn, over which its colours change evenly.
constexpr uint32_t kWedges = 360;
// Past this many rings, a diamond's rings are taken evenly, so that a ramp that repeats very often stays a small mesh.
constexpr size_t kMostRings = 4096;
// Colours are read this far inside a wedge or a ring, so that a ramp that jumps at its edge gives each side its own.
constexpr double kInside = 1e-9;
// A mesh reaches a little beyond the shape, so that its edge never shows.
constexpr double kMargin = 1.05;

struct Color {
    double red, green, blue, alpha;
};

// The ramp's position for a position of the gradient: its repeats, mirrored in turn, within the ramp or, when it
// wraps, beyond it too. Past its ends a ramp that does not wrap keeps the colour of the end it reached.
double spread(const ZKPrinterPaint& paint, double position)
{
    const double repeats = std::max<uint32_t>(paint.repeat, 1);
    if (!paint.mirror) {
        if (paint.wrap)
            position -= std::floor(position);
        return repeats > 1 && position > 0 && position < 1 ? std::fmod(position * repeats, 1.0) : position;
    }
    if (!paint.wrap) {
        if (position >= 1)
            return std::fmod(repeats, 2) == 1 ? position : -position;
        if (repeats < 2 || position <= 0)
            return position;
    }
    const double phase = std::fmod(position * repeats, 2.0);
    return phase <= 1 ? phase : 2 - phase;
}

Color colorAt(const ZKPrinterPaint& paint, double position)
{
    const double at = spread(paint, position);
    const ZKPrinterGradientStop* stops = paint.stops;
    const uint32_t last = paint.stopCount - 1;
    if (at <= stops[0].offset)
        return {stops[0].red, stops[0].green, stops[0].blue, stops[0].alpha};
    if (at >= stops[last].offset)
        return {stops[last].red, stops[last].green, stops[last].blue, stops[last].alpha};
    uint32_t i = 0;
    while (i + 1 < last && stops[i + 1].offset <= at)
        ++i;
    const ZKPrinterGradientStop& from = stops[i];
    const ZKPrinterGradientStop& to = stops[i + 1];
    const double span = to.offset - from.offset;
    const double weight = span > 0 ? (at - from.offset) / span : 1;
    auto mix = [weight](double a, double b) { return a + (b - a) * weight; };
    return {mix(from.red, to.red), mix(from.green, to.green), mix(from.blue, to.blue), mix(from.alpha, to.alpha)};
}

// The positions from 0 to `end` at which the spread ramp bends or jumps: its stops in each repeat, and the repeats'
// ends. Between two of them its colours change evenly.
std::vector<double> breaksOf(const ZKPrinterPaint& paint, double end)
{
    const uint32_t repeats = std::max<uint32_t>(paint.repeat, 1);
    const double ramp = paint.wrap ? end : std::min(end, 1.0);
    std::vector<double> breaks = {0, ramp, end};
    for (uint64_t copy = 0; double(copy) / repeats < ramp; ++copy) {
        if (breaks.size() > kMostRings) {
            breaks.clear();
            for (size_t ring = 0; ring <= kMostRings; ++ring)
                breaks.push_back(ramp * double(ring) / kMostRings);
            breaks.push_back(end);
            break;
        }
        const bool reversed = paint.mirror && copy % 2 == 1;
        for (uint32_t i = 0; i < paint.stopCount; ++i) {
            const double offset = reversed ? 1 - paint.stops[i].offset : paint.stops[i].offset;
            breaks.push_back((double(copy) + offset) / repeats);
        }
        breaks.push_back(double(copy + 1) / repeats);
    }
    std::erase_if(breaks, [end](double at) { return at < 0 || at > end; });
    std::ranges::sort(breaks);
    breaks.erase(std::unique(breaks.begin(), breaks.end()), breaks.end());
    return breaks;
}

void setCorner(cairo_pattern_t* mesh, unsigned corner, const Color& color)
{
    cairo_mesh_pattern_set_corner_color_rgba(mesh, corner, color.red, color.green, color.blue, color.alpha);
}

// Linear and radial ramps are PDF's own. Repeats that stay within the ramp are copies of its stops, mirrored in turn;
// a wrapping ramp repeats beyond its ends too, so one copy spans its share of the axis.
cairo_pattern_t* createShading(const ZKPrinterPaint& paint)
{
    const bool radial = paint.function == ZKPrinterGradientFunction::Radial;
    const uint32_t repeats = std::max<uint32_t>(paint.repeat, 1);
    const double span = paint.wrap ? 1.0 / repeats : 1.0;
    cairo_pattern_t* gradient =
        radial ? cairo_pattern_create_radial(0, 0, 0, 0, 0, span) : cairo_pattern_create_linear(0, 0, span, 0);
    const uint32_t copies = paint.wrap ? 1 : repeats;
    for (uint32_t copy = 0; copy < copies; ++copy) {
        const bool reversed = paint.mirror && copy % 2 == 1;
        for (uint32_t i = 0; i < paint.stopCount; ++i) {
            const ZKPrinterGradientStop& stop = paint.stops[reversed ? paint.stopCount - 1 - i : i];
            const double offset = (copy + (reversed ? 1 - stop.offset : stop.offset)) / copies;
            cairo_pattern_add_color_stop_rgba(gradient, offset, stop.red, stop.green, stop.blue, stop.alpha);
        }
    }
    cairo_pattern_set_extend(gradient, !paint.wrap    ? CAIRO_EXTEND_PAD
                                       : paint.mirror ? CAIRO_EXTEND_REFLECT
                                                      : CAIRO_EXTEND_REPEAT);
    return gradient;
}

// The ramp goes once round the origin, from the first axis towards the second: wedges out to `radius`, each the
// colours of its two edges, with an arc of a cubic curve for its outer side.
cairo_pattern_t* createConical(const ZKPrinterPaint& paint, double radius)
{
    std::vector<double> turns = breaksOf(paint, 1);
    for (uint32_t wedge = 1; wedge < kWedges; ++wedge)
        turns.push_back(double(wedge) / kWedges);
    std::ranges::sort(turns);
    turns.erase(std::unique(turns.begin(), turns.end()), turns.end());
    cairo_pattern_t* mesh = cairo_pattern_create_mesh();
    constexpr double kTurn = 2 * std::numbers::pi;
    for (size_t i = 0; i + 1 < turns.size(); ++i) {
        const double from = turns[i] * kTurn, to = turns[i + 1] * kTurn;
        // The control points of a circular arc of this angle.
        const double reach = radius * 4 / 3 * std::tan((to - from) / 4);
        const double x0 = radius * std::cos(from), y0 = radius * std::sin(from);
        const double x1 = radius * std::cos(to), y1 = radius * std::sin(to);
        cairo_mesh_pattern_begin_patch(mesh);
        cairo_mesh_pattern_move_to(mesh, 0, 0);
        cairo_mesh_pattern_line_to(mesh, x0, y0);
        cairo_mesh_pattern_curve_to(mesh, x0 - reach * std::sin(from), y0 + reach * std::cos(from),
                                    x1 + reach * std::sin(to), y1 - reach * std::cos(to), x1, y1);
        cairo_mesh_pattern_line_to(mesh, 0, 0);
        const Color first = colorAt(paint, turns[i] + kInside), second = colorAt(paint, turns[i + 1] - kInside);
        setCorner(mesh, 0, first);
        setCorner(mesh, 1, first);
        setCorner(mesh, 2, second);
        setCorner(mesh, 3, second);
        cairo_mesh_pattern_end_patch(mesh);
    }
    return mesh;
}

// The ramp runs out from the origin in squares: rings out to `radius`, each side of one a patch whose colours go
// from the ring's inner edge to its outer one.
cairo_pattern_t* createDiamond(const ZKPrinterPaint& paint, double radius)
{
    static constexpr double kCorners[][2] = {{1, -1}, {1, 1}, {-1, 1}, {-1, -1}};
    const std::vector<double> rings = breaksOf(paint, std::max(radius, 1.0));
    cairo_pattern_t* mesh = cairo_pattern_create_mesh();
    for (size_t i = 0; i + 1 < rings.size(); ++i) {
        const double inner = rings[i], outer = rings[i + 1];
        const Color in = colorAt(paint, inner + kInside), out = colorAt(paint, outer - kInside);
        for (size_t side = 0; side < std::size(kCorners); ++side) {
            const double* a = kCorners[side];
            const double* b = kCorners[(side + 1) % std::size(kCorners)];
            cairo_mesh_pattern_begin_patch(mesh);
            cairo_mesh_pattern_move_to(mesh, inner * a[0], inner * a[1]);
            cairo_mesh_pattern_line_to(mesh, outer * a[0], outer * a[1]);
            cairo_mesh_pattern_line_to(mesh, outer * b[0], outer * b[1]);
            cairo_mesh_pattern_line_to(mesh, inner * b[0], inner * b[1]);
            setCorner(mesh, 0, in);
            setCorner(mesh, 1, out);
            setCorner(mesh, 2, out);
            setCorner(mesh, 3, in);
            cairo_mesh_pattern_end_patch(mesh);
        }
    }
    return mesh;
}

} // namespace

bool ZKPdfCanShade(ZKPrinterGradientFunction function)
{
    using enum ZKPrinterGradientFunction;
    return function == Linear || function == Radial || function == Conical || function == Diamond;
}

cairo_pattern_t* ZKPdfCreateGradient(const ZKPrinterPaint& paint, double reach)
{
    if (!ZKPdfCanShade(paint.function) || paint.stopCount == 0 || !std::isfinite(reach))
        return nullptr;
    switch (paint.function) {
    case ZKPrinterGradientFunction::Conical:
        return createConical(paint, reach * kMargin + 1);
    case ZKPrinterGradientFunction::Diamond:
        return createDiamond(paint, reach * kMargin + 1);
    default:
        return createShading(paint);
    }
}
