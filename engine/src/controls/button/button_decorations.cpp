// What a menu button adds to its look: the frames of combo boxes, option menus and pulldowns, the cascade arrow, and
// the row of tabs with its pane.
#include "controls/button/button_painter.h"

#include "foundation/string.h"
#include "render/font.h"

#include <array>
#include <cmath>

namespace {

// Used for the shade beside the option arrows and for the fill of a pressed Macintosh tab.
constexpr ZKColor kFrameGray = ZKColorFromBytes(0x70, 0x70, 0x70);
// The tabs behind the chosen one, in the Macintosh look.
constexpr ZKColor kTrackGray = ZKColorFromBytes(0xE8, 0xE8, 0xE8);
// The small bar at the right of an option menu in the Motif look; drawOptionFrame centres it
// vertically and reserves label room for it.
constexpr int16_t kOptionIndicatorWidth = 12;
constexpr int16_t kOptionIndicatorHeight = 8;

// Negative sizes become zero. Callers subtract heights and borders from widths, so a control 10
// wide and 20 high would ask for a width of -10, and gets an empty rectangle instead.
ZKRectangle rectOf(int32_t x, int32_t y, int32_t width, int32_t height)
{
    return ZKRectangleMake(x, y, std::max(0, width), std::max(0, height));
}

// A leading "(" marks the tab as disabled. The length is tested first, so an empty label is never
// indexed and counts as enabled.
bool isDisabledTab(ZKStringRef tab)
{
    return ZKStringGetLength(tab) > 0 && ZKStringGetCharAtIndex(tab, 0) == '(';
}

// The part of the label that is measured and drawn, without the disabling mark: "(Print" gives 1
// to 6, which is "Print", and a lone "(" gives an empty range.
ZKRange tabRange(ZKStringRef tab)
{
    uint32_t start = isDisabledTab(tab) ? 1 : 0;
    return ZKRangeMakeMinMax(start, ZKStringGetLength(tab));
}

// A Macintosh tab's outline one pixel further in: its slanted sides move toward its middle and its top down.
constexpr std::array<ZKPoint, 8> kMacTabInward = {
    ZKPointMake(1, 0), ZKPointMake(1, 0),  ZKPointMake(1, 1),  ZKPointMake(0, 1),
    ZKPointMake(0, 1), ZKPointMake(-1, 1), ZKPointMake(-1, 0), ZKPointMake(-1, 0),
};

// The pane's outline one pixel further in, from the chosen tab's left corner round to its right one.
constexpr std::array<ZKPoint, 6> kMacPaneInward = {
    ZKPointMake(1, 1),   ZKPointMake(1, 1),  ZKPointMake(1, -1),
    ZKPointMake(-1, -1), ZKPointMake(-1, 1), ZKPointMake(-1, 1),
};

// Moves the outline in place, so a second call with the same steps lands two pixels inside the
// original. The Macintosh tabs and pane use this to draw one shaded line inside the other.
template <size_t N>
void moveInward(std::array<ZKPoint, N>& outline, const std::array<ZKPoint, N>& steps)
{
    for (size_t index = 0; index < N; ++index)
        outline[index] = ZKPointMake(outline[index].x + steps[index].x, outline[index].y + steps[index].y);
}

} // namespace

