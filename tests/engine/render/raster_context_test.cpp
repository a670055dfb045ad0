// The raster context: its first state, fills, strokes and stipples.
#include "foundation/name.h"
#include "graphics/context/context.h"
#include "graphics/context/immutable_image.h"
#include "render/bitmap_effects.h"
#include "render/font.h"
#include "render/gradient_fill.h"
#include "render/path.h"
#include "render/pattern.h"
#include "render/raster_context.h"
#include "support/text_bridge.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Pixels hold alpha, red, green and blue from the high byte down. These are the values read back
// from memory; kRedColor is the same red as the context takes it.
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kClear = 0;
constexpr ZKColor kRedColor = ZKColorFromBytes(255, 0, 0);

// A transparent canvas that draws in red with hairlines.
class Canvas {
public:
    // The context draws straight into the vector, so the pixels must be declared before it and
    // must not be resized while it lives. Members are initialised in the order of their
    // declaration, not of this list.
    Canvas(uint32_t width, uint32_t height)
        : m_width(width), m_pixels(size_t(width) * height, kClear),
          m_context(width, height, width * 4, m_pixels.data(), ZKGContextAlpha::Transparent)
    {
        m_context.setForeground(kRedColor);
    }

    ZKRasterContext& context() { return m_context; }
    uint32_t at(uint32_t x, uint32_t y) const { return m_pixels[y * m_width + x]; }
    uint32_t alphaAt(uint32_t x, uint32_t y) const { return at(x, y) >> 24; }
    size_t countOf(uint32_t pixel) const { return size_t(std::ranges::count(m_pixels, pixel)); }
    // Counts whatever is not wholly clear, so the faint pixels of a smooth edge are included.
    size_t painted() const { return m_pixels.size() - countOf(kClear); }

    // One character a pixel: '#' for the given colour, '.' for clear and '?' for anything else.
    std::string row(uint32_t y, uint32_t pixel = kRed) const
    {
        // A '?' hides which colour was found, so tests with two colours read the same row twice,
        // once for each.
        std::string text;
        for (uint32_t x = 0; x < m_width; x++)
            text += at(x, y) == pixel ? '#' : at(x, y) == kClear ? '.' : '?';
        return text;
    }

private:
    uint32_t m_width;
    std::vector<uint32_t> m_pixels;
    ZKRasterContext m_context;
};

TEST(RasterContext, AnOpaqueStippleFillsItsGapsWithTheBackground)
{
    constexpr ZKColor kWhiteColor = ZKColorFromBytes(255, 255, 255);
    struct Case {
        ZKFillStyle style;
        const char* gaps;
    };
    // Red where the stipple is set; white or clear between, by the style.
    for (Case test : {Case{ZKFillStyle::Stippled, "."}, Case{ZKFillStyle::OpaqueStippled, "W"}}) {
        // Names the style's gap in failure messages, since both cases run through the same lines.
        SCOPED_TRACE(test.gaps);
        Canvas canvas(6, 5);
        ZKRasterContext& context = canvas.context();
        // Set for both styles, so the first case also shows that a plain stipple leaves the
        // background colour unused.
        context.setBackground(kWhiteColor);
        // No pattern is passed, so the context's own stipple is used.
        context.setFillStyle(test.style);
        context.fillRect(ZKRectangleMake(0, 0, 4, 2));
        context.drawLine(0, 3, 5, 3);
        // Hides the canvas's own row because white needs a letter here. Anything neither red nor
        // white reads as '.'.
        auto row = [&](uint32_t y) {
            std::string text;
            for (uint32_t x = 0; x < 6; x++)
                text += canvas.at(x, y) == kRed ? 'R' : canvas.at(x, y) == kWhite ? 'W' : '.';
            return text;
        };
        std::string gap = test.gaps;
        // The last two columns lie outside the four-pixel fill and stay clear in both styles.
        EXPECT_EQ(row(0), gap + "R" + gap + "R..");
        EXPECT_EQ(row(1), "R" + gap + "R" + gap + "..");
        EXPECT_EQ(row(2), "......");
        // A stroke is stippled the same way.
        EXPECT_EQ(row(3), gap + "R" + gap + "R" + gap + "R");
    }
}

