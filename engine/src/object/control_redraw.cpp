// The redraw requests of controls, in card coordinates. Each marks the window area of the stack and, when the stack
// keeps a tile cache, the stale tiles of the control's layer. A control decides here whether it is scenery, drawn into
// tiles shared with others, or a sprite with tiles of its own.
#include "controls/button/button.h"
#include "controls/image/image.h"
#include "object/control.h"
#include "render/bitmap_effects.h"
#include "render/device_geometry.h"
#include "render/graphics_context.h"
#include "render/tile_cache.h"
#include "stack/group.h"
#include "stack/stack.h"

#include <cmath>

namespace {

// Routes a change to a control from the invalidate methods, mostly through redrawGate, to one of
// three inner paths. redrawLayerRect climbs the owning groups and clips to them,
// redrawScrolledContent works on the full content of a scrolling group, and redrawRectChange
// compares an earlier extent with the current one. They share m_layer, which computeLayerMode
// fills in while it is marked stale. At draw time renderSprite must measure from the same origins
// as the updates, or fresh pixels would land in the wrong tiles.
ZKGIntegerRectangle toDevice(const ZKStack& stack, const ZKRectangle& rect)
{
    return ZKRectangleGetDeviceBounds(rect, stack.getDeviceTransform());
}

// The scale of the device transform, without its translation.
ZKGIntegerRectangle toSpriteDevice(const ZKStack& stack, const ZKRectangle& rect)
{
    // Callers pass rectangles measured from the sprite's own top-left, so the translation would
    // push the stale area off its tiles. With a scale of 2 and a translation of 30, x 5 has to
    // become 10, not 40.
    ZKGAffineTransform transform = stack.getDeviceTransform();
    transform.tx = transform.ty = 0;
    return ZKRectangleGetDeviceBounds(rect, transform);
}

ZKRectangle offsetBy(const ZKRectangle& rect, int32_t dx, int32_t dy)
{
    return ZKRectangleOffset(rect, dx, dy);
}

// Goes by the computed mode, not the requested one: a group that asks for Scrolling but shows a
// border is computed as Dynamic and does not count here.
bool isScrollingGroup(const ZKControl& control)
{
    return control.layerState().effectiveMode == ZKLayerMode::Scrolling;
}

bool showsFocusBorder(const ZKControl& control)
{
    return !control.hasExtraFlag(ZKObjectExtraFlag::NoFocusBorder);
}

bool isOpaqueLayer(const ZKControl& control)
{
    // Outer effects paint beyond the rectangle, so even a filled control cannot then vouch for
    // every pixel of its layer.
    if (!ZKBitmapEffectsHasNoOuterEffects(control.getBitmapEffects()) || !control.hasFlag(ZKObjectFlag::Opaque))
        return false;
    switch (control.getType()) {
    case ZKObjectType::Field:
        return !control.hasFlag(ZKObjectFlag::ShowBorder) && !control.hasFlag(ZKObjectFlag::Shadow) &&
               !control.hasFlag(ZKObjectFlag::HScrollbar) && !control.hasFlag(ZKObjectFlag::VScrollbar) &&
               !showsFocusBorder(control);
    case ZKObjectType::Group:
        return !control.hasFlag(ZKObjectFlag::ShowBorder) && !control.hasFlag(ZKGroupFlag::ShowName) &&
               !control.hasFlag(ZKObjectFlag::HScrollbar) && !control.hasFlag(ZKObjectFlag::VScrollbar);
    default:
        return false;
    }
}

bool isUnadornedGroup(const ZKControl& control)
{
    if (control.hasFlag(ZKObjectFlag::ShowBorder) || control.hasFlag(ZKGroupFlag::ShowName) ||
        control.hasFlag(ZKObjectFlag::HScrollbar) || control.hasFlag(ZKObjectFlag::VScrollbar))
        return false;
    // A transparent group has no fill to worry about. An opaque one passes only with a background
    // colour of its own and with scrolling bounded in both directions.
    if (!control.hasFlag(ZKObjectFlag::Opaque))
        return true;
    return control.ownColor(ZKColorSlot::Background) && !control.hasFlag(ZKGroupFlag::UnboundedHScroll) &&
           !control.hasFlag(ZKGroupFlag::UnboundedVScroll);
}

bool isUnadornedButton(const ZKControl& control)
{
    // The cast relies on the caller having checked the type, as the switch in isUnadorned does.
    const auto& button = static_cast<const ZKButton&>(control);
    if (button.isMenu(ZKMenuMode::ComboBox) || showsFocusBorder(control))
        return false;
    // What remains is a button that shows its icon and nothing else; without ShowIcon it does not
    // qualify either.
    return !control.hasFlag(ZKObjectFlag::ShowBorder) && !control.hasFlag(ZKObjectFlag::Shadow) &&
           !control.hasFlag(ZKButtonFlag::ShowName) && !control.hasFlag(ZKButtonFlag::ArmBorder) &&
           !control.hasFlag(ZKButtonFlag::HiliteBorder) && control.hasFlag(ZKButtonFlag::ShowIcon);
}

bool isUnadorned(const ZKControl& control)
{
    // Effects of any kind disqualify here, whereas isOpaqueLayer minds only those that reach
    // outside.
    if (control.getBitmapEffects() || control.isSelected())
        return false;
    switch (control.getType()) {
    case ZKObjectType::Group:
        return isUnadornedGroup(control);
    case ZKObjectType::Button:
        return isUnadornedButton(control);
    case ZKObjectType::Field:
        return !control.hasFlag(ZKObjectFlag::ShowBorder) && !control.hasFlag(ZKObjectFlag::Shadow) &&
               !control.hasFlag(ZKObjectFlag::HScrollbar) && !control.hasFlag(ZKObjectFlag::VScrollbar) &&
               !showsFocusBorder(control);
    case ZKObjectType::Image:
        // A picture of another format is drawn by its own rules, not from pixels.
        return static_cast<const ZKImage&>(control).getCompression() != ZKCompressedImageKind::Metafile &&
               !control.hasFlag(ZKObjectFlag::ShowBorder) && !showsFocusBorder(control);
    default:
        return false;
    }
}

ZKLayerMode effectiveModeFor(const ZKControl& control, bool opaque, bool unadorned)
{
    bool isGroup = control.is(ZKObjectType::Group);
    switch (control.layerState().requestedMode) {
    case ZKLayerMode::Dynamic:
        return ZKLayerMode::Dynamic;
    // Static is granted only for the two plain inks. With any other ink the control gets tiles of
    // its own although it asked for none.
    case ZKLayerMode::Static:
        return control.ink() == ZKInk::SrcCopy || control.ink() == ZKInk::BlendSrcOver ? ZKLayerMode::Static
                                                                                       : ZKLayerMode::Dynamic;
    case ZKLayerMode::Scrolling:
        return isGroup && unadorned ? ZKLayerMode::Scrolling : ZKLayerMode::Dynamic;
    case ZKLayerMode::Container:
        break;
    }
    // Reached by a Container request that may not hold. A bordered group is not unadorned, so it
    // falls back to Static, as does an opaque group or a control that is no group.
    return isGroup && unadorned && !opaque ? ZKLayerMode::Container : ZKLayerMode::Static;
}

// Whether a request goes on: only for an open control that can be seen, or one with tiles of its own.
bool redrawGate(const ZKControl& control, ZKCardRedraw& card)
{
    if (!control.isOpen())
        return false;
    const bool seen = control.isVisible(true) || control.getShowInvisibles();
    // An unseen sprite still passes, but as Untouched: its tiles are refreshed for when it shows
    // again, while the window is left alone.
    card = seen ? ZKCardRedraw::Dirtied : ZKCardRedraw::Untouched;
    return seen || control.layerState().sprite;
}

} // namespace