// Besides drawing, this sets m_labelArea on each path: from the theme's text part when there is a
// theme, else to what lies left of a square as wide as the control is high.
void ZKButtonPainter::drawComboBoxFrame(const ZKRectangle& rect)
{
    int32_t x = rect.x, y = rect.y, w = rect.width, h = rect.height;
    uint16_t border = m_button.borderWidth();
    bool hilited = m_button.isHilited();
    if (ZKTheme* theme = ZKThemeForWidget(ZKWidgetType::ComboBox)) {
        theme->drawWidget(m_context, widget(ZKWidgetType::ComboBox), rect);
        ZKRectangle text = rect;
        ZKWidgetInfo part = widget(ZKWidgetType::ComboBox);
        part.part = ZKWidgetPart::ComboText;
        // The text area starts as the whole frame and is handed over for the theme to narrow.
        // placeEntryField asks for the same part, so the label and the entry field follow one
        // measure.
        theme->getWidgetRect(part, ZKThemeMetric::PartRect, rect, text);
        m_labelArea = text;
        return;
    }
    if (isWindows()) {
        // The arrow sits in the right-hand square, inside the border. For a frame 100 by 20 at the
        // origin with border 2, it starts at 82, 2 with size 16, leaving the border's two pixels
        // free at the right and the bottom.
        m_button.drawArrow(m_context, static_cast<int16_t>(x + w - h + border), static_cast<int16_t>(y + border),
                           static_cast<uint16_t>(std::max(0, h - 2 * border)), ZKArrowDirection::Down,
                           {.framed = true, .pressed = hilited});
        m_button.drawBorder(m_context, rect, ZKBorderStyle::Sunken, border);
    } else if (isMacEmulation()) {
        // The text box and the arrow box are separate here, two pixels apart: at 100 by 20 the
        // first ends at 78 and the second starts at 80.
        m_button.drawBorderOutline(m_context, rectOf(x, y, w - 2 - h, h), 1, ZKColorSlot::Border);
        ZKRectangle arrow = rectOf(x + w - h, y, h, h);
        useColor(ZKColorSlot::Background, {.hilited = is(ZKButtonState::MenuOpen)});
        m_context.fillRect(arrow);
        drawMacFrame(arrow);
        // The inset keeps the arrows, and the shade line they draw just outside their area, within
        // the frame.
        drawOptionArrows(ZKRectangleInset(arrow, 2));
    } else {
        // The arrow is smaller than its square in this look, so the square is filled first to give
        // it a background.
        useColor(ZKColorSlot::Background);
        m_context.fillRect(rectOf(x + w - h, y, h, h));
        m_button.drawArrow(m_context, static_cast<int16_t>(x + w - h + border),
                           static_cast<int16_t>(y + 1 + 2 * border),
                           static_cast<uint16_t>(std::max(0, h - 6 - 2 * border)), ZKArrowDirection::Down,
                           {.framed = true, .pressed = hilited});
        m_button.drawBorder(m_context, rect, ZKBorderStyle::Sunken, border);
    }
    m_labelArea = rectOf(x, y, w - h, h);
}

