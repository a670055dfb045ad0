// The field's tab stops and tab alignments, its flagged ranges, the pages its text divides into, and where a range of
// its text is laid out.
#include "controls/field/field.h"

#include "foundation/string.h"
#include "lang/execution_context.h"
#include "support/exec_errors.h"
#include "text/layout/paragraph_layout.h"

#include <cmath>
#include <string>

namespace {

// Stops are kept as 16-bit numbers, so 65535 is the furthest one that fits.
constexpr uint32_t kLargestTabStop = UINT16_MAX;

// What the numbers that a script gives are: the stops themselves, or the widths between them.
enum class TabNumbers : bool { Stops, Widths };

// Turns a script's numbers into rising absolute stops. The stops 50, 100, 30 become 50, 100, 130,
// because 30 lies below 100 and so counts as a distance; the same numbers as widths become 50,
// 150, 180. An empty list gives no stops. The result is built aside and handed over at the end, so
// an error leaves the field's stops untouched.
void setStopsFromNumbers(ZKExecutionContext& context, TabNumbers kind, const std::vector<uint32_t>& numbers,
                         std::vector<uint16_t>& stops)
{
    const bool asWidths = kind == TabNumbers::Widths;
    std::vector<uint16_t> result;
    uint32_t previous = 0;
    for (uint32_t number : numbers) {
        // Among stops, a number below the stop before it is a distance from it; among widths, every number is.
        const uint32_t stop = asWidths || number < previous ? previous + number : number;
        // The number is tested as well as the sum, because the sum can wrap: 65535 + 4294967295
        // comes out as 65534 in 32 bits and would pass. With the number itself within bounds, the
        // sum is at most 131070 and cannot wrap.
        if (number > kLargestTabStop || stop > kLargestTabStop) {
            context.raiseError(ZKExecError::PropertyValueNotNumber);
            return;
        }
        result.push_back(static_cast<uint16_t>(stop));
        previous = stop;
    }
    stops = std::move(result);
}

// Calls visit(paragraph, offset of its first character) for each paragraph that the range touches, as the range
// properties walk them: a later paragraph only when the range reaches its first character, so that a range that ends
// just after a paragraph break touches no further paragraph.
template <typename Visit>
void forEachParagraphOf(const ZKParagraphList& text, ZKTextRange range, const Visit& visit)
{
    // If no paragraph is found at the start, nothing is visited. Otherwise the first paragraph is
    // visited even for an empty range, so visitors have to cope with one.
    const ZKTextPosition position = text.findParagraphAt(range.start);
    int32_t paragraphStart = range.start - position.index;
    for (ZKParagraph* paragraph = position.paragraph; paragraph; paragraph = paragraph->next()) {
        visit(*paragraph, paragraphStart);
        // The extra 1 is the paragraph break. For "ab" followed by "cd", the second paragraph
        // starts at 3, so a range of 0 to 3 stops after the first and a range of 0 to 4 goes on to
        // the second.
        paragraphStart += paragraph->length() + 1;
        if (paragraphStart >= range.end)
            return;
    }
}

// The part of the range that lies in the paragraph, counted from the paragraph's start. With a
// paragraph of 5 starting at 3, the range 1 to 6 becomes 0 to 3. The end stops at the paragraph's
// length, so the paragraph break is left out.
ZKTextRange localRange(const ZKParagraph& paragraph, int32_t paragraphStart, ZKTextRange range)
{
    return {std::max(range.start - paragraphStart, 0), std::min(range.end - paragraphStart, paragraph.length())};
}

// Gives each flagged run as its first and last character, counted from 1 at the start of the range
// rather than of the field. If the range starts at 10 and a run covers 12 to 15, it is given as
// 3,5 where each character takes one unit. A run that goes on past a paragraph break comes out as
// one entry per paragraph.
void collectFlaggedRanges(ZKField& field, uint32_t part, ZKTextRange range, ZKFieldRanges& ranges)
{
    ranges.ranges.clear();
    const ZKParagraphList& text = field.getParagraphsOfPart(part);
    forEachParagraphOf(text, range, [&](ZKParagraph& paragraph, int32_t paragraphStart) {
        for (ZKTextRange run : paragraph.getFlaggedRanges(localRange(paragraph, paragraphStart, range))) {
            const int32_t first = text.countChars({range.start, paragraphStart + run.start}) + 1;
            const int32_t last = text.countChars({range.start, paragraphStart + run.end});
            ranges.ranges.emplace_back(first, last);
        }
    });
}

// Paragraphs that have nothing in the range, such as empty ones, are skipped, so applyToBlocks()
// is not given an empty range.
template <typename Visit>
void forEachBlockIn(ZKParagraphList& text, ZKTextRange range, const Visit& visit)
{
    forEachParagraphOf(text, range, [&](ZKParagraph& paragraph, int32_t paragraphStart) {
        const ZKTextRange local = localRange(paragraph, paragraphStart, range);
        if (!local.isEmpty())
            paragraph.applyToBlocks(local, visit);
    });
}

void flagRange(ZKParagraphList& text, ZKTextRange range)
{
    forEachBlockIn(text, range, [](ZKBlock& block) { block.setFlagged(true); });
}

void unflagRange(ZKParagraphList& text, ZKTextRange range)
{
    forEachBlockIn(text, range, [](ZKBlock& block) { block.setFlagged(false); });
}

// Replaces the flags in the range: everything in it is unflagged first, then the given runs are
// flagged. Runs may therefore overlap or come in any order, and an empty list just clears the
// range.
void applyFlaggedRanges(ZKField& field, uint32_t part, ZKTextRange range, const ZKFieldRanges& ranges)
{
    ZKParagraphList& text = field.getParagraphsOfPart(part);
    // The range may reach past the text, as one that stands for the whole text can, so its end is
    // brought back to the text's length before it is used as a limit.
    range.end = std::min(range.end, text.length());
    unflagRange(text, range);
    for (const auto& [first, last] : ranges.ranges) {
        // A run that starts before the first character starts there, and still counts its characters from its own
        // first: "0,2" flags three.
        const int32_t start = text.moveByChars(range.start, std::max(first - 1, 0));
        // Both numbers are inclusive, hence the + 1. In a range that starts at 10, "3,5" starts at
        // 12 and takes 3 characters, ending at 15 where each takes one unit. If last is below
        // first the count is 0 and nothing is flagged. The end is cut to the range, so a run
        // cannot flag text after it.
        const int32_t end = text.moveByChars(start, std::max(last - first + 1, 0));
        flagRange(text, {start, std::min(end, range.end)});
    }
}

} // namespace

