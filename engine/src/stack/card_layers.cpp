// The card's side of the tile cache: keeping the layers consistent as controls come, go and change order, and handing
// them to the cache from the top down in each frame.
#include "graphics/context/context.h"
#include "object/object_defaults.h"
#include "render/device_geometry.h"
#include "render/raster_context.h"
#include "render/tile_cache.h"
#include "stack/card.h"
#include "stack/group.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"

#include <cmath>
#include <limits>

namespace {

constexpr uint8_t kOpaque = 255;

using LayerDraw = bool (*)(ZKObject& object, ZKGraphicsContext& context, const ZKRectangle& dirty);

ZKGIntegerRectangle toDevice(const ZKStack& stack, const ZKRectangle& rect)
{
    return ZKRectangleGetDeviceBounds(rect, stack.getDeviceTransform());
}

// Sets up an engine context over the cache's one, in card coordinates, and draws through it.
bool renderThunk(LayerDraw draw, ZKObject& object, ZKGContextRef target, const ZKGIntegerRectangle& deviceRect,
                 bool sprite)
{
    ZKStack* stack = object.getStack();
    if (!stack)
        return false;
    ZKGAffineTransform transform = stack->getDeviceTransform();
    if (sprite)
        transform.tx = transform.ty = 0;
    ZKGScopedState state(target);
    ZKGContextConcatCTM(target, transform);
    ZKRasterContext context(target);
    ZKGRectangle device = ZKGIntegerRectangleToRectangle(deviceRect);
    ZKRectangle rect =
        ZKRectangleFromGRectangle(ZKGRectangleApplyAffineTransform(device, ZKGAffineTransformInvert(transform)));
    return draw(object, context, rect);
}

template <LayerDraw Draw, bool Sprite>
bool layerCallback(void* object, ZKGContextRef target, const ZKGIntegerRectangle& rect)
{
    return renderThunk(Draw, *static_cast<ZKObject*>(object), target, rect, Sprite);
}

bool drawCardForeground(ZKObject& card, ZKGraphicsContext& context, const ZKRectangle& dirty)
{
    return static_cast<ZKCard&>(card).renderForeground(context, dirty);
}

bool drawCardBackground(ZKObject& card, ZKGraphicsContext& context, const ZKRectangle& dirty)
{
    return static_cast<ZKCard&>(card).renderBackground(context, dirty);
}

bool drawScenery(ZKObject& control, ZKGraphicsContext& context, const ZKRectangle& dirty)
{
    return static_cast<ZKControl&>(control).renderScenery(context, dirty);
}

bool drawSprite(ZKObject& control, ZKGraphicsContext& context, const ZKRectangle& dirty)
{
    return static_cast<ZKControl&>(control).renderSprite(context, dirty);
}

// The dirty rectangles of the selected controls, which take in their handles.
void collectSelected(ZKControl& control, std::vector<ZKRectangle>& rects)
{
    if (control.isSelected())
        rects.push_back(control.getDirtyRect());
    if (ZKGroup* group = ZKAsGroup(&control)) {
        for (ZKControl* child : group->children())
            collectSelected(*child, rects);
    }
}

ZKRectangle uniteAll(const std::vector<ZKRectangle>& rects, ZKRectangle bounds)
{
    for (const ZKRectangle& rect : rects)
        bounds = ZKRectangleUnion(bounds, rect);
    return bounds;
}

bool isScenery(const ZKControl* control)
{
    return control && !control->layerState().sprite;
}

} // namespace

