// The marks of check boxes and radio buttons in every look, and the outline, bevel and default ring of the
// Macintosh look, point by point.
#include "controls/button/button_painter.h"

#include "runloop/input_globals.h"

#include <array>

namespace {

// Draws the marks and edges of buttons from lines, polygons and rectangles, or hands the drawing
// to the native theme when there is one for the widget. drawCheckMark and drawRadioMark choose a
// look and pass the place and the hilite to the method for that look; drawThemedPushButton falls
// back on the frame and the bevel. The colour is state kept between calls: useColor or useFixed
// sets it and the strokes and fills that follow use it, so these calls must stay in order, and
// later layers cover earlier ones.
constexpr ZKColor kFrameGray = ZKColorFromBytes(0x70, 0x70, 0x70);
constexpr int16_t kMarkSize = 13;

ZKRectangle rectOf(int32_t x, int32_t y, int32_t width, int32_t height)
{
    return ZKRectangleMake(x, y, std::max(0, width), std::max(0, height));
}

} // namespace

// The square or circle of a checkbox or radio button, where the native theme draws it.
ZKRectangle ZKButtonPainter::markBox(const ZKRectangle& rect) const
{
    int32_t left = m_button.margins().left;
    // Centred in height, then one point down: a rect 23 high gives (23 - 13) / 2 + 1 = 6 points
    // from its top. The mark keeps its 13 points in a lower rect and reaches past the bottom: at
    // height 10 the offset is -1 + 1 = 0, and 3 points stick out.
    return rectOf(rect.x + left - 2, rect.y + (rect.height - kMarkSize) / 2 + 1, kMarkSize, kMarkSize);
}

// The mouse went down in the button and is still over it.
bool ZKButtonPainter::isMarkPressed() const
{
    // Pressed alone is not enough, as the mark must lose its pressed look while the mouse is
    // dragged off the button.
    return is(ZKButtonState::Pressed) &&
           ZKRectangleContainsPoint(m_control, m_button.mousePosition().x, m_button.mousePosition().y);
}

// The order of the tests matters: a theme wins over the emulated looks, but autoArm, which menu
// items carry, rules the theme out. Motif draws its own square even with autoArm, while the
// Macintosh look then falls through to the plain tick.
void ZKButtonPainter::drawCheckMark(const ZKRectangle& rect)
{
    ZKRectangle box = markBox(rect);
    // A mixed hilite is drawn as hilited in the emulated looks, which have no third mark.
    bool hilited = m_button.isHilited() || m_button.getCardHilite(0) == ZKHilite::Mixed;
    bool autoArm = has(ZKButtonFlag::AutoArm);
    if (ZKTheme* theme = autoArm ? nullptr : ZKThemeForWidget(ZKWidgetType::Checkbox))
        theme->drawWidget(m_context, widget(ZKWidgetType::Checkbox), box);
    else if (isMotif())
        drawMotifCheck(rectOf(rect.x + m_button.margins().left, box.y - 1, kMarkSize, kMarkSize), hilited);
    else if (isMacEmulation() && !autoArm)
        drawMacCheck(rectOf(box.x + 1, box.y + 1, 10, 10), hilited);
    else
        drawPlainCheck(box, hilited, autoArm);
}

// The state shows in the border and the fill, without a tick. The border takes 2 points on each
// side, so the fill of a 13 point square is 9 by 9.
void ZKButtonPainter::drawMotifCheck(const ZKRectangle& square, bool hilited)
{
    if (has(ZKObjectFlag::ThreeD))
        m_button.drawBorder(m_context, square, hilited ? ZKBorderStyle::Sunken : ZKBorderStyle::Raised, 2);
    else
        m_button.drawBorderOutline(m_context, square, 2, ZKColorSlot::Border);
    useColor(ZKColorSlot::Background, {.hilited = hilited});
    m_context.fillRect(ZKRectangleInset(square, 2));
}

