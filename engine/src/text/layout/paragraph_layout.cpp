// Laying a paragraph out: its runs by block, direction and tab; lines broken to the width at good places; segments
// placed at the tab stops; runs ordered for display and measured.
#include "text/layout/paragraph_layout.h"

#include "foundation/memory.h"
#include "foundation/string.h"
#include "foundation/text/bidi.h"
#include "foundation/text/unicode.h"
#include "text/paragraph.h"

#include <algorithm>
#include <cmath>

namespace {

// Breaks a paragraph into lines and answers where its characters stand. The ZKParagraphLayout
// constructor runs a builder: bidi levels first, then runs cut from the blocks, then lines made of
// tab segments, and at last a commit that moves all into the layout and sets the spans between its
// vectors. While lines are being formed, work structures refer to runs by index, because breaking
// a line inserts runs. Afterwards the run, segment and line methods turn text indices into x
// positions and back, measuring through ZKBlockRun::measureRange, which remembers widths.
constexpr ZKUniChar kNoBreakSpace = 0xA0;
// The images that stand for characters keep this much room above them, and take it as leading.
constexpr float kImageLeading = 2;

bool isHardBreak(ZKUniChar unit)
{
    return unit == kZKVerticalTab || unit == kZKLineSeparator;
}

// An index outside the text gives kZKNoCodepoint, so callers may ask at the very end. A surrogate
// without its partner comes back as it is.
ZKCodepoint codepointAt(ZKStringRef text, int32_t index)
{
    const uint32_t length = ZKStringGetLength(text);
    if (index < 0 || uint32_t(index) >= length)
        return kZKNoCodepoint;
    const ZKUniChar unit = ZKStringGetCharAtIndex(text, uint32_t(index));
    if (ZKUnicodeIsHighSurrogate(unit) && uint32_t(index) + 1 < length) {
        const ZKUniChar low = ZKStringGetCharAtIndex(text, uint32_t(index) + 1);
        if (ZKUnicodeIsLowSurrogate(low))
            return ZKUnicodeCombineSurrogates(unit, low);
    }
    return unit;
}

// The mirror of codepointAt, for the character that ends at the index. Only the lower bound is
// checked, so the index must not exceed the length.
ZKCodepoint codepointBefore(ZKStringRef text, int32_t index)
{
    if (index <= 0)
        return kZKNoCodepoint;
    const ZKUniChar unit = ZKStringGetCharAtIndex(text, uint32_t(index - 1));
    if (ZKUnicodeIsLowSurrogate(unit) && index >= 2) {
        const ZKUniChar high = ZKStringGetCharAtIndex(text, uint32_t(index - 2));
        if (ZKUnicodeIsHighSurrogate(high))
            return ZKUnicodeCombineSurrogates(high, unit);
    }
    return unit;
}

// White space in the sense of line breaking, where a no-break space is a letter.
bool isBreakingSpace(ZKCodepoint codepoint)
{
    return codepoint != kZKNoCodepoint && codepoint != kNoBreakSpace && ZKUnicodeIsWhitespace(codepoint);
}

// Unlike isBreakingSpace this makes no exception for the no-break space. It serves to pass over
// the spaces after a break, not to find one.
bool isSpace(ZKCodepoint codepoint)
{
    return codepoint != kZKNoCodepoint && ZKUnicodeIsWhitespace(codepoint);
}

bool mayBreakBetween(ZKCodepoint before, ZKCodepoint after)
{
    // A gap can be broken before its first space, not after it: "ab cd" may break at 2 and not at
    // 3. The callers then skip the space, so the next line begins with "cd".
    if (isBreakingSpace(after) && !isBreakingSpace(before))
        return true;
    // Without a space, only complex scripts may break between letters, and there the hints of both
    // neighbours must agree. A missing neighbour has no hint and forbids nothing.
    const bool complex = (before != kZKNoCodepoint && ZKUnicodeIsComplexScript(before)) ||
                         (after != kZKNoCodepoint && ZKUnicodeIsComplexScript(after));
    if (!complex)
        return false;
    const auto hintOf = [](ZKCodepoint codepoint) {
        return codepoint == kZKNoCodepoint ? ZKLineBreakHint::None : ZKUnicodeGetLineBreakHint(codepoint);
    };
    const ZKLineBreakHint afterHint = hintOf(after);
    const ZKLineBreakHint beforeHint = hintOf(before);
    const bool afterCannotBegin = afterHint == ZKLineBreakHint::NoBreakBefore || afterHint == ZKLineBreakHint::NoBreak;
    const bool beforeCannotEnd = beforeHint == ZKLineBreakHint::NoBreakAfter || beforeHint == ZKLineBreakHint::NoBreak;
    return !afterCannotBegin && !beforeCannotEnd;
}

// What a run answers when it is offered the width that is left on its line.
struct RunFit {
    bool fitsWhole = false;
    // An index into the paragraph's text, not into the run. For a run with text, the start of the
    // run means that no place was found inside it.
    int32_t breakIndex = 0;
    // The text before the break fits; otherwise the break is forced.
    bool isGood = false;
};

// Where the line breaks: before the run at `run`, inside it at `index`, or nowhere.
struct LineBreak {
    size_t run = 0;
    int32_t index = 0;
};

// The caller owns a reference in each case: a created font is adopted, the default one retained. A
// font that cannot be created falls back to the default, so the block is still laid out.
ZKOwnedFont fontForBlock(const ZKBlock& block, const ZKTextHost& host)
{
    ZKTextDefaults defaults = host.textDefaults();
    if (!block.style().hasOwnFontAttrs() || defaults.font == nullptr)
        return ZKOwnedFont::retain(defaults.font);
    const ZKTextFont font = block.style().getFontAttributes(host.effectiveTextFont());
    ZKFont* created = nullptr;
    if (!ZKFontCreate(font.name, ZKFontStyleFromTextStyle(font.style), font.size, created))
        return ZKOwnedFont::retain(defaults.font);
    return ZKOwnedFont::adopt(created);
}

} // namespace