ZKLayerMode ZKControl::computeLayerMode(bool commit)
{
    if (!m_layer.stale)
        return m_layer.effectiveMode;
    // A control without a layer id starts afresh and keeps just the requested mode, which
    // effectiveModeFor reads below.
    if (m_layer.id == 0)
        m_layer = {.requestedMode = m_layer.requestedMode};
    bool opaque = isOpaqueLayer(*this);
    bool unadorned = isUnadorned(*this);
    ZKLayerMode mode = effectiveModeFor(*this, opaque, unadorned);
    if (!commit)
        return m_layer.effectiveMode;
    bool sprite = mode == ZKLayerMode::Dynamic || mode == ZKLayerMode::Scrolling;
    m_layer.effectiveMode = mode;
    m_layer.opaque = opaque;
    m_layer.unadorned = unadorned;
    m_layer.sprite = sprite;
    // Only images and buttons can be direct; a field or group that is an unadorned sprite still is
    // not.
    m_layer.direct = sprite && unadorned && (is(ZKObjectType::Image) || is(ZKObjectType::Button));
    m_layer.stale = false;
    return mode;
}

ZKRectangle ZKControl::getLayerContentRect()
{
    ZKGroup* group = ZKAsGroup(this);
    if (!group)
        return getDirtyRect();
    ZKRectangle content = group->boundingRect();
    // An opaque group also fills its own rectangle, which may be larger than its children's
    // bounds. With children spanning 0 to 50 in a group spanning 0 to 100, the content is 0 to
    // 100.
    return hasFlag(ZKObjectFlag::Opaque) ? ZKRectangleUnion(content, m_rect) : content;
}