// The label area starts from m_control, not from rect, and each look then takes the room of its
// indicator off it.
void ZKButtonPainter::drawOptionFrame(const ZKRectangle& rect, ZKRectangle& labelArea)
{
    int32_t x = rect.x, y = rect.y, w = rect.width, h = rect.height;
    uint16_t border = m_button.borderWidth();
    labelArea = m_control;
    if (ZKTheme* theme = ZKThemeForWidget(ZKWidgetType::OptionButton)) {
        theme->drawWidget(m_context, widget(ZKWidgetType::OptionButton), m_control);
        // The difference is clamped before the cast: an arrow wider than the control would
        // otherwise wrap to a huge unsigned width.
        labelArea.width = static_cast<uint16_t>(
            std::max(0, labelArea.width - theme->getMetric(ZKThemeMetric::OptionButtonArrowSize)));
        return;
    }
    if (isWindows()) {
        // The combo box frame writes m_labelArea as well. The area is computed from m_control
        // after that call, so the result holds even when labelArea refers to that same member.
        drawComboBoxFrame(rect);
        // Four pixels of space on the left, and the arrow's square kept free on the right: a
        // control 100 by 20 at the origin gives a label from 4 to 80.
        labelArea = rectOf(m_control.x + 4, m_control.y, m_control.width - m_control.height - 4, m_control.height);
        return;
    }
    if (isMacEmulation()) {
        // The width works out to w - h. For 100 by 20 at the origin the text box runs from 1 to
        // 81, and the arrows get what is left of the frame, 81 to 100, before their inset.
        ZKRectangle text = rectOf(x + 1, y + 1, w - 2 - (h - 2), h - 2);
        // A disabled button stays flat: it gets the frame and the arrows, but no relief around its
        // text.
        if (!m_button.isDisabled())
            m_button.drawBorder(m_context, text,
                                is(ZKButtonState::MenuOpen) ? ZKBorderStyle::Sunken : ZKBorderStyle::Raised, 1);
        drawMacFrame(rect);
        drawOptionArrows(ZKRectangleInset(rectOf(text.x + text.width, y, w - text.width - 1, h), 1));
        labelArea.width = static_cast<uint16_t>(std::max(0, labelArea.width - m_control.height));
        return;
    }
    // The bar ends four pixels short of the border. With a width of 100, a height of 20 and border
    // 2 it spans 82 to 94 across and 6 to 14 down.
    ZKRectangle indicator = rectOf(x + w - kOptionIndicatorWidth - kOptionIndicatorWidth / 2 - border + 2,
                                   y + (h - kOptionIndicatorHeight) / 2, kOptionIndicatorWidth, kOptionIndicatorHeight);
    if (has(ZKObjectFlag::ThreeD)) {
        m_button.drawBorder(m_context, indicator, ZKBorderStyle::Raised, 2);
        m_button.drawBorder(m_context, rect, ZKBorderStyle::Raised, border);
    } else {
        m_button.drawBorderOutline(m_context, indicator, 2, ZKColorSlot::Border);
        m_button.drawBorderOutline(m_context, rect, border, ZKColorSlot::Border);
    }
    // Wider than the bar and its margin, so that text stops before the bar: in the same example
    // the label ends at 73 and the bar starts at 82.
    constexpr int32_t kMotifIndicatorRoom = 25;
    labelArea.width = static_cast<uint16_t>(std::max(0, labelArea.width - border - kMotifIndicatorRoom));
}

void ZKButtonPainter::drawPulldownFrame(const ZKRectangle& rect)
{
    // A border width of zero suppresses the themed frame too, not just the plain one.
    if (m_button.borderWidth() == 0)
        return;
    ZKTheme* theme = ZKThemeForWidget(ZKWidgetType::Pulldown);
    // A background that the button sets itself takes precedence over the theme, and the plain
    // raised border is used.
    if (theme && !m_button.setsColorOrPattern(ZKColorSlot::Background)) {
        theme->drawWidget(m_context, widget(ZKWidgetType::Pulldown), rect);
        return;
    }
    m_button.drawBorder(m_context, rect, ZKBorderStyle::Raised, m_button.borderWidth());
}

// Draws the pair of arrows shared by combo boxes and option menus in the Macintosh look. Both
// callers pass an inset area, because some lines here fall one pixel outside it.
void ZKButtonPainter::drawOptionArrows(const ZKRectangle& area)
{
    int32_t w = area.width;
    int32_t r = area.right();
    int32_t b = area.bottom();
    if (m_button.isDisabled()) {
        // Disabled, the arrows lose their relief and get a plain grey line at their left edge, one
        // pixel taller than the area at the top.
        useFixed(m_context.getGray());
        m_context.drawLine(area.x, area.y - 1, area.x, area.y + area.height);
    } else {
        m_button.drawBorder(m_context, area,
                            is(ZKButtonState::MenuOpen) ? ZKBorderStyle::Sunken : ZKBorderStyle::Raised, 1);
        useFixed(kFrameGray);
        // Runs along the bottom, steps up a pixel at the corner and climbs the right side. It lies
        // on b and r, the first row and column beyond the area.
        const std::array shade{ZKPointMake(area.x, b), ZKPointMake(r - 1, b), ZKPointMake(r - 1, b - 1),
                               ZKPointMake(r, b - 1), ZKPointMake(r, area.y)};
        strokePoints(shade);
    }
    bool open = is(ZKButtonState::MenuOpen);
    // Three quarters of the width, centred by the eighth added to x. With a width of 16 both
    // arrows have size 12 and start 2 pixels in; their tops are at -1 and 5, so their squares
    // overlap.
    auto size = static_cast<uint16_t>(std::max(0, w - w / 4));
    m_button.drawArrow(m_context, static_cast<int16_t>(area.x + w / 8), static_cast<int16_t>(area.y - 1), size,
                       ZKArrowDirection::Up, {.pressed = open});
    m_button.drawArrow(m_context, static_cast<int16_t>(area.x + w / 8), static_cast<int16_t>(area.y + w / 4 + 1), size,
                       ZKArrowDirection::Down, {.pressed = open});
}

