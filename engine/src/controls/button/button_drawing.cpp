// Drawing a button: its layer, body, frame, default ring, label, icon, focus and mark, in the native theme or one of
// the emulated looks; and the state that the theme is given.
#include "controls/button/button_painter.h"

#include "controls/field/field.h"
#include "controls/image/image.h"

#include "foundation/name.h"
#include "foundation/string.h"
#include "render/font.h"
#include "render/theme_style.h"
#include "runloop/input_globals.h"
#include "support/text_bridge.h"

#include <cmath>

namespace {

// Painting goes from back to front over one set of rectangles. The ZKButtonPainter constructor
// settles the choices that follow from theme, look and flags. paint() then computes the rectangles
// and draws body, default ring, frame, icon, label and mark in that order. The steps share the
// graphics context, so the colour picked by chooseLabelColor stays current for the label, and
// m_iconDrawn keeps later steps from drawing an icon that an earlier one has placed.
// ZKButton::draw wraps a painter in a layer and a clip, while the remaining ZKButton methods
// report state, control type and shape to the theme and to callers.
constexpr uint16_t kRoundRectCorners = 15;
constexpr int16_t kMacDefaultRingOutset = 3;
constexpr int16_t kMotifDefaultRingOutset = 4;
// A left-aligned label of the native theme starts this much further in.
constexpr int16_t kThemeLabelIndent = 5;
// Option and combo-box menus keep this much room for their arrow when their label is centred.
constexpr int16_t kOptionLabelShift = 12;

// Sizes are held at zero or above, so callers may subtract freely: a body 5 wide that loses 8 to
// its shadow becomes 0 wide, not -3.
ZKRectangle rectOf(int32_t x, int32_t y, int32_t width, int32_t height)
{
    return ZKRectangleMake(x, y, std::max(0, width), std::max(0, height));
}

// Where a picture of that size goes in the area: against a side or a corner, in the middle, or stretched to it.
ZKRectangle placeByGravity(const ZKRectangle& area, int32_t width, int32_t height, ZKIconGravity gravity)
{
    using enum ZKIconGravity;
    // An empty picture must leave here, because the scales below divide by its width and height.
    if (gravity == Resize || width == 0 || height == 0)
        return area;
    // The smaller scale fits the whole picture in the area, the larger one covers the area. A 40
    // by 40 picture in a 100 by 50 area has scales 2.5 and 1.25: ResizeAspect gives 50 by 50,
    // ResizeAspectFill gives 100 by 100, which sticks out above and below and relies on the
    // caller's clip.
    if (gravity == ResizeAspect || gravity == ResizeAspectFill) {
        float scaleX = float(area.width) / float(width);
        float scaleY = float(area.height) / float(height);
        float scale = gravity == ResizeAspect ? std::min(scaleX, scaleY) : std::max(scaleX, scaleY);
        width = static_cast<int32_t>(std::lround(width * scale));
        height = static_cast<int32_t>(std::lround(height * scale));
    }
    // The middle is the starting point for both axes, and a side then overrides just its own axis.
    // So Left stays centred vertically, while TopLeft replaces both values.
    int32_t x = area.x + (area.width - width) / 2;
    int32_t y = area.y + (area.height - height) / 2;
    if (gravity == Left || gravity == TopLeft || gravity == BottomLeft)
        x = area.x;
    if (gravity == Right || gravity == TopRight || gravity == BottomRight)
        x = area.right() - width;
    if (gravity == Top || gravity == TopLeft || gravity == TopRight)
        y = area.y;
    if (gravity == Bottom || gravity == BottomLeft || gravity == BottomRight)
        y = area.bottom() - height;
    return rectOf(x, y, width, height);
}

// These kinds share the rectangular body fill; fillBody deals with round rectangles and ovals
// before it asks.
bool isStandardFamily(ZKButtonKind kind)
{
    return kind == ZKButtonKind::Standard || kind == ZKButtonKind::Checkbox || kind == ZKButtonKind::RadioButton ||
           kind == ZKButtonKind::Menu || kind == ZKButtonKind::Rectangle;
}

} // namespace

// The flags worked out here depend on one another, so their order matters: m_themedBody feeds
// m_themeColors, and m_optionBevel must be known before m_pressedLook is chosen.
ZKButtonPainter::ZKButtonPainter(ZKButton& button, ZKGraphicsContext& context)
    : m_button(button), m_context(context), m_theme(gZKAppearance.theme), m_look(gZKAppearance.lookAndFeel),
      m_macEmulation(ZKLookIsEmulatedMacintosh())
{
    ZKButtonKind kind = button.kind();
    m_checkOrRadio = button.isCheckOrRadio();
    // A themed body needs all of this at once. One deviation, such as a shadow or AutoArm, sends
    // the button back to the ordinary fill and bevel.
    bool plainFrame = button.hasFlag(ZKObjectFlag::ShowBorder) && button.hasFlag(ZKObjectFlag::ThreeD) &&
                      button.hasFlag(ZKObjectFlag::Opaque) && !has(ZKButtonFlag::AutoArm) &&
                      !button.hasFlag(ZKObjectFlag::Shadow);
    // Having a theme is not enough: it must also handle the widget type that matches the kind.
    // Without a theme, the Macintosh emulation counts as themed for a button of whatever kind with
    // a plain frame.
    if (m_theme)
        m_themedBody = plainFrame && ((kind == ZKButtonKind::Standard && ZKThemeForWidget(ZKWidgetType::PushButton)) ||
                                      (kind == ZKButtonKind::Rectangle && ZKThemeForWidget(ZKWidgetType::BevelButton)));
    else
        m_themedBody = plainFrame && m_macEmulation;
    // A background colour or pattern set on the button wins over the theme's colours. The code
    // that draws the themed look therefore tests this flag together with m_themedBody.
    m_themeColors = m_themedBody && !button.setsColorOrPattern(ZKColorSlot::Background);
    bool optionOrCombo = button.isMenu(ZKMenuMode::Option) || button.isMenu(ZKMenuMode::ComboBox);
    m_optionBevel = optionOrCombo && m_macEmulation;
    if (m_optionBevel || isMotif())
        m_pressedLook = false;
    else if (optionOrCombo)
        m_pressedLook = !(button.isMenu(ZKMenuMode::Option) && m_theme);
    else
        m_pressedLook = has(ZKButtonFlag::AutoArm) && is(ZKButtonState::Armed) && !has(ZKObjectFlag::ShowBorder);
    bool pressable = kind == ZKButtonKind::Standard || (m_checkOrRadio && has(ZKButtonFlag::ShowIcon));
    // The conditional operator applies to the whole chain of conditions. In the Windows look a
    // hilited 3D push button moves its icon and label by one pixel right and down, and fillBody
    // then leaves out the hilite fill because this offset is not 0.
    m_pressOffset =
        isWindows() && has(ZKObjectFlag::ThreeD) && button.isHilited() && pressable ? int16_t(1) : int16_t(0);
    if (ZKFont* font = button.font()) {
        m_ascent = ZKFontGetAscent(font);
        m_descent = ZKFontGetDescent(font);
        m_leading = ZKFontGetLeading(font);
    }
}