// Tab stops

void ZKField::getTabStops(ZKExecutionContext&, ZKItems<uint32_t>& stops)
{
    stops.assign(m_tabStops.begin(), m_tabStops.end());
}

void ZKField::setTabStops(ZKExecutionContext& context, const ZKItems<uint32_t>& stops)
{
    // On an error the old stops still stand, so returning before the flag and the layout are
    // touched leaves the field as it was.
    setStopsFromNumbers(context, TabNumbers::Stops, stops, m_tabStops);
    if (context.hasFailed())
        return;
    // HasTabStops has to agree with whether the list is empty, so both setters that replace the
    // stops renew it.
    setFlag(ZKFieldFlag::HasTabStops, !m_tabStops.empty());
    relayoutKeepingScroll();
}

// The distances between the stops, the reverse of setTabWidths(): 50, 150, 180 reads as 50, 100,
// 30. The subtraction is unsigned and relies on the stops not falling, which setStopsFromNumbers()
// sees to.
void ZKField::getTabWidths(ZKExecutionContext&, ZKItems<uint32_t>& widths)
{
    widths.clear();
    uint32_t previous = 0;
    for (uint16_t stop : m_tabStops) {
        widths.push_back(stop - previous);
        previous = stop;
    }
}

void ZKField::setTabWidths(ZKExecutionContext& context, const ZKItems<uint32_t>& widths)
{
    setStopsFromNumbers(context, TabNumbers::Widths, widths, m_tabStops);
    if (context.hasFailed())
        return;
    setFlag(ZKFieldFlag::HasTabStops, !m_tabStops.empty());
    relayoutKeepingScroll();
}

void ZKField::getTabAlign(ZKExecutionContext&, ZKFieldTabAlignments& alignments)
{
    alignments.alignments = m_tabAlignments;
}

void ZKField::setTabAlign(ZKExecutionContext&, const ZKFieldTabAlignments& alignments)
{
    m_tabAlignments = alignments.alignments;
    relayoutToTop();
}

