// The tile cache's tiles and lists, its settings, and the requests that make tiles stale.
#include "render/tile_cache_state.h"

#include <algorithm>

namespace {

constexpr uint32_t kSmallestTile = 16;
constexpr uint32_t kLargestTile = 256;

// A power of two has a single bit set, so clearing its lowest bit leaves zero: 64 & 63 is 0 and
// passes, while 48 & 47 is 32 and fails.
bool isValidTileSize(uint32_t size)
{
    return size >= kSmallestTile && size <= kLargestTile && (size & (size - 1)) == 0;
}

// Any kind but Active and Invalid answers the free list, so a tile that is in no list must be
// filtered out beforehand, as unlink does.
ZKTileList& listOf(ZKTileCache& cache, ZKTileListKind kind)
{
    switch (kind) {
    case ZKTileListKind::Active:
        return cache.active;
    case ZKTileListKind::Invalid:
        return cache.invalid;
    default:
        return cache.free;
    }
}

bool isUsable(const ZKTileCache* cache)
{
    return cache && cache->valid;
}

// Partly covered edges get whole cells: a viewport of 1000 by 700 with tiles of 256 makes 4 by 3
// cells. All cells come out empty, so callers must first flush the old tiles or save their
// numbers.
void makeGrid(ZKTileCache& cache, const ZKRectangle& viewport)
{
    cache.viewport = viewport;
    cache.across = ZKCeilDivide(viewport.width, cache.tileSize);
    cache.down = ZKCeilDivide(viewport.height, cache.tileSize);
    cache.cells.assign(size_t(cache.across) * cache.down, {});
}

} // namespace

void ZKTileCache::unlink(uint32_t number)
{
    ZKTileCacheTile& entry = tile(number);
    // A tile in no list has no neighbours to mend, which lets pushHead and allocateTile call this
    // without checking.
    if (entry.list == ZKTileListKind::None)
        return;
    // The cursor steps on to the next tile, so that it never stays on one that has left its list.
    if (number == cursor)
        cursor = entry.next;
    // Number 0 means no tile. A tile without a previous one is the head, so the list's own head is
    // changed instead of a neighbour's link; the tail works likewise.
    ZKTileList& list = listOf(*this, entry.list);
    (entry.previous ? tile(entry.previous).next : list.head) = entry.next;
    (entry.next ? tile(entry.next).previous : list.tail) = entry.previous;
    entry.previous = entry.next = kZKNoTile;
    entry.list = ZKTileListKind::None;
}

void ZKTileCache::pushHead(ZKTileList& list, ZKTileListKind kind, uint32_t number)
{
    // Unlinking comes before list.head is read. If the tile were already the head of this list, it
    // would otherwise be linked to itself.
    unlink(number);
    ZKTileCacheTile& entry = tile(number);
    entry.list = kind;
    entry.next = list.head;
    (list.head ? tile(list.head).previous : list.tail) = number;
    list.head = number;
}

// Each touch moves the tile to the front, so the active list runs from the most to the least
// recently touched.
void ZKTileCache::touch(uint32_t number)
{
    pushHead(active, ZKTileListKind::Active, number);
}

// Reuses the tile that has been in the free list longest, and adds a new one only when that list
// is empty. At the maximum count the whole cache turns invalid and the answer is kZKNoTile, which
// callers must check. The tile returned is blank and at the head of the active list.
uint32_t ZKTileCache::allocateTile()
{
    uint32_t number = free.tail;
    if (number == kZKNoTile) {
        if (tiles.size() >= kZKTileCacheMaxTiles) {
            valid = false;
            return kZKNoTile;
        }
        number = uint32_t(tiles.size());
        tiles.emplace_back();
    }
    // The order matters: the links are mended and the pixels taken off the byte count while the
    // record still holds them, since the next assignment wipes both.
    unlink(number);
    releasePixels(tile(number));
    tile(number) = {};
    touch(number);
    return number;
}

