// The rules of the drawing state, paints, layers and images that a caller can see in the pixels.
#include "graphics/context/immutable_image.h"
#include "graphics/context/layer_effects.h"
#include "graphics/text/platform_font.h"
#include "graphics/text/text.h"
#include "tests/graphics/canvas_fixture.h"

namespace {

constexpr ZKGColor kRed = 0xFFFF0000;

// Relies on the fill using up the path, so that a second call paints just its own rectangle.
void fillRectangle(ZKGContextRef context, const ZKGRectangle& rect)
{
    ZKGContextAddRectangle(context, rect);
    ZKGContextFill(context);
}

TEST(ContextState, AnUnmatchedRestoreStopsAllDrawing)
{
    ZKGTestCanvas canvas(8, 8);
    ZKGOwnedContext context = canvas.context();
    // Nothing was saved, so this invalidates the context. The colour and the fill that follow must
    // neither revive it nor mark the canvas.
    ZKGContextRestore(context.get());
    EXPECT_FALSE(ZKGContextIsValid(context.get()));
    ZKGContextSetFillColor(context.get(), kRed);
    fillRectangle(context.get(), {0, 0, 8, 8});
    EXPECT_EQ(canvas.at(4, 4), 0u);
}

TEST(ContextState, APathBegunTwiceStopsAllDrawingButAFillWithoutOneDoesNot)
{
    ZKGTestCanvas canvas(8, 8);
    ZKGOwnedContext context = canvas.context();
    // With no path begun these do nothing and leave the context valid.
    ZKGContextFill(context.get());
    ZKGContextStroke(context.get());
    EXPECT_TRUE(ZKGContextIsValid(context.get()));
    ZKGContextBeginPath(context.get());
    // The first path is still open here, and beginning another over it is the error.
    ZKGContextBeginPath(context.get());
    EXPECT_FALSE(ZKGContextIsValid(context.get()));
}

TEST(ContextClip, SettingReplacesAndClippingIntersects)
{
    ZKGTestCanvas canvas(100, 100);
    ZKGOwnedContext context = canvas.context();
    ZKGContextClipToRect(context.get(), {10, 10, 20, 20});
    // Across, the clips share 15 to 30, and down, 10 to 30, which gives a box 15 wide and 20 high.
    ZKGContextClipToRect(context.get(), {15, 0, 50, 50});
    EXPECT_EQ(ZKGContextGetClipBounds(context.get()), (ZKGRectangle{15, 10, 15, 20}));
    // Larger than the clip before it, so an intersection would show up as the old bounds.
    ZKGContextSetClipToRect(context.get(), {5, 6, 70, 80});
    EXPECT_EQ(ZKGContextGetClipBounds(context.get()), (ZKGRectangle{5, 6, 70, 80}));
    // A scale of zero can't be inverted, so the clip has no bounds in user space, while those on
    // the device stay as they were.
    ZKGContextScaleCTM(context.get(), 0, 0);
    EXPECT_EQ(ZKGContextGetClipBounds(context.get()), (ZKGRectangle{}));
    EXPECT_EQ(ZKGContextGetDeviceClipBounds(context.get()), (ZKGRectangle{5, 6, 70, 80}));
}

TEST(ContextClip, AnEmptyClipIsBoundedByTheUserPointAtTheDeviceOrigin)
{
    ZKGTestCanvas canvas(100, 100);
    ZKGOwnedContext context = canvas.context();
    ZKGContextTranslateCTM(context.get(), 7, 3);
    // The translation puts this at (207, 203), outside the canvas of 100 by 100, so nothing is
    // left of the clip. The device origin is (-7, -3) in user space, and the empty bounds are
    // placed there.
    ZKGContextClipToRect(context.get(), {200, 200, 5, 5});
    EXPECT_EQ(ZKGContextGetDeviceClipBounds(context.get()), (ZKGRectangle{}));
    EXPECT_EQ(ZKGContextGetClipBounds(context.get()), (ZKGRectangle{-7, -3, 0, 0}));
}

TEST(ContextPaint, TheFillColoursAlphaAppliesToGradients)
{
    ZKGTestCanvas canvas(8, 8);
    ZKGOwnedContext context = canvas.context();
    const float offsets[] = {0, 1};
    // Both stops are the same, so the expected pixel doesn't depend on its place along the
    // gradient.
    const ZKGColor colors[] = {kRed, kRed};
    ZKGContextSetFillGradient(context.get(), ZKGGradientFunction::Linear, offsets, colors, 2, false, false, 1,
                              {8, 0, 0, 8, 0, 0}, ZKGImageFilter::None);
    ZKGContextSetFillRGBAColor(context.get(), 0, 0, 0, 0.5f);
    // The gradient is set again because the colour took its place as the paint. Of that colour the
    // alpha still counts: 255 × 0.5 is 127.5, hence 127 give or take one. Its black must not, so
    // red equals alpha, as in any premultiplied pure red.
    ZKGContextSetFillGradient(context.get(), ZKGGradientFunction::Linear, offsets, colors, 2, false, false, 1,
                              {8, 0, 0, 8, 0, 0}, ZKGImageFilter::None);
    fillRectangle(context.get(), {0, 0, 8, 8});
    EXPECT_NEAR(int(canvas.at(4, 4) >> 24), 127, 1);
    EXPECT_EQ(canvas.at(4, 4) >> 24, canvas.at(4, 4) >> 16 & 0xFF);
}

// Redrawing a shape a pixel further on must not shift its pattern into another seam.
TEST(ContextPaint, TheStippleIsAnchoredAtTheShape)
{
    ZKGTestCanvas canvas(40, 20);
    ZKGOwnedContext context = canvas.context();
    ZKGContextSetFillPaintStyle(context.get(), ZKGPaintStyle::Stippled);
    ZKGContextSetFillColor(context.get(), kZKGColorBlack);
    fillRectangle(context.get(), {10, 10, 6, 6});
    // Eleven pixels further on, an odd distance, so a checkered pattern anchored at the canvas
    // would come out inverted here.
    fillRectangle(context.get(), {21, 10, 6, 6});
    for (int dy = 0; dy < 6; ++dy)
        for (int dx = 0; dx < 6; ++dx) {
            EXPECT_EQ(canvas.at(10 + dx, 10 + dy) != 0, canvas.at(21 + dx, 10 + dy) != 0);
            // Neighbours in a row must alternate, or a solid or blank fill would pass the check
            // above. The last column has no neighbour inside the shape.
            if (dx < 5)
                EXPECT_NE(canvas.at(10 + dx, 10 + dy) != 0, canvas.at(11 + dx, 10 + dy) != 0);
        }
}

TEST(ContextLayer, OpacityAppliesToTheLayerAsAWhole)
{
    ZKGTestCanvas canvas(8, 8);
    ZKGOwnedContext context = canvas.context();
    ZKGContextSetOpacity(context.get(), 0.5f);
    ZKGContextBegin(context.get(), ZKGLayerMaking::WhenNeeded);
    // Set inside the layer, this must change neither the fills nor the opacity the layer was begun
    // with.
    ZKGContextSetOpacity(context.get(), 0.1f);
    ZKGContextSetFillColor(context.get(), kRed);
    fillRectangle(context.get(), {0, 0, 8, 8});
    fillRectangle(context.get(), {0, 0, 8, 8});
    ZKGContextEnd(context.get());
    // Two opaque fills leave the layer plain red, and halving it once gives 127 in alpha and red.
    // Halving each fill instead would have built up to about three quarters, near 0xBF.
    EXPECT_EQ(canvas.at(3, 3), 0x7F7F0000u);
    EXPECT_TRUE(ZKGContextIsValid(context.get()));
}

TEST(ContextLayer, AHardDropShadowIsTheLayerMovedByItsOffset)
{
    ZKGTestCanvas canvas(20, 20);
    ZKGOwnedContext context = canvas.context();
    ZKGLayerEffects effects;
    effects.dropShadow = ZKGShadowEffect{0xFF0000FF, ZKGBlendMode::SourceOver, 0, 0, 3, 4, false};
    ZKGContextBeginWithEffects(context.get(), effects, {2, 2, 6, 6});
    ZKGContextSetFillColor(context.get(), kRed);
    fillRectangle(context.get(), {2, 2, 6, 6});
    ZKGContextEnd(context.get());
    EXPECT_EQ(canvas.at(4, 4), kRed);
    // The square covers 2 to 7 both ways, so its shadow covers 5 to 10 across and 6 to 11 down.
    // This is the shadow's last pixel and (11, 12) is just past it; (4, 9) lies below the square
    // and left of the shadow.
    EXPECT_EQ(canvas.at(10, 11), 0xFF0000FFu);
    EXPECT_EQ(canvas.at(11, 12), 0u);
    EXPECT_EQ(canvas.at(4, 9), 0u);
}

TEST(ContextLayer, AnOpaqueOverlayKeepsTheLayersAlpha)
{
    ZKGTestCanvas canvas(8, 8);
    ZKGOwnedContext context = canvas.context();
    ZKGLayerEffects effects;
    effects.colorOverlay = ZKGColorOverlayEffect{0xFF00FF00, ZKGBlendMode::SourceOver};
    ZKGContextBeginWithEffects(context.get(), effects, {0, 0, 8, 8});
    ZKGContextSetFillColor(context.get(), kRed);
    // Fills just the left half of the layer's bounds, so an overlay painted over the whole bounds
    // would show at (6, 1).
    fillRectangle(context.get(), {0, 0, 4, 8});
    ZKGContextEnd(context.get());
    EXPECT_EQ(canvas.at(1, 1), 0xFF00FF00u);
    EXPECT_EQ(canvas.at(6, 1), 0u);
}

TEST(ContextImage, MasksTakeTheFillColourAndImagesTheOpacity)
{
    uint8_t mask[4] = {0xFF, 0x80, 0x00, 0xFF};
    ZKGOwnedImage alpha;
    ASSERT_TRUE(ZKGImageCreateWithRaster({ZKGRasterFormat::Alpha, 2, 2, 2, mask}, alpha.out()));
    uint32_t pixel = 0;
    ASSERT_TRUE(ZKGImageGetPixel(alpha.get(), 1, 0, pixel));
    // A mask's pixel is read as its bare alpha in the low byte, with no colour.
    EXPECT_EQ(pixel, 0x00000080u);
    EXPECT_FALSE(ZKGImageGetPixel(alpha.get(), 2, 0, pixel));
    // The largest column there is: a bounds check that added one to it would wrap to zero and let
    // it through.
    EXPECT_FALSE(ZKGImageGetPixel(alpha.get(), uint32_t(-1), 0, pixel));

    ZKGTestCanvas canvas(4, 2);
    ZKGOwnedContext context = canvas.context();
    ZKGContextSetFillColor(context.get(), kRed);
    ZKGContextSetOpacity(context.get(), 0.5f);
    ZKGContextDrawImage(context.get(), alpha.get(), {0, 0, 2, 2}, ZKGImageFilter::High);
    // The opacity of 0.5 is not applied to the mask, whose full alpha gives the plain fill colour.
    // The mask's byte for (0, 1) is zero, so that pixel stays clear.
    EXPECT_EQ(canvas.at(0, 0), kRed);
    EXPECT_EQ(canvas.at(0, 1), 0u);

    uint32_t opaque[4] = {kRed, kRed, kRed, kRed};
    ZKGContextDrawPixels(context.get(), {ZKGRasterFormat::Premultiplied, 2, 2, 8, opaque}, {2, 0, 2, 2},
                         ZKGImageFilter::None);
    // The opacity does apply here, taking 255 to 127, and the fill colour plays no part.
    EXPECT_EQ(canvas.at(3, 1), 0x7F7F0000u);
}

TEST(ContextImage, ThePixelReadersAnswerTheContextsOwnBitmapInsideALayer)
{
    ZKGTestCanvas canvas(6, 4);
    ZKGOwnedContext context = canvas.context();
    // Always forces a layer even though nothing calls for one, so the readers could be caught
    // answering with the layer's bitmap.
    ZKGContextBegin(context.get(), ZKGLayerMaking::Always);
    EXPECT_EQ(ZKGContextGetPixelPtr(context.get()), canvas.row(0));
    EXPECT_EQ(ZKGContextGetWidth(context.get()), 6u);
    EXPECT_EQ(ZKGContextGetHeight(context.get()), 4u);
    ZKGContextEnd(context.get());
    EXPECT_FALSE(ZKGImageIsValid(nullptr));
}

TEST(ContextImage, UnpremultipliedPixelsArePremultipliedOnTheWayIn)
{
    uint32_t pixel = 0x80FF0000;
    ZKGOwnedImage image;
    ASSERT_TRUE(ZKGImageCreateWithRaster({ZKGRasterFormat::Unpremultiplied, 1, 1, 4, &pixel}, image.out()));
    ZKGRaster raster;
    ASSERT_TRUE(ZKGImageGetRaster(image.get(), raster));
    EXPECT_EQ(raster.format, ZKGRasterFormat::Premultiplied);
    uint32_t read = 0;
    ASSERT_TRUE(ZKGImageGetPixel(image.get(), 0, 0, read));
    // Red becomes 255 × 128 / 255 = 128, or 0x80, and the alpha is kept.
    EXPECT_EQ(read, 0x80800000u);
    EXPECT_TRUE(ZKGImageHasPartialTransparency(image.get()));
    // The caller's own pixel must keep its value, so the conversion can't be done in place.
    EXPECT_EQ(pixel, 0x80FF0000u);
}

TEST(ContextText, AnEmptyTextMeasuresNothingAndDrawsNothing)
{
    ZKGOwnedPlatformFont font;
    ASSERT_TRUE(ZKGPlatformFontCreate("DejaVu Sans", 12, {}, font.out()));
    // Measuring an empty text has to work without a context.
    EXPECT_EQ(ZKGContextMeasurePlatformText(nullptr, u"", 0, {font.get(), 12}, {}), 0);
    ZKGTestCanvas canvas(8, 8);
    ZKGOwnedContext context = canvas.context();
    ZKGContextDrawPlatformText(context.get(), u"", 0, {font.get(), 12}, {0, 6});
    EXPECT_TRUE(ZKGContextIsValid(context.get()));
}

} // namespace
