// Where a paragraph's lines lie: its size, the place of an index and of a range, the caret, the index under a point,
// and the lines that are to be repainted. Positions are relative to the paragraph's top-left corner.
#include "text/paragraph.h"

#include "foundation/string.h"
#include "text/layout/paragraph_layout.h"

#include <algorithm>
#include <cmath>

namespace {

// Rounds towards positive infinity, so 12.2 becomes 13: the whole-number ascent and descent built
// with it are not smaller than the fractional ones.
int32_t ceilToInt(float value)
{
    return static_cast<int32_t>(std::ceil(value));
}

} // namespace

// Builds the lines on first use and again once m_needsLayout is set, although the method is const.
// A rebuild destroys the old layout, so references to its lines must not be kept across a change
// to the paragraph.
const ZKParagraphLayout& ZKParagraph::layout() const
{
    if (!m_layout || m_needsLayout) {
        m_layout = std::make_unique<ZKParagraphLayout>(*this);
        m_needsLayout = false;
    }
    return *m_layout;
}

// Each block is asked even after one has answered yes, because showsImage stands first in the `||`
// and also receives `forget`. Only a paragraph that shows the image loses its layout.
bool ZKParagraph::blocksShowImage(const ZKImage* image, bool forget)
{
    bool shows = false;
    for (ZKBlock& block : m_blocks)
        shows = block.showsImage(image, forget) || shows;
    if (shows)
        invalidateLayout();
    return shows;
}

uint32_t ZKParagraph::getLineCount() const
{
    return static_cast<uint32_t>(layout().lines().size());
}

// A hidden paragraph is 0 high and no lines are built for it. Otherwise the bottom of the last
// line decides, so the layout must hold at least one line.
int32_t ZKParagraph::getHeight() const
{
    if (isHidden())
        return 0;
    const ZKLine& last = layout().lines().back();
    return getTopSpacing() + last.bottom() + getBottomSpacing();
}

// The widest line with its indent, plus the spacing on both sides. A positive indent widens the
// first line only, a negative one all lines but the first.
int32_t ZKParagraph::getWidth() const
{
    const int32_t indent = getEffectiveFirstIndent();
    int32_t widest = 0;
    bool first = true;
    for (const ZKLine& line : layout().lines()) {
        // With an indent of -20, a first line of 100 counts as 100 and a second one of 110 as 130.
        // With an indent of 20 they count as 120 and 110.
        widest = std::max(widest, line.getWidth() + (first ? std::max(indent, 0) : -std::min(indent, 0)));
        first = false;
    }
    return widest + getLeftSpacing() + getRightSpacing();
}

// Ascent and descent are maximised separately and may come from different lines, so their sum can
// exceed the height of any one line. Leading is counted as part of the ascent.
ZKTextMetrics ZKParagraph::getMaxLineMetrics() const
{
    ZKTextMetrics metrics{getWidth(), 0, 0};
    for (const ZKLine& line : layout().lines()) {
        metrics.ascent = std::max(metrics.ascent, ceilToInt(line.ascent + line.leading));
        metrics.descent = std::max(metrics.descent, ceilToInt(line.descent));
    }
    return metrics;
}

// Works from the defaults and attributes without calling layout(), so it can be used before there
// are lines. Given 280 available, an indent of 30 leaves 250 for the first line and 280 for the
// others; an indent of -30 leaves 280 and 250. No width falls below 1.
void ZKParagraph::getLineWidths(int32_t& first, int32_t& others) const
{
    const int32_t available = host().textDefaults().layoutWidth - getLeftSpacing() - getRightSpacing();
    if (attrs().isList()) {
        first = others = std::max(available - getListLabelIndent(), 1);
        return;
    }
    const int32_t indent = getEffectiveFirstIndent();
    first = std::max(available - std::max(indent, 0), 1);
    others = std::max(available + std::min(indent, 0), 1);
}

// How far a line starts from the left edge of a content box `available` wide. The first line is
// recognised by its address, so `line` must be an element of this paragraph's own layout, not a
// copy.
int32_t ZKParagraph::getLineOffset(int32_t available, const ZKLine& line) const
{
    const bool isFirst = &line == &layout().lines().front();
    int32_t offset = 0;
    if (attrs().isList()) {
        offset = getListLabelIndent();
    } else if (!getVGrid()) {
        const int32_t indent = getEffectiveFirstIndent();
        if (indent < 0 && !isFirst)
            offset = -indent;
        else if (indent > 0 && isFirst)
            offset = indent;
    }
    available -= offset;
    // Without a vertical grid and with wrapping on, the line brings its own alignOffset. In the
    // other cases the alignment is worked out here from the actual width: with 200 available, no
    // indent and a line of 150, right gives 50 and centre 25.
    if (!getVGrid() && !getDontWrap())
        return offset + line.alignOffset;
    // A line wider than its room stays at the indent, so centre or right alignment cannot push its
    // start out to the left.
    const int32_t room = available - line.getWidth();
    if (room <= 0)
        return offset;
    const ZKTextAlign align = getTextAlign();
    if (align == ZKTextAlign::Right)
        return offset + room;
    return align == ZKTextAlign::Center ? offset + room / 2 : offset;
}