void ZKControl::invalidateAll()
{
    ZKCardRedraw card = ZKCardRedraw::Untouched;
    if (!redrawGate(*this, card))
        return;
    // The tiles of a scrolling group also hold what is scrolled out of view, so the whole content
    // goes stale, not just the visible part.
    if (isScrollingGroup(*this))
        redrawScrolledContent(getLayerContentRect(), card);
    else
        redrawLayerRect(getDirtyRect(), card);
}

void ZKControl::invalidateRect(const ZKRectangle& rect)
{
    ZKCardRedraw card = ZKCardRedraw::Untouched;
    // A change inside rect can alter a shadow or glow outside it, hence the widening by the reach
    // of the effects.
    if (redrawGate(*this, card))
        redrawLayerRect(ZKBitmapEffectsGetReach(m_effects.get(), rect), card);
}

void ZKControl::invalidateOutset(int32_t pixels)
{
    ZKCardRedraw card = ZKCardRedraw::Untouched;
    // A negative inset grows the rectangle: 100 wide with 4 pixels becomes 108. It stands in for
    // the previous extent, so that both this area and the current dirty rectangle are covered.
    if (redrawGate(*this, card))
        redrawRectChange(ZKBitmapEffectsGetReach(m_effects.get(), ZKRectangleInset(m_rect, -pixels)),
                         ZKContentChange::Changed, card);
}

// The caller has to take previousDirtyRect before it changes the control; afterwards the old
// extent can no longer be worked out here.
void ZKControl::invalidateArea(const ZKRectangle& previousDirtyRect)
{
    ZKCardRedraw card = ZKCardRedraw::Untouched;
    if (redrawGate(*this, card))
        redrawRectChange(previousDirtyRect, ZKContentChange::Changed, card);
}

void ZKControl::invalidateRectChange(const ZKRectangle& rect, ZKContentChange change)
{
    ZKCardRedraw card = ZKCardRedraw::Untouched;
    if (!redrawGate(*this, card))
        return;
    ZKRectangle previous = getDirtyRect();
    bool resized = rect.width != m_rect.width || rect.height != m_rect.height;
    if (resized)
        markLayerStale();
    // The new dirty rectangle is measured with the new rectangle in place.
    ZKRectangle saved = m_rect;
    m_rect = rect;
    // A new size counts as changed content, except for a scrolling group, whose tiles hold its
    // content and not its frame.
    redrawRectChange(
        previous, ZKContentChangeOf(change == ZKContentChange::Changed || (resized && !isScrollingGroup(*this))), card);
    // The new rectangle was only borrowed for measuring. Unlike setRectWithRedraw, this method
    // leaves the control where it was.
    m_rect = saved;
}

