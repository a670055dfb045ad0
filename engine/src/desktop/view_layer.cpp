// The native layer of a control that shows a view of the toolkit over its card: the view is placed in the stack's
// window in the order of the controls' layers, shown in the browse and help tools while the control is visible, and
// kept at the control's rectangle.
#include "desktop/view_layer.h"

#include "graphics/context/context.h"
#include "graphics/context/immutable_image.h"
#include "object/control.h"
#include "platform/core/window.h"
#include "render/device_geometry.h"
#include "render/redraw.h"
#include "stack/card.h"
#include "stack/group.h"
#include "stack/stack.h"
#include "stack/tool.h"

#include <vector>

ZKViewLayer::ZKViewLayer(ZKControl& control, void* view) : m_control(control), m_view(view)
{
    ZKPlatformRetainView(m_view);
}

ZKViewLayer::~ZKViewLayer()
{
    if (ZKPlatformWindow* shown = window())
        ZKPlatformRemoveChildView(shown, m_view);
    ZKPlatformReleaseView(m_view);
}

ZKPlatformWindow* ZKViewLayer::window() const
{
    ZKStack* stack = m_control.getStack();
    return stack ? stack->getWindow() : nullptr;
}

// The view of the nearest sibling above this control that has one; null puts this view on top of its siblings.
void* ZKViewLayer::viewAbove() const
{
    ZKNativeLayer* above = findLayerAbove(m_control);
    return above ? above->platformView() : nullptr;
}

// A control inside a group shows its view in the group's container, which is made when it is first needed; null
// for a control on its card.
bool ZKViewLayer::findContainer(void*& container) const
{
    container = nullptr;
    ZKGroup* group = ZKAsGroup(m_control.owner());
    if (!group)
        return true;
    ZKNativeLayer* layer = group->ensureContainerLayer();
    container = layer ? layer->platformView() : nullptr;
    return container != nullptr;
}

void ZKViewLayer::attach()
{
    m_attached = true;
    place();
    applyGeometry(m_rect);
    show(shouldShow());
}

void ZKViewLayer::detach()
{
    m_attached = false;
    if (ZKPlatformWindow* shown = window())
        ZKPlatformRemoveChildView(shown, m_view);
}

// Only a control on its stack's current card shows its view. Placing it again takes it out and puts it back, into
// its owner's view and in the order of its siblings, as its layer or its owner may have changed.
void ZKViewLayer::place()
{
    ZKStack* stack = m_control.getStack();
    ZKPlatformWindow* shown = window();
    void* container = nullptr;
    if (!m_attached || !shown || !stack || m_control.getCard() != stack->currentCard() || !findContainer(container))
        return;
    ZKPlatformPlaceChildView(shown, m_view, container, ZKRectangleToGIntegerRectangle(m_rect), viewAbove());
}

void ZKViewLayer::show(bool shown)
{
    if (ZKPlatformWindow* target = m_attached ? window() : nullptr)
        ZKPlatformShowChildView(target, m_view, shown);
}

void ZKViewLayer::applyGeometry(const ZKRectangle& rect)
{
    if (ZKPlatformWindow* target = m_attached ? window() : nullptr)
        ZKPlatformMoveChildView(target, m_view, ZKRectangleToGIntegerRectangle(rect));
}

void ZKViewLayer::layerChanged()
{
    place();
}

void ZKViewLayer::geometryChanged(const ZKRectangle& rect)
{
    if (m_deferring) {
        m_deferredRect = rect;
        return;
    }
    m_rect = rect;
    applyGeometry(rect);
}

// The toolkit's views are clipped by their container, not by a viewport of their own.
void ZKViewLayer::viewportChanged(const ZKRectangle& viewport)
{
    if (m_deferring)
        m_deferredViewport = viewport;
    else
        m_viewport = viewport;
}

void ZKViewLayer::visibilityChanged(bool visible)
{
    const bool before = shouldShow();
    m_visible = visible;
    if (before != shouldShow())
        update();
}

void ZKViewLayer::toolChanged(ZKTool)
{
    const bool before = shouldShow();
    ZKStack* stack = m_control.getStack();
    ZKTool tool = stack ? stack->getCurrentTool(&m_control) : ZKTool::Browse;
    m_shownByTool = tool == ZKTool::Browse || tool == ZKTool::Help;
    if (before != shouldShow())
        update();
    if (m_control.isOpen())
        m_control.invalidateAll();
}

void ZKViewLayer::setCanRenderToContext(bool flag)
{
    if (flag == m_canRender)
        return;
    m_canRender = flag;
    update();
}

// A layer that shows, or that can be drawn, catches up with the geometry it missed; one that neither shows nor can
// be drawn starts recording it.
void ZKViewLayer::update()
{
    const bool shown = shouldShow();
    if (shown || m_canRender) {
        if (m_deferring) {
            m_viewport = m_deferredViewport;
            m_rect = m_deferredRect;
            applyGeometry(m_rect);
            m_deferring = false;
        }
    } else if (!m_deferring) {
        m_deferring = true;
        m_deferredRect = m_rect;
        m_deferredViewport = m_viewport;
    }
    show(shown);
}

// The view draws itself into pixels of its size, which are then drawn at the context's origin.
bool ZKViewLayer::paint(ZKGContextRef context)
{
    ZKPlatformWindow* shown = m_attached ? window() : nullptr;
    if (!shown || m_rect.width == 0 || m_rect.height == 0)
        return false;
    const uint32_t stride = uint32_t(m_rect.width) * 4;
    std::vector<uint32_t> pixels(size_t(m_rect.width) * m_rect.height, 0);
    ZKGRaster raster{ZKGRasterFormat::Premultiplied, m_rect.width, m_rect.height, stride, pixels.data()};
    ZKGOwnedImage image;
    if (!ZKPlatformDrawChildView(shown, m_view, raster) || !ZKGImageCreateWithRaster(raster, image.out()))
        return false;
    ZKGContextDrawImage(context, image.get(), {0, 0, float(m_rect.width), float(m_rect.height)}, ZKGImageFilter::None);
    return true;
}
