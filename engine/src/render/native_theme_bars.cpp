// Scrollbars, sliders and progress bars in the engine's own look: a light track, a rounded grey thumb that darkens
// under the mouse and while held, small chevrons for the arrows, and the accent colour for what a slider or a progress
// bar has covered. One layout serves drawing, measuring and hit testing, so that what is seen is what is hit.
#include "render/native_theme_bars.h"

#include "render/graphics_context.h"
#include "render/theme_style.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Draws, measures and hit tests four kinds of bar from a widget record and its rectangle. Drawing
// goes through a switch on the widget type to one routine per kind; scrollbars and sliders first
// turn the rectangle and scroll data into a layout, and part lookup and hit testing compute that
// layout again. Nothing is kept between calls, so the answers agree as long as the caller passes
// the same record and rectangle. The state shared while drawing is the context's colour and line
// attributes: each routine sets its colour before painting, and puts the thin line back after
// using another.
constexpr ZKColor kAccent = kZKThemeAccentColor;
constexpr ZKColor kAccentPressed = kZKThemeAccentPressedColor;
constexpr ZKColor kTrack = ZKColorFromBytes(244, 244, 246);
constexpr ZKColor kTrackEdge = ZKColorFromBytes(226, 226, 231);
constexpr ZKColor kGroove = ZKColorFromBytes(220, 220, 226);
constexpr ZKColor kGrooveDisabled = ZKColorFromBytes(234, 234, 238);
constexpr ZKColor kThumb = ZKColorFromBytes(194, 194, 201);
constexpr ZKColor kThumbHover = ZKColorFromBytes(160, 160, 169);
constexpr ZKColor kThumbPressed = ZKColorFromBytes(128, 128, 138);
constexpr ZKColor kArrowHover = ZKColorFromBytes(232, 232, 236);
constexpr ZKColor kArrowPressed = ZKColorFromBytes(214, 214, 220);
constexpr ZKColor kGlyph = ZKColorFromBytes(96, 96, 104);
constexpr ZKColor kGlyphDisabled = ZKColorFromBytes(190, 190, 197);
constexpr ZKColor kKnob = ZKColorFromBytes(255, 255, 255);
constexpr ZKColor kKnobPressed = ZKColorFromBytes(232, 232, 237);
constexpr ZKColor kKnobDisabled = ZKColorFromBytes(246, 246, 248);
constexpr ZKColor kKnobEdge = ZKColorFromBytes(176, 176, 186);
constexpr ZKColor kKnobEdgeHover = ZKColorFromBytes(138, 138, 150);
constexpr ZKColor kKnobEdgeDisabled = ZKColorFromBytes(222, 222, 228);
// A disabled progress bar still shows how far it got, in this grey, whereas a disabled slider
// drops its covered part altogether.
constexpr ZKColor kProgressDisabled = ZKColorFromBytes(196, 196, 204);

constexpr int32_t kThumbInset = 3;     // Across the bar, on each side of the thumb.
// Doubles as the least travel that gets a thumb at all: layOutScrollbar leaves the thumb out when
// the arrows leave less room than this.
constexpr int32_t kShortestThumb = 18; // Along the bar.
constexpr int32_t kLargestKnob = 18;
constexpr int32_t kSmallestKnob = 8;
constexpr int32_t kGrooveThickness = 4;
constexpr int32_t kProgressThickness = 8;
constexpr int32_t kKnobMargin = 1;
constexpr uint16_t kFullCircle = 360;

bool isVertical(const ZKWidgetInfo& widget)
{
    return (widget.attributes & kZKWidgetAttributeVertical) != 0;
}

void useColor(ZKGraphicsContext& context, const ZKColor& color)
{
    context.setForeground(color);
    context.setFillStyle(ZKFillStyle::Solid);
}

// Twice the radius, as the context takes it, for fully rounded ends.
uint16_t pill(const ZKRectangle& rect)
{
    // Taking the shorter side makes the ends half circles: a thumb of 10 by 40 gets 10. The floor
    // of 0 keeps a negative side from wrapping to a huge value in the unsigned result.
    return uint16_t(std::max<int32_t>(0, std::min<int32_t>(rect.width, rect.height)));
}

ZKWidgetScrollData scrollData(const ZKWidgetInfo& widget)
{
    // get_if gives null when the variant holds some other kind of data, so such a widget is laid
    // out from a default record instead of throwing.
    const auto* data = std::get_if<ZKWidgetScrollData>(&widget.data);
    return data ? *data : ZKWidgetScrollData{};
}

