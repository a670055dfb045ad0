// A stack's redraw: requests collect window rectangles in an update region, and the update pass hands it to the
// window, which asks the stack to paint it.
#include "desktop/camera_controls.h"
#include "graphics/context/context.h"
#include "graphics/geometry/region.h"
#include "platform/core/surface.h"
#include "platform/core/window.h"
#include "render/device_geometry.h"
#include "render/raster_context.h"
#include "render/redraw.h"
#include "stack/card.h"
#include "stack/stack.h"
#include "stack/stack_view.h"

namespace {

constexpr uint8_t kOpaque = 255;

ZKRectangle windowBounds(const ZKRectangle& windowRect)
{
    return {0, 0, windowRect.width, windowRect.height};
}

} // namespace

void ZKStack::dirtyRect(const ZKRectangle& cardRect)
{
    if (!isOpen() || !isVisible(false) || !m_currentCard)
        return;
    ZKRectangle scrolled = ZKRectangleOffset(cardRect, 0, -m_scroll);
    ZKRectangle visible = ZKRectangleIntersect(scrolled, getVisibleRect());
    if (visible.isEmpty())
        return;
    addDirtyWindowRect(ZKRectangleGetTransformedBounds(visible, m_view->transform));
}

void ZKStack::addDirtyWindowRect(const ZKRectangle& windowRect)
{
    ZKRectangle rect = ZKRectangleIntersect(windowRect, windowBounds(m_view->windowRect));
    if (rect.isEmpty())
        return;
    if (!m_view->drawing.updateRegion && !ZKGRegionCreate(m_view->drawing.updateRegion.out()))
        return;
    ZKGRegionAddRect(m_view->drawing.updateRegion.get(), ZKRectangleToGIntegerRectangle(rect));
    m_view->drawing.redrawPending = true;
    ZKRedrawScheduleUpdate();
}

void ZKStack::dirtyWholeWindow()
{
    addDirtyWindowRect(windowBounds(m_view->windowRect));
    dirtyAll();
}

void ZKStack::dirtyAll()
{
    if (!isOpen() || !isVisible(false))
        return;
    flushTileCache();
    dirtyRect(getCardRect());
}

void ZKStack::clearUpdateRegion()
{
    m_view->drawing.updateRegion.reset();
    m_view->drawing.redrawPending = false;
}

void ZKStack::applyUpdates()
{
    if (hasState(ZKStackState::TitleStale))
        updateWindowTitle();
    applyPendingRedraw();
    if (m_window && m_opacity != m_view->drawing.lastOpacity) {
        m_view->drawing.lastOpacity = m_opacity;
        constexpr uint32_t kFullLevel = 255;
        constexpr uint32_t kPercent = 100;
        setPlatformWindowOpacity(static_cast<uint8_t>(m_opacity * kFullLevel / kPercent));
    }
}

void ZKStack::applyPendingRedraw()
{
    if (m_view->windowRectPending) {
        applyPendingWindowRect();
        addDirtyWindowRect(windowBounds(m_view->windowRect));
    }
    if (!m_view->drawing.redrawPending)
        return;
    m_view->drawing.redrawPending = false;
    ZKGOwnedRegion region = std::move(m_view->drawing.updateRegion);
    if (!m_window)
        return;
    renderTiles();
    invalidatePlatformRegion(region.get());
}

// The window shows the region before this returns, so that a script that moves or changes things step by step is
// seen to.
void ZKStack::invalidatePlatformRegion(ZKGRegionRef windowRegion)
{
    if (!m_window || ZKGRegionIsEmpty(windowRegion))
        return;
    ZKPlatformInvalidateWindow(m_window, windowRegion);
    ZKPlatformUpdateWindow(m_window);
}

// With a tile cache the window shows the tiles of the last frame; otherwise the region is drawn afresh.
void ZKStack::renderWindow(ZKPlatformSurface& surface, ZKGRegionRef region)
{
    if (const ZKEffectFrame* frame = m_view->drawing.effectFrame)
        return renderEffectFrame(surface, region, *frame);
    ZKTileCache* cache = tileCache();
    ZKGIntegerRectangle bounds = ZKGRegionGetBounds(region);
    bool composited = cache && ZKTileCacheIsValid(cache) && ZKTileCacheComposite(cache, surface, region);
    ZKGOwnedContext context;
    ZKGRaster pixels;
    if (!composited) {
        if (!surface.lockGraphics(bounds, context.out(), pixels))
            return;
        renderView(context.get(), ZKRectangleFromGIntegerRectangle(bounds));
    }
    // A camera's preview stands above the card, in window coordinates, as a view of its own would.
    if (!ZKCameraHasPreviews(*this) || (!context && !surface.lockGraphics(bounds, context.out(), pixels)))
        return;
    ZKRasterContext graphics(context.get());
    graphics.setInk(ZKInk::SrcCopy);
    graphics.setOpacity(kOpaque);
    ZKCameraDrawPreviews(*this, graphics, ZKRectangleFromGIntegerRectangle(bounds));
}

// What lies outside the effect's area is drawn as the card is now.
void ZKStack::renderEffectFrame(ZKPlatformSurface& surface, ZKGRegionRef region, const ZKEffectFrame& frame)
{
    ZKGIntegerRectangle bounds = ZKGRegionGetBounds(region);
    ZKGOwnedContext context;
    ZKGRaster pixels;
    if (!surface.lockGraphics(bounds, context.out(), pixels))
        return;
    const ZKGIntegerRectangle covered = ZKGIntegerRectangleIntersection(frame.area, bounds);
    if (covered.width != bounds.width || covered.height != bounds.height)
        renderView(context.get(), ZKRectangleFromGIntegerRectangle(bounds));
    ZKEffectDrawFrame(context.get(), frame);
}

// In full screen the card may not fill the display; what lies around it is black.
void ZKStack::renderView(ZKGContextRef context, const ZKRectangle& windowRect)
{
    ZKGScopedState state(context);
    if (m_view->isFullscreen) {
        ZKGContextSetFillRGBAColor(context, 0, 0, 0, 1);
        ZKGContextAddRectangle(context, ZKRectangleToGRectangle(windowRect));
        ZKGContextFill(context);
    }
    ZKGContextConcatCTM(context, m_view->transform);
    if (m_view->isFullscreen)
        ZKGContextClipToRect(context, ZKRectangleToGRectangle(m_view->visibleRect));
    ZKGContextTranslateCTM(context, 0, -float(m_scroll));
    ZKRectangle cardRect = ZKRectangleGetTransformedBounds(windowRect, ZKGAffineTransformInvert(getViewTransform()));
    ZKRasterContext graphics(context);
    graphics.clipToRect(cardRect);
    render(graphics, cardRect);
}

void ZKStack::render(ZKGraphicsContext& context, const ZKRectangle& dirty)
{
    context.setInk(ZKInk::SrcCopy);
    context.setOpacity(kOpaque);
    ZKRectangle rect = dirty;
    if (m_isMenu && (m_menuHeight > m_rect.height || m_menuScroll != 0))
        drawMenuScrollMarks(&context, rect);
    if (m_currentCard)
        m_currentCard->draw(context, rect);
}