void ZKTileCache::releasePixels(ZKTileCacheTile& entry)
{
    if (entry.pixels) {
        entry.pixels.reset();
        bytesInUse -= tileBytes();
    }
}

// Takes the tile out of the cell list or the sprite grid that holds it.
void ZKTileCache::forget(uint32_t number)
{
    // For a sprite's tile, `first` holds the sprite's number. The slot is cleared only if it still
    // names this tile, because the sprite may be gone or the slot may have been given to another.
    ZKTileCacheTile& entry = tile(number);
    if (entry.isSprite) {
        ZKTileCacheSprite* owner = sprite(entry.first);
        if (owner && owner->contains(entry.column, entry.row) && owner->at(entry.column, entry.row) == number)
            owner->at(entry.column, entry.row) = kZKNoTile;
        return;
    }
    if (entry.column >= across || entry.row >= down)
        return;
    std::vector<uint32_t>& list = cellTiles(entry.column, entry.row);
    std::erase(list, number);
}

// The tile leaves its cell or sprite grid but keeps its pixels, which still count in bytesInUse;
// discard is the variant that gives them up.
void ZKTileCache::invalidate(uint32_t number)
{
    forget(number);
    pushHead(invalid, ZKTileListKind::Invalid, number);
}

void ZKTileCache::discard(uint32_t number)
{
    forget(number);
    releasePixels(tile(number));
    pushHead(free, ZKTileListKind::Free, number);
}

// The cells that the rectangle touches, even in part, clipped to the grid. With tiles of 64 and
// the viewport at x 10, a rectangle at x 74 of width 100 spans 64 to 164 and gives columns 1 and
// 2. Sums are in 64 bits because the unbounded region's coordinates come near the 32-bit limits.
// Outside the viewport the range is empty, with left not below right.
ZKCellRange ZKTileCache::outerRange(const ZKGIntegerRectangle& rect) const
{
    int64_t x = int64_t(rect.x) - viewport.x;
    int64_t y = int64_t(rect.y) - viewport.y;
    return {std::max(0, ZKFloorDivide(x, tileSize)), std::max(0, ZKFloorDivide(y, tileSize)),
            std::min(across, ZKCeilDivide(x + rect.width, tileSize)),
            std::min(down, ZKCeilDivide(y + rect.height, tileSize))};
}

// Only the cells that lie wholly inside the rectangle: the span 64 to 164 of the example above
// gives just column 1, as column 2 ends at 192.
ZKCellRange ZKTileCache::innerRange(const ZKGIntegerRectangle& rect) const
{
    int64_t x = int64_t(rect.x) - viewport.x;
    int64_t y = int64_t(rect.y) - viewport.y;
    return {std::max(0, ZKCeilDivide(x, tileSize)), std::max(0, ZKCeilDivide(y, tileSize)),
            std::min(across, ZKFloorDivide(x + rect.width, tileSize)),
            std::min(down, ZKFloorDivide(y + rect.height, tileSize))};
}

// On a bad tile size `cache` is left untouched. On success the caller owns the cache, which has no
// cells until a viewport is set.
bool ZKTileCacheCreate(uint32_t tileSize, uint32_t cacheLimit, ZKTileCache*& cache)
{
    if (!isValidTileSize(tileSize))
        return false;
    cache = new ZKTileCache;
    cache->tileSize = tileSize;
    cache->cacheLimit = cacheLimit;
    return true;
}

void ZKTileCacheDestroy(ZKTileCache* cache)
{
    delete cache;
}

void ZKTileCacheFlush(ZKTileCache* cache)
{
    if (!cache)
        return;
    for (std::vector<uint32_t>& list : cache->cells)
        list.clear();
    cache->sprites.clear();
    // Slot 0 stays, as it stands for no tile and real numbers start at 1.
    cache->tiles.resize(1);
    cache->tiles[0] = {};
    cache->bytesInUse = 0;
    cache->active = cache->invalid = cache->free = {};
    cache->cursor = kZKNoTile;
    cache->display.clear();
    cache->lastSceneryCount = 0;
    cache->valid = true;
    cache->rebuilding = true;
}

