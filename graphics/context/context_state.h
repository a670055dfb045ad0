// The records behind ZKGContextRef and ZKGImageRef, for the library's own use.
#pragma once

#include "graphics/context/context.h"
#include "graphics/context/layer_effects.h"
#include "graphics/raster/canvas.h"
#include "graphics/raster/gradient_shader.h"

#include <atomic>

struct __ZKGImage {
    ZKGBitmap bitmap;
    std::atomic<uint32_t> references = 1;
};

struct ZKGPattern {
    ZKGOwnedImage image;
    ZKGAffineTransform transform; // From the image's pixels to user space.
    ZKGImageFilter filter;
};

struct ZKGDashes {
    float phase;
    std::vector<float> lengths; // An even number, alternately on and off.
};

// What one side, fill or stroke, paints with. At most one of pattern and gradient is set.
struct ZKGPaintSource {
    ZKGColor color = kZKGColorBlack;
    ZKGPaintStyle style = ZKGPaintStyle::Solid;
    std::shared_ptr<const ZKGPattern> pattern;
    std::shared_ptr<const ZKGGradient> gradient;
};

// The matrix and the clip are kept by the innermost layer's canvas.
struct ZKGContextState {
    float opacity = 1;
    ZKGBlendMode blendMode = ZKGBlendMode::SourceOver;
    float flatness = 0;
    bool antialias = false;
    ZKGFillRule fillRule = ZKGFillRule::NonZero;
    ZKGPaintSource fill;
    ZKGPaintSource stroke;
    float strokeWidth = 0;
    ZKGJoinStyle join = ZKGJoinStyle::Bevel;
    ZKGCapStyle cap = ZKGCapStyle::Butt;
    float miterLimit = 0;
    std::shared_ptr<const ZKGDashes> dashes;

    // The paint with which images and layers are composited.
    ZKGPaint compositingPaint() const;
};

struct ZKGContextLayer {
    ZKGCanvas canvas;
    // Where the canvas lies in the enclosing layer.
    int32_t originX = 0;
    int32_t originY = 0;
    // The number of states that were there when the layer began; those above are its own.
    size_t stateBase = 0;
    // The begins that needed no layer of their own while this one was innermost.
    uint32_t nesting = 0;
    std::optional<ZKGLayerEffects> effects;
};

struct __ZKGContext {
    std::vector<ZKGContextState> states;
    std::vector<ZKGContextLayer> layers;
    // One path serves for every pending path, so that its buffers are allocated once.
    __ZKGPath path;
    bool hasPendingPath = false;
    bool isValid = true;
    uint32_t references = 1;

    ZKGContextState& state() { return states.back(); }
    ZKGCanvas& canvas() { return layers.back().canvas; }
};

// The kit's paint for one side of the current state, with the shader that it needs.
class ZKGResolvedPaint {
public:
    ZKGResolvedPaint(ZKGContextRef, const ZKGPaintSource&);

    ZKGPaint paint;

private:
    std::unique_ptr<ZKGShader> m_shader;
};

// Draws a layer's pixels, placed at (x, y) on the canvas, together with their effects. Sizes and offsets go through the
// canvas's matrix.
void ZKGDrawLayerWithEffects(ZKGCanvas&, const ZKGBitmap& layer, int32_t x, int32_t y, const ZKGLayerEffects&,
                             const ZKGPaint&);

// The part of a shape that must be drawn for it and its effects to be right inside the canvas's clip.
ZKGBox ZKGGetAreaNeededForEffects(const ZKGCanvas&, const ZKGLayerEffects&, const ZKGRectangle& shape);