// Reads words separated by commas, in any mixture of cases and with spaces ignored, so " Left,
// RIGHT" is accepted. Empty text means no alignments. An empty word, as in "left,,right" or after
// a trailing comma, matches nothing and fails the whole text.
bool ZKCustomParse(ZKExecutionContext&, ZKStringRef text, ZKFieldTabAlignments& value)
{
    static constexpr std::pair<const char*, ZKTabAlignment> kWords[] = {
        {"left", ZKTabAlignment::Left}, {"center", ZKTabAlignment::Center}, {"right", ZKTabAlignment::Right}};
    value.alignments.clear();
    const std::string words = ZKStringToStdUTF8(text);
    if (words.empty())
        return true;
    size_t start = 0;
    for (;;) {
        const size_t comma = words.find(',', start);
        std::string word = words.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        std::erase(word, ' ');
        const auto found = std::find_if(std::begin(kWords), std::end(kWords),
                                        [&](const auto& each) { return strcasecmp(each.first, word.c_str()) == 0; });
        // Words read before the bad one are already in the value, so a caller has to discard it
        // when the result is false.
        if (found == std::end(kWords))
            return false;
        value.alignments.push_back(found->second);
        if (comma == std::string::npos)
            return true;
        start = comma + 1;
    }
}

void ZKCustomFormat(ZKExecutionContext&, const ZKFieldTabAlignments& value, ZKRef<ZKStringRef>& text)
{
    static constexpr const char* kWords[] = {"left", "center", "right", "justify"};
    std::string words;
    for (ZKTabAlignment alignment : value.alignments) {
        if (!words.empty())
            words += ',';
        // The alignment's number is the index, so the words have to stand in the order of the
        // enumeration's values. The limit keeps a larger number from reading past the array.
        words += kWords[std::min(static_cast<size_t>(alignment), std::size(kWords) - 1)];
    }
    ZKStringCreateWithCString(words.c_str(), text.out());
}

// Character ranges

bool ZKCustomParse(ZKExecutionContext&, ZKStringRef text, ZKFieldRanges& value)
{
    value.ranges.clear();
    const std::string lines = ZKStringToStdUTF8(text);
    size_t start = 0;
    while (start < lines.size()) {
        // The last line may lack its newline. Its end is then the text's length, and the next
        // start, one further, ends the loop. Blank lines are skipped rather than refused.
        size_t end = lines.find('\n', start);
        if (end == std::string::npos)
            end = lines.size();
        const std::string line = lines.substr(start, end - start);
        start = end + 1;
        if (line.empty())
            continue;
        int first = 0;
        int last = 0;
        char extra = 0;
        // Exactly two conversions must succeed. The %c is there to catch trailing characters:
        // "1,5x" converts three items and is refused, as is "1", which converts one. Spaces after
        // the second number do no harm, because the blank before %c takes them in. The order and
        // sign of the numbers are not checked here; applyFlaggedRanges() deals with those.
        if (std::sscanf(line.c_str(), " %d , %d %c", &first, &last, &extra) != 2)
            return false;
        value.ranges.emplace_back(first, last);
    }
    return true;
}

void ZKCustomFormat(ZKExecutionContext&, const ZKFieldRanges& value, ZKRef<ZKStringRef>& text)
{
    std::string lines;
    for (const auto& [first, last] : value.ranges) {
        // The newline goes between entries and not after the last, giving "1,3" and "7,9" on two
        // lines that the parser above reads back unchanged.
        if (!lines.empty())
            lines += '\n';
        lines += std::to_string(first) + ',' + std::to_string(last);
    }
    ZKStringCreateWithCString(lines.c_str(), text.out());
}

// Flagged ranges

void ZKField::getFlaggedRanges(ZKExecutionContext&, uint32_t part, ZKFieldRanges& ranges)
{
    collectFlaggedRanges(*this, part, kZKWholeText, ranges);
}

void ZKField::setFlaggedRanges(ZKExecutionContext&, uint32_t part, const ZKFieldRanges& ranges)
{
    applyFlaggedRanges(*this, part, kZKWholeText, ranges);
    // Only text that is on show has a layout to bring up to date; flags set on another part's text
    // wait until it is shown.
    if (isShowingPart(part))
        textChangedLayout();
}

