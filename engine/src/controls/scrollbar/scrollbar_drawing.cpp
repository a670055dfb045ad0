// Drawing a scrollbar, a scale or a progress bar: by the theme when one draws it, else in the emulated look: the
// track, the arrows, the thumb or the fill, the value and the border.
#include "controls/scrollbar/scrollbar.h"

#include "controls/field/field.h"
#include "foundation/string.h"
#include "render/appearance_globals.h"
#include "render/drawing_colors.h"
#include "render/font.h"
#include "render/graphics_context.h"
#include "runloop/display_connection.h"
#include "support/names.h"

#include <cmath>
#include <initializer_list>

namespace {

// The object's opacity is a percentage, and draw() scales it with this to the range the context
// takes.
constexpr uint32_t kPercent = 100;
constexpr ZKColor kProgressColor = {0, 0, 0x8080};
// Up to this inner height, drawScale() shrinks the depth of the groove in proportion to the
// height; taller scales use the full share.
constexpr int32_t kGrooveLimit = 25;
constexpr double kGrooveRows = 26;
constexpr double kGrooveShare = 0.25;
// Upper limit on how far below the top of the control drawScale() puts the groove, so that a tall
// scale keeps it near the top.
constexpr int32_t kDeepestGroove = 8;
constexpr int32_t kShortTick = 3;
constexpr int32_t kEndTick = 4;
constexpr int32_t kTickGap = 2;
// In the Macintosh look drawTicks() spaces the ticks for a thumb of this width, whatever width the
// thumb rectangle has.
constexpr int32_t kMacTickThumb = 27;
// Width of the bevel around a thumb. drawThumb() also insets the thumb by it before placing the
// groove and the value, so the two uses have to change together.
constexpr uint16_t kThumbEdge = 2;
constexpr uint32_t kAnimationStep = 33;
// The grip of a Macintosh thumb spans at most this many pixels. Light and dark lines alternate
// within it, so 10 gives four of each.
constexpr int32_t kMacGripLines = 10;
constexpr int32_t kShadingSteps = 5;
// The stripes in a Macintosh progress bar are one eighth of its height wide, so a bar under 8
// pixels high gets none.
constexpr int32_t kStripeShare = 8;

bool isMotif()
{
    return gZKAppearance.lookAndFeel == ZKLookAndFeel::Motif;
}

void line(ZKGraphicsContext& context, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    context.drawLine(x1, y1, x2, y2);
}

// Draws one connected run through the points. The list's storage lasts only until the calling
// statement ends, so the span is good for this call alone.
void stroke(ZKGraphicsContext& context, std::initializer_list<ZKPoint> points)
{
    context.drawLines(std::span<const ZKPoint>(points.begin(), points.size()));
}

// Points hold 16-bit coordinates; the casts narrow the 32-bit arithmetic of the callers
// explicitly, which braces would otherwise reject.
ZKPoint at(int32_t x, int32_t y)
{
    return {int16_t(x), int16_t(y)};
}

// Resets the fill style along with the colour, because a pattern or stipple set by an earlier step
// would otherwise show through in the next fill.
void useColor(ZKGraphicsContext& context, const ZKColor& color)
{
    context.setForeground(color);
    context.setFillStyle(ZKFillStyle::Solid);
}

} // namespace

// Theme drawing

ZKTheme* ZKScrollbar::drawingTheme() const
{
    return ZKThemeForWidget(getThemeWidget());
}

// Returns false without drawing anything when no theme applies, which tells draw() to use the
// emulated look. When it returns true, the theme has drawn the whole bar, and only the value is
// added on top.
bool ZKScrollbar::drawThemed(ZKGraphicsContext& context)
{
    ZKTheme* theme = drawingTheme();
    if (!theme)
        return false;
    ZKWidgetInfo info = getWidgetInfo();
    theme->drawWidget(context, info, m_rect);
    // A theme that animates its progress bars is asked again about 30 times a second.
    if (style() == ZKScrollbarStyle::Progress && theme->getThemePropBool(ZKThemeProperty::AnimatesProgress) &&
        !m_animating && gZKDisplay) {
        // One animation timer is outstanding at a time. handleTimerMessage() clears this flag and
        // redraws, and that redraw comes back here to queue the next timer, so the animation runs
        // only as long as the bar is being drawn. Without the flag, every extra redraw would start
        // another chain of timers.
        m_animating = true;
        gZKDisplay->addTimer(this, kZKNameInternal3, kAnimationStep);
    }
    if (hasFlag(ZKScrollbarFlag::ShowValue))
        drawValue(context, getThumbRect(m_thumbPosition));
    return true;
}

// Emulated looks

