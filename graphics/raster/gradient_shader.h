// Gradients, and the shader that paints them. The arithmetic is fixed point, and stacks depend on its exact results.
#pragma once

#include "graphics/raster/painter.h"

struct ZKGGradient {
    ZKGGradientFunction function = ZKGGradientFunction::Linear;
    std::vector<ZKGColor> colors;
    std::vector<float> offsets; // From 0 to 1, one for each colour.
    bool mirror = false;
    bool wrap = false;
    uint32_t repeats = 1;
    ZKGAffineTransform transform;                 // From the gradient's unit square to user space.
    ZKGImageFilter filter = ZKGImageFilter::None; // Any filter samples each pixel four times.
};

class ZKGGradientShader final : public ZKGShader {
public:
    // `userArea` is what the clip covers. The gradient must outlive the shader.
    ZKGGradientShader(const ZKGGradient& gradient, const ZKGRectangle& userArea)
        : m_gradient(gradient), m_userArea(userArea)
    {}

    bool prepare(const ZKGMatrix& matrix, const ZKGBox& area) override;
    const uint32_t* shade(int32_t x, int32_t y, int32_t count, uint32_t* buffer) override;

private:
    // A point of gradient space, where 65535 is one unit.
    struct Position {
        int64_t x = 0;
        int64_t y = 0;
    };

    struct RampEntry {
        int32_t offset;
        ZKGColor color;
        uint32_t weightFactor; // Turns a distance from this entry into a weight in the top byte.
    };

    void buildRamp();
    void invert(const ZKGAffineTransform& toDevice);
    int64_t spread(int64_t position) const;
    ZKGColor colorAt(int64_t position, size_t& segment) const;
    void sample(Position start, Position step, int32_t count, ZKGColor* colors) const;
    void shadeOnce(Position rowStart, int32_t x, int32_t count, uint32_t* pixels) const;
    void shadeOversampled(Position rowStart, int32_t x, int32_t count, uint32_t* pixels) const;

    const ZKGGradient& m_gradient;
    ZKGRectangle m_userArea;
    std::vector<RampEntry> m_ramp;
    bool m_isOpaque = false;
    int64_t m_firstRow = 0;
    Position m_origin; // Of column 0 in the first row.
    Position m_columnStep;
    Position m_rowStep;
};