void ZKField::getFlaggedRangesOfRange(ZKExecutionContext&, const ZKPropertyTarget& target, ZKFieldRanges& ranges)
{
    // The numbers in the result count from the start of the target range. The field's fifth
    // character is reported as 3 when the range begins at the third.
    collectFlaggedRanges(*this, target.partId, {target.range.start, target.range.finish}, ranges);
}

void ZKField::setFlaggedRangesOfRange(ZKExecutionContext&, const ZKPropertyTarget& target, const ZKFieldRanges& ranges)
{
    applyFlaggedRanges(*this, target.partId, {target.range.start, target.range.finish}, ranges);
}

// Pages

void ZKField::getPageHeights(ZKExecutionContext&, ZKLines<uint32_t>& heights)
{
    heights.clear();
    if (!isOpen())
        return;
    // The heights come from laid out lines, so the layout has to be current before the walk
    // starts.
    ensureLayout();
    const int32_t page = getTextAreaHeight();
    int32_t remaining = page;
    bool onPage = false;
    for (ZKParagraph& paragraph : m_paragraphs) {
        for (uint32_t line = 0;;) {
            // findLineAtHeight() changes both arguments: the budget drops by the lines that fit,
            // and next moves to the first that does not. Copies are passed so that the old line
            // number is still there to compare with. A true result means that the rest of the
            // paragraph fitted.
            int32_t budget = remaining;
            uint32_t next = line;
            if (paragraph.findLineAtHeight(budget, next)) {
                remaining = budget;
                onPage = true;
                break;
            }
            // False when the page was still empty and not one line fitted. Trying again on a fresh
            // page would give the same answer for ever, so that case has to leave the loop.
            const bool placedAny = onPage || next > line;
            heights.push_back(uint32_t(placedAny ? page - budget : paragraph.getHeight()));
            remaining = page;
            onPage = false;
            if (!placedAny)
                break; // A line taller than a page takes one of its own.
            line = next;
        }
    }
    // The last page is recorded if something lies on it. Text of a single paragraph gives the full
    // page height there: 60 of text on a page of 100 is reported as 100.
    if (onPage)
        heights.push_back(uint32_t(m_paragraphs.size() == 1 ? page : page - remaining));
}

// Walks the pages in the same steps as getPageHeights(), so a change to how one breaks pages has
// to be made in the other for their entries to match.
void ZKField::getPageRanges(ZKExecutionContext&, ZKFieldRanges& ranges)
{
    ranges.ranges.clear();
    if (!isOpen())
        return;
    ensureLayout();
    const int32_t page = getTextAreaHeight();
    int32_t remaining = page;
    int32_t counted = 0;
    int32_t pageStart = 1;
    bool onPage = false;
    for (ZKParagraph& paragraph : m_paragraphs) {
        // Every character is on some page, and so is the paragraph break: a hidden paragraph's go with the page it
        // lies on, and a line taller than a page takes the rest of its paragraph onto a page of its own.
        const int32_t paragraphEnd = counted + paragraph.length() + 1;
        for (uint32_t line = 0;;) {
            int32_t budget = remaining;
            uint32_t next = line;
            int32_t units = 0;
            const bool fitted = paragraph.findLineAtHeight(budget, next, &units);
            counted += units;
            if (fitted) {
                counted = paragraphEnd;
                remaining = budget;
                onPage = true;
                break;
            }
            const bool placedAny = onPage || next > line;
            if (!placedAny)
                counted = paragraphEnd;
            ranges.ranges.emplace_back(pageStart, counted);
            // Pages follow on from each other with no gap or overlap, since each starts one past
            // the end of the last.
            pageStart = counted + 1;
            remaining = page;
            onPage = false;
            if (!placedAny)
                break;
            line = next;
        }
    }
    if (onPage)
        ranges.ranges.emplace_back(pageStart, counted);
}

// The geometry of a range

