// Drawing a scrollbar, a scale or a progress bar: the track, the arrows, the thumb or the fill, the value and the
// border.
#include "controls/scrollbar/scrollbar.h"

#include "controls/field/field.h"
#include "foundation/string.h"
#include "render/appearance_globals.h"
#include "render/font.h"
#include "render/graphics_context.h"

namespace {

constexpr uint32_t kPercent = 100;
constexpr ZKColor kProgressColor = {0, 0, 0x8080};
constexpr int32_t kGrooveLimit = 25;
constexpr double kGrooveShare = 0.25;
constexpr int32_t kDeepestGroove = 8;
constexpr int32_t kShortTick = 3;
constexpr int32_t kEndTick = 4;
constexpr int32_t kTickGap = 2;

bool isMotif()
{
    return gZKAppearance.lookAndFeel == ZKLookAndFeel::Motif;
}

void line(ZKGraphicsContext& context, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    context.drawLine(x1, y1, x2, y2);
}

} // namespace

void ZKScrollbar::drawTrack(ZKGraphicsContext& context, const ZKRectangle& inner)
{
    if (gZKAppearance.lookAndFeel == ZKLookAndFeel::Windows95 && style() == ZKScrollbarStyle::Scrollbar) {
        context.setForeground(context.getGray());
        context.setBackground(context.getWhite());
        context.setFillStyle(ZKFillStyle::OpaqueStippled);
        context.fillRect(inner);
        context.setBackground(context.getWhite());
        context.setFillStyle(ZKFillStyle::Solid);
        return;
    }
    bool filledTrack =
        !isHorizontal() || style() == ZKScrollbarStyle::Progress || isMotif() || style() == ZKScrollbarStyle::Scrollbar;
    if (!isFull() && hasFlag(ZKObjectFlag::Opaque) && filledTrack) {
        setForegroundForDrawing(context, ZKColorSlot::Shadow);
        context.fillRect(inner);
    }
}

void ZKScrollbar::drawArrows(ZKGraphicsContext& context, const ZKRectangle& inner)
{
    if (style() != ZKScrollbarStyle::Scrollbar)
        return;
    bool pressed = hasState(ZKScrollbarState::Pressed);
    bool first = pressed && ZKScrollbarTrackingMode() == ZKScrollbarTracking::LineDecrease;
    bool second = pressed && ZKScrollbarTrackingMode() == ZKScrollbarTracking::LineIncrease;
    if (isHorizontal()) {
        drawArrow(context, inner.x, inner.y, inner.height, ZKArrowDirection::Left, true, first);
        drawArrow(context, int16_t(inner.x + inner.width - inner.height), inner.y, inner.height,
                  ZKArrowDirection::Right, true, second);
    } else {
        drawArrow(context, inner.x, inner.y, inner.width, ZKArrowDirection::Up, true, first);
        drawArrow(context, inner.x, int16_t(inner.y + inner.height - inner.width), inner.width, ZKArrowDirection::Down,
                  true, second);
    }
}

// A horizontal scale: a groove across the control, and a pointed thumb.
void ZKScrollbar::drawThumb(ZKGraphicsContext& context, const ZKRectangle& inner)
{
    ZKRectangle thumb = getThumbRect(m_thumbPosition);
    if (isHorizontal() && style() == ZKScrollbarStyle::Scale && !isMotif()) {
        double share = inner.height <= kGrooveLimit ? inner.height / 26.0 : 1;
        int32_t depth = std::min<int32_t>(int32_t(m_rect.height * kGrooveShare * share) + 1, kDeepestGroove);
        int32_t left = m_rect.x, right = m_rect.x + m_rect.width;
        context.setForeground(context.getGray());
        line(context, left, m_rect.y + depth, right, m_rect.y + depth);
        context.setForeground(context.getBlack());
        line(context, left, m_rect.y + depth + 1, right, m_rect.y + depth + 1);
        setForegroundForDrawing(context, ZKColorSlot::Top);
        line(context, left, m_rect.y + depth + 2, right, m_rect.y + depth + 2);
        line(context, left, m_rect.y + depth + 3, right, m_rect.y + depth + 3);
        int16_t x = thumb.x, y = thumb.y, w = thumb.width, h = thumb.height;
        int16_t cx = int16_t(x + w / 2), yb = int16_t(y + h - 1 - w / 2);
        const ZKPoint pointer[] = {{int16_t(x + 2), int16_t(y + 2)},
                                   {int16_t(x + w - 2), int16_t(y + 2)},
                                   {int16_t(x + w - 2), yb},
                                   {cx, int16_t(y + h - 2)},
                                   {int16_t(x + 2), yb},
                                   {int16_t(x + 2), int16_t(y + 2)}};
        setForegroundForDrawing(context, isFull() ? ZKColorSlot::Background : ZKColorSlot::Shadow);
        context.fillPolygon(pointer);
        context.setForeground(context.getBlack());
        const ZKPoint edge[] = {{int16_t(x + w - 1), y}, {int16_t(x + w - 1), yb}, {cx, int16_t(y + h - 1)}};
        context.drawLines(edge);
        setForegroundForDrawing(context, ZKColorSlot::Top);
        const ZKPoint light[] = {{int16_t(x + w - 2), y}, {x, y}, {x, yb}, {int16_t(cx - 1), int16_t(y + h - 2)}};
        context.drawLines(light);
        if (hasFlag(ZKScrollbarFlag::ShowValue))
            drawValue(context, thumb);
        else
            drawTicks(context, thumb);
        return;
    }
    if (isFull())
        return;
    if (thumb.width > 0 && thumb.height > 0) {
        ZKField* field = ZKAsField(owner());
        const ZKObject& colours =
            field && hasFlag(ZKObjectFlag::Opaque) && !isMotif() ? static_cast<const ZKObject&>(*field) : *this;
        colours.setForegroundForDrawing(context, ZKColorSlot::Background);
        context.fillRect(thumb);
        if (hasFlag(ZKObjectFlag::ThreeD))
            drawBorder(context, thumb, ZKBorderStyle::Raised, std::min<uint16_t>(m_borderWidth, 2));
        else
            drawBorderOutline(context, thumb, 2);
    }
    if (hasFlag(ZKScrollbarFlag::ShowValue))
        drawValue(context, thumb);
}

