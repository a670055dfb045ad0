// What all controls draw alike: the selection handles, the focus border and arrows.
#include "graphics/blend/ink.h"
#include "object/control.h"
#include "render/appearance_globals.h"
#include "render/bitmap_effects.h"
#include "render/graphics_context.h"
#include "render/theme.h"
#include "runloop/input_globals.h"

namespace {

// In degrees. A sweep this long from angle 0 makes each selection handle a full disc.
constexpr uint16_t kFullCircle = 360;

// The apex comes first. `base` and `height` are measured across and along the arrow, from the corner of its bounds.
std::array<ZKPoint, 3> makeTriangle(int32_t x, int32_t y, int32_t base, int32_t height, ZKArrowDirection direction)
{
    // Back means towards smaller coordinates, so the apex lies at the low end of the axis.
    bool pointsBack = direction == ZKArrowDirection::Up || direction == ZKArrowDirection::Left;
    bool isVertical = direction == ZKArrowDirection::Up || direction == ZKArrowDirection::Down;
    // Turns arrow coordinates into points: a vertical arrow has its base along x, a horizontal one
    // along y. One calculation then serves all four directions.
    auto at = [&](int32_t across, int32_t along) {
        return isVertical ? ZKPointMake(x + across, y + along) : ZKPointMake(x + along, y + across);
    };
    // The base lies at the far end for Up and Left and at the near end for Down and Right; the
    // apex takes the opposite end. With base 8 and height 4 at the origin, Up gives (4,0), (0,4),
    // (8,4) and Right gives (4,4), (0,0), (0,8).
    int32_t baseLine = pointsBack ? height : 0;
    return {at(base / 2, height - baseLine), at(0, baseLine), at(base, baseLine)};
}

// Fills the whole triangle first and then lays a two pixel bevel over its rim. Only the width of
// `square` is read, so its sides must be equal.
void drawMotifArrow(const ZKControl& control, ZKGraphicsContext& context, const ZKRectangle& square,
                    ZKArrowDirection direction, bool pressed)
{
    control.setForegroundForDrawing(context, ZKColorSlot::Background);
    context.fillPolygon(makeTriangle(square.x, square.y, square.width - 1, square.width - 1, direction));

    bool pointsBack = direction == ZKArrowDirection::Up || direction == ZKArrowDirection::Left;
    // Without ThreeD both shades become the border colour and the bevel turns into a plain
    // outline.
    auto shade = [&](bool isLit) {
        ZKColorSlot slot = isLit ? ZKColorSlot::Top : ZKColorSlot::Bottom;
        control.setForegroundForDrawing(context, control.hasFlag(ZKObjectFlag::ThreeD) ? slot : ZKColorSlot::Border,
                                        {.hilited = pressed});
    };
    // Each pass moves in by one pixel on both sides. For a width of 16 the outlines are 15 and
    // then 13 long, starting at 0 and 1.
    for (int32_t inset = 0; inset < 2; ++inset) {
        int32_t size = square.width - 1 - 2 * inset;
        auto [apex, first, second] = makeTriangle(square.x + inset, square.y + inset, size, size, direction);
        // The two slanted edges share one shade and the base gets the other. For Down and Right
        // the slants use Top and the base Bottom; for Up and Left it is the reverse.
        shade(!pointsBack);
        context.drawLines(std::array{first, apex, second});
        shade(pointsBack);
        context.drawLines(std::array{first, second});
    }
}

void drawFlatArrow(const ZKControl& control, ZKGraphicsContext& context, const ZKRectangle& square,
                   ZKArrowDirection direction, bool framed, bool pressed)
{
    bool isMacintosh = ZKLookIsMacintosh();
    // A square of 16 gives a base of 8 on Macintosh and 6 elsewhere.
    int32_t base = isMacintosh ? (square.width + 2) / 2 - 1 : square.width / 2 - 2;
    int32_t height = base / 2;
    // An even base puts the apex exactly halfway. The height was taken before the rounding, so a
    // base of 7 gives a height of 3 and is then widened to 8.
    base += base % 2;

    bool isVertical = direction == ZKArrowDirection::Up || direction == ZKArrowDirection::Down;
    // A pressed arrow in the Windows 95 look sits one pixel further right and down than otherwise.
    int32_t shift = pressed && gZKAppearance.lookAndFeel == ZKLookAndFeel::Windows95 ? 0 : -1;
    // Centres the arrow by its extent in each direction, which is the base or the height depending
    // on the way it points. A base of 6 in a square of 16 gives (16 - 6 + 1) / 2 = 5, less the
    // shift of 1, so 4 from the left.
    int32_t x = square.x + (square.width - (isVertical ? base : height) + 1) / 2 + shift;
    int32_t y = square.y + (square.width - (isVertical ? height : base) + 1) / 2 + shift;

    // Only a control that is not opaque draws the arrow in its own foreground colour. An opaque
    // one uses black, or gray when disabled, except for the pressed, unframed Macintosh arrow.
    if (!control.hasFlag(ZKObjectFlag::Opaque)) {
        control.setForegroundForDrawing(context, ZKColorSlot::Foreground);
    } else if (isMacintosh && pressed && !framed) {
        control.setForegroundForDrawing(context, ZKColorSlot::Background);
    } else {
        context.setForeground(control.isDisabled() ? context.getGray() : context.getBlack());
        context.setFillStyle(ZKFillStyle::Solid);
    }
    std::array<ZKPoint, 3> triangle = makeTriangle(x, y, base, height, direction);
    context.fillPolygon(triangle);
    context.drawLines(triangle, ZKPolyline::Closed);
}

// An arrow whose control belongs to a field takes its colours from that field, so that the box
// matches it. Whether the box is hilited still depends on the control's own Opaque flag.
void fillArrowBox(const ZKControl& control, ZKGraphicsContext& context, const ZKRectangle& square, bool pressed)
{
    const ZKObject* owner = control.owner();
    const ZKObject& source = owner && owner->is(ZKObjectType::Field) ? *owner : control;
    bool isHilited = ZKLookIsMacintosh() && pressed && control.hasFlag(ZKObjectFlag::Opaque);
    source.setForegroundForDrawing(context, isHilited ? ZKColorSlot::Hilite : ZKColorSlot::Background);
    context.fillRect(square);
}

// Macintosh keeps the border and changes its style when pressed. The other looks replace a raised
// border of 2 with a flat outline of 1.
void frameArrowBox(const ZKControl& control, ZKGraphicsContext& context, const ZKRectangle& square, bool pressed)
{
    if (ZKLookIsMacintosh())
        control.drawBorder(context, ZKRectangleInset(square, 1),
                           pressed ? ZKBorderStyle::Sunken : ZKBorderStyle::Raised, 1);
    else if (pressed)
        control.drawBorderOutline(context, square, 1);
    else
        control.drawBorder(context, square, ZKBorderStyle::RaisedSmall, 2);
}

} // namespace

