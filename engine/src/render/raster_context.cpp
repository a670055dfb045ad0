// The graphics context that draws pixels: each operation becomes calls on a graphics-library context.
#include "render/raster_context.h"

#include "foundation/string.h"
#include "graphics/context/context.h"
#include "graphics/context/immutable_image.h"
#include "graphics/context/layer_effects.h"
#include "graphics/geometry/vector_path.h"
#include "render/bitmap_effects.h"
#include "render/device_geometry.h"
#include "render/font.h"
#include "render/gradient_fill.h"
#include "render/native_theme.h"
#include "render/path.h"
#include "render/shape_outline.h"

#include <algorithm>
#include <cmath>

namespace {

// Turns drawing requests into calls on one graphics-library context. A shape is first added to the
// library's pending path, and strokePending or fillPending then uses that path up, laying a
// background under it when the stipple is opaque. Colours, strokes and paints go to the library as
// they are set, while copies kept here serve later decisions, such as how far a line width moves
// an outline in. Both sets of state must therefore be saved and restored together. Boxes, round
// corners and arcs are worked out in half pixels and become floats at the last step.
constexpr float kFlatness = 1.0f / 16;
// A zero dash would draw nothing at all; the shortest visible dash stands for it.
constexpr float kZeroDashLength = 0.01f;
// Added to both coordinates of a filled polygon's points, so that its edges do not run exactly
// along pixel corners or through pixel centres.
constexpr float kPolygonOffset = 0.25f;
constexpr float kDotMiterLimit = 4;
// Bits of a cap style that callers use for their own purposes.
constexpr uint16_t kCapCallerFlags = 4 | 8;
// A pixel is 256 path units, so half a pixel is 128, or 2 to the power of 7. This must change
// along with kZKPathUnitsPerPixel.
constexpr int32_t kPathToHalfPixelShift = 7;

bool isWhole(float value)
{
    return value == std::floor(value);
}

// True for a scale of 1.5 or an offset of 0.25, but not for a scale of 2 with whole offsets, under
// which whole coordinates still land on whole device pixels.
bool hasFractionalPart(const ZKGAffineTransform& t)
{
    return !(isWhole(t.a) && isWhole(t.b) && isWhole(t.c) && isWhole(t.d) && isWhole(t.tx) && isWhole(t.ty));
}

ZKGPoint halfPixel(ZKHalfPixelPoint point)
{
    return ZKGPointMake(point.x / 2.0f, point.y / 2.0f);
}

// Builds the library's pending path from an outline in half pixels.
class ContextSink final : public ZKHalfPixelSink {
public:
    explicit ContextSink(ZKGContextRef context) : m_context(context) {}
    void moveTo(ZKHalfPixelPoint point) override { ZKGContextMoveTo(m_context, halfPixel(point)); }
    void lineTo(ZKHalfPixelPoint point) override { ZKGContextLineTo(m_context, halfPixel(point)); }
    void cubicTo(ZKHalfPixelPoint control1, ZKHalfPixelPoint control2, ZKHalfPixelPoint end) override
    {
        ZKGContextCubicTo(m_context, halfPixel(control1), halfPixel(control2), halfPixel(end));
    }
    void close() override { ZKGContextCloseSubpath(m_context); }

private:
    // Not retained: a sink lives for one call, during which the raster context holds the library's
    // context.
    ZKGContextRef m_context;
};

// The shift rounds down to a half pixel, for negative values as well: 896 gives 7 and then 3.5,
// 900 gives the same, and -1 gives -0.5.
float pathCoordinate(int32_t value)
{
    return (value >> kPathToHalfPixelShift) / 2.0f;
}

ZKGPoint pathPoint(const ZKPathPoint& point)
{
    return {pathCoordinate(point.x), pathCoordinate(point.y)};
}

// Walks commands and points side by side. The points are indexed without a check because ZKPath
// adds a command together with its points, and the End it keeps last stops the walk.
void addPath(ZKGContextRef context, const ZKPath& path)
{
    std::span<const ZKPathPoint> points = path.points();
    for (ZKPathCommand command : path.commands()) {
        switch (command) {
        case ZKPathCommand::MoveTo:
            ZKGContextMoveTo(context, pathPoint(points[0]));
            break;
        case ZKPathCommand::LineTo:
            ZKGContextLineTo(context, pathPoint(points[0]));
            break;
        case ZKPathCommand::CubicTo:
            ZKGContextCubicTo(context, pathPoint(points[0]), pathPoint(points[1]), pathPoint(points[2]));
            break;
        case ZKPathCommand::QuadraticTo:
            ZKGContextQuadraticTo(context, pathPoint(points[0]), pathPoint(points[1]));
            break;
        case ZKPathCommand::Close:
            ZKGContextCloseSubpath(context);
            break;
        case ZKPathCommand::End:
            return;
        }
        // Drops the points just used, so that points[0] is again the first one of the next
        // command; a Close drops none.
        points = points.subspan(ZKPathCommandGetPointCount(command));
    }
}

// The shape of a rectangle moved in by `inset` half pixels on every side, in half pixels.
struct HalfPixelBox {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

HalfPixelBox insetBox(const ZKRectangle& rect, int32_t inset)
{
    int32_t width = std::max(0, 2 * rect.width - 2 * inset);
    int32_t height = std::max(0, 2 * rect.height - 2 * inset);
    int32_t left = 2 * rect.x + inset;
    int32_t top = 2 * rect.y + inset;
    return {left, top, left + width, top + height};
}

ZKGRectangle boxRectangle(const HalfPixelBox& box)
{
    return ZKGRectangleMake(box.left / 2.0f, box.top / 2.0f, (box.right - box.left) / 2.0f,
                            (box.bottom - box.top) / 2.0f);
}

// The subtraction relies on both enumerations listing the functions in the same order, starting
// from Linear. A kind outside that range is drawn as linear.
ZKGGradientFunction gradientFunction(ZKGradientFillKind kind)
{
    if (kind < ZKGradientFillKind::Linear || kind > ZKGradientFillKind::SqrtXY)
        return ZKGGradientFunction::Linear;
    return ZKGGradientFunction(uint32_t(kind) - uint32_t(ZKGradientFillKind::Linear));
}

// Gives out the image of a locked pattern until the end of the scope.
class LockedPattern {
public:
    LockedPattern(ZKPattern* pattern, const ZKGAffineTransform& device)
        : m_pattern(pattern), m_locked(ZKPatternLock(pattern, device, m_image, m_transform))
    {}
    ~LockedPattern()
    {
        if (m_locked)
            ZKPatternUnlock(m_pattern, m_image);
    }
    // A copy would unlock the same image a second time.
    LockedPattern(const LockedPattern&) = delete;
    LockedPattern& operator=(const LockedPattern&) = delete;