TEST(RasterContext, StartsInTheDocumentedState)
{
    Canvas canvas(4, 4);
    ZKRasterContext& context = canvas.context();
    // Other tests lean on these defaults, such as the solid fill and the line width of 0, which
    // still draws one pixel wide.
    EXPECT_EQ(context.getInk(), ZKInk::SrcCopy);
    EXPECT_EQ(context.getOpacity(), kZKOpacityOpaque);
    EXPECT_EQ(context.getFillStyle().style, ZKFillStyle::Solid);
    ZKLineAttributes line = context.getLineAttributes();
    EXPECT_EQ(line.width, 0);
    EXPECT_EQ(line.cap, ZKCapStyle::Butt);
    EXPECT_EQ(line.join, ZKJoinStyle::Bevel);
    EXPECT_EQ(context.getType(), ZKContextType::Raster);
    EXPECT_EQ(context.getClip(), ZKRectangleMake(0, 0, 4, 4));
}

TEST(RasterContext, FillsAndStrokesRectanglesOnWholePixels)
{
    Canvas canvas(8, 6);
    canvas.context().fillRect(ZKRectangleMake(1, 1, 3, 2));
    // The outline takes columns 5 to 7 and rows 0 to 3, the same pixels a fill would cover. It
    // runs through the centres of the edge pixels, so nothing lands outside the rectangle.
    canvas.context().drawRect(ZKRectangleMake(5, 0, 3, 4));
    EXPECT_EQ(canvas.row(0), ".....###");
    EXPECT_EQ(canvas.row(1), ".###.#.#");
    EXPECT_EQ(canvas.row(2), ".###.#.#");
    EXPECT_EQ(canvas.row(3), ".....###");
    EXPECT_EQ(canvas.row(4), "........");
}

TEST(RasterContext, InsetKeepsAWideStrokeInsideTheRectangle)
{
    Canvas canvas(8, 8);
    // A right angle needs a miter of about 1.41 line widths, well below the limit of 10 set next,
    // so the corners stay square. The default bevel would cut them.
    canvas.context().setLineAttributes({2, ZKLineStyle::Solid, ZKCapStyle::Butt, ZKJoinStyle::Miter});
    canvas.context().setMiterLimit(10);
    // A stroke lies half on each side of its path, so a width of 2 would reach one pixel out.
    // Inset by that pixel, it fills columns 1, 2, 5 and 6 and leaves 3 and 4 open.
    canvas.context().drawRect(ZKRectangleMake(1, 1, 6, 6), ZKShapeInset::HalfLine);
    EXPECT_EQ(canvas.row(0), "........");
    EXPECT_EQ(canvas.row(1), ".######.");
    EXPECT_EQ(canvas.row(3), ".##..##.");
    EXPECT_EQ(canvas.row(7), "........");
}

TEST(RasterContext, LinesRunThroughPixelCentresAndAPointIsADot)
{
    Canvas canvas(6, 4);
    // Both end pixels are painted, so 0 to 5 makes six pixels. With the dot below that is the
    // total of seven.
    canvas.context().drawLine(0, 1, 5, 1);
    ZKPoint dot[] = {{2, 3}};
    // A list of one point has no length to stroke but must still leave a mark.
    canvas.context().drawLines(dot);
    EXPECT_EQ(canvas.row(0), "......");
    EXPECT_EQ(canvas.row(1), "######");
    EXPECT_EQ(canvas.row(2), "......");
    EXPECT_EQ(canvas.alphaAt(2, 3), 0xFFu);
    EXPECT_EQ(canvas.painted(), 7u);
}

TEST(RasterContext, PolygonsAreFilledAQuarterPixelIn)
{
    Canvas canvas(6, 6);
    // The far edges are exclusive: corners at 1 and 4 fill pixels 1 to 3. No blended edge may
    // appear, since row would show it as '?'.
    ZKPoint square[] = {{1, 1}, {4, 1}, {4, 4}, {1, 4}};
    canvas.context().fillPolygon(square);
    EXPECT_EQ(canvas.row(0), "......");
    EXPECT_EQ(canvas.row(1), ".###..");
    EXPECT_EQ(canvas.row(3), ".###..");
    EXPECT_EQ(canvas.row(4), "......");
}

