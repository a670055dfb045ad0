// Drawing a paragraph: its background, the fill of its selection, its list label, its runs of text with their colours
// and decorations, the found box, and its borders and grid lines.
#include "text/paragraph.h"

#include "foundation/string.h"
#include "render/graphics_context.h"
#include "text/layout/paragraph_layout.h"
#include "text/list_label.h"
#include "text/text_drawing.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// Flagged text is underlined in red dashes.
constexpr ZKColor kFlagColor = {0xFFFF, 0, 0};
constexpr uint8_t kFlagDashes[] = {3, 2};
constexpr uint16_t kFlagLineWidth = 2;
// Decoration lines are a sixteenth of the ascent thick.
constexpr float kDecorationFraction = 1.0f / 16;

// A negative size becomes zero, so that the rectangle is empty rather than reversed.
ZKRectangle toRect(const ZKRectangle32& rect)
{
    return ZKRectangleMake(rect.x, rect.y, std::max(rect.width, 0), std::max(rect.height, 0));
}

// The edges may come in either order, because in right-to-left text a later index can lie further
// left. Rounding goes outwards to cover partly filled pixels: 10.6 and 4.3 give x 4 and width 7.
ZKRectangle rectFromEdges(float left, int32_t top, float right, int32_t bottom)
{
    const int32_t x = int32_t(std::floor(std::min(left, right)));
    const int32_t width = int32_t(std::ceil(std::max(left, right))) - x;
    return ZKRectangleMake(x, top, width, std::max(bottom - top, 0));
}

// Where one line of a paragraph is drawn, on the card.
struct LinePlace {
    // Points at the line inside the layout, not at a copy: drawSelection tells the first and last
    // lines by their address.
    const ZKLine* line = nullptr;
    // Where the line's text starts, or the paragraph's left edge when it has a vertical grid.
    int32_t x = 0;
    int32_t top = 0;
    int32_t height = 0;
    int32_t baseline = 0;
    float ascent = 0;
    float descent = 0;
};

// Paints one line at a time, for the length of a single draw call: it holds references to the
// arguments of that call. drawSegment leaves the box edges in m_boxEdges for drawBox, which is
// reached through drawRun.
class ParagraphPainter {
public:
    ParagraphPainter(const ZKParagraph& paragraph, ZKGraphicsContext& context, ZKTextDrawing& drawing,
                     const ZKParagraphMarks& marks)
        : m_paragraph(paragraph), m_context(context), m_drawing(drawing), m_marks(marks), m_host(paragraph.host()),
          m_text(paragraph.text())
    {}

    // Paints from back to front: the selection's fill has to come before the text, which it would
    // otherwise cover, and the found box goes on top.
    void drawLine(const LinePlace& place, int32_t hiliteLeft, int32_t hiliteRight, bool isFirstLine)
    {
        const ZKTextRange selection = m_paragraph.getSelectionOrCaret();
        if (m_paragraph.hasSelection())
            drawSelection(place, selection, hiliteLeft, hiliteRight);
        if (isFirstLine)
            drawLabel(place);
        for (const ZKSegment& segment : place.line->segments)
            drawSegment(place, segment, selection);
        if (!m_marks.found.isEmpty())
            drawFoundBox(place);
    }

private:
    // Fills the selected part of one line, out to the edges of the hilite where the selection goes
    // on beyond the line.
    void drawSelection(const LinePlace& place, ZKTextRange selection, int32_t hiliteLeft, int32_t hiliteRight)
    {
        const ZKLine& line = *place.line;
        const bool fromStart = m_paragraph.isSelectedFromStart();
        const bool toEnd = m_paragraph.isSelectedToEnd();
        // A selection that comes in from the paragraph before, or goes on into the next, takes in
        // this paragraph's text up to that end.
        const ZKTextRange range = {fromStart ? 0 : selection.start, toEnd ? m_paragraph.length() : selection.end};
        const bool reachesLine = range.end >= line.range.start && range.start <= line.range.end;
        if (!reachesLine || range.isEmpty())
            return;
        m_host.setTextPaint(m_context, ZKTextPaint::Hilite);
        // The padding of the paragraph's cell belongs to its first and last lines, so that a selection fills the
        // cell without a gap.
        const int32_t padding = m_paragraph.attrs().padding.value_or(0);
        const int32_t top = place.top - (&line == &lines().front() ? padding : 0);
        const int32_t bottom = place.top + place.height + (&line == &lines().back() ? padding : 0);
        // A selection from the line's start or earlier fills from the hilite's left edge, so the
        // indent is covered as well.
        float left = range.start <= line.range.start
                         ? float(hiliteLeft)
                         : float(place.x) + line.getIndexX(m_paragraph, range.start, ZKIndexLean::Forward);
        const bool runsPast = range.end > line.range.end || (toEnd && &line == &lines().back()) ||
                              (range.end == line.range.end && &line != &lines().back());
        float right =
            runsPast ? float(hiliteRight) : float(place.x) + line.getIndexX(m_paragraph, range.end, ZKIndexLean::Back);
        const ZKRectangle fill = rectFromEdges(left, top, right, bottom);
        m_context.fillRect(fill);
        m_host.drawHiliteBorder(m_context, fill);
        // The text paint is put back, because the label drawn next may not set one itself.
        m_host.setTextPaint(m_context, ZKTextPaint::Text);
    }

