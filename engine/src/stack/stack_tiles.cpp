// A stack's tile cache: switching accelerated rendering on and off, its settings, and one frame of it.
#include "graphics/context/context.h"
#include "render/device_geometry.h"
#include "render/raster_context.h"
#include "stack/card.h"
#include "stack/stack.h"
#include "stack/stack_view.h"

#include <cmath>

namespace {

// Both places that create a cache start it with this tile size and differ in the byte limit:
// setAcceleratedRendering gives it 32 MiB, setCompositorType 4 MiB. Each creates one just when
// none exists, so whichever runs first decides the limit.
constexpr uint32_t kTileSize = 32;
constexpr uint32_t kAcceleratedCacheLimit = 32 * 1024 * 1024;
constexpr uint32_t kCompositorCacheLimit = 4 * 1024 * 1024;
constexpr uint8_t kOpaque = 255;

// Behind the card, where the window shows no card.
bool renderStackBackground(void*, ZKGContextRef context, const ZKGIntegerRectangle& rect)
{
    // The background layer is declared opaque in renderTiles, so the whole of the rectangle has to
    // be painted with full alpha.
    ZKGContextSetFillRGBAColor(context, 0, 0, 0, 1);
    ZKGContextAddRectangle(context, ZKGIntegerRectangleToRectangle(rect));
    ZKGContextFill(context);
    return true;
}

} // namespace

ZKTileCache* ZKStack::tileCache() const
{
    return m_view->drawing.tileCache.get();
}

void ZKStack::setAcceleratedRendering(bool on)
{
    // Switching off drops the cache even if setCompositorType made it. Switching on with a cache
    // present keeps that cache, its compositor type and its limit.
    if (!on) {
        m_view->drawing.tileCache.reset();
        m_view->compositorType = ZKCompositorType::None;
    } else if (!tileCache()) {
        ZKTileCacheCreate(kTileSize, kAcceleratedCacheLimit, m_view->drawing.tileCache.out());
        m_view->compositorTileSize = kTileSize;
        m_view->compositorCacheLimit = kAcceleratedCacheLimit;
        resizeTileCache();
        m_view->compositorType = ZKCompositorType::CoreGraphics;
        ZKTileCacheSetCompositorType(tileCache(), m_view->compositorType);
    }
    m_view->isAccelerated = on;
    dirtyWholeWindow();
}

ZKCompositorType ZKStack::getCompositorType() const
{
    return m_view->compositorType;
}

void ZKStack::setCompositorType(ZKCompositorType type)
{
    if (type == ZKCompositorType::None) {
        // No compositor means no cache: from here the tile size and cache limit read as 0, and
        // setting either does nothing until a cache exists again.
        m_view->drawing.tileCache.reset();
    } else if (!tileCache()) {
        ZKTileCacheCreate(kTileSize, kCompositorCacheLimit, m_view->drawing.tileCache.out());
        m_view->compositorTileSize = kTileSize;
        m_view->compositorCacheLimit = kCompositorCacheLimit;
        resizeTileCache();
    }
    m_view->compositorType = type;
    if (tileCache())
        ZKTileCacheSetCompositorType(tileCache(), type);
    dirtyWholeWindow();
}

uint32_t ZKStack::getCompositorTileSize() const
{
    return tileCache() ? ZKTileCacheGetTileSize(tileCache()) : 0;
}

void ZKStack::setCompositorTileSize(uint32_t size)
{
    if (!tileCache())
        return;
    // The size is kept just while a cache lives, since both places that create one write kTileSize
    // here again.
    m_view->compositorTileSize = size;
    ZKTileCacheSetTileSize(tileCache(), size);
    dirtyWholeWindow();
}

uint32_t ZKStack::getCompositorCacheLimit() const
{
    return tileCache() ? ZKTileCacheGetCacheLimit(tileCache()) : 0;
}

void ZKStack::setCompositorCacheLimit(uint32_t bytes)
{
    if (!tileCache())
        return;
    m_view->compositorCacheLimit = bytes;
    ZKTileCacheSetCacheLimit(tileCache(), bytes);
    dirtyWholeWindow();
}

void ZKStack::flushTileCache()
{
    ZKTileCacheFlush(tileCache());
}

// The viewport is the window in device pixels.
void ZKStack::resizeTileCache()
{
    float scale = m_view->pixelScale;
    // Rounding up keeps a partly covered device pixel inside the viewport: 333 at a scale of 1.5
    // is 499.5 and becomes 500. The cap keeps the conversion in range, so 40000 at a scale of 2
    // gives 65535.
    auto device = [scale](uint16_t length) { return uint16_t(std::min(std::ceil(length * scale), float(UINT16_MAX))); };
    ZKTileCacheSetViewport(tileCache(), {0, 0, device(m_view->windowRect.width), device(m_view->windowRect.height)});
}

void ZKStack::renderTiles()
{
    ZKTileCache* cache = tileCache();
    if (!cache || !m_currentCard)
        return;
    if (!ZKTileCacheIsValid(cache))
        ZKTileCacheFlush(cache);
    // setWindowRect changes the window rectangle without telling the cache, so the viewport is
    // brought up to date before each frame.
    resizeTileCache();
    ZKTileCacheBeginFrame(cache);
    m_currentCard->renderLayers();
    ZKTileCacheLayer background = {.id = m_view->drawing.backgroundLayer,
                                   .region = kZKTileCacheUnboundedRegion,
                                   .opaque = true,
                                   .clip = kZKTileCacheUnboundedRegion,
                                   .opacity = kOpaque,
                                   .ink = ZKInk::BlendSrcOver,
                                   .callback = renderStackBackground};
    ZKTileCacheRenderScenery(cache, background);
    // The layer's number goes in with the request and is read back afterwards, so the next frame
    // presents the background under the number the cache left there.
    m_view->drawing.backgroundLayer = background.id;
    ZKTileCacheEndFrame(cache);
}