    explicit operator bool() const { return m_locked; }
    ZKGImageRef image() const { return m_image; }
    const ZKGAffineTransform& transform() const { return m_transform; }

private:
    ZKPattern* m_pattern;
    ZKGImageRef m_image = nullptr;
    ZKGAffineTransform m_transform;
    // Must stay the last member. Members are initialized in the order they are declared, and the
    // lock writes m_image and m_transform; if this came before them, their own initializers would
    // run afterwards on what the lock had stored.
    bool m_locked;
};

// Rounds outwards in device space and maps the result back. At a scale of 1.5, a span from 1 to 4
// maps to 1.5 to 6, grows to 1 to 6 and returns as about 0.67 to 4. The sides are normalized
// because a flipping transform can make them negative.
ZKGRectangle snapToDevicePixels(ZKGContextRef context, const ZKGRectangle& rect)
{
    ZKGAffineTransform device = ZKGContextGetDeviceTransform(context);
    ZKGRectangle mapped = ZKGRectangleNormalize(ZKGRectangleApplyAffineTransform(rect, device));
    float left = std::floor(mapped.x);
    float top = std::floor(mapped.y);
    ZKGRectangle snapped = {left, top, std::ceil(mapped.x + mapped.width) - left,
                            std::ceil(mapped.y + mapped.height) - top};
    return ZKGRectangleNormalize(ZKGRectangleApplyAffineTransform(snapped, ZKGAffineTransformInvert(device)));
}

} // namespace

ZKRasterContext::ZKRasterContext(ZKGContextRef context) : m_context(ZKGOwnedContext::retain(context))
{
    initialize();
}

ZKRasterContext::ZKRasterContext(uint32_t width, uint32_t height, ZKGContextAlpha alpha)
{
    ZKGContextCreate(int32_t(width), int32_t(height), alpha, m_context.out());
    initialize();
}

ZKRasterContext::ZKRasterContext(uint32_t width, uint32_t height, uint32_t stride, void* pixels, ZKGContextAlpha alpha)
{
    ZKGContextCreateWithPixels(width, height, stride, pixels, alpha, m_context.out());
    initialize();
}

void ZKRasterContext::initialize()
{
    ZKGContextRef context = m_context.get();
    // Decided once, from the transform the context arrives with; translations made later do not
    // change it. When it is true, setQuality has no effect.
    m_alwaysSmooth = hasFractionalPart(ZKGContextGetDeviceTransform(context));
    if (m_alwaysSmooth)
        ZKGContextSetShouldAntialias(context, true);
    ZKGContextSetFlatness(context, kFlatness);
}

void ZKRasterContext::beginLayer(ZKGLayerMaking making)
{
    ZKGContextBegin(m_context.get(), making);
}

// The answer is always true: the effects are handed to the library with the layer, so the caller
// need not draw them itself.
bool ZKRasterContext::beginLayerWithEffects(const ZKBitmapEffects& effects, const ZKRectangle& shape)
{
    ZKGContextBeginWithEffects(m_context.get(), ZKBitmapEffectsToLayerEffects(effects), ZKRectangleToGRectangle(shape));
    return true;
}

void ZKRasterContext::endLayer()
{
    ZKGContextEnd(m_context.get());
}

void ZKRasterContext::save()
{
    ZKGContextSave(m_context.get());
    // The values go in by position, so their order must follow the members of SavedState. The
    // background colour is not among them and stays as last set.
    m_savedStates.push_back(
        {m_ink, m_opacity, m_fillStyle, m_pattern, m_patternOrigin, m_line, m_miterLimit, m_dashPhase, m_dashes});
}

// The library context takes back its stroke, paint, blend mode and opacity; what this context knows of them goes
// back too, or a stroke inset by a line width set inside the pair would no longer match the width drawn.
void ZKRasterContext::restore()
{
    ZKGContextRestore(m_context.get());
    // Without a matching save there is nothing to take back here, and the fields keep their
    // values.
    if (m_savedStates.empty())
        return;
    SavedState& saved = m_savedStates.back();
    m_ink = saved.ink;
    m_opacity = saved.opacity;
    m_fillStyle = saved.fillStyle;
    // Moved, not copied, since the entry is popped below; the pattern that was current until now
    // is released by the assignment.
    m_pattern = std::move(saved.pattern);
    m_patternOrigin = saved.patternOrigin;
    m_line = saved.line;
    m_miterLimit = saved.miterLimit;
    m_dashPhase = saved.dashPhase;
    m_dashes = std::move(saved.dashes);
    m_savedStates.pop_back();
}

void ZKRasterContext::clipToRect(const ZKRectangle& rect)
{
    ZKGContextClipToRect(m_context.get(), ZKRectangleToGRectangle(rect));
}

// The rectangle is widened to whole device pixels, so the clip has no partly covered edge;
// clipToRect passes its rectangle on as it is.
void ZKRasterContext::setClip(const ZKRectangle& rect)
{
    ZKGRectangle wanted = ZKRectangleToGRectangle(rect);
    ZKGContextSetClipToRect(m_context.get(), snapToDevicePixels(m_context.get(), wanted));
}

ZKRectangle ZKRasterContext::getClip() const
{
    return ZKRectangleFromGRectangle(ZKGContextGetClipBounds(m_context.get()));
}

void ZKRasterContext::translate(int32_t x, int32_t y)
{
    ZKGContextTranslateCTM(m_context.get(), float(x), float(y));
}

void ZKRasterContext::resetTransform()
{
    ZKGContextResetCTM(m_context.get());
}

// Under a fractional transform smoothing stays on as initialize set it, and the request is
// ignored.
void ZKRasterContext::setQuality(ZKDrawingQuality quality)
{
    if (!m_alwaysSmooth)
        ZKGContextSetShouldAntialias(m_context.get(), quality == ZKDrawingQuality::Smooth);
}

void ZKRasterContext::setInk(ZKInk ink)
{
    m_ink = ink;
    ZKGContextSetBlendMode(m_context.get(), ZKInkGetBlendMode(ink));
}

void ZKRasterContext::setOpacity(uint8_t opacity)
{
    m_opacity = opacity;
    ZKGContextSetOpacity(m_context.get(), opacity / 255.0f);
}

// The high byte of each channel is used, so 0xFFFF gives 255 / 255 = 1 and 0x80FF gives 128 / 255,
// about 0.5. Fill and stroke take the same colour. Nothing is recorded in this object, so
// restoring the library's state is enough to undo the call.
void ZKRasterContext::setForeground(const ZKColor& color)
{
    float red = (color.red >> 8) / 255.0f;
    float green = (color.green >> 8) / 255.0f;
    float blue = (color.blue >> 8) / 255.0f;
    ZKGContextSetFillRGBAColor(m_context.get(), red, green, blue, 1);
    ZKGContextSetStrokeRGBAColor(m_context.get(), red, green, blue, 1);
}

// Sends nothing to the library. The colour is used when an opaque stipple or opaque text needs
// something beneath it.
void ZKRasterContext::setBackground(const ZKColor& color)
{
    m_background = color;
}

void ZKRasterContext::setDashes(int32_t phase, std::span<const uint8_t> lengths)
{
    m_dashPhase = float(phase);
    m_dashes.clear();
    for (uint8_t length : lengths)
        m_dashes.push_back(length == 0 ? kZeroDashLength : float(length));
    // Dashes set while lines are solid are kept, and setLineAttributes applies them when the style
    // becomes dashed.
    if (m_line.style != ZKLineStyle::Solid)
        applyDashes();
}

// An empty list passes a count of 0, the same count the solid style uses.
void ZKRasterContext::applyDashes()
{
    ZKGContextSetStrokeDashes(m_context.get(), m_dashes.data(), uint32_t(m_dashes.size()), m_dashPhase);
}

void ZKRasterContext::setFillStyle(ZKFillStyle style, ZKPattern* pattern, int16_t x, int16_t y)
{
    // The old pattern is released before the new one is retained, so the caller must hold its own
    // reference to `pattern`, above all when it is the one already set.
    m_pattern.reset();
    m_patternOrigin = {};
    m_fillStyle = style;
    ZKGContextRef context = m_context.get();
    // A tiled style without a pattern falls through to solid paint, though getFillStyle still
    // reports it as tiled.
    if (style == ZKFillStyle::Tiled && pattern) {
        m_pattern = ZKOwnedPattern::retain(pattern);
        m_patternOrigin = {x, y};
        applyPattern();
        return;
    }
    bool stippled = style == ZKFillStyle::Stippled || style == ZKFillStyle::OpaqueStippled;
    ZKGPaintStyle paint = stippled ? ZKGPaintStyle::Stippled : ZKGPaintStyle::Solid;
    ZKGContextSetFillPaintStyle(context, paint);
    ZKGContextSetStrokePaintStyle(context, paint);
}

void ZKRasterContext::fillPending()
{
    // The background is painted by the same operation as the shape itself, so it covers exactly
    // the same area. For styles other than the opaque stipple this does nothing.
    paintBackgroundUnder(ZKGContextFill);
    ZKGContextFill(m_context.get());
}

void ZKRasterContext::strokePending()
{
    paintBackgroundUnder(ZKGContextStroke);
    ZKGContextStroke(m_context.get());
}

// The stipple leaves every other pixel alone; an opaque one first covers the shape in the background colour. The
// pending path is used up by that, so a copy of it is put back for the stipple.
void ZKRasterContext::paintBackgroundUnder(void (*paint)(ZKGContextRef))
{
    if (m_fillStyle != ZKFillStyle::OpaqueStippled)
        return;
    ZKGContextRef context = m_context.get();
    ZKGPathRef copy = nullptr;
    ZKGContextCopyPath(context, copy);
    ZKGOwnedPath path = ZKGOwnedPath::adopt(copy);
    {
        // The scope limits the solid paint and the background colour to this one operation;
        // without it the stipple that follows would be drawn solid and in the wrong colour.
        ZKGScopedState state(context);
        ZKGContextSetFillPaintStyle(context, ZKGPaintStyle::Solid);
        ZKGContextSetStrokePaintStyle(context, ZKGPaintStyle::Solid);
        setForeground(m_background);
        paint(context);
    }
    if (path)
        ZKGContextAddPath(context, path.get());
}

// A pattern that cannot be had at this resolution leaves the paints as they were.
void ZKRasterContext::applyPattern()
{
    ZKGContextRef context = m_context.get();
    // The lock lasts to the end of the function, so the image is held while both paints are set
    // from it.
    LockedPattern locked(m_pattern.get(), ZKGContextGetDeviceTransform(context));
    if (!locked)
        return;
    // The origin is added after the pattern's own transform, so it counts in user space and is not
    // scaled or turned with the tile.
    ZKGAffineTransform transform =
        ZKGAffineTransformPostTranslate(locked.transform(), m_patternOrigin.x, m_patternOrigin.y);
    ZKGImageFilter filter = ZKPatternGetFilter(m_pattern.get());
    ZKGContextSetFillPattern(context, locked.image(), filter, transform);
    ZKGContextSetStrokePattern(context, locked.image(), filter, transform);
}

// The pattern is lent without a reference, so it is good until the style is next changed or
// restored, unless the caller retains it.
ZKFillAttributes ZKRasterContext::getFillStyle() const
{
    return {m_fillStyle, m_pattern.get(), m_patternOrigin};
}

void ZKRasterContext::setLineAttributes(const ZKLineAttributes& attributes)
{
    ZKGContextRef context = m_context.get();
    m_line = attributes;
    // The callers' bits are removed before the switch: a cap of 1 sent with bit 4 arrives as 5 and
    // becomes 1 again. Left in, they would match no case, and the previous cap would stay in
    // force.
    m_line.cap = ZKCapStyle(uint16_t(attributes.cap) & ~kCapCallerFlags);
    ZKGContextSetStrokeWidth(context, m_line.width);
    switch (m_line.cap) {
    case ZKCapStyle::Butt:
        ZKGContextSetStrokeCapStyle(context, ZKGCapStyle::Butt);
        break;
    case ZKCapStyle::Round:
        ZKGContextSetStrokeCapStyle(context, ZKGCapStyle::Round);
        break;
    case ZKCapStyle::Square:
        ZKGContextSetStrokeCapStyle(context, ZKGCapStyle::Square);
        break;
    default:
        break;
    }
    // A style that is neither dashed nor solid leaves the library's dashes as they are.
    if (m_line.style == ZKLineStyle::Dashed)
        applyDashes();
    else if (m_line.style == ZKLineStyle::Solid)
        ZKGContextSetStrokeDashes(context, nullptr, 0, 0);
    switch (m_line.join) {
    case ZKJoinStyle::Round:
        ZKGContextSetStrokeJoinStyle(context, ZKGJoinStyle::Round);
        break;
    case ZKJoinStyle::Miter:
        ZKGContextSetStrokeJoinStyle(context, ZKGJoinStyle::Miter);
        break;
    case ZKJoinStyle::Bevel:
        ZKGContextSetStrokeJoinStyle(context, ZKGJoinStyle::Bevel);
        break;
    default:
        break;
    }
}

void ZKRasterContext::setMiterLimit(float limit)
{
    m_miterLimit = limit;
    ZKGContextSetStrokeMiterLimit(m_context.get(), limit);
}

void ZKRasterContext::setGradient(const ZKGradientFill* gradient)
{
    // With no gradient, or one without stops, the paints set earlier stay in force.
    if (!gradient || gradient->kind == ZKGradientFillKind::None || gradient->ramp.empty())
        return;
    std::vector<float> offsets;
    std::vector<ZKGColor> colors;
    for (const ZKGradientStop& stop : gradient->ramp) {
        // Stop offsets run from 0 to 65535 and the library's from 0 to 1. Offsets and colours are
        // added in pairs, so one count serves both lists.
        offsets.push_back(stop.offset / 65535.0f);
        colors.push_back(stop.color);
    }
    // Maps the unit square of the gradient onto its three points: (0, 0) goes to `from`, (1, 0) to
    // `to` and (0, 1) to `via`. With from (10, 20), to (110, 20) and via (10, 70) the values are
    // 100, 0, 0, 50, 10, 20.
    ZKGAffineTransform transform = {float(gradient->to.x - gradient->from.x),
                                    float(gradient->to.y - gradient->from.y),
                                    float(gradient->via.x - gradient->from.x),
                                    float(gradient->via.y - gradient->from.y),
                                    float(gradient->from.x),
                                    float(gradient->from.y)};
    ZKGImageFilter filter =
        gradient->quality == ZKGradientFillQuality::Good ? ZKGImageFilter::Medium : ZKGImageFilter::None;
    ZKGGradientFunction function = gradientFunction(gradient->kind);
    auto count = uint32_t(offsets.size());
    ZKGContextRef context = m_context.get();
    ZKGContextSetFillGradient(context, function, offsets.data(), colors.data(), count, gradient->mirror, gradient->wrap,
                              gradient->repeat, transform, filter);
    ZKGContextSetStrokeGradient(context, function, offsets.data(), colors.data(), count, gradient->mirror,
                                gradient->wrap, gradient->repeat, transform, filter);
}

void ZKRasterContext::drawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    ZKGContextRef context = m_context.get();
    // The half moves both ends to pixel centres, so a line one pixel wide along an axis fills one
    // row or column and does not straddle two.
    ZKGContextAddLine(context, ZKGPointMake(x1 + 0.5f, y1 + 0.5f), ZKGPointMake(x2 + 0.5f, y2 + 0.5f));
    strokePending();
}

