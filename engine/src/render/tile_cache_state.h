// The inside of the tile cache, shared by its files: tiles and their lists, the cell grid, sprites and the frame.
#pragma once

#include "render/tile_cache.h"

#include <memory>
#include <vector>

// Tile and sprite numbers are indices; 0 is never a tile.
constexpr uint32_t kZKNoTile = 0;
constexpr uint32_t kZKTileCacheMaxTiles = 65536;
constexpr uint32_t kZKTileCacheMaxSprites = 65536;
// Coverage of a tile: every pixel opaque, some not.
constexpr uint8_t kZKTileOpaque = 255;
constexpr uint8_t kZKTilePartial = 127;

enum class ZKTileListKind : uint8_t { None, Active, Invalid, Free };

struct ZKTileCacheTile {
    // Scenery: the top-most and bottom-most layer numbers drawn into it. Sprite: the sprite number, and 0.
    uint32_t first = 0;
    uint32_t last = 0;
    bool isSprite = false;
    // The cell of the viewport, or of the sprite's own grid. Wide enough for any window.
    int32_t column = 0;
    int32_t row = 0;
    uint8_t coverage = 0;
    // A tile of one colour keeps the colour and no pixels.
    bool isColor = false;
    uint32_t color = 0;
    std::unique_ptr<uint32_t[]> pixels;

    ZKTileListKind list = ZKTileListKind::None;
    uint32_t previous = kZKNoTile;
    uint32_t next = kZKNoTile;
};

struct ZKTileList {
    uint32_t head = kZKNoTile;
    uint32_t tail = kZKNoTile;
};

struct ZKTileCacheSprite {
    ZKTileCacheRenderCallback callback = nullptr;
    void* context = nullptr;
    // Added to sprite-local device coordinates to give those of the sprite's grid.
    int32_t originX = 0;
    int32_t originY = 0;
    // The cells that the grid holds; right and bottom are exclusive.
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    std::vector<uint32_t> grid;

    uint32_t& at(int32_t column, int32_t row) { return grid[size_t(row - top) * (right - left) + (column - left)]; }
    bool contains(int32_t column, int32_t row) const
    {
        return column >= left && column < right && row >= top && row < bottom;
    }
};

// The run of scenery layers that a cell has met in this frame, in this frame's and in the last frame's numbers.
struct ZKTileFrameCell {
    uint32_t firstNew = 0;
    uint32_t lastNew = 0;
    uint32_t firstOld = 0;
    uint32_t lastOld = 0;
    // An opaque layer hides everything below.
    bool closed = false;

    bool hasRun() const { return firstNew != 0; }
};

// One entry of the display list, which a frame builds from the top down and compositing walks from the bottom up.
struct ZKTileDisplayEntry {
    enum class Kind : uint8_t { Tile, SpriteStart, SpriteEnd };
    Kind kind = Kind::Tile;
    uint32_t tile = kZKNoTile;
    // For the end of a sprite: where its grid lies in the viewport, and how it is composited.
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    ZKGIntegerRectangle clip{};
    uint8_t opacity = 255;
    ZKInk ink = ZKInk::BlendSrcOver;
};

struct ZKCellRange {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    bool isEmpty() const { return left >= right || top >= bottom; }
    bool contains(int32_t column, int32_t row) const
    {
        return column >= left && column < right && row >= top && row < bottom;
    }
    bool operator==(const ZKCellRange&) const = default;
};

struct ZKSceneryRenderer {
    ZKTileCacheRenderCallback callback = nullptr;
    void* context = nullptr;
    // Where the layer draws, so that a layer away from every stale tile is not asked to.
    ZKGIntegerRectangle region{};
};

class ZKTileCache {
public:
    bool valid = true;
    bool rebuilding = true;
    uint32_t tileSize = 32;
    uint64_t bytesInUse = 0;
    uint64_t cacheLimit = 0;
    ZKCompositorType compositor = ZKCompositorType::None;
    ZKRectangle viewport{};
    int32_t across = 0;
    int32_t down = 0;
    // The scenery tiles kept for each cell, row by row.
    std::vector<std::vector<uint32_t>> cells;
    std::vector<ZKTileCacheSprite> sprites;
    // Index 0 stands for no tile.
    std::vector<ZKTileCacheTile> tiles = std::vector<ZKTileCacheTile>(1);
    ZKTileList active;
    ZKTileList invalid;
    ZKTileList free;
    // The first tile of the active list that this frame has not used; those before it have been.
    uint32_t cursor = kZKNoTile;

    // The frame.
    std::vector<ZKTileDisplayEntry> display;
    std::vector<uint32_t> renumbering;
    std::vector<ZKSceneryRenderer> renderers;
    uint32_t sceneryCount = 0;
    uint32_t lastSceneryCount = 0;
    std::vector<uint32_t> pendingScenery;
    std::vector<uint32_t> pendingSprites;
    std::vector<ZKTileFrameCell> frameCells;

    uint64_t tileBytes() const { return uint64_t(tileSize) * tileSize * sizeof(uint32_t); }
    ZKTileCacheTile& tile(uint32_t number) { return tiles[number]; }

    // Lists.
    void unlink(uint32_t number);
    void pushHead(ZKTileList& list, ZKTileListKind kind, uint32_t number);
    // Moves a tile to the head of the active list, as used in this frame.
    void touch(uint32_t number);
    // Null when out of tile numbers, which also makes the cache invalid.
    uint32_t allocateTile();
    void releasePixels(ZKTileCacheTile& tile);
    // Takes a tile out of its cell or sprite, and lists it as invalid or free.
    void invalidate(uint32_t number);
    void discard(uint32_t number);
    void forget(uint32_t number);

    ZKCellRange outerRange(const ZKGIntegerRectangle& rect) const;
    ZKCellRange innerRange(const ZKGIntegerRectangle& rect) const;
    std::vector<uint32_t>& cellTiles(int32_t column, int32_t row) { return cells[size_t(row) * across + column]; }
    ZKTileFrameCell& frameCell(int32_t column, int32_t row) { return frameCells[size_t(row) * across + column]; }
    ZKTileCacheSprite* sprite(uint32_t number)
    {
        return number != 0 && number <= sprites.size() ? &sprites[number - 1] : nullptr;
    }
};

// The last layer of a frame should have covered every cell; a run left open still gets its tile.
void ZKTileCacheCloseOpenRuns(ZKTileCache& cache);

// Division that rounds towards minus and towards plus infinity, also for negative numerators.
constexpr int32_t ZKFloorDivide(int64_t value, int64_t divisor)
{
    int64_t quotient = value / divisor;
    return int32_t(quotient * divisor > value ? quotient - 1 : quotient);
}

constexpr int32_t ZKCeilDivide(int64_t value, int64_t divisor)
{
    int64_t quotient = value / divisor;
    return int32_t(quotient * divisor < value ? quotient + 1 : quotient);
}