    // Draws the bullet or number to the left of the first line, on its baseline and in the host's
    // default font, whatever font the text itself has.
    void drawLabel(const LinePlace& place)
    {
        const ZKParagraphStyle& attrs = m_paragraph.attrs();
        if (!attrs.isList() || attrs.listStyle == ZKListStyle::Skip)
            return;
        ZKRef<ZKStringRef> label;
        if (ZKListStyleIsBullet(attrs.listStyle)) {
            const ZKUniChar bullet = ZKListStyleGetBulletChar(attrs.listStyle);
            ZKStringCreateWithChars(&bullet, 1, label.out());
        } else {
            // The counter belongs to the ZKTextDrawing, not to this painter, so it outlives the
            // drawing of one paragraph.
            const uint32_t number = m_drawing.listCounter.computeListNumber(m_paragraph);
            ZKStringCreateWithCString(ZKFormatListLabel(attrs.listStyle, number).c_str(), label.out());
        }
        const ZKTextDefaults defaults = m_host.textDefaults();
        if (!label || !defaults.font)
            return;
        const float x = float(place.x - m_paragraph.getListLabelIndent());
        // A label inside a selection that comes from the paragraph above is drawn in the colour of selected text.
        const bool selected = m_paragraph.isSelectedFromStart() && m_paragraph.previous() != nullptr;
        // The label keeps the text paint only in a native selection whose hilite leaves text
        // readable. In the other look, or when the hilite hides text, it takes the background's
        // paint.
        if (selected && !(m_drawing.hasNativeSelection && !m_drawing.hiliteHidesText))
            m_host.setTextPaint(m_context, ZKTextPaint::Background);
        m_context.drawText(x, int16_t(place.baseline), label, defaults.font);
        m_host.setTextPaint(m_context, ZKTextPaint::Text);
    }

    void drawSegment(const LinePlace& place, const ZKSegment& segment, ZKTextRange selection)
    {
        // The positions of runs count from the left of the segment's content.
        const float content = float(place.x) + segment.getContentLeft();
        for (size_t index = 0; index < segment.runs.size(); index++) {
            // Adjacent boxed runs make one box, whose inner edges are not drawn.
            const ZKBlockRun& run = segment.runs[index];
            m_boxEdges.inCell = segment.isCell;
            // For a plain run followed by two boxed ones, the first boxed run draws its left edge
            // but not its right, and the second its right edge but not its left. The edges are set
            // before drawRun, which leads to drawBox.
            m_boxEdges.first = segment.isCell || index == 0 || !isBoxed(segment.runs[index - 1]);
            m_boxEdges.last = segment.isCell || index + 1 == segment.runs.size() || !isBoxed(segment.runs[index + 1]);
            drawRun(place, segment, run, content + run.x, selection);
        }
        // Flags are drawn per segment and after its runs, so that one line can span several runs
        // and lies over the text.
        drawFlags(place, segment, content);
    }

    // A run without a style of its own takes the one in the drawing.
    uint16_t styleOf(const ZKBlockRun& run) const { return run.block->style().textStyle.value_or(m_drawing.textStyle); }

    bool isBoxed(const ZKBlockRun& run) const
    {
        // An empty run is never drawn, so it must not count as a boxed neighbour: the run beside
        // it would leave its edge open.
        return !run.range.isEmpty() && (styleOf(run) & (kZKTextStyleBox | kZKTextStyleThreeDBox)) != 0;
    }