// The rectangle gives the right edge and the border; y and h give the band in which the arrow is
// centred vertically.
void ZKButtonPainter::drawCascadeArrow(const ZKRectangle& rect, int32_t y, int32_t h)
{
    int32_t r = rect.right();
    int32_t cy = y + h / 2;
    if (!isMotif()) {
        // A fixed size whatever the height: the tip is 9 pixels from the right edge, the base 13,
        // and the base is 8 high. No colour is chosen here, so the caller must have set one.
        const std::array triangle{ZKPointMake(r - 9, cy), ZKPointMake(r - 13, cy + 4), ZKPointMake(r - 13, cy - 4)};
        fillPoints(triangle);
    } else {
        // Here the arrow scales with the band. With h at 20, q is 5, the tip lies 6 pixels from
        // the right edge, the base 13, and the base reaches 3 pixels above and below the middle.
        int32_t q = h / 4;
        int32_t a = r - q;
        std::array triangle{ZKPointMake(a - 1, cy), ZKPointMake(a - h / 2 + 2, cy - q + 2),
                            ZKPointMake(a - h / 2 + 2, cy + q - 2)};
        bool lit = is(ZKButtonState::Armed) || is(ZKObjectState::Focused);
        if (lit) {
            useColor(ZKColorSlot::Hilite);
            fillPoints(triangle);
        }
        // One outline per pixel of border, growing outward from the filled triangle. The first
        // stroke covers the upper and left edges, and the separate line closes the lower one in
        // the opposite shade.
        for (uint16_t step = 0; step < m_button.borderWidth(); ++step) {
            useColor(ZKColorSlot::Top, {.hilited = lit});
            strokePoints(triangle);
            useColor(ZKColorSlot::Bottom, {.hilited = lit});
            m_context.drawLine(triangle[0].x, triangle[0].y, triangle[2].x, triangle[2].y);
            triangle[0].x += 1;
            triangle[1].x -= 1;
            triangle[1].y -= 1;
            triangle[2].x -= 1;
            triangle[2].y += 1;
        }
    }
    if (has(ZKObjectFlag::ShowBorder) && !ZKThemeIs(ZKThemeId::Native))
        m_button.drawBorder(m_context, rect, ZKBorderStyle::Raised, m_button.borderWidth());
}

// The measures of a row of tabs: from the theme when it draws both the tabs and their pane, else from the font.
struct ZKButtonPainter::TabRow {
    // Null means that the emulated looks draw the row; the margins and the overlap then stay zero
    // and unused.
    ZKTheme* theme = nullptr;
    int32_t overlap = 0;
    int32_t rightMargin = 0;
    int32_t leftMargin = 0;
    // Distance from the control's left edge to the first tab; a theme replaces it.
    int32_t firstInset = 2;
    int32_t rowHeight = 0;
    // Where the themed pane starts. The emulated pane starts at tabHeight below the control's top
    // instead.
    int32_t paneTop = 0;
    int32_t tabHeight = 0;
    int32_t baseline = 0;
    // The chosen tab as the emulated looks drew it, where the pane's top line leaves a gap; x is -1 until then.
    int32_t selectedX = -1;
    int32_t selectedWidth = 0;
};