bool ZKTileCacheIsValid(const ZKTileCache* cache)
{
    return cache && cache->valid;
}

bool ZKTileCacheIsRebuilding(const ZKTileCache* cache)
{
    return cache && cache->rebuilding;
}

void ZKTileCacheSetCacheLimit(ZKTileCache* cache, uint32_t limit)
{
    if (!cache)
        return;
    // Lowering the limit below what is in use drops everything rather than single tiles; a limit
    // equal to the use keeps them.
    if (limit < cache->bytesInUse)
        ZKTileCacheFlush(cache);
    cache->cacheLimit = limit;
}

uint32_t ZKTileCacheGetCacheLimit(const ZKTileCache* cache)
{
    return cache ? uint32_t(cache->cacheLimit) : 0;
}

uint64_t ZKTileCacheGetBytesInUse(const ZKTileCache* cache)
{
    return cache ? cache->bytesInUse : 0;
}

void ZKTileCacheSetTileSize(ZKTileCache* cache, uint32_t size)
{
    if (!cache || !isValidTileSize(size) || size == cache->tileSize)
        return;
    // Flushing first ensures that no tile of the old size outlives the change, as the byte count
    // assumes one size for all tiles.
    ZKTileCacheFlush(cache);
    cache->tileSize = size;
    makeGrid(*cache, cache->viewport);
}

uint32_t ZKTileCacheGetTileSize(const ZKTileCache* cache)
{
    return cache ? cache->tileSize : 0;
}

// When the origin stays, the cells that remain keep their tiles.
void ZKTileCacheSetViewport(ZKTileCache* cache, const ZKRectangle& viewport)
{
    if (!cache)
        return;
    if (!cache->valid)
        ZKTileCacheFlush(cache);
    // The test for empty cells lets the first call build the grid even if the viewport equals the
    // initial one.
    if (viewport == cache->viewport && !cache->cells.empty())
        return;
    bool keepsOrigin = viewport.x == cache->viewport.x && viewport.y == cache->viewport.y;
    std::vector<std::vector<uint32_t>> old = std::move(cache->cells);
    int32_t oldAcross = cache->across;
    int32_t oldDown = cache->down;
    makeGrid(*cache, viewport);
    for (int32_t row = 0; row < oldDown; row++) {
        for (int32_t column = 0; column < oldAcross; column++) {
            std::vector<uint32_t>& list = old[size_t(row) * oldAcross + column];
            if (keepsOrigin && column < cache->across && row < cache->down) {
                cache->cellTiles(column, row) = std::move(list);
                continue;
            }
            // The tiles go straight to the invalid list, not through invalidate, because their old
            // cell lists have already been replaced by the new grid.
            for (uint32_t number : list)
                cache->pushHead(cache->invalid, ZKTileListKind::Invalid, number);
        }
    }
}

ZKRectangle ZKTileCacheGetViewport(const ZKTileCache* cache)
{
    return cache ? cache->viewport : ZKRectangle{};
}

void ZKTileCacheSetCompositorType(ZKTileCache* cache, ZKCompositorType type)
{
    if (!cache)
        return;
    ZKTileCacheFlush(cache);
    cache->compositor = ZKTileCacheIsValidCompositorType(type) ? type : ZKCompositorType::None;
}

bool ZKTileCacheIsValidCompositorType(ZKCompositorType type)
{
    // Relies on the order of the enumeration: None, Software and CoreGraphics come before OpenGL
    // and pass.
    return type < ZKCompositorType::OpenGL;
}