void ZKRasterContext::drawLines(std::span<const ZKPoint> points, ZKPolyline shape)
{
    ZKGContextRef context = m_context.get();
    if (points.empty())
        return;
    // A single point has no length to stroke, so it is drawn as a dot. The join, cap and miter
    // limit are fixed for it, and the scope gives the caller's own back afterwards.
    if (points.size() == 1) {
        ZKGScopedState state(context);
        ZKGContextSetStrokeJoinStyle(context, ZKGJoinStyle::Miter);
        ZKGContextSetStrokeCapStyle(context, ZKGCapStyle::Butt);
        ZKGContextSetStrokeMiterLimit(context, kDotMiterLimit);
        ZKGContextAddDot(context, ZKGPointMake(points[0].x + 0.5f, points[0].y + 0.5f));
        strokePending();
        return;
    }
    std::vector<ZKGPoint> offset;
    offset.reserve(points.size());
    for (const ZKPoint& point : points)
        offset.push_back(ZKGPointMake(point.x + 0.5f, point.y + 0.5f));
    if (shape == ZKPolyline::Closed)
        ZKGContextAddPolygon(context, offset.data(), uint32_t(offset.size()));
    else
        ZKGContextAddPolyline(context, offset.data(), uint32_t(offset.size()));
    strokePending();
}