class ZKCardLayers {
public:
    static void renderControl(ZKTileCache* cache, ZKControl& control, bool rebuilding, const ZKRectangle& visible,
                              const ZKGAffineTransform& transform)
    {
        ZKLayerState& state = control.layerState();
        if (rebuilding)
            control.clearLayerState();
        bool wasSprite = state.sprite;
        control.computeLayerMode(true);

        ZKRectangle region;
        ZKRectangle clip;
        if (control.isVisibleOrShown()) {
            // A scrolling group's tiles hold all of its content, which scrolls beyond the group; only what lies
            // within the group's own rectangle shows.
            bool scrolling = state.effectiveMode == ZKLayerMode::Scrolling;
            clip = scrolling ? control.ZKControl::getDirtyRect() : control.getDirtyRect();
            region = scrolling ? control.getLayerContentRect() : clip;
            clip = ZKRectangleIntersect(clip, visible);
        }
        ZKTileCacheLayer layer = {.id = state.id,
                                  .opaque = state.opaque,
                                  .opacity = uint8_t(control.opacity() * kOpaque / kZKFullOpacity),
                                  .ink = control.ink(),
                                  .context = &control};
        layer.clip = ZKRectangleGetDeviceBounds(clip, transform);
        if (!state.sprite) {
            if (wasSprite && layer.id != 0) {
                ZKTileCacheRemoveSprite(cache, layer.id);
                layer.id = 0;
            }
            layer.region = ZKRectangleGetDeviceBounds(ZKRectangleIntersect(region, clip), transform);
            layer.callback = layerCallback<drawScenery, false>;
            ZKTileCacheRenderScenery(cache, layer);
        } else {
            if (!wasSprite && layer.id != 0) {
                ZKTileCacheRemoveScenery(cache, layer.id, ZKRectangleGetDeviceBounds(region, transform));
                layer.id = 0;
            }
            layer.region = ZKRectangleGetDeviceBounds(region, transform);
            layer.callback = layerCallback<drawSprite, true>;
            ZKTileCacheRenderSprite(cache, layer);
        }
        state.id = layer.id;
    }
};

void ZKCard::layerInserted(ZKControl* control, ZKControl* below, ZKControl* above)
{
    ZKStack* stack = getStack();
    if (stack)
        stack->dirtyRect(control->getDirtyRect());
    if (!stack || !stack->hasTileCache()) {
        control->markLayerStale();
        return;
    }
    control->clearLayerState();
    control->computeLayerMode(true);
    if (!isScenery(control))
        return;
    // Every scenery tile under the new layer goes: one whose run began at the layer below would otherwise be taken
    // for the run that now begins with the new one.
    ZKTileCacheUpdateSceneryRange(stack->tileCache(), UINT32_MAX, 0, toDevice(*stack, control->getDirtyRect()));
    if (below && above && isScenery(below) && below->layerState().id != 0)
        control->layerState().id = below->layerState().id;
}

void ZKCard::layerRemoved(ZKControl* control, ZKControl* below, ZKControl* above)
{
    ZKStack* stack = getStack();
    if (stack)
        stack->dirtyRect(control->getDirtyRect());
    ZKLayerState& state = control->layerState();
    if (!stack || !stack->hasTileCache() || state.id == 0) {
        control->clearLayerState();
        return;
    }
    ZKTileCache* cache = stack->tileCache();
    if (state.sprite) {
        ZKTileCacheRemoveSprite(cache, state.id);
        control->clearLayerState();
        return;
    }
    uint32_t removed = state.id;
    ZKTileCacheRemoveScenery(cache, removed, toDevice(*stack, control->getDirtyRect()));
    control->clearLayerState();
    if (!below || !above || !isScenery(below) || below->layerState().id == 0 || below->layerState().id == removed)
        return;
    // The controls above that have had no frame yet reach the cache through the number of the one below.
    std::optional<size_t> start = findControlNode(above);
    const std::vector<ZKControlRef>& list = controls();
    for (size_t index = start.value_or(list.size()); index < list.size(); index++) {
        ZKControl* walk = list[index];
        if (walk == below || walk->layerState().id != 0)
            break;
        walk->layerState().id = below->layerState().id;
    }
}

void ZKCard::selectionBoundsChanged(const ZKRectangle& oldRect, const ZKRectangle& newRect)
{
    ZKStack* stack = getStack();
    if (!stack)
        return;
    if (stack->hasTileCache())
        ZKTileCacheUpdateSceneryMove(stack->tileCache(), m_foregroundLayer, toDevice(*stack, oldRect),
                                     toDevice(*stack, newRect));
    stack->dirtyRect(oldRect);
    stack->dirtyRect(newRect);
}

