// A paragraph's life, its text and the edits that keep the blocks tiling the text.
#include "text/paragraph.h"

#include "foundation/string.h"
#include "text/layout/paragraph_layout.h"
#include "text/paragraph_list.h"

#include <algorithm>

namespace {

// Inserting and appending keep a paragraph below this; joining keeps the sum of two somewhat lower still.
constexpr int64_t kMaxLength = INT32_MAX - 1;
constexpr int64_t kMaxJoinedLength = 2147483615;

// A null text counts as empty. When copying fails, a new empty string stands in, so that the
// caller still has one it can edit.
ZKRef<ZKStringRef> mutableCopy(ZKStringRef text)
{
    ZKRef<ZKStringRef> copy;
    if (!ZKStringMutableCopy(text ? text : kZKEmptyString, copy.out()))
        ZKStringCreateMutable(0, copy.out());
    return copy;
}

ZKRef<ZKStringRef> substring(ZKStringRef text, ZKTextRange range)
{
    ZKRef<ZKStringRef> piece;
    if (!ZKStringMutableCopySubstring(text, range.units(), piece.out()))
        return mutableCopy(nullptr);
    return piece;
}

} // namespace

// Starts detached, with one block over the whole text. The length kept in m_own is one more than
// the text's, for the break that ends the paragraph, and the subtree is just this node.
ZKParagraph::ZKParagraph(ZKStringRef text) : m_host(&ZKDetachedTextHost::shared()), m_text(mutableCopy(text))
{
    m_own.count = 1;
    m_blocks.emplace_back();
    m_blocks.back().setRange({0, static_cast<int32_t>(ZKStringGetLength(m_text))});
    m_own.length = m_blocks.back().getEnd() + 1;
    m_own.isUnmeasured = true;
    m_subtree = m_own;
}

// Copies text, blocks and attributes, but not the place in a list, the host or the layout: the
// base is built afresh, and the copy has to be measured on its own.
ZKParagraph::ZKParagraph(const ZKParagraph& other)
    : ZKParagraphNode(), m_host(&ZKDetachedTextHost::shared()), m_text(mutableCopy(other.m_text)),
      m_blocks(other.m_blocks), m_attrs(other.m_attrs)
{
    m_own.count = 1;
    m_own.length = other.m_own.length;
    m_own.isUnmeasured = true;
    m_subtree = m_own;
}

ZKParagraph::~ZKParagraph() = default;

ZKParagraph* ZKParagraph::fromNode(ZKParagraphNode* node) const
{
    // A paragraph in no list is a chain of its own.
    if (node == nullptr || node == this || node->isHead())
        return nullptr;
    return static_cast<ZKParagraph*>(node);
}

// Only for a paragraph that is linked into a list, since the head of the chain is cast without a
// check.
ZKParagraphList& ZKParagraph::list()
{
    return static_cast<ZKParagraphList&>(head());
}

int32_t ZKParagraph::clampIndex(int32_t index) const
{
    return std::clamp(index, 0, length());
}

// Images are opened, or closed and the layout dropped, only when the open state changes. A new
// host with the same state just replaces the pointer.
void ZKParagraph::setHost(ZKTextHost& host, bool open)
{
    m_host = &host;
    if (open == m_isOpen)
        return;
    m_isOpen = open;
    if (open) {
        openImages(0, m_blocks.size());
        return;
    }
    for (ZKBlock& block : m_blocks)
        block.closeImageSource();
    joinBlocks();
    dropSelection();
    m_layout.reset();
    m_needsLayout = true;
}

// Comes before any change to the text or blocks, with textChanged after it, so that the list hears
// of the change while the old content still stands. A paragraph outside a list has nobody to tell.
void ZKParagraph::willChangeText()
{
    if (isLinked())
        list().noteTextChange(*this);
}

