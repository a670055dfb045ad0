// A frame of the tile cache: the layers come from the top down, each cell's run of scenery becomes one tile, and the
// tiles that are missing are rendered at the end.
#include "graphics/context/context.h"
#include "graphics/geometry/region.h"
#include "render/device_geometry.h"
#include "render/tile_cache_state.h"

#include <algorithm>
#include <cstring>

namespace {

// Builds the display list of a frame and decides which tiles can be kept from the last one. After
// ZKTileCacheBeginFrame the layers arrive top-most first: scenery extends the run recorded in each
// open cell it touches, while a sprite first closes the runs above it and then lists tiles from
// its own grid. closeCell turns a run into a kept or a new tile. New tiles are only numbered and
// queued here, in pendingScenery and pendingSprites, to be drawn when the frame ends. Once
// cache.valid is cleared, the frame functions return at once.
constexpr uint32_t kTilesToSpriteOrigin = 128;
constexpr uint32_t kLargestTileSize = 256;
// The cells of a sprite's grid lie within this many tiles of its first origin.
constexpr int32_t kSpriteCellLimit = 65535;

// Only a layer that covers what lies below it with its own pixels hides it: one whose ink blends with what lies below,
// or that lets some of it through, does not.
bool hidesBelow(const ZKTileCacheLayer& layer)
{
    bool copies = layer.ink == ZKInk::SrcCopy || layer.ink == ZKInk::BlendSrcOver;
    return layer.opaque && layer.opacity == 255 && copies;
}

// A cell's run of scenery becomes a tile: the one kept for the same run of last frame's layers, or a new one, which
// takes the coverage given.
void closeCell(ZKTileCache& cache, int32_t column, int32_t row, uint8_t coverage)
{
    ZKTileFrameCell& cell = cache.frameCell(column, row);
    uint32_t number = kZKNoTile;
    // A 0 at either end means that this layer had no number last frame, so no kept tile can match.
    // The kept tiles still carry last frame's numbers at this point; fileScenery renumbers them
    // after rendering.
    if (cell.firstOld != 0 && cell.lastOld != 0) {
        for (uint32_t kept : cache.cellTiles(column, row)) {
            const ZKTileCacheTile& entry = cache.tile(kept);
            if (entry.first == cell.firstOld && entry.last == cell.lastOld) {
                number = kept;
                cache.touch(number);
                break;
            }
        }
    }
    if (number == kZKNoTile) {
        number = cache.allocateTile();
        // Out of tile numbers: the cache is now invalid, so the run may be left as it is.
        if (number == kZKNoTile)
            return;
        // Fetched after allocateTile, since a reference into cache.tiles would dangle if the
        // vector grew.
        ZKTileCacheTile& entry = cache.tile(number);
        entry.first = cell.firstNew;
        entry.last = cell.lastNew;
        entry.column = column;
        entry.row = row;
        entry.coverage = coverage;
        cache.pendingScenery.push_back(number);
    }
    const uint8_t covered = cache.tile(number).coverage;
    // A kept tile known to be wholly transparent adds nothing to the picture and gets no entry.
    if (covered != 0)
        cache.display.push_back({.tile = number});
    // The run is emptied so that scenery further down starts another tile for the same cell,
    // unless this tile is opaque. For a kept tile its real coverage decides, not the argument: a
    // run closed as partial still closes the cell when its pixels turned out opaque.
    cell = {};
    cell.closed = covered == kZKTileOpaque;
}

// A slot whose callback is null is free and is used again before the vector grows. The result is
// the index plus 1, and 0 means that no slot was left and the cache is invalid.
uint32_t takeSpriteSlot(ZKTileCache& cache, ZKTileCacheLayer& layer)
{
    auto found = std::ranges::find(cache.sprites, nullptr, &ZKTileCacheSprite::callback);
    if (found == cache.sprites.end()) {
        if (cache.sprites.size() >= kZKTileCacheMaxSprites) {
            cache.valid = false;
            return 0;
        }
        found = cache.sprites.emplace(cache.sprites.end());
    }
    // The origin starts well inside the grid, so that a sprite can grow to the left and upwards
    // without renumbering: 128 * 32 = 4096 pixels for tiles of 32, and 64 * 256 = 16384 for tiles
    // of 256.
    int32_t tiles = cache.tileSize == kLargestTileSize ? kTilesToSpriteOrigin / 2 : kTilesToSpriteOrigin;
    *found = {};
    found->callback = layer.callback;
    found->context = layer.context;
    found->originX = found->originY = tiles * int32_t(cache.tileSize);
    return uint32_t(found - cache.sprites.begin()) + 1;
}

// Widens the grid to hold the cells, moving it back within its limits when it would leave them.
void growGrid(ZKTileCache& cache, ZKTileCacheSprite& sprite, ZKCellRange needed)
{
    ZKCellRange wanted = needed;
    if (sprite.left < sprite.right && sprite.top < sprite.bottom)
        wanted = {std::min(needed.left, sprite.left), std::min(needed.top, sprite.top),
                  std::max(needed.right, sprite.right), std::max(needed.bottom, sprite.bottom)};
    // Cells left of 0 move right by the missing amount: low = -3 gives 3. Cells past the limit
    // move back, but no further than low allows: low = 10 and high = 65540 give max(-10, -5) = -5.
    auto shiftFor = [](int32_t low, int32_t high) {
        if (low < 0)
            return -low;
        return high > kSpriteCellLimit ? std::max(-low, kSpriteCellLimit - high) : 0;
    };
    int32_t shiftX = shiftFor(wanted.left, wanted.right);
    int32_t shiftY = shiftFor(wanted.top, wanted.bottom);
    // A full copy, grid included, because the bounds and the grid are overwritten below while the
    // old tiles are still being looked up.
    ZKTileCacheSprite old = sprite;
    // The origin moves by as many tiles as the cells do, so a tile keeps its place in the sprite:
    // a shift of 3 with tiles of 32 adds 96 to both.
    sprite.originX += shiftX * int32_t(cache.tileSize);
    sprite.originY += shiftY * int32_t(cache.tileSize);
    sprite.left = std::max(0, wanted.left + shiftX);
    sprite.top = std::max(0, wanted.top + shiftY);
    sprite.right = std::min(kSpriteCellLimit, wanted.right + shiftX);
    sprite.bottom = std::min(kSpriteCellLimit, wanted.bottom + shiftY);
    sprite.grid.assign(size_t(sprite.right - sprite.left) * (sprite.bottom - sprite.top), kZKNoTile);
    for (int32_t row = old.top; row < old.bottom; row++) {
        for (int32_t column = old.left; column < old.right; column++) {
            uint32_t number = old.at(column, row);
            if (number == kZKNoTile)
                continue;
            int32_t newColumn = column + shiftX;
            int32_t newRow = row + shiftY;
            // Clamping to the limit can leave an old cell outside the new grid; its tile goes to
            // the invalid list, as no slot refers to it any more.
            if (!sprite.contains(newColumn, newRow)) {
                cache.pushHead(cache.invalid, ZKTileListKind::Invalid, number);
                continue;
            }
            sprite.at(newColumn, newRow) = number;
            cache.tile(number).column = newColumn;
            cache.tile(number).row = newRow;
        }
    }
}

ZKCellRange spriteCells(const ZKTileCache& cache, const ZKTileCacheSprite& sprite, const ZKGIntegerRectangle& visible,
                        const ZKGIntegerRectangle& region)
{
    // With region.x = 100, visible.x = 110 and originX = 4096, x is 4106. A visible width of 50
    // ends at 4156, so tiles of 32 give columns 128 up to, but not including, 130.
    int64_t x = int64_t(visible.x) - region.x + sprite.originX;
    int64_t y = int64_t(visible.y) - region.y + sprite.originY;
    int32_t size = int32_t(cache.tileSize);
    return {ZKFloorDivide(x, size), ZKFloorDivide(y, size), ZKCeilDivide(x + visible.width, size),
            ZKCeilDivide(y + visible.height, size)};
}

// True when every viewport cell under the square is closed. A square that meets no cell also
// counts as hidden.
bool isHidden(ZKTileCache& cache, const ZKGIntegerRectangle& square)
{
    ZKCellRange cells = cache.outerRange(square);
    for (int32_t row = cells.top; row < cells.bottom; row++) {
        for (int32_t column = cells.left; column < cells.right; column++) {
            if (!cache.frameCell(column, row).closed)
                return false;
        }
    }
    return true;
}

// Scenery above a sprite must not share a tile with scenery below it, since the sprite goes in
// between. Closing the run here makes the part above a tile of its own.
void closeRunsUnder(ZKTileCache& cache, const ZKCellRange& cells)
{
    for (int32_t row = cells.top; row < cells.bottom; row++) {
        for (int32_t column = cells.left; column < cells.right; column++) {
            if (cache.frameCell(column, row).hasRun())
                closeCell(cache, column, row, kZKTilePartial);
        }
    }
}

void addSpriteTiles(ZKTileCache& cache, uint32_t number, const ZKTileCacheLayer& layer,
                    const ZKGIntegerRectangle& visible)
{
    ZKTileCacheSprite& sprite = *cache.sprite(number);
    ZKCellRange needed = spriteCells(cache, sprite, visible, layer.region);
    if (needed.isEmpty())
        return;
    if (!(ZKCellRange{sprite.left, sprite.top, sprite.right, sprite.bottom} == needed) &&
        !(needed.left >= sprite.left && needed.top >= sprite.top && needed.right <= sprite.right &&
          needed.bottom <= sprite.bottom))
        growGrid(cache, sprite, needed);
    // Worked out again because growGrid may have moved the origin, and with it every cell number.
    needed = spriteCells(cache, sprite, visible, layer.region);
    int32_t size = int32_t(cache.tileSize);
    // Where cell 0 of the grid lies in device coordinates: region.x = 100 and originX = 4096 give
    // -3996, and column 128 of 32 pixels then lands on 100.
    int32_t offsetX = layer.region.x - sprite.originX;
    int32_t offsetY = layer.region.y - sprite.originY;
    bool appended = false;
    for (int32_t row = needed.top; row < needed.bottom && cache.valid; row++) {
        for (int32_t column = needed.left; column < needed.right && cache.valid; column++) {
            ZKGIntegerRectangle square =
                ZKGIntegerRectangleMake(offsetX + column * size, offsetY + row * size, size, size);
            if (isHidden(cache, square))
                continue;
            // The opening entry waits for the first square that is not hidden, so a sprite wholly
            // covered by others leaves no trace in the display list.
            if (!appended)
                cache.display.push_back({.kind = ZKTileDisplayEntry::Kind::SpriteStart});
            appended = true;
            uint32_t& slot = sprite.at(column, row);
            if (slot != kZKNoTile) {
                cache.touch(slot);
            } else if ((slot = cache.allocateTile()) != kZKNoTile) {
                ZKTileCacheTile& entry = cache.tile(slot);
                entry.first = number;
                entry.isSprite = true;
                entry.column = column;
                entry.row = row;
                // A first estimate from the layer; fillTile replaces it with what the pixels show.
                entry.coverage = layer.opaque ? kZKTileOpaque : kZKTilePartial;
                cache.pendingSprites.push_back(slot);
            }
            if (slot != kZKNoTile && cache.tile(slot).coverage != 0)
                cache.display.push_back({.tile = slot});
        }
    }
    // The settings go into the closing entry because compositing walks backwards and needs them
    // before the tiles.
    if (appended)
        cache.display.push_back(
            {.kind = ZKTileDisplayEntry::Kind::SpriteEnd,
             .offsetX = offsetX,
             .offsetY = offsetY,
             .clip = ZKGIntegerRectangleIntersection(layer.clip, ZKRectangleToGIntegerRectangle(cache.viewport)),
             .opacity = layer.opacity,
             .ink = layer.ink});
}

} // namespace