// Inks, like opacity, apply as a layer ends. The bitwise ones work where both layers have pixels.
TEST(RasterContext, InksAboveTheLastDrawAsSourceOver)
{
    Canvas canvas(4, 1);
    canvas.context().setForeground(ZKColorFromBytes(255, 255, 255));
    canvas.context().fillRect(ZKRectangleMake(0, 0, 4, 1));
    canvas.context().setForeground(kRedColor);
    // The ink is set before the layer begins because it governs how the finished layer joins the
    // canvas. The layer is forced so that there is one to join.
    auto fillInLayer = [&](ZKInk ink, int16_t x) {
        canvas.context().setInk(ink);
        canvas.context().beginLayer(ZKGLayerMaking::Always);
        canvas.context().fillRect(ZKRectangleMake(x, 0, 2, 1));
        canvas.context().endLayer();
    };
    // Noop drops the layer, so the first two columns stay white.
    fillInLayer(ZKInk::Noop, 0);
    // 50 is past the named inks. It is drawn as source over, yet the getter below still returns 50
    // and not a replacement.
    fillInLayer(ZKInk(50), 2);
    EXPECT_EQ(canvas.context().getInk(), ZKInk(50));
    // The two readings together prove two white pixels followed by two red ones.
    EXPECT_EQ(canvas.row(0, kWhite), "##??");
    EXPECT_EQ(canvas.row(0, kRed), "??##");
}

TEST(RasterContext, OpacityIsKeptAndAppliesToLayers)
{
    Canvas canvas(2, 1);
    canvas.context().setOpacity(128);
    EXPECT_EQ(canvas.context().getOpacity(), 128);
    canvas.context().beginLayer(ZKGLayerMaking::Always);
    // Changing the opacity inside the layer must not affect how the layer itself is laid down:
    // that uses the 128 in force when it began. The fill is opaque within it, so the result is
    // exactly 128.
    canvas.context().setOpacity(255);
    canvas.context().fillRect(ZKRectangleMake(0, 0, 2, 1));
    canvas.context().endLayer();
    EXPECT_EQ(canvas.alphaAt(0, 0), 128u);
}

TEST(RasterContext, DashesTakeTheirLengthsFromBytesAndAZeroIsVisible)
{
    Canvas canvas(12, 2);
    const uint8_t dashes[] = {2, 1};
    // The lengths are kept while the style is solid and take effect once it becomes dashed,
    // without being set again.
    canvas.context().setDashes(0, dashes);
    canvas.context().drawLine(0, 0, 12, 0);
    EXPECT_EQ(canvas.row(0), "############") << "dashes wait for the dashed line style";
    canvas.context().setLineAttributes({0, ZKLineStyle::Dashed, ZKCapStyle::Butt, ZKJoinStyle::Bevel});
    canvas.context().drawLine(0, 1, 12, 1);
    // Two pixels on and one off repeat every three, four times over the twelve columns.
    EXPECT_EQ(canvas.row(1), "##.##.##.##.");

    // A dash of length 0 would vanish if taken literally. It must leave dots, but the gaps of 4
    // must remain, hence both a lower and an upper bound.
    const uint8_t zeroDash[] = {0, 4};
    Canvas dotted(12, 1);
    dotted.context().setLineAttributes({1, ZKLineStyle::Dashed, ZKCapStyle::Round, ZKJoinStyle::Bevel});
    dotted.context().setDashes(0, zeroDash);
    dotted.context().drawLine(0, 0, 12, 0);
    EXPECT_GT(dotted.painted(), 0u);
    EXPECT_LT(dotted.painted(), 12u);
}

TEST(RasterContext, CapFlagsOfTheCallerAreDroppedAndUnknownStylesKept)
{
    Canvas canvas(1, 1);
    // The two values are treated differently: cap 7 is reduced to a known style, Square, while
    // join 9 comes back as it was given.
    canvas.context().setLineAttributes({3, ZKLineStyle::Solid, ZKCapStyle(7), ZKJoinStyle(9)});
    ZKLineAttributes line = canvas.context().getLineAttributes();
    EXPECT_EQ(line.cap, ZKCapStyle::Square);
    EXPECT_EQ(line.join, ZKJoinStyle(9));
    // Unchanged is stored like any other cap; the getter does not answer with the Square set
    // before.
    canvas.context().setLineAttributes({3, ZKLineStyle::Solid, ZKCapStyle::Unchanged, ZKJoinStyle::Round});
    EXPECT_EQ(canvas.context().getLineAttributes().cap, ZKCapStyle::Unchanged);
}