// Ends every edit of the text. The length is read anew from the string, so the string must already
// have its final content.
void ZKParagraph::textChanged()
{
    m_own.length = static_cast<int64_t>(ZKStringGetLength(m_text)) + 1;
    m_layout.reset();
    m_needsLayout = true;
    markUnmeasured();
}

void ZKParagraph::invalidateLayout()
{
    m_layout.reset();
    m_needsLayout = true;
    markUnmeasured();
}

void ZKParagraph::markNeighboursUnmeasured()
{
    // Borders and grid lines are shared with the paragraphs around, whose heights then change as well.
    if (ZKParagraph* before = previous())
        before->invalidateLayout();
    if (ZKParagraph* after = next())
        after->invalidateLayout();
}

// The blocks must tile the text from 0 to its end; none at all means one plain block over
// everything. Callers here hand over a fresh mutable string, because later edits change m_text in
// place.
void ZKParagraph::setContent(ZKStringRef text, std::vector<ZKBlock> blocks)
{
    willChangeText();
    m_text.assign(text);
    m_blocks = std::move(blocks);
    if (m_blocks.empty()) {
        m_blocks.emplace_back();
        m_blocks.back().setRange({0, static_cast<int32_t>(ZKStringGetLength(text))});
    }
    if (m_isOpen)
        openImages(0, m_blocks.size());
    m_focus = clampIndex(m_focus);
    textChanged();
}

void ZKParagraph::setText(ZKStringRef text)
{
    setContent(mutableCopy(text), {});
}

void ZKParagraph::appendText(ZKStringRef text, const ZKCharacterStyle& style)
{
    const int64_t room = kMaxLength - length();
    // What goes beyond the room left is cut off without notice. In a full paragraph the count is 0
    // and nothing changes.
    const auto count = static_cast<int32_t>(std::min<int64_t>(ZKStringGetLength(text), room));
    if (count <= 0)
        return;
    willChangeText();
    const int32_t start = length();
    ZKStringAppendSubstring(m_text, text, {0, static_cast<uint32_t>(count)});
    // An empty block without an image would stay behind as a stray piece before the new one, so
    // the new one takes its place.
    if (m_blocks.back().isEmpty() && !m_blocks.back().image())
        m_blocks.pop_back();
    ZKBlock block;
    block.setStyle(style);
    block.setRange({start, start + count});
    m_blocks.push_back(std::move(block));
    if (m_blocks.size() > 1 && m_blocks[m_blocks.size() - 2].sameStyleAs(m_blocks.back()))
        joinBlocksAround(m_blocks.size() - 2, m_blocks.size());
    if (m_isOpen)
        openImages(m_blocks.size() - 1, m_blocks.size());
    textChanged();
}

void ZKParagraph::insertTextAtFocus(ZKStringRef text, ZKRange range)
{
    const uint32_t available = ZKStringGetLength(text);
    // The offset is limited first, so that the subtraction in the next step cannot wrap around
    // below zero.
    range.offset = std::min(range.offset, available);
    range.length = std::min(range.length, available - range.offset);
    const auto count = static_cast<int32_t>(std::min<int64_t>(range.length, kMaxLength - length()));
    if (count <= 0)
        return;
    willChangeText();
    // The block that takes the text is settled before the string grows, while the focus and the
    // block ranges still agree with it.
    const size_t block = prepareBlockForInsert(m_focus);
    ZKStringInsertSubstring(m_text, static_cast<uint32_t>(m_focus), text, {range.offset, static_cast<uint32_t>(count)});
    resizeBlock(block, count);
    m_focus += count;
    textChanged();
}