void ZKTileCacheCloseOpenRuns(ZKTileCache& cache)
{
    // No layer below is known to hide anything, so these runs close as partial. Closed cells are
    // skipped, as closeCell has emptied their runs.
    closeRunsUnder(cache, {0, 0, cache.across, cache.down});
}

void ZKTileCacheBeginFrame(ZKTileCache* cache)
{
    if (!cache || !cache->valid)
        return;
    // Indexed by last frame's layer numbers, which start at 1, hence the extra element. When
    // rebuilding, old numbers mean nothing and only the unused element 0 remains.
    cache->renumbering.assign(cache->rebuilding ? 1 : cache->lastSceneryCount + 1, 0);
    cache->frameCells.assign(cache->cells.size(), {});
    // Pixels of invalid tiles are given up only now, just before the display list that may still
    // name them is cleared.
    while (cache->invalid.tail != kZKNoTile) {
        uint32_t number = cache->invalid.tail;
        cache->releasePixels(cache->tile(number));
        cache->pushHead(cache->free, ZKTileListKind::Free, number);
    }
    cache->display.clear();
    cache->pendingScenery.clear();
    cache->pendingSprites.clear();
    cache->sceneryCount = 0;
    // Element 0 is a filler, so that layer number n finds its renderer at index n.
    cache->renderers.assign(1, {});
    // No tile has been used yet, so the whole active list counts as unused.
    cache->cursor = cache->active.head;
}

