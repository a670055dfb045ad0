// The span pipeline: coverage goes through the clip and the stipple, meets a colour or a shader's pixels, and is
// blended into the target.
#pragma once

#include "graphics/blend/transfer_mode.h"
#include "graphics/raster/clip.h"
#include "graphics/raster/span_sink.h"

// Supplies the pixels of a paint that is not one colour.
class ZKGShader {
public:
    virtual ~ZKGShader() = default;

    // Called before each draw, with its matrix and the pixels it may touch. False means that nothing can be drawn.
    virtual bool prepare(const ZKGMatrix& matrix, const ZKGBox& area) = 0;
    // Answers `count` premultiplied pixels, at most kZKGSpanChunk: in `buffer`, or where they already are.
    virtual const uint32_t* shade(int32_t x, int32_t y, int32_t count, uint32_t* buffer) = 0;
};

struct ZKGPaint {
    ZKGColor color = kZKGColorBlack; // With a shader, only the alpha counts.
    ZKGBlendMode blendMode = ZKGBlendMode::SourceOver;
    bool antialias = false;
    bool stippled = false;
    ZKGShader* shader = nullptr;
};

// Takes spans that lie within the clip's bounds. The paint's shader must have been prepared.
class ZKGPainter final : public ZKGSpanSink {
public:
    // The stipple covers the pixels that are an odd number of steps from the shape's top-left corner.
    ZKGPainter(const ZKGBitmap& target, const ZKGClip& clip, const ZKGPaint& paint, const ZKGBox& shapeBounds);

    void addRun(int32_t x, int32_t y, int32_t count, uint8_t coverage) override;
    void addRow(int32_t x, int32_t y, int32_t count, const uint8_t* coverage) override;
    void addBox(const ZKGBox& box) override;

private:
    // Coverage is the row, or where that is null the same value throughout.
    struct Span {
        int32_t x;
        int32_t y;
        int32_t count;
        const uint8_t* row;
        uint8_t uniform;

        Span part(int32_t left, int32_t right) const
        {
            return {left, y, right - left, row ? row + (left - x) : nullptr, uniform};
        }
    };

    void clipAndPaint(const Span&);
    void paint(const Span&);
    void paintChunk(Span);
    const uint8_t* finalCoverage(const Span&, uint8_t* buffer) const;
    void blend(uint32_t* destination, const Span&) const;

    const ZKGBitmap& m_target;
    const __ZKGRegion* m_region;
    const ZKGMask* m_clipMask;
    ZKGShader* m_shader;
    ZKGTransferMode m_transfer;
    uint32_t m_color;
    bool m_stippled;
    int32_t m_stipplePhase;
    bool m_isPlainColor;
};
