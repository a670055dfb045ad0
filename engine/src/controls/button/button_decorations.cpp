// What a menu button adds to its look: the frames of combo boxes, option menus and pulldowns, the cascade arrow, and
// the row of tabs with its pane.
#include "controls/button/button_painter.h"

#include "foundation/string.h"
#include "render/font.h"

#include <array>
#include <cmath>

namespace {

constexpr ZKColor kFrameGray = ZKColorFromBytes(0x70, 0x70, 0x70);
// The tabs behind the chosen one, in the Macintosh look.
constexpr ZKColor kTrackGray = ZKColorFromBytes(0xE8, 0xE8, 0xE8);
constexpr int16_t kOptionIndicatorWidth = 12;
constexpr int16_t kOptionIndicatorHeight = 8;

ZKRectangle rectOf(int32_t x, int32_t y, int32_t width, int32_t height)
{
    return ZKRectangleMake(x, y, std::max(0, width), std::max(0, height));
}

bool isDisabledTab(ZKStringRef tab)
{
    return ZKStringGetLength(tab) > 0 && ZKStringGetCharAtIndex(tab, 0) == '(';
}

ZKRange tabRange(ZKStringRef tab)
{
    uint32_t start = isDisabledTab(tab) ? 1 : 0;
    return ZKRangeMakeMinMax(start, ZKStringGetLength(tab));
}

} // namespace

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
        theme->getWidgetRect(part, ZKThemeMetric::PartRect, rect, text);
        m_labelArea = text;
        return;
    }
    if (isWindows()) {
        m_button.drawArrow(m_context, static_cast<int16_t>(x + w - h + border), static_cast<int16_t>(y + border),
                           static_cast<uint16_t>(std::max(0, h - 2 * border)), ZKArrowDirection::Down, true, hilited);
        m_button.drawBorder(m_context, rect, ZKBorderStyle::Sunken, border);
    } else if (isMacEmulation()) {
        m_button.drawBorderOutline(m_context, rectOf(x, y, w - 2 - h, h), 1, ZKColorSlot::Border);
        ZKRectangle arrow = rectOf(x + w - h, y, h, h);
        useColor(ZKColorSlot::Background, is(ZKButtonState::MenuOpen));
        m_context.fillRect(arrow);
        drawMacFrame(arrow);
        drawOptionArrows(ZKRectangleInset(arrow, 2));
    } else {
        useColor(ZKColorSlot::Background);
        m_context.fillRect(rectOf(x + w - h, y, h, h));
        m_button.drawArrow(
            m_context, static_cast<int16_t>(x + w - h + border), static_cast<int16_t>(y + 1 + 2 * border),
            static_cast<uint16_t>(std::max(0, h - 6 - 2 * border)), ZKArrowDirection::Down, true, hilited);
        m_button.drawBorder(m_context, rect, ZKBorderStyle::Sunken, border);
    }
    m_labelArea = rectOf(x, y, w - h, h);
}

void ZKButtonPainter::drawOptionFrame(const ZKRectangle& rect, ZKRectangle& labelArea)
{
    int32_t x = rect.x, y = rect.y, w = rect.width, h = rect.height;
    uint16_t border = m_button.borderWidth();
    labelArea = m_control;
    if (ZKTheme* theme = ZKThemeForWidget(ZKWidgetType::OptionButton)) {
        theme->drawWidget(m_context, widget(ZKWidgetType::OptionButton), m_control);
        labelArea.width = static_cast<uint16_t>(
            std::max(0, labelArea.width - theme->getMetric(ZKThemeMetric::OptionButtonArrowSize)));
        return;
    }
    if (isWindows()) {
        drawComboBoxFrame(rect);
        labelArea = rectOf(m_control.x + 4, m_control.y, m_control.width - m_control.height - 4, m_control.height);
        return;
    }
    if (isMacEmulation()) {
        ZKRectangle text = rectOf(x + 1, y + 1, w - 2 - (h - 2), h - 2);
        if (!m_button.isDisabled())
            m_button.drawBorder(m_context, text,
                                is(ZKButtonState::MenuOpen) ? ZKBorderStyle::Sunken : ZKBorderStyle::Raised, 1);
        drawMacFrame(rect);
        drawOptionArrows(ZKRectangleInset(rectOf(text.x + text.width, y, w - text.width - 1, h), 1));
        labelArea.width = static_cast<uint16_t>(std::max(0, labelArea.width - m_control.height));
        return;
    }
    ZKRectangle indicator = rectOf(x + w - kOptionIndicatorWidth - kOptionIndicatorWidth / 2 - border + 2,
                                   y + (h - kOptionIndicatorHeight) / 2, kOptionIndicatorWidth, kOptionIndicatorHeight);
    if (has(ZKObjectFlag::ThreeD)) {
        m_button.drawBorder(m_context, indicator, ZKBorderStyle::Raised, 2);
        m_button.drawBorder(m_context, rect, ZKBorderStyle::Raised, border);
    } else {
        m_button.drawBorderOutline(m_context, indicator, 2, ZKColorSlot::Border);
        m_button.drawBorderOutline(m_context, rect, border, ZKColorSlot::Border);
    }
    constexpr int32_t kMotifIndicatorRoom = 25;
    labelArea.width = static_cast<uint16_t>(std::max(0, labelArea.width - border - kMotifIndicatorRoom));
}