void ZKScrollbar::drawTrack(ZKGraphicsContext& context, const ZKRectangle& inner)
{
    bool mac = ZKLookIsEmulatedMacintosh();
    if (mac && style() != ZKScrollbarStyle::Scale && isFull()) {
        useColor(context, ZKDrawingColorGet(ZKDrawingColor::TrackGrey));
        context.fillRect(inner);
    }
    if (gZKAppearance.lookAndFeel == ZKLookAndFeel::Windows95 && style() == ZKScrollbarStyle::Scrollbar) {
        context.setForeground(context.getGray());
        context.setBackground(context.getWhite());
        // The stipple mixes the grey foreground with the white background. The solid style is put
        // back before returning, since the arrows and the thumb are drawn next with the same
        // context.
        context.setFillStyle(ZKFillStyle::OpaqueStippled);
        context.fillRect(inner);
        context.setBackground(context.getWhite());
        context.setFillStyle(ZKFillStyle::Solid);
        return;
    }
    bool scrollbar = style() == ZKScrollbarStyle::Scrollbar;
    // Left unfilled here are a horizontal scale outside Motif, which draws its own groove, and a
    // horizontal scrollbar in a look that is neither Motif nor Macintosh.
    bool filledTrack = !isHorizontal() || style() == ZKScrollbarStyle::Progress || isMotif() || (scrollbar && mac);
    // A full Macintosh bar also leaves here, so the grey laid down above is not covered by the
    // shadow colour.
    if (isFull() || !hasFlag(ZKObjectFlag::Opaque) || !filledTrack)
        return;
    setForegroundForDrawing(context, ZKColorSlot::Shadow);
    context.fillRect(inner);
    if (scrollbar && mac)
        drawMacTrackEnds(context, inner);
}

// The Macintosh look closes the track against the arrow boxes, and sinks it.
void ZKScrollbar::drawMacTrackEnds(ZKGraphicsContext& context, const ZKRectangle& inner)
{
    useColor(context, context.getBlack());
    if (isHorizontal()) {
        // The arrow boxes are squares, so the height of a horizontal bar is also their width. With
        // x 0, width 100 and height 14, the black lines fall at 14 and 85, and the sunken border
        // takes the 70 pixels from 15 to 84 between them.
        int32_t side = inner.height;
        line(context, inner.x + side, inner.y, inner.x + side, inner.y + inner.height);
        line(context, inner.right() - side - 1, inner.y, inner.right() - side - 1, inner.y + inner.height);
        ZKObject::drawBorder(context,
                             ZKRectangleMake(inner.x + side + 1, inner.y, inner.width - 2 * side - 2, inner.height),
                             ZKBorderStyle::Sunken, 1);
        return;
    }
    int32_t side = inner.width;
    line(context, inner.x, inner.y + side, inner.x + inner.width, inner.y + side);
    line(context, inner.x, inner.bottom() - side - 1, inner.x + inner.width, inner.bottom() - side - 1);
    ZKObject::drawBorder(context,
                         ZKRectangleMake(inner.x, inner.y + side + 1, inner.width, inner.height - 2 * side - 2),
                         ZKBorderStyle::Sunken, 1);
}

void ZKScrollbar::drawArrows(ZKGraphicsContext& context, const ZKRectangle& inner)
{
    if (style() != ZKScrollbarStyle::Scrollbar)
        return;
    bool pressed = hasState(ZKScrollbarState::Pressed);
    // The tracking mode is shared by all scrollbars, so it counts only while this bar is itself
    // pressed; otherwise holding an arrow on one bar would draw it pressed on the others. A
    // shift-click that jumps to an end sets no mode, and so shows no pressed arrow.
    bool first = pressed && ZKScrollbarTrackingMode() == ZKScrollbarTracking::LineDecrease;
    bool second = pressed && ZKScrollbarTrackingMode() == ZKScrollbarTracking::LineIncrease;
    bool mac = ZKLookIsEmulatedMacintosh();
    // Only the Macintosh look draws its arrows without frames when the bar is full. The grey lines
    // at the end of this method then mark off the arrow boxes in place of the frames.
    bool enabled = !(mac && isFull());
    if (isHorizontal()) {
        drawArrow(context, inner.x, inner.y, inner.height, ZKArrowDirection::Left,
                  {.framed = enabled, .pressed = first});
        drawArrow(context, int16_t(inner.right() - inner.height), inner.y, inner.height, ZKArrowDirection::Right,
                  {.framed = enabled, .pressed = second});
    } else {
        drawArrow(context, inner.x, inner.y, inner.width, ZKArrowDirection::Up, {.framed = enabled, .pressed = first});
        drawArrow(context, inner.x, int16_t(inner.bottom() - inner.width), inner.width, ZKArrowDirection::Down,
                  {.framed = enabled, .pressed = second});
    }
    if (enabled)
        return;
    useColor(context, context.getGray());
    if (isHorizontal()) {
        line(context, inner.x + inner.height, inner.y, inner.x + inner.height, inner.y + inner.height);
        line(context, inner.right() - inner.height, inner.y, inner.right() - inner.height, inner.y + inner.height);
    } else {
        line(context, inner.x, inner.y + inner.width, inner.x + inner.width, inner.y + inner.width);
        line(context, inner.x, inner.bottom() - inner.width, inner.x + inner.width, inner.bottom() - inner.width);
    }
}

