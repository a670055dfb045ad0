// How the card is fitted into the window, scaled or fitted to a display in full screen, and the coordinates of card,
// window and screen.
#include "stack/stack_view.h"
#include "foundation/name.h"
#include "graphics/geometry/plane_geometry.h"
#include "render/device_geometry.h"
#include "render/redraw.h"
#include "runloop/display_connection.h"
#include "stack/card.h"
#include "stack/stack.h"
#include "stack/visual_effect.h"
#include "support/names.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>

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

// A large scale factor makes edges that no integer holds: the origin and the size saturate, as the rectangle clamps
// them anyway.
uint32_t saturatedSize(float size)
{
    return std::isnan(size) ? 0 : static_cast<uint32_t>(std::clamp<double>(size, 0, UINT32_MAX));
}

ZKRectangle fromOriginAndSize(float left, float top, float width, float height)
{
    return ZKRectangleFromGIntegerRectangle(
        {ZKGTruncateToInteger(left), ZKGTruncateToInteger(top), saturatedSize(width), saturatedSize(height)});
}

ZKRectangle roundedInward(const ZKGRectangle& rect)
{
    float left = std::ceil(rect.x);
    float top = std::ceil(rect.y);
    float right = std::floor(rect.x + rect.width);
    float bottom = std::floor(rect.y + rect.height);
    return fromOriginAndSize(left, top, right - left, bottom - top);
}

ZKRectangle roundedToNearest(const ZKGRectangle& rect)
{
    float left = std::round(rect.x);
    float top = std::round(rect.y);
    return fromOriginAndSize(left, top, std::round(rect.x + rect.width) - left, std::round(rect.y + rect.height) - top);
}

// From the source rectangle to the destination, as the scale mode fits one into the other.
ZKGAffineTransform scaleModeTransform(ZKFullscreenMode mode, const ZKRectangle& source, const ZKRectangle& destination)
{
    float sx = float(destination.width) / source.width;
    float sy = float(destination.height) / source.height;
    auto centredAt = [&](float scale) {
        ZKGAffineTransform transform = ZKGAffineTransformMakeTranslation(-source.width / 2.0f, -source.height / 2.0f);
        transform = ZKGAffineTransformConcat(ZKGAffineTransformMakeScale(scale, scale), transform);
        return ZKGAffineTransformConcat(
            ZKGAffineTransformMakeTranslation(destination.width / 2.0f, destination.height / 2.0f), transform);
    };
    switch (mode) {
    case ZKFullscreenMode::ExactFit:
        return ZKGAffineTransformMakeScale(sx, sy);
    case ZKFullscreenMode::Letterbox:
    case ZKFullscreenMode::ShowAll:
        return centredAt(std::min(sx, sy));
    case ZKFullscreenMode::NoBorder:
        return centredAt(std::max(sx, sy));
    case ZKFullscreenMode::NoScale:
        return ZKGAffineTransformMakeTranslation((destination.width - source.width) / 2.0f,
                                                 (destination.height - source.height) / 2.0f);
    default:
        return {};
    }
}

} // namespace

ZKStackViewLayout ZKStack::calculateView(const ZKRectangle& requested) const
{
    float factor = m_view->scaleFactor;
    ZKGAffineTransform scale = ZKGAffineTransformMakeScale(factor, factor);
    ZKRectangle asked = requested;
    if (hasFlag(ZKStackFlag::Resizable)) {
        asked.width = std::min(asked.width, m_maxWidth);
        asked.height = std::min(asked.height, m_maxHeight);
    }
    ZKGRectangle scaled = ZKGRectangleApplyAffineTransform(ZKRectangleToGRectangle(asked), scale);
    ZKStackViewLayout layout;
    layout.viewRect = roundedInward(scaled);
    ZKFullscreenMode mode = ZKFullscreenMode::Windowed;
    const ZKDisplayInfo* display =
        m_view->isFullscreen && gZKDisplay ? gZKDisplay->getDisplayForRect(layout.viewRect) : nullptr;
    if (display) {
        mode = m_view->fullscreenMode;
        const ZKRectangle& area = display->viewport;
        layout.viewRect = area;
        if (mode == ZKFullscreenMode::NoScale)
            scaled = ZKGRectangleMake(area.x + area.width / 2 - scaled.width / 2,
                                      area.y + area.height / 2 - scaled.height / 2, scaled.width, scaled.height);
        else if (mode == ZKFullscreenMode::Resize)
            scaled = ZKRectangleToGRectangle(area);
    }
    layout.stackRect = roundedToNearest(ZKGRectangleApplyAffineTransform(scaled, ZKGAffineTransformInvert(scale)));
    ZKRectangle source = ZKRectangleFromGRectangle(scaled);
    layout.transform = ZKGAffineTransformConcat(scaleModeTransform(mode, source, layout.viewRect), scale);
    layout.mode = mode;
    return layout;
}

ZKRectangle ZKStack::requestViewRect(const ZKRectangle& rect)
{
    m_view->requestedRect = rect;
    computeView();
    return m_view->stackRect;
}

ZKStackViewInputs ZKStack::viewInputsFor(const ZKRectangle& rect) const
{
    return {rect, m_view->scaleFactor, m_maxWidth, m_maxHeight, hasFlag(ZKStackFlag::Resizable)};
}

bool ZKStack::viewIsCurrentFor(const ZKRectangle& rect) const
{
    return m_view->computedFrom == viewInputsFor(rect);
}

