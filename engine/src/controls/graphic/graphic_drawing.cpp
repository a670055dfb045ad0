// Drawing a graphic: its fill, its stroke and arrowheads, its markers, its label and its border.
#include "controls/graphic/graphic.h"

#include "foundation/string.h"
#include "render/appearance_globals.h"
#include "render/font.h"
#include "render/graphics_context.h"
#include "render/path.h"
#include "support/point_list.h"
#include "text/text_style.h"

#include <cmath>
#include <numbers>

namespace {

// Opacity is kept in percent, so 100 becomes exactly kZKOpacityOpaque in draw.
constexpr uint32_t kPercent = 100;
constexpr int32_t kFullCircle = 360;
// 135 degrees. The two back corners of an arrowhead are turned this far to either side of its
// direction, which leaves a right angle between them.
constexpr double kArrowSpread = 3 * std::numbers::pi / 4;

// Calls `each` with every run of points between separators.
template <typename Each>
void forEachPart(std::span<const ZKPoint> points, Each each)
{
    size_t start = 0;
    // The extra step past the end hands over the last part, which has no separator after it. Empty
    // parts are skipped, so A B | | C calls back with A B and then C. The parts are views into the
    // caller's list, not copies.
    for (size_t index = 0; index <= points.size(); index++) {
        if (index < points.size() && !ZKPointIsSeparator(points[index]))
            continue;
        if (index > start)
            each(points.subspan(start, index - start));
        start = index + 1;
    }
}

bool allEqual(std::span<const ZKPoint> part)
{
    // A single point counts as equal to itself, so a part of one point is treated as a dot too.
    return std::all_of(part.begin(), part.end(), [&](ZKPoint point) { return point == part.front(); });
}

// A part that lies on one vertical or horizontal line has no area.
bool hasArea(std::span<const ZKPoint> part)
{
    bool xDiffers = std::any_of(part.begin(), part.end(), [&](ZKPoint point) { return point.x != part.front().x; });
    bool yDiffers = std::any_of(part.begin(), part.end(), [&](ZKPoint point) { return point.y != part.front().y; });
    // Two points can't enclose anything. Three or more on a slanted line still pass, because only
    // vertical and horizontal ones are recognised.
    return part.size() > 2 && xDiffers && yDiffers;
}

ZKJoinStyle joinOf(uint32_t flags)
{
    auto stored = ZKGraphicStoredJoin((flags & ZKBits(ZKGraphicFlag::Join).mask) >> kZKGraphicJoinShift);
    if (stored == ZKGraphicStoredJoin::Miter)
        return ZKJoinStyle::Miter;
    // The stored values 0 and 1 both mean a round join, so a flag word with an empty join field
    // draws round.
    return stored == ZKGraphicStoredJoin::Bevel ? ZKJoinStyle::Bevel : ZKJoinStyle::Round;
}

// Puts the line back to thin and solid, so that the width and dashes of one step don't carry over
// into the next.
void resetLine(ZKGraphicsContext& context)
{
    context.setLineAttributes({0, ZKLineStyle::Solid, ZKCapStyle::Butt, ZKJoinStyle::Bevel});
}

} // namespace

void ZKGraphic::strokePolylines(ZKGraphicsContext& context, std::span<const ZKPoint> points, bool antialiased,
                                ZKCapStyle cap)
{
    forEachPart(points, [&](std::span<const ZKPoint> part) {
        // Coinciding points have no direction to stroke along. With round or square caps the part
        // is drawn as one dot from its first point; with butt caps it would have no length, so
        // nothing is drawn.
        if (antialiased && allEqual(part)) {
            if (cap != ZKCapStyle::Butt)
                context.drawLines(part.first(1));
            return;
        }
        // A part that ends where it begins is passed as closed, so its ends meet in a join instead
        // of two caps. The size check keeps a single point, whose first and last are the same,
        // from counting as closed.
        const bool closed = part.size() >= 2 && part.back() == part.front();
        context.drawLines(part, closed ? ZKPolyline::Closed : ZKPolyline::Open);
    });
}