// Three nested boxes: the content inside the spacing, the cell around it with padding, and the
// border around the cell. The width is at least the layout width and grows when a line is wider
// than that.
ZKParagraphRects ZKParagraph::computeRects(int32_t x, int32_t y) const
{
    const int32_t width = std::max(host().textDefaults().layoutWidth, getWidth());
    const int32_t height = getHeight();
    const int32_t padding = attrs().padding.value_or(0);
    const int32_t border = attrs().borderWidth.value_or(0);
    ZKParagraphRects rects;
    rects.content = {x + getLeftSpacing(), y + getTopSpacing(), width - getLeftSpacing() - getRightSpacing(),
                     height - getTopSpacing() - getBottomSpacing()};
    const int32_t side = getCellPadding();
    rects.cell = {rects.content.x - side, rects.content.y - padding, rects.content.width + 2 * side,
                  rects.content.height + 2 * padding};
    // A fixed cell width moves and resizes only the cell, and with it the border; the cell starts
    // where the first line is aligned. The content box keeps its full width.
    if (const int32_t cell = getFixedCellWidth()) {
        rects.cell.x += getLineOffset(rects.content.width, layout().lines().front());
        rects.cell.width = cell;
    }
    rects.border = {rects.cell.x - border, rects.cell.y - getTopBorderWidth(), rects.cell.width + 2 * border,
                    rects.cell.height + getTopBorderWidth() + getBottomBorderWidth()};
    return rects;
}

const ZKLine& ZKParagraph::getLineAt(int32_t index) const
{
    return layout().lineAt(index);
}

// Uses the same width as computeRects(), so that text positions agree with the boxes.
int32_t ZKParagraph::getLineStartX(const ZKLine& line) const
{
    const int32_t width = std::max(host().textDefaults().layoutWidth, getWidth());
    return getLeftSpacing() + getLineOffset(width - getLeftSpacing() - getRightSpacing(), line);
}

// Returns the top of the index's line, while getIndexY() returns a bottom. Where text directions
// meet, one index can have two places on the screen, and m_caretLeansBack picks one.
ZKCharLocation ZKParagraph::getCharLocation(int32_t index) const
{
    const ZKLine& line = getLineAt(index);
    float x = line.getIndexX(*this, index, ZKIndexLeanOf(m_caretLeansBack));
    if (!getVGrid())
        x += float(getLineStartX(line));
    return {x, getTopSpacing() + line.top};
}

int32_t ZKParagraph::getIndexY(int32_t index) const
{
    for (const ZKLine& line : layout().lines()) {
        if (line.range.end >= index)
            return getTopSpacing() + line.bottom();
    }
    return getHeight();
}

// Only widens `bounds` and never resets it, so calls can be added up; the caller must set its
// starting values.
void ZKParagraph::getRangeBounds(ZKTextRange range, ZKHorizontalBounds& bounds) const
{
    const std::span<const ZKLine> lines = layout().lines();
    for (const ZKLine& line : lines) {
        if (line.range.end < range.start || (line.range.start > range.end && &line != &lines.front()))
            continue;
        if (line.range.start >= range.end && range.end < length() && &line != &lines.front())
            break;
        const float start = float(getVGrid() ? 0 : getLineStartX(line));
        float left =
            range.start < line.range.start ? start : start + line.getIndexX(*this, range.start, ZKIndexLean::Forward);
        // A range from the very start of a list item takes in its label, which lies left of the
        // text.
        if (range.start <= 0 && &line == &lines.front() && attrs().isList())
            left = start - float(getListLabelIndent());
        float right = 0;
        if (range.end < line.range.end || (range.end == line.range.end && &line == &lines.back())) {
            right = start + line.getIndexX(*this, range.end, ZKIndexLean::Back);
        } else {
            // When the range runs on past this line, the white space at the line's end is not
            // counted: for "hello " at 0 to 6, `last` goes back to 5.
            int32_t last = line.range.end;
            while (last > line.range.start && isWhiteSpace(last - 1))
                last--;
            right = start + line.getIndexX(*this, last, ZKIndexLean::Back);
        }
        // In right-to-left text the start of the range can lie to the right of its end, hence both
        // orders are allowed for.
        bounds.left = std::min(bounds.left, std::min(left, right));
        bounds.right = std::max(bounds.right, std::max(left, right));
    }
}

ZKRectangle32 ZKParagraph::getCaretRect(int32_t index, bool includeSpacing) const
{
    if (index < 0)
        index = m_focus;
    const std::span<const ZKLine> lines = layout().lines();
    const ZKLine& line = getLineAt(index);
    int32_t top = getTopSpacing() + line.top + 1;
    int32_t height = line.height - 2;
    if (includeSpacing && &line == &lines.front()) {
        top -= getTopSpacing();
        height += getTopSpacing();
    }
    if (includeSpacing && &line == &lines.back())
        height += getBottomSpacing();
    float x = line.getIndexX(*this, index, ZKIndexLeanOf(m_caretLeansBack));
    if (!getVGrid())
        x += float(getLineStartX(line));
    return {static_cast<int32_t>(std::floor(x)), top, 1, std::max(height, 1)};
}