// Builds the layout of one paragraph. Runs are worked on in a list of their own, which lines cut where they break;
// the layout's vectors are filled once all is known, so that its spans stay valid.
class ZKParagraphLayoutBuilder {
public:
    ZKParagraphLayoutBuilder(const ZKParagraph& paragraph, ZKParagraphLayout& layout)
        : m_paragraph(paragraph), m_layout(layout), m_text(paragraph.text()), m_length(paragraph.length()),
          m_defaults(paragraph.host().textDefaults())
    {}

    // The order is fixed: makeRuns cuts by the levels, the lines are made from the runs, and
    // commit empties m_runs, so nothing may be placed after it.
    void build()
    {
        // A vertical grid makes the paragraph a table row: its segments become cells at fixed
        // columns.
        m_isTable = m_paragraph.getVGrid();
        // getTabPosition reads the last stop without a check and searches by halves, so the list
        // must hold at least one stop and be in ascending order.
        m_stops = m_paragraph.getTabStops();
        m_alignments.assign(m_paragraph.getTabAlignments().begin(), m_paragraph.getTabAlignments().end());
        computeLevels();
        makeRuns();
        if (m_paragraph.getDontWrap())
            layOutSingleLine();
        else
            layOutWrapped();
        commit();
    }

private:
    // Ranges here and in WorkSegment are half-open pairs of indices. Pointers or spans would
    // dangle, since splitRun inserts into m_runs while lines are still being made.
    struct WorkLine {
        size_t firstRun = 0;
        size_t endRun = 0;
        // Indices into m_workSegments.
        size_t firstSegment = 0;
        size_t endSegment = 0;
        int32_t alignOffset = 0;
        float width = 0;
    };
    // left and right bound the box that the segment occupies, up to the next tab position where it
    // reaches that far; width is that of its text alone.
    struct WorkSegment {
        size_t firstRun = 0;
        size_t endRun = 0;
        int32_t left = 0;
        int32_t right = 0;
        float width = 0;
        ZKTabAlignment alignment = ZKTabAlignment::Left;
    };

    void computeLevels();
    void makeRuns();
    void addRun(const ZKBlock& block, ZKTextRange range, uint8_t level);
    void layOutSingleLine();
    void layOutWrapped();
    // Places the runs from `first` on one line; with a width, breaks it. Answers the first run of the next line, or
    // the end.
    size_t placeLine(size_t first, std::optional<float> maxWidth);
    float runsWidth(size_t first, size_t end);
    bool runEndsWithTab(size_t run) const;
    // Nothing fitted, not even the first segment: it takes the line on its own.
    void placeFirstSegmentAlone(WorkLine& line);
    // Segments are placed from the left; a right-to-left paragraph mirrors them within the line.
    void mirrorSegments(const WorkLine& line);
    void alignLine(WorkLine& line, float maxWidth) const;
    size_t segmentEnd(size_t first) const;
    std::optional<LineBreak> fitSegment(size_t first, size_t end, float maxWidth, bool isFirstSegment,
                                        bool previousEndsWithTab);
    RunFit fitRun(size_t run, float available, bool nothingFitYet, bool isSegmentStart, bool isFirstSegment) const;
    int32_t skipSpaces(int32_t index, size_t run, size_t end, size_t& breakRun) const;
    void splitRun(size_t run, int32_t index);
    float runWidth(size_t run);
    int32_t getTabPosition(size_t segment, int32_t x) const;
    ZKTabAlignment getTabAlignment(size_t segment) const;
    void commit();
    void reorderAndMeasure(ZKSegment& segment, ZKLine& line);

    const ZKParagraph& m_paragraph;
    ZKParagraphLayout& m_layout;
    ZKStringRef m_text;
    int32_t m_length;
    ZKTextDefaults m_defaults;
    bool m_isTable = false;
    bool m_isRightToLeft = false;
    std::vector<uint16_t> m_stops;
    std::vector<ZKTabAlignment> m_alignments;
    std::vector<uint8_t> m_levels;
    std::vector<ZKBlockRun> m_runs;
    std::vector<WorkSegment> m_workSegments;
    std::vector<WorkLine> m_workLines;
};

