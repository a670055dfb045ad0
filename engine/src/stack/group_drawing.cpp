// A group draws its background, its children clipped to its content, its scrollbars, and its border with the label.
#include "controls/scrollbar/scrollbar.h"
#include "foundation/name.h"
#include "foundation/string.h"
#include "graphics/blend/ink.h"
#include "object/object_defaults.h"
#include "render/bitmap_effects.h"
#include "render/graphics_context.h"
#include "stack/group.h"

namespace {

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
        ZKScopedGraphicsState state(context);
        context.clipToRect(ZKRectangleIntersect(dirty, getContentArea()));
        for (ZKControl* child : m_children)
            child->drawWithinDirtyRect(context, dirty);
    }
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
    ZKStringRef label = ZKStringIsEmpty(m_label) ? ZKNameGetString(name()) : m_label.get();
    if (hasFlag(ZKGroupFlag::ShowName) && !ZKStringIsEmpty(label)) {
        if (hasFlag(ZKObjectFlag::ShowBorder))
            drawBorderOutline(context, m_rect, m_borderWidth);
        setForegroundForDrawing(context, ZKColorSlot::Foreground);
        drawDirectionalText(context, static_cast<int16_t>(m_rect.x + m_borderWidth + kLabelOffset),
                            static_cast<int16_t>(m_rect.y + labelHeight() - 2), label, m_font);
        return;
    }
    if (!hasFlag(ZKObjectFlag::ShowBorder))
        return;
    if (hasFlag(ZKObjectFlag::ThreeD))
        drawBorder(context, m_rect, ZKBorderStyle::Sunken, m_borderWidth);
    else
        drawBorderOutline(context, m_rect, m_borderWidth);
}
