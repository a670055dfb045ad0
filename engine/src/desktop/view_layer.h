// The native layer of a control that shows a view of the toolkit over its card: the view is placed in the stack's
// window, or in the container view of the group that holds the control, in the order of the controls' layers, shown in
// the browse and help tools while the control is visible, and kept at the control's rectangle. While it is hidden and
// cannot be drawn into a context, moves are only recorded, and the last one is applied when it shows again.
#pragma once

#include "object/native_layer.h"
#include "support/geometry.h"

class ZKControl;
class ZKPlatformWindow;

class ZKViewLayer final : public ZKNativeLayer {
public:
    // The view is the toolkit's widget. The layer holds a reference to it for its whole life, taking over the floating
    // one a new view comes with, so that leaving the card and coming back finds it whole; the window that shows it
    // holds another while it is placed.
    ZKViewLayer(ZKControl& control, void* view);
    ~ZKViewLayer() override;
    ZKViewLayer(const ZKViewLayer&) = delete;
    ZKViewLayer& operator=(const ZKViewLayer&) = delete;

    void attach() override;
    void detach() override;
    void toolChanged(ZKTool tool) override;
    void layerChanged() override;
    void visibilityChanged(bool visible) override;
    void geometryChanged(const ZKRectangle& rect) override;
    void viewportChanged(const ZKRectangle& viewport) override;
    void* platformView() override { return m_view; }
    bool paint(ZKGContextRef context) override;
    bool canRenderToContext() const override { return m_canRender; }
    void setCanRenderToContext(bool flag) override;

    bool isAttached() const { return m_attached; }
    bool shouldShow() const { return m_shownByTool && m_visible; }

private:
    void update();
    void place();
    void show(bool shown);
    void applyGeometry(const ZKRectangle& rect);
    ZKPlatformWindow* window() const;
    void* viewAbove() const;
    bool findContainer(void*& container) const;

    ZKControl& m_control;
    void* m_view;
    bool m_attached = false;
    bool m_visible = false;
    bool m_shownByTool = false;
    bool m_canRender = true;
    bool m_deferring = false;
    ZKRectangle m_rect{};
    ZKRectangle m_viewport{};
    ZKRectangle m_deferredRect{};
    ZKRectangle m_deferredViewport{};
};
