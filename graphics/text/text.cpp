// Drawing and measuring one line of text in one font.
#include "graphics/text/text.h"

#include "graphics/context/context_state.h"
#include "graphics/raster/filler.h"
#include "graphics/text/text_caches.h"

namespace {

// Larger glyphs are filled as shapes each time, since their masks would crowd the others out.
constexpr double kLargestCachedGlyphPixels = 128;

// The caches are kept together so that one assignment empties both.
struct TextCaches {
    ZKGTextMeasureCache lines;
    ZKGGlyphCache glyphs;
};

TextCaches& caches()
{
    // This is not destroyed at exit, so code that runs late can still use it;
    // ZKGTextMeasureCacheFinalize() is what lets the contents go.
    [[clang::no_destroy]] static TextCaches instance;
    return instance;
}

const ZKGShapedLine& shapedLine(const char16_t* text, uint32_t byteLength, const ZKGFont& font,
                                ZKGTextDirection direction)
{
    // The length is in bytes, and an odd last byte is dropped: 7 bytes give 3 characters. The
    // reference comes straight from the cache, so another call may end its life.
    return caches().lines.find(*font.platformFont->typeface, {text, byteLength / sizeof *text}, direction);
}

// Draws the glyphs of one line into one mask, so that where they touch their coverage adds up.
class LineRenderer {
public:
    // `toDevice` maps the ems of the line to pixels.
    LineRenderer(const ZKGMatrix& toDevice, const ZKGMask& mask)
        : m_toDevice(toDevice), m_glyphTransform(toDevice.transform()), m_mask(mask)
    {}

    const ZKGBox& touched() const { return m_touched; }

    void addRun(const ZKGShapedRun& run)
    {
        const double scale = m_toDevice.maximumScale();
        // Skips glyphs whose origin is too far from the mask for their ink to get there. At 20
        // pixels to the em and a reach of 2.3 ems, origins up to 92 pixels outside are still
        // drawn.
        const ZKGExtent near = ZKGExtent::from(m_mask.bounds()).grown(2 * scale * run.face->reach());
        for (const ZKGShapedGlyph& glyph : run.glyphs) {
            const ZKGVector origin = m_toDevice.map(ZKGVector{glyph.x, glyph.y});
            if (origin.x < near.left || origin.x > near.right || origin.y < near.top || origin.y > near.bottom)
                continue;
            if (scale <= kLargestCachedGlyphPixels)
                addCachedGlyph(*run.face, glyph.id, origin);
            else
                addLargeGlyph(*run.face, glyph);
        }
    }

private:
    void touch(const ZKGBox& box)
    {
        // The first box with ink replaces the empty one instead of being united with it, so that
        // the empty box's position cannot stretch the result.
        if (!box.isEmpty())
            m_touched = m_touched.isEmpty() ? box : m_touched.united(box);
    }

    void addCachedGlyph(ZKGFace& face, uint32_t id, ZKGVector origin)
    {
        // Splits the origin into a whole pixel and a quarter within it. An x of 10.3 gives 41
        // quarters: pixel 10, phase 1. An x of -0.3 gives -1 quarter: pixel -1, phase 3. Rounding
        // down rather than towards zero keeps phases between 0 and 3 on the left and above the
        // origin too.
        const int32_t stepsX = ZKGRoundToCoordinate(origin.x * kZKGGlyphPhases);
        const int32_t stepsY = ZKGRoundToCoordinate(origin.y * kZKGGlyphPhases);
        const auto x = static_cast<int32_t>(ZKGFloorDivide(stepsX, kZKGGlyphPhases));
        const auto y = static_cast<int32_t>(ZKGFloorDivide(stepsY, kZKGGlyphPhases));
        const ZKGMask& glyph = caches().glyphs.find(face, id, m_glyphTransform, stepsX - x * kZKGGlyphPhases,
                                                    stepsY - y * kZKGGlyphPhases);

        // The cached mask is relative to the origin's pixel, so it is moved there and cut to the
        // line's mask. Reading subtracts the same offset: with `x` at 10, column 9 of the line
        // takes column -1 of the glyph.
        const ZKGBox box = glyph.bounds().moved(x, y).intersected(m_mask.bounds());
        for (int32_t row = box.top; !box.isEmpty() && row < box.bottom; ++row) {
            uint8_t* target = m_mask.at(box.left, row);
            std::transform(target, target + box.width(), glyph.at(box.left - x, row - y), target, ZKGMaskSink::sum);
        }
        touch(box);
    }

    void addLargeGlyph(ZKGFace& face, const ZKGShapedGlyph& glyph)
    {
        ZKGPolylines polygons;
        // The outline is in ems, so the scale tells the flattening how large the curves will
        // become.
        polygons.addPath(ZKGFaceGetOutline(face, glyph.id), m_toDevice.maximumScale());
        // The glyph's position is also in ems and therefore applies before the map to pixels.
        // Unlike cached glyphs, large ones are not moved to a quarter pixel.
        polygons.transform(m_toDevice * ZKGMatrix::translation(glyph.x, glyph.y));
        ZKGMaskSink sink(m_mask);
        ZKGFillPolygons(polygons, ZKGFillRule::NonZero, ZKGCoverage::Antialiased, m_mask.bounds(), sink);
        touch(sink.touched());
    }

