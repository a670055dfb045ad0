// The shader that samples a 32-bit bitmap, for images and for patterns.
#pragma once

#include "graphics/raster/painter.h"

union pixman_image;

enum class ZKGImageEdge { Extend, Repeat };

class ZKGImageShader final : public ZKGShader {
public:
    // `local` maps the bitmap's pixels to user space. A bitmap that is only moved is never filtered.
    ZKGImageShader(ZKGBitmap bitmap, const ZKGMatrix& local, ZKGImageFilter filter, ZKGImageEdge edge)
        : m_bitmap(std::move(bitmap)), m_local(local), m_filter(filter), m_edge(edge)
    {}

    bool prepare(const ZKGMatrix& matrix, const ZKGBox& area) override;
    const uint32_t* shade(int32_t x, int32_t y, int32_t count, uint32_t* buffer) override;

private:
    struct ImageDeleter {
        void operator()(pixman_image*) const;
    };
    using Image = std::unique_ptr<pixman_image, ImageDeleter>;

    bool prepareSampler(const ZKGMatrix& total);
    void chooseFilter();
    int32_t sourceIndex(int64_t index, int32_t size) const;
    const uint32_t* shadeMoved(int32_t x, int32_t y, int32_t count, uint32_t* buffer) const;
    const uint32_t* shadeSampled(int32_t x, int32_t y, int32_t count, uint32_t* buffer);
    const uint32_t* shadeNearest(int32_t x, int32_t y, int32_t count, uint32_t* buffer) const;

    ZKGBitmap m_bitmap;
    ZKGMatrix m_local;
    ZKGImageFilter m_filter;
    ZKGImageEdge m_edge;

    ZKGBox m_area;
    ZKGMatrix m_inverse;
    bool m_isMoved = false;
    Image m_source;
    Image m_row;
    uint32_t* m_rowPixels = nullptr;
};
