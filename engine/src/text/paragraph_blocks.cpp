// The blocks of a paragraph: finding the block of an index, splitting and joining them, and changing their styles.
// The vector stays in text order and tiles the text; every change repairs only the blocks around it.
#include "text/paragraph.h"

#include "text/layout/paragraph_layout.h"

#include "foundation/string.h"

#include <algorithm>

size_t ZKParagraph::blockIndexAt(int32_t index, bool leanBack) const
{
    if (index == kZKNoTextIndex)
        index = 0;
    const size_t last = m_blocks.size() - 1;
    for (size_t block = 0; block < last; block++) {
        const ZKBlock& candidate = m_blocks[block];
        if (index < candidate.getStart() || index > candidate.getEnd())
            continue;
        // At a boundary the later block holds the index, unless the caret leans back.
        if (index < candidate.getEnd() || leanBack)
            return block;
        // There is a next block, because the loop stops short of the last one.
        return block + 1;
    }
    return last;
}

// The caret's lean counts only when the caller asks for CaretSide; otherwise a boundary belongs to
// the later block.
const ZKBlock& ZKParagraph::findBlockAt(int32_t index, ZKBoundaryBlock atBoundary) const
{
    return m_blocks[blockIndexAt(index, atBoundary == ZKBoundaryBlock::CaretSide && m_caretLeansBack)];
}

// The span holds at least one block, even for an empty range. It points into m_blocks, so a split,
// join or insertion invalidates it.
std::span<const ZKBlock> ZKParagraph::blocksOfRange(ZKTextRange range) const
{
    // An empty block holds no character, so that the block after it holds the start.
    size_t first = blockIndexAt(range.start);
    while (first + 1 < m_blocks.size() && m_blocks[first].isEmpty())
        first++;
    size_t end = first + 1;
    // A block that starts exactly at range.end has no character in the range and stays out.
    while (end < m_blocks.size() && m_blocks[end].getStart() < range.end)
        end++;
    return std::span<const ZKBlock>(m_blocks).subspan(first, end - first);
}

// Picks the block that text inserted at the index goes into. Unlike in blockIndexAt, the earlier
// block wins at a boundary, so typing carries on the style before it: with 0..3 and 3..5, index 3
// gives block 0. An empty block at the boundary goes first, as it holds a style set for typing.
// The call may insert a block, which makes earlier references and block numbers stale.
size_t ZKParagraph::prepareBlockForInsert(int32_t index)
{
    size_t found = m_blocks.size() - 1;
    for (size_t block = 0; block < m_blocks.size(); block++) {
        const ZKBlock& candidate = m_blocks[block];
        if (candidate.getStart() > index)
            break;
        const bool nextIsEmpty = block + 1 < m_blocks.size() && m_blocks[block + 1].isEmpty();
        if (index < candidate.getEnd() || (index == candidate.getEnd() && !nextIsEmpty)) {
            found = block;
            break;
        }
    }
    if (!m_blocks[found].style().imageSource)
        return found;

    // Text never goes into a block that shows an image: it takes the neighbour, or a copy without the image.
    const ZKBlock& image = m_blocks[found];
    const bool before = index == image.getStart();
    if (before && found > 0)
        return found - 1;
    if (!before && found + 1 < m_blocks.size())
        return found + 1;
    // The copy is made before the insertion, which would invalidate the reference to the image's
    // block.
    ZKBlock plain(image);
    plain.changeStyle([](ZKCharacterStyle& style) { style.setImageSource(nullptr); });
    // The copy covers no text yet, so the tiling holds. Beside an image at 0..1, index 0 puts it
    // at place 0 and index 1 at place 1.
    plain.setRange({index, index});
    const size_t place = before ? found : found + 1;
    m_blocks.insert(m_blocks.begin() + static_cast<ptrdiff_t>(place), std::move(plain));
    return place;
}

// Shifts everything behind the block by the same amount, so that the blocks still tile the text:
// 0..3 and 3..5 with block 0 grown by 2 become 0..5 and 5..7. A negative change must not take the
// block's end below its start.
void ZKParagraph::resizeBlock(size_t block, int32_t change)
{
    ZKBlock& grown = m_blocks[block];
    grown.setRange({grown.getStart(), grown.getEnd() + change});
    for (size_t later = block + 1; later < m_blocks.size(); later++) {
        ZKBlock& moved = m_blocks[later];
        moved.setRange({moved.getStart() + change, moved.getEnd() + change});
    }
}

