// The end of a frame: the tiles that are missing are drawn, sprites one at a time and scenery layer by layer.
#include "graphics/context/context.h"
#include "graphics/geometry/region.h"
#include "image/bitmap.h"
#include "render/tile_cache_state.h"

#include <algorithm>
#include <cstring>

namespace {

// Pixels into which several tiles are drawn at once, in device coordinates.
struct TileCanvas {
    ZKGIntegerRectangle bounds{};
    // Declared before the context, which draws into this memory, so that the context is destroyed
    // first.
    ZKImageBitmapPtr bitmap;
    ZKGOwnedContext context;

    // False for an empty region as well as for a failed allocation; both callers then make the
    // cache invalid.
    bool make(const ZKGOwnedRegion& region)
    {
        bounds = ZKGRegionGetBounds(region.get());
        if (bounds.isEmpty() || !ZKImageBitmapCreateCleared(bounds.width, bounds.height, bitmap))
            return false;
        if (!ZKGContextCreateWithPixels(bitmap->width, bitmap->height, bitmap->stride, bitmap->data,
                                        ZKGContextAlpha::Transparent, context.out()))
            return false;
        // Puts the corner of the bounds on the first pixel: with bounds at (64, 32), device point
        // (70, 40) is pixel (6, 8).
        ZKGContextTranslateCTM(context.get(), -float(bounds.x), -float(bounds.y));
        ZKGContextClipToRegion(context.get(), region.get());
        return true;
    }

