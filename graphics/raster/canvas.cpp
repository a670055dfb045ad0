// The front of the raster kit: a bitmap with a stack of matrices and clips, and the operations that draw into it.
#include "graphics/raster/canvas.h"

#include "graphics/blend/pixel.h"
#include "graphics/raster/filler.h"
#include "graphics/raster/image_shader.h"

namespace {

// Strokes wider than this many pixels show the error in the direction of a curve's first and last lines.
constexpr double kWideStrokePixels = 4;
// Keeps the right angles of a smooth hairline sharp, and nothing sharper.
constexpr double kHairlineMiterLimit = 1.5;

// Drawing happens on one thread and does not nest, so each stage keeps its buffer from call to call.
enum class Stage { Lines, Dashes, Outline, Count };

// The reference is to one shared object per stage, so asking for a stage again empties what an
// earlier caller still holds. strokePath therefore reads Lines while it fills Dashes, and reads
// either of them while it fills Outline.
ZKGPolylines& emptyBuffer(Stage stage)
{
    static std::array<ZKGPolylines, static_cast<size_t>(Stage::Count)> buffers;
    ZKGPolylines& buffer = buffers[static_cast<size_t>(stage)];
    buffer.clear();
    return buffer;
}

ZKGPolylines& devicePolygons(const ZKGPathStore& path, const ZKGMatrix& matrix)
{
    ZKGPolylines& polygons = emptyBuffer(Stage::Lines);
    // The points go in before the matrix is applied, and addPath does not see the matrix, so it is
    // told the largest scale that the lines will undergo.
    polygons.addPath(path, matrix.maximumScale());
    polygons.transform(matrix);
    return polygons;
}

// Takes the same buffer as devicePolygons, so the result of one is gone after a call to the other.
// The four corners are mapped one by one, which lets a turned or skewed rectangle come out as the
// right quadrilateral.
ZKGPolylines& devicePolygon(const ZKGExtent& rect, const ZKGMatrix& matrix)
{
    ZKGPolylines& polygon = emptyBuffer(Stage::Lines);
    const std::array<ZKGVector, 4> corners = rect.corners();
    polygon.moveTo(corners[0]);
    // The loop begins at the corner where moveTo already stands. That first line has no length and
    // adds nothing to a fill.
    for (ZKGVector corner : corners)
        polygon.lineTo(corner);
    polygon.transform(matrix);
    return polygon;
}

// The pixels of a rectangle that covers each of them wholly or not at all.
std::optional<ZKGBox> wholePixels(const ZKGExtent& rect, const ZKGMatrix& matrix, bool antialias)
{
    // Less than this would not change any coverage.
    constexpr double kNegligible = 1.0 / 512;
    if (!matrix.isRectangular())
        return std::nullopt;
    const ZKGExtent device = matrix.map(rect);
    const ZKGBox box = device.rounded();
    auto near = [](double edge, int32_t whole) { return std::abs(edge - whole) < kNegligible; };
    // With anti-aliasing, a left edge at 10.001 passes as 10, being off by less than 1/512, while
    // 10.01 sends the caller to the polygon filler. Without anti-aliasing the rounded box is the
    // answer however far the edges were from it.
    if (antialias && !(near(device.left, box.left) && near(device.top, box.top) && near(device.right, box.right) &&
                       near(device.bottom, box.bottom)))
        return std::nullopt;
    return box;
}

// Multiplies coverage by the alpha of a shader's pixels.
class ShadedCoverageSink final : public ZKGSpanSink {
public:
    // Both references are kept, so the shader and the next sink must outlive this object. The
    // shader must have been prepared for the pixels that will arrive, because nothing here
    // prepares it.
    ShadedCoverageSink(ZKGShader& shader, ZKGSpanSink& next) : m_shader(shader), m_next(next) {}

    void addRun(int32_t x, int32_t y, int32_t count, uint8_t coverage) override
    {
        forward(x, y, count, [coverage](int32_t) { return coverage; });
    }