bool ZKField::rangeBounds(const ZKPropertyTarget& target, float& left, float& right)
{
    ZKHorizontalBounds bounds;
    const ZKTextRange range = {target.range.start, target.range.finish};
    forEachParagraphOf(m_paragraphs, range, [&](ZKParagraph& paragraph, int32_t paragraphStart) {
        // The bounds grow as the paragraphs are visited, so the result spans the leftmost and
        // rightmost points of them all. The offsets are not cut to the paragraph: the start is
        // negative in a later paragraph, and the end may lie past the paragraph's length.
        paragraph.getRangeBounds({range.start - paragraphStart, range.end - paragraphStart}, bounds);
    });
    if (bounds.isEmpty()) {
        left = right = 0;
        return false;
    }
    left = bounds.left;
    right = bounds.right;
    return true;
}

// The top of the line that holds the start of the range; the end plays no part. With the text's
// top at 10, a paragraph 40 down and the character 16 down within it, the result is 66. The layout
// has to be current, which the callers see to.
int32_t ZKField::rangeTop(const ZKPropertyTarget& target)
{
    const ZKTextPosition position = m_paragraphs.findParagraphAt(target.range.start);
    if (!position.paragraph)
        return 0;
    return getTextTop() + getParagraphY(*position.paragraph) + position.paragraph->getCharLocation(position.index).y;
}

int32_t ZKField::rangeHeight(const ZKPropertyTarget& target)
{
    ZKTextPosition position = m_paragraphs.findParagraphAt(target.range.start);
    if (!position.paragraph)
        return 0;
    const int32_t startY = position.paragraph->getCharLocation(position.index).y;
    // The end of the range counted from the start of the first paragraph. For a range of 12 to 20
    // that starts 4 into its paragraph, the paragraph starts at 8 and the end is 12. If that
    // paragraph is 9 long, the end for the next one is 12 - 10 = 2.
    int32_t end = target.range.finish - (target.range.start - position.index);
    int32_t height = 0;
    for (ZKParagraph* paragraph = position.paragraph; paragraph; paragraph = paragraph->next()) {
        height += paragraph->getIndexY(end);
        end -= paragraph->length() + 1;
        if (end <= 0)
            break;
    }
    // The heights were added up from the top of the first paragraph, so what lies above the line
    // where the range starts is taken off.
    return height - startY;
}

void ZKField::getFormattedTopOfRange(ZKExecutionContext&, const ZKPropertyTarget& target, int32_t& top)
{
    top = 0;
    // Only the part on show is laid out in this field, so a range of another part's text, or of a
    // closed field, has no place and gives 0. The getters below keep to the same rule.
    if (!isOpen() || !isShowingPart(target.partId))
        return;
    ensureLayout();
    top = rangeTop(target);
}

void ZKField::getFormattedLeftOfRange(ZKExecutionContext&, const ZKPropertyTarget& target, int32_t& left)
{
    left = 0;
    if (!isOpen() || !isShowingPart(target.partId))
        return;
    ensureLayout();
    float from = 0;
    float to = 0;
    // The result is not needed: for a range with no extent both edges are 0, and the answer is
    // then the left edge of the text.
    rangeBounds(target, from, to);
    left = getTextLeft() + int32_t(std::floor(from));
}

void ZKField::getFormattedWidthOfRange(ZKExecutionContext&, const ZKPropertyTarget& target, int32_t& width)
{
    width = 0;
    if (!isOpen() || !isShowingPart(target.partId))
        return;
    ensureLayout();
    float from = 0;
    float to = 0;
    // Rounded up so that the whole width is covered: edges at 2.5 and 9 give 6.5, reported as 7.
    if (rangeBounds(target, from, to))
        width = int32_t(std::ceil(to - from));
}

void ZKField::getFormattedHeightOfRange(ZKExecutionContext&, const ZKPropertyTarget& target, int32_t& height)
{
    height = 0;
    if (!isOpen() || !isShowingPart(target.partId))
        return;
    ensureLayout();
    height = rangeHeight(target);
}

void ZKField::getFormattedRectOfRange(ZKExecutionContext& context, const ZKPropertyTarget& target, ZKRectangle& rect)
{
    rect = {};
    if (!isOpen() || !isShowingPart(target.partId))
        return;
    int32_t left = 0;
    int32_t width = 0;
    // These two calls bring the layout up to date, so they have to come before rangeTop() and
    // rangeHeight(), which read it without checking.
    getFormattedLeftOfRange(context, target, left);
    getFormattedWidthOfRange(context, target, width);
    rect = ZKRectangleMake(left, rangeTop(target), width, rangeHeight(target));
}
