// How the card is fitted into the window, and the coordinates of card, window and screen. Drawing the window and
// scaling or fitting the card to a display need the desktop, which is not built yet.
#include "stack/stack_view.h"
#include "graphics/geometry/geometry.h"
#include "render/redraw.h"
#include "runloop/display_connection.h"
#include "stack/card.h"
#include "stack/stack.h"
#include "stack/visual_effect.h"
#include "support/unavailable.h"

namespace {

ZKPoint clampedPoint(float x, float y)
{
    auto clamp = [](float value) {
        return static_cast<int16_t>(std::clamp(value, float(INT16_MIN), float(INT16_MAX)));
    };
    return {clamp(x), clamp(y)};
}

ZKPoint applyTransform(const ZKGAffineTransform& t, ZKPoint point)
{
    return clampedPoint(t.a * point.x + t.c * point.y + t.tx, t.b * point.x + t.d * point.y + t.ty);
}

} // namespace

ZKRectangle ZKStack::requestViewRect(const ZKRectangle& rect)
{
    m_view->requestedRect = rect;
    if (m_view->isFullscreen && m_window)
        ZKUnavailable("full screen");
    computeView();
    setWindowRect(rect);
    return rect;
}

void ZKStack::setWindowRect(const ZKRectangle& rect)
{
    if (rect == m_view->windowRect)
        return;
    m_view->windowRect = rect;
    if (!m_window)
        return;
    if (ZKRedrawIsScreenLocked() && isOpen() && isVisible(false)) {
        m_view->windowRectPending = true;
        ZKRedrawScheduleUpdate();
        return;
    }
    setPlatformWindowFrame(rect);
}

void ZKStack::applyPendingWindowRect()
{
    if (m_window && std::exchange(m_view->windowRectPending, false))
        setPlatformWindowFrame(m_view->windowRect);
}

void ZKStack::computeView(bool)
{
    float scale = m_view->scaleFactor;
    m_view->transform = {scale, 0, 0, scale, 0, 0};
}

void ZKStack::setFullscreen(bool on)
{
    if (on && m_window)
        ZKUnavailable("full screen");
    if (on && !m_view->isFullscreen)
        m_savedRect = m_rect;
    m_view->isFullscreen = on;
    changeStackState(on, ZKStackExtraState::Fullscreen);
}

ZKFullscreenMode ZKStack::getFullscreenMode() const
{
    return m_view->fullscreenMode;
}

void ZKStack::setFullscreenMode(ZKFullscreenMode mode)
{
    m_view->fullscreenMode = mode;
}

float ZKStack::getScaleFactor() const
{
    return m_view->scaleFactor;
}

void ZKStack::setScaleFactor(float factor)
{
    m_view->scaleFactor = factor;
    computeView();
}

float ZKStack::getPixelScale() const
{
    return m_view->pixelScale;
}

void ZKStack::setPixelScale(float scale)
{
    m_view->pixelScale = scale;
}

// Rectangles

ZKRectangle ZKStack::getCardRect() const
{
    return {0, 0, m_rect.width, static_cast<uint16_t>(m_rect.height + m_scroll)};
}

ZKRectangle ZKStack::getStackRect() const
{
    return m_rect;
}

ZKRectangle ZKStack::getWindowRect() const
{
    return m_view->windowRect;
}

ZKRectangle ZKStack::getVisibleRect() const
{
    return {0, 0, m_rect.width, m_rect.height};
}

ZKRectangle ZKStack::getVisibleCardRect() const
{
    return {0, static_cast<int16_t>(m_scroll), m_rect.width, m_rect.height};
}

// Transforms and points

ZKGAffineTransform ZKStack::getViewTransform() const
{
    ZKGAffineTransform transform = m_view->transform;
    transform.ty -= static_cast<float>(m_scroll) * transform.d;
    return transform;
}

ZKGAffineTransform ZKStack::getGlobalTransform() const
{
    ZKGAffineTransform transform = getViewTransform();
    transform.tx += m_rect.x;
    transform.ty += m_rect.y;
    return transform;
}

ZKGAffineTransform ZKStack::getDeviceTransform() const
{
    ZKGAffineTransform transform = getViewTransform();
    float scale = m_view->pixelScale;
    return {transform.a * scale, transform.b * scale,  transform.c * scale,
            transform.d * scale, transform.tx * scale, transform.ty * scale};
}

float ZKStack::computeDeviceTransform() const
{
    return getDeviceTransform().a;
}

ZKPoint ZKStack::cardToWindowPoint(ZKPoint point) const
{
    return applyTransform(getViewTransform(), point);
}

ZKPoint ZKStack::windowToCardPoint(ZKPoint point) const
{
    return applyTransform(ZKGAffineTransformInvert(getViewTransform()), point);
}

ZKPoint ZKStack::cardToGlobalPoint(ZKPoint point) const
{
    return applyTransform(getGlobalTransform(), point);
}

ZKPoint ZKStack::globalToCardPoint(ZKPoint point) const
{
    return applyTransform(ZKGAffineTransformInvert(getGlobalTransform()), point);
}

ZKPoint ZKStack::viewToWindowPoint(ZKPoint point) const
{
    return point;
}

ZKPoint ZKStack::windowToViewPoint(ZKPoint point) const
{
    return point;
}

ZKRectangle ZKStack::cardRectToGlobal(const ZKRectangle& rect) const
{
    ZKPoint topLeft = cardToGlobalPoint({rect.x, rect.y});
    ZKPoint bottomRight =
        cardToGlobalPoint({static_cast<int16_t>(rect.x + rect.width), static_cast<int16_t>(rect.y + rect.height)});
    return ZKRectangleFromPoints(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
}

ZKRectangle ZKStack::globalRectToCard(const ZKRectangle& rect) const
{
    ZKPoint topLeft = globalToCardPoint({rect.x, rect.y});
    ZKPoint bottomRight =
        globalToCardPoint({static_cast<int16_t>(rect.x + rect.width), static_cast<int16_t>(rect.y + rect.height)});
    return ZKRectangleFromPoints(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
}

ZKPoint ZKStack::mapPointToStack(ZKPoint point, const ZKStack* other) const
{
    ZKPoint global = cardToGlobalPoint(point);
    return other ? other->globalToCardPoint(global) : global;
}

bool ZKStack::getShape(ZKObjectShape& shape)
{
    shape = {.kind = ZKObjectShape::Kind::Rectangle, .bounds = m_rect, .rectangle = m_rect};
    return true;
}

bool ZKStack::isValidTileSize(uint32_t size)
{
    constexpr uint32_t kSmallestTile = 16, kLargestTile = 256;
    return size >= kSmallestTile && size <= kLargestTile && (size & (size - 1)) == 0;
}

// Visual effects play between two pictures of a window.

void ZKStack::snapshotForEffect(const ZKRectangle&)
{
    if (m_window)
        ZKUnavailable("visual effects");
}

bool ZKStack::runVisualEffects(const ZKRectangle&)
{
    if (!gZKQueuedEffects.empty() && m_window)
        ZKUnavailable("visual effects");
    gZKQueuedEffects.clear();
    return true;
}
