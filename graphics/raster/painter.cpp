// The span pipeline: coverage goes through the clip and the stipple, meets a colour or a shader's pixels, and is
// blended into the target.
#include "graphics/raster/painter.h"

#include "graphics/blend/pixel.h"
#include "graphics/geometry/region_store.h"

// A null `m_transfer` stands for plain source-over. The stipple's phase comes from the shape's
// corner, so the pattern moves with the shape. `m_isPlainColor` marks the case where the colour
// goes into a 32-bit target with nothing but coverage to apply, which lets `paint` skip the
// chunks.
ZKGPainter::ZKGPainter(const ZKGBitmap& target, const ZKGClip& clip, const ZKGPaint& paint, const ZKGBox& shapeBounds)
    : m_target(target), m_region(clip.region()), m_clipMask(clip.mask()), m_shader(paint.shader),
      m_transfer(ZKGBlendModeGetTransfer(paint.blendMode)), m_color(ZKGPixelPremultiply(paint.color)),
      m_stippled(paint.stippled), m_stipplePhase(shapeBounds.left ^ shapeBounds.top),
      m_isPlainColor(!m_shader && !m_transfer && !m_clipMask && !m_stippled && !target.isMask())
{}

void ZKGPainter::addRun(int32_t x, int32_t y, int32_t count, uint8_t coverage)
{
    clipAndPaint({x, y, count, nullptr, coverage});
}

void ZKGPainter::addRow(int32_t x, int32_t y, int32_t count, const uint8_t* coverage)
{
    // The row takes the place of the uniform coverage, which is then not read.
    clipAndPaint({x, y, count, coverage, 0});
}

void ZKGPainter::addBox(const ZKGBox& box)
{
    // When the region holds the whole box no row needs clipping, and full coverage needs no
    // scaling of the colour.
    if (m_isPlainColor && (!m_region || m_region->contains(box))) {
        for (int32_t y = box.top; y < box.bottom; ++y)
            ZKGRowColorOver(m_target.words(y) + box.left, m_color, box.width());
        return;
    }
    for (int32_t y = box.top; y < box.bottom; ++y)
        clipAndPaint({box.left, y, box.width(), nullptr, kZKGFullCoverage});
}

inline void ZKGPainter::clipAndPaint(const Span& span)
{
    if (!m_region)
        return paint(span);
    for (const pixman_box32_t& box : m_region->bandAt(span.y)) {
        // A box that misses the span gives a count of zero or less and is skipped. A span from 10
        // to 20 against a box from 15 to 30 leaves 15 to 20.
        const Span visible =
            span.part(std::clamp(box.x1, span.x, span.x + span.count), std::min(box.x2, span.x + span.count));
        if (visible.count > 0)
            paint(visible);
    }
}

inline void ZKGPainter::paint(const Span& span)
{
    if (!m_isPlainColor) {
        const int32_t end = span.x + span.count;
        // Chunks keep each piece within the fixed stack buffers used here and in the shaders.
        for (int32_t x = span.x; x < end; x += kZKGSpanChunk)
            paintChunk(span.part(x, std::min(x + kZKGSpanChunk, end)));
    } else if (span.row) {
        ZKGRowColorOverMasked(m_target.words(span.y) + span.x, m_color, span.row, span.count);
    } else {
        // Scaling the premultiplied colour once does the work of a mask whose values are all
        // equal.
        ZKGRowColorOver(m_target.words(span.y) + span.x, ZKGPixelScale(m_color, span.uniform), span.count);
    }
}

void ZKGPainter::paintChunk(Span span)
{
    uint8_t coverage[kZKGSpanChunk];
    // From here on only the row counts: it is null, the caller's own, or the local buffer, with
    // any uniform coverage already written into it.
    span.row = finalCoverage(span, coverage);

    if (m_target.isMask()) {
        uint32_t pixels[kZKGSpanChunk];
        uint8_t* alphas = m_target.bytes(span.y) + span.x;
        // A mask holds alpha alone, so each byte is widened to a pixel without colour, blended,
        // and cut back to its alpha.
        std::transform(alphas, alphas + span.count, pixels, [](uint32_t alpha) { return alpha << 24; });
        blend(pixels, span);
        std::transform(pixels, pixels + span.count, alphas, ZKGPixelAlpha);
        return;
    }

    // The top byte of an opaque target means nothing, but the blend modes read and change it.
    uint32_t* pixels = m_target.words(span.y) + span.x;
    auto restoreOpacity = [&] {
        if (m_transfer && m_target.isOpaque())
            std::for_each_n(pixels, span.count, [](uint32_t& pixel) { pixel |= kZKGAlphaMask; });
    };
    restoreOpacity();
    blend(pixels, span);
    restoreOpacity();
}

// Null means full coverage.
const uint8_t* ZKGPainter::finalCoverage(const Span& span, uint8_t* buffer) const
{
    if (!m_stippled && !m_clipMask && (span.row || span.uniform == kZKGFullCoverage))
        return span.row;

    if (span.row)
        std::copy_n(span.row, span.count, buffer);
    else
        std::fill_n(buffer, span.count, span.uniform);

    // Any coverage above zero becomes full on every other pixel, as on a chessboard. This comes
    // before the clip mask, whose partial values would otherwise be raised to full as well.
    for (int32_t i = 0; m_stippled && i < span.count; ++i)
        buffer[i] = buffer[i] != 0 && ((span.x + i) ^ span.y ^ m_stipplePhase) & 1 ? kZKGFullCoverage : 0;
    if (m_clipMask) {
        std::transform(buffer, buffer + span.count, m_clipMask->at(span.x, span.y), buffer,
                       [](uint32_t a, uint32_t b) { return ZKGDivideBy255(a * b); });
    }
    return buffer;
}

void ZKGPainter::blend(uint32_t* destination, const Span& span) const
{
    const uint8_t* coverage = span.row;
    if (!m_shader && !m_transfer) {
        if (coverage)
            return ZKGRowColorOverMasked(destination, m_color, coverage, span.count);
        return ZKGRowColorOver(destination, m_color, span.count);
    }

    uint32_t buffer[kZKGSpanChunk];
    const uint32_t* source = buffer;
    if (m_shader) {
        source = m_shader->shade(span.x, span.y, span.count, buffer);
        // With a shader, only the alpha of the paint's colour is used. The shader may have
        // returned memory of its own, such as a bitmap's row, so scaled pixels are written to
        // `buffer` and never through `source`.
        const uint32_t alpha = ZKGPixelAlpha(m_color);
        if (!m_transfer && !coverage)
            return ZKGRowSourceOver(destination, source, span.count, alpha);
        if (alpha != kZKGChannelMax) {
            std::transform(source, source + span.count, buffer, [=](uint32_t p) { return ZKGPixelScale(p, alpha); });
            source = buffer;
        }
    } else {
        // A blend mode reads a row of source pixels, so a single colour is spread into one.
        std::fill_n(buffer, span.count, m_color);
    }
    (m_transfer ? m_transfer : ZKGRowSourceOverMasked)(destination, source, coverage, span.count);
}