void ZKScrollbar::drawTicks(ZKGraphicsContext& context, const ZKRectangle& thumb)
{
    context.setForeground(context.getBlack());
    int32_t width = thumb.width;
    int32_t bottom = thumb.y + thumb.height;
    double step = std::abs(m_pageIncrement - m_lineIncrement);
    int32_t count = step == 0 ? 0 : int32_t(std::abs(range()) / step);
    for (int32_t k = 1; k <= count; k++) {
        int32_t x = m_rect.x + width / 2 + (k * (m_rect.width + 1 - width)) / (count + 1);
        line(context, x, bottom + kTickGap, x, bottom + kTickGap + kShortTick);
    }
    for (int32_t x : {m_rect.x + width / 2, m_rect.x + m_rect.width - width / 2})
        line(context, x, bottom + kTickGap, x, bottom + kTickGap + kEndTick);
}

void ZKScrollbar::drawValue(ZKGraphicsContext& context, const ZKRectangle& thumb)
{
    if (!font())
        return;
    int32_t ascent = int32_t(ZKFontGetAscent(font())), descent = int32_t(ZKFontGetDescent(font()));
    if (ascent >= m_rect.height - thumb.height && isHorizontal())
        return;
    ZKRef<ZKStringRef> text = formatPosition();
    int32_t width = ZKFontMeasureText(font(), text.get());
    setForegroundForDrawing(context, ZKColorSlot::Foreground);
    if (!isHorizontal()) {
        int32_t x = thumb.x + thumb.width + (m_rect.width - width - thumb.width) / 2;
        context.drawText(float(x), int16_t(thumb.y + (thumb.height + ascent) / 2), text.get(), font());
        return;
    }
    int32_t x = std::clamp(thumb.x + (thumb.width - width) / 2, int32_t(m_rect.x),
                           std::max<int32_t>(m_rect.x, m_rect.x + m_rect.width - width));
    int32_t baseline = isMotif() ? m_rect.y + ascent : m_rect.y + m_rect.height - descent;
    context.drawText(float(x), int16_t(baseline), text.get(), font());
}

void ZKScrollbar::drawProgress(ZKGraphicsContext& context, const ZKRectangle& inner)
{
    ZKRectangle fill = ZKRectangleInset(inner, 1);
    double r = range();
    int32_t end = r == 0 ? fill.x : fill.x + int32_t(fill.width * (m_thumbPosition - m_startValue) / r);
    fill.width = int16_t(std::clamp(end - fill.x, 0, int32_t(fill.width)));
    if (ownColor(ZKColorSlot::Hilite) || ownPatternId(ZKColorSlot::Hilite))
        setForegroundForDrawing(context, ZKColorSlot::Hilite);
    else
        context.setForeground(kProgressColor);
    context.fillRect(fill);
}

void ZKScrollbar::draw(ZKGraphicsContext& context, const ZKRectangle&, bool isolated, bool sprite)
{
    setFlag(m_rect.width > m_rect.height, ZKScrollbarFlag::Horizontal);
    if (!isolated) {
        if (!sprite) {
            context.setInk(ink());
            context.setOpacity(uint8_t(opacity() * kZKOpacityOpaque / kPercent));
        }
        if (m_effects) {
            if (!context.beginLayerWithEffects(*m_effects, m_rect))
                return;
        } else {
            context.beginLayer();
        }
    }
    ZKRectangle bar = getBarRect();
    ZKRectangle inner = ZKRectangleInset(bar, m_borderWidth);
    drawTrack(context, inner);
    drawArrows(context, inner);
    if (style() == ZKScrollbarStyle::Progress)
        drawProgress(context, inner);
    else
        drawThumb(context, inner);
    bool borderless =
        isHorizontal() && style() == ZKScrollbarStyle::Scale && gZKAppearance.lookAndFeel == ZKLookAndFeel::Windows95;
    if (hasFlag(ZKObjectFlag::ShowBorder) && !borderless) {
        if (hasFlag(ZKObjectFlag::ThreeD))
            drawBorder(context, bar, ZKBorderStyle::Sunken, m_borderWidth);
        else
            drawBorderOutline(context, bar, m_borderWidth);
    }
    if (!isolated)
        context.endLayer();
}