// One tab of the row, and where its label goes once its shape is drawn.
struct ZKButtonPainter::Tab {
    // Counts from 0, while menuHistory counts from 1.
    size_t index = 0;
    int32_t x = 0;
    int32_t textWidth = 0;
    bool selected = false;
    bool disabled = false;
    // The position first set by drawTabs may be replaced or shifted by the function that draws the
    // tab's shape.
    int32_t textX = 0;
    int32_t textY = 0;
    // From this tab's left to the next one's.
    int32_t advance = 0;
};

// The order depends on who draws. A themed pane goes under its tabs. An emulated pane comes last,
// because drawing the chosen tab records where the pane's top line must leave its gap.
void ZKButtonPainter::drawTabs(const ZKRectangle& rect)
{
    ZKFont* font = m_button.font();
    const std::vector<ZKRef<ZKStringRef>>& tabs = m_button.tabItems();
    if (!font || tabs.empty())
        return;
    TabRow row = measureTabs(rect);
    bool disabled = m_button.isDisabled();
    if (row.theme) {
        // The pane first, then the tabs over it.
        ZKWidgetInfo pane = widget(ZKWidgetType::TabPane);
        pane.state = disabled ? kZKWidgetStateDisabled : 0;
        row.theme->drawWidget(m_context, pane, rectOf(rect.x, row.paneTop, rect.width, rect.bottom() - row.paneTop));
    }
    int32_t x = rect.x + row.firstInset;
    for (size_t index = 0; index < tabs.size(); ++index) {
        ZKStringRef label = tabs[index];
        ZKRange range = tabRange(label);
        // With menuHistory at 2, the tab at index 1 is the chosen one. A tab counts as disabled
        // when its own label says so or when the whole button is disabled.
        Tab tab{.index = index,
                .x = x,
                .textWidth = ZKFontMeasureTextRange(font, label, range),
                .selected = index + 1 == m_button.menuHistory(),
                .disabled = disabled || isDisabledTab(label),
                .textX = x + 8,
                .textY = row.baseline};
        if (row.theme)
            drawThemedTab(row, rect, tab, index + 1 == tabs.size());
        else if (isMacEmulation())
            drawMacTab(row, rect, tab);
        else
            drawPlainTab(row, rect, tab);
        // Must follow the shape: that call settles textX and textY, and its fill would cover text
        // drawn earlier. It also sets the advance, without which the next tab would land on this
        // one.
        drawTabLabel(row, tab, label, range, font);
        x += tab.advance;
    }
    if (!row.theme)
        drawTabPane(row, rect);
}

ZKButtonPainter::TabRow ZKButtonPainter::measureTabs(const ZKRectangle& rect) const
{
    // Rounded up so that fractions are not cut off: 11.2 and 3.1 make 15. Without a theme that
    // gives a row of 19.
    auto textHeight = static_cast<int32_t>(std::ceil(m_ascent + m_descent));
    TabRow row;
    row.rowHeight = textHeight + 4;
    row.paneTop = rect.y + textHeight + 4;
    ZKTheme* theme = ZKThemeForWidget(ZKWidgetType::Tab);
    // Both parts must be themed. With one missing, the whole row falls back to the emulated
    // drawing, so the two styles do not mix.
    if (theme && ZKThemeForWidget(ZKWidgetType::TabPane)) {
        row.theme = theme;
        row.overlap = theme->getMetric(ZKThemeMetric::TabOverlap);
        row.rightMargin = theme->getMetric(ZKThemeMetric::TabRightMargin);
        row.leftMargin = theme->getMetric(ZKThemeMetric::TabLeftMargin);
        row.firstInset = theme->getMetric(ZKThemeMetric::TabStartOffset);
        int32_t height = theme->getMetric(ZKThemeMetric::TabHeight);
        // A height of 0 from the theme means that the text decides.
        row.rowHeight = height != 0 ? height : textHeight + 4;
        // A pane that the tabs overlap begins halfway down the row: with a row of 22 it starts at
        // 11 instead of 22.
        row.paneTop = theme->getThemePropBool(ZKThemeProperty::TabsOverlapPane) ? rect.y + row.rowHeight / 2
                                                                                : rect.y + row.rowHeight;
    }
    row.tabHeight = isMacEmulation() ? textHeight - 2 : textHeight;
    // Centres the text in the row, and an odd spare pixel goes above it: a row of 22 with text of
    // 15 leaves 4 above and 3 below.
    row.baseline =
        rect.y + (row.rowHeight - textHeight + 1) / 2 + static_cast<int32_t>(std::ceil(m_ascent + m_leading));
    return row;
}