// How far along its travel the value lies, 0 to 1, for a range of either direction; 0 for an empty range.
double shareOf(double value, double start, double end)
{
    double range = end - start;
    // Guards the division below. A range that runs downwards passes, because both differences
    // change sign: value 25 in a range from 100 to 0 gives -75 / -100, or 0.75.
    if (range == 0 || !std::isfinite(range))
        return 0;
    return std::clamp((value - start) / range, 0.0, 1.0);
}

// Along and across the bar, whichever way it runs.
ZKRectangle orient(bool vertical, const ZKRectangle& rect, int32_t along, int32_t length, int32_t across,
                   int32_t thickness)
{
    // The offsets count from the rectangle's own corner. For a rect at (10, 20), along 16, length
    // 40, across 3 and thickness 10 give a 10 by 40 box at (13, 36) when vertical, and a 40 by 10
    // box at (26, 23) when horizontal.
    if (vertical)
        return ZKRectangleMake(rect.x + across, rect.y + along, thickness, length);
    return ZKRectangleMake(rect.x + along, rect.y + across, length, thickness);
}

// Both arrows and the track lie end to end and span the full width of the bar; the thumb lies
// inside the track.
struct ScrollbarLayout {
    ZKRectangle decrease;
    ZKRectangle increase;
    ZKRectangle track;
    ZKRectangle thumb; // Empty when the bar shows none.
};

// Worked example, a vertical bar 16 wide and 200 high, range 0 to 1000, thumb size 250, position
// 375. The arrows take 16 each, leaving a travel of 168. The thumb gets 168 * 250 / 1000 = 42, the
// last position is 750, so the share is 0.5 and the offset 16 + 63 = 79. The rectangle returned
// starts 80 down and 3 in, 10 wide and 40 high.
ScrollbarLayout layOutScrollbar(const ZKWidgetInfo& widget, const ZKRectangle& rect)
{
    bool vertical = isVertical(widget);
    int32_t length = vertical ? rect.height : rect.width;
    int32_t cross = vertical ? rect.width : rect.height;
    // Arrows are square until the bar is too short for two of them, then they split it: at 16 by
    // 20 each is 10 long and the travel is 0.
    int32_t arrow = std::min(cross, length / 2);
    ScrollbarLayout layout;
    layout.decrease = orient(vertical, rect, 0, arrow, 0, cross);
    layout.increase = orient(vertical, rect, length - arrow, arrow, 0, cross);
    int32_t travel = length - 2 * arrow;
    layout.track = orient(vertical, rect, arrow, travel, 0, cross);
    ZKWidgetScrollData data = scrollData(widget);
    double span = std::abs(data.end - data.start);
    // The travel test must come before the clamp below, which needs its lower bound,
    // kShortestThumb, to be no greater than travel.
    if (widget.type == ZKWidgetType::SmallScrollbar || data.thumbSize <= 0 || travel < kShortestThumb ||
        ZKWidgetHasState(widget, kZKWidgetStateDisabled))
        return layout;
    // When the whole range fits in the thumb size, these defaults stand and the thumb fills the
    // travel.
    int32_t size = travel;
    double position = 0;
    if (span > data.thumbSize) {
        size = std::clamp(int32_t(travel * data.thumbSize / span), kShortestThumb, travel);
        // The position marks the thumb's leading edge, so it can go no further than one thumb size
        // short of the end. For a range from 1000 down to 0 with thumb size 250, that is 250.
        double last = data.end > data.start ? data.end - data.thumbSize : data.end + data.thumbSize;
        position = shareOf(data.position, data.start, last);
    }
    // Only the travel that the thumb leaves free is shared out, so a thumb raised to the shortest
    // size still stops at the increase arrow.
    int32_t offset = arrow + int32_t(std::lround((travel - size) * position));
    // One unit comes off each end, which keeps the thumb clear of the arrow boxes.
    layout.thumb = orient(vertical, rect, offset + 1, size - 2, kThumbInset, cross - 2 * kThumbInset);
    return layout;
}

struct SliderLayout {
    ZKRectangle groove;
    ZKRectangle knob;
    int32_t center = 0; // Along the groove, where the covered part ends.
};