// The box is the inside of the mark, 10 by 10; the black frame goes one point outside it, which
// makes 12 by 12. A disabled box is a grey outline only, and returns before the tick.
void ZKButtonPainter::drawMacCheck(const ZKRectangle& box, bool hilited)
{
    if (m_button.isDisabled()) {
        useFixed(m_context.getGray());
        m_context.drawRect(box);
        return;
    }
    if (isMarkPressed()) {
        useFixed(kFrameGray);
        m_context.fillRect(box);
        m_button.drawBorder(m_context, box, ZKBorderStyle::Sunken, 1);
    } else {
        useColor(ZKColorSlot::Background);
        m_context.fillRect(box);
        m_button.drawBorder(m_context, box, ZKBorderStyle::Raised, 1);
    }
    // The tick is meant to stick out: its black outline reaches x + 11 and its shadow x + 12,
    // while the box ends at x + 9. The grey line then runs between the two, one point left of the
    // shadow's long stroke.
    if (hilited) {
        int32_t x = box.x, y = box.y;
        useFixed(m_context.getBlack());
        strokePoints(std::array{ZKPointMake(x + 1, y + 4), ZKPointMake(x + 4, y + 7), ZKPointMake(x + 11, y),
                                ZKPointMake(x + 10, y), ZKPointMake(x + 4, y + 6), ZKPointMake(x + 2, y + 4)});
        useColor(ZKColorSlot::Shadow);
        strokePoints(std::array{ZKPointMake(x + 2, y + 6), ZKPointMake(x + 4, y + 8), ZKPointMake(x + 5, y + 8),
                                ZKPointMake(x + 12, y + 1)});
        useFixed(kFrameGray);
        m_context.drawLine(x + 4, y + 8, x + 11, y + 1);
    }
    // Drawn last, so that the frame stays unbroken where the tick and its shadow cross it.
    useFixed(m_context.getBlack());
    m_context.drawRect(ZKRectangleInset(box, -1));
}

// The remaining looks, and the Macintosh look with autoArm: a sunken box (none with autoArm) and a filled tick.
void ZKButtonPainter::drawPlainCheck(ZKRectangle box, bool hilited, bool autoArm)
{
    if (!autoArm)
        m_button.drawBorder(m_context, box, ZKBorderStyle::Sunken, 2);
    // The inset applies with autoArm too, though no border was drawn, so the tick stands at the
    // same place in both cases. It leaves 9 by 9 points, and the tick spans offsets 1 to 8 across
    // and 0 to 8 down.
    box = ZKRectangleInset(box, 2);
    // With autoArm or when disabled nothing is filled, and what is already behind the mark shows
    // through. A background set on the button itself comes before the white, or the grey of a
    // pressed mark.
    if (!autoArm && !m_button.isDisabled()) {
        if (m_button.setsColorOrPattern(ZKColorSlot::Background))
            useColor(ZKColorSlot::Background);
        else
            useFixed(isMarkPressed() ? m_context.getGray() : m_context.getWhite());
        m_context.fillRect(box);
    }
    if (hilited) {
        int32_t x = box.x, y = box.y;
        // An armed item in the pressed look gets a white tick instead of a black one.
        bool white = m_pressedLook && is(ZKButtonState::Armed);
        useFixed(white ? m_context.getWhite() : m_context.getBlack());
        fillPoints(std::array{ZKPointMake(x + 1, y + 3), ZKPointMake(x + 3, y + 5), ZKPointMake(x + 8, y),
                              ZKPointMake(x + 8, y + 3), ZKPointMake(x + 3, y + 8), ZKPointMake(x + 1, y + 6)});
    }
}

// Chooses as drawCheckMark does, with one more case: the icons of the Macintosh look have no
// disabled form here, so a disabled button goes on to drawPlainRadio, which has a grey outline for
// it.
void ZKButtonPainter::drawRadioMark(const ZKRectangle& rect)
{
    int32_t x = rect.x + m_button.margins().left;
    int32_t cy = rect.y + rect.height / 2;
    bool hilited = m_button.isHilited();
    bool autoArm = has(ZKButtonFlag::AutoArm);
    if (ZKTheme* theme = autoArm ? nullptr : ZKThemeForWidget(ZKWidgetType::RadioButton)) {
        theme->drawWidget(m_context, widget(ZKWidgetType::RadioButton), markBox(rect));
    } else if (isMotif()) {
        drawMotifRadio(x, cy, hilited);
    } else if (isMacEmulation() && !autoArm && !m_button.isDisabled()) {
        bool pressed = isMarkPressed();
        ZKRadioIcon which = hilited ? (pressed ? ZKRadioIcon::OnPressed : ZKRadioIcon::On)
                                    : (pressed ? ZKRadioIcon::OffPressed : ZKRadioIcon::Off);
        drawBuiltInIcon(which, x + 4, cy);
    } else {
        drawPlainRadio(x, cy, hilited);
    }
}