void ZKTileCacheRenderScenery(ZKTileCache* cache, ZKTileCacheLayer& layer)
{
    if (!cache || !cache->valid)
        return;
    uint32_t old = cache->rebuilding ? 0 : layer.id;
    uint32_t number = ++cache->sceneryCount;
    cache->renderers.push_back({layer.callback, layer.context, layer.region});
    // Records where last frame's layer went. A layer that does not come back leaves 0 here, by
    // which fileScenery finds the tiles to drop.
    if (old != 0 && old < cache->renumbering.size())
        cache->renumbering[old] = number;
    ZKCellRange outer = cache->outerRange(layer.region);
    ZKCellRange inner = cache->innerRange(layer.region);
    bool hides = hidesBelow(layer);
    for (int32_t row = outer.top; row < outer.bottom && cache->valid; row++) {
        for (int32_t column = outer.left; column < outer.right && cache->valid; column++) {
            ZKTileFrameCell& cell = cache->frameCell(column, row);
            if (cell.closed)
                continue;
            // The top-most layer sets the first numbers and every later one moves the last: layers
            // 2, 3 and 5 over a cell leave firstNew = 2 and lastNew = 5.
            if (!cell.hasRun()) {
                cell.firstNew = number;
                cell.firstOld = old;
            }
            cell.lastNew = number;
            cell.lastOld = old;
            // Only a cell that lies wholly inside the layer can be closed; along the edges
            // something below may still show.
            if (hides && inner.contains(column, row))
                closeCell(*cache, column, row, kZKTileOpaque);
        }
    }
    // Replaced only after the old number has been used above; the caller must hand the same layer
    // back next frame for its tiles to be found again.
    layer.id = number;
}