void ZKGraphic::fillPolygons(ZKGraphicsContext& context, std::span<const ZKPoint> points)
{
    auto rule = ZKGraphicStoredFillRule((flags() & ZKBits(ZKGraphicFlag::FillRule).mask) >> kZKGraphicFillRuleShift);
    bool ruled = rule == ZKGraphicStoredFillRule::NonZero || rule == ZKGraphicStoredFillRule::EvenOdd;
    // With a fill rule the whole list becomes one path, so that one part can cut a hole in
    // another. That way is taken for antialiased graphics alone; the others go on to the loop
    // below.
    if (ruled && hasFlag(ZKGraphicFlag::Antialiased)) {
        context.fillPath(ZKPath::fromPoints(points, ZKPathAlign::Corners),
                         rule == ZKGraphicStoredFillRule::EvenOdd ? ZKGFillRule::EvenOdd : ZKGFillRule::NonZero);
        return;
    }
    // Here each part is filled by itself, so where parts overlap the area is simply painted again
    // and no holes appear.
    forEachPart(points, [&](std::span<const ZKPoint> part) {
        if (hasArea(part))
            context.fillPolygon(part);
    });
}

void ZKGraphic::drawArrowhead(ZKGraphicsContext& context, ZKPoint from, ZKPoint tip)
{
    // Without two different points there is no direction for the arrow to take.
    if (m_arrowSize == 0 || from == tip)
        return;
    // The angle of the line towards its tip, from which all three corners are placed at the same
    // distance around the tip.
    double theta = std::atan2(double(tip.y - from.y), double(tip.x - from.x));
    double length = getArrowExtent();
    auto corner = [&](double angle) {
        return ZKPoint{int16_t(tip.x + std::trunc(length * std::cos(angle))),
                       int16_t(tip.y + std::trunc(length * std::sin(angle)))};
    };
    // The front corner lies past the end of the line. From (0, 0) to (100, 0) with arrow size 3
    // and line size 1 the distance is 6, so the corners are (106, 0), (96, 4) and (96, -4).
    // strokeInset keeps room for this overhang.
    const ZKPoint triangle[] = {corner(theta), corner(theta + kArrowSpread), corner(theta - kArrowSpread)};
    context.fillPolygon(triangle);
}

void ZKGraphic::fillShape(ZKGraphicsContext& context, const ZKRectangle& area)
{
    setForegroundForDrawing(context, ZKColorSlot::Background);
    if (m_fillGradient)
        context.setGradient(m_fillGradient.get());
    // When a stroke follows, the fill stops at half the line width, under the stroke. HalfLine
    // carries no width of its own, so the line attributes are set first.
    const ZKShapeInset inset = m_lineSize != 0 ? ZKShapeInset::HalfLine : ZKShapeInset::None;
    if (inset == ZKShapeInset::HalfLine)
        context.setLineAttributes({m_lineSize, ZKLineStyle::Solid, ZKCapStyle::Butt, ZKJoinStyle::Bevel});
    switch (style()) {
    case ZKGraphicStyle::Rectangle:
        context.fillRect(area, inset);
        break;
    case ZKGraphicStyle::RoundRect:
        context.fillRoundRect(area, m_roundRadius, inset);
        break;
    case ZKGraphicStyle::Polygon:
    case ZKGraphicStyle::Curve:
        fillPolygons(context, m_points);
        break;
    case ZKGraphicStyle::Oval:
        context.fillArc(area, uint16_t(m_startAngle), uint16_t(m_arcAngle), inset);
        break;
    case ZKGraphicStyle::Regular:
        // Relies on draw having filled the outline cache beforehand; with an empty cache there
        // would be no shape to fill.
        context.fillPolygon(m_outlineCache);
        break;
    // A line has no inside, so it stays unfilled even when the graphic is opaque.
    case ZKGraphicStyle::Line:
        break;
    }
    resetLine(context);
    // The gradient is taken off again, so that the stroke, markers and label don't inherit it.
    if (m_fillGradient)
        context.setGradient(nullptr);
}