// Makes a block boundary at the index and returns the first block that starts there or later, or
// the number of blocks when there is none. Splitting 0..5 at 2 gives 0..2 and 2..5 and returns 1.
// If a boundary exists already, nothing is inserted, and the first of the empty blocks at the
// index is returned.
size_t ZKParagraph::splitBlockAt(int32_t index)
{
    for (size_t block = 0; block < m_blocks.size(); block++) {
        ZKBlock& candidate = m_blocks[block];
        if (candidate.getStart() >= index)
            return block;
        if (candidate.getEnd() <= index)
            continue;
        ZKBlock after(candidate);
        after.setRange({index, candidate.getEnd()});
        candidate.setRange({candidate.getStart(), index});
        m_blocks.insert(m_blocks.begin() + static_cast<ptrdiff_t>(block + 1), std::move(after));
        if (m_isOpen)
            openImages(block + 1, block + 2);
        return block + 1;
    }
    return m_blocks.size();
}

// The block that ends at the split, or holds it, is cut there, and a copy of it carries on from the split: the new
// paragraph begins in the style of the text before the split, even when that is an empty block, for typing there.
size_t ZKParagraph::cutBlockForSplit(int32_t index)
{
    size_t block = 0;
    // Stops at the first block whose end reaches the index. Unlike splitBlockAt, this cuts at an
    // existing boundary too: 0..3 and 3..5 cut at 3 become 0..3, 3..3 and 3..5, and the result is
    // 1.
    while (block + 1 < m_blocks.size() && m_blocks[block].getEnd() < index)
        block++;
    ZKBlock& before = m_blocks[block];
    ZKBlock after(before);
    // The end has to be read before the next line shortens the block.
    after.setRange({index, before.getEnd()});
    before.setRange({before.getStart(), index});
    m_blocks.insert(m_blocks.begin() + static_cast<ptrdiff_t>(block + 1), std::move(after));
    if (m_isOpen)
        openImages(block + 1, block + 2);
    return block + 1;
}

// Compares neighbours from first up to, but not including, end, which may lie past the last block.
// After a join the grown block is compared again with its new neighbour, so a row of equal blocks
// shrinks to one.
void ZKParagraph::joinBlocksAround(size_t first, size_t end)
{
    end = std::min(end, m_blocks.size());
    for (size_t block = first; block + 1 < end;) {
        ZKBlock& kept = m_blocks[block];
        const ZKBlock& following = m_blocks[block + 1];
        if (!kept.sameStyleAs(following)) {
            block++;
            continue;
        }
        // The end is taken over before the erasure, which invalidates the reference to the
        // following block.
        kept.setRange({kept.getStart(), following.getEnd()});
        m_blocks.erase(m_blocks.begin() + static_cast<ptrdiff_t>(block + 1));
        end--;
    }
}

void ZKParagraph::openImages(size_t first, size_t end)
{
    for (size_t block = first; block < end && block < m_blocks.size(); block++)
        m_blocks[block].openImageSource(*m_host);
}

// Has to run before removeBlockRange, which drops the blocks that lie inside the deletion along
// with their styles. In the other mode the marker is a default block.
ZKBlock ZKParagraph::markerForDeletion(int32_t index, ZKDeletionMode mode) const
{
    ZKBlock marker;
    if (mode == ZKDeletionMode::LeaveDeletedStyle) {
        marker = ZKBlock(findBlockAt(index));
        marker.closeImageSource();
    }
    marker.setRange({index, index});
    return marker;
}

void ZKParagraph::removeBlockRange(ZKTextRange range)
{
    // Indexes up to the start stay, those inside the range fall to its start, and those from its
    // end on move back by its length. Removing 2..7 from 0..3, 3..6 and 6..9 gives 0..2, 2..2 and
    // 2..4, and the middle one is dropped.
    const int32_t count = range.length();
    const auto shift = [&](int32_t index) {
        if (index <= range.start)
            return index;
        return index >= range.end ? index - count : range.start;
    };
    std::vector<ZKBlock> kept;
    kept.reserve(m_blocks.size());
    for (ZKBlock& block : m_blocks) {
        const bool wasEmpty = block.isEmpty();
        block.setRange({shift(block.getStart()), shift(block.getEnd())});
        // Empty blocks that the deletion made go; those that were there already hold styles for typing.
        if (block.isEmpty() && !wasEmpty)
            continue;
        kept.push_back(std::move(block));
    }
    // A paragraph keeps at least one block, which blockIndexAt relies on. Nothing was moved out of
    // m_blocks in this case, so the first block is still whole and its style stays for typing.
    if (kept.empty()) {
        kept.push_back(std::move(m_blocks.front()));
        kept.back().setRange({range.start, range.start});
    }
    m_blocks = std::move(kept);
    joinBlocksAround(0, m_blocks.size());
}

