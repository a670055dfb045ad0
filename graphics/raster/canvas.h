// The front of the raster kit: a bitmap with a stack of matrices and clips, and the operations that draw into it.
// Geometry that is not finite draws nothing.
#pragma once

#include "graphics/raster/painter.h"
#include "graphics/raster/stroker.h"

class ZKGCanvas {
public:
    explicit ZKGCanvas(ZKGBitmap bitmap) : m_bitmap(std::move(bitmap)), m_clip(m_bitmap.bounds()) {}

    const ZKGBitmap& bitmap() const { return m_bitmap; }
    const ZKGMatrix& matrix() const { return m_matrix; }
    const ZKGClip& clip() const { return m_clip; }

    void save() { m_saved.push_back({m_matrix, m_clip}); }
    // Without a matching save, this does nothing.
    void restore();

    void setMatrix(const ZKGMatrix& matrix) { m_matrix = matrix; }
    void concat(const ZKGMatrix& matrix) { m_matrix = m_matrix * matrix; }

    // The clip operations intersect; resetting first makes them replace.
    void resetClip() { m_clip = ZKGClip(m_bitmap.bounds()); }
    void clipToRect(const ZKGExtent&, bool antialias);
    void clipToPath(const ZKGPathStore&, ZKGFillRule, bool antialias);
    void clipToDeviceRegion(const __ZKGRegion& region) { m_clip.intersect(region); }

    void fillPath(const ZKGPathStore&, ZKGFillRule, const ZKGPaint&);
    void strokePath(const ZKGPathStore&, const ZKGStrokeStyle&, const ZKGPaint&);

    // A mask is coverage for the paint; any other bitmap takes only its alpha, blend mode and anti-aliasing.
    void drawBitmap(const ZKGBitmap&, const ZKGExtent& source, const ZKGExtent& destination, ZKGImageFilter,
                    const ZKGPaint&);
    // Around the centre, the corners keep their size unless the destination is too small for them.
    void drawBitmapInNineParts(const ZKGBitmap&, const ZKGBox& center, const ZKGExtent& destination, ZKGImageFilter,
                               const ZKGPaint&);

    // These two are placed in device space, whatever the matrix.
    void drawSprite(const ZKGBitmap&, int32_t x, int32_t y, const ZKGPaint&);
    void drawMask(const ZKGMask&, const ZKGPaint&);

private:
    struct SavedState {
        ZKGMatrix matrix;
        ZKGClip clip;
    };

    // Calls cover(area, sink) to send a shape through the span pipeline, unless none of it can show.
    template <typename Cover>
    void paint(const ZKGBox& shapeBounds, const ZKGPaint&, Cover cover);
    void fillBox(const ZKGBox&, const ZKGPaint&);
    void fillPolygons(const ZKGPolylines&, ZKGFillRule, const ZKGPaint&);
    void strokeHairlines(ZKGPolylines& lines, bool dashed, const ZKGPaint&);
    void drawPlacedBitmap(const ZKGBitmap&, const ZKGExtent& source, const ZKGMatrix& toDevice, ZKGImageFilter,
                          const ZKGPaint&);
    bool isOutOfSight(const ZKGExtent& userBounds) const;

    ZKGBitmap m_bitmap;
    ZKGMatrix m_matrix;
    ZKGClip m_clip;
    std::vector<SavedState> m_saved;
};

// Whether a matrix puts the source on device pixels at its own size, give or take rounding.
bool ZKGMatrixKeepsPixelSize(const ZKGMatrix&, const ZKGExtent& source);