// The mouse went down on the tab and is still over it.
bool ZKButtonPainter::isTabPressed(size_t index) const
{
    // The position is tested afresh, so the pressed look goes when the mouse is dragged off the
    // tab. Outside the tabs findTabAt answers kZKNoTab, which matches no index in the row.
    return m_button.hasState(ZKButtonState::Pressed) &&
           m_button.findTabAt(m_button.mousePosition().x, m_button.mousePosition().y) == index;
}

void ZKButtonPainter::drawThemedTab(const TabRow& row, const ZKRectangle& rect, Tab& tab, bool last)
{
    int32_t width = tab.textWidth + row.rightMargin + row.leftMargin;
    ZKWidgetInfo info = widget(ZKWidgetType::Tab);
    info.state = tab.disabled ? kZKWidgetStateDisabled : 0;
    // The chosen tab shows the focus, which the arrow keys move from tab to tab.
    if (tab.selected)
        info.state |= kZKWidgetStateOn | (is(ZKObjectState::Focused) ? kZKWidgetStateFocused : 0);
    else if (isTabPressed(tab.index))
        info.state |= kZKWidgetStatePressed | kZKWidgetStateHover;
    else if (m_button.m_hoveredTab == tab.index)
        info.state |= kZKWidgetStateHover;
    // A row of one tab gets both the first and the last attribute.
    if (tab.index == 0)
        info.attributes |= kZKWidgetAttributeFirstTab;
    if (last)
        info.attributes |= kZKWidgetAttributeLastTab;
    // Tabs other than the chosen one start lower but lose the same height, so their bottoms line
    // up: offset 2 in a row of 22 gives a height of 20. The label moves down with the tab.
    int32_t offset = tab.selected ? 0 : row.theme->getMetric(ZKThemeMetric::TabUnselectedOffset);
    row.theme->drawWidget(m_context, info, rectOf(tab.x, rect.y + offset, width, row.rowHeight - offset));
    tab.textX = tab.x + row.leftMargin;
    tab.textY = row.baseline + offset;
    // The next tab starts inside this one by the theme's overlap: a width of 60 with overlap 3
    // advances by 57.
    tab.advance = width - row.overlap;
}

void ZKButtonPainter::drawMacTab(TabRow& row, const ZKRectangle& rect, Tab& tab)
{
    int32_t x = tab.x;
    int32_t w = tab.textWidth;
    int32_t h = row.tabHeight;
    // How far each slanted side runs across. A tabHeight of 13 gives 3, so the feet lie at x and x
    // + w + 16, and the advance of w + 17 puts the next tab right beside them.
    int32_t s = (h - 2) / 3;
    int32_t y = rect.y;
    // From the left foot over the top to the right foot; points 0 and 7 are the feet, which the
    // steps below rely on.
    std::array outline{ZKPointMake(x, y + h + 2),          ZKPointMake(x + s, y + 3),
                       ZKPointMake(x + s + 2, y + 1),      ZKPointMake(x + s + 4, y),
                       ZKPointMake(x + s + w + 6, y),      ZKPointMake(x + s + w + 8, y + 1),
                       ZKPointMake(x + s + w + 10, y + 3), ZKPointMake(x + 2 * s + w + 10, y + h + 2)};
    if (tab.selected)
        useColor(ZKColorSlot::Background);
    else if (isTabPressed(tab.index))
        useFixed(kFrameGray);
    else
        useFixed(kTrackGray);
    fillPoints(outline);
    // The fill reaches two pixels below the pane's top line, but the outline must end on that
    // line, so both feet are raised before stroking.
    outline[0].y = static_cast<int16_t>(outline[0].y - 2);
    outline[7].y = static_cast<int16_t>(outline[7].y - 2);
    useFixed(m_context.getBlack());
    strokePoints(outline);
    if (tab.selected) {
        // Kept for drawTabPane, which breaks its top line between these two feet.
        row.selectedX = outline[0].x;
        row.selectedWidth = outline[7].x - outline[0].x;
    }
    // Shaded inside its outline: the tabs behind the chosen one all round, every tab light along its upper left.
    moveInward(outline, kMacTabInward);
    if (!tab.selected) {
        useColor(ZKColorSlot::Bottom);
        strokePoints(outline);
    }
    moveInward(outline, kMacTabInward);
    useColor(ZKColorSlot::Top);
    // Points 0 to 4 are the left slope and the top edge, so the right side gets no light line.
    strokePoints(std::span(outline).first(5));
    tab.textX = x + h / 2 + 2;
    tab.advance = w + (2 * h) / 3 + 9;
}