// Draws the thumb over the track: fill first, then the bevel, then the groove of a slider, and the
// value last. A horizontal scale outside Motif goes to its own method instead, which also adds the
// ticks.
void ZKScrollbar::drawThumb(ZKGraphicsContext& context, const ZKRectangle& inner)
{
    ZKRectangle thumb = getThumbRect(m_thumbPosition);
    bool mac = ZKLookIsEmulatedMacintosh();
    // Tested before isFull() because the two scale methods have a muted form for a full bar, while
    // the other thumbs are simply not drawn then.
    if (isHorizontal() && style() == ZKScrollbarStyle::Scale && !isMotif()) {
        mac ? drawMacScale(context, inner, thumb) : drawScale(context, inner, thumb);
        return;
    }
    if (isFull())
        return;
    // A thumb without area has nothing to fill or bevel, but the value is still shown.
    if (thumb.width == 0 || thumb.height == 0) {
        if (hasFlag(ZKScrollbarFlag::ShowValue))
            drawValue(context, thumb);
        return;
    }
    if (isMotif() || !hasFlag(ZKObjectFlag::Opaque)) {
        setForegroundForDrawing(context, ZKColorSlot::Background);
    } else if (mac) {
        bool dragged = hasState(ZKScrollbarState::DraggingThumb);
        useColor(context, ZKDrawingColorGet(dragged ? ZKDrawingColor::Accent3 : ZKDrawingColor::Accent2));
    } else {
        // A bar owned by a field takes the field's background colour for its thumb; any other bar
        // uses its own.
        ZKField* field = ZKAsField(owner());
        (field ? static_cast<const ZKObject&>(*field) : *this)
            .setForegroundForDrawing(context, ZKColorSlot::Background);
    }
    context.fillRect(thumb);
    // With one bit per pixel there are no shades to build a bevel from, so the thumb stays a plain
    // fill.
    if (context.getDepth() != 1)
        drawThumbEdge(context, thumb);
    // From here on the thumb excludes its bevel. The groove lines start one pixel before this
    // smaller rectangle, so they reach into the inner row of the bevel.
    thumb = ZKRectangleInset(thumb, kThumbEdge);
    if (style() == ZKScrollbarStyle::Scale) {
        // A groove across the middle of the slider.
        int32_t center = isHorizontal() ? thumb.x + thumb.width / 2 : thumb.y + thumb.height / 2;
        // Two lines side by side make the groove: with the centre at 50, the top colour goes at 50
        // and the bottom colour at 49.
        for (auto [offset, slot] : {std::pair{0, ZKColorSlot::Top}, std::pair{-1, ZKColorSlot::Bottom}}) {
            setForegroundForDrawing(context, slot);
            if (isHorizontal())
                line(context, center + offset, thumb.y - 1, center + offset, thumb.bottom());
            else
                line(context, thumb.x - 1, center + offset, thumb.right(), center + offset);
        }
    }
    if (hasFlag(ZKScrollbarFlag::ShowValue))
        drawValue(context, thumb);
}

// Chooses one of three edges: the Macintosh grip and bevel for scrollbars only, a raised border
// when the object is three-dimensional, or else a flat outline.
void ZKScrollbar::drawThumbEdge(ZKGraphicsContext& context, const ZKRectangle& thumb)
{
    if (ZKLookIsEmulatedMacintosh() && style() == ZKScrollbarStyle::Scrollbar)
        drawMacThumb(context, thumb);
    else if (hasFlag(ZKObjectFlag::ThreeD))
        ZKObject::drawBorder(context, thumb, ZKBorderStyle::RaisedSmall, kThumbEdge);
    else
        drawBorderOutline(context, thumb, kThumbEdge);
}