// Half of a caret, the lower half taken with the opposite lean. getCaretRect() reads the lean from
// the member, so it is switched for that one call and must be put back before returning.
ZKRectangle32 ZKParagraph::getCompositionRect(int32_t index, bool includeSpacing, bool upperHalf) const
{
    const bool lean = m_caretLeansBack;
    ZKParagraph& self = const_cast<ZKParagraph&>(*this);
    if (!upperHalf)
        self.m_caretLeansBack = !lean;
    ZKRectangle32 caret = getCaretRect(index, includeSpacing);
    self.m_caretLeansBack = lean;
    // An odd height leaves the middle row to neither half: 17 gives 8 rows at the top and 8
    // starting 9 further down.
    const int32_t half = caret.height / 2;
    if (!upperHalf)
        caret.y += caret.height - half;
    caret.height = half;
    return caret;
}

// A point above the text falls on the first line, one below it on the last, and one left of a line
// on that line's left edge. A y equal to a line's bottom belongs to the next line.
int32_t ZKParagraph::getIndexAtPoint(int32_t x, int32_t y) const
{
    const std::span<const ZKLine> lines = layout().lines();
    const ZKLine* line = &lines.back();
    for (const ZKLine& each : lines) {
        if (getTopSpacing() + each.bottom() > y) {
            line = &each;
            break;
        }
    }
    const int32_t relative = std::max(x - (getVGrid() ? 0 : getLineStartX(*line)), 0);
    return line->getIndexAtX(*this, float(relative), ZKIndexAtX::NearestBoundary);
}

// Returns the range under a point, or {0, 0} when it lies left of the line, or right of it with
// onlyOnText. Unlike in getIndexAtPoint(), a y equal to a line's bottom still belongs to that
// line.
ZKTextRange ZKParagraph::locatePoint(int32_t x, int32_t y, bool wholeWords, bool onlyOnText) const
{
    const std::span<const ZKLine> lines = layout().lines();
    const ZKLine* line = &lines.back();
    for (const ZKLine& each : lines) {
        if (getTopSpacing() + each.bottom() >= y) {
            line = &each;
            break;
        }
    }
    const float relative = float(x - (getVGrid() ? 0 : getLineStartX(*line)));
    if (relative < 0)
        return {0, 0};
    const bool beyond = relative >= line->width;
    if (beyond && onlyOnText)
        return {0, 0};
    const int32_t index =
        line->getIndexAtX(*this, relative, onlyOnText ? ZKIndexAtX::ContainingCharacter : ZKIndexAtX::NearestBoundary);
    if (beyond)
        return {index, line->range.end};
    if (!wholeWords)
        return {index, std::max(nextCharIndex(index), index)};
    if (findBlockAt(index).isLink()) {
        if (std::optional<ZKTextRange> link = getLinkRange(index))
            return *link;
    }
    if (index >= length() || isWhiteSpace(index))
        return {index, index};
    // The word is the one a double click takes: accents, apostrophes and the like stay inside it.
    int32_t start = prevWordIndex(index + 1);
    // Searching back from index + 1 lets the first letter of a word find its own word, not the one
    // before. If the search lands on white space, the range starts at the character itself.
    if (isWhiteSpace(start))
        start = index;
    return {start, nextWordIndex(index)};
}

// Takes lines from `line` on while they fit whole. With a budget of 50, 5 above and three lines of
// 20, two fit: it returns false with `line` 2 and `budget` 5, ready for the next page. When all
// fit, `line` goes back to 0 for the next paragraph.
bool ZKParagraph::findLineAtHeight(int32_t& budget, uint32_t& line, int32_t* units) const
{
    if (isHidden()) {
        line = 0;
        return true;
    }
    const std::span<const ZKLine> lines = layout().lines();
    // The space above is taken again on each page that the paragraph goes on to, as when it started. A paragraph of
    // its own sets none, yet takes the grid line above it.
    budget -= getTopSpacing();
    for (; line < lines.size(); line++) {
        if (lines[line].height > budget)
            return false;
        budget -= lines[line].height;
        if (units)
            *units += lines[line].range.length();
    }
    // Space below that no longer fits uses up the page but does not push the paragraph on to the
    // next.
    budget = std::max(budget - getBottomSpacing(), 0);
    line = 0;
    return true;
}

// Does nothing without a current layout, and does not build one. Both ends are inclusive, so an
// empty range where two lines meet marks both.
void ZKParagraph::markLinesInRange(ZKTextRange range)
{
    if (range.start == kZKNoTextIndex || range.end == kZKNoTextIndex || m_needsLayout || !m_layout)
        return;
    for (ZKLine& line : m_layout->lines()) {
        if (line.range.end >= range.start && line.range.start <= range.end)
            line.markForRedraw();
    }
}