// A diamond, lit from the top left.
void ZKButtonPainter::drawMotifRadio(int32_t x, int32_t cy, bool hilited)
{
    useColor(ZKColorSlot::Background, {.hilited = hilited});
    fillPoints(std::array{ZKPointMake(x, cy - 1), ZKPointMake(x + 6, cy - 6), ZKPointMake(x + 12, cy - 1),
                          ZKPointMake(x + 6, cy + 5)});
    // Each rim is a chevron: out along the diamond's edge and back 3 points further in. The two
    // meet at the left and right corners, and go over the fill drawn before them.
    const std::array upper{ZKPointMake(x, cy - 1),     ZKPointMake(x + 6, cy - 6), ZKPointMake(x + 12, cy - 1),
                           ZKPointMake(x + 9, cy - 1), ZKPointMake(x + 6, cy - 3), ZKPointMake(x + 3, cy - 1)};
    const std::array lower{ZKPointMake(x + 12, cy - 1), ZKPointMake(x + 6, cy + 5), ZKPointMake(x, cy - 1),
                           ZKPointMake(x + 3, cy - 1),  ZKPointMake(x + 6, cy + 2), ZKPointMake(x + 9, cy - 1)};
    bool threeD = has(ZKObjectFlag::ThreeD);
    // Without ThreeD both rims take the border colour and read as one even outline; the hilited
    // variant is asked for only with ThreeD.
    useColor(threeD ? ZKColorSlot::Top : ZKColorSlot::Border, {.hilited = threeD && hilited});
    fillPoints(upper);
    useColor(threeD ? ZKColorSlot::Bottom : ZKColorSlot::Border, {.hilited = threeD && hilited});
    fillPoints(lower);
}

