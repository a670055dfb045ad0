// Random paths, strokes and clips, drawn by us and by cairo into the same kind of canvas. Away from edges the pixels
// must agree; on edges the two rasterisers may round coverage apart, but only a little and only rarely.
#include "graphics/geometry/region.h"
#include "tests/graphics/canvas_fixture.h"

#include <random>

namespace {

constexpr uint32_t kSide = 160;
// Unpremultiplied, with alpha 192 of 255. Being translucent, it shows a pixel that is painted
// twice, which opaque ink would hide. Fully covered pixels end near 0xC0184878.
constexpr ZKGColor kInk = 0xC02060A0;
// The stroke test needs at least nine seeds to meet every pair of cap and join.
constexpr int kSeeds = 12;

// The first point starts the path. In a curved scene the rest are read in threes, two control
// points and an end point; otherwise each is the end of a line.
struct Scene {
    std::vector<ZKGPoint> points;
    bool curved = false;
    bool closed = true;
};

// The generator is the sole source of chance, so a seed printed by a failing test brings the same
// scene back with the same standard library. The draws must keep their order: changing it changes
// every scene.
Scene randomScene(std::mt19937& random, bool curved, bool closed)
{
    // Reaches ten pixels past each side of the canvas, so paths also cross its borders.
    std::uniform_real_distribution<float> coordinate(-10, kSide + 10);
    std::uniform_int_distribution<int> count(3, 9);
    Scene scene{{}, curved, closed};
    // A polygon gets 4 to 10 points. A curved scene gets 10 to 28, always a start plus whole
    // groups of three, so no curve lacks its end point.
    const int points = count(random) * (curved ? 3 : 1) + 1;
    for (int i = 0; i < points; ++i)
        scene.points.push_back({coordinate(random), coordinate(random)});
    return scene;
}

// Must walk the points exactly as addToCairo does, or the two canvases show different shapes.
void addToContext(ZKGContextRef context, const Scene& scene)
{
    ZKGContextMoveTo(context, scene.points[0]);
    for (size_t i = 1; i < scene.points.size(); i += scene.curved ? 3 : 1) {
        // The bound keeps a group with fewer than three points left from reading past the end; it
        // becomes a line. Scenes from randomScene never get there, since their point count is a
        // multiple of three plus one.
        if (scene.curved && i + 2 < scene.points.size())
            ZKGContextCubicTo(context, scene.points[i], scene.points[i + 1], scene.points[i + 2]);
        else
            ZKGContextLineTo(context, scene.points[i]);
    }
    if (scene.closed)
        ZKGContextCloseSubpath(context);
}

void addToCairo(cairo_t* cr, const Scene& scene)
{
    cairo_move_to(cr, scene.points[0].x, scene.points[0].y);
    for (size_t i = 1; i < scene.points.size(); i += scene.curved ? 3 : 1) {
        const auto& p = scene.points;
        if (scene.curved && i + 2 < p.size())
            cairo_curve_to(cr, p[i].x, p[i].y, p[i + 1].x, p[i + 1].y, p[i + 2].x, p[i + 2].y);
        else
            cairo_line_to(cr, p[i].x, p[i].y);
    }
    if (scene.closed)
        cairo_close_path(cr);
}

void setCairoInk(cairo_t* cr)
{
    // Cairo takes unpremultiplied channels from 0 to 1 and premultiplies them itself, so the ink's
    // bytes are just divided: alpha 0xC0 becomes 192 / 255, about 0.753.
    auto channel = [](int shift) { return ((kInk >> shift) & 0xFF) / 255.0; };
    cairo_set_source_rgba(cr, channel(16), channel(8), channel(0), channel(24));
}

// The dashes are alternating lengths of ink and gap; an empty list means a solid line.
struct StrokeStyle {
    float width;
    ZKGCapStyle cap;
    ZKGJoinStyle join;
    std::vector<float> dashes;
};

void setCairoStroke(cairo_t* cr, const StrokeStyle& style)
{
    // Both tables are indexed by the numeric value of our enums, so their order must follow the
    // enums' order. A reordered enum would make the tests compare different shapes.
    constexpr cairo_line_cap_t caps[] = {CAIRO_LINE_CAP_BUTT, CAIRO_LINE_CAP_ROUND, CAIRO_LINE_CAP_SQUARE};
    constexpr cairo_line_join_t joins[] = {CAIRO_LINE_JOIN_BEVEL, CAIRO_LINE_JOIN_ROUND, CAIRO_LINE_JOIN_MITER};
    cairo_set_line_width(cr, style.width);
    cairo_set_line_cap(cr, caps[uint32_t(style.cap)]);
    cairo_set_line_join(cr, joins[uint32_t(style.join)]);
    // Set on both sides, because cairo's own default is 10 and sharp joins would otherwise be cut
    // at different angles.
    cairo_set_miter_limit(cr, 4);
    std::vector<double> dashes(style.dashes.begin(), style.dashes.end());
    // A count of zero turns dashing off in cairo, which is how an undashed style passes through
    // here.
    cairo_set_dash(cr, dashes.data(), int(dashes.size()), 0);
}

// The counterpart of setCairoStroke: the miter limit of 4 and the dash offset of 0 must be the
// same in both.
void setOurStroke(ZKGContextRef context, const StrokeStyle& style)
{
    ZKGContextSetStrokeWidth(context, style.width);
    ZKGContextSetStrokeCapStyle(context, style.cap);
    ZKGContextSetStrokeJoinStyle(context, style.join);
    ZKGContextSetStrokeMiterLimit(context, 4);
    ZKGContextSetStrokeDashes(context, style.dashes.data(), uint32_t(style.dashes.size()), 0);
}

// Most edge pixels agree closely; a few at sharp corners and crossings may not.
void expectAgreement(const ZKGTestCanvas& ours, const ZKGTestCanvas& judge, int seed)
{
    // One step of a channel allows for the two sides rounding the premultiplied blend differently.
    constexpr int kInteriorTolerance = 1;
    constexpr int kEdgeTolerance = 48;
    const ZKGComparison comparison = ZKGCompareCanvases(ours, judge, kInteriorTolerance, kEdgeTolerance);
    EXPECT_EQ(comparison.interiorMismatches, 0u) << "seed " << seed << ", first at " << comparison.firstMismatch;
    // The allowance grows with the length of the outline: 600 edge pixels permit 600 / 50 + 2 = 14
    // mismatches. The added 2 keeps tiny shapes from failing over a single corner.
    EXPECT_LE(comparison.edgeMismatches, comparison.edgePixels / 50 + 2)
        << "seed " << seed << ", first at " << comparison.firstMismatch;
}

// Whether a point is inside a polygon, by the winding of its edges around it.
bool isInside(const std::vector<ZKGPoint>& polygon, double x, double y, ZKGFillRule rule)
{
    // Counts the sides crossed by a ray running from the point towards smaller x, adding one for a
    // side of growing y and taking one for the other way. The last point is joined to the first,
    // so the polygon is always treated as closed.
    int winding = 0;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const ZKGPoint a = polygon[i];
        const ZKGPoint b = polygon[(i + 1) % polygon.size()];
        // A side counts when just one of its ends has y at or below the ray's. A ray through a
        // shared vertex is therefore not counted twice where the outline passes on, and level
        // sides are skipped, which also keeps the division below from dividing by zero.
        if ((a.y <= y) == (b.y <= y))
            continue;
        const double crossing = a.x + (y - a.y) * (double(b.x) - a.x) / (double(b.y) - a.y);
        if (crossing < x)
            winding += a.y < b.y ? 1 : -1;
    }
    // The winding can be negative, but its lowest bit still tells odd from even: -1 & 1 is 1.
    return rule == ZKGFillRule::NonZero ? winding != 0 : (winding & 1) != 0;
}