    // The run's own colour or that of its link; none when it takes the field's.
    std::optional<ZKColor> ownColor(const ZKBlockRun& run) const
    {
        // The order matters: a colour set on the text beats the link's colours, and a pressed link
        // shows that before it shows that it was visited.
        const ZKCharacterStyle& style = run.block->style();
        if (style.foreColor)
            return style.foreColor;
        if ((styleOf(run) & kZKTextStyleLink) == 0)
            return std::nullopt;
        if (run.block->isLinkPressed())
            return m_drawing.linkHiliteColor;
        return run.block->isVisited() ? m_drawing.linkVisitedColor : m_drawing.linkColor;
    }

    // Selected text may be drawn in a colour of its own.
    enum class Shown : bool { Plain, Selected };

    void setRunColor(const ZKBlockRun& run, Shown shown)
    {
        const bool selected = shown == Shown::Selected;
        // Text the colour of the hilite would vanish in the native look's selection.
        if (selected && m_drawing.hasNativeSelection && m_drawing.hiliteHidesText) {
            m_host.setTextPaint(m_context, ZKTextPaint::Background);
            return;
        }
        // The native look's selection keeps a colour the text sets itself, but not the colour of a link.
        if (selected && m_drawing.hasNativeSelection) {
            if (const std::optional<ZKColor>& own = run.block->style().foreColor)
                m_context.setForeground(*own);
            else
                m_host.setTextPaint(m_context, ZKTextPaint::SelectedText);
            return;
        }
        // This is reached by plain text and by selected text outside the native look. Both keep
        // their own or their link's colour, and the selection only decides the paint of text that
        // has neither.
        if (const std::optional<ZKColor> color = ownColor(run))
            m_context.setForeground(*color);
        else
            m_host.setTextPaint(m_context, selected ? ZKTextPaint::SelectedText : ZKTextPaint::Text);
    }

    void drawRun(const LinePlace& place, const ZKSegment& segment, const ZKBlockRun& run, float x,
                 ZKTextRange selection)
    {
        if (run.range.isEmpty())
            return;
        const ZKCharacterStyle& style = run.block->style();
        // Vertical positions grow downwards, so a positive shift lowers the text.
        const int32_t baseline = place.baseline + style.textShift.value_or(0);
        // An image takes the place of the run's text, and gets no decorations or selection colour.
        // Its bottom rests on the baseline: with height 20 and baseline 100 the centre is at 90.
        if (const ZKTextImage* image = run.image()) {
            image->drawCentered(m_context, int32_t(x + float(image->width()) / 2), baseline - image->height() / 2);
            return;
        }
        // Ends the clip and the colours of this run, so that they do not reach the next one.
        ZKScopedGraphicsState state(m_context);
        if (segment.isCell) {
            // Text too wide for its cell stops at the cell's padding, short of the line between the columns.
            const float room = float(segment.right - segment.left - 2 * segment.padding) - run.x;
            // In a segment 100 wide with padding 4, a run at 20 has room for 72. With no room left
            // the width is held at zero, and nothing shows.
            m_context.clipToRect(ZKRectangleMake(int32_t(x) - 1, place.top, std::max(int32_t(room), 0), place.height));
        }
        const bool opaque = style.backColor.has_value();
        if (opaque)
            m_context.setBackground(*style.backColor);
        // When the run lies outside the selection this has its end before its start, and the run
        // is drawn in one plain pass.
        const ZKTextRange selected = {std::max(selection.start, run.range.start),
                                      std::min(selection.end, run.range.end)};
        if (selected.isEmpty()) {
            setRunColor(run, Shown::Plain);
            drawTextAndDecorations(run, x, baseline, opaque);
        } else {
            drawSelectedRun(place, run, x, baseline, opaque, selected);
        }
        m_host.setTextPaint(m_context, ZKTextPaint::Text);
    }

