// The redraw requests of controls. They go to the stack, in card coordinates, and do nothing while the control is
// closed.
#include "object/control.h"
#include "stack/stack.h"

void ZKControl::invalidateRect(const ZKRectangle& rect)
{
    ZKStack* stack = isOpen() ? getStack() : nullptr;
    if (stack)
        stack->dirtyRect(rect);
}

void ZKControl::invalidateAll()
{
    invalidateRect(getDirtyRect());
}

void ZKControl::invalidateOutset(int32_t pixels)
{
    invalidateRect(ZKRectangleInset(m_rect, -pixels));
}

void ZKControl::invalidateArea(const ZKRectangle& previousDirtyRect)
{
    invalidateRect(previousDirtyRect);
    invalidateAll();
}

void ZKControl::invalidateRectChange(const ZKRectangle& rect, bool sizeChanged)
{
    if (sizeChanged)
        markLayerStale();
    invalidateRect(ZKRectangleInset(rect, -getFocusBorderWidth()));
    invalidateAll();
}

void ZKControl::setRectWithRedraw(const ZKRectangle& rect, bool sizeChanged)
{
    ZKRectangle previous = getDirtyRect();
    applyRect(rect);
    if (sizeChanged)
        markLayerStale();
    invalidateArea(previous);
}

void ZKControl::visibilityRedraw(const ZKRectangle& previousDirtyRect)
{
    invalidateArea(previousDirtyRect);
}

// A control is drawn with the card until the tile cache, which gives it a layer of its own, is built.
ZKLayerMode ZKControl::computeLayerMode(bool commit)
{
    if (commit) {
        m_layer.effectiveMode = ZKLayerMode::Static;
        m_layer.stale = false;
    }
    return ZKLayerMode::Static;
}