    void addRow(int32_t x, int32_t y, int32_t count, const uint8_t* coverage) override
    {
        forward(x, y, count, [coverage](int32_t index) { return coverage[index]; });
    }

private:
    // Works in pieces that fit the two stack buffers. Even a run of constant coverage goes on as
    // rows, since the shader's alpha can differ from pixel to pixel. Alpha 128 under coverage 128
    // gives about 64.
    template <typename Coverage>
    void forward(int32_t x, int32_t y, int32_t count, Coverage coverageAt)
    {
        uint32_t buffer[kZKGSpanChunk];
        uint8_t product[kZKGSpanChunk];
        for (int32_t done = 0; done < count; done += kZKGSpanChunk) {
            const int32_t length = std::min(kZKGSpanChunk, count - done);
            const uint32_t* pixels = m_shader.shade(x + done, y, length, buffer);
            // The shader's pixels count from the start of the piece, but the coverage counts from
            // the start of the whole span, hence `done + i`.
            for (int32_t i = 0; i < length; ++i)
                product[i] = static_cast<uint8_t>(ZKGDivideBy255(ZKGPixelAlpha(pixels[i]) * coverageAt(done + i)));
            m_next.addRow(x + done, y, length, product);
        }
    }

    ZKGShader& m_shader;
    ZKGSpanSink& m_next;
};

// The four edges along one axis of the nine parts, in the bitmap and in the destination.
struct NinePartCuts {
    std::array<double, 4> source;
    std::array<double, 4> destination;

    // For a size of 30 with the centre from 10 to 20, both borders are 10. Over a destination from
    // 0 to 100 the cuts are 0, 10, 90 and 100. From 0 to 15 the borders do not fit, so they shrink
    // by 15 / 20 to 7.5, and the cuts 0, 7.5, 7.5 and 15 leave the middle without width.
    NinePartCuts(int32_t size, int32_t centerStart, int32_t centerEnd, double start, double end)
    {
        const double before = std::clamp(centerStart, 0, size);
        // Clamping the end of the centre to no less than its start turns a reversed centre into an
        // empty one, so the source cuts stay in ascending order.
        const double after = size - std::clamp<double>(centerEnd, before, size);
        const double shrink = before + after > end - start ? (end - start) / (before + after) : 1;
        source = {0, before, size - after, double(size)};
        destination = {start, start + before * shrink, end - after * shrink, end};
    }
};

} // namespace

bool ZKGMatrixKeepsPixelSize(const ZKGMatrix& matrix, const ZKGExtent& source)
{
    if (matrix.isTranslation())
        return true;
    // Mirroring can keep the size too, but drawBitmap replaces a matrix that passes this test by a
    // plain translation, which would lose the flip.
    if (!matrix.isRectangular() || matrix.a < 0 || matrix.d < 0)
        return false;
    const ZKGBox device = matrix.map(source).rounded();
    // At a scale of 1.001, a source from 0 to 100 ends at 100.1, which rounds to 100 and passes.
    // At 1.01 it ends at 101 and fails. A source of fractional width or height cannot pass here,
    // as the rounded box has whole sides.
    return device.width() == source.width() && device.height() == source.height();
}

void ZKGCanvas::restore()
{
    if (m_saved.empty())
        return;
    m_matrix = m_saved.back().matrix;
    m_clip = std::move(m_saved.back().clip);
    m_saved.pop_back();
}

void ZKGCanvas::clipToRect(const ZKGExtent& rect, bool antialias)
{
    // The box route leaves the clip as bounds or a region. The polygon route has to allocate a
    // mask, so it is left for edges that cut through pixels and for rectangles that are turned.
    if (const std::optional<ZKGBox> box = wholePixels(rect, m_matrix, antialias))
        m_clip.intersect(*box);
    else
        m_clip.intersect(devicePolygon(rect, m_matrix), ZKGFillRule::NonZero, antialias);
}

void ZKGCanvas::clipToPath(const ZKGPathStore& path, ZKGFillRule rule, bool antialias)
{
    // Both fill rules agree on the inside of a rectangle, so the rule can be dropped here.
    if (path.isRectangle())
        clipToRect(path.bounds(), antialias);
    else
        m_clip.intersect(devicePolygons(path, m_matrix), rule, antialias);
}