void ZKCard::renderLayers()
{
    ZKStack& stack = *getStack();
    ZKTileCache* cache = stack.tileCache();
    bool rebuilding = ZKTileCacheIsRebuilding(cache);
    ZKRectangle visible = stack.getVisibleCardRect();
    ZKGAffineTransform transform = stack.getDeviceTransform();

    std::vector<ZKRectangle> handles;
    for (ZKControl* control : controls())
        collectSelected(*control, handles);
    // The handles' tiles hold them where they were drawn, which nothing else tells the cache of when the controls
    // under them are sprites; tiles shared with scenery go when that scenery changes.
    if (handles != m_handleRects && m_foregroundLayer != 0)
        ZKTileCacheUpdateScenery(cache, m_foregroundLayer,
                                 toDevice(stack, uniteAll(handles, uniteAll(m_handleRects, {}))));
    ZKRectangle selection = uniteAll(handles, gZKStacks.marquee);
    const bool anySelected = !handles.empty();
    m_handleRects = std::move(handles);
    // The card's border lies over its controls, as the selection does.
    bool showsBorder = hasFlag(ZKObjectFlag::ShowBorder);
    if (showsBorder)
        selection = ZKRectangleUnion(selection, m_rect);
    if (anySelected || hasMarquee() || showsBorder) {
        ZKTileCacheLayer foreground = {.id = m_foregroundLayer,
                                       .region = toDevice(stack, selection),
                                       .clip = toDevice(stack, visible),
                                       .opacity = kOpaque,
                                       .ink = ZKInk::BlendSrcOver,
                                       .callback = layerCallback<drawCardForeground, false>,
                                       .context = this};
        ZKTileCacheRenderScenery(cache, foreground);
        m_foregroundLayer = foreground.id;
    } else {
        m_foregroundLayer = 0;
    }

    const std::vector<ZKControlRef>& list = controls();
    for (auto reference = list.rbegin(); reference != list.rend(); ++reference) {
        ZKControl* control = *reference;
        ZKCardLayers::renderControl(cache, *control, rebuilding, visible, transform);
    }

    ZKTileCacheLayer background = {.id = m_backgroundLayer,
                                   .region = toDevice(stack, visible),
                                   .opaque = true,
                                   .clip = toDevice(stack, visible),
                                   .opacity = kOpaque,
                                   .ink = ZKInk::BlendSrcOver,
                                   .callback = layerCallback<drawCardBackground, false>,
                                   .context = this};
    ZKTileCacheRenderScenery(cache, background);
    m_backgroundLayer = background.id;
}

// In the order of direct drawing: the handles, the card's border, then the marquee.
bool ZKCard::renderForeground(ZKGraphicsContext& context, const ZKRectangle& dirty)
{
    context.setInk(ZKInk::SrcCopy);
    context.setOpacity(kOpaque);
    drawSelectionHandles(context);
    context.setInk(ZKInk::SrcCopy);
    context.setOpacity(kOpaque);
    drawBorder(context, dirty);
    if (hasMarquee())
        drawMarqueeRect(context, gZKStacks.marquee);
    // A menu's scroll marks lie over the items that scroll under them; a menu's card shows its border, so this layer
    // covers the card.
    if (ZKStack* stack = getStack(); stack && stack->isMenu() && stack->menuScrolls()) {
        ZKRectangle marks = dirty;
        stack->drawMenuScrollMarks(&context, marks);
    }
    return true;
}

bool ZKCard::renderBackground(ZKGraphicsContext& context, const ZKRectangle& dirty)
{
    ZKStack* stack = getStack();
    if (stack)
        context.clipToRect(stack->getVisibleCardRect());
    context.setInk(ZKInk::SrcCopy);
    context.setOpacity(kOpaque);
    drawBackground(context, dirty);
    return true;
}