// The knob sits on a thin groove; with the value shown, a horizontal slider keeps to its top, where the value is
// written below it, and a vertical one to its left.
SliderLayout layOutSlider(const ZKWidgetInfo& widget, const ZKRectangle& rect)
{
    bool vertical = isVertical(widget);
    bool showsValue = (widget.attributes & kZKWidgetAttributeShowValue) != 0;
    int32_t length = vertical ? rect.height : rect.width;
    int32_t cross = vertical ? rect.width : rect.height;
    // For a bar 24 high and 200 wide, 24 - 2 = 22 is cut to 18. The lower bound wins over the
    // margin, so a very thin bar still gets a knob of 8.
    int32_t knob = std::clamp(std::min(cross, length) - 2 * kKnobMargin, kSmallestKnob, kLargestKnob);
    int32_t middle = showsValue ? kKnobMargin + knob / 2 : cross / 2;
    ZKWidgetScrollData data = scrollData(widget);
    int32_t offset = int32_t(std::lround((length - knob) * shareOf(data.position, data.start, data.end)));
    SliderLayout layout;
    layout.knob = orient(vertical, rect, offset, knob, middle - knob / 2, knob);
    // The groove starts and ends half a knob in, under the knob's centre at either extreme. With a
    // knob of 18 on a length of 200 it runs from 9 to 191, and the knob's centre moves over the
    // same span.
    layout.groove = orient(vertical, rect, knob / 2, length - knob, middle - kGrooveThickness / 2, kGrooveThickness);
    layout.center = offset + knob / 2;
    return layout;
}

enum class Direction { Up, Down, Left, Right };

// The tip and the two ends lie around the middle of the box. A box of 16 gives size 4 and half 3,
// so the upward chevron runs from (cx - 4, cy + 2) over (cx, cy - 2) to (cx + 4, cy + 2).
void drawChevron(ZKGraphicsContext& context, const ZKRectangle& box, Direction direction, const ZKColor& color)
{
    int32_t size = std::clamp(std::min<int32_t>(box.width, box.height) / 4, 2, 4);
    int32_t cx = box.x + box.width / 2, cy = box.y + box.height / 2;
    int32_t half = size / 2 + 1;
    std::array<ZKPoint, 3> points;
    switch (direction) {
    case Direction::Up:
        points = {ZKPointMake(cx - size, cy + half - 1), ZKPointMake(cx, cy - half + 1),
                  ZKPointMake(cx + size, cy + half - 1)};
        break;
    case Direction::Down:
        points = {ZKPointMake(cx - size, cy - half + 1), ZKPointMake(cx, cy + half - 1),
                  ZKPointMake(cx + size, cy - half + 1)};
        break;
    case Direction::Left:
        points = {ZKPointMake(cx + half - 1, cy - size), ZKPointMake(cx - half + 1, cy),
                  ZKPointMake(cx + half - 1, cy + size)};
        break;
    case Direction::Right:
        points = {ZKPointMake(cx - half + 1, cy - size), ZKPointMake(cx + half - 1, cy),
                  ZKPointMake(cx - half + 1, cy + size)};
        break;
    }
    useColor(context, color);
    context.setLineAttributes({.width = 2, .cap = ZKCapStyle::Round, .join = ZKJoinStyle::Round});
    context.drawLines(points);
    // Later strokes such as the slider's or frame's outline would otherwise inherit the thick
    // round line; drawTrackFrame, for one, sets no line attributes itself.
    context.setLineAttributes(kZKThemeThinLine);
}

// The state bits belong to the whole widget and the part says where they apply, so both must match
// before one piece lights up.
bool isActive(const ZKWidgetInfo& widget, ZKWidgetPart part)
{
    return widget.part == part && ZKWidgetHasState(widget, kZKWidgetStateHover);
}

// Being held includes the hover bit: with the pressed bit alone, the part is painted in its
// resting look.
bool isHeld(const ZKWidgetInfo& widget, ZKWidgetPart part)
{
    return isActive(widget, part) && ZKWidgetHasState(widget, kZKWidgetStatePressed);
}

void drawArrowBox(ZKGraphicsContext& context, const ZKWidgetInfo& widget, const ZKRectangle& box, ZKWidgetPart part,
                  Direction direction)
{
    bool disabled = ZKWidgetHasState(widget, kZKWidgetStateDisabled);
    if (!disabled && isActive(widget, part)) {
        useColor(context, isHeld(widget, part) ? kArrowPressed : kArrowHover);
        // The inset of 1 spares the frame, which has already been drawn around the bar.
        context.fillRect(ZKRectangleInset(box, 1));
    }
    drawChevron(context, box, direction, disabled ? kGlyphDisabled : kGlyph);
}

// The fill comes before the outline, and the whole frame before arrows and thumb, since each
// paints over what is there.
void drawTrackFrame(ZKGraphicsContext& context, const ZKWidgetInfo& widget, const ZKRectangle& rect)
{
    useColor(context, kTrack);
    context.fillRect(rect);
    useColor(context, ZKWidgetHasState(widget, kZKWidgetStateFocused) ? kAccent : kTrackEdge);
    context.drawRect(rect, ZKShapeInset::HalfLine);
}