// A sunken circle drawn point by point, with a dot when hilited; the Macintosh look's disabled one is an outline.
void ZKButtonPainter::drawPlainRadio(int32_t g, int32_t c, bool hilited)
{
    bool disabledMac = isMacEmulation() && m_button.isDisabled();
    if (disabledMac)
        useFixed(m_context.getGray());
    else
        useColor(ZKColorSlot::Bottom);
    // The upper left arc. Dark here and light on the lower right is what makes the circle look
    // sunken; with the other arc it spans g - 1 to g + 10, 12 points.
    strokePoints(std::array{ZKPointMake(g, c + 3), ZKPointMake(g, c + 2), ZKPointMake(g - 1, c + 1),
                            ZKPointMake(g - 1, c - 2), ZKPointMake(g, c - 3), ZKPointMake(g, c - 4),
                            ZKPointMake(g + 1, c - 5), ZKPointMake(g + 2, c - 5), ZKPointMake(g + 3, c - 6),
                            ZKPointMake(g + 6, c - 6), ZKPointMake(g + 7, c - 5), ZKPointMake(g + 8, c - 5)});
    // The disabled Macintosh circle keeps the grey for this arc too, so that both halves match.
    if (!disabledMac)
        useColor(ZKColorSlot::Top);
    strokePoints(std::array{ZKPointMake(g + 1, c + 4), ZKPointMake(g + 2, c + 4), ZKPointMake(g + 3, c + 5),
                            ZKPointMake(g + 6, c + 5), ZKPointMake(g + 7, c + 4), ZKPointMake(g + 8, c + 4),
                            ZKPointMake(g + 9, c + 3), ZKPointMake(g + 9, c + 2), ZKPointMake(g + 10, c + 1),
                            ZKPointMake(g + 10, c - 2), ZKPointMake(g + 9, c - 3), ZKPointMake(g + 9, c - 4)});
    if (disabledMac)
        return;
    // A second, black arc just inside the upper left one deepens the sunken edge.
    useFixed(m_context.getBlack());
    strokePoints(std::array{ZKPointMake(g + 1, c + 2), ZKPointMake(g, c + 1), ZKPointMake(g, c - 2),
                            ZKPointMake(g + 1, c - 3), ZKPointMake(g + 1, c - 4), ZKPointMake(g + 2, c - 4),
                            ZKPointMake(g + 3, c - 5), ZKPointMake(g + 6, c - 5), ZKPointMake(g + 7, c - 4),
                            ZKPointMake(g + 8, c - 4)});
    // The first point is repeated at the end so that stroking the same array closes the outline.
    // The disc covers g + 1 to g + 8 and c - 4 to c + 3, 8 points each way.
    const std::array disc{ZKPointMake(g + 1, c + 1), ZKPointMake(g + 1, c - 2), ZKPointMake(g + 3, c - 4),
                          ZKPointMake(g + 6, c - 4), ZKPointMake(g + 8, c - 2), ZKPointMake(g + 8, c + 1),
                          ZKPointMake(g + 6, c + 3), ZKPointMake(g + 3, c + 3), ZKPointMake(g + 1, c + 1)};
    if (m_button.setsColorOrPattern(ZKColorSlot::Background))
        useColor(ZKColorSlot::Background);
    else
        useFixed(isMarkPressed() ? m_context.getGray() : m_context.getWhite());
    // Filled and then stroked, so that the points on its edge are painted as well. A disabled
    // circle is left open.
    if (!m_button.isDisabled()) {
        fillPoints(disc);
        strokePoints(disc);
    }
    if (!hilited)
        return;
    if (m_button.setsColorOrPattern(ZKColorSlot::Hilite))
        useColor(ZKColorSlot::Hilite);
    else if (m_button.isDisabled())
        useColor(ZKColorSlot::Bottom);
    else
        useFixed(m_pressedLook && is(ZKButtonState::Armed) ? m_context.getWhite() : m_context.getBlack());
    // Two crossing bars make a 4 by 4 dot without its corners. It covers g + 3 to g + 6 and c - 2
    // to c + 1, which leaves 2 points of the disc on each side.
    const ZKRectangle dot[] = {rectOf(g + 3, c - 1, 4, 2), rectOf(g + 4, c - 2, 2, 4)};
    m_context.fillRects(dot);
}

// A closed outline with corners cut by 2 points. As right() and bottom() lie one past the last
// point, a 60 by 20 rect at 0, 0 runs from (2, 0) to (57, 0), then (59, 2), and so on round.
void ZKButtonPainter::drawMacFrame(const ZKRectangle& rect)
{
    int32_t x = rect.x, y = rect.y, r = rect.right(), b = rect.bottom();
    useFixed(m_button.isDisabled() ? m_context.getGray() : m_context.getBlack());
    strokePoints(std::array{ZKPointMake(x + 2, y), ZKPointMake(r - 3, y), ZKPointMake(r - 1, y + 2),
                            ZKPointMake(r - 1, b - 3), ZKPointMake(r - 3, b - 1), ZKPointMake(x + 2, b - 1),
                            ZKPointMake(x, b - 3), ZKPointMake(x, y + 2), ZKPointMake(x + 2, y)});
}

// Works inside the outline of drawMacFrame, with two shaded lines along the bottom and right.
// Hilited, the two lines exchange their colours and the light edge is left out, which makes the
// button look pushed in.
void ZKButtonPainter::drawMacBevel(const ZKRectangle& rect)
{
    int32_t x = rect.x, y = rect.y, r = rect.right(), b = rect.bottom();
    bool hilited = m_button.isHilited();
    if (hilited)
        useFixed(kFrameGray);
    else
        useColor(ZKColorSlot::Bottom);
    strokePoints(std::array{ZKPointMake(x + 1, b - 3), ZKPointMake(r - 4, b - 3), ZKPointMake(r - 4, b - 4),
                            ZKPointMake(r - 3, b - 4), ZKPointMake(r - 3, y + 1)});
    if (!hilited) {
        useColor(ZKColorSlot::Top);
        // The path steps to (x + 3, y + 3) and back to thicken the lit corner by one point.
        strokePoints(std::array{ZKPointMake(x + 2, b - 3), ZKPointMake(x + 2, y + 2), ZKPointMake(x + 3, y + 3),
                                ZKPointMake(x + 2, y + 2), ZKPointMake(r - 3, y + 2)});
    }
    if (hilited)
        useColor(ZKColorSlot::Bottom);
    else
        useFixed(kFrameGray);
    strokePoints(std::array{ZKPointMake(x + 2, b - 2), ZKPointMake(r - 3, b - 2), ZKPointMake(r - 3, b - 3),
                            ZKPointMake(r - 2, b - 3), ZKPointMake(r - 2, y + 2)});
}