// Inserts at the focus and splits at every break, so the paragraph must be in a list. With the
// focus at 1 in "xy", the text "a", break, "b" leaves "xa" and "by". The last paragraph is
// returned, its focus after the inserted text.
ZKParagraph& ZKParagraph::insertTextWithBreaks(ZKStringRef text)
{
    ZKParagraph* current = this;
    const uint32_t total = ZKStringGetLength(text);
    uint32_t runStart = 0;
    for (uint32_t index = 0; index < total; index++) {
        const ZKUniChar unit = ZKStringGetCharAtIndex(text, index);
        if (unit != '\n' && unit != kZKParagraphSeparator)
            continue;
        current->insertTextAtFocus(text, {runStart, index - runStart});
        ZKParagraph& rest = current->split(current->m_focus);
        // The next piece has to go in front of the text that was carried over by the split.
        rest.m_focus = 0;
        current->m_focus = current->length();
        current = &rest;
        runStart = index + 1;
    }
    current->insertTextAtFocus(text, {runStart, total - runStart});
    return *current;
}

// An end of kZKNoTextIndex means the end of the text. A range that is empty or reaches outside the
// text is ignored.
void ZKParagraph::deleteRange(ZKTextRange range, ZKDeletionMode mode)
{
    if (range.end == kZKNoTextIndex)
        range.end = length();
    if (range.start < 0 || range.end > length() || range.isEmpty())
        return;
    willChangeText();
    const int32_t count = range.length();
    // The focus stays with the character it stood before, or falls back to the start if that was
    // deleted. Deleting 2 to 5 moves a focus of 7 to 4 and one of 3 to 2, and leaves 1 alone.
    if (m_focus >= range.end)
        m_focus -= count;
    else if (range.start < m_focus)
        m_focus = range.start;
    dropSelection();

    // Taken while the blocks of the range still exist; it can only be put back once they and their
    // text are gone.
    const ZKBlock marker = markerForDeletion(range.start, mode);
    removeBlockRange(range);
    ZKStringRemove(m_text, range.units());
    if (mode != ZKDeletionMode::LeaveNothing)
        insertMarker(range.start, marker);
    textChanged();
}

void ZKParagraph::deleteSelection()
{
    if (m_selection.start != kZKNoTextIndex && m_selection.start != m_selection.end) {
        // Read out first, because deleteRange drops the selection.
        const ZKTextRange range = getSelectionOrCaret();
        m_focus = range.start;
        deleteRange(range);
    }
    dropSelection();
    m_isSelectedFromStart = false;
    m_isSelectedToEnd = false;
}

ZKParagraphPtr ZKParagraph::copyRange(ZKTextRange range) const
{
    range.end = std::min(range.end, length());
    range.start = std::clamp(range.start, 0, range.end);
    auto copy = std::make_unique<ZKParagraph>(*this);
    std::vector<ZKBlock> blocks;
    for (const ZKBlock& block : blocksOfRange(range)) {
        ZKBlock piece(block);
        // Cuts the block to the range and counts from the range's start. For the range 3 to 8,
        // blocks 0 to 5 and 5 to 10 become 0 to 2 and 2 to 5.
        const int32_t start = std::max(block.getStart(), range.start) - range.start;
        const int32_t end = std::min(block.getEnd(), range.end) - range.start;
        piece.setRange({start, std::max(start, end)});
        blocks.push_back(std::move(piece));
    }
    copy->setContent(substring(m_text, range), std::move(blocks));
    copy->deleteEmptyBlocks();
    copy->m_focus = 0;
    return copy;
}

ZKParagraphPtr ZKParagraph::copySelection() const
{
    return copyRange(getSelectionOrCaret());
}