void ZKButtonPainter::useColor(ZKColorSlot slot, ZKPaintChoice choice) const
{
    m_button.setForegroundForDrawing(m_context, slot, choice);
}

void ZKButtonPainter::useFixed(const ZKColor& color) const
{
    m_context.setForeground(color);
    m_context.setFillStyle(ZKFillStyle::Solid);
}

void ZKButtonPainter::strokePoints(std::span<const ZKPoint> points) const
{
    m_context.drawLines(points);
}

void ZKButtonPainter::fillPoints(std::span<const ZKPoint> points) const
{
    m_context.fillPolygon(points);
}

// The type has to be filled in before getWidgetState is called, since the state of a push or bevel
// button follows different rules from that of a checkbox. The mixed attribute is added separately,
// as it is not part of the state bits.
ZKWidgetInfo ZKButtonPainter::widget(ZKWidgetType type) const
{
    ZKWidgetInfo info{.type = type, .object = &m_button};
    info.state = m_button.getWidgetState(info);
    if (m_button.getCardHilite(0) == ZKHilite::Mixed)
        info.attributes |= kZKWidgetAttributeMixed;
    return info;
}

void ZKButtonPainter::paint(const ZKRectangle& dirty)
{
    computeRectangles();
    // The focus border goes first, so that the body and frame paint over it wherever they overlap.
    // A button that has AutoArm but no border gets none.
    if (isMotif() && is(ZKObjectState::Focused) && !(has(ZKButtonFlag::AutoArm) && !has(ZKObjectFlag::ShowBorder)) &&
        !m_button.hasExtraFlag(ZKObjectExtraFlag::NoFocusBorder) && !m_button.isMenu(ZKMenuMode::Tabbed))
        m_button.drawFocusBorder(m_context, dirty);
    // A combo box with an entry field leaves its text to that field. Only the frame is drawn here,
    // and the early return skips body, ring, label and mark.
    if (ZKField* entry = m_button.entryField()) {
        drawComboBoxFrame(m_body);
        entry->draw(m_context, dirty, ZKControlDrawing::OnCard);
        return;
    }
    drawBody();
    drawDefaultRing();
    drawFrame();
    chooseLabelColor();
    drawIconWithGravity();
    drawLabel();
    // chooseLabelColor leaves a stippled fill in the context for a disabled Motif button. It has
    // to be put back to solid here, or the mark would be filled with the stipple too.
    if (isMotif() && m_button.isDisabled())
        m_context.setFillStyle(ZKFillStyle::Solid);
    drawMark();
}

void ZKButtonPainter::computeRectangles()
{
    m_control = m_button.rect();
    m_body = m_control;
    uint16_t labelWidth = m_button.m_labelWidth;
    // The label width is a column at the left of the control that holds the button's name. The
    // body starts after it: a control at x 10, 200 wide, with a label width of 60 has its body at
    // x 70, 140 wide.
    if (labelWidth != 0) {
        m_body.x = static_cast<int16_t>(m_body.x + labelWidth);
        m_body.width = static_cast<uint16_t>(std::max(0, m_body.width - labelWidth));
    }
    // The shadow takes its band out of the body, on the side the offset points to. A 100 by 30
    // body at 10, 10 with offset 4 becomes 96 by 26 at the same place; with offset -4 it becomes
    // 96 by 26 at 14, 14, leaving the band at the left and top.
    if (m_button.hasFlag(ZKObjectFlag::Shadow)) {
        int32_t offset = m_button.shadowOffset();
        if (offset < 0) {
            m_body = rectOf(m_body.x - offset, m_body.y - offset, m_body.width + offset, m_body.height + offset);
        } else {
            m_body = rectOf(m_body.x, m_body.y, m_body.width - offset, m_body.height - offset);
        }
    }
    m_labelArea = m_body;
}

void ZKButtonPainter::drawBody()
{
    if (!m_button.hasFlag(ZKObjectFlag::Opaque))
        return;
    // The theme draws the whole of a push button or a bevel button with the frame.
    if (m_theme && m_themeColors)
        return;
    ZKRectangle body = m_body;
    // A rounded body is inset by half the border so that it reaches under its outline, while other
    // bordered bodies stop at the inner edge of the frame. With a border of 4 that is 2 against 4
    // pixels. A body in theme colours is passed on whole, because fillBody insets it by 1 itself.
    uint16_t border = m_button.borderWidth();
    if (m_button.kind() == ZKButtonKind::RoundRect && has(ZKObjectFlag::ShowBorder))
        body = ZKRectangleInset(body, border / 2);
    else if (has(ZKObjectFlag::ShowBorder) && !(m_themedBody && m_themeColors))
        body = ZKRectangleInset(body, border);
    fillBody(body);
}