void ZKParagraphLayoutBuilder::computeLevels()
{
    switch (m_defaults.direction) {
    case ZKTextDirection::LeftToRight:
        m_isRightToLeft = false;
        break;
    case ZKTextDirection::RightToLeft:
        m_isRightToLeft = true;
        break;
    default:
        // The first strongly directional character decides; an empty paragraph runs left to right.
        m_isRightToLeft = m_length > 0 && ZKBidiFirstStrongIsRightToLeft(m_text, 0);
    }
    m_levels.clear();
    // Only native text holds nothing that runs right to left; a left-to-right paragraph may still hold such runs.
    if (!m_isRightToLeft && ZKStringIsNative(m_text))
        return;
    uint8_t* levels = nullptr;
    uint32_t count = 0;
    // When this fails m_levels stays empty, and makeRuns gives each run the level of the
    // paragraph.
    if (!ZKBidiComputeLevels(m_text, m_isRightToLeft ? 1 : 0, levels, count))
        return;
    m_levels.assign(levels, levels + count);
    // The levels were allocated by the call above and are ours to free once copied.
    ZKMemoryDeallocate(levels);
}

// The run keeps a pointer to the block, so the paragraph's blocks must stay where they are for as
// long as the layout is used.
void ZKParagraphLayoutBuilder::addRun(const ZKBlock& block, ZKTextRange range, uint8_t level)
{
    ZKBlockRun run;
    run.block = &block;
    run.range = range;
    run.bidiLevel = level;
    run.font = fontForBlock(block, m_paragraph.host());
    m_runs.push_back(std::move(run));
}

// Cuts each block where the direction changes, and after each tab and each hard line break.
void ZKParagraphLayoutBuilder::makeRuns()
{
    const auto levelAt = [&](int32_t index) -> uint8_t {
        return index < int32_t(m_levels.size()) ? m_levels[size_t(index)] : (m_isRightToLeft ? 1 : 0);
    };
    for (const ZKBlock& block : m_paragraph.blocks()) {
        // An empty block still gets a run, which lends the line its font height. An image is one
        // run and is never cut.
        if (block.isEmpty() || block.image()) {
            addRun(block, block.getRange(), levelAt(block.getStart()));
            continue;
        }
        int32_t start = block.getStart();
        for (int32_t index = start; index < block.getEnd(); index++) {
            const ZKUniChar unit = ZKStringGetCharAtIndex(m_text, uint32_t(index));
            // The tab or break stays in the run that it ends: "ab\tcd" gives the runs 0 to 3 and 3
            // to 5. segmentEnd, fitSegment and measureRange count on this and look only at the
            // last character.
            const bool endsHere = unit == '\t' || isHardBreak(unit);
            const bool levelChanges = index + 1 < block.getEnd() && levelAt(index + 1) != levelAt(start);
            if (endsHere || levelChanges || index + 1 == block.getEnd()) {
                addRun(block, {start, index + 1}, levelAt(start));
                start = index + 1;
            }
        }
    }
    if (m_runs.empty())
        addRun(m_paragraph.blocks().front(), {0, 0}, m_isRightToLeft ? 1 : 0);
}

// Stores the width in the run as well as returning it; reorderAndMeasure later places the runs by
// the stored widths.
float ZKParagraphLayoutBuilder::runWidth(size_t run)
{
    ZKBlockRun& each = m_runs[run];
    each.width = each.measureRange(m_paragraph, each.range);
    return each.width;
}

int32_t ZKParagraphLayoutBuilder::getTabPosition(size_t segment, int32_t x) const
{
    if (segment == 0)
        return 0;
    const size_t count = m_stops.size();
    const int32_t last = m_stops.back();
    // Past the last stop the columns go on at the distance of the last two, or of the only stop
    // from zero.
    const int32_t interval = count == 1 ? last : last - m_stops[count - 2];
    int32_t position;
    if (m_isTable) {
        // In a table the column depends on the segment's number, not on x. With stops 100 and 150,
        // segments 1, 2 and 3 begin at 100, 150 and 200.
        position = segment - 1 < count ? m_stops[segment - 1] : last + interval * int32_t(segment - count);
    } else {
        // Finds the first stop strictly beyond x. With stops 100 and 150, x = 100 gives 150; x =
        // 170 lies past both and gives 150 + 50 * (20 / 50 + 1) = 200.
        const auto stop = std::upper_bound(m_stops.begin(), m_stops.end(), uint16_t(std::clamp(x, 0, 65535)));
        if (x < 0)
            position = m_stops.front();
        else if (stop != m_stops.end())
            position = *stop;
        else
            position = interval == 0 ? x : last + interval * ((x - last) / interval + 1);
    }
    // A tab takes up at least one unit; this also covers two equal last stops, where the interval
    // is 0.
    return position == x ? x + 1 : position;
}

ZKTabAlignment ZKParagraphLayoutBuilder::getTabAlignment(size_t segment) const
{
    if (m_alignments.empty())
        return m_isRightToLeft ? ZKTabAlignment::Right : ZKTabAlignment::Left;
    // Segments beyond the list repeat the last alignment.
    return m_alignments[std::min(segment, m_alignments.size() - 1)];
}

// A segment runs up to and including the run that ends with a tab, or to the last run.
size_t ZKParagraphLayoutBuilder::segmentEnd(size_t first) const
{
    size_t end = first;
    while (end < m_runs.size()) {
        const ZKBlockRun& run = m_runs[end++];
        if (!run.range.isEmpty() && ZKStringGetCharAtIndex(m_text, uint32_t(run.range.end - 1)) == '\t')
            break;
    }
    return end;
}