    // The point must lie within bounds, as nothing is checked here.
    uint32_t* at(int32_t x, int32_t y) const { return bitmap->row(uint32_t(y - bounds.y)) + (x - bounds.x); }
};

bool meets(const ZKGIntegerRectangle& a, const ZKGIntegerRectangle& b)
{
    // Rectangles that only share an edge do not meet, since right and bottom are exclusive.
    return a.x < b.right() && b.x < a.right() && a.y < b.bottom() && b.y < a.bottom();
}

// Drops the least recently used tiles that this frame does not need, until a new tile fits.
bool makeRoom(ZKTileCache& cache)
{
    while (cache.bytesInUse + cache.tileBytes() > cache.cacheLimit) {
        // Every active tile is needed by this frame, so dropping one would leave a hole in the
        // picture. The cache becomes invalid instead.
        if (cache.cursor == kZKNoTile) {
            cache.valid = false;
            return false;
        }
        cache.discard(cache.active.tail);
    }
    return true;
}

// A tile of one colour keeps only the colour; any other takes a copy of its square.
void fillTile(ZKTileCache& cache, uint32_t number, const TileCanvas& canvas, int32_t x, int32_t y)
{
    uint32_t size = cache.tileSize;
    // The AND and the OR of all pixels are equal only if every pixel is the same. 0xFF0000FF and
    // 0xFF0000FE give 0xFF0000FE and 0xFF0000FF, so they differ.
    uint32_t all = ~0u;
    uint32_t any = 0;
    for (uint32_t row = 0; row < size; row++) {
        const uint32_t* pixels = canvas.at(x, y + int32_t(row));
        for (uint32_t column = 0; column < size; column++) {
            all &= pixels[column];
            any |= pixels[column];
        }
    }
    ZKTileCacheTile& entry = cache.tile(number);
    // Released before makeRoom, so that old pixels of this tile do not count against the limit.
    cache.releasePixels(entry);
    if (all == any) {
        entry.isColor = true;
        entry.color = all;
        // The alpha of the colour serves as coverage: 0 for a clear tile, which closeCell then
        // leaves out when it is kept, and 255 for an opaque one.
        entry.coverage = uint8_t(all >> 24);
        return;
    }
    entry.isColor = false;
    // The alpha bits of the AND are all set only if each pixel is opaque.
    entry.coverage = (all >> 24) == 0xFF ? kZKTileOpaque : kZKTilePartial;
    if (!makeRoom(cache))
        return;
    ZKTileCacheTile& room = cache.tile(number);
    room.pixels = std::make_unique<uint32_t[]>(size_t(size) * size);
    cache.bytesInUse += cache.tileBytes();
    for (uint32_t row = 0; row < size; row++)
        std::memcpy(room.pixels.get() + size_t(row) * size, canvas.at(x, y + int32_t(row)), size * sizeof(uint32_t));
}

// Scenery passes the viewport's corner as origin. Sprites pass their origin negated, which gives
// sprite-local coordinates: -4096 + 128 * 32 = 0.
ZKGIntegerRectangle squareOf(const ZKTileCache& cache, int32_t column, int32_t row, int32_t originX, int32_t originY)
{
    auto size = int32_t(cache.tileSize);
    return {originX + column * size, originY + row * size, cache.tileSize, cache.tileSize};
}

void renderSpriteRun(ZKTileCache& cache, std::span<const uint32_t> run)
{
    // All tiles of a run belong to one sprite, so the first one names it.
    ZKTileCacheSprite* sprite = cache.sprite(cache.tile(run.front()).first);
    if (!sprite || !sprite->callback)
        return;
    ZKGOwnedRegion region;
    if (!ZKGRegionCreate(region.out()))
        return void(cache.valid = false);
    for (uint32_t number : run) {
        const ZKTileCacheTile& entry = cache.tile(number);
        ZKGRegionAddRect(region.get(), squareOf(cache, entry.column, entry.row, -sprite->originX, -sprite->originY));
    }
    TileCanvas canvas;
    if (!canvas.make(region))
        return void(cache.valid = false);
    // One call draws all the missing tiles of the sprite; the clip set in make keeps it to their
    // squares.
    sprite->callback(sprite->context, canvas.context.get(), canvas.bounds);
    for (uint32_t number : run) {
        const ZKTileCacheTile& entry = cache.tile(number);
        ZKGIntegerRectangle square = squareOf(cache, entry.column, entry.row, -sprite->originX, -sprite->originY);
        fillTile(cache, number, canvas, square.x, square.y);
    }
}

void renderSprites(ZKTileCache& cache)
{
    std::vector<uint32_t>& pending = cache.pendingSprites;
    // Brings the tiles of each sprite together, as the loop below takes neighbours with the same
    // sprite number as one run.
    std::ranges::stable_sort(pending, {}, [&](uint32_t number) { return cache.tile(number).first; });
    for (size_t start = 0; start < pending.size() && cache.valid;) {
        size_t end = start;
        while (end < pending.size() && cache.tile(pending[end]).first == cache.tile(pending[start]).first)
            end++;
        renderSpriteRun(cache, std::span(pending).subspan(start, end - start));
        start = end;
    }
}

// Walks the layers from the bottom up. A tile is cleared just before its bottom-most layer draws, and taken just after
// its top-most one has.
void renderScenery(ZKTileCache& cache)
{
    std::vector<uint32_t> pending = cache.pendingScenery;
    if (pending.empty())
        return;
    ZKGOwnedRegion region;
    if (!ZKGRegionCreate(region.out()))
        return void(cache.valid = false);
    // Numbers grow downwards, so the smallest first is the top-most layer to draw and the largest
    // last the bottom-most. Layers outside that range are not asked to draw.
    uint32_t top = UINT32_MAX;
    uint32_t bottom = 0;
    for (uint32_t number : pending) {
        const ZKTileCacheTile& entry = cache.tile(number);
        ZKGRegionAddRect(region.get(), squareOf(cache, entry.column, entry.row, cache.viewport.x, cache.viewport.y));
        top = std::min(top, entry.first);
        bottom = std::max(bottom, entry.last);
    }
    TileCanvas canvas;
    if (!canvas.make(region))
        return void(cache.valid = false);
    // The tiles that each layer begins and ends.
    std::vector<std::vector<uint32_t>> ending(bottom + 1);
    // Indexed by layer number, so bottom itself needs a place.
    std::vector<std::vector<uint32_t>> beginning(bottom + 1);
    for (uint32_t number : pending) {
        ending[cache.tile(number).last].push_back(number);
        beginning[cache.tile(number).first].push_back(number);
    }
    // Two tiles of one cell can share a square of the canvas, as when a sprite separates them,
    // because their runs do not overlap. With runs 2 to 5 and 7 to 9, the lower tile is taken
    // after layer 7 and the square is cleared before layer 5.
    for (uint32_t layer = bottom; layer >= top && layer > 0 && cache.valid; layer--) {
        for (uint32_t number : ending[layer]) {
            const ZKTileCacheTile& entry = cache.tile(number);
            ZKGIntegerRectangle square = squareOf(cache, entry.column, entry.row, cache.viewport.x, cache.viewport.y);
            for (uint32_t row = 0; row < square.height; row++)
                std::memset(canvas.at(square.x, square.y + int32_t(row)), 0, square.width * sizeof(uint32_t));
        }
        const ZKSceneryRenderer& renderer = cache.renderers[layer];
        if (renderer.callback && meets(renderer.region, canvas.bounds)) {
            // Undoes what the callback does to the clip and the transform, so that the next layer
            // starts from the canvas's own state.
            ZKGScopedState state(canvas.context.get());
            renderer.callback(renderer.context, canvas.context.get(), canvas.bounds);
        }
        for (uint32_t number : beginning[layer]) {
            const ZKTileCacheTile& entry = cache.tile(number);
            ZKGIntegerRectangle square = squareOf(cache, entry.column, entry.row, cache.viewport.x, cache.viewport.y);
            fillTile(cache, number, canvas, square.x, square.y);
        }
    }
}

// Kept tiles take this frame's numbers, and new ones join their cells. A kept tile whose layers are gone is dropped.
void fileScenery(ZKTileCache& cache)
{
    // Collected first, because invalidate takes a tile out of its cell and would change the list
    // being walked.
    std::vector<uint32_t> gone;
    for (std::vector<uint32_t>& list : cache.cells) {
        for (uint32_t number : list) {
            ZKTileCacheTile& entry = cache.tile(number);
            // Tiles that this frame did not use are renumbered too, so they can still match a
            // later frame. If layer 3 became layer 5, a tile from 3 to 3 now reads 5 to 5.
            uint32_t first = entry.first < cache.renumbering.size() ? cache.renumbering[entry.first] : 0;
            uint32_t last = entry.last < cache.renumbering.size() ? cache.renumbering[entry.last] : 0;
            if (first == 0 || last == 0) {
                gone.push_back(number);
                continue;
            }
            entry.first = first;
            entry.last = last;
        }
    }
    for (uint32_t number : gone)
        cache.invalidate(number);
    // Added after the renumbering, as these tiles already carry this frame's numbers and must not
    // be translated again.
    for (uint32_t number : cache.pendingScenery) {
        const ZKTileCacheTile& entry = cache.tile(number);
        if (entry.list == ZKTileListKind::Active)
            cache.cellTiles(entry.column, entry.row).push_back(number);
    }
}

} // namespace

void ZKTileCacheEndFrame(ZKTileCache* cache)
{
    if (!cache)
        return;
    if (cache->valid) {
        // Must come before renderScenery, so that the tiles made for the last open runs are drawn
        // with the rest.
        ZKTileCacheCloseOpenRuns(*cache);
        renderSprites(*cache);
    }
    // Tested again because rendering the sprites may have run out of room or memory.
    if (cache->valid)
        renderScenery(*cache);
    cache->frameCells.clear();
    // An abandoned frame leaves lastSceneryCount and rebuilding as they were.
    if (!cache->valid)
        return;
    fileScenery(*cache);
    // The next ZKTileCacheBeginFrame sizes its renumbering table by this.
    cache->lastSceneryCount = cache->sceneryCount;
    cache->rebuilding = false;
}