// The corners are cut by 3 points, one more than in drawMacFrame. A disabled button gets the
// outline alone, without the shaded band.
void ZKButtonPainter::drawMacDefaultRing(const ZKRectangle& rect)
{
    int32_t x = rect.x, y = rect.y, r = rect.right(), b = rect.bottom();
    const std::array outline{ZKPointMake(x + 3, y),     ZKPointMake(r - 4, y),     ZKPointMake(r - 1, y + 3),
                             ZKPointMake(r - 1, b - 4), ZKPointMake(r - 4, b - 1), ZKPointMake(x + 3, b - 1),
                             ZKPointMake(x, b - 4),     ZKPointMake(x, y + 3),     ZKPointMake(x + 3, y)};
    if (m_button.isDisabled()) {
        useFixed(m_context.getGray());
        strokePoints(outline);
        return;
    }
    useFixed(m_context.getBlack());
    strokePoints(outline);
    useColor(ZKColorSlot::Bottom);
    // The band lies 2 points inside the outline. The short steps back and forth at the corners are
    // deliberate: they fill in the points that a single diagonal would leave open.
    strokePoints(std::array{
        ZKPointMake(x + 4, y + 2), ZKPointMake(r - 5, y + 2), ZKPointMake(r - 5, y + 3), ZKPointMake(r - 4, y + 3),
        ZKPointMake(r - 4, y + 4), ZKPointMake(r - 3, y + 3), ZKPointMake(r - 3, b - 4), ZKPointMake(r - 4, b - 5),
        ZKPointMake(r - 4, b - 4), ZKPointMake(r - 5, b - 4), ZKPointMake(r - 4, b - 3), ZKPointMake(x + 2, b - 3),
        ZKPointMake(x + 4, b - 4), ZKPointMake(x + 3, b - 4), ZKPointMake(x + 3, b - 5), ZKPointMake(x + 2, b - 4),
        ZKPointMake(x + 2, y + 4), ZKPointMake(x + 3, y + 4), ZKPointMake(x + 3, y + 3), ZKPointMake(x + 4, y + 3)});
    useFixed(kFrameGray);
    strokePoints(std::array{ZKPointMake(x + 3, b - 2), ZKPointMake(r - 4, b - 2), ZKPointMake(r - 2, b - 4),
                            ZKPointMake(r - 2, y + 3)});
}

// A standard button asks for the theme's push button, other kinds for its bevel button. With no
// theme for that type, the Macintosh frame is drawn, and the bevel only when enabled.
void ZKButtonPainter::drawThemedPushButton(const ZKRectangle& rect)
{
    ZKWidgetType type =
        m_button.kind() == ZKButtonKind::Standard ? ZKWidgetType::PushButton : ZKWidgetType::BevelButton;
    if (ZKTheme* theme = ZKThemeForWidget(type)) {
        ZKWidgetInfo info = widget(type);
        if (is(ZKButtonState::DefaultLook))
            info.state |= kZKWidgetStateDefault;
        ZKControl* pressed = ZKControl::mouseControl();
        // While a mouse button is held on another button of the same stack and the mouse is over
        // this one, this one is drawn inactive. The position is read from the pressed button, and
        // the same stack is required so that it can be compared with this button's rectangle.
        if (pressed && pressed != &m_button && pressed->is(ZKObjectType::Button) &&
            pressed->getStack() == m_button.getStack() && gZKInput.buttons != 0 &&
            ZKRectangleContainsPoint(m_control, pressed->mousePosition().x, pressed->mousePosition().y))
            info.state |= kZKWidgetStateInactive;
        theme->drawWidget(m_context, info, rect);
        return;
    }
    drawMacFrame(rect);
    if (!m_button.isDisabled())
        drawMacBevel(rect);
}