void ZKGraphic::strokeShape(ZKGraphicsContext& context, const ZKRectangle& area)
{
    setForegroundForDrawing(context, ZKColorSlot::Foreground);
    if (m_strokeGradient)
        context.setGradient(m_strokeGradient.get());
    ZKLineStyle line = ZKLineStyle::Solid;
    // Both are needed: a dash flag with an empty list falls back to a solid line.
    if (hasFlag(ZKGraphicFlag::HasDashes) && !m_dashes.empty()) {
        context.setDashes(0, m_dashes);
        line = ZKLineStyle::Dashed;
    }
    switch (style()) {
    case ZKGraphicStyle::Rectangle:
        context.setLineAttributes({m_lineSize, line, ZKCapStyle::Butt, ZKJoinStyle::Miter});
        // Rectangles ignore the graphic's own miter limit. A right angle needs a ratio of about
        // 1.41, well below the default of 10, so their corners stay pointed even when m_miterLimit
        // is set very low.
        context.setMiterLimit(kZKGraphicDefaultMiterLimit);
        context.drawRect(area, ZKShapeInset::HalfLine);
        break;
    case ZKGraphicStyle::RoundRect:
        context.setLineAttributes({m_lineSize, line, ZKCapStyle::Butt, ZKJoinStyle::Bevel});
        context.drawRoundRect(area, m_roundRadius, ZKShapeInset::HalfLine);
        break;
    case ZKGraphicStyle::Polygon:
    case ZKGraphicStyle::Curve:
    case ZKGraphicStyle::Line: {
        bool antialiased = hasFlag(ZKGraphicFlag::Antialiased);
        bool arrows = hasFlag(ZKBits(ZKGraphicFlag::StartArrow, ZKGraphicFlag::EndArrow));
        ZKCapStyle cap = ZKCapStyle::Butt;
        // Without antialiasing a line with arrows keeps butt caps, so that no cap shows around the
        // arrowhead. Round caps are asked for first and win over square ones.
        if (antialiased || !arrows) {
            if (hasFlag(ZKGraphicFlag::RoundCaps))
                cap = ZKCapStyle::Round;
            else if (hasFlag(ZKGraphicFlag::SquareCaps))
                cap = ZKCapStyle::Square;
        }
        ZKJoinStyle join = joinOf(flags());
        context.setLineAttributes({m_lineSize, line, cap, join});
        if (join == ZKJoinStyle::Miter)
            context.setMiterLimit(m_miterLimit);
        strokePolylines(context, m_points, antialiased, cap);
        size_t count = m_points.size();
        // Each arrow points outwards: the start arrow runs from the second point to the first, the
        // end arrow from the last but one to the last. With two points both use the same segment,
        // in opposite directions.
        if (count >= 2 && hasFlag(ZKGraphicFlag::StartArrow))
            drawArrowhead(context, m_points[1], m_points[0]);
        if (count >= 2 && hasFlag(ZKGraphicFlag::EndArrow))
            drawArrowhead(context, m_points[count - 2], m_points[count - 1]);
        break;
    }
    case ZKGraphicStyle::Oval:
        context.setLineAttributes({m_lineSize, line, ZKCapStyle::Butt, ZKJoinStyle::Bevel});
        // A filled arc that isn't a full circle is outlined as a sector, so that its straight
        // edges are stroked too. Unfilled arcs get just the curve.
        if (isFilled() && m_arcAngle != kFullCircle)
            context.drawSector(area, uint16_t(m_startAngle), uint16_t(m_arcAngle), ZKShapeInset::HalfLine);
        else
            context.drawArc(area, uint16_t(m_startAngle), uint16_t(m_arcAngle), ZKShapeInset::HalfLine);
        break;
    case ZKGraphicStyle::Regular:
        context.setLineAttributes({m_lineSize, line, ZKCapStyle::Butt, ZKJoinStyle::Round});
        context.drawLines(m_outlineCache, ZKPolyline::Closed);
        break;
    }
    if (m_strokeGradient)
        context.setGradient(nullptr);
}

void ZKGraphic::drawMarkers(ZKGraphicsContext& context)
{
    bool filled = hasFlag(ZKGraphicFlag::MarkersFilled);
    // Markers belong to polygons alone, and one that is neither filled nor has a line width would
    // show nothing.
    if (!hasFlag(ZKGraphicFlag::MarkersDrawn) || style() != ZKGraphicStyle::Polygon || m_points.empty() ||
        m_markerPoints.empty() || (!filled && m_markerLineSize == 0))
        return;
    context.setLineAttributes({m_markerLineSize, ZKLineStyle::Solid, ZKCapStyle::Round, ZKJoinStyle::Round});
    std::vector<ZKPoint> marker(m_markerPoints.size());
    for (ZKPoint vertex : m_points) {
        if (ZKPointIsSeparator(vertex))
            continue;
        // Copied afresh for each vertex because the offset below changes it in place; without this
        // the offsets would add up from vertex to vertex. Reusing one vector avoids an allocation
        // each time.
        marker = m_markerPoints;
        // Marker points are relative to the vertex: (-3, 0) at the vertex (50, 20) is drawn at
        // (47, 20).
        ZKPointsOffset(marker, vertex.x, vertex.y);
        if (filled) {
            // Markers have no colours of their own: the border colour fills them and the hilite
            // colour strokes them. The fill goes first so that the stroke stays on top.
            setForegroundForDrawing(context, ZKColorSlot::Border);
            fillPolygons(context, marker);
        }
        if (m_markerLineSize != 0) {
            setForegroundForDrawing(context, ZKColorSlot::Hilite);
            strokePolylines(context, marker, hasFlag(ZKGraphicFlag::Antialiased), ZKCapStyle::Round);
        }
    }
}