template <typename Cover>
void ZKGCanvas::paint(const ZKGBox& shapeBounds, const ZKGPaint& paint, Cover cover)
{
    // This cuts by the bounds of the clip alone. Its region and mask reach the painter through
    // m_clip, so `cover` need not know of them.
    const ZKGBox area = m_clip.bounds().intersected(shapeBounds);
    // The test for emptiness comes first, so a shader is not prepared for nothing. A shader that
    // fails to prepare leaves the bitmap untouched.
    if (area.isEmpty() || (paint.shader && !paint.shader->prepare(m_matrix, area)))
        return;
    // The painter gets the uncut bounds of the shape and not `area`, so that a pattern anchored at
    // the shape does not shift with the clip.
    ZKGPainter painter(m_bitmap, m_clip, paint, shapeBounds);
    cover(area, painter);
}

void ZKGCanvas::fillBox(const ZKGBox& box, const ZKGPaint& boxPaint)
{
    paint(box, boxPaint, [](const ZKGBox& area, ZKGSpanSink& sink) { sink.addBox(area); });
}

void ZKGCanvas::fillPolygons(const ZKGPolylines& polygons, ZKGFillRule rule, const ZKGPaint& fillPaint)
{
    paint(polygons.bounds().roundedOut(), fillPaint, [&](const ZKGBox& area, ZKGSpanSink& sink) {
        ZKGFillPolygons(polygons, rule, fillPaint.antialias ? ZKGCoverage::Antialiased : ZKGCoverage::Aliased, area,
                        sink);
    });
}

bool ZKGCanvas::isOutOfSight(const ZKGExtent& userBounds) const
{
    // The extra pixel leaves room for hairlines, which reach half a pixel or more beyond the
    // bounds of their path. The test looks at bounds alone: a false result does not promise that
    // something will show.
    return m_clip.bounds().intersected(m_matrix.map(userBounds).grown(1).roundedOut()).isEmpty();
}

void ZKGCanvas::fillPath(const ZKGPathStore& path, ZKGFillRule rule, const ZKGPaint& fillPaint)
{
    const ZKGExtent bounds = path.bounds();
    if (!bounds.isFinite())
        return;
    // A rectangle that does not fall on whole pixels carries on below as a polygon. The visibility
    // test can wait until then, because paint makes its own for a box; here it spares the work of
    // building the lines.
    if (path.isRectangle()) {
        if (const std::optional<ZKGBox> box = wholePixels(bounds, m_matrix, fillPaint.antialias))
            return fillBox(*box, fillPaint);
    }
    if (!isOutOfSight(bounds))
        fillPolygons(devicePolygons(path, m_matrix), rule, fillPaint);
}

// Lines, dashes and outline are made in user space and the matrix comes last, so an uneven scale
// distorts the pen along with the path. Width 0 goes the other way: the lines are mapped first and
// then drawn one pixel wide, whatever the matrix.
void ZKGCanvas::strokePath(const ZKGPathStore& path, const ZKGStrokeStyle& style, const ZKGPaint& strokePaint)
{
    const std::optional<ZKGMatrix> inverse = m_matrix.inverted();
    const double scale = m_matrix.maximumScale();
    // A matrix without an inverse flattens the plane, and the visible part could not be mapped
    // back to user space for the dashes.
    if (!inverse || !std::isfinite(style.width * scale) || path.points().empty())
        return;
    if (path.points().size() > 1 && isOutOfSight(path.bounds().grown(style.reach())))
        return;

    ZKGPolylines* lines = &emptyBuffer(Stage::Lines);
    // The threshold is in device pixels: a width of 3 at scale 2 makes 6 and counts as wide, while
    // at scale 1 it does not.
    lines->addPath(path, scale, style.width * scale > kWideStrokePixels);
    if (!lines->isUsable())
        return;

    bool dashed = false;
    if (!style.dashes.empty()) {
        // The stipple is anchored at the stroke's bounds, which skipping dashes would move.
        const ZKGExtent visible =
            strokePaint.stippled ? lines->bounds() : inverse->map(ZKGExtent::from(m_clip.bounds()));
        ZKGPolylines& dashes = emptyBuffer(Stage::Dashes);
        // The margin is in user units: at a uniform scale of 2 the inverse scales by 0.5, so the
        // added 1 stands for two pixels. When the call returns false, the solid lines are stroked
        // instead.
        dashed = ZKGDashPolylines(*lines, style, visible.grown(style.reach() + 2 * inverse->maximumScale()), dashes);
        lines = dashed ? &dashes : lines;
    }
    if (style.width == 0)
        return strokeHairlines(*lines, dashed, strokePaint);

    ZKGPolylines& outline = emptyBuffer(Stage::Outline);
    ZKGStrokePolylines(*lines, style, scale, outline);
    outline.transform(m_matrix);
    // NonZero keeps places solid where parts of the outline overlap in the same direction; an
    // even-odd fill would leave holes there.
    fillPolygons(outline, ZKGFillRule::NonZero, strokePaint);
}