TEST(RasterContext, ArcsOfNoExtentDrawNothingAndFullOnesClose)
{
    Canvas canvas(20, 20);
    // No sweep means nothing at all, not a dot or a radius line, whatever the starting angle.
    canvas.context().drawArc(ZKRectangleMake(0, 0, 20, 20), 0, 0);
    canvas.context().fillArc(ZKRectangleMake(0, 0, 20, 20), 90, 0);
    EXPECT_EQ(canvas.painted(), 0u);

    // More than a full turn is held to one. With plain even-odd counting, a part passed over twice
    // could otherwise drop out.
    canvas.context().fillArc(ZKRectangleMake(0, 0, 20, 20), 0, 400);
    EXPECT_EQ(canvas.at(10, 10), kRed);
    EXPECT_EQ(canvas.at(0, 0), kClear);
    EXPECT_EQ(canvas.at(19, 19), kClear);
    EXPECT_EQ(canvas.at(10, 1), kRed);
}

TEST(RasterContext, ASectorFillsOnlyItsQuarter)
{
    Canvas canvas(20, 20);
    canvas.context().fillArc(ZKRectangleMake(0, 0, 20, 20), 0, 90);
    // Angles start at the right and run anticlockwise, so 0 to 90 is the upper right. The three
    // samples are each about 6.4 pixels from the centre, inside the radius of 10, so only the
    // angle decides.
    EXPECT_EQ(canvas.at(14, 5), kRed) << "upper right";
    EXPECT_EQ(canvas.at(5, 5), kClear) << "upper left";
    EXPECT_EQ(canvas.at(14, 14), kClear) << "lower right";
}

TEST(RasterContext, RoundedRectanglesLeaveTheirCornersAndStayInside)
{
    Canvas canvas(20, 10);
    canvas.context().fillRoundRect(ZKRectangleMake(0, 0, 20, 10), 8);
    // Opposite corners must be clear while the middle of the top and left edges is solid, so the
    // rounding may not eat into the straight sides.
    EXPECT_EQ(canvas.at(0, 0), kClear);
    EXPECT_EQ(canvas.at(19, 9), kClear);
    EXPECT_EQ(canvas.at(10, 0), kRed);
    EXPECT_EQ(canvas.at(0, 5), kRed);

    Canvas oversized(20, 10);
    // A corner size far beyond the rectangle is held to its sides, which turns the shape into an
    // ellipse.
    oversized.context().drawRoundRect(ZKRectangleMake(0, 0, 20, 10), 400);
    // Only tested for paint, because a curved hairline need not cover the pixel fully. At (1, 1)
    // the outline of circular corners 5 pixels in radius would pass close by; the ellipse does
    // not.
    EXPECT_NE(oversized.at(10, 0), kClear) << "the top of the ellipse";
    EXPECT_EQ(oversized.at(1, 1), kClear);
}

TEST(RasterContext, PathsConvertFromFixedPoint)
{
    Canvas canvas(6, 6);
    // The path holds 256 units to the pixel, so its corners at 256 and 512 must come out as column
    // 1 and row 2.
    canvas.context().fillPath(ZKPath::rectangle(ZKRectangleMake(1, 2, 3, 2), ZKPathAlign::Corners),
                              ZKGFillRule::NonZero);
    canvas.context().drawPath(ZKPath::line(0, 5, 5, 5, ZKPathAlign::Centres));
    EXPECT_EQ(canvas.row(1), "......");
    EXPECT_EQ(canvas.row(2), ".###..");
    EXPECT_EQ(canvas.row(3), ".###..");
    EXPECT_EQ(canvas.row(5), "######");
}

