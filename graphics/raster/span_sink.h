// Coverage travels through the raster kit as horizontal spans: from a filler, through a sink.
#pragma once

#include "graphics/raster/raster_bitmap.h"

constexpr uint8_t kZKGFullCoverage = 255;

// Sinks work on pieces of at most this many pixels, so that their buffers can be on the stack.
constexpr int32_t kZKGSpanChunk = 512;

// Spans are never empty, and lie within the area that the filler was given.
class ZKGSpanSink {
public:
    virtual void addRun(int32_t x, int32_t y, int32_t count, uint8_t coverage) = 0;
    virtual void addRow(int32_t x, int32_t y, int32_t count, const uint8_t* coverage) = 0;

    virtual void addBox(const ZKGBox& box)
    {
        for (int32_t y = box.top; y < box.bottom; ++y)
            addRun(box.left, y, box.width(), kZKGFullCoverage);
    }

protected:
    ~ZKGSpanSink() = default;
};

// Adds coverage into a mask, and notes which part of it was touched.
class ZKGMaskSink final : public ZKGSpanSink {
public:
    explicit ZKGMaskSink(const ZKGMask& mask) : m_mask(mask) {}

    const ZKGBox& touched() const { return m_touched; }

    void addRun(int32_t x, int32_t y, int32_t count, uint8_t coverage) override
    {
        uint8_t* pixels = touch(x, y, count);
        for (int32_t i = 0; i < count; ++i)
            pixels[i] = sum(pixels[i], coverage);
    }

    void addRow(int32_t x, int32_t y, int32_t count, const uint8_t* coverage) override
    {
        uint8_t* pixels = touch(x, y, count);
        for (int32_t i = 0; i < count; ++i)
            pixels[i] = sum(pixels[i], coverage[i]);
    }

    static uint8_t sum(uint8_t a, uint8_t b) { return static_cast<uint8_t>(std::min<int>(a + b, kZKGFullCoverage)); }

private:
    uint8_t* touch(int32_t x, int32_t y, int32_t count)
    {
        const ZKGBox span = {x, y, x + count, y + 1};
        m_touched = m_touched.isEmpty() ? span : m_touched.united(span);
        return m_mask.at(x, y);
    }

    const ZKGMask& m_mask;
    ZKGBox m_touched;
};