// The grip and the bevel of a Macintosh thumb; d is 1 while the thumb is dragged, which darkens every shade.
void ZKScrollbar::drawMacThumb(ZKGraphicsContext& context, const ZKRectangle& thumb)
{
    int32_t d = hasState(ZKScrollbarState::DraggingThumb) ? 1 : 0;
    int32_t x = thumb.x, y = thumb.y, w = thumb.width, h = thumb.height;
    // Draws the grip in two passes, all light lines and then all dark ones, each dark line one
    // pixel further along and across. The callback turns the index k into a position along the
    // thumb. A length under 4 makes n at most 1, and no line is drawn.
    auto grip = [&](int32_t length, auto each) {
        int32_t g = std::min(kMacGripLines, length), n = g / 2;
        for (int32_t shift : {0, 1}) {
            useColor(context, ZKDrawingAccent(d + (shift == 0 ? 1 : 4)));
            for (int32_t k = 0; k + 1 < n; k++)
                each(g, k, shift);
        }
    };
    if (!isHorizontal()) {
        if (h < 5)
            return;
        grip(h - 4, [&](int32_t g, int32_t k, int32_t shift) {
            // Centres the grip along the thumb. With h 30, g is 10 and the first row is y + 11:
            // the light lines fall at y + 11, 13, 15 and 17, the dark ones at y + 12, 14, 16 and
            // 18.
            int32_t row = y + 1 + (h - g) / 2 + 2 * k + shift;
            line(context, x + w / 4 + shift, row, x + w - 2 - w / 4 + shift, row);
        });
        // Black closes the two ends that face the track; the light accent then runs up the left
        // side and along the top, and the dark one along the bottom and up the right side.
        useColor(context, context.getBlack());
        line(context, x, y, x + w - 1, y);
        line(context, x, y + h - 1, x + w - 1, y + h - 1);
        useColor(context, ZKDrawingAccent(d + 1));
        stroke(context, {at(x, y + h - 2), at(x, y + 1), at(x + w - 1, y + 1)});
        useColor(context, ZKDrawingAccent(d + 3));
        stroke(context, {at(x + 1, y + h - 2), at(x + w - 1, y + h - 2), at(x + w - 1, y + 2)});
        return;
    }
    if (h < 7)
        return;
    grip(w - 6, [&](int32_t g, int32_t k, int32_t shift) {
        int32_t column = x + 1 + (w - g) / 2 + 2 * k + shift;
        line(context, column, y + h / 4 + shift, column, y + h - 2 - h / 4 + shift);
    });
    // The same bevel turned on its side: black at the left and right ends, with the light and dark
    // accents just inside them.
    useColor(context, context.getBlack());
    line(context, x, y, x, y + h - 1);
    line(context, x + w - 1, y, x + w - 1, y + h - 1);
    useColor(context, ZKDrawingAccent(d + 1));
    stroke(context, {at(x + 1, y + h - 1), at(x + 1, y), at(x + w - 2, y)});
    useColor(context, ZKDrawingAccent(d + 3));
    stroke(context, {at(x + 2, y + h - 1), at(x + w - 2, y + h - 1), at(x + w - 2, y + 1)});
}

// A horizontal scale in the Motif-derived looks: a groove across the control, and a pointed thumb.
void ZKScrollbar::drawScale(ZKGraphicsContext& context, const ZKRectangle& inner, const ZKRectangle& thumb)
{
    double share = inner.height <= kGrooveLimit ? inner.height / kGrooveRows : 1;
    // The groove lies deeper in a taller control, up to the limit. With a control height of 20 and
    // an inner height of 18, the share is 18/26, giving 20 * 0.25 * 0.69 = 3.46, cut to 3, plus 1
    // = 4. A height of 40 gives 11, which is limited to 8.
    int32_t depth = std::min<int32_t>(int32_t(m_rect.height * kGrooveShare * share) + 1, kDeepestGroove);
    int32_t left = m_rect.x, right = m_rect.x + m_rect.width, top = m_rect.y + depth;
    useColor(context, context.getGray());
    line(context, left, top, right, top);
    useColor(context, context.getBlack());
    line(context, left, top + 1, right, top + 1);
    setForegroundForDrawing(context, ZKColorSlot::Top);
    line(context, left, top + 2, right, top + 2);
    line(context, left, top + 3, right, top + 3);
    int32_t x = thumb.x, y = thumb.y, w = thumb.width, h = thumb.height;
    // cx is the column of the tip and yb the row where the straight sides turn towards it. For a
    // thumb at 0, 0 that is 10 wide and 20 high, they are 5 and 14.
    int32_t cx = x + w / 2, yb = y + h - 1 - w / 2;
    const ZKPoint pointer[] = {at(x + 2, y + 2),  at(x + w - 2, y + 2), at(x + w - 2, yb),
                               at(cx, y + h - 2), at(x + 2, yb),        at(x + 2, y + 2)};
    setForegroundForDrawing(context, isFull() ? ZKColorSlot::Background : ZKColorSlot::Shadow);
    // The body goes in first and the edges follow from the inside out, because the outlines run
    // along and beyond the border of this polygon.
    context.fillPolygon(pointer);
    setForegroundForDrawing(context, ZKColorSlot::Background);
    stroke(context, {at(x + w - 2, y + 1), at(x + 1, y + 1), at(x + 1, yb), at(cx - 1, y + h - 3)});
    useColor(context, context.getGray());
    stroke(context, {at(x + w - 2, y + 1), at(x + w - 2, yb), at(cx, y + h - 2)});
    useColor(context, context.getBlack());
    stroke(context, {at(x + w - 1, y), at(x + w - 1, yb), at(cx, y + h - 1)});
    setForegroundForDrawing(context, ZKColorSlot::Top);
    stroke(context, {at(x + w - 2, y), at(x, y), at(x, yb), at(cx - 1, y + h - 2)});
    // The value and the ticks both use the room below the thumb, so a scale shows one or the
    // other.
    if (hasFlag(ZKScrollbarFlag::ShowValue))
        drawValue(context, thumb);
    else
        drawTicks(context, thumb);
}

