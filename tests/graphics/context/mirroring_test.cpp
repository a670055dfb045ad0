// A transform that mirrors the picture must mirror what is drawn, not lose it: layers, their effects, gradients and
// text all take sizes from it that come out negative.
#include "graphics/context/layer_effects.h"
#include "graphics/text/platform_font.h"
#include "graphics/text/text.h"
#include "tests/graphics/canvas_fixture.h"

#include <cmath>
#include <functional>

namespace {

constexpr uint32_t kSide = 120;

using Picture = std::function<void(ZKGContextRef)>;

// The shadow is moved by 7 and 5, unequal and both positive, so a shadow that failed to turn with
// the picture would land on the wrong side. Before blurring it covers 27 to 77 across and 30 to 70
// down.
void drawShadowedLayer(ZKGContextRef context)
{
    ZKGLayerEffects effects;
    effects.dropShadow = ZKGShadowEffect{0xC0000000, ZKGBlendMode::SourceOver, 6, 0.25f, 7, 5, false};
    effects.innerGlow = ZKGGlowEffect{0xFFFFFF00, ZKGBlendMode::SourceOver, 5, 0, true};
    ZKGContextBeginWithEffects(context, effects, {15, 20, 60, 50});
    ZKGContextSetFillColor(context, 0xFF3050C0);
    ZKGContextAddRectangle(context, {20, 25, 50, 40});
    ZKGContextFill(context);
    ZKGContextEnd(context);
}

void drawRadialGradient(ZKGContextRef context)
{
    const float offsets[] = {0, 1};
    const ZKGColor colors[] = {0xFFFF0000, 0xFF0000FF};
    // The transform carries the unit circle to an ellipse with radii 40 and 30 about 45,60.
    // Mirrored left to right, that centre belongs at 120 - 45 = 75.
    ZKGContextSetFillGradient(context, ZKGGradientFunction::Radial, offsets, colors, 2, false, false, 1,
                              {40, 0, 0, 30, 45, 60}, ZKGImageFilter::None);
    ZKGContextAddRectangle(context, {5, 20, 90, 80});
    ZKGContextFill(context);
}

void drawText(ZKGContextRef context)
{
    ZKGOwnedPlatformFont font;
    ASSERT_TRUE(ZKGPlatformFontCreate("DejaVu Sans", 16, {}, font.out()));
    const std::u16string text = u"Mirror";
    ZKGContextSetFillColor(context, kZKGColorBlack);
    ZKGContextDrawPlatformText(context, text.data(), uint32_t(text.size() * 2), {font.get(), 16}, {10, 60});
}

// Adds up the alpha bytes, ignoring colour and position, so it tells whether something was lost
// but not whether it moved. The largest sum, 120 * 120 * 255 = 3672000, fits easily.
uint32_t inkOf(const ZKGTestCanvas& canvas)
{
    uint32_t ink = 0;
    for (uint32_t y = 0; y < canvas.height(); ++y)
        for (uint32_t x = 0; x < canvas.width(); ++x)
            ink += canvas.at(x, y) >> 24;
    return ink;
}

struct MirrorCase {
    const char* name;
    Picture picture;
    int tolerance; // Gradients step in fixed point from their own side, and glyphs are placed to a quarter pixel.
    // When false, only the total ink is compared and the tolerance is not read.
    bool exact;
};

class MirroredPicture : public testing::TestWithParam<MirrorCase> {};

// Mirrored about the canvas's centre line, pixel centres map onto pixel centres, so the two must agree pixel for pixel.
TEST_P(MirroredPicture, IsThePictureMirrored)
{
    for (const bool horizontal : {true, false}) {
        ZKGTestCanvas plain(kSide, kSide);
        ZKGTestCanvas mirrored(kSide, kSide);
        // The temporary context is gone by the end of this statement, before the pixels are read.
        // The block below does the same for the mirrored canvas.
        GetParam().picture(plain.context().get());
        {
            ZKGOwnedContext context = mirrored.context();
            // Points are scaled first and then moved, so x becomes 120 - x: 20 lands at 100.
            // Scaling before translating would give -x - 120, which is off the canvas.
            ZKGContextTranslateCTM(context.get(), horizontal ? kSide : 0, horizontal ? 0 : kSide);
            ZKGContextScaleCTM(context.get(), horizontal ? -1 : 1, horizontal ? 1 : -1);
            GetParam().picture(context.get());
        }
        // Two blank canvases would agree perfectly, so the plain picture must contain something
        // first.
        ASSERT_GT(inkOf(plain), 0u);
        EXPECT_NEAR(double(inkOf(mirrored)), double(inkOf(plain)), inkOf(plain) * 0.02) << horizontal;
        if (!GetParam().exact)
            continue;
        uint32_t wrong = 0;
        for (uint32_t y = 0; y < kSide; ++y)
            for (uint32_t x = 0; x < kSide; ++x) {
                // Pixel indices mirror about 119, not 120, because the centre of pixel 0 at 0.5
                // maps to 119.5, the centre of pixel 119.
                const uint32_t mx = horizontal ? kSide - 1 - x : x;
                const uint32_t my = horizontal ? y : kSide - 1 - y;
                wrong += ZKGPixelDistance(plain.at(x, y), mirrored.at(mx, my)) > GetParam().tolerance;
            }
        EXPECT_EQ(wrong, 0u) << (horizontal ? "left to right" : "top to bottom");
    }
}

INSTANTIATE_TEST_SUITE_P(, MirroredPicture,
                         testing::Values(MirrorCase{"ShadowedLayer", drawShadowedLayer, 1, true},
                                         MirrorCase{"RadialGradient", drawRadialGradient, 3, true},
                                         MirrorCase{"Text", drawText, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

// At such sizes the gradient's determinant and coefficients no longer fit in 32 bits.
TEST(LargeGradient, KeepsItsPositionsAcrossTensOfThousandsOfPixels)
{
    // The determinant is 60000 * 60000 = 3600000000, beyond the signed 32-bit limit of 2147483647.
    constexpr float kLength = 60000;
    const float offsets[] = {0, 1};
    const ZKGColor colors[] = {0xFFFF0000, 0xFF0000FF};
    for (const float middle : {kLength / 4, kLength / 2, kLength * 3 / 4}) {
        ZKGTestCanvas canvas(kSide, 4);
        {
            ZKGOwnedContext context = canvas.context();
            // Brings the chosen position to the canvas's centre. For 15000 the shift is 60 - 15000
            // = -14940, and the rectangle from 14940 to 15060 then covers exactly the 120 pixels.
            ZKGContextTranslateCTM(context.get(), kSide / 2 - middle, 0);
            ZKGContextSetFillGradient(context.get(), ZKGGradientFunction::Linear, offsets, colors, 2, false, false, 1,
                                      {kLength, 0, 0, kLength, 0, 0}, ZKGImageFilter::None);
            ZKGContextAddRectangle(context.get(), {middle - kSide / 2, 0, kSide, 4});
            ZKGContextFill(context.get());
        }
        // At 15000 blue is 255 / 4 = 63.75, rounded to 64, and red is 191. Across the canvas the
        // colour changes by only 255 * 120 / 60000, about half a step, so one expected value
        // serves all three columns.
        const int blue = int(std::lround(255 * middle / kLength));
        for (uint32_t x : {0u, kSide / 2, kSide - 1}) {
            EXPECT_NEAR(int(canvas.at(x, 2) & 0xFF), blue, 2) << middle << " at " << x;
            EXPECT_NEAR(int(canvas.at(x, 2) >> 16 & 0xFF), 255 - blue, 2) << middle << " at " << x;
        }
    }
}

} // namespace