void ZKRasterContext::drawSegments(std::span<const ZKLineSegment> segments)
{
    ZKGContextRef context = m_context.get();
    for (const ZKLineSegment& segment : segments)
        ZKGContextAddLine(context, ZKGPointMake(segment.x1, segment.y1), ZKGPointMake(segment.x2, segment.y2));
    // One stroke covers all the segments, so where they cross, a translucent colour is not laid
    // down twice.
    strokePending();
}

void ZKRasterContext::drawText(float x, int16_t y, ZKStringRef text, ZKFont* font, ZKTextDrawOptions options)
{
    // Null text becomes an empty range, so that its length is not asked for.
    drawTextRange(x, y, text, {0, text ? ZKStringGetLength(text) : 0}, font, options);
}

void ZKRasterContext::drawTextRange(float x, int16_t y, ZKStringRef text, ZKRange range, ZKFont* font,
                                    ZKTextDrawOptions options)
{
    ZKGContextRef context = m_context.get();
    if (options.opaque) {
        // Measured with the device transform, so that the box fits the text as it will be drawn on
        // this device.
        float width = ZKFontMeasureTextRangeFloat(font, text, range, ZKGContextGetDeviceTransform(context));
        float ascent = ZKFontGetAscent(font);
        // `y` is the baseline, so the box starts an ascent above it: y = 20 with an ascent of 12
        // and a descent of 4 gives a top of 8 and a height of 16. The width is rounded up to cover
        // the last glyph.
        ZKRectangle box = {int16_t(x), int16_t(y - ascent), uint16_t(std::ceil(width)),
                           uint16_t(ascent + ZKFontGetDescent(font))};
        // The scope gives the text colour back before the text is drawn; without it the text would
        // come out in the background colour.
        ZKGScopedState state(context);
        setForeground(m_background);
        fillRect(box);
    }
    ZKFontDrawText(context, text, range, font, {.rightToLeft = options.rightToLeft, .inRuns = options.inRuns}, x, y);
}