void ZKButtonPainter::fillBody(ZKRectangle body)
{
    bool hilited = m_button.isHilited();
    bool armed = is(ZKButtonState::Armed);
    bool border = has(ZKObjectFlag::ShowBorder);
    // Three cases light the body: hilited with HiliteFill, armed with ArmFill, and, outside Motif,
    // armed without a border. The last one needs no fill flag, so borderless menu items light up
    // when armed.
    bool lit = (hilited && has(ZKButtonFlag::HiliteFill)) || (armed && has(ZKButtonFlag::ArmFill)) ||
               (armed && !isMotif() && !border);
    bool hilite = false;
    bool armedArgument = false;
    // The hilite fill is held back where something else already shows the press: the one-pixel
    // shift of the Windows look, or the mark of a checkbox or radio button without an icon.
    if (lit && m_pressOffset == 0 && !(m_checkOrRadio && !has(ZKButtonFlag::ShowIcon))) {
        hilite = true;
        armedArgument = m_pressedLook || (armed && !border && !m_optionBevel);
    } else if (m_pressedLook) {
        // In the pressed look the hilite follows the focus, but an open menu drops it although it
        // may still be focused.
        hilite = is(ZKObjectState::Focused) && !is(ZKButtonState::MenuOpen);
        armedArgument = true;
    } else if (m_optionBevel) {
        hilite = is(ZKButtonState::MenuOpen);
    } else {
        armedArgument = armed && !border;
    }

    switch (m_button.kind()) {
    case ZKButtonKind::RoundRect:
        useColor(ZKColorSlot::Background, {.hilited = hilite, .alternate = armedArgument});
        m_context.fillRoundRect(body, kRoundRectCorners);
        return;
    case ZKButtonKind::Oval:
        useColor(ZKColorSlot::Background, {.hilited = hilite, .alternate = armedArgument});
        m_context.fillArc(body, 0, 360);
        return;
    default:
        break;
    }
    if (!isStandardFamily(m_button.kind()))
        return;
    // Reached only without a theme, since drawBody has already returned for theme colours when
    // there is one. A hilited body is filled and finished here, with the button's own hilite
    // colour if it sets one and grey otherwise; one that is not hilited goes on to the ordinary
    // fill, inset by 1.
    if (m_themedBody && m_themeColors) {
        body = ZKRectangleInset(body, 1);
        if (hilited) {
            if (m_button.setsColorOrPattern(ZKColorSlot::Hilite))
                useColor(ZKColorSlot::Hilite);
            else
                useFixed(m_context.getGray());
            m_context.fillRect(body);
            return;
        }
    }
    // The hilited test comes first on purpose: themeBackgroundCovers hands the area to the theme,
    // and a hilited button needs its own fill instead.
    if (m_theme && !hilited && themeBackgroundCovers(body))
        return;
    // A hilited tabbed button skips the test above, so the tab pane is checked again here. Without
    // one, the fill starts below the row of tabs: an ascent of 12 gives a row of 19, so the body
    // moves down by 19 and loses 19 in height, keeping its bottom edge.
    if (m_button.isMenu(ZKMenuMode::Tabbed)) {
        if (ZKThemeForWidget(ZKWidgetType::TabPane))
            return;
        int32_t tabRow = static_cast<int32_t>(m_ascent) + 8 - 1;
        body = rectOf(body.x, body.y + tabRow, body.width, body.height - tabRow);
    }
    useColor(ZKColorSlot::Background, {.hilited = hilite, .alternate = armedArgument});
    m_context.fillRect(body);
}

// The answer tells fillBody whether to stop. It is more than a query, because the theme's
// drawBackground is called on the way; for a themed tab pane that call is skipped.
bool ZKButtonPainter::themeBackgroundCovers(const ZKRectangle& body)
{
    if (m_button.isMenu(ZKMenuMode::Tabbed) && ZKThemeForWidget(ZKWidgetType::TabPane))
        return true;
    return m_theme->drawBackground(m_context, body, body, m_button);
}

// The ring lies outside the body, which is why the insets are negative. With a theme there is no
// separate ring.
void ZKButtonPainter::drawDefaultRing()
{
    if (!is(ZKButtonState::DefaultLook) || m_theme)
        return;
    uint16_t border = m_button.borderWidth();
    if (isWindows()) {
        m_button.drawBorderOutline(m_context, ZKRectangleInset(m_body, -1), 1, ZKColorSlot::Foreground);
    } else if (m_macEmulation) {
        drawMacDefaultRing(ZKRectangleInset(m_body, -kMacDefaultRingOutset));
    } else {
        // Half the border, rounded down, is the thickness of both the bevel and the outline: a
        // border of 3 gives 1.
        ZKRectangle ring = ZKRectangleInset(m_body, -kMotifDefaultRingOutset);
        m_button.drawBorder(m_context, ring, ZKBorderStyle::Sunken, border / 2);
        m_button.drawBorderOutline(m_context, ring, border / 2, ZKColorSlot::Border);
    }
}