    // The parts of the run outside the selection in the run's colour, then the selected part in the selection's.
    void drawSelectedRun(const LinePlace& place, const ZKBlockRun& run, float x, int32_t baseline, bool opaque,
                         ZKTextRange selected)
    {
        // x already includes run.x, and getXAtIndex counts from the same origin as run.x, so it is
        // taken off once.
        const float a = x + run.getXAtIndex(m_paragraph, selected.start) - run.x;
        const float b = x + run.getXAtIndex(m_paragraph, selected.end) - run.x;
        // In right-to-left text the start of the selection is the right edge, so the two are
        // sorted before clipping.
        const float low = std::min(a, b);
        const float high = std::max(a, b);
        const float right = x + run.width;
        // Each pass draws the whole run and lets the clip pick the part that shows. The glyphs
        // thus stand in the same place in each pass, and none is laid out anew at the selection's
        // edge.
        const auto pass = [&](float from, float to, Shown shown) {
            if (to <= from)
                return;
            // Each pass needs a state of its own, as its clip must not narrow that of the next
            // pass.
            ZKScopedGraphicsState clip(m_context);
            m_context.clipToRect(rectFromEdges(from, place.top, to, place.top + place.height));
            setRunColor(run, shown);
            drawTextAndDecorations(run, x, baseline, opaque);
        };
        // The outer passes reach one pixel beyond the run, because a box is drawn that far out. A
        // run at 10 with width 50, selected from 20 to 35, is drawn in 9..20, 35..61 and 20..35.
        pass(x - 1, low, Shown::Plain);
        pass(high, right + 1, Shown::Plain);
        pass(low, high, Shown::Selected);
    }

    void drawTextAndDecorations(const ZKBlockRun& run, float x, int32_t baseline, bool opaque)
    {
        // A tab or a line break at the end of the run is not drawn.
        ZKTextRange drawn = run.range;
        // Only the text is shortened. The decorations below use the full width of the run, so an
        // underline goes on beneath a tab at its end, even when the run is nothing but that tab.
        while (!drawn.isEmpty() && isInvisibleEnd(ZKStringGetCharAtIndex(m_text, uint32_t(drawn.end - 1))))
            drawn.end--;
        if (!drawn.isEmpty())
            m_context.drawTextRange(x, int16_t(baseline), m_text, drawn.units(), run.font.get(),
                                    {.opaque = opaque, .rightToLeft = run.isRightToLeft()});
        const uint16_t textStyle = styleOf(run);
        const float ascent = run.getAscent();
        // Rounded up, and at least one pixel: an ascent of 12 gives 1, and one of 20 gives 2.
        const int32_t thickness = std::max(int32_t(std::ceil(ascent * kDecorationFraction)), 1);
        const bool isLink = (textStyle & kZKTextStyleLink) != 0;
        const int32_t left = int32_t(std::floor(x));
        const int32_t width = int32_t(std::ceil(run.width));
        // The underline begins one thickness below the baseline. A link without the underline
        // style gets one only if the drawing underlines links.
        if ((textStyle & kZKTextStyleUnderline) || (isLink && m_drawing.underlineLinks))
            m_context.fillRect(ZKRectangleMake(left, baseline + thickness, width, thickness));
        if (textStyle & kZKTextStyleStrikeout) {
            // Centres the line on half the x-height: with baseline 100, x-height 8 and thickness 2
            // it covers 95 to 97.
            const float xHeight = ZKFontGetXHeight(run.font.get());
            m_context.fillRect(
                ZKRectangleMake(left, int32_t(float(baseline) - xHeight / 2 - float(thickness) / 2), width, thickness));
        }
        if (textStyle & (kZKTextStyleBox | kZKTextStyleThreeDBox))
            drawBox(run, left, width, baseline, textStyle);
        // A printed page makes the link's text a link of its own; the screen does nothing with it.
        if (isLink && run.block->style().linkText)
            m_context.addLink(ZKRectangleMake(left - 1, int32_t(float(baseline) - ascent), width + 3,
                                              int32_t(std::ceil(ascent + run.getDescent()))),
                              run.block->style().linkText);
    }

    static bool isInvisibleEnd(ZKUniChar unit)
    {
        return unit == '\t' || unit == kZKVerticalTab || unit == kZKLineSeparator;
    }