// The lines of the label, centred as a block on the rectangle less the margins.
void ZKGraphic::drawLabel(ZKGraphicsContext& context, const ZKRectangle& area)
{
    ZKStringRef text = getLabelText();
    if (!hasFlag(ZKGraphicFlag::ShowLabel) || ZKStringGetLength(text) == 0 || !font())
        return;
    setForegroundForDrawing(context, ZKColorSlot::Foreground);
    std::vector<ZKRange> lines;
    uint32_t length = ZKStringGetLength(text);
    // Splits at line feeds and takes one step past the end to store the last line. "ab\ncd" gives
    // the ranges {0, 2} and {3, 2}; a text that ends in a line feed gets an empty last line, which
    // counts in the height.
    for (uint32_t start = 0, index = 0; index <= length; index++) {
        if (index < length && ZKStringGetCharAtIndex(text, index) != '\n')
            continue;
        lines.push_back({start, index - start});
        start = index + 1;
    }
    float ascent = ZKFontGetAscent(font()), descent = ZKFontGetDescent(font()), leading = ZKFontGetLeading(font());
    float height = ascent + descent + leading;
    const ZKMargins& margin = margins();
    float center = area.y + margin.top + (area.height - margin.top - margin.bottom) / 2;
    // y is a baseline, not a top edge. With ascent 12, descent 4 and the middle at 60, a single
    // line gets 4 + 60 = 64 and so spans 52 to 68. Two lines without leading start at 60 - 16 + 12
    // = 56, and the block spans 44 to 76.
    float y = lines.size() == 1 ? std::round((ascent - descent) * 0.5f + center)
                                : leading * 0.5f + (center - float(lines.size()) * height * 0.5f) + ascent;
    auto alignment = ZKTextAlign(flags() & uint32_t(ZKObjectFlag::Alignment));
    ZKRectangle focus{};
    // Each line is measured and aligned by itself, so lines of different widths share an edge or a
    // middle but not the same x.
    for (ZKRange each : lines) {
        float width = float(ZKFontMeasureTextRange(font(), text, each));
        float x = float(area.x + margin.left + borderWidth() - 2);
        if (alignment == ZKTextAlign::Right)
            x = float(area.x + area.width + 2 - margin.right - borderWidth()) - width;
        else if (alignment == ZKTextAlign::Center)
            x = float(area.x + margin.left) + float(area.width - margin.left - margin.right) / 2 - width / 2;
        drawLabelLine(context, int16_t(x), int16_t(y), text, each, int32_t(width));
        // Overwritten for each line, which is fine because it is used for a label of one line
        // alone; several lines get the focus frame near the edge of the area instead.
        focus = ZKRectangleMake(int32_t(x) - 1, int32_t(y - ascent), int32_t(width) + 2, int32_t(ascent + descent));
        y += height;
    }
    if (!hasState(ZKObjectState::Focused))
        return;
    if (lines.size() > 1)
        focus = ZKRectangleInset(area, 3);
    constexpr uint8_t kDotted[] = {1, 1};
    context.setLineAttributes({0, ZKLineStyle::Dashed, ZKCapStyle::Butt, ZKJoinStyle::Bevel});
    context.setDashes(0, kDotted);
    context.drawRect(focus);
    // The dotted line would otherwise stay set for whatever is drawn next.
    resetLine(context);
}