void ZKButtonPainter::drawFrame()
{
    switch (m_button.kind()) {
    case ZKButtonKind::Standard:
    case ZKButtonKind::Checkbox:
    case ZKButtonKind::RadioButton:
    case ZKButtonKind::Rectangle:
        return drawStandardFrame();
    case ZKButtonKind::RoundRect: {
        uint16_t width = m_button.borderWidth();
        // The zero test also protects the line width below: 0 - 1 cast to uint16_t would be 65535.
        if (width == 0 || !has(ZKObjectFlag::ShowBorder))
            return;
        m_context.setLineAttributes({.width = static_cast<uint16_t>(width - 1)});
        useColor(ZKColorSlot::Foreground);
        m_context.drawRoundRect(m_body, kRoundRectCorners, ZKShapeInset::HalfLine);
        // The line attributes stay in the context, so they are set back to their defaults before
        // the next step draws.
        m_context.setLineAttributes({});
        return;
    }
    case ZKButtonKind::Oval: {
        bool armedOrFocused = is(ZKButtonState::Armed) || is(ZKObjectState::Focused);
        // An oval without ShowBorder still gets its outline for a moment, while it is hilited with
        // HiliteBorder, or armed or focused with ArmBorder.
        if ((has(ZKButtonFlag::HiliteBorder) && m_button.isHilited()) || has(ZKObjectFlag::ShowBorder) ||
            (has(ZKButtonFlag::ArmBorder) && armedOrFocused)) {
            useColor(ZKColorSlot::Foreground);
            m_context.drawArc(m_body, 0, 360);
        }
        return;
    }
    case ZKButtonKind::Menu:
        break;
    }
    switch (m_button.menuMode()) {
    case ZKMenuMode::Tabbed:
        return drawTabs(m_body);
    case ZKMenuMode::Option:
        return drawOptionFrame(m_body, m_labelArea);
    case ZKMenuMode::ComboBox:
        return drawComboBoxFrame(m_body);
    // A cascade button is framed only with AutoArm; its arrow is drawn later, together with the
    // label.
    case ZKMenuMode::Cascade:
        if (has(ZKButtonFlag::AutoArm))
            drawStandardFrame();
        return;
    default:
        break;
    }
    // Outside Motif, a menu button without a border gains the pulldown frame while it is armed,
    // except under the NativeToolkit theme.
    bool armedUnframed = !isMotif() && is(ZKButtonState::Armed) && !has(ZKObjectFlag::ShowBorder) &&
                         !(m_theme && m_theme->getThemeId() == ZKThemeId::NativeToolkit);
    if (has(ZKObjectFlag::ShowBorder) || armedUnframed)
        drawPulldownFrame(m_body);
}

void ZKButtonPainter::drawStandardFrame()
{
    // The body casts the shadow: its strips fill the band of the control that the offset took from the body, where
    // strips cast by the whole control would lie outside it and never show.
    if (has(ZKObjectFlag::Shadow))
        m_button.drawShadow(m_context, m_body, m_button.shadowOffset());
    uint16_t border = m_button.borderWidth();
    bool armedOrFocused = is(ZKButtonState::Armed) || is(ZKObjectState::Focused);
    // Where the theme draws the mark, the mark alone shows the hilite.
    bool themeMark = m_checkOrRadio && !has(ZKButtonFlag::ShowIcon) &&
                     ZKThemeForWidget(m_button.kind() == ZKButtonKind::Checkbox ? ZKWidgetType::Checkbox
                                                                                : ZKWidgetType::RadioButton);
    bool hiliteBorder = has(ZKButtonFlag::HiliteBorder) && m_button.isHilited() && !themeMark;
    // Without ThreeD there is a flat outline or nothing, and none of the bevel and theme choices
    // further down apply.
    if (!has(ZKObjectFlag::ThreeD)) {
        if (hiliteBorder || has(ZKObjectFlag::ShowBorder) || (has(ZKButtonFlag::ArmBorder) && armedOrFocused))
            m_button.drawBorderOutline(m_context, m_body, border, ZKColorSlot::Border);
        return;
    }
    // Motif shows an armed AutoArm button as if it were hilited, provided it has ArmBorder.
    // Checkboxes and radio buttons are left out because their mark carries the state.
    if (!hiliteBorder && has(ZKButtonFlag::AutoArm) && is(ZKButtonState::Armed) && !m_checkOrRadio && isMotif() &&
        has(ZKButtonFlag::ArmBorder))
        hiliteBorder = true;
    auto kindFor = [&](bool sunken) {
        if (sunken)
            return ZKBorderStyle::Sunken;
        return m_body.height <= border ? ZKBorderStyle::SunkenButton : ZKBorderStyle::Raised;
    };
    if (!hiliteBorder) {
        // Without ShowBorder the frame is left out, unless this is Motif and ArmBorder meets an
        // armed or focused button.
        if (!has(ZKObjectFlag::ShowBorder) && !(isMotif() && has(ZKButtonFlag::ArmBorder) && armedOrFocused))
            return;
        if (m_themedBody && m_themeColors)
            return drawThemedPushButton(m_body);
        m_button.drawBorder(m_context, m_body, kindFor(false), border);
        return;
    }
    if (m_themedBody && m_themeColors)
        return drawThemedPushButton(m_body);
    // Outside Motif, a hilited default button with a border of exactly 2 gets a plain rectangle in
    // the bottom colour instead of a bevel. Other widths go on to the bevel.
    if (!isMotif() && is(ZKButtonState::DefaultLook) && border == 2) {
        useColor(ZKColorSlot::Bottom);
        m_context.drawRect(m_body);
        return;
    }
    // A button with a permanent border sinks when it is hilited. One whose border appears only for
    // the hilite is raised instead, as there was no frame before that could sink.
    m_button.drawBorder(m_context, m_body,
                        has(ZKObjectFlag::ShowBorder) ? ZKBorderStyle::SunkenButton : ZKBorderStyle::Raised, border);
}