// A horizontal scale in the Macintosh look: a rounded groove and a pointer hanging from it.
void ZKScrollbar::drawMacScale(ZKGraphicsContext& context, const ZKRectangle& inner, const ZKRectangle& thumb)
{
    bool full = isFull();
    int32_t d = hasState(ZKScrollbarState::DraggingThumb) ? 1 : 0;
    // The groove is three pixels high at a fixed offset from the top, and every other coordinate
    // here is counted from it. The pointer reaches from gy - 5 to gy + 10, so with inner.y at 1 it
    // covers rows 0 to 15.
    ZKRectangle groove = ZKRectangleMake(inner.x + 2, inner.y + 4, inner.width - 2, 3);
    int32_t gx = groove.x, gy = groove.y, gw = groove.width, left = m_rect.x, t = thumb.x;
    setForegroundForDrawing(context, ZKColorSlot::Shadow);
    context.fillRect(groove);
    useColor(context, full ? context.getGray() : context.getBlack());
    stroke(context, {at(gx + 1, gy), at(gx + 1, gy + 2), at(gx + 2, gy + 3), at(gx + gw - 2, gy + 3),
                     at(gx + gw - 1, gy + 2), at(gx + gw - 1, gy), at(gx + gw - 2, gy - 1), at(gx + 2, gy - 1)});
    if (!full) {
        setForegroundForDrawing(context, ZKColorSlot::Top);
        stroke(context, {at(gx + 1, gy + 3), at(gx + 2, gy + 4), at(gx + gw - 1, gy + 4), at(gx + gw - 1, gy + 3),
                         at(gx + gw, gy + 3), at(gx + gw, gy), at(gx + gw - 1, gy - 1)});
        useColor(context, context.getGray());
        stroke(context, {at(gx + gw - 2, gy - 2), at(left + 5, gy - 2), at(left + 4, gy - 2), at(left + 4, gy - 1),
                         at(left + 3, gy - 1), at(left + 3, gy + 2)});
    }
    // The pointer has a fixed size, 15 columns from t to t + 14; only the position of the thumb is
    // used, not its width. The first point is repeated at the end so that the same list serves
    // both the fill and a closed outline.
    const ZKPoint pointer[] = {at(t, gy - 2),      at(t, gy - 4),      at(t + 1, gy - 5),  at(t + 13, gy - 5),
                               at(t + 14, gy - 4), at(t + 14, gy + 4), at(t + 8, gy + 10), at(t + 6, gy + 10),
                               at(t + 1, gy + 5),  at(t, gy + 4),      at(t, gy - 2)};
    if (full)
        setForegroundForDrawing(context, ZKColorSlot::Background);
    else
        useColor(context, ZKDrawingAccent(2 + d));
    context.fillPolygon(pointer);
    useColor(context, full ? context.getGray() : context.getBlack());
    context.drawLines(pointer);
    // A full scale gets neither bevel nor grip, which leaves it flat and grey.
    if (!full) {
        useColor(context, ZKDrawingAccent(1));
        stroke(context, {at(t + 1, gy + 4), at(t + 1, gy - 4), at(t + 13, gy - 4)});
        useColor(context, ZKDrawingAccent(3));
        line(context, t + 13, gy - 4, t + 13, gy + 4);
        stroke(context, {at(t + 13, gy + 4), at(t + 8, gy + 9), at(t + 6, gy + 9), at(t + 2, gy + 5)});
        // Three pairs of grip lines: the light ones in columns 4, 6 and 8, the dark ones one pixel
        // to the right and one lower.
        for (int32_t shift : {0, 1}) {
            useColor(context, ZKDrawingAccent(d + (shift == 0 ? 1 : 4)));
            for (int32_t column : {4, 6, 8})
                line(context, t + column + shift, gy - 2 + shift, t + column + shift, gy + 3 + shift);
        }
    }
    if (hasFlag(ZKScrollbarFlag::ShowValue))
        drawValue(context, thumb);
    else
        drawTicks(context, thumb);
}