// Strokes are centred on the outline, so a hairline, or a stroke asked to stay inside, moves in by half its width.
int32_t ZKRasterContext::strokeInset(ZKShapeInset inset) const
{
    // The answer is in half pixels, so the line width itself stands for half of that width: a line
    // of 3 moves in by 3 half pixels, or 1.5 pixels, and its outer edge falls on the rectangle's
    // edge. A hairline of width 0 moves in by 1, onto pixel centres.
    return m_line.width == 0 || inset == ZKShapeInset::HalfLine ? std::max<int32_t>(m_line.width, 1) : 0;
}

// In half pixels, as above, but a width of 0 alone does not move a fill: it moves in only when
// asked to, and then ends at the middle of the border's line.
int32_t ZKRasterContext::fillInset(ZKShapeInset inset) const
{
    return inset == ZKShapeInset::HalfLine ? std::max<int32_t>(m_line.width, 1) : 0;
}

// A hairline around a rectangle of 10 by 10 at the origin is stroked from 0.5 to 9.5, through the
// centres of its outermost pixels.
void ZKRasterContext::drawRect(const ZKRectangle& rect, ZKShapeInset inset)
{
    ZKGContextRef context = m_context.get();
    ZKGContextAddRectangle(context, boxRectangle(insetBox(rect, strokeInset(inset))));
    strokePending();
}