// The track with its frame and the two arrow boxes, which both sizes of scroll bar share.
void drawScrollbarFrame(ZKGraphicsContext& context, const ZKWidgetInfo& widget, const ZKRectangle& rect,
                        const ScrollbarLayout& layout)
{
    bool vertical = isVertical(widget);
    drawTrackFrame(context, widget, rect);
    drawArrowBox(context, widget, layout.decrease, ZKWidgetPart::DecreaseArrow,
                 vertical ? Direction::Up : Direction::Left);
    drawArrowBox(context, widget, layout.increase, ZKWidgetPart::IncreaseArrow,
                 vertical ? Direction::Down : Direction::Right);
}

void drawScrollbar(ZKGraphicsContext& context, const ZKWidgetInfo& widget, const ZKRectangle& rect)
{
    ScrollbarLayout layout = layOutScrollbar(widget, rect);
    drawScrollbarFrame(context, widget, rect, layout);
    // A disabled bar, one without a thumb size and one too short for a thumb end here, with just
    // the frame and arrows.
    if (layout.thumb.isEmpty())
        return;
    ZKColor shade = kThumb;
    if (isHeld(widget, ZKWidgetPart::Thumb))
        shade = kThumbPressed;
    else if (isActive(widget, ZKWidgetPart::Thumb))
        shade = kThumbHover;
    useColor(context, shade);
    context.fillRoundRect(layout.thumb, pill(layout.thumb));
}

// Paints from back to front: groove, covered part, knob, then the knob's edge. Disabled wins over
// held, hovered and focused in each choice of colour.
void drawSlider(ZKGraphicsContext& context, const ZKWidgetInfo& widget, const ZKRectangle& rect)
{
    SliderLayout layout = layOutSlider(widget, rect);
    bool vertical = isVertical(widget);
    bool disabled = ZKWidgetHasState(widget, kZKWidgetStateDisabled);
    useColor(context, disabled ? kGrooveDisabled : kGroove);
    context.fillRoundRect(layout.groove, pill(layout.groove));
    bool held = isHeld(widget, ZKWidgetPart::Thumb);
    if (!disabled) {
        // The covered part runs from the start of the range to the knob.
        int32_t covered = layout.center - (vertical ? layout.groove.y - rect.y : layout.groove.x - rect.x);
        ZKRectangle done = layout.groove;
        (vertical ? done.height : done.width) = uint16_t(std::max(0, covered));
        useColor(context, held ? kAccentPressed : kAccent);
        context.fillRoundRect(done, pill(done));
    }
    useColor(context, disabled ? kKnobDisabled : (held ? kKnobPressed : kKnob));
    context.fillArc(layout.knob, 0, kFullCircle, ZKShapeInset::HalfLine);
    bool focused = ZKWidgetHasState(widget, kZKWidgetStateFocused) && !disabled;
    ZKColor edge = disabled ? kKnobEdgeDisabled : (isActive(widget, ZKWidgetPart::Thumb) ? kKnobEdgeHover : kKnobEdge);
    useColor(context, focused ? kAccent : edge);
    // The conditional yields an int, and braces refuse to narrow one that is not constant, hence
    // the cast.
    context.setLineAttributes({.width = uint16_t(focused ? kZKThemeFocusRing : 1)});
    context.drawArc(layout.knob, 0, kFullCircle, ZKShapeInset::HalfLine);
    context.setLineAttributes(kZKThemeThinLine);
}

// The bar is centred across the rectangle and at most kProgressThickness thick: in a height of 20
// it lies 6 down and is 8 high. At position 30 of 0 to 100 and a length of 200, 60 are filled.
void drawProgress(ZKGraphicsContext& context, const ZKWidgetInfo& widget, const ZKRectangle& rect)
{
    bool vertical = isVertical(widget);
    int32_t cross = vertical ? rect.width : rect.height;
    int32_t length = vertical ? rect.height : rect.width;
    int32_t thickness = std::min(cross, kProgressThickness);
    ZKRectangle bar = orient(vertical, rect, 0, length, (cross - thickness) / 2, thickness);
    useColor(context, kGroove);
    context.fillRoundRect(bar, pill(bar));
    ZKWidgetScrollData data = scrollData(widget);
    int32_t filled = int32_t(std::lround(length * shareOf(data.position, data.start, data.end)));
    if (filled == 0)
        return;
    // A vertical bar fills from the bottom up.
    ZKRectangle done = vertical ? ZKRectangleMake(bar.x, bar.bottom() - filled, bar.width, filled)
                                : ZKRectangleMake(bar.x, bar.y, filled, bar.height);
    useColor(context, ZKWidgetHasState(widget, kZKWidgetStateDisabled) ? kProgressDisabled : kAccent);
    // The rounding follows the filled piece and not the bar, so a piece only 3 long in a bar 8
    // thick is rounded by 3.
    context.fillRoundRect(done, pill(done));
}

