// A platform view that an object shows in place of drawing itself, as widgets and players do.
#pragma once

#include "graphics/types.h"
#include "support/geometry.h"

#include <cstdint>
#include <memory>

class ZKObject;
enum class ZKTool : uint8_t;

class ZKNativeLayer {
public:
    virtual ~ZKNativeLayer() = default;

    virtual void attach() = 0;
    virtual void detach() = 0;
    virtual void toolChanged(ZKTool tool) = 0;
    virtual void layerChanged() = 0;
    virtual void visibilityChanged(bool visible) = 0;
    virtual void geometryChanged(const ZKRectangle& rect) = 0;
    virtual void viewportChanged(const ZKRectangle& viewport) = 0;
    virtual void* platformView() = 0;
    // Draws the view into the context at its origin, for a snapshot or a tool that does not show the view; false when
    // it cannot, and then the object draws itself.
    virtual bool paint(ZKGContextRef) { return false; }
    virtual bool canRenderToContext() const { return false; }
    virtual void setCanRenderToContext(bool) {}

    // The native layer of the nearest sibling of the control in its owner's order of children, above it (the first
    // later one that has a layer) or below it (the last earlier one); null when there is none.
    static ZKNativeLayer* findLayerAbove(const ZKObject& control);
    static ZKNativeLayer* findLayerBelow(const ZKObject& control);
};
