// Colouring a range of a field's script text, paragraph by paragraph, and recolouring as comments open and close.
#include "ide/script_colorizer.h"

#include "controls/field/field.h"
#include "foundation/string.h"
#include "foundation/text/text_view.h"
#include "object/object_handle.h"
#include "support/global.h"
#include "text/paragraph.h"
#include "text/paragraph_list.h"

#include <algorithm>
#include <limits>
#include <memory>

namespace {

// Pairs each field with its remembered comment depths. The list is searched linearly, and lastUsed
// is an index that ZKIdeFieldStateFind checks against both the size and the field before it trusts
// it.
struct FieldStates {
    struct Entry {
        ZKObjectHandle field;
        // Held by pointer so that the reference ZKIdeFieldStateFind returns keeps its target when
        // the vector grows or entries move.
        std::unique_ptr<ZKIdeFieldState> state;
    };
    std::vector<Entry> entries;
    // Most colourings follow one another in the same field.
    size_t lastUsed = 0;

    // The states of destroyed fields go first, so that a new field is never taken for one of them.
    void prune()
    {
        std::erase_if(entries, [](const Entry& entry) { return !entry.field.isValid(); });
        // Erasing shifts the entries, so the old index may now name another field or lie past the
        // end.
        lastUsed = 0;
    }
};
ZK_GLOBAL FieldStates gFieldStates;

// A depth summed from the changes of paragraphs that have since been edited may come out below 0: no comment is
// open there.
int32_t floorDepth(int32_t depth)
{
    return std::max(depth, 0);
}

struct ParagraphSpan {
    ZKParagraph* first;
    uint32_t firstNumber;
    uint32_t lastNumber;
};

// Turns the range into its first paragraph and the 1-based numbers of its first and last; numberOf
// counts from 0, hence the + 1. An end below the start is raised to the start, so the range has at
// least one unit.
ParagraphSpan findParagraphs(ZKParagraphList& paragraphs, ZKIdeColorizeRange range)
{
    const int32_t start = std::max(range.start, 1);
    const int32_t last = std::max(start, range.end);
    if (range.unit == ZKIdeRangeUnit::Lines) {
        ZKParagraph* first = paragraphs.at(static_cast<uint32_t>(start - 1));
        const uint32_t lastNumber = paragraphs.numberOf(*paragraphs.at(static_cast<uint32_t>(last - 1)));
        return {first, paragraphs.numberOf(*first) + 1, lastNumber + 1};
    }
    // For characters 3 to 9, from lies after 2 characters and to lies 7 further on, just past the
    // last one. The last paragraph is therefore looked up at to - 1, but never before from.
    const int32_t from = paragraphs.moveByChars(0, start - 1);
    const int32_t to = paragraphs.moveByChars(from, last - start + 1);
    ZKParagraph* first = paragraphs.findParagraphAt(from).paragraph;
    ZKParagraph* lastParagraph = paragraphs.findParagraphAt(std::max(from, to - 1)).paragraph;
    return {first, paragraphs.numberOf(*first) + 1, paragraphs.numberOf(*lastParagraph) + 1};
}

// Only the paragraphs that were coloured are drawn again, unless their height changed.
void redraw(ZKField& field, ZKParagraph& first, int32_t oldHeight, int32_t newHeight)
{
    if (!field.isOpen())
        return;
    field.hideCaret();
    // With an equal height nothing below has moved, so the band from the top of the first coloured
    // paragraph is enough. Otherwise the paragraphs after it shift and the whole layout has to
    // follow.
    if (oldHeight == newHeight) {
        const ZKRectangle text = field.getTextRect();
        const int32_t y = field.getTextTop() + field.getParagraphY(first);
        field.invalidateRect(ZKRectangleMake(text.x, y, text.width, newHeight));
    } else {
        field.textChangedLayout();
    }
    field.updateCaret({});
}

// Without measuring, both sums in ZKIdeColorizeField stay 0; redraw does nothing for a closed
// field anyway.
int32_t heightOf(const ZKParagraph& paragraph, bool measure)
{
    return measure ? paragraph.getHeight() : 0;
}

} // namespace

// Paragraphs without an entry count as leaving the depth alone, so the vector may be shorter than
// the field.
int32_t ZKIdeFieldState::changeOf(uint32_t paragraph) const
{
    return paragraph >= 1 && paragraph <= depthChanges.size() ? depthChanges[paragraph - 1] : 0;
}

// The paragraph must be at least 1, as it is used less 1 as an index. Skipped entries are filled
// with 0, and the change is clamped to the range of int8_t: 200 is kept as 127 instead of wrapping
// to a negative number.
void ZKIdeFieldState::setChange(uint32_t paragraph, int32_t change)
{
    if (depthChanges.size() < paragraph)
        depthChanges.resize(paragraph, 0);
    depthChanges[paragraph - 1] = static_cast<int8_t>(
        std::clamp<int32_t>(change, std::numeric_limits<int8_t>::min(), std::numeric_limits<int8_t>::max()));
}