void ZKParagraphLayoutBuilder::layOutSingleLine()
{
    // Without a width fitSegment is not asked, so even hard line breaks do not end the line here.
    placeLine(0, std::nullopt);
    // A fixed width replaces that of the line only; the segments keep their own boxes.
    if (const int32_t cell = m_paragraph.getFixedCellWidth())
        m_workLines.back().width = float(cell);
}

void ZKParagraphLayoutBuilder::layOutWrapped()
{
    int32_t firstWidth = 1;
    int32_t otherWidth = 1;
    m_paragraph.getLineWidths(firstWidth, otherWidth);
    size_t next = 0;
    // The loop runs at least once, so a layout has at least one line. It ends because placeLine
    // takes at least one run each time, though splits make m_runs grow.
    do
        next = placeLine(next, float(m_workLines.empty() ? firstWidth : otherWidth));
    while (next < m_runs.size());
}

size_t ZKParagraphLayoutBuilder::placeLine(size_t first, std::optional<float> maxWidth)
{
    WorkLine line{first, first, m_workSegments.size(), m_workSegments.size()};
    float x = 0;
    size_t run = first;
    bool previousEndsWithTab = false;
    for (size_t index = 0; run < m_runs.size(); index++) {
        // x is where the text before ended, so the tab position is looked up from there. Segment 0
        // begins at 0.
        const int32_t start = getTabPosition(index, int32_t(std::ceil(x)));
        size_t end = segmentEnd(run);
        std::optional<LineBreak> lineBreak;
        if (maxWidth)
            lineBreak = fitSegment(run, end, *maxWidth - float(start), index == 0, previousEndsWithTab);
        if (lineBreak && lineBreak->run == run && lineBreak->index == m_runs[run].range.start && index > 0)
            break; // The whole segment goes to the next line.
        if (lineBreak) {
            // The split puts the break on a border between runs, so that a line is a plain range
            // of runs. When the index already lies on a border, nothing is cut.
            splitRun(lineBreak->run, lineBreak->index);
            // A break inside or at the end of a run keeps that run on this line; a break at its
            // start leaves it to the next.
            end = lineBreak->index > m_runs[lineBreak->run].range.start ? lineBreak->run + 1 : lineBreak->run;
            // At least one run is taken, or layOutWrapped would offer the same run forever.
            end = std::max(end, run + 1);
        }
        WorkSegment segment{run, end};
        segment.alignment = getTabAlignment(index);
        segment.width = runsWidth(run, end);
        const bool endsWithTab = runEndsWithTab(end - 1);
        // The next round computes its start from the same values, so the boxes of neighbouring
        // segments meet without a gap.
        const int32_t tabEnd = getTabPosition(index + 1, int32_t(std::ceil(float(start) + segment.width)));
        const bool isLast = end >= m_runs.size() || lineBreak.has_value();
        const ZKTabAlignment farSide = m_isRightToLeft ? ZKTabAlignment::Left : ZKTabAlignment::Right;
        // With a stop at 100, text "ab\tcd" and widths 20 and 15, the first box spans 0 to 100.
        // The last segment needs no tab after it and ends with its text, spanning 100 to 115, so
        // the line is 115 wide. Aligned to the far side, it would need the whole box up to the
        // next position.
        const bool reachesTab = !isLast || m_isTable || endsWithTab || segment.alignment == farSide;
        const float extent = reachesTab ? float(tabEnd - start) : segment.width;
        line.width += extent;
        segment.left = start;
        segment.right = int32_t(std::ceil(float(start) + extent));
        m_workSegments.push_back(segment);
        run = end;
        previousEndsWithTab = endsWithTab;
        x = float(start) + segment.width;
        if (lineBreak)
            break;
    }
    line.endRun = run;
    line.endSegment = m_workSegments.size();
    if (line.endSegment == line.firstSegment)
        placeFirstSegmentAlone(line);
    if (m_isRightToLeft)
        mirrorSegments(line);
    // Table rows stay at their columns, and a single line has no width to be aligned in.
    if (maxWidth && !m_isTable)
        alignLine(line, *maxWidth);
    m_workLines.push_back(line);
    return line.endRun;
}

float ZKParagraphLayoutBuilder::runsWidth(size_t first, size_t end)
{
    float width = 0;
    for (size_t each = first; each < end; each++)
        width += runWidth(each);
    return width;
}

bool ZKParagraphLayoutBuilder::runEndsWithTab(size_t run) const
{
    const ZKTextRange range = m_runs[run].range;
    return !range.isEmpty() && ZKStringGetCharAtIndex(m_text, uint32_t(range.end - 1)) == '\t';
}

void ZKParagraphLayoutBuilder::placeFirstSegmentAlone(WorkLine& line)
{
    WorkSegment segment{line.firstRun, segmentEnd(line.firstRun)};
    segment.width = runsWidth(segment.firstRun, segment.endRun);
    segment.right = int32_t(std::ceil(segment.width));
    line.width = segment.width;
    m_workSegments.push_back(segment);
    line.endRun = segment.endRun;
    line.endSegment = m_workSegments.size();
}