TEST(RasterContext, EvenOddLeavesAHoleInNestedShapes)
{
    ZKPath path = ZKPath::rectangle(ZKRectangleMake(0, 0, 6, 6), ZKPathAlign::Corners);
    ZKPath inner = ZKPath::rectangle(ZKRectangleMake(2, 2, 2, 2), ZKPathAlign::Corners);
    // The End of the outer path is left out, because a path stops reading at its first End and the
    // inner rectangle would be lost.
    std::vector<ZKPathCommand> commands(path.commands().begin(), path.commands().end() - 1);
    commands.insert(commands.end(), inner.commands().begin(), inner.commands().end());
    std::vector<ZKPathPoint> points(path.points().begin(), path.points().end());
    points.insert(points.end(), inner.points().begin(), inner.points().end());
    ZKPath both(commands, points);

    // Both rectangles run in the same direction, so a point in the inner one is enclosed twice.
    // Two is not zero, so NonZero paints it; two is even, so EvenOdd leaves it open.
    Canvas nonZero(6, 6);
    nonZero.context().fillPath(both, ZKGFillRule::NonZero);
    Canvas evenOdd(6, 6);
    evenOdd.context().fillPath(both, ZKGFillRule::EvenOdd);
    EXPECT_EQ(nonZero.at(3, 3), kRed);
    EXPECT_EQ(evenOdd.at(3, 3), kClear);
    // Enclosed once, the corner is painted under EvenOdd too.
    EXPECT_EQ(evenOdd.at(0, 0), kRed);
}

TEST(RasterContext, ClipsAreWholeDevicePixelsAndGetClipClamps)
{
    Canvas canvas(8, 1);
    canvas.context().setClip(ZKRectangleMake(2, 0, 3, 1));
    canvas.context().fillRect(ZKRectangleMake(0, 0, 8, 1));
    EXPECT_EQ(canvas.row(0), "..###...");

    ZKGContextRef library = nullptr;
    ASSERT_TRUE(canvas.context().lock(library));
    // The transform is reset first so that the clip set next is in device pixels.
    ZKGContextResetCTM(library);
    ZKGContextSetClipToRect(library, {0, 0, 8, 1});
    // Shrinking by 10000 makes the clip of 8 device pixels 80000 units wide, more than a 16-bit
    // width can hold. The result must stop at 65535 and not wrap round.
    ZKGContextScaleCTM(library, 1.0f / 10000, 1);
    EXPECT_EQ(canvas.context().getClip().width, 65535);
    canvas.context().unlock(library);
}

TEST(RasterContext, UnlockRestoresWhatTheBorrowerChanged)
{
    Canvas canvas(4, 1);
    ZKGContextRef library = nullptr;
    ASSERT_TRUE(canvas.context().lock(library));
    EXPECT_EQ(library, canvas.context().getGContext());
    // A shift and a white fill are left behind on purpose. If the shift survived the unlock, the
    // paint would land in column 2; if the colour did, the row would show '?'.
    ZKGContextTranslateCTM(library, 2, 0);
    ZKGContextSetFillRGBAColor(library, 1, 1, 1, 1);
    canvas.context().unlock(library);
    canvas.context().fillRect(ZKRectangleMake(0, 0, 1, 1));
    EXPECT_EQ(canvas.row(0), "#...");
}

TEST(RasterContext, AFractionalTransformKeepsEdgesSmooth)
{
    std::vector<uint32_t> pixels(4, kClear);
    ZKGOwnedContext library;
    ASSERT_TRUE(ZKGContextCreateWithPixels(4, 1, 16, pixels.data(), ZKGContextAlpha::Transparent, library.out()));
    // One unit becomes 1.5 device pixels, so the fill covers pixel 0 wholly and pixel 1 by half.
    ZKGContextScaleCTM(library.get(), 1.5f, 1);
    // The context is built on an existing library context and takes over its scale. Declared
    // later, it is also destroyed before the library context.
    ZKRasterContext context(library.get());
    // Even at this quality the half-covered pixel must be blended rather than rounded to full or
    // clear.
    context.setQuality(ZKDrawingQuality::Plain);
    context.setForeground(kRedColor);
    context.fillRect(ZKRectangleMake(0, 0, 1, 1));
    EXPECT_EQ(pixels[0] >> 24, 0xFFu);
    EXPECT_GT(pixels[1] >> 24, 0u);
    EXPECT_LT(pixels[1] >> 24, 0xFFu);
}