void ZKRasterContext::fillRect(const ZKRectangle& rect, ZKShapeInset inset)
{
    ZKGContextRef context = m_context.get();
    ZKGContextAddRectangle(context, boxRectangle(insetBox(rect, fillInset(inset))));
    fillPending();
}

void ZKRasterContext::fillRects(std::span<const ZKRectangle> rects)
{
    ZKGContextRef context = m_context.get();
    for (const ZKRectangle& rect : rects)
        ZKGContextAddRectangle(context, ZKRectangleToGRectangle(rect));
    // The rectangles are filled together as one path, so an opaque stipple lays its background for
    // all of them before any stipple is drawn.
    fillPending();
}

void ZKRasterContext::fillPolygon(std::span<const ZKPoint> points)
{
    ZKGContextRef context = m_context.get();
    std::vector<ZKGPoint> offset;
    offset.reserve(points.size());
    for (const ZKPoint& point : points)
        offset.push_back(ZKGPointMake(point.x + kPolygonOffset, point.y + kPolygonOffset));
    ZKGContextAddPolygon(context, offset.data(), uint32_t(offset.size()));
    fillPending();
}

// Adds the outline and leaves the painting to the caller. The radii are held to half of the inset
// box, separately for each direction: a box of 20 by 6 with a radius of 8 gets 8 across and 3
// down.
void ZKRasterContext::addRoundRect(const ZKRectangle& rect, uint16_t radius, int32_t inset)
{
    HalfPixelBox box = insetBox(rect, inset);
    int32_t radiusX = std::min<int32_t>(radius, (box.right - box.left) / 2);
    int32_t radiusY = std::min<int32_t>(radius, (box.bottom - box.top) / 2);
    ContextSink sink(m_context.get());
    ZKOutlineRoundedRectangle(sink, box.left, box.top, box.right, box.bottom, radiusX, radiusY);
}

void ZKRasterContext::drawRoundRect(const ZKRectangle& rect, uint16_t radius, ZKShapeInset inset)
{
    addRoundRect(rect, radius, strokeInset(inset));
    strokePending();
}