void ZKParagraphLayoutBuilder::mirrorSegments(const WorkLine& line)
{
    const auto width = int32_t(std::ceil(line.width));
    for (size_t each = line.firstSegment; each < line.endSegment; each++) {
        WorkSegment& segment = m_workSegments[each];
        const int32_t left = segment.left;
        segment.left = width - segment.right;
        segment.right = width - left;
    }
}

void ZKParagraphLayoutBuilder::alignLine(WorkLine& line, float maxWidth) const
{
    const ZKTextAlign align = m_paragraph.getTextAlign();
    if (align == ZKTextAlign::Center)
        line.alignOffset = int32_t((maxWidth - line.width) / 2);
    else if (align == ZKTextAlign::Right)
        line.alignOffset = int32_t(maxWidth - line.width);
}

RunFit ZKParagraphLayoutBuilder::fitRun(size_t index, float available, bool nothingFitYet, bool isSegmentStart,
                                        bool isFirstSegment) const
{
    const ZKBlockRun& run = m_runs[index];
    const ZKTextRange range = run.range;
    // An empty run always fits; it counts as a place to break only at the end of the paragraph.
    if (range.isEmpty())
        return {true, range.start, range.end >= m_length};
    // An image cannot be broken inside, so the only place is after it. If it is too wide that
    // place is a forced one.
    if (run.image()) {
        const bool fits = float(run.image()->width()) <= available;
        return {fits, range.end, fits};
    }
    RunFit answer{false, range.start, false};
    // The line may break before a tab segment, so that the segment moves whole to the next line.
    if (nothingFitYet && isSegmentStart && !isFirstSegment && codepointBefore(m_text, range.start) == '\t')
        answer.isGood = true;
    float width = 0;
    // Goes from one allowed place to the next, adding up widths. "ab cd" at 10 a character with 30
    // available: "ab" takes 20 and fits, " cd" brings it to 50 and ends the search. The break at 2
    // then moves past the space to 3.
    for (int32_t p = range.start; p < range.end;) {
        int32_t q = p;
        bool allowed = false;
        do {
            // Steps over both halves of a surrogate pair, so a break never falls inside one.
            q += ZKUnicodeIsHighSurrogate(ZKStringGetCharAtIndex(m_text, uint32_t(q))) && q + 1 < m_length ? 2 : 1;
            const ZKCodepoint after = codepointAt(m_text, q);
            allowed = q >= m_length || mayBreakBetween(codepointBefore(m_text, q), after);
        } while (!allowed && q < range.end);
        q = std::min(q, range.end);
        width += run.measureRange(m_paragraph, {p, q});
        // Once a good place is known, the piece that overflows must not move it. Without one the
        // loop goes on and records a forced place after the piece.
        if (answer.isGood && width > available)
            break;
        // The end of a run may lie in the middle of a word. The place then stays where it was, and
        // fitSegment looks at the following runs.
        if (allowed)
            answer.breakIndex = q;
        if (width <= available) {
            answer.isGood = true;
            answer.fitsWhole = q >= range.end;
        }
        if (width >= available)
            break;
        p = q;
    }
    // Spaces after the break stay on this line, even beyond its width, so the next line does not
    // begin with them.
    while (answer.breakIndex < range.end && isSpace(codepointAt(m_text, answer.breakIndex)))
        answer.breakIndex++;
    // Nothing fits and there is no place to break: the whole run is taken, so that the line gets
    // some text.
    if (!answer.isGood && answer.breakIndex == range.start)
        answer.breakIndex = range.end;
    return answer;
}

std::optional<LineBreak> ZKParagraphLayoutBuilder::fitSegment(size_t first, size_t end, float maxWidth,
                                                              bool isFirstSegment, bool previousEndsWithTab)
{
    // The last place seen so far, carried from run to run. When a word crosses runs, as in "ab c"
    // and "de" with room for five characters, the first run leaves index 3 here. The second has
    // only a forced place, so the line breaks at 3 and "cde" stays together.
    std::optional<LineBreak> candidate;
    float before = 0;
    bool overflowed = false;
    for (size_t run = first; run < end; run++) {
        const ZKTextRange range = m_runs[run].range;
        const RunFit fit =
            fitRun(run, std::max(maxWidth - before, 0.0f), !candidate && before == 0, run == first, isFirstSegment);
        if (!fit.fitsWhole) {
            overflowed = true;
            if (fit.breakIndex > range.start) {
                // A forced place counts only when no earlier one exists.
                if (fit.isGood || !candidate)
                    candidate = LineBreak{run, fit.breakIndex};
                break;
            }
            if (candidate)
                break;
            // fitRun asks for the segment to move whole; placeLine recognises this by an index
            // equal to the segment's start.
            if (fit.isGood && fit.breakIndex == range.start && run == first) {
                candidate = LineBreak{run, range.start};
                break;
            }
        } else if (fit.breakIndex > range.start || (range.isEmpty() && fit.isGood)) {
            candidate = LineBreak{run, fit.breakIndex};
        }
        before += runWidth(run);
    }
    // A hard line break before the chosen place ends the line just after it.
    const int32_t limit = candidate ? candidate->index : m_runs[end - 1].range.end;
    for (size_t run = first; run < end && m_runs[run].range.start < limit; run++) {
        const ZKTextRange range = m_runs[run].range;
        // Runs are cut after hard breaks, so the last character of each is enough. A hard break
        // that ends the paragraph opens no further line.
        if (!range.isEmpty() && isHardBreak(ZKStringGetCharAtIndex(m_text, uint32_t(range.end - 1))) &&
            range.end <= limit && range.end < m_length) {
            return LineBreak{run, range.end};
        }
    }
    if (!candidate)
        return std::nullopt;
    size_t breakRun = candidate->run;
    const int32_t index = skipSpaces(candidate->index, candidate->run, end, breakRun);
    const int32_t segmentEndIndex = m_runs[end - 1].range.end;
    // Only spaces are left after the place, so the segment stays whole: on this line, or on the
    // next if it overflowed after a tab.
    if (index >= segmentEndIndex) {
        if (overflowed && !isFirstSegment && previousEndsWithTab)
            return LineBreak{first, m_runs[first].range.start};
        return std::nullopt;
    }
    // Tests the place before spaces were skipped: a segment that begins with spaces must still
    // answer its own start, or placeLine would split it.
    if (candidate->index == m_runs[first].range.start && candidate->run == first && !isFirstSegment)
        return LineBreak{first, m_runs[first].range.start};
    return LineBreak{breakRun, index};
}