// One short tick for each page step, and a long one at each end.
void ZKScrollbar::drawTicks(ZKGraphicsContext& context, const ZKRectangle& thumb)
{
    useColor(context, context.getBlack());
    int32_t width = thumb.width, left = m_rect.x;
    if (ZKLookIsEmulatedMacintosh()) {
        width = kMacTickThumb;
        left++;
    }
    int32_t bottom = thumb.y + thumb.height;
    double step = std::abs(m_pageIncrement - m_lineIncrement);
    // More ticks than pixels would only blacken the row.
    double steps = step == 0 ? 0 : std::abs(range()) / step;
    // The limit is applied while the number is still a double, since a tiny step could give a
    // count too large to convert to an integer.
    int32_t count = int32_t(std::min<double>(steps, m_rect.width));
    for (int32_t k = 1; k <= count; k++) {
        // The ticks divide the thumb's travel into count + 1 gaps, starting from the middle of the
        // thumb at its first position. With a bar 200 wide at 0, a thumb 20 wide and 4 ticks, they
        // fall at 46, 82, 118 and 154, between the end ticks at 10 and 190.
        int32_t x = left + width / 2 + (k * (m_rect.width + 1 - width)) / (count + 1);
        line(context, x, bottom + kTickGap, x, bottom + kTickGap + kShortTick);
    }
    for (int32_t x : {left + width / 2, left + m_rect.width - width / 2})
        line(context, x, bottom + kTickGap, x, bottom + kTickGap + kEndTick);
}

// Writes the position beside a vertical thumb, or above or below a horizontal one. It draws
// nothing without a font, or when the height left over by the thumb is not greater than the
// ascent.
void ZKScrollbar::drawValue(ZKGraphicsContext& context, const ZKRectangle& thumb)
{
    if (!font())
        return;
    int32_t ascent = int32_t(ZKFontGetAscent(font())), descent = int32_t(ZKFontGetDescent(font()));
    if (ascent >= m_rect.height - thumb.height)
        return;
    ZKRef<ZKStringRef> text = formatPosition();
    int32_t width = ZKFontMeasureText(font(), text.get());
    setForegroundForDrawing(context, ZKColorSlot::Foreground);
    if (!isHorizontal()) {
        // Centres the text in the room right of the thumb: in a bar 60 wide with a thumb of 20 at
        // its left edge and text of 24, x is 28, with 8 pixels free on either side.
        int32_t x = thumb.x + thumb.width + (m_rect.width - width - thumb.width) / 2;
        context.drawText(float(x), int16_t(thumb.y + (thumb.height + ascent) / 2), text.get(), font());
        return;
    }
    // Follows the middle of the thumb but stays inside the bar. The inner maximum keeps the upper
    // bound from dropping below the lower one, which std::clamp requires; text wider than the bar
    // therefore starts at its left edge.
    int32_t x = std::clamp(thumb.x + (thumb.width - width) / 2, int32_t(m_rect.x),
                           std::max<int32_t>(m_rect.x, m_rect.x + m_rect.width - width));
    int32_t baseline = isMotif() ? m_rect.y + ascent : m_rect.y + m_rect.height - descent;
    context.drawText(float(x), int16_t(baseline), text.get(), font());
}

void ZKScrollbar::drawProgress(ZKGraphicsContext& context, const ZKRectangle& inner)
{
    ZKRectangle fill = ZKRectangleInset(inner, 1);
    double r = range();
    // Dividing by the signed range makes descending bars work too: start 100, range -200 and
    // position 50 give 0.25. An empty range counts as no progress, and positions beyond either end
    // are clamped.
    double share = r == 0 ? 0 : std::clamp((m_thumbPosition - m_startValue) / r, 0.0, 1.0);
    // This is the x coordinate where the fill stops, not its width; both drawing methods below
    // expect it so.
    int32_t end = fill.x + int32_t(std::trunc(fill.width * share));
    if (ZKLookIsEmulatedMacintosh() && isHorizontal())
        drawMacProgress(context, fill, end);
    else
        drawProgressFill(context, fill, end);
}

