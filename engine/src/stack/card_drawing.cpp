// A card draws its background, its controls in layer order, the selection handles, its border and the marquee.
#include "graphics/blend/ink.h"
#include "render/appearance_globals.h"
#include "render/graphics_context.h"
#include "render/pattern.h"
#include "render/theme.h"
#include "stack/card.h"
#include "stack/group.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"

namespace {

constexpr uint8_t kOpaque = 255;

void drawSelectedWithin(ZKGraphicsContext& context, ZKControl& control)
{
    if (control.isSelected())
        control.drawSelection(context);
    if (ZKGroup* group = ZKAsGroup(&control)) {
        for (ZKControl* child : group->children())
            drawSelectedWithin(context, *child);
    }
}

void fill(ZKGraphicsContext& context, const ZKPaint& paint, const ZKRectangle& rect)
{
    if (paint.isPattern && paint.pattern) {
        context.setFillStyle(ZKFillStyle::Tiled, paint.pattern, paint.patternOrigin.x, paint.patternOrigin.y);
    } else {
        context.setForeground(paint.color);
        context.setFillStyle(ZKFillStyle::Solid);
    }
    context.fillRect(rect);
    context.setFillStyle(ZKFillStyle::Solid);
}

} // namespace

void ZKCard::draw(ZKGraphicsContext& context, const ZKRectangle& dirty)
{
    drawBackground(context, dirty);
    for (const ZKControlRef& reference : controls())
        reference->drawWithinDirtyRect(context, dirty);
    drawSelectionHandles(context);
    context.setOpacity(kOpaque);
    context.setInk(ZKInk::SrcCopy);
    drawBorder(context, dirty);
    if (hasMarquee())
        drawMarquee(context);
}

// The card's own paint, else the stack's, else the default background.
void ZKCard::drawBackground(ZKGraphicsContext& context, const ZKRectangle& dirty)
{
    ZKStack* stack = getStack();
    bool usesOwn =
        setsColorOrPattern(ZKColorSlot::Background) || !stack || !stack->setsColorOrPattern(ZKColorSlot::Background);
    fill(context,
         usesOwn ? getColorOrPattern(ZKColorSlot::Background) : stack->getColorOrPattern(ZKColorSlot::Background),
         dirty);
}

// A printed card has the border that the printer's settings give it, not its own.
void ZKCard::drawBorder(ZKGraphicsContext& context, const ZKRectangle& dirty)
{
    const bool menuLook = hasMenuLook();
    const uint16_t width = menuLook ? kMenuBorderWidth : m_borderWidth;
    if (!hasFlag(ZKObjectFlag::ShowBorder) || context.getType() == ZKContextType::Meta ||
        ZKRectangleIsWithin(dirty, ZKRectangleInset(m_rect, width)))
        return;
    ZKScopedGraphicsState state(context);
    if (hasFlag(ZKObjectFlag::ThreeD)) {
        ZKObject::drawBorder(context, m_rect, ZKBorderStyle::Raised, width);
    } else if (menuLook) {
        // A menu's frame: the outline, and inside it a ring in the top colour and one in the bottom colour.
        drawBorderOutline(context, m_rect, width - 1);
        drawBorderOutline(context, ZKRectangleInset(m_rect, 1), 1, ZKColorSlot::Top);
        drawBorderOutline(context, ZKRectangleInset(m_rect, 2), 1, ZKColorSlot::Bottom);
    } else {
        drawBorderOutline(context, m_rect, m_borderWidth);
    }
}

// A pulldown, popup, option or cascading menu drawn in the Macintosh look has a frame of its own width.
bool ZKCard::hasMenuLook() const
{
    const ZKStack* stack = getStack();
    if (!stack)
        return false;
    const ZKWindowMode mode = stack->windowMode();
    if (mode < ZKWindowMode::Pulldown || mode > ZKWindowMode::Cascade)
        return false;
    return gZKAppearance.lookAndFeel == ZKLookAndFeel::Macintosh ||
           (gZKAppearance.theme && gZKAppearance.theme->getThemeFamilyId() == ZKLookAndFeel::Macintosh);
}

void ZKCard::drawSelectionHandles(ZKGraphicsContext& context)
{
    for (const ZKControlRef& reference : controls())
        drawSelectedWithin(context, *reference);
}

void ZKCard::drawMarquee(ZKGraphicsContext& context)
{
    drawMarqueeRect(context, gZKStacks.marquee);
}
