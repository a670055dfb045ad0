// Pixel buffers that both our context and cairo can draw into, and the ways the tests compare them.
#pragma once

#include "graphics/context/context.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// A cleared premultiplied canvas, with its stride padded so that no code may assume rows are packed.
class ZKGTestCanvas {
public:
    static constexpr uint32_t kPadding = 12;

    ZKGTestCanvas(uint32_t width, uint32_t height)
        : m_width(width), m_height(height), m_stride((width + kPadding) * 4), m_pixels(m_stride / 4 * height, 0)
    {}

    uint32_t width() const { return m_width; }
    uint32_t height() const { return m_height; }
    uint32_t stride() const { return m_stride; }
    uint32_t* row(uint32_t y) { return m_pixels.data() + y * (m_stride / 4); }
    const uint32_t* row(uint32_t y) const { return m_pixels.data() + y * (m_stride / 4); }
    uint32_t at(uint32_t x, uint32_t y) const { return row(y)[x]; }

    ZKGOwnedContext context(ZKGContextAlpha alpha = ZKGContextAlpha::Transparent)
    {
        ZKGOwnedContext context;
        EXPECT_TRUE(ZKGContextCreateWithPixels(m_width, m_height, m_stride, m_pixels.data(), alpha, context.out()));
        return context;
    }

    // Cairo's ARGB32 is the same word as our premultiplied pixel.
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cairo()
    {
        cairo_surface_t* surface =
            cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(m_pixels.data()), CAIRO_FORMAT_ARGB32,
                                                int(m_width), int(m_height), int(m_stride));
        cairo_t* cr = cairo_create(surface);
        cairo_surface_destroy(surface);
        return {cr, cairo_destroy};
    }

    bool writePng(const std::string& path)
    {
        cairo_surface_t* surface =
            cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(m_pixels.data()), CAIRO_FORMAT_ARGB32,
                                                int(m_width), int(m_height), int(m_stride));
        const bool written = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
        cairo_surface_destroy(surface);
        return written;
    }

    void fill(uint32_t pixel)
    {
        for (uint32_t y = 0; y < m_height; ++y)
            std::fill(row(y), row(y) + m_width, pixel);
    }

private:
    uint32_t m_width;
    uint32_t m_height;
    uint32_t m_stride;
    std::vector<uint32_t> m_pixels;
};

// The largest difference between two pixels' channels.
inline int ZKGPixelDistance(uint32_t a, uint32_t b)
{
    int largest = 0;
    for (int shift = 0; shift < 32; shift += 8)
        largest = std::max(largest, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return largest;
}

struct ZKGComparison {
    uint32_t interiorMismatches = 0; // Pixels away from any edge that differ by more than the tolerance.
    uint32_t edgeMismatches = 0;     // Edge pixels that differ by more than the edge tolerance.
    uint32_t edgePixels = 0;
    uint32_t inkPixels = 0;
    std::string firstMismatch;
};

// A pixel is on an edge when the judge's pixels within `reach` of it are not all equal: there the two rasterisers may
// honestly disagree about coverage, by up to `edgeTolerance`.
inline ZKGComparison ZKGCompareCanvases(const ZKGTestCanvas& ours, const ZKGTestCanvas& judge, int tolerance,
                                        int edgeTolerance, int reach = 1)
{
    ZKGComparison result;
    for (uint32_t y = 0; y < judge.height(); ++y) {
        for (uint32_t x = 0; x < judge.width(); ++x) {
            bool edge = false;
            for (int dy = -reach; dy <= reach; ++dy)
                for (int dx = -reach; dx <= reach; ++dx) {
                    const int nx = int(x) + dx;
                    const int ny = int(y) + dy;
                    if (nx >= 0 && ny >= 0 && nx < int(judge.width()) && ny < int(judge.height()) &&
                        judge.at(nx, ny) != judge.at(x, y))
                        edge = true;
                }
            const int distance = ZKGPixelDistance(ours.at(x, y), judge.at(x, y));
            result.inkPixels += judge.at(x, y) != 0;
            result.edgePixels += edge;
            const bool bad = distance > (edge ? edgeTolerance : tolerance);
            if (!bad)
                continue;
            (edge ? result.edgeMismatches : result.interiorMismatches)++;
            if (result.firstMismatch.empty() || !edge) {
                char text[96];
                std::snprintf(text, sizeof text, "(%u, %u): ours %08X, cairo's %08X", x, y, ours.at(x, y),
                              judge.at(x, y));
                result.firstMismatch = text;
            }
        }
    }
    return result;
}