// Draws no thumb, because the layout leaves it out for this type. The line separates the two
// arrows where the increase box begins and stops 3 short of either side.
void drawSmallScrollbar(ZKGraphicsContext& context, const ZKWidgetInfo& widget, const ZKRectangle& rect)
{
    ScrollbarLayout layout = layOutScrollbar(widget, rect);
    bool vertical = isVertical(widget);
    drawScrollbarFrame(context, widget, rect, layout);
    useColor(context, kTrackEdge);
    if (vertical)
        context.drawLine(rect.x + 3, layout.increase.y, rect.right() - 4, layout.increase.y);
    else
        context.drawLine(layout.increase.x, rect.y + 3, layout.increase.x, rect.bottom() - 4);
}

// Before, on or after the thumb or knob, along the bar.
ZKWidgetPart trackPart(bool vertical, const ZKRectangle& thumb, int16_t x, int16_t y)
{
    // Only the coordinate along the bar counts, so a point in the margin beside the thumb still
    // hits the thumb. The start is inside and the end outside: for a thumb from 80 to 120, 79 is
    // DecreaseTrack, 80 and 119 are Thumb, and 120 is IncreaseTrack.
    int32_t along = vertical ? y : x;
    int32_t start = vertical ? thumb.y : thumb.x;
    int32_t end = vertical ? thumb.bottom() : thumb.right();
    if (along < start)
        return ZKWidgetPart::DecreaseTrack;
    return along >= end ? ZKWidgetPart::IncreaseTrack : ZKWidgetPart::Thumb;
}

} // namespace

bool ZKNativeThemeDrawsBar(ZKWidgetType type)
{
    using enum ZKWidgetType;
    return type == Scrollbar || type == SmallScrollbar || type == Slider || type == ProgressBar;
}

// Any type without a case of its own is painted as a progress bar, so callers need to ask
// ZKNativeThemeDrawsBar first.
void ZKNativeThemeDrawBar(ZKGraphicsContext& context, const ZKWidgetInfo& widget, const ZKRectangle& rect)
{
    switch (widget.type) {
    case ZKWidgetType::Scrollbar:
        drawScrollbar(context, widget, rect);
        break;
    case ZKWidgetType::SmallScrollbar:
        drawSmallScrollbar(context, widget, rect);
        break;
    case ZKWidgetType::Slider:
        drawSlider(context, widget, rect);
        break;
    default:
        drawProgress(context, widget, rect);
        break;
    }
}

// Leaves result as it was for any other part, and for small scrollbars and progress bars, so the
// caller must fill it beforehand. For a scrollbar that shows no thumb it is set to the empty
// rectangle.
void ZKNativeThemeBarPartRect(const ZKWidgetInfo& widget, const ZKRectangle& rect, ZKRectangle& result)
{
    if (widget.part != ZKWidgetPart::Thumb)
        return;
    if (widget.type == ZKWidgetType::Slider)
        result = layOutSlider(widget, rect).knob;
    else if (widget.type == ZKWidgetType::Scrollbar)
        result = layOutScrollbar(widget, rect).thumb;
}

// A slider answers with its knob or the track on either side, never with an arrow. A scrollbar
// tests its arrows first, as trackPart knows nothing of them and would call them track.
ZKWidgetPart ZKNativeThemeBarHitTest(const ZKWidgetInfo& widget, int16_t x, int16_t y, const ZKRectangle& rect)
{
    if (!ZKRectangleContainsPoint(rect, x, y) || widget.type == ZKWidgetType::ProgressBar)
        return ZKWidgetPart::None;
    bool vertical = isVertical(widget);
    if (widget.type == ZKWidgetType::Slider)
        return trackPart(vertical, layOutSlider(widget, rect).knob, x, y);
    ScrollbarLayout layout = layOutScrollbar(widget, rect);
    if (ZKRectangleContainsPoint(layout.decrease, x, y))
        return ZKWidgetPart::DecreaseArrow;
    if (ZKRectangleContainsPoint(layout.increase, x, y))
        return ZKWidgetPart::IncreaseArrow;
    // Without a thumb there is no before or after, so the space between the arrows answers None.
    // The arrows of a disabled bar are still reported above.
    if (layout.thumb.isEmpty())
        return ZKWidgetPart::None;
    return trackPart(vertical, layout.thumb, x, y);
}