void ZKRasterContext::fillRoundRect(const ZKRectangle& rect, uint16_t radius, ZKShapeInset inset)
{
    addRoundRect(rect, radius, fillInset(inset));
    fillPending();
}

// Answers false when the arc is empty. Arcs are worked out in doubled units about the centre of the rectangle.
bool ZKRasterContext::addArc(const ZKRectangle& rect, uint16_t startAngle, uint16_t arcAngle, int32_t inset,
                             ArcClosing closing)
{
    // Nothing has been added to the pending path at this point, so callers skip the painting when
    // the answer is false.
    if (arcAngle == 0)
        return false;
    HalfPixelBox box = insetBox(rect, inset);
    // The centre comes from the rectangle and not from the box, so an inset shortens the radii
    // without moving the arc. A rectangle at x = 10, 5 wide, with an inset of 1 has its centre at
    // 25 and a radius of (29 - 21) / 2 = 4.
    int32_t centerX = 2 * rect.x + rect.width;
    int32_t centerY = 2 * rect.y + rect.height;
    ContextSink sink(m_context.get());
    bool full = ZKOutlineArc(sink, centerX, centerY, (box.right - box.left) / 2, (box.bottom - box.top) / 2, startAngle,
                             arcAngle);
    // The lines to and from the centre make a wedge. An open arc gets no close unless it is full,
    // where the close joins its ends without caps.
    if (closing == ArcClosing::ToCenter) {
        sink.lineTo({centerX, centerY});
        sink.close();
    } else if (full) {
        sink.close();
    }
    return true;
}

void ZKRasterContext::drawArc(const ZKRectangle& rect, uint16_t startAngle, uint16_t arcAngle, ZKShapeInset inset)
{
    if (addArc(rect, startAngle, arcAngle, strokeInset(inset), ArcClosing::WhenFull))
        strokePending();
}

void ZKRasterContext::drawSector(const ZKRectangle& rect, uint16_t startAngle, uint16_t arcAngle, ZKShapeInset inset)
{
    if (addArc(rect, startAngle, arcAngle, strokeInset(inset), ArcClosing::ToCenter))
        strokePending();
}

// Closed through the centre, so the wedge is filled and not the area cut off by a straight line
// between the arc's ends.
void ZKRasterContext::fillArc(const ZKRectangle& rect, uint16_t startAngle, uint16_t arcAngle, ZKShapeInset inset)
{
    if (addArc(rect, startAngle, arcAngle, fillInset(inset), ArcClosing::ToCenter))
        fillPending();
}

void ZKRasterContext::drawPath(const ZKPath& path)
{
    addPath(m_context.get(), path);
    strokePending();
}

void ZKRasterContext::fillPath(const ZKPath& path, ZKGFillRule rule)
{
    ZKGContextRef context = m_context.get();
    ZKGScopedState state(context);
    // Any other rule leaves the one already in the context in force. The scope takes the even-odd
    // rule back after this fill, so it cannot leak into later shapes.
    if (rule == ZKGFillRule::EvenOdd)
        ZKGContextSetFillRule(context, ZKGFillRule::EvenOdd);
    addPath(context, path);
    fillPending();
}

void ZKRasterContext::drawImage(const ZKImageDescriptor& image, int32_t sourceX, int32_t sourceY, uint32_t width,
                                uint32_t height, int32_t destinationX, int32_t destinationY)
{
    // Where the image's own top left corner falls, since the image is drawn whole and not cut
    // beforehand: taking the part from (10, 0) to (100, 50) puts the corner at (90, 50), and the
    // clip below hides what lies left of 100.
    ZKGPoint origin = ZKGPointMake(destinationX - sourceX, destinationY - sourceY);
    ZKGScopedState state(m_context.get());
    // Nine parts are drawn as upright rectangles, so a turned or skewed image is drawn whole even
    // if it has a centre.
    bool nineParts = image.center && (!image.transform || ZKGAffineTransformIsRectangular(*image.transform));
    if (nineParts) {
        drawImageInNineParts(image, origin);
        return;
    }
    ZKGContextRef context = m_context.get();
    if (sourceX != 0 || sourceY != 0)
        ZKGContextClipToRect(context, ZKGRectangleMake(destinationX, destinationY, width, height));
    if (image.transform) {
        // The translations on either side keep the corner in place. Without them a scale of 2
        // would move a corner at 90 to 180.
        ZKGContextTranslateCTM(context, origin.x, origin.y);
        ZKGContextConcatCTM(context, *image.transform);
        ZKGContextTranslateCTM(context, -origin.x, -origin.y);
    }
    scaleAbout(image, origin);
    // The size is in the image's pixels, and scaleAbout has already shrunk the context to match:
    // 200 pixels at a scale of 2 cover 100 points.
    ZKGRectangle whole = {origin.x, origin.y, float(ZKGImageGetWidth(image.image)),
                          float(ZKGImageGetHeight(image.image))};
    ZKGContextDrawImage(context, image.image, whole, image.filter);
}