// Every message to an unopened stack asks whether its view is current, and mostly nothing has changed since the last
// message found that it was: the readiness that the object notes then holds until the stack's rectangle or flags
// change, or until whatever changes the rest of what the view depends on (the view itself, its scale or the stack's
// largest size) forgets it. An open stack's view follows its window, and is left alone.
void ZKStack::prepareForMessage(ZKNameRef name)
{
    if (isOpen() || m_window || hasState(ZKStackState::Destroying))
        return;
    if (!viewIsCurrentFor(m_rect)) {
        if (ZKNameIsEqualToCaseless(name, kZKNameStartUp))
            return;
        requestViewRect(m_rect);
        // Its window is made now, hidden, and with it the stack's externals are loaded: a stack that is only ever
        // used, and never shown, answers their commands too.
        realizeWindow();
        // In full screen the view depends on the display too, and is calculated again for every message.
        if (!viewIsCurrentFor(m_rect))
            return;
    }
    noteReadyForMessage();
}

bool ZKStack::staysReadyForMessage() const
{
    return isOpen() || m_window || hasState(ZKStackState::Destroying) || viewIsCurrentFor(m_rect);
}

void ZKStack::computeView(bool keepOnDisplay)
{
    ZKStackViewLayout layout = calculateView(m_view->requestedRect);
    m_view->stackRect = layout.stackRect;
    ZKGRectangle window = ZKGRectangleMake(0, 0, layout.viewRect.width, layout.viewRect.height);
    ZKRectangle visible =
        ZKRectangleFromGRectangle(ZKGRectangleApplyAffineTransform(window, ZKGAffineTransformInvert(layout.transform)));
    if (layout.mode == ZKFullscreenMode::NoScale || layout.mode == ZKFullscreenMode::Letterbox)
        visible = ZKRectangleIntersect(visible, {0, 0, layout.stackRect.width, layout.stackRect.height});
    if (visible != m_view->visibleRect || !(layout.transform == m_view->transform)) {
        m_view->visibleRect = visible;
        m_view->transform = layout.transform;
        dirtyWholeWindow();
    }
    ZKRectangle windowRect = layout.viewRect;
    if (keepOnDisplay && gZKDisplay) {
        const ZKDisplayInfo* display = gZKDisplay->getDisplayForRect(windowRect);
        ZKRectangle bounds =
            display ? display->viewport : ZKRectangle{0, 0, gZKDisplay->getWidth(), gZKDisplay->getHeight()};
        windowRect = ZKRectangleConstrain(windowRect, bounds.x, bounds.y, bounds.width, bounds.height);
    }
    setWindowRect(windowRect);
    m_view->computedFrom.reset();
    forgetViewCheck();
    if (!keepOnDisplay && !m_view->isFullscreen)
        m_view->computedFrom = viewInputsFor(m_view->requestedRect);
}

void ZKStack::setWindowRect(const ZKRectangle& rect)
{
    if (rect == m_view->windowRect)
        return;
    m_view->windowRect = rect;
    if (!m_window)
        return;
    if ((ZKRedrawIsScreenLocked() || !ZKRedrawUpdatesAllowed()) && isOpen() && isVisible(false)) {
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

// The platform leaves full screen to the engine, so a change of it makes the window again.
void ZKStack::setFullscreen(bool on)
{
    if (on && !m_view->isFullscreen)
        m_savedRect = m_rect;
    bool changed = on != m_view->isFullscreen;
    m_view->isFullscreen = on;
    changeStackState(ZKStackExtraState::Fullscreen, on);
    if (changed && m_window)
        recreateWindow();
}

ZKFullscreenMode ZKStack::getFullscreenMode() const
{
    return m_view->fullscreenMode;
}

void ZKStack::setFullscreenMode(ZKFullscreenMode mode)
{
    m_view->fullscreenMode = mode;
    computeView();
}

float ZKStack::getScaleFactor() const
{
    return m_view->scaleFactor;
}

void ZKStack::setScaleFactor(float factor)
{
    if (factor == m_view->scaleFactor)
        return;
    m_view->scaleFactor = factor;
    forgetViewCheck();
    computeView(true);
    applyWindowShape();
}

float ZKStack::getPixelScale() const
{
    return m_view->pixelScale;
}

void ZKStack::setPixelScale(float scale)
{
    if (scale == m_view->pixelScale)
        return;
    m_view->pixelScale = scale;
    resizeTileCache();
    computeView();
    dirtyWholeWindow();
    applyWindowShape();
}

// Rectangles

ZKRectangle ZKStack::getCardRect() const
{
    return {0, 0, m_rect.width, static_cast<uint16_t>(m_rect.height + m_scroll)};
}

ZKRectangle ZKStack::getWindowRect() const
{
    return m_view->windowRect;
}

ZKRectangle ZKStack::getVisibleRect() const
{
    return m_view->visibleRect;
}

ZKRectangle ZKStack::getVisibleCardRect() const
{
    return ZKRectangleOffset(m_view->visibleRect, 0, m_scroll);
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
    // The window's own position where a window shows the stack: a scaled stack's rectangle is not where its window
    // is. Without a window, the view's rectangle is only asked for, and the stack's own position stands.
    const ZKRectangle& origin = m_window ? m_view->windowRect : m_rect;
    ZKGAffineTransform transform = getViewTransform();
    transform.tx += origin.x;
    transform.ty += origin.y;
    return transform;
}

ZKGAffineTransform ZKStack::getDeviceTransform() const
{
    ZKGAffineTransform transform = getViewTransform();
    float scale = m_view->pixelScale;
    return {transform.a * scale, transform.b * scale,  transform.c * scale,
            transform.d * scale, transform.tx * scale, transform.ty * scale};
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

// The corners are mapped and the bounds made whole pixels outward; the far corner lies outside the rectangle, so a
// rectangle keeps its size under a plain translation.
ZKRectangle ZKStack::cardRectToGlobal(const ZKRectangle& rect) const
{
    return ZKRectangleGetTransformedBounds(rect, getGlobalTransform());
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