// The Motif and Windows 95 looks: the chosen tab stands forward, the others are smaller and shaded.
void ZKButtonPainter::drawPlainTab(TabRow& row, const ZKRectangle& rect, Tab& tab)
{
    int32_t x = tab.x;
    int32_t w = tab.textWidth;
    int32_t h = row.tabHeight;
    int32_t y = rect.y;
    // Less than the chosen tab's own width of w + 14, so that tab reaches into its neighbour's
    // space.
    tab.advance = w + 12;
    if (tab.selected) {
        useColor(ZKColorSlot::Background);
        // Goes past the row where the pane's top line runs, so the chosen tab and the pane look
        // like one surface.
        m_context.fillRect(rectOf(x + 1, y + 1, w + 16, h + 2));
        useColor(ZKColorSlot::Top);
        strokePoints(std::array{ZKPointMake(x, y + h), ZKPointMake(x, y + 2), ZKPointMake(x + 2, y),
                                ZKPointMake(x + w + 12, y)});
        useColor(ZKColorSlot::Bottom);
        m_context.drawLine(x + w + 13, y + 2, x + w + 13, y + h);
        useFixed(m_context.getBlack());
        strokePoints(
            std::array{ZKPointMake(x + w + 13, y + 1), ZKPointMake(x + w + 14, y + 2), ZKPointMake(x + w + 14, y + h)});
        // The gap in the pane's line runs from the light left edge to the black right edge.
        row.selectedX = x;
        row.selectedWidth = w + 14;
        return;
    }
    bool ownShadow = m_button.setsColorOrPattern(ZKColorSlot::Shadow);
    useColor(ownShadow ? ZKColorSlot::Shadow : ZKColorSlot::Background);
    // Two pixels in from the left and top compared with the chosen tab, and ending just above the
    // pane's line.
    m_context.fillRect(rectOf(x + 3, y + 2, w + 7, h - 3));
    useColor(ZKColorSlot::Top);
    strokePoints(std::array{ZKPointMake(x + 2, y + h - 1), ZKPointMake(x + 2, y + 4), ZKPointMake(x + 4, y + 2),
                            ZKPointMake(x + w + 11, y + 2)});
    // The chosen tab to the right overlaps this one's right edge.
    if (tab.index + 2 != m_button.menuHistory()) {
        // Skipped for the left neighbour of the chosen tab: index 1 plus 2 equals a menuHistory of
        // 3, which is the tab at index 2.
        useColor(ZKColorSlot::Bottom);
        m_context.drawLine(x + w + 12, y + 4, x + w + 12, y + h - 1);
        useFixed(m_context.getBlack());
        strokePoints(std::array{ZKPointMake(x + w + 12, y + 3), ZKPointMake(x + w + 13, y + 4),
                                ZKPointMake(x + w + 13, y + h - 1)});
    }
    // Follows the lower top edge of a tab that stands back.
    tab.textY += 2;
}

