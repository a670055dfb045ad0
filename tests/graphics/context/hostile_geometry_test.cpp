// Scripts can pass any numbers at all. Huge, singular and not-a-number geometry must neither crash nor hang the
// library, and must leave the context drawing normally afterwards.
#include "graphics/context/layer_effects.h"
#include "graphics/text/platform_font.h"
#include "graphics/text/text.h"
#include "tests/graphics/canvas_fixture.h"

#include <limits>

namespace {

// These values break arithmetic in different ways. Ordered comparisons with NaN are false, and
// infinity minus infinity gives NaN. 1e30 is an ordinary finite float, yet its square overflows to
// infinity, and the square of 1e-30 underflows to zero.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kHuge = 1e30f;
constexpr float kTiny = 1e-30f;

using Drawing = void (*)(ZKGContextRef);

// Only the middle of the path can be hostile: it starts at 10,10 and ends at 50,50, while far ends
// the line and lends one coordinate to each control point. With a plain far such as {30, 40} the
// whole path is finite, so the case then tests the stroke state or transform set before the call.
void strokeZigzag(ZKGContextRef context, ZKGPoint far)
{
    ZKGContextSetShouldAntialias(context, true);
    ZKGContextMoveTo(context, {10, 10});
    ZKGContextLineTo(context, far);
    ZKGContextCubicTo(context, {far.x, 5}, {5, far.y}, {50, 50});
    ZKGContextStroke(context);
}

// The name becomes part of the test's name, so it must be unique and use only letters, digits and
// underscores. The drawing is a plain function pointer, so the lambdas cannot capture anything.
struct HostileCase {
    const char* name;
    Drawing draw;
};

const HostileCase kCases[] = {
    {"NaNPoints",
     [](ZKGContextRef c) {
         strokeZigzag(c, {kNaN, 20});
     }},
    {"InfinitePoints",
     [](ZKGContextRef c) {
         strokeZigzag(c, {kInfinity, -kInfinity});
     }},
    {"HugePoints",
     [](ZKGContextRef c) {
         strokeZigzag(c, {kHuge, -kHuge});
     }},
    {"HugeAliasedPolygon",
     [](ZKGContextRef c) {
         const ZKGPoint points[] = {{-kHuge, 5}, {kHuge, 7}, {3, kHuge}, {40, 40}};
         ZKGContextAddPolygon(c, points, 4);
         ZKGContextFill(c);
     }},
    {"HugeCurves",
     [](ZKGContextRef c) {
         ZKGContextSetShouldAntialias(c, true);
         ZKGContextMoveTo(c, {0, 0});
         ZKGContextCubicTo(c, {1e9f, -1e9f}, {-1e9f, 1e9f}, {60, 60});
         ZKGContextFill(c);
     }},
    {"HugeStrokeWidth",
     [](ZKGContextRef c) {
         ZKGContextSetStrokeWidth(c, kHuge);
         strokeZigzag(c, {30, 40});
     }},
    {"NaNStrokeWidthAndMiter",
     [](ZKGContextRef c) {
         ZKGContextSetStrokeWidth(c, kNaN);
         ZKGContextSetStrokeMiterLimit(c, kNaN);
         strokeZigzag(c, {30, 40});
     }},
    {"TinyDashes",
     [](ZKGContextRef c) {
         // One dash and gap take 2e-30 of a line about 1e30 long, which makes some 5e59 repeats,
         // far too many to walk one by one. Adding 1e-30 to a float such as 10 does not even
         // change it.
         const float dashes[] = {kTiny, kTiny};
         ZKGContextSetStrokeDashes(c, dashes, 2, 0);
         ZKGContextSetStrokeWidth(c, 2);
         strokeZigzag(c, {kHuge, 40});
     }},
    {"NaNAndNegativeDashes",
     [](ZKGContextRef c) {
         const float dashes[] = {kNaN, -5, kInfinity, 3};
         ZKGContextSetStrokeDashes(c, dashes, 4, kNaN);
         strokeZigzag(c, {30, 40});
     }},
    {"TooManyDashes",
     [](ZKGContextRef c) {
         std::vector<float> dashes(1000, 0.5f);
         ZKGContextSetStrokeDashes(c, dashes.data(), uint32_t(dashes.size()), 0);
         ZKGContextSetStrokeWidth(c, 0);
         strokeZigzag(c, {kHuge, 40});
     }},
    {"SingularTransform",
     [](ZKGContextRef c) {
         // Zero in x puts every point on one vertical line and makes the determinant 0 * 5 = 0, so
         // this transform has no inverse.
         ZKGContextScaleCTM(c, 0, 5);
         strokeZigzag(c, {30, 40});
         ZKGContextAddEllipse(c, {20, 20}, {10, 10}, 0);
         ZKGContextFill(c);
     }},
    {"NaNTransform",
     [](ZKGContextRef c) {
         ZKGContextConcatCTM(c, {kNaN, 0, 0, 1, kNaN, 0});
         ZKGContextAddRectangle(c, {1, 1, 20, 20});
         ZKGContextFill(c);
     }},
    {"HugeRotatedRectangle",
     [](ZKGContextRef c) {
         ZKGContextRotateCTM(c, 33);
         // The right edge is at infinity and the bottom edge at -1e30 + 1e30 = 0. The rotation by
         // 33 mixes both coordinates into each corner.
         ZKGContextAddRoundedRectangle(c, {-kHuge, -kHuge, kInfinity, kHuge}, {kHuge, kNaN});
         ZKGContextFill(c);
     }},
    {"HostileEllipsesAndArcs",
     [](ZKGContextRef c) {
         ZKGContextAddEllipse(c, {20, 20}, {kNaN, kHuge}, kInfinity);
         ZKGContextAddArc(c, {20, 20}, {kHuge, 3}, 0, -kHuge, kHuge);
         // Near 1e20 neighbouring floats are about 8.8e12 apart, so taking 360 from such an angle
         // leaves it unchanged, and a loop that reduced it turn by turn would never finish.
         ZKGContextAddSector(c, {20, 20}, {10, 10}, 0, 0, 1e20f);
         ZKGContextMoveTo(c, {0, 0});
         ZKGContextEllipticArcToWithFlags(c, {.largeArc = true, .sweep = true}, {kTiny, kHuge}, kNaN, {50, 50});
         ZKGContextFillAndStroke(c);
     }},
    {"HostileClips",
     [](ZKGContextRef c) {
         ZKGContextClipToRect(c, {kNaN, 0, kHuge, kInfinity});
         ZKGContextSetClipToRect(c, {-kHuge, -kHuge, kInfinity, kInfinity});
         ZKGContextAddEllipse(c, {kHuge, 0}, {kHuge, kHuge}, 0);
         ZKGContextClipToPath(c);
         ZKGContextAddRectangle(c, {0, 0, 64, 64});
         ZKGContextFill(c);
     }},
    {"HostileGradients",
     [](ZKGContextRef c) {
         const float offsets[] = {kNaN, -1, kHuge};
         const ZKGColor colors[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
         // The loop counts on the functions being numbered without gaps from 0 and on SqrtXY being
         // the last. The count of 4000000000 fits uint32_t but is beyond a signed 32-bit integer.
         for (uint32_t function = 0; function <= uint32_t(ZKGGradientFunction::SqrtXY); ++function) {
             ZKGContextSetFillGradient(c, ZKGGradientFunction(function), offsets, colors, 3, true, true, 4000000000u,
                                       {kHuge, kTiny, kNaN, 0, kHuge, -kHuge}, ZKGImageFilter::High);
             ZKGContextAddRectangle(c, {0, 0, 64, 64});
             ZKGContextFill(c);
         }
     }},
    {"HostileLayerEffects",
     [](ZKGContextRef c) {
         ZKGLayerEffects effects;
         effects.dropShadow = ZKGShadowEffect{0xFF000000, ZKGBlendMode::Multiply, kHuge, kNaN, kInfinity, -kHuge, true};
         effects.outerGlow = ZKGGlowEffect{0xFFFFFF00, ZKGBlendMode::Screen, 1e6f, 1, false};
         effects.innerGlow = ZKGGlowEffect{0xFF00FFFF, ZKGBlendMode::SourceOver, kNaN, kHuge, true};
         effects.innerShadow = ZKGShadowEffect{0xFF0000FF, ZKGBlendMode::SourceOver, -5, 2, kNaN, 3, false};
         ZKGContextBeginWithEffects(c, effects, {kNaN, -kHuge, kHuge, kInfinity});
         ZKGContextAddRectangle(c, {5, 5, 30, 30});
         ZKGContextFill(c);
         ZKGContextEnd(c);
     }},
    {"HostileText",
     [](ZKGContextRef c) {
         ZKGOwnedPlatformFont font;
         // A failed assertion returns from this lambda only, and the test body then goes on to
         // draw its square.
         ASSERT_TRUE(ZKGPlatformFontCreate("DejaVu Sans", 12, {}, font.out()));
         const std::u16string text = u"Hostile \u0645\u0631\u062D\u0628\u0627 \xFFFF\xD800";
         ZKGContextDrawPlatformText(c, text.data(), uint32_t(text.size() * 2), {font.get(), 12}, {kNaN, kHuge});
         // The scales multiply, so the order matters: at 1e7 a 12 unit font becomes 1.2e8 units
         // high, and once the zero scale is applied no later scale can bring the transform back.
         ZKGContextScaleCTM(c, 1e7f, 1e7f);
         ZKGContextDrawPlatformText(c, text.data(), uint32_t(text.size() * 2), {font.get(), 12}, {0, 1});
         ZKGContextScaleCTM(c, 0, 0);
         ZKGContextDrawPlatformText(c, text.data(), uint32_t(text.size() * 2), {font.get(), 12}, {0, 1});
     }},
    {"HostileImages",
     [](ZKGContextRef c) {
         uint32_t pixels[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x80808080};
         ZKGContextDrawPixels(c, {ZKGRasterFormat::Premultiplied, 2, 2, 8, pixels}, {kNaN, 0, kHuge, kHuge},
                              ZKGImageFilter::High);
         ZKGContextDrawPixels(c, {ZKGRasterFormat::Premultiplied, 2, 2, 8, pixels}, {0, 0, kTiny, 1e9f},
                              ZKGImageFilter::Low);
     }},
};

class HostileGeometry : public testing::TestWithParam<HostileCase> {};

// Afterwards a plain square must still come out right, on a fresh state.
TEST_P(HostileGeometry, LeavesTheContextDrawing)
{
    ZKGTestCanvas canvas(64, 64);
    ZKGOwnedContext context = canvas.context();
    {
        // Leaving this block undoes the transform, clip and stroke settings of the case, so the
        // square below does not inherit them.
        ZKGScopedState state(context.get());
        ZKGContextSetFillColor(context.get(), 0xFF406080);
        ZKGContextSetStrokeColor(context.get(), 0xFF804020);
        GetParam().draw(context.get());
    }
    // A case may leave the context invalid. The test then passes on the drawing having returned at
    // all.
    if (!ZKGContextIsValid(context.get()))
        return;
    ZKGContextSetClipToRect(context.get(), {0, 0, 64, 64});
    ZKGContextSetFillColor(context.get(), kZKGColorWhite);
    // The square covers pixels 60 to 63 each way, so 61,61 lies inside it, away from its edges.
    // White is neither of the colours set before the case, so their paint cannot pass for it.
    ZKGContextAddRectangle(context.get(), {60, 60, 4, 4});
    ZKGContextFill(context.get());
    EXPECT_EQ(canvas.at(61, 61), kZKGColorWhite);
}

INSTANTIATE_TEST_SUITE_P(, HostileGeometry, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