// Spaces may go on in the following runs, so breakRun moves along with the index. The walk stops
// before a hard break, which has to end its own line, and does not leave the segment.
int32_t ZKParagraphLayoutBuilder::skipSpaces(int32_t index, size_t run, size_t end, size_t& breakRun) const
{
    breakRun = run;
    while (breakRun < end) {
        const ZKTextRange range = m_runs[breakRun].range;
        while (index < range.end && isSpace(codepointAt(m_text, index)) &&
               !isHardBreak(ZKStringGetCharAtIndex(m_text, uint32_t(index))))
            index++;
        // At the border of two runs the earlier one is kept when no space follows; placeLine then
        // breaks after it.
        if (index < range.end || breakRun + 1 >= end || !isSpace(codepointAt(m_text, index)))
            break;
        breakRun++;
    }
    return index;
}

void ZKParagraphLayoutBuilder::splitRun(size_t run, int32_t index)
{
    ZKBlockRun& whole = m_runs[run];
    if (index <= whole.range.start || index >= whole.range.end)
        return;
    ZKBlockRun rest;
    rest.block = whole.block;
    // Has to be taken before the end of the first part is moved.
    rest.range = {index, whole.range.end};
    rest.bidiLevel = whole.bidiLevel;
    rest.font = whole.font;
    whole.range.end = index;
    // The remembered widths were laid out for the longer range.
    whole.advances.clear();
    // Inserting after the run leaves the indices of earlier lines and segments valid, but the
    // reference above must not be used any more.
    m_runs.insert(m_runs.begin() + ptrdiff_t(run) + 1, std::move(rest));
}

void ZKParagraphLayoutBuilder::commit()
{
    m_layout.m_isRightToLeft = m_isRightToLeft;
    m_layout.m_runs = std::move(m_runs);
    // Both vectors get their final size before a span is taken; growing them later would leave the
    // spans dangling.
    m_layout.m_segments.resize(m_workSegments.size());
    m_layout.m_lines.resize(m_workLines.size());
    std::span<ZKBlockRun> runs(m_layout.m_runs);
    std::span<ZKSegment> segments(m_layout.m_segments);
    for (size_t index = 0; index < m_workSegments.size(); index++) {
        const WorkSegment& work = m_workSegments[index];
        ZKSegment& segment = segments[index];
        segment.runs = runs.subspan(work.firstRun, work.endRun - work.firstRun);
        segment.left = work.left;
        segment.right = work.right;
        segment.width = work.width;
        segment.alignment = work.alignment;
        segment.isCell = m_isTable;
        segment.padding = m_isTable ? m_paragraph.getCellPadding() : 0;
        // Runs stay in text order in the layout, so the last one here is the last in the text,
        // whichever way it is displayed.
        const ZKBlockRun& last = segment.runs.back();
        segment.endsWithTab =
            !last.range.isEmpty() && ZKStringGetCharAtIndex(m_text, uint32_t(last.range.end - 1)) == '\t';
    }
    int32_t top = 0;
    const int32_t fixed = m_defaults.fixedLineHeight;
    for (size_t index = 0; index < m_workLines.size(); index++) {
        const WorkLine& work = m_workLines[index];
        ZKLine& line = m_layout.m_lines[index];
        line.segments = segments.subspan(work.firstSegment, work.endSegment - work.firstSegment);
        line.range = {line.segments.front().getRange().start, line.segments.back().getRange().end};
        line.width = work.width;
        line.alignOffset = work.alignOffset;
        // This gathers the line's ascent, descent and leading, so it comes before the height is
        // asked for.
        for (ZKSegment& segment : line.segments)
            reorderAndMeasure(segment, line);
        line.top = top;
        // Zero means that no height is fixed. A measured height is rounded up, so the tops of
        // lines stay whole numbers.
        line.height = fixed != 0 ? fixed : int32_t(std::ceil(line.getHeight()));
        line.redrawWidth = std::max(line.width, 1.0f);
        top += line.height;
    }
}