void ZKParagraph::insertMarker(int32_t index, ZKBlock marker)
{
    // The deletion may have joined the blocks on either side of the index into one, which the marker splits again.
    size_t place = splitBlockAt(index);
    // splitBlockAt returned the first block at the index, so this clears all the empty ones there
    // and the marker is the only one left.
    while (place < m_blocks.size() && m_blocks[place].isEmpty() && m_blocks[place].getStart() == index)
        m_blocks.erase(m_blocks.begin() + static_cast<ptrdiff_t>(place));
    m_blocks.insert(m_blocks.begin() + static_cast<ptrdiff_t>(place), std::move(marker));
}

// The common path of the setters for a character range. An empty range changes no text: it leaves
// an empty block with the changed style, for typing.
void ZKParagraph::applyToBlocks(ZKTextRange range, const std::function<void(ZKBlock&)>& change)
{
    // The end is cut first because it bounds the start. In a text of length 8, 5..20 becomes 5..8,
    // and 10..20 becomes the empty range 8..8.
    range.end = std::min(range.end, length());
    range.start = std::clamp(range.start, 0, range.end);
    if (range.isEmpty()) {
        // If this adds an empty block beside an image, insertMarker replaces it by the typing
        // block.
        const size_t source = prepareBlockForInsert(range.start);
        ZKBlock typing(m_blocks[source]);
        typing.setRange({range.start, range.start});
        change(typing);
        insertMarker(range.start, std::move(typing));
        invalidateLayout();
        return;
    }
    // The second split lies behind the first, so the first result stays valid. For 0..9 and the
    // range 3..6, the blocks become 0..3, 3..6 and 6..9, with first 1 and end 2.
    const size_t first = splitBlockAt(range.start);
    const size_t end = splitBlockAt(range.end);
    for (size_t block = first; block < end; block++) {
        if (!m_blocks[block].isEmpty())
            change(m_blocks[block]);
    }
    if (m_isOpen)
        openImages(first, end);
    // Reaches one block past each side of the range, since the changed blocks may now match their
    // outer neighbours.
    joinBlocksAround(first == 0 ? 0 : first - 1, end + 1);
    invalidateLayout();
}

// Without a colour the blocks lose their own, and drawing falls back to the link's or the field's.
void ZKParagraph::setForeColorOfCharRange(ZKTextRange range, std::optional<ZKColor> color)
{
    applyToBlocks(
        range, [&](ZKBlock& block) { block.changeStyle([&](ZKCharacterStyle& style) { style.foreColor = color; }); });
}

void ZKParagraph::setTextStyleOfCharRange(ZKTextRange range, uint16_t word)
{
    applyToBlocks(
        range, [&](ZKBlock& block) { block.changeStyle([&](ZKCharacterStyle& style) { style.setTextStyle(word); }); });
}

void ZKParagraph::setTextFontOfCharRange(ZKTextRange range, ZKStringRef font)
{
    applyToBlocks(
        range, [&](ZKBlock& block) { block.changeStyle([&](ZKCharacterStyle& style) { style.setTextFont(font); }); });
}

void ZKParagraph::setTextSizeOfCharRange(ZKTextRange range, std::optional<uint16_t> size)
{
    applyToBlocks(range,
                  [&](ZKBlock& block) { block.changeStyle([&](ZKCharacterStyle& style) { style.textSize = size; }); });
}