// This has to run after the body and frame, which change the foreground colour, and before
// drawLabel, which draws with whatever colour is current. The first matching case wins, so being
// disabled overrides every hilite.
void ZKButtonPainter::chooseLabelColor()
{
    if (m_button.isDisabled()) {
        if (isMotif()) {
            useColor(ZKColorSlot::Foreground);
            m_context.setFillStyle(ZKFillStyle::Stippled);
        } else if (isWindows()) {
            useColor(ZKColorSlot::Top);
        } else {
            useFixed(m_context.getGray());
        }
        return;
    }
    bool armed = is(ZKButtonState::Armed);
    // Arming an item of a menu gives it the focus of its menu, which shows as the same hilite.
    bool focusLike = is(ZKObjectState::Focused) || m_button.itemKind() == ZKMenuItemKind::Item;
    bool focusedPressed = m_pressedLook && focusLike && !is(ZKButtonState::MenuOpen);
    bool themedHilite = m_themedBody && m_themeColors && m_button.isHilited() && !m_theme;
    bool menuArmed = !isMotif() && m_button.kind() == ZKButtonKind::Menu && has(ZKObjectFlag::Opaque) &&
                     !has(ZKObjectFlag::ShowBorder) && armed;
    // In these cases the label would otherwise stand on a hilited or pressed fill in its normal
    // colour, so it takes the button background colour instead.
    if (focusedPressed || themedHilite || menuArmed) {
        useColor(ZKColorSlot::ButtonBackground, {.alternate = armed});
        return;
    }
    // Our theme fills the default button with its accent colour, on which the label is white.
    bool onAccent =
        m_theme && m_themedBody && m_themeColors && m_button.kind() == ZKButtonKind::Standard &&
        (is(ZKButtonState::DefaultLook) || (m_button.isHilited() && m_button.kind() == ZKButtonKind::Rectangle));
    // A foreground colour set on the button is respected even on the accent.
    if (onAccent && !m_button.setsColorOrPattern(ZKColorSlot::Foreground)) {
        useFixed(kZKColorWhite);
        return;
    }
    useColor(ZKColorSlot::Foreground);
}

// Null both when ShowIcon is off and when there is no image, so callers need just one test.
ZKImage* ZKButtonPainter::icon() const
{
    return has(ZKButtonFlag::ShowIcon) ? m_button.iconImage() : nullptr;
}

// The icon centred on a point, at its own size.
void ZKButtonPainter::drawIconAt(float x, float y)
{
    ZKImage* image = icon();
    if (!image || m_iconDrawn)
        return;
    // Rounding down keeps the result steady for odd sizes and for negative coordinates: a 15 wide
    // icon centred on x 50 starts at floor(42.5), which is 42, and the press offset is added after
    // that.
    const ZKRectangle& size = image->rect();
    auto left = static_cast<int32_t>(std::floor(x - size.width / 2.0f)) + m_pressOffset;
    auto top = static_cast<int32_t>(std::floor(y - size.height / 2.0f)) + m_pressOffset;
    image->drawAsIcon(m_context, rectOf(left, top, size.width, size.height), m_button.isHilited());
    m_iconDrawn = true;
}

// This places the icon in the whole control rather than the body, within margins and border. It
// runs before the label, so setting m_iconDrawn keeps drawLabel and drawMark from placing the icon
// again and the text where it was.
void ZKButtonPainter::drawIconWithGravity()
{
    ZKImage* image = icon();
    ZKIconGravity gravity = m_button.iconGravity();
    if (!image || gravity == ZKIconGravity::None)
        return;
    const ZKMargins& margins = m_button.margins();
    int32_t border = m_button.borderWidth();
    int32_t left = m_control.x + margins.left + border;
    int32_t top = m_control.y + margins.top + border;
    int32_t right = m_control.right() - margins.right - border;
    int32_t bottom = m_control.bottom() - margins.bottom - border;
    // An area with no room collapses to its middle.
    if (right < left)
        left = right = (left + right) / 2;
    if (bottom < top)
        top = bottom = (top + bottom) / 2;
    ZKRectangle area = rectOf(left, top, right - left, bottom - top);
    // The clip cuts off whatever a filling or oversized picture has outside the area. The scoped
    // state removes the clip again and keeps the label colour chosen earlier.
    ZKScopedGraphicsState state(m_context);
    m_context.clipToRect(area);
    image->drawAsIcon(m_context, placeByGravity(area, image->rect().width, image->rect().height, gravity),
                      m_button.isHilited());
    m_iconDrawn = true;
}

void ZKButtonPainter::drawLabel()
{
    ZKRef<ZKStringRef> text = m_button.getLabelText();
    ZKFont* font = m_button.font();
    if (!has(ZKButtonFlag::ShowName) || ZKStringIsEmpty(text) || m_button.itemKind() == ZKMenuItemKind::Separator ||
        !font)
        return;
    const ZKMargins& margins = m_button.margins();
    const ZKRectangle& r = m_labelArea;
    float cx = r.x + margins.left + (r.width - margins.left - margins.right) / 2.0f;
    float cy = r.y + margins.top + (r.height - margins.top - margins.bottom) / 2.0f;
    std::vector<ZKRef<ZKStringRef>> lines = ZKStringPieces(text, '\n');
    if (lines.empty())
        return;
    // One line is centred by its ascent and descent alone; several are centred as a block that
    // includes the leading. With ascent 12, descent 3 and leading 2, one line around cy 20 has its
    // baseline at round(24.5) = 25, and two lines around cy 40 have theirs at 1 + (40 - 17) + 12 =
    // 36 and at 53.
    float lineHeight = m_ascent + m_descent + m_leading;
    auto count = static_cast<float>(lines.size());
    float y = lines.size() == 1 ? std::round(cy + (m_ascent - m_descent) * 0.5f)
                                : m_leading * 0.5f + (cy - count * lineHeight * 0.5f) + m_ascent;

    ZKScopedGraphicsState state(m_context);
    m_context.clipToRect(m_control);
    // The icon must be placed before the loop, because a centred label has its baseline moved down
    // to make room for it.
    placeIconBesideLabel(cx, cy, y, count * lineHeight);
    uint32_t mnemonic = m_button.m_mnemonic;
    for (size_t index = 0; index < lines.size(); ++index) {
        ZKStringRef line = lines[index];
        float width = ZKFontMeasureTextFloat(font, line);
        // labelLineX may change y, so the baseline can only be read after this call. Since y
        // carries on to the next line, the change applies to the lines that follow as well.
        int32_t x = labelLineX(index, width, cx, y);
        int32_t baseline = static_cast<int32_t>(y);
        // A disabled label looks engraved: a copy in the top colour goes one pixel right and down,
        // and the label itself is drawn over it.
        if (isWindows() && m_button.isDisabled() && !m_labelColorSet) {
            useColor(ZKColorSlot::Top);
            drawLabelLine(x + 1 + m_pressOffset, baseline + 1 + m_pressOffset, line, mnemonic);
            // The bottom colour, which is black unless something sets it, would make the label look enabled; the
            // engraved label of this look is grey.
            if (m_button.getEffectiveColorValue(ZKColorSlot::Bottom))
                useColor(ZKColorSlot::Bottom);
            else
                useFixed(m_context.getGray());
        }
        drawLabelLine(x + m_pressOffset, baseline + m_pressOffset, line, mnemonic);
        if (m_button.isMenu(ZKMenuMode::Cascade) && !m_labelColorSet)
            drawCascadeArrow(m_body, m_control.y, m_control.height);
        if (isWindows() && is(ZKObjectState::Focused) && !has(ZKButtonFlag::AutoArm) && !m_pressedLook)
            drawWindowsFocus(x, baseline, width, static_cast<uint32_t>(lines.size()));
        // The mnemonic counts characters from 1 over the whole text, line breaks included. For
        // "Save" and "All" on two lines, mnemonic 6 is past the first line; 6 - 5 leaves 1, the A
        // of the second. A mnemonic that falls in or before the line just drawn becomes 0, which
        // underlines nothing further.
        uint32_t consumed = ZKStringGetLength(line) + 1;
        mnemonic = mnemonic > consumed ? mnemonic - consumed : 0;
        y += lineHeight;
    }
    // The name goes in the column that computeRectangles took from the left of the body, so it is
    // placed from the control and not from the label area.
    if (m_button.m_labelWidth != 0 && !ZKNameIsEmpty(m_button.name())) {
        useColor(ZKColorSlot::Foreground);
        m_context.drawText(
            m_control.x + margins.left,
            static_cast<int16_t>(lines.size() == 1 ? std::round(cy + (m_ascent - m_descent) * 0.5f) : m_ascent),
            ZKNameGetString(m_button.name()), font);
    }
}