// Scales the context about the point from the image's pixels to its points, and answers the scale.
ZKGSize ZKRasterContext::scaleAbout(const ZKImageDescriptor& image, ZKGPoint origin)
{
    // A scale of 0 counts as unset and is read as 1, which also keeps the divisions below from
    // dividing by zero.
    ZKGSize scale = {image.scaleX == 0 ? 1 : image.scaleX, image.scaleY == 0 ? 1 : image.scaleY};
    if (scale.width == 1 && scale.height == 1)
        return scale;
    ZKGContextRef context = m_context.get();
    ZKGContextTranslateCTM(context, origin.x, origin.y);
    ZKGContextScaleCTM(context, 1 / scale.width, 1 / scale.height);
    ZKGContextTranslateCTM(context, -origin.x, -origin.y);
    return scale;
}

// The corners keep their size, the edges stretch along their length and the centre both ways. The centre is snapped to
// whole device pixels so that no seam shows between the pieces.
void ZKRasterContext::drawImageInNineParts(const ZKImageDescriptor& image, ZKGPoint origin)
{
    ZKGContextRef context = m_context.get();
    // Must come first: from here on lengths are in the image's pixels, and the snapping below
    // reads the context's transform with this scale included.
    ZKGSize scale = scaleAbout(image, origin);
    ZKGRectangle center = {image.center->x * scale.width, image.center->y * scale.height,
                           image.center->width * scale.width, image.center->height * scale.height};
    float imageWidth = float(ZKGImageGetWidth(image.image));
    float imageHeight = float(ZKGImageGetHeight(image.image));
    // The cuts fall on whole image pixels, with the centre rounded outwards. In an image 100 wide,
    // a centre at 20.5 that is 49.2 wide gives cuts at 0, 20, 70 and 100.
    float sourceX[] = {0, std::floor(center.x), std::ceil(center.x + center.width), imageWidth};
    float sourceY[] = {0, std::floor(center.y), std::ceil(center.y + center.height), imageHeight};
    float left = std::max(0.0f, sourceX[1]);
    float top = std::max(0.0f, sourceY[1]);
    float right = std::max(0.0f, imageWidth - sourceX[2]);
    float bottom = std::max(0.0f, imageHeight - sourceY[2]);
    // The transform is not applied to the context here; its scales only set the size drawn, so the
    // borders are not stretched with the rest.
    float stretchX = image.transform ? image.transform->a : 1;
    float stretchY = image.transform ? image.transform->d : 1;
    float drawnWidth = imageWidth * stretchX;
    float drawnHeight = imageHeight * stretchY;
    // The centre takes what the borders leave. Continuing the example at three times the width,
    // 300 - 20 - 30 = 250 remain, from 20 to 270, and the right border keeps its 30.
    ZKGRectangle middle = snapToDevicePixels(
        context, {origin.x + left, origin.y + top, drawnWidth - left - right, drawnHeight - top - bottom});
    // Neighbouring pieces share these cuts, so when the snapping moves an edge of the centre, the
    // border beside it takes up the difference.
    float destinationX[] = {origin.x, middle.x, middle.x + middle.width, origin.x + drawnWidth};
    float destinationY[] = {origin.y, middle.y, middle.y + middle.height, origin.y + drawnHeight};
    for (int row = 0; row < 3; row++) {
        for (int column = 0; column < 3; column++) {
            ZKGRectangle source = {sourceX[column], sourceY[row], sourceX[column + 1] - sourceX[column],
                                   sourceY[row + 1] - sourceY[row]};
            ZKGRectangle destination = {destinationX[column], destinationY[row],
                                        destinationX[column + 1] - destinationX[column],
                                        destinationY[row + 1] - destinationY[row]};
            // A centre that reaches the edge of the image leaves pieces with no width or height,
            // and these are passed over.
            if (source.width > 0 && source.height > 0 && destination.width > 0 && destination.height > 0)
                ZKGContextDrawRectOfImage(context, image.image, source, destination, image.filter);
        }
    }
}

bool ZKRasterContext::drawTheme(ZKThemeDrawKind kind, const ZKThemeDrawRecord& record)
{
    return ZKMacThemeDraw(m_context.get(), kind, record);
}

// Lends the library's context for direct drawing. The save lets unlock undo whatever the borrower
// changes, so the two must be paired, and in order with save and restore. This object's own fields
// are not pushed, since the borrower works on the library's context and not through this class.
bool ZKRasterContext::lock(ZKGContextRef& context)
{
    ZKGContextSave(m_context.get());
    context = m_context.get();
    return true;
}

void ZKRasterContext::unlock(ZKGContextRef)
{
    // Restores the context held here; the argument is not looked at.
    ZKGContextRestore(m_context.get());
}