void ZKControl::setRectWithRedraw(const ZKRectangle& rect, ZKContentChange change)
{
    ZKCardRedraw card = ZKCardRedraw::Untouched;
    // The rectangle is applied even when nothing needs redrawing, so a closed or hidden control
    // still moves.
    if (!redrawGate(*this, card))
        return applyRect(rect);
    // Has to be read before applyRect, since the dirty rectangle follows m_rect.
    ZKRectangle previous = getDirtyRect();
    bool resized = rect.width != m_rect.width || rect.height != m_rect.height;
    applyRect(rect);
    if (resized)
        markLayerStale();
    redrawRectChange(
        previous, ZKContentChangeOf(change == ZKContentChange::Changed || (resized && !isScrollingGroup(*this))), card);
}

// Does without redrawGate, which would refuse a control that has just been hidden and so leave its
// picture standing in the window.
void ZKControl::visibilityRedraw(const ZKRectangle& previousDirtyRect)
{
    if (!isOpen())
        return;
    const ZKObject* parent = owner();
    if (parent && !parent->isVisible(true) && !parent->getShowInvisibles())
        return;
    // When the control appears, there was nothing before, so previous is empty. When it
    // disappears, previous is its old extent and redrawRectChange takes the current one as empty.
    // Either way the two differ and the area is redrawn.
    ZKRectangle previous = isVisibleOrShown() ? ZKRectangle{} : previousDirtyRect;
    redrawRectChange(previous, ZKContentChange::Unchanged, ZKCardRedraw::Dirtied);
}

void ZKControl::invalidateDirtyRect()
{
    if (!isOpen())
        return;
    bool visible = isVisible(true) || getShowInvisibles();
    // Only the window is marked: the content tiles of a scrolling group stay valid.
    if (isScrollingGroup(*this)) {
        if (visible && getStack())
            getStack()->dirtyRect(getDirtyRect());
        return;
    }
    if (visible || m_layer.sprite)
        redrawLayerRect(getDirtyRect(), visible ? ZKCardRedraw::Dirtied : ZKCardRedraw::Untouched);
}

// The request goes to the layer of the outermost group below the card, unless a scrolling group takes it first.
void ZKControl::redrawLayerRect(const ZKRectangle& requested, ZKCardRedraw card)
{
    ZKRectangle rect = requested;
    ZKControl* layerOwner = this;
    for (ZKGroup* group = ZKAsGroup(owner()); group; group = ZKAsGroup(group->owner())) {
        // Tested before the clipping below, so that the scrolling group also learns of changes
        // outside its visible part.
        if (isScrollingGroup(*group))
            return group->redrawScrolledContent(rect, card);
        // A child cannot show beyond its group. A request from 0 to 200 in a group whose dirty
        // rectangle spans 50 to 150 shrinks to 50 to 150.
        rect = ZKRectangleIntersect(rect, group->getDirtyRect());
        layerOwner = group;
    }
    ZKStack* stack = getStack();
    if (!stack)
        return;
    if (ZKTileCache* cache = stack->tileCache()) {
        const ZKLayerState& layer = layerOwner->layerState();
        if (layer.id == 0)
            return;
        if (!layer.sprite) {
            ZKTileCacheUpdateScenery(cache, layer.id, toDevice(*stack, rect));
        } else {
            // The sprite's tiles start where it draws from, the top-left of its dirty rectangle, which lies above and
            // left of the control's own rectangle when effects, borders or a group's children reach out further.
            const ZKRectangle origin = layerOwner->getDirtyRect();
            // A request at x 120 in a sprite whose dirty rectangle starts at x 96 is passed on as
            // 24, before scaling.
            ZKTileCacheUpdateSprite(cache, layer.id, toSpriteDevice(*stack, offsetBy(rect, -origin.x, -origin.y)));
        }
    }
    if (card == ZKCardRedraw::Dirtied)
        stack->dirtyRect(rect);
}