// Takes ownership and drops the previous effects. It neither invalidates nor marks the layer, so
// the caller has to see to that.
void ZKControl::setBitmapEffects(std::unique_ptr<ZKBitmapEffects> effects)
{
    m_effects = std::move(effects);
}

void ZKControl::redrawIfOpen()
{
    if (isOpen())
        invalidateAll();
}

// Covers everything the control may paint, not just its rectangle. With a focus border of 2 and
// handles of 8, a selected control is grown by 10 on each side, and the effects then extend that
// larger rectangle.
ZKRectangle ZKControl::getDirtyRect() const
{
    int32_t outset = getFocusBorderWidth() + (isSelected() ? gZKAppearance.selectionHandleSize : 0);
    return ZKBitmapEffectsGetReach(m_effects.get(), ZKRectangleInset(m_rect, -outset));
}

// Disabled wins over everything. A held button counts only while the last known pointer position
// is inside, so dragging out shows the control as normal and dragging back in shows it pressed
// again.
ZKPressedState ZKControl::getPressedState() const
{
    if (isDisabled())
        return ZKPressedState::Disabled;
    bool isPressed = hasState(ZKObjectState::MouseDown) && !isSelected() &&
                     ZKRectangleContainsPoint(m_rect, m_mousePosition.x, m_mousePosition.y);
    return isPressed ? ZKPressedState::Pressed : ZKPressedState::Normal;
}

