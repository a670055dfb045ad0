// Showing the last frame: the display list is walked from the bottom up and each tile is combined into the window's
// pixels. Both compositors that this platform offers are this software one.
#include "graphics/blend/surface_combiners.h"
#include "graphics/geometry/region.h"
#include "platform/core/surface.h"
#include "render/tile_cache_state.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

namespace {

// Draws the display list of the last frame into the locked pixels of a window.
// ZKTileCacheComposite turns away a cache that is invalid or rebuilding; otherwise it sets up a
// SoftwareCompositor whose frame is the locked area in device coordinates, and
// compositeDisplayList feeds it the tiles. The two entries that bracket a sprite switch the
// compositor's clip, opacity and ink for the tiles between them. Each tile is cut to the current
// clip; opaque ones under plain settings are copied row by row, the rest go through the combiner.
struct Clip {
    int64_t left;
    int64_t top;
    int64_t right;
    int64_t bottom;
};

Clip clipOf(const ZKGIntegerRectangle& rect)
{
    return {rect.x, rect.y, rect.right(), rect.bottom()};
}

// Rectangles that do not meet give left >= right or top >= bottom, which copy and combine test
// before they touch memory.
Clip intersect(const Clip& a, const Clip& b)
{
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

class SoftwareCompositor {
public:
    SoftwareCompositor(const ZKGRaster& pixels, const Clip& frame, uint32_t tileSize)
        : m_pixels(pixels), m_frame(frame), m_clip(frame), m_tileSize(tileSize), m_combiner(combinerFor(ZKInk::SrcCopy))
    {}

    void beginLayer(const ZKGIntegerRectangle& clip, uint8_t opacity, ZKInk ink)
    {
        // The layer's clip is cut to the frame, since the destination address is computed from the
        // frame's corner and a pixel outside it would lie outside the locked memory.
        m_clip = intersect(m_frame, clipOf(clip));
        m_opacity = opacity;
        m_combiner = combinerFor(ink);
        // With either ink an opaque source at full opacity just replaces the destination, so
        // memcpy gives the same result as the combiner.
        m_plain = ink == ZKInk::SrcCopy || ink == ZKInk::BlendSrcOver;
    }

    void endLayer()
    {
        m_clip = m_frame;
        m_opacity = 255;
        m_combiner = combinerFor(ZKInk::SrcCopy);
        m_plain = true;
    }

    // A tile that hides what lies below, composited plainly, is copied.
    void compositeTile(int32_t x, int32_t y, const uint32_t* tile, bool opaque)
    {
        if (opaque && isPlain())
            return copy(x, y, tile, m_tileSize);
        combine(x, y, tile, m_tileSize * sizeof(uint32_t));
    }

    void compositeColor(int32_t x, int32_t y, uint32_t color)
    {
        // One row stands for the whole square, as a stride of 0 reads it again for each line. It
        // is kept between calls, so neighbouring tiles of the same colour do not refill it.
        if (m_row.size() != m_tileSize || m_rowColor != color) {
            m_row.assign(m_tileSize, color);
            m_rowColor = color;
        }
        if ((color >> 24) == 0xFF && isPlain())
            return copy(x, y, m_row.data(), 0);
        combine(x, y, m_row.data(), 0);
    }

private:
    SurfaceCombiner combinerFor(ZKInk ink) const
    {
        return m_pixels.format == ZKGRasterFormat::Opaque ? ZKSurfaceCombinerForOpaqueDestination(ink)
                                                          : ZKSurfaceCombinerForDestinationWithAlpha(ink);
    }

    bool isPlain() const { return m_opacity == 255 && m_plain; }

    // A stride of 0 repeats one row; strides here are in pixels.
    void copy(int32_t x, int32_t y, const uint32_t* source, uint32_t sourceStride)
    {
        Clip square = intersect(m_clip, {x, y, int64_t(x) + m_tileSize, int64_t(y) + m_tileSize});
        if (square.left >= square.right || square.top >= square.bottom)
            return;
        size_t width = size_t(square.right - square.left) * sizeof(uint32_t);
        for (int64_t row = square.top; row < square.bottom; row++) {
            auto* destination = static_cast<std::byte*>(m_pixels.pixels) + size_t(row - m_frame.top) * m_pixels.stride +
                                size_t(square.left - m_frame.left) * sizeof(uint32_t);
            // Skips the part of the tile that the clip cut away: a tile at x = -10 with the clip
            // starting at 0 is read from its pixel 10. The same column is skipped in m_row, which
            // is as wide as a tile.
            const uint32_t* from = source + (square.left - x) + (row - y) * int64_t(sourceStride);
            std::memcpy(destination, from, width);
        }
    }

    // A stride of 0 repeats one row.
    void combine(int32_t x, int32_t y, const uint32_t* source, uint32_t sourceStride)
    {
        Clip square = intersect(m_clip, {x, y, int64_t(x) + m_tileSize, int64_t(y) + m_tileSize});
        if (square.left >= square.right || square.top >= square.bottom)
            return;
        auto* destination = static_cast<std::byte*>(m_pixels.pixels) +
                            size_t(square.top - m_frame.top) * m_pixels.stride +
                            size_t(square.left - m_frame.left) * sizeof(uint32_t);
        // Here sourceStride is in bytes, unlike in copy, so the rows to skip are counted with
        // m_tileSize, because source is a pointer to pixels.
        const uint32_t* from = source + (square.left - x) + (sourceStride ? (square.top - y) * m_tileSize : 0);
        m_combiner(destination, int32_t(m_pixels.stride), from, sourceStride, uint32_t(square.right - square.left),
                   uint32_t(square.bottom - square.top), m_opacity);
    }

    // Must stay declared before m_combiner: the constructor calls combinerFor, which reads the
    // format from here.
    ZKGRaster m_pixels;
    Clip m_frame;
    Clip m_clip;
    uint32_t m_tileSize;
    uint8_t m_opacity = 255;
    bool m_plain = true;
    SurfaceCombiner m_combiner;
    std::vector<uint32_t> m_row;
    uint32_t m_rowColor = 0;
};

void compositeDisplayList(ZKTileCache& cache, SoftwareCompositor& compositor)
{
    int32_t size = int32_t(cache.tileSize);
    int32_t originX = cache.viewport.x;
    int32_t originY = cache.viewport.y;
    for (auto entry = cache.display.rbegin(); entry != cache.display.rend(); ++entry) {
        switch (entry->kind) {
        case ZKTileDisplayEntry::Kind::SpriteEnd:
            // SpriteEnd is appended after the sprite's tiles, so this backward walk meets it
            // first, and it carries the settings for the tiles that follow. SpriteStart then
            // restores the viewport's origin.
            originX = entry->offsetX;
            originY = entry->offsetY;
            compositor.beginLayer(entry->clip, entry->opacity, entry->ink);
            break;
        case ZKTileDisplayEntry::Kind::SpriteStart:
            compositor.endLayer();
            originX = cache.viewport.x;
            originY = cache.viewport.y;
            break;
        case ZKTileDisplayEntry::Kind::Tile: {
            // Coverage and colour are read from the tile, not from the entry: the entry was listed
            // before the tile was rendered, and fillTile may since have changed both. A tile with
            // neither a colour nor pixels is passed over.
            const ZKTileCacheTile& tile = cache.tile(entry->tile);
            int32_t x = originX + size * tile.column;
            int32_t y = originY + size * tile.row;
            if (tile.isColor)
                compositor.compositeColor(x, y, tile.color);
            else if (tile.pixels)
                compositor.compositeTile(x, y, tile.pixels.get(), tile.coverage == kZKTileOpaque);
            break;
        }
        }
    }
}

} // namespace

// A cache flushed since its last frame holds nothing to show, and answers false so that the window is drawn afresh:
// a window resized while the cache was invalid would otherwise show no picture until something in it changed.
bool ZKTileCacheComposite(ZKTileCache* cache, ZKPlatformSurface& surface, ZKGRegionRef region)
{
    // While rebuilding is set, no frame has been completed by ZKTileCacheEndFrame, so the display
    // list may name tiles without pixels.
    if (!cache || !cache->valid || cache->rebuilding || cache->compositor == ZKCompositorType::None)
        return false;
    ZKGRaster pixels;
    ZKGIntegerRectangle locked;
    if (!surface.lockPixels(ZKGRegionGetBounds(region), pixels, locked))
        return false;
    float scale = surface.getBackingScaleFactor();
    auto device = [scale](int64_t value) { return int64_t(value * scale); };
    // The corner is scaled but the size comes from the raster, which is already in device pixels:
    // with a scale of 2, locked.x = 10 and a raster 300 wide, the frame runs from 20 to 320.
    Clip frame = {device(locked.x), device(locked.y), device(locked.x) + pixels.width,
                  device(locked.y) + pixels.height};
    SoftwareCompositor compositor(pixels, frame, cache->tileSize);
    compositeDisplayList(*cache, compositor);
    return true;
}