    void drawBox(const ZKBlockRun& run, int32_t left, int32_t width, int32_t baseline, uint16_t textStyle)
    {
        const float ascent = run.getAscent();
        // A plain box in a cell is a pixel wider than one elsewhere; a three-dimensional one is not.
        const bool wider = m_boxEdges.inCell && !(textStyle & kZKTextStyleThreeDBox);
        // The box stands one pixel outside the text on the left and the right.
        const ZKRectangle box = ZKRectangleMake(left - 1, int32_t(float(baseline) - ascent), width + (wider ? 3 : 2),
                                                int32_t(std::ceil(ascent + run.getDescent())));
        ZKScopedGraphicsState state(m_context);
        // An edge shared with a boxed neighbour is removed by clipping off its pixel column. For
        // left 10 and width 30 the box spans 9 to 41, and a run with boxed neighbours on both
        // sides is clipped to 10 to 40. The lines at top and bottom then meet those of the
        // neighbours.
        const int32_t from = m_boxEdges.first ? box.x : box.x + 1;
        const int32_t to = m_boxEdges.last ? box.right() : box.right() - 1;
        m_context.clipToRect(ZKRectangleMake(from, box.y, std::max(to - from, 0), box.height));
        if (textStyle & kZKTextStyleThreeDBox) {
            m_host.drawThreeDBox(m_context, box);
            return;
        }
        m_host.setTextPaint(m_context, ZKTextPaint::Border);
        m_context.drawRect(box);
    }

    // Joins flagged runs that follow each other into one dashed line, so that the dashes do not
    // start afresh at each change of style.
    void drawFlags(const LinePlace& place, const ZKSegment& segment, float content)
    {
        const ZKBlockRun* first = nullptr;
        const ZKBlockRun* last = nullptr;
        // Draws the line collected so far, if there is one, and forgets its runs so that the next
        // flagged run starts a new line.
        const auto flush = [&] {
            if (!first)
                return;
            ZKScopedGraphicsState state(m_context);
            m_context.setForeground(kFlagColor);
            m_context.setLineAttributes({kFlagLineWidth, ZKLineStyle::Dashed});
            m_context.setDashes(0, kFlagDashes);
            m_context.setQuality(ZKDrawingQuality::Smooth);
            const int32_t y = place.baseline + 1;
            m_context.drawLine(int32_t(std::floor(content + first->x)), y,
                               int32_t(std::ceil(content + last->x + last->width)), y);
            first = last = nullptr;
        };
        for (const ZKBlockRun& run : segment.runs) {
            // A run that is empty or not flagged ends the line.
            if (run.block->isFlagged() && !run.range.isEmpty()) {
                first = first ? first : &run;
                last = &run;
            } else {
                flush();
            }
        }
        // Draws the line that is still open when the flagged runs reach the end of the segment.
        flush();
    }

    // Found text that runs over several lines is one box: its left edge is on the line where it starts, its right
    // edge on the line where it ends.
    void drawFoundBox(const LinePlace& place)
    {
        const ZKLine& line = *place.line;
        const ZKTextRange found = m_marks.found;
        const int32_t from = std::max(found.start, line.range.start);
        const int32_t to = std::min(found.end, line.range.end);
        // Leaves out lines that the found text does not reach, and those it only touches at an end
        // without a character in them.
        if (from > to || (from == to && found.start != found.end))
            return;
        const float left = float(place.x) + line.getIndexX(m_paragraph, from, ZKIndexLean::Forward);
        const float right = float(place.x) + line.getIndexX(m_paragraph, to, ZKIndexLean::Back);
        const ZKRectangle box = rectFromEdges(left, place.top, right, place.top + place.height);
        if (box.width <= 0 || box.height <= 0)
            return;
        m_host.setTextPaint(m_context, ZKTextPaint::Text);
        // The box is made of four separate fills, because its left and right edges are each
        // optional.
        m_context.fillRect(ZKRectangleMake(box.x, box.y, box.width, 1));
        m_context.fillRect(ZKRectangleMake(box.x, box.bottom() - 1, box.width, 1));
        if (found.start >= line.range.start)
            m_context.fillRect(ZKRectangleMake(box.x, box.y, 1, box.height));
        if (found.end <= line.range.end)
            m_context.fillRect(ZKRectangleMake(box.right() - 1, box.y, 1, box.height));
    }

    std::span<const ZKLine> lines() const { return m_paragraph.layout().lines(); }

    const ZKParagraph& m_paragraph;
    ZKGraphicsContext& m_context;
    ZKTextDrawing& m_drawing;
    const ZKParagraphMarks& m_marks;
    const ZKTextHost& m_host;
    ZKStringRef m_text;
    // Which edges of its box the run being drawn draws. In a table cell every run is boxed on its own.
    struct {
        bool first = true;
        bool last = true;
        bool inCell = false;
    } m_boxEdges;
};

} // namespace