void ZKButtonPainter::drawPulldownFrame(const ZKRectangle& rect)
{
    if (m_button.borderWidth() == 0)
        return;
    ZKTheme* theme = ZKThemeForWidget(ZKWidgetType::Pulldown);
    if (theme && !m_button.setsColorOrPattern(ZKColorSlot::Background)) {
        theme->drawWidget(m_context, widget(ZKWidgetType::Pulldown), rect);
        return;
    }
    m_button.drawBorder(m_context, rect, ZKBorderStyle::Raised, m_button.borderWidth());
}

void ZKButtonPainter::drawOptionArrows(const ZKRectangle& area)
{
    int32_t w = area.width;
    int32_t r = area.right();
    int32_t b = area.bottom();
    if (m_button.isDisabled()) {
        useFixed(m_context.getGray());
        m_context.drawLine(area.x, area.y - 1, area.x, area.y + area.height);
    } else {
        m_button.drawBorder(m_context, area,
                            is(ZKButtonState::MenuOpen) ? ZKBorderStyle::Sunken : ZKBorderStyle::Raised, 1);
        useFixed(kFrameGray);
        const std::array shade{ZKPointMake(area.x, b), ZKPointMake(r - 1, b), ZKPointMake(r - 1, b - 1),
                               ZKPointMake(r, b - 1), ZKPointMake(r, area.y)};
        strokePoints(shade);
    }
    bool open = is(ZKButtonState::MenuOpen);
    auto size = static_cast<uint16_t>(std::max(0, w - w / 4));
    m_button.drawArrow(m_context, static_cast<int16_t>(area.x + w / 8), static_cast<int16_t>(area.y - 1), size,
                       ZKArrowDirection::Up, false, open);
    m_button.drawArrow(m_context, static_cast<int16_t>(area.x + w / 8), static_cast<int16_t>(area.y + w / 4 + 1), size,
                       ZKArrowDirection::Down, false, open);
}