void ZKGCanvas::strokeHairlines(ZKGPolylines& lines, bool dashed, const ZKGPaint& strokePaint)
{
    lines.transform(m_matrix);
    // Tested again because the lines have just changed: mapping can push coordinates out of range
    // that were fine before.
    if (!lines.isUsable())
        return;
    if (strokePaint.antialias) {
        ZKGPolylines& outline = emptyBuffer(Stage::Outline);
        // The lines are in pixels by now, hence the width and scale of 1. `lines` may be the Lines
        // or the Dashes buffer, but not Outline, so emptying that one is harmless.
        ZKGStrokePolylines(lines, {.width = 1, .miterLimit = kHairlineMiterLimit}, 1, outline);
        return fillPolygons(outline, ZKGFillRule::NonZero, strokePaint);
    }
    // A level line at y = 5 has bounds without height, yet it covers the pixels of row 5. Without
    // the added pixel paint would see an empty shape. Dashes leave out their last pixel, so one
    // from 0.5 to 3.5 covers three pixels and not four.
    paint(lines.bounds().roundedOut().grown(1, 1), strokePaint,
          [&](const ZKGBox& area, ZKGSpanSink& sink) { ZKGDrawHairlines(lines, !dashed, area, sink); });
}

void ZKGCanvas::drawBitmap(const ZKGBitmap& bitmap, const ZKGExtent& source, const ZKGExtent& destination,
                           ZKGImageFilter filter, const ZKGPaint& bitmapPaint)
{
    const ZKGExtent present = source.intersected(ZKGExtent::from(bitmap.bounds()));
    if (present.isEmpty() || destination.isEmpty())
        return;
    // Built from the whole source and not from `present`, so that cropping does not stretch the
    // rest. A source 20 wide drawn 40 wide from a bitmap of 10 keeps its scale of 2 and fills the
    // first 20.
    ZKGMatrix toDevice = m_matrix * ZKGMatrix::between(source, destination);
    if (!toDevice.isFinite())
        return;
    if (ZKGMatrixKeepsPixelSize(toDevice, source)) {
        const ZKGVector corner = toDevice.map(ZKGVector{source.left, source.top});
        // The translation is rounded to whole pixels, so pixels are copied one to one without
        // resampling. A left edge of 4 that lands on 10.3 gives an offset of 6.3, which becomes 6.
        toDevice = ZKGMatrix::translation(ZKGRoundToCoordinate(corner.x - source.left),
                                          ZKGRoundToCoordinate(corner.y - source.top));
    }

    // Only the source's own pixels are sampled, so that its neighbours do not bleed in.
    const ZKGBox box = present.roundedOut();
    std::optional<ZKGBitmap> part = bitmap.part(box);
    if (part->sharesPixelsWith(m_bitmap))
        part = ZKGBitmap::fromRaster(part->raster(), ZKGPixelOwnership::Copy);
    if (part) {
        // The part has its own origin at the corner of `box`. The source moves back by that corner
        // and the matrix adds it again, so the picture stays in place.
        drawPlacedBitmap(*part, ZKGMatrix::translation(-box.left, -box.top).map(present),
                         toDevice * ZKGMatrix::translation(box.left, box.top), filter, bitmapPaint);
    }
}