// Where a line of the label begins, by the alignment and the kind of button. Beside the mark of a checkbox in the
// Windows 95 look the first line also moves down by one, through `y`.
int32_t ZKButtonPainter::labelLineX(size_t index, float width, float cx, float& y) const
{
    const ZKMargins& margins = m_button.margins();
    const ZKRectangle& r = m_labelArea;
    uint16_t height = m_control.height;
    int32_t x = r.x + margins.left + m_button.borderWidth() - 2;
    switch (m_button.textAlign()) {
    case ZKTextAlign::Center:
        x = static_cast<int32_t>(std::floor(cx - width / 2));
        if (m_button.isMenu(ZKMenuMode::Option) || m_button.isMenu(ZKMenuMode::ComboBox))
            x -= kOptionLabelShift;
        if (m_button.isMenu(ZKMenuMode::Cascade))
            x -= height / 2;
        // This replaces the shifted position instead of adding to it, so the arrow's room from
        // above does not count for option menus in these looks.
        if (m_button.isMenu(ZKMenuMode::Option) && (m_macEmulation || (isWindows() && !m_labelColorSet)))
            x = static_cast<int32_t>(m_control.x + (m_control.width - margins.left) / 2 - width / 2);
        return x;
    case ZKTextAlign::Right:
        x = static_cast<int32_t>(r.x + r.width - margins.right - width - (m_button.borderWidth() - 2));
        if (m_button.isMenu(ZKMenuMode::Cascade))
            x -= height;
        if (m_button.isMenu(ZKMenuMode::Option))
            x -= 2 * kOptionLabelShift;
        return x;
    default:
        break;
    }
    if (index != 0)
        return x;
    // The mark of a checkbox or radio button stands at the left of the text, which moves past it
    // by the mark's width and a second left margin.
    if (m_checkOrRadio && !has(ZKButtonFlag::ShowIcon)) {
        x += margins.left + kZKCheckMarkWidth;
        if (isWindows()) {
            y += 1;
            x -= 1;
        }
    }
    if (m_theme && (m_themedBody || m_button.isMenu(ZKMenuMode::Option)))
        x += kThemeLabelIndent;
    return x;
}

// Centred, the icon stands above the text, which goes down to the bottom; aligned right, the icon is on the left;
// aligned left, it is on the right.
void ZKButtonPainter::placeIconBesideLabel(float& cx, float& cy, float& baseline, float blockHeight)
{
    ZKImage* image = icon();
    if (!image || m_iconDrawn)
        return;
    const ZKMargins& margins = m_button.margins();
    const ZKRectangle& r = m_labelArea;
    float iconWidth = image->rect().width;
    switch (m_button.textAlign()) {
    case ZKTextAlign::Center:
        cy -= blockHeight * 0.5f + 1;
        baseline = r.y + r.height - margins.bottom - blockHeight + m_ascent - m_descent - 1;
        drawIconAt(cx, cy);
        return;
    case ZKTextAlign::Right:
        drawIconAt(r.x + margins.left + iconWidth / 2, cy);
        return;
    default:
        drawIconAt(r.x + r.width - margins.right - iconWidth / 2, cy);
        return;
    }
}

