// A group draws its background, its children clipped to its content, its scrollbars, and its border with the label.
#include "controls/scrollbar/scrollbar.h"
#include "foundation/name.h"
#include "foundation/string.h"
#include "graphics/blend/ink.h"
#include "object/object_defaults.h"
#include "render/bitmap_effects.h"
#include "render/graphics_context.h"
#include "stack/group.h"

#include <algorithm>

namespace {

// Paints a group from back to front: draw begins a graphics layer where one is wanted, fills an
// opaque background, draws the children under a clip, then the scrollbars, and ends with the
// frame. drawFrame picks a plain border or one with a label, and drawNamedFrame builds the
// labelled one from the one-pixel rings of drawGappedOutline. The frame comes after the children
// so that they cannot cover it.
constexpr uint8_t kOpaque = 255;

} // namespace

void ZKGroup::draw(ZKGraphicsContext& context, const ZKRectangle& dirty, ZKControlDrawing how)
{
    bool hasLayer = false;
    if (how != ZKControlDrawing::Isolated) {
        if (how != ZKControlDrawing::AsSprite) {
            context.setOpacity(static_cast<uint8_t>(m_opacity * kOpaque / kZKFullOpacity));
            context.setInk(m_ink);
        }
        if (m_effects) {
            // When the effects layer is refused there is nothing to end, so the return comes
            // before hasLayer is set and the group draws nothing at all.
            if (!context.beginLayerWithEffects(*m_effects, m_rect))
                return;
        } else {
            const bool inked = how != ZKControlDrawing::AsSprite && m_ink != ZKInk::SrcCopy;
            context.beginLayer(inked ? ZKGLayerMaking::Always : ZKGLayerMaking::WhenNeeded);
        }
        hasLayer = true;
    }
    if (hasFlag(ZKObjectFlag::Opaque)) {
        setForegroundForDrawing(context, ZKColorSlot::Background);
        context.fillRect(how == ZKControlDrawing::Isolated ? dirty : m_rect);
    }
    {
        // The tiles of a scrolling layer are kept as the content moves under the group, so they take all of it.
        ZKScopedGraphicsState state(context);
        const bool wholeContent =
            how == ZKControlDrawing::AsSprite && layerState().effectiveMode == ZKLayerMode::Scrolling;
        context.clipToRect(wholeContent ? dirty : ZKRectangleIntersect(dirty, getContentArea()));
        for (ZKControl* child : m_children)
            child->drawWithinDirtyRect(context, dirty);
    }
    // The clip to the content ended with the scope above. The scrollbars lie outside that area and
    // would be cut away by it.
    for (ZKScrollbar* scrollbar : {m_hScrollbar.get(), m_vScrollbar.get()}) {
        if (scrollbar && ZKRectangleIntersects(dirty, scrollbar->rect()))
            scrollbar->drawWithinDirtyRect(context, ZKRectangleIntersect(dirty, m_rect));
    }
    context.setOpacity(kOpaque);
    context.setInk(ZKInk::SrcCopy);
    drawFrame(context);
    if (hasLayer)
        context.endLayer();
}

void ZKGroup::drawFrame(ZKGraphicsContext& context)
{
    // An empty label falls back to the group's name. If that is empty too, ShowName has no effect
    // here and the plain border is drawn, provided ShowBorder is set.
    ZKStringRef label = ZKStringIsEmpty(m_label) ? ZKNameGetString(name()) : m_label.get();
    if (hasFlag(ZKGroupFlag::ShowName) && !ZKStringIsEmpty(label)) {
        drawNamedFrame(context, label);
        return;
    }
    if (!hasFlag(ZKObjectFlag::ShowBorder))
        return;
    if (hasFlag(ZKObjectFlag::ThreeD))
        drawBorder(context, m_rect, ZKBorderStyle::Sunken, m_borderWidth);
    else
        drawBorderOutline(context, m_rect, m_borderWidth);
}

// The name sits on the top edge of the border, which is cut open behind it: the edge runs through the middle of the
// text's ascent, and the gap is the text's width and two pixels on either side.
void ZKGroup::drawNamedFrame(ZKGraphicsContext& context, ZKStringRef label)
{
    const ZKRectangle extent = measureText(label);
    const int32_t ascent = -extent.y;
    // With the group's left at 100, a border of 1 and text 40 wide, the gap runs from 107 to 151
    // and the text starts at 109, which leaves 2 on either side.
    const int32_t gapLeft = m_rect.x + kLabelOffset + m_borderWidth;
    if (hasFlag(ZKObjectFlag::ShowBorder)) {
        ZKRectangle outline = m_rect;
        // An ascent of 12 lowers the top edge by 6 and takes 6 off the height, so the bottom edge
        // stays put. A group shorter than that gets height 0, for which drawGappedOutline draws
        // nothing.
        outline.y = static_cast<int16_t>(m_rect.y + ascent / 2);
        outline.height = static_cast<uint16_t>(std::max(0, m_rect.height - ascent / 2));
        const LabelGap gap = {gapLeft, gapLeft + extent.width + kLabelGapPadding * 2};
        // From 2 pixels up, the border is built of nested rings in one colour, even on a ThreeD
        // group. Below that, ThreeD draws two rings whatever the width, and a flat border of 0
        // draws none.
        if (m_borderWidth >= 2) {
            for (int32_t ring = 0; ring < m_borderWidth; ++ring)
                drawGappedOutline(context, ZKRectangleInset(outline, ring), gap, ZKColorSlot::Border);
        } else if (hasFlag(ZKObjectFlag::ThreeD)) {
            drawGappedOutline(context, outline, gap, ZKColorSlot::Bottom);
            drawGappedOutline(context, ZKRectangleInset(outline, 1), gap, ZKColorSlot::Top);
        } else if (m_borderWidth == 1) {
            drawGappedOutline(context, outline, gap, ZKColorSlot::Border);
        }
    }
    setForegroundForDrawing(context, ZKColorSlot::Foreground);
    drawDirectionalText(context, static_cast<int16_t>(gapLeft + kLabelGapPadding),
                        static_cast<int16_t>(m_rect.y + m_borderWidth / 2 + ascent - 2), label, m_font);
}

// One pixel wide, in one colour, with the top edge left open between the gap's ends.
void ZKGroup::drawGappedOutline(ZKGraphicsContext& context, const ZKRectangle& outline, const LabelGap& gap,
                                ZKColorSlot color) const
{
    if (outline.width == 0 || outline.height == 0)
        return;
    setForegroundForDrawing(context, color);
    const int32_t left = outline.x;
    const int32_t top = outline.y;
    const int32_t right = outline.x + outline.width;
    const int32_t bottom = outline.y + outline.height;
    // A label wider than the group pushes the gap past the right edge. For an outline from 100 to
    // 130 and a gap of 107 to 151, the clamp gives 107 to 130: the right piece of the top edge has
    // width 0 and is skipped below.
    const int32_t gapLeft = std::clamp(gap.left, left, right);
    const int32_t gapRight = std::clamp(gap.right, left, right);
    const ZKRectangle edges[] = {
        ZKRectangleMake(left, top, gapLeft - left, 1),       ZKRectangleMake(gapRight, top, right - gapRight, 1),
        ZKRectangleMake(left, bottom - 1, outline.width, 1), ZKRectangleMake(left, top, 1, outline.height),
        ZKRectangleMake(right - 1, top, 1, outline.height),
    };
    for (const ZKRectangle& edge : edges) {
        if (edge.width > 0 && edge.height > 0)
            context.fillRect(edge);
    }
}