// Blocks of the hilite colour, or of navy, up to the end of the fill; or one run of the hilite pattern.
void ZKScrollbar::drawProgressFill(ZKGraphicsContext& context, const ZKRectangle& fill, int32_t end)
{
    // A pattern is laid in one piece, while a plain colour is broken into blocks.
    if (ownPatternId(ZKColorSlot::Hilite)) {
        setForegroundForDrawing(context, ZKColorSlot::Hilite);
        context.fillRect(ZKRectangleMake(fill.x, fill.y, end - fill.x, fill.height));
        return;
    }
    if (ownColor(ZKColorSlot::Hilite))
        setForegroundForDrawing(context, ZKColorSlot::Hilite);
    else
        useColor(context, kProgressColor);
    // Blocks are two thirds as wide as the fill is high, with gaps of 2. A height of 15 gives
    // blocks of 10 at 0, 12, 24 and so on. A height of 1 gives a block of 0, and nothing is drawn.
    int32_t block = 2 * fill.height / 3;
    // A block that starts before the end is drawn whole, so the fill may run a little past it;
    // only the right edge of the bar cuts a block short.
    for (int32_t x = fill.x; x < end && block > 0; x += block + 2)
        context.fillRect(ZKRectangleMake(x, fill.y, std::min(block, fill.right() - x), fill.height));
}

// A shaded bar with stripes and a highlight, in the accents from the edge to the middle.
void ZKScrollbar::drawMacProgress(ZKGraphicsContext& context, const ZKRectangle& fill, int32_t end)
{
    // Takes back the pixel that drawProgress() left around the fill on the left, top and bottom,
    // and stops at end. No progress at all gives a width of 1, for which only the edge line is
    // drawn.
    ZKRectangle area = ZKRectangleMake(fill.x - 1, fill.y - 1, end - fill.x + 1, fill.height + 2);
    // The first size is kept because the ring loop below shrinks area, while the stripes and the
    // highlight are placed from the original rectangle.
    int32_t height = area.height, x0 = area.x, y0 = area.y, firstWidth = area.width;
    int32_t right = fill.x + fill.width, bottom = fill.y + fill.height;
    if (isFull()) {
        useColor(context, ZKDrawingAccent(2));
        context.fillRect(area);
        setForegroundForDrawing(context, ZKColorSlot::Foreground);
    } else {
        useColor(context, context.getBlack());
    }
    line(context, end, area.y, end, area.y + height);
    if (isFull() || area.width < 2)
        return;
    useColor(context, ZKDrawingColorGet(ZKDrawingColor::FrameGrey));
    line(context, end + 1, area.y, end + 1, area.y + height);
    useColor(context, context.getGray());
    stroke(context, {at(end + 2, bottom + 1), at(end + 2, fill.y), at(right, fill.y)});
    setForegroundForDrawing(context, ZKColorSlot::Top);
    stroke(context, {at(end + 3, bottom - 1), at(right - 1, bottom - 1), at(right - 1, fill.y)});
    // A fill under 4 pixels high has no middle: it is shaded in one ring of the outer accent. Each ring is filled
    // rather than stroked, so that no hairline gaps open between them at a larger pixel scale.
    int32_t middle = std::max(height / 2 - 1, 1);
    for (int32_t ring = 0; area.width > 0 && area.height > 0; ring++) {
        // Shades run from 5 at the edge to 1 in the middle. A height of 14 makes middle 6, and the
        // rings get 5, 5, 4, 3, 2, 1 and 1; the last works out at 0 and is raised to the lowest
        // accent.
        int32_t shade = kShadingSteps - kShadingSteps * ring / middle;
        useColor(context, ZKDrawingAccent(shade > 0 ? shade : 1));
        context.fillRect(area);
        area = ZKRectangleInset(area, 1);
    }
    int32_t stripe = height / kStripeShare;
    if (stripe == 0)
        return;
    for (int32_t j = 1; j <= stripe; j++) {
        useColor(context, ZKDrawingAccent(3));
        line(context, x0 + j, y0, x0 + j, y0 + height);
        useColor(context, ZKDrawingAccent(2));
        line(context, x0 + stripe + j, y0 + middle / 3, x0 + stripe + j, y0 + height - middle / 2);
    }
    // A fill shorter than it is high has no room for the highlight, whose right end lies half the
    // height in from the edge.
    if (firstWidth < height)
        return;
    setForegroundForDrawing(context, ZKColorSlot::Top);
    for (int32_t j = 1; j <= stripe; j++)
        line(context, x0 + middle, y0 + height / 2 + j - 1, x0 + firstWidth + 1 - height / 2, y0 + height / 2 + j - 1);
    // The last row of the highlight. The short upright strokes below cross its left end, from one
    // row beneath it to just above its first row.
    int32_t base = y0 + height / 2 + stripe - 1;
    for (int32_t j = 1; j <= stripe; j++)
        line(context, x0 + middle - j + 1, base + 1, x0 + middle - j + 1, base - stripe);
}