void ZKTileCacheUpdateSceneryRange(ZKTileCache* cache, uint32_t upper, uint32_t lower, const ZKGIntegerRectangle& rect)
{
    if (!isUsable(cache) || cache->rebuilding)
        return;
    ZKCellRange range = cache->outerRange(rect);
    for (int32_t row = range.top; row < range.bottom; row++) {
        for (int32_t column = range.left; column < range.right; column++) {
            std::vector<uint32_t>& list = cache->cellTiles(column, row);
            // Runs backwards because invalidate erases the number from this same list; only
            // entries already visited shift down.
            for (size_t index = list.size(); index-- > 0;) {
                const ZKTileCacheTile& entry = cache->tile(list[index]);
                // Numbers grow downwards. With both bounds 5, a tile of layers 3 to 7 is dropped
                // and one of 6 to 9 stays.
                if (entry.first <= upper && entry.last >= lower)
                    cache->invalidate(list[index]);
            }
        }
    }
}

void ZKTileCacheUpdateScenery(ZKTileCache* cache, uint32_t id, const ZKGIntegerRectangle& rect)
{
    ZKTileCacheUpdateSceneryRange(cache, id, id, rect);
}

void ZKTileCacheRemoveScenery(ZKTileCache* cache, uint32_t id, const ZKGIntegerRectangle& rect)
{
    ZKTileCacheUpdateSceneryRange(cache, id, id, rect);
}

void ZKTileCacheUpdateSceneryMove(ZKTileCache* cache, uint32_t id, const ZKGIntegerRectangle& from,
                                  const ZKGIntegerRectangle& to)
{
    ZKTileCacheUpdateSceneryRange(cache, id, id, from);
    // At the new place only tiles that hold both `id` and the layer just below it are dropped: for
    // 5, a tile of 4 to 8 goes, but one of 6 to 9 stays. Number 0 has no place in the last frame's
    // order.
    if (id != 0)
        ZKTileCacheUpdateSceneryRange(cache, id, id + 1, to);
}

void ZKTileCacheUpdateSprite(ZKTileCache* cache, uint32_t id, const ZKGIntegerRectangle& rect)
{
    if (!isUsable(cache) || cache->rebuilding)
        return;
    ZKTileCacheSprite* sprite = cache->sprite(id);
    if (!sprite)
        return;
    int32_t size = int32_t(cache->tileSize);
    // Adding the origin turns the rectangle into grid coordinates, which scrolling leaves fixed to
    // the content.
    int64_t x = int64_t(rect.x) + sprite->originX;
    int64_t y = int64_t(rect.y) + sprite->originY;
    int32_t left = std::max(sprite->left, ZKFloorDivide(x, size));
    int32_t top = std::max(sprite->top, ZKFloorDivide(y, size));
    int32_t right = std::min(sprite->right, ZKCeilDivide(x + rect.width, size));
    int32_t bottom = std::min(sprite->bottom, ZKCeilDivide(y + rect.height, size));
    for (int32_t row = top; row < bottom; row++) {
        for (int32_t column = left; column < right; column++) {
            if (uint32_t number = sprite->at(column, row))
                cache->invalidate(number);
        }
    }
}

// No tile is dropped. Content that moved by dy = -30 raises originY by 30, so what was at y 70 and
// is now at 40 still maps to 70, the same row. Newly exposed parts have to be reported separately.
void ZKTileCacheScrollSprite(ZKTileCache* cache, uint32_t id, int32_t dx, int32_t dy)
{
    if (!isUsable(cache) || cache->rebuilding)
        return;
    if (ZKTileCacheSprite* sprite = cache->sprite(id)) {
        sprite->originX -= dx;
        sprite->originY -= dy;
    }
}

void ZKTileCacheUpdateWholeSprite(ZKTileCache* cache, uint32_t id)
{
    if (!isUsable(cache) || cache->rebuilding)
        return;
    ZKTileCacheSprite* sprite = cache->sprite(id);
    if (!sprite)
        return;
    // Walks a copy, since invalidate clears slots in the grid itself.
    for (uint32_t number : std::vector<uint32_t>(sprite->grid)) {
        if (number)
            cache->invalidate(number);
    }
}

void ZKTileCacheRemoveSprite(ZKTileCache* cache, uint32_t id)
{
    ZKTileCacheUpdateWholeSprite(cache, id);
}