// Moves everything from the index on into a new paragraph, which belongs to the caller and is in
// no list yet.
ZKParagraphPtr ZKParagraph::takeRest(int32_t index)
{
    index = clampIndex(index);
    willChangeText();
    const size_t cut = cutBlockForSplit(index);
    std::vector<ZKBlock> rest;
    for (size_t block = cut; block < m_blocks.size(); block++) {
        rest.push_back(std::move(m_blocks[block]));
        // Ranges count from the new paragraph's start: split at 4, a block from 4 to 9 becomes 0
        // to 5.
        rest.back().setRange({rest.back().getStart() - index, rest.back().getEnd() - index});
    }
    m_blocks.resize(cut);
    auto next = std::make_unique<ZKParagraph>();
    next->m_host = m_host;
    next->setContent(substring(m_text, {index, length()}), std::move(rest));
    if (m_attrs) {
        ZKParagraphStyle attrs = *m_attrs;
        // An explicit number stays with the first part, and the rest counts on from it: item 5 is
        // followed by 6, not by a second 5.
        attrs.listIndex.reset();
        next->setAttrs(std::move(attrs));
    }
    // Must follow the copying of the rest, which reads the same part of the string.
    ZKStringRemove(m_text, ZKTextRange{index, length()}.units());
    // A focus exactly at the index stays here. Split at 4, a focus of 6 becomes 2 in the new
    // paragraph.
    if (m_focus > index) {
        next->m_focus = m_focus - index;
        m_focus = index;
    }
    // Set only after setContent, which opens the images of a paragraph that is already open.
    next->m_isOpen = m_isOpen;
    textChanged();
    return next;
}

ZKParagraph& ZKParagraph::split(int32_t index)
{
    // A line feed at the place of the split becomes the break itself.
    if (index >= 0 && index < length() && ZKStringGetCharAtIndex(m_text, static_cast<uint32_t>(index)) == '\n')
        deleteRange({index, index + 1});
    ZKParagraphPtr rest = takeRest(index);
    return list().insertAfter(this, std::move(rest));
}

// Null when nothing follows the focus; otherwise the caller must place the rest, as it is not
// inserted anywhere.
ZKParagraphPtr ZKParagraph::splitAtFocusAndTakeRest()
{
    if (m_focus >= length())
        return nullptr;
    return takeRest(m_focus);
}

bool ZKParagraph::joinNext(bool keepOwnAttrs)
{
    ZKParagraph* following = next();
    // Added up in 64 bits, as two long paragraphs could overflow 32. A refusal leaves both
    // paragraphs as they were.
    if (following == nullptr || int64_t(length()) + 1 + following->length() >= kMaxJoinedLength)
        return false;
    // An empty paragraph takes on the look of the text that moves into it, unless told to keep its
    // own.
    if (!keepOwnAttrs && isEmpty())
        m_attrs = following->m_attrs;
    ZKParagraphPtr taken = list().take(*following);
    willChangeText();
    const int32_t offset = length();
    // The focus goes to the seam between the two texts.
    m_focus = offset;
    ZKStringAppend(m_text, taken->m_text);
    const size_t first = m_blocks.size();
    for (ZKBlock& block : taken->m_blocks) {
        block.setRange({block.getStart() + offset, block.getEnd() + offset});
        m_blocks.push_back(std::move(block));
    }
    // Done before empty blocks are deleted, while the index of the first block taken over still
    // holds.
    if (m_isOpen)
        openImages(first, m_blocks.size());
    // The host must let go of the paragraph now, since it is destroyed when this function returns.
    if (taken->m_isOpen)
        taken->host().forgetParagraph(*taken);
    deleteEmptyBlocks();
    joinBlocksAround(first == 0 ? 0 : first - 1, std::min(first + 1, m_blocks.size()));
    textChanged();
    return true;
}

// Replacing 1 to 3 of "abcd" leaves "a", then the new paragraphs, then "d". At the end of the text
// there is no remainder to split off.
void ZKParagraph::replaceRangeWithParagraphs(ZKTextRange range, ZKParagraphList paragraphs)
{
    deleteRange(range);
    const int32_t start = std::min(range.start, length());
    if (start < length())
        split(start);
    ZKParagraphList& owner = list();
    // Asked before the insertion, which changes the size of the list.
    const bool aloneAndEmpty = isEmpty() && owner.size() == 1;
    owner.insertAfter(this, std::move(paragraphs));
    // Has to stay the last step, because the list gives up this very paragraph.
    if (aloneAndEmpty)
        owner.erase(*this);
}
