// Drawing into the working bitmap of an image being painted, with the paints of the paint tools: the brush and pen
// patterns when they are set, else the brush and pen colours.
#include "controls/image/paint_canvas.h"

#include "graphics/context/context.h"
#include "graphics/context/immutable_image.h"
#include "image/paint_globals.h"
#include "render/device_geometry.h"
#include "render/pattern.h"

namespace {

// Colour channels are 16 bits wide and the context takes fractions, so 65535 becomes 1.0 and 13107
// becomes 0.2.
constexpr float kFullChannel = 65535.0f;
// Square caps meet in mitred corners that never reach past the square.
constexpr float kSquareMiterLimit = 1.0f;

void useColor(ZKGContextRef context, const ZKColor& color, bool forFill)
{
    auto set = forFill ? ZKGContextSetFillRGBAColor : ZKGContextSetStrokeRGBAColor;
    set(context, color.red / kFullChannel, color.green / kFullChannel, color.blue / kFullChannel, 1.0f);
}

// The width of the pen: the line size, and 1 for a line size of 0.
float ZKPaintStrokeWidth()
{
    return gZKPaint.lineSize == 0 ? 1.0f : float(gZKPaint.lineSize);
}

} // namespace

// The transparency flag is read here, before anything is drawn, so it must already be right for
// the bitmap. An opaque bitmap that is only painted skips the scan in the destructor; one that is
// erased from is scanned, since it may gain transparent pixels.
ZKPaintCanvas::ZKPaintCanvas(ZKImageBitmap& bitmap, bool erases)
    : m_bitmap(bitmap), m_erases(erases), m_staysOpaque(!bitmap.hasTransparency && !erases)
{
    ZKGContextCreateWithPixels(bitmap.width, bitmap.height, bitmap.stride, bitmap.data, ZKGContextAlpha::Transparent,
                               m_context.out());
    ZKGContextRef context = m_context.get();
    ZKGContextSetShouldAntialias(context, false);
    // Clear zeroes whatever a shape covers and takes no notice of the paint's colour, so shapes
    // and strokes need no erasing code of their own.
    if (erases)
        ZKGContextSetBlendMode(context, ZKGBlendMode::Clear);
}

ZKPaintCanvas::~ZKPaintCanvas()
{
    // The context goes first because its current paint may still refer to a pattern image that the
    // loop below unlocks.
    m_context = {};
    for (const Locked& locked : m_locked)
        ZKPatternUnlock(locked.pattern, locked.image);
    if (!m_staysOpaque)
        ZKImageBitmapCheckTransparency(m_bitmap);
}

void ZKPaintCanvas::clipTo(const ZKRectangle& area)
{
    ZKGContextClipToRect(m_context.get(), ZKRectangleToGRectangle(area));
}

void ZKPaintCanvas::usePaint(Tool tool)
{
    const bool forFill = tool == Tool::Brush;
    ZKPattern* pattern = forFill ? gZKPaint.brushPattern : gZKPaint.penPattern;
    ZKGContextRef context = m_context.get();
    ZKGImageRef image = nullptr;
    ZKGAffineTransform transform;
    // The order matters: with no pattern, or when erasing, the lock is never tried, so there is
    // nothing to unlock later. A lock that fails falls back to the plain colour.
    if (!pattern || m_erases || !ZKPatternLock(pattern, ZKGContextGetDeviceTransform(context), image, transform)) {
        useColor(context, forFill ? gZKPaint.brushColor.color : gZKPaint.penColor.color, forFill);
        return;
    }
    // The image is drawn with after this method returns, so it stays locked until the destructor.
    // A pattern used for two shapes is listed twice and unlocked twice, once for each lock.
    m_locked.push_back({pattern, image});
    auto set = forFill ? ZKGContextSetFillPattern : ZKGContextSetStrokePattern;
    set(context, image, ZKPatternGetFilter(pattern), transform);
}

void ZKPaintCanvas::fill(ZKGPathRef path)
{
    ZKGContextRef context = m_context.get();
    usePaint(Tool::Brush);
    ZKGContextAddPath(context, path);
    ZKGContextFill(context);
}

void ZKPaintCanvas::stroke(ZKGPathRef path)
{
    ZKGContextRef context = m_context.get();
    usePaint(Tool::Pen);
    std::vector<float> dashes(gZKPaint.dashes.begin(), gZKPaint.dashes.end());
    // The phase of 0 starts the dashes afresh with each call.
    ZKGContextSetStrokeDashes(context, dashes.data(), uint32_t(dashes.size()), 0);
    if (gZKPaint.roundEnds) {
        ZKGContextSetStrokeCapStyle(context, ZKGCapStyle::Round);
    } else {
        ZKGContextSetStrokeCapStyle(context, ZKGCapStyle::Square);
        ZKGContextSetStrokeJoinStyle(context, ZKGJoinStyle::Miter);
        ZKGContextSetStrokeMiterLimit(context, kSquareMiterLimit);
    }
    ZKGContextSetStrokeWidth(context, ZKPaintStrokeWidth());
    ZKGContextAddPath(context, path);
    ZKGContextStroke(context);
}

void ZKPaintCanvas::fillThroughMask(std::span<const uint8_t> mask)
{
    // The image only reads the mask.
    ZKGRaster raster{ZKGRasterFormat::Alpha, m_bitmap.width, m_bitmap.height, m_bitmap.width,
                     const_cast<uint8_t*>(mask.data())};
    ZKGOwnedImage image;
    // Rows are packed without padding, so a 10 by 4 bitmap needs at least 40 bytes; a shorter mask
    // paints nothing. Widening to size_t keeps the product from wrapping at 32 bits.
    if (mask.size() < size_t(m_bitmap.width) * m_bitmap.height || !ZKGImageCreateWithRasterNoCopy(raster, image.out()))
        return;
    ZKGContextRef context = m_context.get();
    usePaint(Tool::Brush);
    // The mask supplies only coverage and the colour comes from the fill paint, which must
    // therefore be set first. It is drawn at its own size, so no filtering is needed.
    ZKGContextDrawImage(context, image.get(), {0, 0, float(m_bitmap.width), float(m_bitmap.height)},
                        ZKGImageFilter::None);
}