// `toDevice` is the complete mapping from bitmap to device, and m_matrix must not be applied to
// the bitmap again.
void ZKGCanvas::drawPlacedBitmap(const ZKGBitmap& bitmap, const ZKGExtent& source, const ZKGMatrix& toDevice,
                                 ZKGImageFilter filter, const ZKGPaint& bitmapPaint)
{
    const std::optional<ZKGBox> box = wholePixels(source, toDevice, bitmapPaint.antialias);
    const ZKGBox bounds = box.value_or(toDevice.map(source).roundedOut());
    const ZKGBox visible = bounds.intersected(m_clip.bounds());
    if (visible.isEmpty())
        return;
    auto cover = [&](const ZKGBox& area, ZKGSpanSink& sink) {
        if (box)
            sink.addBox(area);
        else
            ZKGFillPolygons(devicePolygon(source, toDevice), ZKGFillRule::NonZero,
                            bitmapPaint.antialias ? ZKGCoverage::Antialiased : ZKGCoverage::Aliased, area, sink);
    };

    // Only the alpha of these black pixels is used, by ShadedCoverageSink. The colour of a mask
    // comes from the paint.
    const std::optional<ZKGBitmap> pixels = bitmap.isMask() ? bitmap.colored(kZKGColorBlack) : bitmap;
    if (!pixels)
        return;
    ZKGImageShader shader(*pixels, toDevice, filter, ZKGImageEdge::Extend);
    // Both branches read from this shader, so it is prepared before them, and with a default
    // matrix because `toDevice` went into its constructor.
    if (!shader.prepare({}, visible))
        return;

    if (bitmap.isMask()) {
        paint(bounds, bitmapPaint, [&](const ZKGBox& area, ZKGSpanSink& painter) {
            ShadedCoverageSink sink(shader, painter);
            cover(area, sink);
        });
    } else {
        // This does not go through paint, which would prepare the shader with m_matrix on top of
        // `toDevice`. The bitmap takes the place of the paint's own shader.
        ZKGPainter painter(m_bitmap, m_clip,
                           {.color = bitmapPaint.color, .blendMode = bitmapPaint.blendMode, .shader = &shader}, bounds);
        cover(visible, painter);
    }
}

void ZKGCanvas::drawBitmapInNineParts(const ZKGBitmap& bitmap, const ZKGBox& center, const ZKGExtent& destination,
                                      ZKGImageFilter filter, const ZKGPaint& bitmapPaint)
{
    const NinePartCuts x(bitmap.width, center.left, center.right, destination.left, destination.right);
    const NinePartCuts y(bitmap.height, center.top, center.bottom, destination.top, destination.bottom);

    // Smoothing the edges of the parts would leave seams between them.
    ZKGPaint partPaint = bitmapPaint;
    partPaint.antialias = false;
    for (size_t row = 0; row < 3; ++row) {
        for (size_t column = 0; column < 3; ++column) {
            // Neighbouring parts read the same cut, so they share their edge exactly. Parts
            // without width or height, as when the borders fill the destination, are dropped by
            // drawBitmap.
            drawBitmap(bitmap, {x.source[column], y.source[row], x.source[column + 1], y.source[row + 1]},
                       {x.destination[column], y.destination[row], x.destination[column + 1], y.destination[row + 1]},
                       filter, partPaint);
        }
    }
}

void ZKGCanvas::drawSprite(const ZKGBitmap& bitmap, int32_t x, int32_t y, const ZKGPaint& spritePaint)
{
    // Whole offsets put the sprite on whole pixels, so it is covered as a box. The clip still
    // applies.
    drawPlacedBitmap(bitmap, ZKGExtent::from(bitmap.bounds()), ZKGMatrix::translation(x, y), ZKGImageFilter::None,
                     spritePaint);
}

void ZKGCanvas::drawMask(const ZKGMask& mask, const ZKGPaint& maskPaint)
{
    paint(mask.bounds(), maskPaint, [&](const ZKGBox& area, ZKGSpanSink& sink) {
        // paint has cut `area` to the bounds of the mask, so each row read here lies inside it.
        // The mask is addressed in device coordinates.
        for (int32_t y = area.top; y < area.bottom; ++y)
            sink.addRow(area.left, y, area.width(), mask.at(area.left, y));
    });
}