void ZKButtonPainter::drawLabelLine(int32_t x, int32_t y, ZKStringRef text, uint32_t mnemonic)
{
    ZKFont* font = m_button.font();
    if (m_button.isMenu(ZKMenuMode::Option) && !isWindows())
        x += 2;
    ZKObject::drawDirectionalText(m_context, static_cast<int16_t>(x), static_cast<int16_t>(y), text, font);
    ZKStringRef accelerator = m_button.m_acceleratorText;
    if (!ZKStringIsEmpty(accelerator)) {
        const ZKMargins& margins = m_button.margins();
        int32_t right = m_body.right() - margins.right;
        // With the default right margin, or in a menu item, the accelerator ends at the margin.
        // Otherwise the margin is a column and the accelerator starts at its left edge: a body
        // ending at 200 with a margin of 50 starts it at 150.
        bool rightAligned = margins.right == kZKDefaultMargin || m_button.itemKind() == ZKMenuItemKind::Item;
        int32_t start = rightAligned ? right - ZKFontMeasureText(font, accelerator) : right;
        m_context.drawText(static_cast<float>(start), static_cast<int16_t>(y), accelerator, font);
    }
    uint16_t style = m_button.getTextStyle();
    int32_t width = ZKFontMeasureText(font, text);
    if ((style & kZKTextStyleUnderline) != 0)
        m_context.drawLine(x, y + 1, x + width, y + 1);
    if ((style & kZKTextStyleStrikeout) != 0)
        m_context.drawLine(x, y - int32_t(m_ascent) / 2, x + width, y - int32_t(m_ascent) / 2);
    bool showsMnemonics = !m_macEmulation && !ZKLookIsMacintosh();
    bool altDown = (gZKInput.modifiers & kZKModifierOption) != 0;
    if (!showsMnemonics || mnemonic == 0 || mnemonic > ZKStringGetLength(text))
        return;
    // Outside the Legacy theme the underline appears only while the Option modifier is down.
    if (m_button.getEffectiveTheme() != ZKObjectTheme::Legacy && !altDown)
        return;
    // The mnemonic is 1-based: for 3, two characters are measured to find the start and the third
    // gives the length. The test for 0 above keeps the unsigned subtraction from wrapping round.
    int32_t before = ZKFontMeasureTextRange(font, text, ZKRangeMake(0, mnemonic - 1));
    int32_t letter = ZKFontMeasureTextRange(font, text, ZKRangeMake(mnemonic - 1, 1));
    m_context.drawLine(x + before, y + 1, x + before + letter - 1, y + 1);
}

void ZKButtonPainter::drawWindowsFocus(int32_t x, int32_t y, float width, uint32_t lines)
{
    // A checkbox or radio button with a single line has the focus rectangle around its text; other
    // buttons have it 3 pixels inside the body.
    ZKRectangle focus = m_checkOrRadio && lines == 1
                            ? rectOf(x - 1, y - int32_t(m_ascent), int32_t(width) + 2, int32_t(m_ascent + m_descent))
                            : ZKRectangleInset(m_body, 3);
    useColor(ZKColorSlot::Background);
    m_context.setBackground(m_context.getBlack());
    // The opaque stipple paints its gaps in the background colour, hence the black set above. Both
    // are put back at the end because drawing goes on in the same context.
    m_context.setFillStyle(ZKFillStyle::OpaqueStippled);
    const ZKRectangle edges[] = {
        rectOf(focus.x, focus.y, focus.width, 1),
        rectOf(focus.x, focus.bottom() - 1, focus.width, 1),
        rectOf(focus.x, focus.y, 1, focus.height),
        rectOf(focus.right() - 1, focus.y, 1, focus.height),
    };
    m_context.fillRects(edges);
    m_context.setBackground(m_context.getBackgroundColor());
    m_context.setFillStyle(ZKFillStyle::Solid);
}

void ZKButtonPainter::drawMark()
{
    // The last chance for an icon that neither gravity nor a label has placed, such as one on a
    // button without a visible name. drawIconAt does nothing if it is already drawn.
    if (icon()) {
        const ZKMargins& margins = m_button.margins();
        const ZKRectangle& r = m_labelArea;
        drawIconAt(r.x + margins.left + (r.width - margins.left - margins.right) / 2.0f,
                   r.y + margins.top + (r.height - margins.top - margins.bottom) / 2.0f);
    }
    if (!m_checkOrRadio || has(ZKButtonFlag::ShowIcon))
        return;
    // With ShowHilite the mark stands for the hilite, so nothing is drawn while the button is not
    // hilited.
    if (has(ZKButtonFlag::ShowHilite) && !m_button.isHilited())
        return;
    if (m_button.kind() == ZKButtonKind::Checkbox)
        drawCheckMark(m_body);
    else
        drawRadioMark(m_body);
}

// The button

void ZKButton::draw(ZKGraphicsContext& context, const ZKRectangle& dirty, ZKControlDrawing how)
{
    // Isolated drawing opens no layer, and the end of this method must test the same condition to
    // keep beginLayer and endLayer paired. AsSprite does get a layer, but the button's own opacity
    // and ink are not applied to it.
    if (how != ZKControlDrawing::Isolated) {
        if (how != ZKControlDrawing::AsSprite) {
            constexpr uint32_t kPercent = 100;
            // The opacity is a percentage here and is scaled to the range of the context.
            // Multiplying comes first, since in whole numbers 50 / 100 would already be 0.
            context.setOpacity(static_cast<uint8_t>(opacity() * kZKOpacityOpaque / kPercent));
            context.setInk(ink());
        }
        if (m_effects) {
            // The area grows by the focus border, which lies outside the button's rectangle. When
            // this returns false the method leaves without calling endLayer.
            if (!context.beginLayerWithEffects(*m_effects, ZKRectangleInset(m_rect, -getFocusBorderWidth())))
                return;
        } else {
            context.beginLayer();
        }
    }
    {
        // The inner block ends the scoped state, and with it the clip, before the layer is ended.
        ZKScopedGraphicsState state(context);
        context.clipToRect(dirty);
        ZKButtonPainter(*this, context).paint(dirty);
    }
    if (how != ZKControlDrawing::Isolated)
        context.endLayer();
}

