// The engine measures and draws the same short texts over and over, so shaped lines and glyph masks are remembered.
#pragma once

#include "graphics/raster/raster_bitmap.h"
#include "graphics/text/typeface.h"

#include <random>
#include <unordered_map>

// Lines by typeface, direction and text. When it is full, lines chosen at random make room.
class ZKGTextMeasureCache {
public:
    // The line lasts until the next call.
    const ZKGShapedLine& find(const ZKGTypeface&, std::u16string_view text, ZKGTextDirection direction);

private:
    template <typename Text>
    struct Key {
        uint32_t typeface;
        ZKGTextDirection direction;
        Text text;
    };

    // These let a view of a text find the key that owns a copy.
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(const auto& key) const
        {
            return std::hash<std::u16string_view>()(key.text) + 2 * size_t{key.typeface} + size_t(key.direction);
        }
    };

    struct KeyEqual {
        using is_transparent = void;
        bool operator()(const auto& a, const auto& b) const
        {
            return a.typeface == b.typeface && a.direction == b.direction && a.text == b.text;
        }
    };

    void evictOne();

    std::unordered_map<Key<std::u16string>, ZKGShapedLine, KeyHash, KeyEqual> m_lines;
    size_t m_bytes = 0;
    ZKGShapedLine m_uncached;
    std::minstd_rand m_random;
};

// Glyphs are placed to a quarter of a pixel.
constexpr int32_t kZKGGlyphPhases = 4;

// Coverage by face, glyph, scale and position within a pixel. When it is full it starts afresh.
class ZKGGlyphCache {
public:
    // `toDevice` maps ems to pixels; its translation is ignored. The mask is placed relative to the pixel that holds
    // the glyph's origin, and lasts until the next call.
    const ZKGMask& find(ZKGFace&, uint32_t glyph, const ZKGAffineTransform& toDevice, int32_t phaseX, int32_t phaseY);

private:
    struct Key {
        uint32_t face;
        uint32_t glyph;
        uint32_t phase;
        std::array<uint32_t, 4> matrixBits;

        bool operator==(const Key&) const = default;
    };

    struct KeyHash {
        size_t operator()(const Key& key) const;
    };

    std::unordered_map<Key, ZKGMask, KeyHash> m_masks;
    size_t m_bytes = 0;
};

// Empties both caches.
void ZKGTextMeasureCacheFinalize();