// Red where x + y is even, so the top left pixel is red and row 0 alternates red, white.
ZKGOwnedImage checkerboard(uint32_t size)
{
    std::vector<uint32_t> pixels(size * size);
    for (uint32_t y = 0; y < size; y++)
        for (uint32_t x = 0; x < size; x++)
            pixels[y * size + x] = (x + y) % 2 ? kWhite : kRed;
    ZKGRaster raster = {ZKGRasterFormat::Opaque, size, size, size * 4, pixels.data()};
    ZKGOwnedImage image;
    EXPECT_TRUE(ZKGImageCreateWithRaster(raster, image.out()));
    return image;
}

TEST(RasterContext, APatternTilesFromItsOrigin)
{
    std::vector<uint32_t> pixels = {kRed, kWhite, kWhite, kRed};
    ZKGRaster raster = {ZKGRasterFormat::Opaque, 2, 2, 8, pixels.data()};
    ZKPattern* made = nullptr;
    ASSERT_TRUE(ZKPatternCreateWithImage(raster, ZKGImageFilter::None, 1, made));
    // The owner takes over the reference made by the create call and releases it at the end of the
    // test.
    ZKOwnedPattern pattern = ZKOwnedPattern::adopt(made);
    EXPECT_TRUE(ZKPatternIsOpaque(pattern.get()));

    Canvas canvas(5, 2);
    // The origin at x = 1 puts the tile's red first pixel in column 1. Tiles extend to the left of
    // the origin as well, so column 0 shows the white second pixel.
    canvas.context().setFillStyle(ZKFillStyle::Tiled, pattern.get(), 1, 0);
    ZKFillAttributes fill = canvas.context().getFillStyle();
    EXPECT_EQ(fill.pattern, pattern.get());
    EXPECT_EQ(fill.origin, (ZKPoint{1, 0}));
    canvas.context().fillRect(ZKRectangleMake(0, 0, 5, 2));
    EXPECT_EQ(canvas.row(0), "?#?#?");
    EXPECT_EQ(canvas.row(1), "#?#?#");
}

TEST(RasterContext, GradientsSpanTheirThreePoints)
{
    ZKGradientFill gradient;
    // The ramp runs from the first point to the second, here across the canvas. The third point
    // sets the other axis, which a canvas one pixel high does not show.
    gradient.from = {0, 0};
    gradient.to = {10, 0};
    gradient.via = {0, 10};
    gradient.ramp = {{0, 0xFF000000}, {65535, 0xFFFFFFFF}};
    Canvas canvas(10, 1);
    canvas.context().setGradient(&gradient);
    canvas.context().fillRect(ZKRectangleMake(0, 0, 10, 1));
    // The limits leave room for rounding: the centre of pixel 0 is 5 percent along, about 13 of
    // 255, and that of pixel 9 is 95 percent along, about 242.
    EXPECT_LT(canvas.at(0, 0) & 0xFF, 0x20u);
    EXPECT_GT(canvas.at(9, 0) & 0xFF, 0xD0u);
    EXPECT_LT(canvas.at(4, 0) & 0xFF, canvas.at(5, 0) & 0xFF);

    gradient.ramp.clear();
    // The plain red replaces the gradient in force, so the row shows whether the empty gradient
    // that follows disturbs it.
    canvas.context().setForeground(kRedColor);
    canvas.context().setGradient(&gradient);
    canvas.context().fillRect(ZKRectangleMake(0, 0, 10, 1));
    EXPECT_EQ(canvas.row(0), "##########") << "a gradient without stops changes nothing";
}

TEST(RasterContext, ImagesWithASourceOriginAreClippedToTheDestination)
{
    ZKGOwnedImage image = checkerboard(4);
    ZKImageDescriptor descriptor;
    descriptor.image = image.get();

    Canvas whole(8, 1);
    // The arguments are the source origin, the size, then the destination. With a source origin of
    // 0 the size of 2 does not clip, and all four columns are drawn.
    whole.context().drawImage(descriptor, 0, 0, 2, 1, 2, 0);
    EXPECT_EQ(whole.row(0), "..#?#?..") << "the whole image, not the source rectangle";

    Canvas part(8, 1);
    // A source origin of 1 brings in the clip: two pixels are painted, and the image is moved left
    // so that its column 1 lands on column 2.
    part.context().drawImage(descriptor, 1, 0, 2, 1, 2, 0);
    EXPECT_EQ(part.countOf(kRed) + part.countOf(kWhite), 2u);
    EXPECT_EQ(part.at(2, 0), kWhite) << "the image's second column";
}