// Cuts and restyles in one pass over blocks and runs, with a single new layout at the end. The
// runs must be in text order and must not overlap, because the run counter only moves forward.
void ZKParagraph::setColorAndStyleOfRuns(std::span<const ZKTextStyleRun> runs)
{
    if (runs.empty())
        return;
    std::vector<ZKBlock> blocks;
    // Each run has two ends, and each end adds at most one cut.
    blocks.reserve(m_blocks.size() + 2 * runs.size());
    size_t run = 0;
    for (const ZKBlock& block : m_blocks) {
        if (block.isEmpty()) {
            blocks.emplace_back(block);
            continue;
        }
        for (int32_t at = block.getStart(); at < block.getEnd();) {
            while (run < runs.size() && runs[run].range.end <= at)
                run++;
            const bool inRun = run < runs.size() && runs[run].range.start <= at;
            // The next place where a run starts or ends, or no limit once the runs are used up. It
            // lies beyond at, so the loop moves on. Block 0..10 with a run 2..4 gives the pieces
            // 0..2, 2..4 and 4..10.
            const int32_t limit = run < runs.size() ? (inRun ? runs[run].range.end : runs[run].range.start) : INT32_MAX;
            const int32_t end = std::min(block.getEnd(), limit);
            ZKBlock& piece = blocks.emplace_back(block);
            piece.setRange({at, end});
            if (inRun) {
                piece.changeStyle([&](ZKCharacterStyle& style) {
                    style.foreColor = runs[run].color;
                    style.setTextStyle(runs[run].textStyle);
                });
            }
            at = end;
        }
    }
    m_blocks = std::move(blocks);
    if (m_isOpen)
        openImages(0, m_blocks.size());
    joinBlocksAround(0, m_blocks.size());
    invalidateLayout();
}

// The lines refer to the blocks, so a change of the blocks alone lays the paragraph out again.
void ZKParagraph::joinBlocks()
{
    const size_t count = m_blocks.size();
    joinBlocksAround(0, m_blocks.size());
    if (m_blocks.size() != count)
        invalidateLayout();
}

// A single block stays even when it is empty. If several blocks are all empty, one default block
// takes their place and their styles are lost.
void ZKParagraph::deleteEmptyBlocks()
{
    if (m_blocks.size() <= 1)
        return;
    const size_t count = m_blocks.size();
    std::erase_if(m_blocks, [](const ZKBlock& block) { return block.isEmpty(); });
    if (m_blocks.empty())
        m_blocks.emplace_back();
    if (m_blocks.size() != count)
        invalidateLayout();
}

// Widens from the block at the index over neighbours with the same link, so a link whose parts
// differ in colour or font is still one range. A block without the link ends it, even an empty
// one.
std::optional<ZKTextRange> ZKParagraph::getLinkRange(int32_t index) const
{
    size_t first = blockIndexAt(index);
    if (!m_blocks[first].isLink())
        return std::nullopt;
    const ZKStringRef link = m_blocks[first].style().linkText.get();
    const auto sameLink = [&](const ZKBlock& block) { return block.isLink() && block.style().linkText.get() == link; };
    size_t last = first;
    while (first > 0 && sameLink(m_blocks[first - 1]))
        first--;
    while (last + 1 < m_blocks.size() && sameLink(m_blocks[last + 1]))
        last++;
    return ZKTextRange{m_blocks[first].getStart(), m_blocks[last].getEnd()};
}

std::vector<ZKTextRange> ZKParagraph::getFlaggedRanges(ZKTextRange range) const
{
    std::vector<ZKTextRange> runs;
    for (const ZKBlock& block : m_blocks) {
        // For a block outside the range the end comes before the start, and isEmpty has to hold
        // for that as well.
        const ZKTextRange cut = {std::max(block.getStart(), range.start), std::min(block.getEnd(), range.end)};
        if (!block.isFlagged() || cut.isEmpty())
            continue;
        // Flagged blocks that touch become one range: 0..3 and 3..5 within 1..9 give 1..5.
        if (!runs.empty() && runs.back().end == cut.start)
            runs.back().end = cut.end;
        else
            runs.push_back(cut);
    }
    return runs;
}

// Steps over whole graphemes, so a letter followed by a combining accent counts as one step of two
// units. A negative index counts as 0.
int32_t ZKParagraph::nextCharIndex(int32_t index) const
{
    if (index >= length())
        return length();
    const uint32_t next = ZKStringNextGraphemeBoundary(m_text, static_cast<uint32_t>(std::max(index, 0)));
    return next == kZKStringNoBoundary ? length() : static_cast<int32_t>(next);
}

int32_t ZKParagraph::prevCharIndex(int32_t index) const
{
    if (index <= 0)
        return 0;
    const uint32_t previous = ZKStringPreviousGraphemeBoundary(m_text, static_cast<uint32_t>(clampIndex(index)));
    return previous == kZKStringNoBoundary ? 0 : static_cast<int32_t>(previous);
}

// An index outside the text, its length included, is no white space. Other spaces of Unicode, such
// as the no-break space, do not count.
bool ZKParagraph::isWhiteSpace(int32_t index) const
{
    if (index < 0 || index >= length())
        return false;
    const ZKUniChar unit = ZKStringGetCharAtIndex(m_text, static_cast<uint32_t>(index));
    return unit == ' ' || unit == '\t' || unit == kZKVerticalTab;
}