void ZKButtonPainter::drawTabLabel(const TabRow& row, const Tab& tab, ZKStringRef label, ZKRange range, ZKFont* font)
{
    if (!tab.disabled) {
        // The pressed tab of the Macintosh look is dark grey, and its label takes the hilited text colour. The native
        // look keeps the text colour on its chosen tab, which it draws light.
        if (isMacEmulation() && isTabPressed(tab.index))
            useColor(ZKColorSlot::ButtonBackground, {.alternate = is(ZKButtonState::Armed)});
        else
            useColor(ZKColorSlot::ButtonText);
    } else if (isMacEmulation() || row.theme) {
        useFixed(m_context.getGray());
    } else if (isMotif()) {
        // Motif shows a disabled label by stippling the normal text colour; the fill style is set
        // back to solid after the text, or later drawing would be stippled too.
        useColor(ZKColorSlot::Foreground);
        m_context.setFillStyle(ZKFillStyle::Stippled);
    } else {
        // Engraved: a light copy one pixel lower, under the shaded one.
        useColor(ZKColorSlot::Top);
        m_context.drawTextRange(static_cast<float>(tab.textX), static_cast<int16_t>(tab.textY + 1), label, range, font);
        useColor(ZKColorSlot::Bottom);
    }
    m_context.drawTextRange(static_cast<float>(tab.textX), static_cast<int16_t>(tab.textY), label, range, font);
    m_context.setFillStyle(ZKFillStyle::Solid);
}

// The pane under the tabs in the emulated looks, open where the chosen tab joins it.
void ZKButtonPainter::drawTabPane(const TabRow& row, const ZKRectangle& rect)
{
    int32_t r = rect.right();
    int32_t b = rect.bottom();
    // The same line on which the feet of the emulated tabs end.
    int32_t top = rect.y + row.tabHeight;
    if (isMacEmulation()) {
        // With no chosen tab drawn, both ends fall on the left edge, and the outline closes into a
        // full rectangle without a gap.
        int32_t left = row.selectedX >= 0 ? row.selectedX : rect.x;
        int32_t right = row.selectedX >= 0 ? row.selectedX + row.selectedWidth : rect.x;
        std::array outline{ZKPointMake(left, top),    ZKPointMake(rect.x, top), ZKPointMake(rect.x, b - 1),
                           ZKPointMake(r - 1, b - 1), ZKPointMake(r - 1, top),  ZKPointMake(right, top)};
        useFixed(m_context.getBlack());
        strokePoints(outline);
        moveInward(outline, kMacPaneInward);
        useColor(ZKColorSlot::Bottom);
        strokePoints(outline);
        moveInward(outline, kMacPaneInward);
        useColor(ZKColorSlot::Top);
        strokePoints(outline);
        return;
    }
    useColor(ZKColorSlot::Top);
    // A chosen first tab starts at rect.x + 2, so nothing is left to draw on its left; the maximum
    // also keeps the line from running backwards when selectedX is -1.
    strokePoints(std::array{ZKPointMake(rect.x + 2, b - 2), ZKPointMake(rect.x + 2, top),
                            ZKPointMake(std::max<int32_t>(rect.x + 2, row.selectedX), top)});
    // Resumes one pixel after the chosen tab's black edge: a tab at 2 with a text width of 40 has
    // that edge at 56, and the line starts at 57.
    if (row.selectedX >= 0)
        m_context.drawLine(row.selectedX + row.selectedWidth + 1, top, r - 2, top);
    useColor(ZKColorSlot::Bottom);
    // Ends one pixel below the top, so the light line keeps its corner. The black line after it
    // follows the same path one pixel further out.
    strokePoints(std::array{ZKPointMake(rect.x + 2, b - 2), ZKPointMake(r - 2, b - 2), ZKPointMake(r - 2, top + 1)});
    useFixed(m_context.getBlack());
    strokePoints(std::array{ZKPointMake(rect.x + 1, b - 1), ZKPointMake(r - 1, b - 1), ZKPointMake(r - 1, top + 1)});
}