    ZKGMatrix m_toDevice;
    ZKGAffineTransform m_glyphTransform;
    const ZKGMask& m_mask;
    ZKGBox m_touched;
};

// In ems; generous rather than exact.
ZKGExtent possibleBounds(const ZKGShapedLine& line)
{
    double reach = 0;
    // Runs may come from different fonts, so the farthest reach among them is used for the whole
    // line.
    for (const ZKGShapedRun& run : line.runs)
        reach = std::max(reach, run.face->reach());
    return ZKGExtent{0, 0, line.width, 0}.grown(reach);
}

} // namespace

void ZKGTextMeasureCacheFinalize()
{
    // Any line or mask obtained earlier is gone after this. The lines share ownership of their
    // faces, so those are let go as well.
    caches() = {};
}

void ZKGContextDrawPlatformText(ZKGContextRef context, const char16_t* text, uint32_t byteLength, const ZKGFont& font,
                                ZKGPoint location, bool rightToLeft)
{
    if (!ZKGContextIsValid(context) || !text || !font.platformFont || context->canvas().clip().isEmpty())
        return;

    ZKGCanvas& canvas = context->canvas();
    const double size = font.platformFont->size;
    // Ems are scaled to the font size, moved to the location, then taken through the canvas. At
    // size 12 and location (100, 50), the em point (1, 0) is (112, 50) before the canvas matrix
    // applies.
    const ZKGMatrix toDevice = canvas.matrix() * ZKGMatrix{size, 0, 0, size, location.x, location.y};
    const ZKGShapedLine& line =
        shapedLine(text, byteLength, font, rightToLeft ? ZKGTextDirection::RightToLeft : ZKGTextDirection::LeftToRight);
    // Limiting the mask to the clip's bounds keeps its memory in proportion to what can show,
    // however long the line is.
    const ZKGBox area = toDevice.map(possibleBounds(line)).roundedOut().intersected(canvas.clip().bounds());
    if (!toDevice.isFinite() || area.isEmpty())
        return;

    const std::optional<ZKGMask> mask = ZKGMask::allocate(area);
    if (!mask) {
        // Running out of memory for the mask marks the whole context as invalid rather than
        // silently losing one text.
        context->isValid = false;
        return;
    }
    LineRenderer renderer(toDevice, *mask);
    for (const ZKGShapedRun& run : line.runs)
        renderer.addRun(run);

    const ZKGBox& inked = renderer.touched();
    if (!inked.isEmpty()) {
        // Text takes the fill's colour and, as shapes do, its stipple: the emulated looks grey out disabled labels so.
        const ZKGContextState& state = context->state();
        // `inked` is in device pixels while the bitmap starts at the corner of `area`. If the area
        // starts at column 100 and the ink at 103, the part starts at column 3.
        canvas.drawMask({mask->bitmap.part(inked.moved(-area.left, -area.top)), inked.left, inked.top},
                        {.color = state.fill.color,
                         .blendMode = state.blendMode,
                         .stippled = state.fill.style == ZKGPaintStyle::Stippled});
    }
}

float ZKGContextMeasurePlatformText(ZKGContextRef, const char16_t* text, uint32_t byteLength, const ZKGFont& font,
                                    const ZKGAffineTransform&)
{
    if (!text || byteLength == 0 || !font.platformFont)
        return 0;
    // The cached width is in ems, so one shaped line answers for every size of its typeface.
    return static_cast<float>(shapedLine(text, byteLength, font, ZKGTextDirection::LeftToRight).width *
                              font.platformFont->size);
}

bool ZKGContextMeasurePlatformTextImageBounds(ZKGContextRef, const char16_t* text, uint32_t byteLength,
                                              const ZKGFont& font, const ZKGAffineTransform&, ZKGRectangle& result)
{
    if (!font.platformFont)
        return false;

    // The curves are followed closely, because their control points may lie outside the ink.
    constexpr double kDetail = 1024;
    const double size = font.platformFont->size;
    // Starts empty and stays so when there is no ink. Null text is taken as empty text and still
    // succeeds; only a missing platform font fails.
    result = {};
    for (const ZKGShapedRun& run : shapedLine(text, text ? byteLength : 0, font, ZKGTextDirection::LeftToRight).runs) {
        for (const ZKGShapedGlyph& glyph : run.glyphs) {
            ZKGPolylines outline;
            outline.addPath(ZKGFaceGetOutline(*run.face, glyph.id), kDetail);
            const ZKGMatrix placed = {size, 0, 0, size, glyph.x * size, glyph.y * size};
            // Glyphs such as spaces have no outline and must not add a box of their own.
            if (outline.size() > 0)
                result = ZKGRectangleUnion(result, placed.map(outline.bounds()).rectangle());
        }
    }
    return true;
}