// Paints in layers: the background, the strips of the selection above and below the text, the
// lines, and last the borders and grids. A hidden paragraph draws nothing.
void ZKParagraph::draw(ZKGraphicsContext& context, int32_t x, int32_t y, ZKTextDrawing& drawing,
                       const ZKParagraphMarks& marks) const
{
    if (isHidden())
        return;
    const std::span<const ZKLine> lines = layout().lines();
    const ZKParagraphRects rects = computeRects(x, y);
    {
        // This state closes before the borders are drawn, so they start from the caller's colours
        // and clip.
        ZKScopedGraphicsState state(context);
        if (m_attrs && m_attrs->backgroundColor) {
            context.setForeground(*m_attrs->backgroundColor);
            context.fillRect(toRect(rects.cell));
            // Without this the background's colour would stay as the foreground.
            host().setTextPaint(context, ZKTextPaint::Text);
        }
        const ZKRectangle clip = context.getClip();
        ParagraphPainter painter(*this, context, drawing, marks);
        const int32_t hiliteLeft = drawing.hiliteLeft;
        // The hilite is at least as wide as the paragraph: a hilite width of 200 and a paragraph
        // of 260 give 260.
        const int32_t hiliteRight = drawing.hiliteLeft + std::max(drawing.hiliteWidth, getWidth());
        // The strips come before the lines, so that no fill covers text.
        drawSelectedStrips(context, rects, drawing);
        for (const ZKLine& line : lines) {
            LinePlace place;
            place.line = &line;
            place.top = y + getTopSpacing() + line.top;
            place.height = line.height;
            // A fixed ascent in the drawing puts the baseline of each line at the same depth; zero
            // means that the line's own ascent and leading count.
            place.ascent = drawing.fixedAscent != 0 ? float(drawing.fixedAscent) : line.ascent + line.leading;
            place.descent = drawing.fixedAscent != 0 ? float(drawing.fixedDescent) : line.descent;
            // Rounded up to a whole pixel: a top of 40 with an ascent of 11.4 gives 51, as does an
            // ascent of 12.
            place.baseline = int32_t(std::ceil(float(place.top) + place.ascent - 1));
            // The cells of a table carry their own padding, and positions in them count from the paragraph's left.
            place.x = x + (getVGrid() ? 0 : getLineStartX(line));
            // The lines go from top to bottom, so none after this one can show either. Lines above
            // the clip are only skipped.
            if (place.top >= clip.bottom())
                break;
            if (place.top + place.height < clip.y)
                continue;
            painter.drawLine(place, hiliteLeft, hiliteRight, &line == &lines.front());
        }
    }
    drawBordersAndGrids(context, rects, drawing);
}

// A selection that comes in from the paragraph before fills the space above the first line, and one that goes on
// into the next fills the space below the last, across the field's text.
void ZKParagraph::drawSelectedStrips(ZKGraphicsContext& context, const ZKParagraphRects& rects,
                                     const ZKTextDrawing& drawing) const
{
    // The padding is left out here because drawSelection fills it with the first and last lines.
    // With a top spacing of 10 and a padding of 4, the strip is 6 high and ends where the first
    // line's fill begins.
    const int32_t padding = attrs().padding.value_or(0);
    const int32_t left = drawing.hiliteLeft;
    const int32_t width = std::max(drawing.hiliteWidth, getWidth());
    host().setTextPaint(context, ZKTextPaint::Hilite);
    // Nothing precedes the field's first paragraph, so the space above it stays unfilled, unless
    // the drawing is of a list.
    const bool isFieldsFirst = previous() == nullptr && !drawing.isList;
    const int32_t above = getTopSpacing() - padding;
    if (m_isSelectedFromStart && !isFieldsFirst && above > 0)
        context.fillRect(ZKRectangleMake(left, rects.content.y - getTopSpacing(), width, above));
    const int32_t below = getBottomSpacing() - padding;
    if (m_isSelectedToEnd && below > 0)
        context.fillRect(ZKRectangleMake(left, rects.content.y + rects.content.height + padding, width, below));
    host().setTextPaint(context, ZKTextPaint::Text);
}