void ZKControl::redrawScrolledContent(const ZKRectangle& rect, ZKCardRedraw card)
{
    if (rect.isEmpty())
        return;
    ZKStack* stack = getStack();
    if (!stack)
        return;
    if (ZKTileCache* cache = stack->tileCache(); cache && m_layer.id != 0) {
        ZKRectangle content = getLayerContentRect();
        // Measured from the start of the content, not of the visible frame, as renderSprite does
        // for such a group.
        ZKTileCacheUpdateSprite(cache, m_layer.id, toSpriteDevice(*stack, offsetBy(rect, -content.x, -content.y)));
    }
    // The tiles above took the whole rectangle; the window can show only what lies within the
    // group's frame.
    if (card == ZKCardRedraw::Dirtied)
        stack->dirtyRect(ZKRectangleIntersect(rect, getDirtyRect()));
}

void ZKControl::redrawRectChange(const ZKRectangle& previous, ZKContentChange change, ZKCardRedraw card)
{
    // A hidden control covers nothing, which turns showing and hiding into a change from or to an
    // empty rectangle.
    ZKRectangle current = isVisibleOrShown() ? getDirtyRect() : ZKRectangle{};
    if (current == previous) {
        if (change == ZKContentChange::Unchanged)
            return;
        if (isScrollingGroup(*this))
            return redrawScrolledContent(getLayerContentRect(), card);
        return redrawLayerRect(current, card);
    }
    ZKStack* stack = getStack();
    ZKTileCache* cache = stack ? stack->tileCache() : nullptr;
    // Without a cache, or inside a group whose layer the control shares, there is no layer of its
    // own to move, so the old and the new area are redrawn one after the other.
    if (!cache || ZKAsGroup(owner())) {
        redrawLayerRect(previous, card);
        return redrawLayerRect(current, card);
    }
    if (card == ZKCardRedraw::Dirtied) {
        stack->dirtyRect(previous);
        stack->dirtyRect(current);
    }
    if (m_layer.id == 0)
        return;
    // Scenery tiles are fixed to the card, so both places go stale: the one uncovered and the one
    // now covered.
    if (!m_layer.sprite)
        return ZKTileCacheUpdateSceneryMove(cache, m_layer.id, toDevice(*stack, previous), toDevice(*stack, current));
    bool resized = previous.width != current.width || previous.height != current.height;
    if (!resized)
        return;
    // The sprite is drawn afresh as a whole: its grid may still hold tiles past its previous extent, from a time when a
    // scrolling group's content reached further, and a larger sprite would show them again.
    ZKTileCacheUpdateWholeSprite(cache, m_layer.id);
}

bool ZKControl::renderScenery(ZKGraphicsContext& context, const ZKRectangle& dirty)
{
    drawWithinDirtyRect(context, dirty);
    return true;
}

// A sprite draws from its own origin, which is where its content or its dirty rectangle begins.
bool ZKControl::renderSprite(ZKGraphicsContext& context, const ZKRectangle& dirty)
{
    ZKRectangle extent = isScrollingGroup(*this) ? getLayerContentRect() : getDirtyRect();
    // The dirty area arrives in sprite coordinates. With an extent that starts at x 100, a dirty x
    // of 10 becomes 110 on the card, and anything past the extent is cut off.
    ZKRectangle rect = ZKRectangleIntersect(offsetBy(dirty, extent.x, extent.y), extent);
    if (rect.isEmpty())
        return true;
    // Drawing code uses card coordinates; this shift puts the top-left of the extent at 0,0 of the
    // sprite.
    context.translate(-extent.x, -extent.y);
    context.clipToRect(rect);
    // The tiles are filled with copy ink at full opacity, whatever the context held before.
    context.setInk(ZKInk::SrcCopy);
    context.setOpacity(kZKOpacityOpaque);
    draw(context, rect, ZKControlDrawing::AsSprite);
    return true;
}