void ZKParagraphLayoutBuilder::reorderAndMeasure(ZKSegment& segment, ZKLine& line)
{
    std::vector<ZKBlockRun*> order;
    uint8_t lowest = UINT8_MAX;
    uint8_t highest = 0;
    for (ZKBlockRun& run : segment.runs) {
        order.push_back(&run);
        lowest = std::min(lowest, run.bidiLevel);
        highest = std::max(highest, run.bidiLevel);
    }
    // Reversing stops at the lowest odd level. When all runs are at level 0 this gives 1, above
    // the highest level, and nothing is reversed.
    const uint8_t lowestOdd = lowest % 2 != 0 ? lowest : uint8_t(lowest + 1);
    for (int level = highest; level >= lowestOdd; level--) {
        for (size_t start = 0; start < order.size();) {
            if (order[start]->bidiLevel < level) {
                start++;
                continue;
            }
            size_t end = start;
            while (end < order.size() && order[end]->bidiLevel >= level)
                end++;
            // With levels 0, 1, 1, 0 the runs A, B, C, D are displayed as A, C, B, D. Only the
            // list of pointers is reversed; with widths 10, 20, 30, 10 the runs get x = 0, 40, 10,
            // 60.
            std::reverse(order.begin() + ptrdiff_t(start), order.begin() + ptrdiff_t(end));
            start = end;
        }
    }
    float x = 0;
    for (ZKBlockRun* run : order) {
        line.ascent = std::max(line.ascent, run->getAscent());
        line.descent = std::max(line.descent, run->getDescent());
        line.leading = std::max(line.leading, run->getLeading());
        run->x = x;
        x += run->width;
    }
}

// Runs

float ZKBlockRun::getAscent() const
{
    // A positive shift lowers the text: ascent 12 and descent 3 with a shift of 5 become 7 and 8.
    // Neither goes below zero.
    const float shift = block->style().textShift.value_or(0);
    if (const ZKTextImage* shown = image())
        return std::max(0.0f, float(shown->height()) - shift + kImageLeading);
    return std::max(0.0f, ZKFontGetAscent(font.get()) - shift);
}

float ZKBlockRun::getDescent() const
{
    const float shift = block->style().textShift.value_or(0);
    // An image stands on the baseline, so only a shift takes it below.
    if (image())
        return std::max(0.0f, shift);
    return std::max(0.0f, ZKFontGetDescent(font.get()) + shift);
}

float ZKBlockRun::getLeading() const
{
    return image() ? kImageLeading : ZKFontGetLeading(font.get());
}

float ZKBlockRun::measureRange(const ZKParagraph& paragraph, ZKTextRange part) const
{
    if (part.isEmpty())
        return 0;
    if (const ZKTextImage* shown = image())
        return float(shown->width());
    ZKStringRef text = paragraph.text();
    // A hard break or tab at the end has no width of its own; the room for a tab comes from the
    // segment's box. Both are trimmed before the lookup, so a part with and without its tab share
    // one remembered width.
    if (isHardBreak(ZKStringGetCharAtIndex(text, uint32_t(part.end - 1))))
        part.end--;
    if (!part.isEmpty() && ZKStringGetCharAtIndex(text, uint32_t(part.end - 1)) == '\t')
        part.end--;
    if (part.isEmpty())
        return 0;
    // Widths from the run's start are remembered; they are what hit-testing and the caret ask for again and again.
    const bool fromStart = part.start == range.start;
    // For a run from 10 to 14 the part 10 to 12 uses slot 2 of five. A slot holding -1 has not
    // been measured yet.
    const size_t slot = size_t(part.end - range.start);
    if (fromStart && slot < advances.size() && advances[slot] >= 0)
        return advances[slot];
    const float width = ZKFontMeasureTextRangeFloat(font.get(), text, part.units(), paragraph.host().textTransform());
    if (fromStart) {
        if (advances.size() <= slot)
            advances.resize(size_t(range.length()) + 1, -1.0f);
        advances[slot] = width;
    }
    return width;
}

float ZKBlockRun::getXAtIndex(const ZKParagraph& paragraph, int32_t index) const
{
    const int32_t end = std::clamp(index, range.start, range.end);
    const float before = measureRange(paragraph, {range.start, end});
    // In a right-to-left run the text begins at the right edge: with x = 10, width 30 and 12
    // before the index, the answer is 28 instead of 22. It counts from the segment's content, not
    // from the line.
    return isRightToLeft() ? x + width - before : x + before;
}

int32_t ZKBlockRun::getIndexAtX(const ZKParagraph& paragraph, float position, ZKIndexAtX mode) const
{
    const bool containing = mode == ZKIndexAtX::ContainingCharacter;
    const float d = position - x;
    // An image is one character: its right half answers the index after it, unless the containing
    // character is wanted.
    if (const ZKTextImage* shown = image())
        return !containing && d >= float(shown->width()) / 2 ? range.end : range.start;
    const auto offsetOf = [&](int32_t index) {
        const float before = measureRange(paragraph, {range.start, index});
        return isRightToLeft() ? width - before : before;
    };
    int32_t previous = range.start;
    float previousX = offsetOf(previous);
    while (previous < range.end) {
        const int32_t boundary = std::min(paragraph.nextCharIndex(previous), range.end);
        const float boundaryX = offsetOf(boundary);
        // With characters 10 wide and d = 6, the nearest boundary is index 1, since 6 is past the
        // midpoint 5, while the containing character is 0. In a right-to-left run the offsets fall
        // as the index grows, so the comparisons turn round.
        const bool passed =
            containing ? (isRightToLeft() ? d >= boundaryX : d < boundaryX)
                       : (isRightToLeft() ? d >= (previousX + boundaryX) / 2 : d < (previousX + boundaryX) / 2);
        if (passed)
            return previous;
        previous = boundary;
        previousX = boundaryX;
    }
    return range.end;
}