void ZKButtonPainter::drawCascadeArrow(const ZKRectangle& rect, int32_t y, int32_t h)
{
    int32_t r = rect.right();
    int32_t cy = y + h / 2;
    if (!isMotif()) {
        const std::array triangle{ZKPointMake(r - 9, cy), ZKPointMake(r - 13, cy + 4), ZKPointMake(r - 13, cy - 4)};
        fillPoints(triangle);
    } else {
        int32_t q = h / 4;
        int32_t a = r - q;
        std::array triangle{ZKPointMake(a - 1, cy), ZKPointMake(a - h / 2 + 2, cy - q + 2),
                            ZKPointMake(a - h / 2 + 2, cy + q - 2)};
        bool lit = is(ZKButtonState::Armed) || is(ZKObjectState::Focused);
        if (lit) {
            useColor(ZKColorSlot::Hilite);
            fillPoints(triangle);
        }
        for (uint16_t step = 0; step < m_button.borderWidth(); ++step) {
            useColor(ZKColorSlot::Top, lit);
            strokePoints(triangle);
            useColor(ZKColorSlot::Bottom, lit);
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

void ZKButtonPainter::drawTabs(const ZKRectangle& rect)
{
    ZKFont* font = m_button.font();
    const std::vector<ZKRef<ZKStringRef>>& tabs = m_button.tabItems();
    if (!font || tabs.empty())
        return;
    auto textHeight = static_cast<int32_t>(std::ceil(m_ascent + m_descent));
    ZKTheme* theme = ZKThemeForWidget(ZKWidgetType::Tab);
    bool themedTabs = theme && ZKThemeForWidget(ZKWidgetType::TabPane);
    int32_t overlap = 0, rightMargin = 0, leftMargin = 0, firstInset = 2, rowHeight = textHeight + 4;
    int32_t paneTop = rect.y + textHeight + 4;
    if (themedTabs) {
        overlap = theme->getMetric(ZKThemeMetric::TabOverlap);
        rightMargin = theme->getMetric(ZKThemeMetric::TabRightMargin);
        leftMargin = theme->getMetric(ZKThemeMetric::TabLeftMargin);
        firstInset = theme->getMetric(ZKThemeMetric::TabStartOffset);
        int32_t height = theme->getMetric(ZKThemeMetric::TabHeight);
        rowHeight = height != 0 ? height : textHeight + 4;
        paneTop =
            theme->getThemePropBool(ZKThemeProperty::TabsOverlapPane) ? rect.y + rowHeight / 2 : rect.y + rowHeight;
    }
    int32_t tabHeight = isMacEmulation() ? textHeight - 2 : textHeight;
    int32_t baseline =
        rect.y + (rowHeight - textHeight + 1) / 2 + static_cast<int32_t>(std::ceil(m_ascent + m_leading));
    uint16_t menuHistory = m_button.menuHistory();
    bool disabled = m_button.isDisabled();

    if (themedTabs) {
        // The pane first, then the tabs over it; the chosen tab last, so that it joins the pane.
        ZKWidgetInfo pane = widget(ZKWidgetType::TabPane);
        pane.state = disabled ? kZKWidgetStateDisabled : 0;
        theme->drawWidget(m_context, pane, rectOf(rect.x, paneTop, rect.width, rect.bottom() - paneTop));
    }
    int32_t x = rect.x + firstInset;
    int32_t selectedX = -1, selectedWidth = 0;
    std::vector<std::pair<int32_t, int32_t>> tabEdges;
    for (size_t index = 0; index < tabs.size(); ++index) {
        ZKStringRef tab = tabs[index];
        ZKRange range = tabRange(tab);
        int32_t textWidth = ZKFontMeasureTextRange(font, tab, range);
        bool selected = index + 1 == menuHistory;
        bool itemDisabled = disabled || isDisabledTab(tab);
        int32_t textX = x + 8;
        int32_t textY = baseline;
        int32_t advance = 0;
        if (themedTabs) {
            int32_t width = textWidth + rightMargin + leftMargin;
            ZKWidgetInfo info = widget(ZKWidgetType::Tab);
            info.state = itemDisabled ? kZKWidgetStateDisabled : 0;
            // The chosen tab shows the focus, which the arrow keys move from tab to tab.
            if (selected)
                info.state |= kZKWidgetStateOn | (is(ZKObjectState::Focused) ? kZKWidgetStateFocused : 0);
            else if (m_button.hasState(ZKButtonState::Pressed) &&
                     m_button.findTabAt(m_button.mousePosition().x, m_button.mousePosition().y) == index)
                info.state |= kZKWidgetStatePressed | kZKWidgetStateHover;
            else if (m_button.m_hoveredTab == index)
                info.state |= kZKWidgetStateHover;
            if (index == 0)
                info.attributes |= kZKWidgetAttributeFirstTab;
            if (index + 1 == tabs.size())
                info.attributes |= kZKWidgetAttributeLastTab;
            int32_t offset = selected ? 0 : theme->getMetric(ZKThemeMetric::TabUnselectedOffset);
            theme->drawWidget(m_context, info, rectOf(x, rect.y + offset, width, rowHeight - offset));
            textX = x + leftMargin;
            textY = baseline + offset;
            advance = width - overlap;
        } else if (isMacEmulation()) {
            int32_t s = (tabHeight - 2) / 3;
            int32_t y = rect.y;
            std::array outline{ZKPointMake(x, y + tabHeight + 2),
                               ZKPointMake(x + s, y + 3),
                               ZKPointMake(x + s + 2, y + 1),
                               ZKPointMake(x + s + 4, y),
                               ZKPointMake(x + s + textWidth + 6, y),
                               ZKPointMake(x + s + textWidth + 8, y + 1),
                               ZKPointMake(x + s + textWidth + 10, y + 3),
                               ZKPointMake(x + 2 * s + textWidth + 10, y + tabHeight + 2)};
            if (selected)
                useColor(ZKColorSlot::Background);
            else if (m_button.hasState(ZKButtonState::Pressed) &&
                     m_button.findTabAt(m_button.mousePosition().x, m_button.mousePosition().y) == index)
                useFixed(kFrameGray);
            else
                useFixed(kTrackGray);
            fillPoints(outline);
            outline[0].y = static_cast<int16_t>(outline[0].y - 2);
            outline[7].y = static_cast<int16_t>(outline[7].y - 2);
            useFixed(m_context.getBlack());
            strokePoints(outline);
            if (selected) {
                selectedX = outline[0].x;
                selectedWidth = outline[7].x - outline[0].x;
            }
            textX = x + tabHeight / 2 + 2;
            advance = textWidth + (2 * tabHeight) / 3 + 9;
        } else {
            int32_t y = rect.y;
            bool ownShadow = m_button.setsColorOrPattern(ZKColorSlot::Shadow);
            if (selected) {
                useColor(ZKColorSlot::Background);
                m_context.fillRect(rectOf(x + 1, y + 1, textWidth + 16, tabHeight + 2));
                useColor(ZKColorSlot::Top);
                strokePoints(std::array{ZKPointMake(x, y + tabHeight), ZKPointMake(x, y + 2), ZKPointMake(x + 2, y),
                                        ZKPointMake(x + textWidth + 12, y)});
                useColor(ZKColorSlot::Bottom);
                m_context.drawLine(x + textWidth + 13, y + 2, x + textWidth + 13, y + tabHeight);
                useFixed(m_context.getBlack());
                strokePoints(std::array{ZKPointMake(x + textWidth + 13, y + 1), ZKPointMake(x + textWidth + 14, y + 2),
                                        ZKPointMake(x + textWidth + 14, y + tabHeight)});
                selectedX = x;
                selectedWidth = textWidth + 14;
            } else {
                useColor(ownShadow ? ZKColorSlot::Shadow : ZKColorSlot::Background);
                m_context.fillRect(rectOf(x + 3, y + 2, textWidth + 7, tabHeight - 3));
                useColor(ZKColorSlot::Top);
                strokePoints(std::array{ZKPointMake(x + 2, y + tabHeight - 1), ZKPointMake(x + 2, y + 4),
                                        ZKPointMake(x + 4, y + 2), ZKPointMake(x + textWidth + 11, y + 2)});
                if (index + 2 != menuHistory) {
                    useColor(ZKColorSlot::Bottom);
                    m_context.drawLine(x + textWidth + 12, y + 4, x + textWidth + 12, y + tabHeight - 1);
                    useFixed(m_context.getBlack());
                    strokePoints(std::array{ZKPointMake(x + textWidth + 12, y + 3),
                                            ZKPointMake(x + textWidth + 13, y + 4),
                                            ZKPointMake(x + textWidth + 13, y + tabHeight - 1)});
                }
                textY += 2;
            }
            advance = textWidth + 12;
        }
        if (itemDisabled) {
            if (isMacEmulation() || themedTabs) {
                useFixed(m_context.getGray());
            } else if (isMotif()) {
                useColor(ZKColorSlot::Foreground);
                m_context.setFillStyle(ZKFillStyle::Stippled);
            } else {
                useColor(ZKColorSlot::Top);
                m_context.drawTextRange(static_cast<float>(textX), static_cast<int16_t>(textY + 1), tab, range, font);
                useColor(ZKColorSlot::Bottom);
            }
        } else if (selected && themedTabs) {
            useColor(ZKColorSlot::ButtonText);
        } else {
            useColor(ZKColorSlot::ButtonText);
        }
        m_context.drawTextRange(static_cast<float>(textX), static_cast<int16_t>(textY), tab, range, font);
        m_context.setFillStyle(ZKFillStyle::Solid);
        x += advance;
    }
    if (themedTabs)
        return;

    int32_t r = rect.right();
    int32_t b = rect.bottom();
    if (isMacEmulation()) {
        int32_t top = rect.y + tabHeight;
        int32_t left = selectedX >= 0 ? selectedX : rect.x;
        int32_t right = selectedX >= 0 ? selectedX + selectedWidth : rect.x;
        useFixed(m_context.getBlack());
        strokePoints(std::array{ZKPointMake(left, top), ZKPointMake(rect.x, top), ZKPointMake(rect.x, b - 1),
                                ZKPointMake(r - 1, b - 1), ZKPointMake(r - 1, top), ZKPointMake(right, top)});
        return;
    }
    int32_t top = rect.y + tabHeight;
    useColor(ZKColorSlot::Top);
    strokePoints(std::array{ZKPointMake(rect.x + 2, b - 2), ZKPointMake(rect.x + 2, top),
                            ZKPointMake(std::max<int32_t>(rect.x + 2, selectedX), top)});
    if (selectedX >= 0)
        m_context.drawLine(selectedX + selectedWidth + 1, top, r - 2, top);
    useColor(ZKColorSlot::Bottom);
    strokePoints(std::array{ZKPointMake(rect.x + 2, b - 2), ZKPointMake(r - 2, b - 2), ZKPointMake(r - 2, top + 1)});
    useFixed(m_context.getBlack());
    strokePoints(std::array{ZKPointMake(rect.x + 1, b - 1), ZKPointMake(r - 1, b - 1), ZKPointMake(r - 1, top + 1)});
}
