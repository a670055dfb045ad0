// The engine redraws a window in tiles, so a picture drawn tile by tile must equal the same picture drawn whole.
#include "graphics/context/layer_effects.h"
#include "graphics/text/platform_font.h"
#include "graphics/text/text.h"
#include "tests/graphics/canvas_fixture.h"

#include <functional>

namespace {

constexpr uint32_t kWidth = 240;
constexpr uint32_t kHeight = 180;

void drawShapes(ZKGContextRef context)
{
    ZKGContextSetFillColor(context, 0xFFE8E0D0);
    ZKGContextAddRectangle(context, {0, 0, kWidth, kHeight});
    ZKGContextFill(context);

    ZKGContextSetShouldAntialias(context, true);
    ZKGContextSetFillColor(context, 0xC0206090);
    ZKGContextAddEllipse(context, {70, 60}, {55, 35}, 30);
    ZKGContextFill(context);

    ZKGContextSetStrokeColor(context, 0xFF802020);
    ZKGContextSetStrokeWidth(context, 7);
    ZKGContextSetStrokeJoinStyle(context, ZKGJoinStyle::Round);
    const float dashes[] = {18, 6};
    ZKGContextSetStrokeDashes(context, dashes, 2, 3);
    ZKGContextMoveTo(context, {10, 170});
    ZKGContextCubicTo(context, {60, -40}, {180, 260}, {230, 20});
    ZKGContextStroke(context);

    ZKGContextSetShouldAntialias(context, false);
    ZKGContextSetFillPaintStyle(context, ZKGPaintStyle::Stippled);
    ZKGContextSetFillColor(context, 0xFF104010);
    ZKGContextAddRoundedRectangle(context, {130, 95, 90, 70}, {12, 12});
    ZKGContextFill(context);
}

void drawLayer(ZKGContextRef context)
{
    ZKGLayerEffects effects;
    effects.dropShadow = ZKGShadowEffect{0xA0000000, ZKGBlendMode::SourceOver, 9, 0.3f, 6, 8, false};
    effects.outerGlow = ZKGGlowEffect{0xFFFFD040, ZKGBlendMode::Screen, 6, 0, false};
    ZKGContextBeginWithEffects(context, effects, {95, 40, 80, 80});
    ZKGContextSetFillColor(context, 0xFF3050C0);
    ZKGContextAddRectangle(context, {105, 50, 60, 60});
    ZKGContextFill(context);
    ZKGContextEnd(context);
}

void drawText(ZKGContextRef context)
{
    ZKGOwnedPlatformFont font;
    ASSERT_TRUE(ZKGPlatformFontCreate("DejaVu Sans", 19, {}, font.out()));
    const ZKGFont description{font.get(), 19};
    const std::u16string text = u"Tiles join without seams";
    ZKGContextSetFillColor(context, kZKGColorBlack);
    ZKGContextDrawPlatformText(context, text.data(), uint32_t(text.size() * 2), description, {8.3f, 118.6f});
}

constexpr float kOffsets[] = {0, 0.4f, 1};
constexpr ZKGColor kColors[] = {0xFFFF0000, 0x8000FF00, 0xFF0000FF};

void drawLinearGradient(ZKGContextRef context)
{
    const auto linear = ZKGAffineTransform{180, 40, -30, 120, 20, 10};
    ZKGContextSetFillGradient(context, ZKGGradientFunction::Linear, kOffsets, kColors, 3, false, false, 1, linear,
                              ZKGImageFilter::None);
    ZKGContextAddRectangle(context, {0, 0, kWidth, kHeight});
    ZKGContextFill(context);
}

void drawRadialGradient(ZKGContextRef context)
{
    const auto radial = ZKGAffineTransform{70, 0, 0, 50, 120, 130};
    ZKGContextSetFillGradient(context, ZKGGradientFunction::Radial, kOffsets, kColors, 3, true, false, 3, radial,
                              ZKGImageFilter::None);
    ZKGContextAddRectangle(context, {0, 0, kWidth, kHeight});
    ZKGContextFill(context);
}

void drawConicalGradient(ZKGContextRef context)
{
    const auto conical = ZKGAffineTransform{60, 20, -20, 60, 140, 120};
    ZKGContextSetFillGradient(context, ZKGGradientFunction::Conical, kOffsets, kColors, 3, false, true, 2, conical,
                              ZKGImageFilter::High);
    ZKGContextAddRectangle(context, {0, 0, kWidth, kHeight});
    ZKGContextFill(context);
}

using Picture = std::function<void(ZKGContextRef)>;

ZKGTestCanvas drawWhole(const Picture& picture)
{
    ZKGTestCanvas canvas(kWidth, kHeight);
    picture(canvas.context().get());
    return canvas;
}

// Each tile is its own canvas, with the picture moved so that the tile's corner is at its origin. Gives the number of
// pixels that differ from the whole by more than the tolerance.
uint32_t countTileDifferences(const Picture& picture, uint32_t tileWidth, uint32_t tileHeight, int tolerance)
{
    const ZKGTestCanvas whole = drawWhole(picture);
    uint32_t count = 0;
    for (uint32_t top = 0; top < kHeight; top += tileHeight) {
        for (uint32_t left = 0; left < kWidth; left += tileWidth) {
            ZKGTestCanvas tile(tileWidth, tileHeight);
            {
                ZKGOwnedContext context = tile.context();
                ZKGContextTranslateCTM(context.get(), -float(left), -float(top));
                picture(context.get());
            }
            for (uint32_t y = 0; y < tileHeight && top + y < kHeight; ++y)
                for (uint32_t x = 0; x < tileWidth && left + x < kWidth; ++x)
                    count += ZKGPixelDistance(tile.at(x, y), whole.at(left + x, top + y)) > tolerance;
        }
    }
    return count;
}

struct TileCase {
    const char* name;
    Picture picture;
    int tolerance;
    uint32_t seamPixels =
        0; // Where a gradient jumps from its last colour to its first, a pixel or two of each row may fall either way.
};

class TilesEqualWhole : public testing::TestWithParam<TileCase> {};

TEST_P(TilesEqualWhole, InAnyTileSize)
{
    for (const auto& [width, height] : {std::pair{64u, 64u}, {37u, 53u}, {240u, 7u}})
        EXPECT_LE(countTileDifferences(GetParam().picture, width, height, GetParam().tolerance), GetParam().seamPixels)
            << width << " by " << height;
}

// A gradient is stepped across the canvas in fixed point from the canvas's own origin, and each step is short by less
// than a 65535th of the gradient, so tiles drift apart by up to a level for each 256 pixels and each time the colours
// run through a stop (2.5 times here in the 0.4 segment, and three times that when repeated three times). An angle
// magnifies that drift near its centre.
INSTANTIATE_TEST_SUITE_P(, TilesEqualWhole,
                         testing::Values(TileCase{"Shapes", drawShapes, 0}, TileCase{"LayerEffects", drawLayer, 0},
                                         TileCase{"Text", drawText, 0},
                                         TileCase{"LinearGradient", drawLinearGradient, 3},
                                         TileCase{"RadialGradient", drawRadialGradient, 8},
                                         TileCase{"ConicalGradient", drawConicalGradient, 6, 2 * kHeight}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