void ZKGraphic::drawLabelLine(ZKGraphicsContext& context, int16_t x, int16_t y, ZKStringRef text, ZKRange range,
                              int32_t width)
{
    // A disabled label is engraved, except in the Motif look, which greys it through its colours.
    bool engraved = isDisabled() && gZKAppearance.lookAndFeel != ZKLookAndFeel::Motif;
    // The text is drawn twice: first one pixel right and down in the current foreground, then in
    // place in the bottom colour, so that the first copy shows as an edge.
    if (engraved) {
        context.drawTextRange(x + 1, int16_t(y + 1), text, range, font());
        setForegroundForDrawing(context, ZKColorSlot::Bottom);
    }
    context.drawTextRange(x, y, text, range, font());
    uint16_t style = getTextStyle();
    // The underline lies one pixel below the baseline and the strikeout half the ascent above it.
    // Both take the colour of the last text drawn, which for an engraved label is the bottom
    // colour.
    if (style & kZKTextStyleUnderline)
        context.drawLine(x, y + 1, x + width, y + 1);
    if (style & kZKTextStyleStrikeout) {
        int32_t middle = y - int32_t(ZKFontGetAscent(font()) / 2);
        context.drawLine(x, middle, x + width, middle);
    }
    // The next line of the label begins with its shifted copy, which expects the foreground
    // colour.
    if (engraved)
        setForegroundForDrawing(context, ZKColorSlot::Foreground);
}

void ZKGraphic::draw(ZKGraphicsContext& context, const ZKRectangle& dirty, ZKControlDrawing how)
{
    bool antialiased = hasFlag(ZKGraphicFlag::Antialiased);
    context.setQuality(antialiased ? ZKDrawingQuality::Smooth : ZKDrawingQuality::Plain);
    // Isolated drawing goes straight to the context, with no layer, opacity, ink or handles. A
    // sprite gets a layer, but its opacity and ink aren't set here.
    if (how != ZKControlDrawing::Isolated) {
        if (how != ZKControlDrawing::AsSprite) {
            context.setOpacity(uint8_t(opacity() * kZKOpacityOpaque / kPercent));
            context.setInk(ink());
        }
        if (m_effects) {
            // When no layer was begun there is nothing to draw into and nothing to end, so draw
            // leaves before endLayer.
            if (!context.beginLayerWithEffects(*m_effects, rect()))
                return;
        } else {
            // A printer records a fill gradient apart from what lies below it.
            const bool printing = context.getType() == ZKContextType::Meta;
            // A stroke gradient asks for a layer on any context, a fill gradient only when
            // printing.
            const bool always = m_strokeGradient != nullptr || (m_fillGradient && printing);
            context.beginLayer(always ? ZKGLayerMaking::Always : ZKGLayerMaking::WhenNeeded);
        }
    }
    ZKRectangle area = rect();
    if (gZKAppearance.lookAndFeel == ZKLookAndFeel::Motif && hasState(ZKObjectState::Focused) &&
        getFocusBorderWidth() != 0)
        drawFocusBorder(context, dirty);
    // The shape is drawn inside the border, while the border itself uses the full rectangle
    // further down.
    if (hasFlag(ZKObjectFlag::ShowBorder))
        area = ZKRectangleInset(area, borderWidth());
    // The outline is built on first use and kept until freeCachedPoints, which setRect calls. It
    // has to be ready before fillShape and strokeShape, which read it without checking.
    if (style() == ZKGraphicStyle::Regular && m_outlineCache.empty())
        m_outlineCache = getRegularPolygonPoints(area);
    // The order is the stacking order: the stroke covers the edge of the fill, the markers lie on
    // the stroke and the label on top of them. A line size of 0 means no stroke at all.
    if (isFilled())
        fillShape(context, area);
    if (m_lineSize != 0)
        strokeShape(context, area);
    drawMarkers(context);
    drawLabel(context, area);
    resetLine(context);
    context.setQuality(ZKDrawingQuality::Plain);
    if (hasFlag(ZKObjectFlag::ShowBorder) && borderWidth() != 0) {
        if (hasFlag(ZKObjectFlag::ThreeD))
            drawBorder(context, rect(), ZKBorderStyle::Raised, borderWidth());
        else
            drawBorderOutline(context, rect(), borderWidth());
    }
    // No layer was begun for isolated drawing, so none may be ended.
    if (how == ZKControlDrawing::Isolated)
        return;
    context.endLayer();
    // Handles are drawn after the layer has ended, so the graphic's opacity, ink and effects don't
    // apply to them through it.
    if (m_editTool)
        m_editTool->draw(context);
}
