// Drawing into the working bitmap of an image being painted, with the paints of the paint tools: the brush and pen
// patterns when they are set, else the brush and pen colours. Nothing is smoothed, so that painted edges stay sharp.
#pragma once

#include "graphics/graphics_ref.h"
#include "image/bitmap.h"

#include <span>
#include <vector>

class ZKPattern;

class ZKPaintCanvas {
public:
    // The bitmap is premultiplied and must outlive the canvas. With `erases`, what is drawn becomes transparent.
    ZKPaintCanvas(ZKImageBitmap& bitmap, bool erases);
    // The bitmap's transparency flags are brought up to date.
    ~ZKPaintCanvas();
    ZKPaintCanvas(const ZKPaintCanvas&) = delete;
    ZKPaintCanvas& operator=(const ZKPaintCanvas&) = delete;

    // Nothing is drawn outside the rectangle, in bitmap pixels.
    void clipTo(const ZKRectangle& area);
    // The path in bitmap pixels; closed shapes take the brush's paint, strokes the pen's and the line settings.
    void fill(ZKGPathRef path);
    void stroke(ZKGPathRef path);
    // Paints through a coverage mask of the bitmap's size, one byte a pixel.
    void fillThroughMask(std::span<const uint8_t> mask);

private:
    // The brush fills and the pen strokes, each with its pattern, or with its colour where it has none or the canvas
    // erases.
    enum class Tool : bool { Pen, Brush };
    void usePaint(Tool tool);

    ZKImageBitmap& m_bitmap;
    ZKGOwnedContext m_context;
    bool m_erases;
    // Painting over opaque pixels, which never makes them less opaque, needs no scan of the whole bitmap after.
    bool m_staysOpaque;
    struct Locked {
        ZKPattern* pattern;
        ZKGImageRef image;
    };
    std::vector<Locked> m_locked;
};