// With changes 1, 0, -1, 0, replacing 2 paragraphs from number 2 by 1 gives 1, -1, 0: the last
// paragraph still begins at depth 0. If first lies past the recorded entries there is nothing to
// shift, since missing entries read as 0.
void ZKIdeFieldState::replaceParagraphs(uint32_t first, uint32_t oldCount, uint32_t newCount)
{
    if (first == 0 || first > depthChanges.size() || oldCount == newCount)
        return;
    const auto begin = depthChanges.begin() + (first - 1);
    const auto end = depthChanges.begin() + std::min<size_t>(first - 1 + oldCount, depthChanges.size());
    int32_t sum = 0;
    for (auto entry = begin; entry != end; ++entry)
        sum += *entry;
    // Kept as an index because the erase below invalidates begin.
    const size_t at = first - 1;
    depthChanges.erase(begin, end);
    depthChanges.insert(depthChanges.begin() + static_cast<ptrdiff_t>(at), std::max<uint32_t>(newCount, 1), 0);
    depthChanges[at] = static_cast<int8_t>(
        std::clamp<int32_t>(sum, std::numeric_limits<int8_t>::min(), std::numeric_limits<int8_t>::max()));
}

void ZKIdeFieldState::followParagraphCount(uint32_t first, uint32_t last, uint32_t count)
{
    if (paragraphCount != 0 && paragraphCount != count) {
        // Signed and wider, because the difference is negative when lines were removed.
        const int64_t added = int64_t(count) - int64_t(paragraphCount);
        const int64_t nowInRange = int64_t(last) - int64_t(first) + 1;
        // More lines than the range holds were added: the range is all new, and nothing old is replaced.
        replaceParagraphs(first, uint32_t(std::max<int64_t>(nowInRange - added, 0)), uint32_t(nowInRange));
    }
    paragraphCount = count;
}

ZKIdeFieldState& ZKIdeFieldStateFind(ZKField& field)
{
    FieldStates& states = gFieldStates;
    if (states.lastUsed < states.entries.size() && states.entries[states.lastUsed].field.get() == &field)
        return *states.entries[states.lastUsed].state;
    // Reached only when the last used entry is not this field's; the search then runs over live
    // fields alone.
    states.prune();
    const auto found = std::find_if(states.entries.begin(), states.entries.end(),
                                    [&](const FieldStates::Entry& entry) { return entry.field.get() == &field; });
    if (found != states.entries.end()) {
        states.lastUsed = static_cast<size_t>(found - states.entries.begin());
        return *found->state;
    }
    states.entries.push_back({ZKObjectHandle(&field), std::make_unique<ZKIdeFieldState>()});
    states.lastUsed = states.entries.size() - 1;
    return *states.entries.back().state;
}

// The next colouring of this field starts with an empty state, in which the paragraphs before its
// range count as leaving the depth at 0.
void ZKIdeFieldStateRemove(ZKField& field)
{
    std::erase_if(gFieldStates.entries, [&](const FieldStates::Entry& entry) { return entry.field.get() == &field; });
    gFieldStates.prune();
}

size_t ZKIdeFieldStateCount()
{
    gFieldStates.prune();
    return gFieldStates.entries.size();
}

// The starting depth comes from the remembered changes, not from scanning the text before the
// range. The loop then carries the new and the old depth side by side. Say paragraph 2 opened a
// comment that paragraph 4 closed, and the opening is deleted: after paragraph 2 the depths are 0
// and 1, so colouring goes on past the range until both agree or the text ends.
void ZKIdeColorizeField(ZKField& field, ZKIdeFieldState& state, ZKIdeColorizeRange range,
                        const ZKIdeColorizeCallback& callback, ZKIdeColorizeReach reach)
{
    ZKParagraphList& paragraphs = field.text();
    if (paragraphs.empty())
        return;
    const ParagraphSpan span = findParagraphs(paragraphs, range);
    // Must come before the loop, which matches entries to paragraphs by number.
    state.followParagraphCount(span.firstNumber, span.lastNumber, paragraphs.size());
    int32_t depth = 0;
    for (uint32_t number = 1; number < span.firstNumber; number++)
        depth += state.changeOf(number);
    depth = floorDepth(depth);
    // The depth that the paragraphs had before, carried along apart from the new one.
    int32_t oldDepth = depth;
    const bool measure = field.isOpen();
    int32_t oldHeight = 0;
    int32_t newHeight = 0;
    std::vector<ZKIdeToken> tokens;
    ZKParagraph* paragraph = span.first;
    for (uint32_t number = span.firstNumber; paragraph; number++) {
        // Measured before the callback, whose styles can change the height.
        oldHeight += heightOf(*paragraph, measure);
        paragraph->deleteEmptyBlocks();
        tokens.clear();
        const ZKRef<ZKStringRef> text = ZKRetain(paragraph->text());
        const int32_t incoming = depth;
        depth = floorDepth(ZKIdeScanParagraph(text.get(), incoming, tokens));
        callback(*paragraph, tokens);
        newHeight += heightOf(*paragraph, measure);
        // The old change has to be read before setChange overwrites it on the next line.
        oldDepth = floorDepth(oldDepth + state.changeOf(number));
        state.setChange(number, depth - incoming);
        paragraph = paragraph->next();
        // Inside the range, agreeing depths do not stop the loop: every paragraph there is
        // scanned.
        if (number >= span.lastNumber && (reach == ZKIdeColorizeReach::RangeOnly || depth == oldDepth))
            break;
    }
    redraw(field, *span.first, oldHeight, newHeight);
}
