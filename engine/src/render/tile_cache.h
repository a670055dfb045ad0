// The tile cache of accelerated rendering: a window's content, kept as square tiles of device pixels.
//
// Layers that stay put are scenery, and are flattened together; sprites have tiles of their own, which move with them.
// A frame presents the layers from the top down and renders only the tiles that are missing. Nothing reports failure:
// the cache becomes invalid, and its owner flushes it before the next frame.
#pragma once

#include "graphics/blend/ink.h"
#include "graphics/geometry/plane_geometry.h"
#include "graphics/graphics_ref.h"
#include "support/geometry.h"

class ZKPlatformSurface;
class ZKTileCache;

// "CoreGraphics" is another name for the software compositor; the OpenGL types are refused.
enum class ZKCompositorType : uint32_t { None, Software, CoreGraphics, OpenGL, StaticOpenGL, DynamicOpenGL };

// Draws a rectangle of a layer: in window pixels for scenery, and from its own origin for a sprite.
using ZKTileCacheRenderCallback = bool (*)(void* context, ZKGContextRef target, const ZKGIntegerRectangle& rect);

struct ZKTileCacheLayer {
    uint32_t id = 0; // In: the number from the last frame, or 0. Out: the number in this frame.
    ZKGIntegerRectangle region{};
    bool opaque = false; // The layer paints every pixel of its region.
    ZKGIntegerRectangle clip{};
    // These two are for sprites; scenery applies its own as it draws.
    uint8_t opacity = 255;
    ZKInk ink = ZKInk::BlendSrcOver;
    ZKTileCacheRenderCallback callback = nullptr;
    void* context = nullptr;
};

// The region of a layer that lies behind everything.
constexpr ZKGIntegerRectangle kZKTileCacheUnboundedRegion = {INT32_MIN / 2, INT32_MIN / 2, INT32_MAX, INT32_MAX};

// The tile size is a power of two from 16 to 256, and the limit is in bytes.
bool ZKTileCacheCreate(uint32_t tileSize, uint32_t cacheLimit, ZKTileCache*& cache);
void ZKTileCacheDestroy(ZKTileCache* cache);

using ZKOwnedTileCache = ZKGOwned<ZKTileCache*, ZKTileCacheDestroy>;

// Drops every tile, and makes the cache valid. The next frame rebuilds: it gives every layer a new number.
void ZKTileCacheFlush(ZKTileCache* cache);
bool ZKTileCacheIsValid(const ZKTileCache* cache);
bool ZKTileCacheIsRebuilding(const ZKTileCache* cache);

void ZKTileCacheSetCacheLimit(ZKTileCache* cache, uint32_t limit);
uint32_t ZKTileCacheGetCacheLimit(const ZKTileCache* cache);
uint64_t ZKTileCacheGetBytesInUse(const ZKTileCache* cache);
void ZKTileCacheSetTileSize(ZKTileCache* cache, uint32_t size);
uint32_t ZKTileCacheGetTileSize(const ZKTileCache* cache);
void ZKTileCacheSetViewport(ZKTileCache* cache, const ZKRectangle& viewport);
ZKRectangle ZKTileCacheGetViewport(const ZKTileCache* cache);
void ZKTileCacheSetCompositorType(ZKTileCache* cache, ZKCompositorType type);
bool ZKTileCacheIsValidCompositorType(ZKCompositorType type);

// Invalidation. The numbers are those of the last frame; scenery is numbered from the top down.
void ZKTileCacheUpdateScenery(ZKTileCache* cache, uint32_t id, const ZKGIntegerRectangle& rect);
void ZKTileCacheRemoveScenery(ZKTileCache* cache, uint32_t id, const ZKGIntegerRectangle& rect);
void ZKTileCacheUpdateSceneryMove(ZKTileCache* cache, uint32_t id, const ZKGIntegerRectangle& from,
                                  const ZKGIntegerRectangle& to);
// Drops the tiles under the rectangle that reach from layer `upper` or above to layer `lower` or below.
void ZKTileCacheUpdateSceneryRange(ZKTileCache* cache, uint32_t upper, uint32_t lower, const ZKGIntegerRectangle& rect);
// The rectangle is relative to the sprite's origin.
void ZKTileCacheUpdateSprite(ZKTileCache* cache, uint32_t id, const ZKGIntegerRectangle& rect);
// The sprite's content has moved by (dx, dy) relative to its origin.
void ZKTileCacheScrollSprite(ZKTileCache* cache, uint32_t id, int32_t dx, int32_t dy);
// Drops every tile of the sprite. It keeps its number, so that the next frame draws all of it afresh.
void ZKTileCacheUpdateWholeSprite(ZKTileCache* cache, uint32_t id);
// The sprite's control has become scenery or gone; its slot stays taken until the next flush.
void ZKTileCacheRemoveSprite(ZKTileCache* cache, uint32_t id);

// A frame. Its last layer must be opaque scenery that covers the viewport.
void ZKTileCacheBeginFrame(ZKTileCache* cache);
void ZKTileCacheRenderScenery(ZKTileCache* cache, ZKTileCacheLayer& layer);
void ZKTileCacheRenderSprite(ZKTileCache* cache, ZKTileCacheLayer& layer);
void ZKTileCacheEndFrame(ZKTileCache* cache);

// These show the last frame. They answer false when the cache is invalid or has no compositor.
bool ZKTileCacheComposite(ZKTileCache* cache, ZKPlatformSurface& surface, ZKGRegionRef region);