// Segments and lines

float ZKSegment::getContentLeft() const
{
    const float p = float(padding);
    const float box = float(right - left);
    switch (alignment) {
    case ZKTabAlignment::Center: {
        const float centred = float(left) + (box - width) / 2;
        // Text too wide for its cell keeps to the left padding and runs out to the right. In a
        // cell from 0 to 50 with padding 4 and a width of 60, flush right would begin at -14 and
        // is held at 4.
        return isCell ? std::max(centred, float(left) + p) : centred;
    }
    case ZKTabAlignment::Right: {
        const float flush = isCell ? float(right) - p - width : float(right) - width;
        return isCell ? std::max(flush, float(left) + p) : flush;
    }
    default:
        return float(left) + p;
    }
}

int32_t ZKLine::getWidth() const
{
    return int32_t(std::ceil(width));
}

void ZKLine::markForRedraw()
{
    redrawWidth = std::max(width, 1.0f);
}

float ZKLine::getIndexX(const ZKParagraph& paragraph, int32_t index, ZKIndexLean lean) const
{
    // At a boundary between two runs the later one holds the index, unless the caret leans back.
    const ZKSegment* segment = &segments.back();
    // The last run of the line answers for an index that no run holds.
    const ZKBlockRun* run = &segment->runs.back();
    const auto holds = [&](const ZKBlockRun& candidate) {
        // With runs 0 to 3 and 3 to 5, index 3 belongs to the second, or to the first when leaning
        // back.
        return index < candidate.range.end || (index == candidate.range.end && lean == ZKIndexLean::Back);
    };
    for (const ZKSegment& each : segments) {
        const auto found = std::find_if(each.runs.begin(), each.runs.end(), holds);
        if (found != each.runs.end()) {
            segment = &each;
            run = &*found;
            break;
        }
    }
    // A tab reaches to the end of its segment.
    const bool endsWithTab = index >= run->range.end && index > run->range.start && run == &segment->runs.back() &&
                             ZKStringGetCharAtIndex(paragraph.text(), uint32_t(run->range.end - 1)) == '\t';
    if (endsWithTab)
        return float(segment->right);
    // Measured from the line's own start; alignOffset is not included.
    return segment->getContentLeft() + run->getXAtIndex(paragraph, index);
}

int32_t ZKLine::getIndexAtX(const ZKParagraph& paragraph, float x, ZKIndexAtX mode) const
{
    const ZKBlockRun* hit = nullptr;
    const ZKSegment* hitSegment = nullptr;
    for (const ZKSegment& segment : segments) {
        const float content = segment.getContentLeft();
        for (const ZKBlockRun& run : segment.runs) {
            if (content + run.x <= x && x <= content + run.x + run.width) {
                hit = &run;
                hitSegment = &segment;
                break;
            }
        }
        if (hit)
            break;
        // Beside the text but within the segment's box, as in the room of a tab, the run at the
        // nearer edge of the content answers.
        if (float(segment.left) < x && x <= float(segment.right)) {
            hitSegment = &segment;
            const bool before = x <= content;
            hit = nullptr;
            // The runs in display order are those with the smallest and largest x.
            const auto byX = [](const ZKBlockRun& a, const ZKBlockRun& b) { return a.x < b.x; };
            const ZKBlockRun& first = *std::min_element(segment.runs.begin(), segment.runs.end(), byX);
            const ZKBlockRun& last = *std::max_element(segment.runs.begin(), segment.runs.end(), byX);
            hit = before ? &first : &last;
            break;
        }
    }
    if (!hit) {
        hitSegment = x <= float(segments.front().left) ? &segments.front() : &segments.back();
        return x <= float(hitSegment->left) ? range.start : range.end;
    }
    int32_t index = hit->getIndexAtX(paragraph, x - hitSegment->getContentLeft(), mode);
    // The end of a wrapped line is the start of the next, so a hit there steps back one character
    // to stay on this line. In "ab cd" broken at 3, a hit at the end of the first line gives 2.
    if (index >= range.end && range.end < paragraph.length() && index > range.start)
        index = std::max(paragraph.prevCharIndex(index), range.start);
    return index;
}

// The layout

ZKParagraphLayout::ZKParagraphLayout(const ZKParagraph& paragraph)
{
    // The builder lives only for this call; the layout keeps the runs, with their pointers into
    // the paragraph.
    ZKParagraphLayoutBuilder(paragraph, *this).build();
}

// Lines follow the text, so a search by halves finds the one; a long paragraph has thousands.
const ZKLine& ZKParagraphLayout::lineAt(int32_t index) const
{
    const auto found = std::upper_bound(m_lines.begin(), m_lines.end(), index,
                                        [](int32_t value, const ZKLine& line) { return value < line.range.end; });
    return found == m_lines.end() ? m_lines.back() : *found;
}