void ZKTileCacheRenderSprite(ZKTileCache* cache, ZKTileCacheLayer& layer)
{
    if (!cache || !cache->valid)
        return;
    uint32_t number = layer.id;
    if (cache->rebuilding || !cache->sprite(number) || !cache->sprite(number)->callback)
        number = takeSpriteSlot(*cache, layer);
    if (number == 0)
        return;
    // Looked up after takeSpriteSlot, which may enlarge the vector and move its elements.
    ZKTileCacheSprite& sprite = *cache->sprite(number);
    sprite.callback = layer.callback;
    sprite.context = layer.context;
    // Stored before the visibility test, so a sprite that is out of view keeps its slot and its
    // tiles.
    layer.id = number;

    ZKGIntegerRectangle visible = ZKGIntegerRectangleIntersection(
        ZKGIntegerRectangleIntersection(layer.region, layer.clip), ZKRectangleToGIntegerRectangle(cache->viewport));
    if (visible.isEmpty())
        return;
    // Must come before the sprite's tiles: the display list runs from the top down, and a run that
    // closes as opaque hides the squares under it.
    closeRunsUnder(*cache, cache->outerRange(visible));
    addSpriteTiles(*cache, number, layer, visible);
    // closeRunsUnder has already turned the runs in these cells into tiles, so closing them loses
    // nothing.
    if (hidesBelow(layer)) {
        ZKCellRange inner = cache->innerRange(visible);
        for (int32_t row = inner.top; row < inner.bottom; row++)
            for (int32_t column = inner.left; column < inner.right; column++)
                cache->frameCell(column, row).closed = true;
    }
}