TEST(RasterContext, NinePartImagesKeepTheirCorners)
{
    ZKGOwnedImage image = checkerboard(3);
    ZKImageDescriptor descriptor;
    descriptor.image = image.get();
    // The middle pixel is the part that stretches, leaving a border one pixel wide on each side.
    descriptor.center = ZKGRectangle{1, 1, 1, 1};
    // Scaled by 3 the image is 9 wide. The corner columns keep their single pixel and the middle
    // one spreads over the other seven; a plain scale would make each column 3 wide.
    descriptor.transform = ZKGAffineTransformMakeScale(3, 1);

    Canvas canvas(9, 3);
    canvas.context().drawImage(descriptor, 0, 0, 9, 3, 0, 0);
    EXPECT_EQ(canvas.row(0, kRed), "#???????#") << "the top edge stretches";
    EXPECT_EQ(canvas.row(1, kWhite), "#???????#");

    // The parts can only stretch along the axes, so under a rotation the centre is ignored and the
    // nine pixels are drawn as an ordinary image.
    descriptor.transform = ZKGAffineTransformMakeRotation(90);
    // The canvas leaves room on every side, since the test counts pixels and does not fix where
    // the turn puts them.
    Canvas rotated(9, 9);
    rotated.context().drawImage(descriptor, 0, 0, 3, 3, 4, 4);
    EXPECT_EQ(rotated.countOf(kRed) + rotated.countOf(kWhite), 9u) << "a rotated image is drawn plainly";
}

TEST(RasterContext, OpaqueTextHasABoxBehindIt)
{
    ZKFont* made = nullptr;
    ASSERT_TRUE(ZKFontCreate(ZKNAME("Helvetica"), 0, 12, made));
    ZKOwnedFont font = ZKOwnedFont::adopt(made);
    ZKRef<ZKStringRef> text = ZKStringFromUTF8("Hi");

    // Below the baseline, where the box reaches down to the descent.
    constexpr uint32_t kBelowBaseline = 15;
    Canvas plain(30, 20);
    // The baseline is at 14 and neither letter reaches below it, so row 15 is clear unless a box
    // is drawn.
    plain.context().drawText(2, 14, text.get(), font.get());
    EXPECT_GT(plain.painted(), 0u);
    EXPECT_EQ(plain.at(2, kBelowBaseline), kClear);

    Canvas opaque(30, 20);
    opaque.context().setBackground(ZKColorFromBytes(255, 255, 255));
    opaque.context().drawText(2, 14, text.get(), font.get(), {.opaque = true});
    EXPECT_EQ(opaque.at(2, kBelowBaseline), kWhite);
    // The box starts at the text's x of 2 and does not spread to the left edge.
    EXPECT_EQ(opaque.at(0, kBelowBaseline), kClear);
    // Only solid red is compared, because the smooth edges of the letters blend with the box and
    // change colour.
    EXPECT_EQ(opaque.countOf(kRed), plain.countOf(kRed)) << "the text is drawn over the box";
}

TEST(RasterContext, ADropShadowFallsOutsideTheShape)
{
    ZKBitmapEffects effects;
    ZKBitmapEffect shadow;
    // Without any size the shadow has hard edges, so single pixels can be compared exactly.
    shadow.size = 0;
    shadow.angle = 0;
    // At angle 0 the shadow moves straight right by 4, the width of the shape, so it fills columns
    // 4 to 7 beside it. Column 5 is therefore blue and column 9 clear.
    shadow.distance = 4;
    shadow.color = 0xFF0000FF;
    effects[ZKBitmapEffectType::DropShadow] = shadow;

    Canvas canvas(12, 4);
    ZKRectangle shape = ZKRectangleMake(0, 0, 4, 4);
    ASSERT_TRUE(canvas.context().beginLayerWithEffects(effects, shape));
    canvas.context().fillRect(shape);
    // The effect is made from the finished layer, so the pixels may only be read after this call.
    canvas.context().endLayer();
    EXPECT_EQ(canvas.at(1, 1), kRed);
    EXPECT_EQ(canvas.at(5, 1), 0xFF0000FFu);
    EXPECT_EQ(canvas.at(9, 1), kClear);
}

} // namespace