// The borders are the space between the cell and border rectangles, filled side by side; the lines
// of a grid are one pixel thick and stand in where there is no border.
void ZKParagraph::drawBordersAndGrids(ZKGraphicsContext& context, const ZKParagraphRects& rects,
                                      const ZKTextDrawing& drawing) const
{
    const bool hGrid = getHGrid();
    const bool vGrid = getVGrid();
    // Equal rectangles mean that no side has a border, so without grids there is nothing to draw.
    if (rects.cell == rects.border && !hGrid && !vGrid)
        return;
    ZKScopedGraphicsState state(context);
    // One colour serves the borders and the lines of both grids.
    if (m_attrs && m_attrs->borderColor)
        context.setForeground(*m_attrs->borderColor);
    else
        host().setTextPaint(context, ZKTextPaint::Border);
    const ZKRectangle32& cell = rects.cell;
    const ZKRectangle32& border = rects.border;
    // The grid counts as the field's when the paragraph's attributes carry neither hGrid nor
    // borderWidth. It is then a single line below the cell across the whole field, with none at
    // the top.
    const bool gridFromField = hGrid && !(m_attrs && m_attrs->hGrid) && !(m_attrs && m_attrs->borderWidth);
    const int32_t cellBottom = cell.y + cell.height;
    const int32_t borderBottom = border.y + border.height;
    if (gridFromField) {
        context.fillRect(ZKRectangleMake(drawing.fieldRect.x, cellBottom, drawing.fieldRect.width, 1));
    } else {
        // The height of the top border, or one pixel for a grid without one: a border at 10 and a
        // cell at 14 give 4.
        const int32_t topHeight = std::max(cell.y - border.y, hGrid ? 1 : 0);
        if (topHeight > 0) {
            // A line shared with the paragraph above closes its bottom too, so it spans both.
            int32_t left = border.x;
            int32_t right = border.x + border.width;
            if (hGrid && sharesTopLineWithPrevious()) {
                // Takes the left spacing off again to get back to the x that computeRects starts
                // from. Only the horizontal extent of the result is used, so the y passed along
                // has no effect on the line.
                const int32_t x = rects.content.x - getLeftSpacing();
                const ZKRectangle32 above = previous()->computeRects(x, border.y).border;
                left = std::min(left, above.x);
                right = std::max(right, above.x + above.width);
            }
            context.fillRect(ZKRectangleMake(left, border.y, right - left, topHeight));
        }
        // A border is drawn at its full height. Without one, the grid's line is left out when the
        // next paragraph shares it, since that paragraph draws it as its own top line.
        if (borderBottom > cellBottom)
            context.fillRect(ZKRectangleMake(border.x, cellBottom, border.width, borderBottom - cellBottom));
        else if (hGrid && !sharesBottomLineWithNext())
            context.fillRect(ZKRectangleMake(border.x, cellBottom, border.width, 1));
    }
    // The sides run the full height of the border, and so cover the corners too.
    if (cell.x > border.x)
        context.fillRect(ZKRectangleMake(border.x, border.y, cell.x - border.x, border.height));
    const int32_t cellRight = cell.x + cell.width;
    if (border.x + border.width > cellRight)
        context.fillRect(ZKRectangleMake(cellRight, border.y, border.x + border.width - cellRight, border.height));
    if (vGrid)
        drawColumnLines(context, rects, drawing);
}

// Draws a line at each tab stop, then goes on at the last interval up to the field's right edge.
void ZKParagraph::drawColumnLines(ZKGraphicsContext& context, const ZKParagraphRects& rects,
                                  const ZKTextDrawing& drawing) const
{
    const std::vector<uint16_t> stops = getTabStops();
    // The columns start where the first line does, so they follow its offset within the content.
    const int32_t left = rects.cell.x + getLineOffset(rects.content.width, layout().lines().front());
    const int32_t limit = drawing.fieldRect.right();
    const size_t count = stops.size();
    // The distance between the last two stops, or the stop itself when there is only one; at least
    // one stop is needed. Stops at 60 and 100 go on at 140 and 180, and a single stop at 60 goes
    // on at 120 and 180.
    const int32_t interval = count == 1 ? stops[0] : stops[count - 1] - stops[count - 2];
    for (size_t index = 0;; index++) {
        const int32_t stop = index < count ? stops[index] : stops.back() + interval * int32_t(index + 1 - count);
        // The line stands in the pixel column just before the stop, clear of text that starts at
        // it.
        const int32_t x = left + stop - 1;
        // Past the last stop an interval of zero or less would never reach the limit, so the loop
        // ends there.
        if (x > limit || (index >= count && interval <= 0))
            break;
        context.fillRect(ZKRectangleMake(x, rects.cell.y, 1, rects.cell.height));
    }
}