void ZKScrollbar::drawMacProgressFrame(ZKGraphicsContext& context, const ZKRectangle& bar)
{
    int32_t x = bar.x, y = bar.y, w = bar.width, h = bar.height;
    const ZKPoint inner[] = {at(x + 1, y + 1), at(x + 1, y + h - 2), at(x + w - 2, y + h - 2), at(x + w - 2, y + 1),
                             at(x + 1, y + 1)};
    if (isFull()) {
        setForegroundForDrawing(context, ZKColorSlot::Top);
        stroke(context, {at(x, y), at(x, y + h - 1), at(x + w - 1, y + h - 1), at(x + w - 1, y), at(x, y)});
        setForegroundForDrawing(context, ZKColorSlot::Foreground);
        context.drawLines(inner);
        return;
    }
    useColor(context, ZKDrawingColorGet(ZKDrawingColor::FrameGrey));
    stroke(context, {at(x, y + h), at(x, y), at(x + w - 1, y)});
    setForegroundForDrawing(context, ZKColorSlot::Top);
    stroke(context, {at(x, y + h - 1), at(x + w - 1, y + h - 1), at(x + w - 1, y)});
    useColor(context, context.getBlack());
    // This ring lies one pixel inside the bar, on the outermost pixels that drawMacProgress()
    // filled, so the frame has to be drawn after the progress.
    context.drawLines(inner);
}

// Runs last in draw(). A horizontal scale gets no frame in the Macintosh and Windows 95 looks, and
// in the Macintosh look other frames are one pixel wide whatever the border width, matching the
// inset that draw() uses.
void ZKScrollbar::drawFrame(ZKGraphicsContext& context, const ZKRectangle& bar)
{
    if (!hasFlag(ZKObjectFlag::ShowBorder))
        return;
    bool horizontalScale = isHorizontal() && style() == ZKScrollbarStyle::Scale;
    if (ZKLookIsEmulatedMacintosh()) {
        if (style() == ZKScrollbarStyle::Progress)
            drawMacProgressFrame(context, bar);
        else if (!horizontalScale)
            drawBorderOutline(context, bar, 1);
        return;
    }
    if (horizontalScale && gZKAppearance.lookAndFeel == ZKLookAndFeel::Windows95)
        return;
    if (hasFlag(ZKObjectFlag::ThreeD))
        ZKObject::drawBorder(context, bar, ZKBorderStyle::Sunken, m_borderWidth);
    else
        drawBorderOutline(context, bar, m_borderWidth);
}

void ZKScrollbar::draw(ZKGraphicsContext& context, const ZKRectangle& dirty, ZKControlDrawing how)
{
    // The orientation follows from the shape at each drawing, and a square bar counts as vertical.
    // It is set first because the layout and drawing steps below depend on it.
    setFlag(ZKScrollbarFlag::Horizontal, m_rect.width > m_rect.height);
    // The room for the value depends on the look, which may have changed since the bar was laid out.
    computeThumbSpace();
    if (how != ZKControlDrawing::Isolated) {
        // A sprite keeps whatever ink and opacity the context already has; other drawing sets the
        // object's own.
        if (how != ZKControlDrawing::AsSprite) {
            context.setInk(ink());
            context.setOpacity(uint8_t(opacity() * kZKOpacityOpaque / kPercent));
        }
        if (m_effects) {
            // When the effects layer cannot be begun there is nothing to draw into, and returning
            // here also skips endLayer(), which must match a layer that was begun.
            if (!context.beginLayerWithEffects(*m_effects, m_rect))
                return;
        } else {
            context.beginLayer();
        }
    }
    if (!drawThemed(context)) {
        ZKRectangle bar = getBarRect();
        if (isMotif() && hasState(ZKObjectState::Focused) && getFocusBorderWidth() != 0)
            drawFocusBorder(context, dirty);
        // The inset has to equal the width that drawFrame() uses for its border, or the contents
        // would overlap the frame or leave a gap.
        ZKRectangle inner = ZKRectangleInset(bar, ZKLookIsEmulatedMacintosh() ? 1 : m_borderWidth);
        drawTrack(context, inner);
        drawArrows(context, inner);
        if (style() == ZKScrollbarStyle::Progress)
            drawProgress(context, inner);
        else
            drawThumb(context, inner);
        drawFrame(context, bar);
    }
    // Has to test the same condition as the block that begins the layer, so that begin and end
    // stay paired.
    if (how != ZKControlDrawing::Isolated)
        context.endLayer();
}