// How far a point is from the nearest side of a polygon.
double distanceToSides(const std::vector<ZKGPoint>& polygon, double x, double y)
{
    double nearest = INFINITY;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const ZKGPoint a = polygon[i];
        const ZKGPoint b = polygon[(i + 1) % polygon.size()];
        const double dx = double(b.x) - a.x;
        const double dy = double(b.y) - a.y;
        // The point's projection on the side, as a fraction of its length. Clamping it makes the
        // nearer end count when the projection falls beyond the side; without that, distances
        // would be taken to the endless line.
        const double t = std::clamp(((x - a.x) * dx + (y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
        nearest = std::min(nearest, std::hypot(a.x + t * dx - x, a.y + t * dy - y));
    }
    return nearest;
}

// Without smoothing a pixel is inked when its centre is inside, so a polygon can be judged exactly, but for centres
// that lie closer to a side than the rasteriser's fixed-point coordinates can tell.
void expectPixelCentres(const ZKGTestCanvas& ours, const std::vector<ZKGPoint>& polygon, ZKGFillRule rule, int seed)
{
    constexpr double kCoordinateStep = 1.0 / 128;
    uint32_t wrong = 0;
    // Adds one for each pixel whose ink disagrees with the polygon at its centre, x + 0.5 and y +
    // 0.5, unless that centre is within 1/128 of a side.
    for (uint32_t y = 0; y < ours.height(); ++y)
        for (uint32_t x = 0; x < ours.width(); ++x)
            wrong += (ours.at(x, y) != 0) != isInside(polygon, x + 0.5, y + 0.5, rule) &&
                     distanceToSides(polygon, x + 0.5, y + 0.5) > kCoordinateStep;
    EXPECT_EQ(wrong, 0u) << "seed " << seed;
}

// Cairo flattens curves its own way, so aliased curves may differ along their edges. Where a curve folds back on
// itself the two flattenings leave slivers a fraction of a pixel wide that meet different pixel centres, so a few
// pixels further in may differ too.
void expectAliasedAgreement(const ZKGTestCanvas& ours, const ZKGTestCanvas& judge, int seed)
{
    constexpr int kSliverReach = 2;
    constexpr uint32_t kInkPerSliverPixel = 200;
    // An edge tolerance of 255 can't be exceeded, so pixels within two of a change in cairo's
    // picture never count. Further in, the pixels must be equal.
    const ZKGComparison comparison = ZKGCompareCanvases(ours, judge, 0, 255, kSliverReach);
    // With 5000 inked pixels 25 may differ; with fewer than 200 the division gives zero and none
    // may.
    EXPECT_LE(comparison.interiorMismatches, comparison.inkPixels / kInkPerSliverPixel)
        << "seed " << seed << ", first at " << comparison.firstMismatch;
}

// The name becomes the suffix of the test's name, so it must be unique and made of letters and
// digits, as GoogleTest demands.
struct FillCase {
    const char* name;
    bool curved;
    ZKGFillRule rule;
    bool smooth;
};

class FillMatchesCairo : public testing::TestWithParam<FillCase> {};

TEST_P(FillMatchesCairo, RandomPaths)
{
    const FillCase& fill = GetParam();
    for (int seed = 0; seed < kSeeds; ++seed) {
        std::mt19937 random(seed);
        const Scene scene = randomScene(random, fill.curved, true);
        ZKGTestCanvas ours(kSide, kSide);
        ZKGTestCanvas judge(kSide, kSide);
        {
            ZKGOwnedContext context = ours.context();
            ZKGContextSetShouldAntialias(context.get(), fill.smooth);
            ZKGContextSetFillRule(context.get(), fill.rule);
            ZKGContextSetFillColor(context.get(), kInk);
            addToContext(context.get(), scene);
            ZKGContextFill(context.get());
            // An invalid context ignores drawing, so this tells a broken context from a wrong
            // picture.
            ASSERT_TRUE(ZKGContextIsValid(context.get()));
        }
        auto cr = judge.cairo();
        cairo_set_antialias(cr.get(), fill.smooth ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
        cairo_set_fill_rule(cr.get(),
                            fill.rule == ZKGFillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
        setCairoInk(cr.get());
        addToCairo(cr.get(), scene);
        cairo_fill(cr.get());
        // Cairo may hold back drawing, so it must be flushed before the pixels are read directly.
        cairo_surface_flush(cairo_get_target(cr.get()));
        // Smoothed fills are compared by coverage and aliased curves with room for slivers.
        // Aliased polygons are held against the geometry itself, not against cairo's pixels.
        if (fill.smooth)
            expectAgreement(ours, judge, seed);
        else if (fill.curved)
            expectAliasedAgreement(ours, judge, seed);
        else
            expectPixelCentres(ours, scene.points, fill.rule, seed);
    }
}

INSTANTIATE_TEST_SUITE_P(, FillMatchesCairo,
                         testing::Values(FillCase{"PolygonsNonZero", false, ZKGFillRule::NonZero, true},
                                         FillCase{"PolygonsEvenOdd", false, ZKGFillRule::EvenOdd, true},
                                         FillCase{"CurvesNonZero", true, ZKGFillRule::NonZero, true},
                                         FillCase{"CurvesEvenOdd", true, ZKGFillRule::EvenOdd, true},
                                         FillCase{"AliasedPolygons", false, ZKGFillRule::NonZero, false},
                                         FillCase{"AliasedCurves", true, ZKGFillRule::EvenOdd, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StrokeMatchesCairo, RandomPolylinesInEveryCapAndJoin)
{
    std::uniform_real_distribution<float> width(1, 14);
    for (int seed = 0; seed < kSeeds; ++seed) {
        std::mt19937 random(seed + 100);
        // Every third seed is curved and the even seeds are closed, so open ends, which show the
        // caps, come with the odd ones.
        const Scene scene = randomScene(random, seed % 3 == 0, seed % 2 == 0);
        // Seeds 0 to 8 run through all nine pairs of cap and join: seed 7 has cap 7 % 3 = 1 and
        // join 7 / 3 % 3 = 2.
        StrokeStyle style{width(random), ZKGCapStyle(seed % 3), ZKGJoinStyle(seed / 3 % 3), {}};
        // Seeds 1, 5 and 9 are dashed, one for each cap. Round and square caps add half a width at
        // both ends of a dash, so a gap of two widths still leaves one open: at width 10, a gap of
        // 20 shows as 10.
        if (seed % 4 == 1)
            style.dashes = {style.width * 3, style.width * 2};
        ZKGTestCanvas ours(kSide, kSide);
        ZKGTestCanvas judge(kSide, kSide);
        {
            ZKGOwnedContext context = ours.context();
            ZKGContextSetShouldAntialias(context.get(), true);
            ZKGContextSetStrokeColor(context.get(), kInk);
            setOurStroke(context.get(), style);
            addToContext(context.get(), scene);
            ZKGContextStroke(context.get());
        }
        auto cr = judge.cairo();
        setCairoInk(cr.get());
        setCairoStroke(cr.get(), style);
        addToCairo(cr.get(), scene);
        cairo_stroke(cr.get());
        cairo_surface_flush(cairo_get_target(cr.get()));
        expectAgreement(ours, judge, seed);
    }
}

TEST(ClipMatchesCairo, RectanglesAndPathsIntersect)
{
    std::uniform_real_distribution<float> coordinate(0, kSide);
    for (int seed = 0; seed < kSeeds; ++seed) {
        std::mt19937 random(seed + 200);
        // Whole-pixel sides keep the box from adding partly covered pixels. It may reach past the
        // canvas, or be empty.
        const ZKGRectangle box{std::floor(coordinate(random) / 2), std::floor(coordinate(random) / 2),
                               std::floor(coordinate(random)), std::floor(coordinate(random))};
        const ZKGPoint centre{coordinate(random), coordinate(random)};
        // The added 5 keeps the radii above zero; cairo_scale by zero would put cairo's context
        // into an error state.
        const ZKGSize radii{coordinate(random) / 2 + 5, coordinate(random) / 2 + 5};
        const Scene scene = randomScene(random, false, true);
        ZKGTestCanvas ours(kSide, kSide);
        ZKGTestCanvas judge(kSide, kSide);
        {
            ZKGOwnedContext context = ours.context();
            ZKGContextSetShouldAntialias(context.get(), true);
            ZKGContextClipToRect(context.get(), box);
            ZKGContextAddEllipse(context.get(), centre, radii, 0);
            // The clip has to use up the ellipse, as cairo_clip does with its path. If it stayed
            // in the path, the fill below would cover it as well as the scene.
            ZKGContextClipToPath(context.get());
            ZKGContextSetFillColor(context.get(), kInk);
            addToContext(context.get(), scene);
            ZKGContextFill(context.get());
        }
        auto cr = judge.cairo();
        cairo_rectangle(cr.get(), box.x, box.y, box.width, box.height);
        cairo_clip(cr.get());
        // Cairo has no ellipse call, so a unit circle is drawn under a scale. Restoring brings
        // back the transform but keeps the path, already in device coordinates. The clip must come
        // after the restore, which would otherwise undo it.
        cairo_save(cr.get());
        cairo_translate(cr.get(), centre.x, centre.y);
        cairo_scale(cr.get(), radii.width, radii.height);
        cairo_arc(cr.get(), 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr.get());
        cairo_clip(cr.get());
        setCairoInk(cr.get());
        addToCairo(cr.get(), scene);
        cairo_fill(cr.get());
        cairo_surface_flush(cairo_get_target(cr.get()));
        expectAgreement(ours, judge, seed);
    }
}

// A hairline is one device pixel wide under any scale, which is what cairo draws for a width of one pixel.
TEST(StrokeMatchesCairo, HairlinesStayOnePixelWideWhenScaled)
{
    ZKGTestCanvas ours(kSide, kSide);
    ZKGTestCanvas judge(kSide, kSide);
    {
        ZKGOwnedContext context = ours.context();
        ZKGContextScaleCTM(context.get(), 8, 8);
        ZKGContextSetStrokeWidth(context.get(), 0);
        ZKGContextSetStrokeColor(context.get(), kZKGColorBlack);
        // Under the scale of 8 this runs from (8, 2.5) to (152, 2.5) on the device, the line cairo
        // draws below. At y = 2.5 a line one pixel wide fills exactly row 2.
        ZKGContextAddLine(context.get(), {1, 2.5f / 8}, {19, 2.5f / 8});
        ZKGContextStroke(context.get());
    }
    auto cr = judge.cairo();
    cairo_set_antialias(cr.get(), CAIRO_ANTIALIAS_NONE);
    cairo_set_line_width(cr.get(), 1);
    cairo_move_to(cr.get(), 8, 2.5);
    cairo_line_to(cr.get(), 152, 2.5);
    cairo_stroke(cr.get());
    cairo_surface_flush(cairo_get_target(cr.get()));
    // Every pixel on or beside the line counts as an edge, where 255 permits any difference. This
    // shows that nothing is inked further away; the three pixels read below pin down the row and
    // the width.
    const ZKGComparison comparison = ZKGCompareCanvases(ours, judge, 0, 255);
    EXPECT_EQ(comparison.interiorMismatches, 0u) << comparison.firstMismatch;
    EXPECT_EQ(ours.at(80, 2), kZKGColorBlack);
    EXPECT_EQ(ours.at(80, 1), 0u);
    EXPECT_EQ(ours.at(80, 3), 0u);
}

} // namespace

namespace {

// A region clip is a union of whole-pixel rectangles, and replaces or narrows the clip like any other.
TEST(ClipMatchesCairo, RegionsOfManyRectangles)
{
    std::uniform_int_distribution<int> coordinate(0, kSide - 20);
    std::uniform_int_distribution<int> size(4, 50);
    for (int seed = 0; seed < kSeeds; ++seed) {
        std::mt19937 random(seed + 300);
        std::vector<ZKGIntegerRectangle> rects;
        // The rectangles may overlap one another and reach past the canvas: up to 140 + 50 = 190
        // of 160.
        for (int i = 0; i < 6; ++i)
            rects.push_back({coordinate(random), coordinate(random), uint32_t(size(random)), uint32_t(size(random))});
        const Scene scene = randomScene(random, true, true);
        ZKGTestCanvas ours(kSide, kSide);
        ZKGTestCanvas judge(kSide, kSide);
        {
            ZKGOwnedRegion region;
            ASSERT_TRUE(ZKGRegionCreate(region.out()));
            ASSERT_TRUE(ZKGRegionAddRects(region.get(), rects.data(), rects.size()));
            ZKGOwnedContext context = ours.context();
            ZKGContextSetShouldAntialias(context.get(), true);
            // A decoy that the region must replace. If the region were intersected with it, just
            // the pixels from 3 to 11 could be inked.
            ZKGContextClipToRect(context.get(), {3, 3, 9, 9});
            ZKGContextSetClipToDeviceRegion(context.get(), region.get());
            ZKGContextSetFillColor(context.get(), kInk);
            addToContext(context.get(), scene);
            ZKGContextFill(context.get());
        }
        auto cr = judge.cairo();
        for (const ZKGIntegerRectangle& rect : rects)
            cairo_rectangle(cr.get(), rect.x, rect.y, rect.width, rect.height);
        // The rectangles all wind the same way, so this rule gives their union, where even-odd
        // would leave holes in the overlaps. It must be set before the clip, which uses it, and it
        // also governs the scene's fill, matching our context's default.
        cairo_set_fill_rule(cr.get(), CAIRO_FILL_RULE_WINDING);
        cairo_clip(cr.get());
        setCairoInk(cr.get());
        addToCairo(cr.get(), scene);
        cairo_fill(cr.get());
        cairo_surface_flush(cairo_get_target(cr.get()));
        expectAgreement(ours, judge, seed);
    }
}

} // namespace