void ZKControl::drawWithinDirtyRect(ZKGraphicsContext& context, const ZKRectangle& dirty)
{
    if (!isOpen() || !isVisibleOrShown())
        return;
    ZKRectangle area = ZKRectangleIntersect(dirty, getDirtyRect());
    if (area.isEmpty())
        return;

    // Has to exist before the opacity, ink and clip are changed, so that those changes fall within
    // its scope.
    ZKScopedGraphicsState state(context);
    context.setOpacity(kZKOpacityOpaque);
    context.setInk(ZKInk::SrcCopy);
    context.clipToRect(area);
    draw(context, area, ZKControlDrawing::OnCard);
}

// Does not ask whether the control is selected; that is up to the caller. The marquee goes first
// so that the handles lie on top of it.
void ZKControl::drawSelection(ZKGraphicsContext& context)
{
    if (!isOpen() || !isVisibleOrShown() || gZKInput.scriptedDrag)
        return;

    context.setOpacity(kZKOpacityOpaque);
    context.setQuality(ZKDrawingQuality::Smooth);
    context.setInk(ZKInk::SrcCopy);
    drawMarqueeRect(context, m_rect);

    std::array<ZKRectangle, 8> handles;
    getSelectionHandleRects(handles);
    context.setForeground(gZKAppearance.selectionHandleColor.color);
    // Stippled handles mark a locked control, for which hitSelectionHandle finds no handle.
    context.setFillStyle(hasFlag(ZKObjectFlag::LockLocation) ? ZKFillStyle::Stippled : ZKFillStyle::Solid);
    for (const ZKRectangle& handle : handles)
        context.fillArc(handle, 0, kFullCircle);
    // No scoped state is used here, so fill style and quality are set back by hand.
    context.setFillStyle(ZKFillStyle::Solid);
    context.setQuality(ZKDrawingQuality::Plain);
}

void ZKControl::drawFocusBorder(ZKGraphicsContext& context, const ZKRectangle&)
{
    if (gZKAppearance.lookAndFeel == ZKLookAndFeel::Windows95 || hasExtraFlag(ZKObjectExtraFlag::NoFocusBorder))
        return;

    uint16_t width = gZKAppearance.focusBorderWidth;
    // `width` is promoted to int before the minus, so this is a true negative inset and grows the
    // rectangle: a left edge of 10 with a width of 3 becomes 7.
    ZKRectangle rect = ZKRectangleInset(m_rect, -width);
    // The theme may decline by answering false, and the plain outline below is drawn instead.
    if (gZKAppearance.theme && gZKAppearance.theme->drawFocusBorder(context, *this, rect))
        return;
    if (ZKLookIsEmulatedMacintosh())
        rect = ZKRectangleInset(rect, 1);
    drawBorderOutline(context, rect, width, ZKColorSlot::Focus);
}

// A theme that draws arrows itself leaves nothing to do here. Motif ignores `framed`, since its
// bevel is part of the arrow.
void ZKControl::drawArrow(ZKGraphicsContext& context, int16_t x, int16_t y, uint16_t size, ZKArrowDirection direction,
                          ZKArrowLook look)
{
    const bool framed = look.framed;
    const bool pressed = look.pressed;
    if (gZKAppearance.theme && gZKAppearance.theme->getThemePropBool(ZKThemeProperty::DrawsArrows))
        return;

    ZKRectangle square{x, y, size, size};
    if (gZKAppearance.lookAndFeel == ZKLookAndFeel::Motif)
        return drawMotifArrow(*this, context, square, direction, pressed);

    // The box must be filled before the arrow is drawn, or it would cover the arrow. The frame
    // comes last.
    if (framed)
        fillArrowBox(*this, context, square, pressed);
    drawFlatArrow(*this, context, square, direction, framed, pressed);
    if (framed)
        frameArrowBox(*this, context, square, pressed);
}