uint32_t ZKButton::getWidgetState(ZKWidgetInfo& widget) const
{
    if (isDisabled())
        return kZKWidgetStateDisabled;
    bool inside = isMousePointInside();
    bool selected = isSelected();
    uint32_t state = 0;
    bool pushWidget = widget.type == ZKWidgetType::PushButton || widget.type == ZKWidgetType::BevelButton;
    // Pressed needs the pointer inside and a mouse button down as well as the state, so dragging
    // out lifts the button. A push or bevel button must be hilited too.
    if (hasState(ZKButtonState::Pressed) && !selected && inside && gZKInput.buttons != 0 &&
        (!pushWidget || isHilited()))
        state |= kZKWidgetStatePressed;
    if (isHilited())
        state |= kZKWidgetStateOn;
    if (!selected && inside && m_hovering)
        state |= kZKWidgetStateHover;
    if (hasState(ZKObjectState::Focused))
        state |= kZKWidgetStateFocused;
    // A hilited push button looks pressed even without the mouse: with the pointer elsewhere it
    // reports On and Pressed, while a hilited checkbox reports just On.
    if (pushWidget && isHilited())
        state |= kZKWidgetStatePressed;
    return state;
}

ZKPressedState ZKButton::getPressedState() const
{
    if (isDisabled())
        return ZKPressedState::Disabled;
    return hasState(ZKButtonState::Pressed) && isMousePointInside() ? ZKPressedState::Pressed : ZKPressedState::Normal;
}

ZKThemeControlType ZKButton::getThemeControlType() const
{
    using enum ZKThemeControlType;
    // A class set on the button overrides what its kind and menu mode would give.
    if (m_themeClass != None)
        return m_themeClass;
    switch (kind()) {
    case ZKButtonKind::Checkbox:
        return Checkbox;
    case ZKButtonKind::RadioButton:
        return RadioButton;
    case ZKButtonKind::Menu:
        break;
    default:
        return m_itemKind == ZKMenuItemKind::None ? Button : MenuItem;
    }
    switch (m_menuMode) {
    case ZKMenuMode::Tabbed:
        return TabPane;
    case ZKMenuMode::Pulldown:
        return PulldownMenu;
    case ZKMenuMode::Popup:
        return PopupMenu;
    case ZKMenuMode::Option:
        return OptionMenu;
    case ZKMenuMode::ComboBox:
        return ComboBox;
    default:
        return Menu;
    }
}

uint32_t ZKButton::getThemeState() const
{
    uint32_t state = ZKControl::getThemeState();
    constexpr uint32_t kDefaultButton = 0x40;
    constexpr uint32_t kPressedWhileHovered = 0x20;
    if (hasFlag(ZKButtonFlag::Default))
        state |= kDefaultButton;
    // This bit is added to the base state only while the theme state has mouse focus and some
    // mouse button is down.
    if ((state & kZKThemeStateMouseFocus) != 0 && gZKInput.buttons != 0)
        state |= kPressedWhileHovered;
    return state;
}

namespace {

// A button that shows only its picture, with nothing around it.
bool isBareIcon(const ZKButton& button)
{
    // Passing conditions count as well as flags: a button can stop being a bare icon while it is
    // hilited, armed or focused, so the answer holds only for the moment of the call.
    return button.hasFlag(ZKButtonFlag::ShowIcon) && !button.hasFlag(ZKButtonFlag::ShowName) &&
           !button.hasFlag({ZKObjectFlag::Shadow, ZKObjectFlag::Opaque, ZKObjectFlag::ShowBorder}) &&
           !(button.hasFlag(ZKButtonFlag::HiliteBorder) && button.isHilited()) &&
           !(button.hasFlag(ZKButtonFlag::ArmBorder) && button.hasState(ZKButtonState::Armed)) &&
           (button.hasExtraFlag(ZKObjectExtraFlag::NoFocusBorder) || !button.hasState(ZKObjectState::Focused));
}

// A bare icon whose picture also stays the same when it is hilited or hovered over.
bool isPureIcon(const ZKButton& button)
{
    // A picture for the hilite matters only if the button hilites itself, whereas a hover picture
    // counts whenever there is one.
    bool changesPicture = (button.iconId(ZKButtonIconSlot::Hilited) != 0 && button.hasFlag(ZKButtonFlag::AutoHilite)) ||
                          button.iconId(ZKButtonIconSlot::Hover) != 0;
    return isBareIcon(button) && !changesPicture;
}

} // namespace

bool ZKButton::getShape(ZKObjectShape& shape)
{
    // Any other button is what it draws: an oval button has no corners, and a transparent one is only its label.
    if (!isBareIcon(*this))
        return ZKControl::getShape(shape);
    ZKImage* image = iconImage();
    // With no picture, or one that yields no shape, the result is an empty shape that still
    // carries the button's bounds, and the call counts as answered.
    if (!image || !image->getShape(shape)) {
        shape = {.kind = ZKObjectShape::Kind::None, .bounds = m_rect};
        return true;
    }
    // The picture's shape, moved to where the button shows it: centred within the margins.
    int32_t x =
        m_rect.x + m_margins.left + (m_rect.width - m_margins.left - m_margins.right) / 2 - image->rect().width / 2;
    int32_t y =
        m_rect.y + m_margins.top + (m_rect.height - m_margins.top - m_margins.bottom) / 2 - image->rect().height / 2;
    // The picture's shape is in its own coordinates, so bounds, rectangle and origin must all move
    // by the same distance. A button at x 100, 40 wide, with margins of 4 and a 16 wide picture at
    // x 0 gives 100 + 4 + 16 - 8 = 112 for dx.
    auto dx = static_cast<int16_t>(x - image->rect().x);
    auto dy = static_cast<int16_t>(y - image->rect().y);
    shape.bounds = ZKRectangleOffset(shape.bounds, dx, dy);
    shape.rectangle = ZKRectangleOffset(shape.rectangle, dx, dy);
    shape.origin = {static_cast<int16_t>(shape.origin.x + dx), static_cast<int16_t>(shape.origin.y + dy)};
    return true;
}

void ZKButton::redrawForHover()
{
    // A pure icon looks the same with and without the pointer over it, so the redraw is saved.
    if (!isPureIcon(*this))
        invalidateAll();
}
