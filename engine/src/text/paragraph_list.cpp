// The paragraphs of a text: ownership, order, positions by number and index, and the joined text.
#include "text/paragraph_list.h"

#include "object/object_visitor.h"

#include "foundation/string.h"
#include "text/layout/paragraph_layout.h"

#include <algorithm>

namespace {

// Compares the tab lists by content, since a kept key points to its own copies. A default that
// affects layout but is not compared here would leave old lines standing when it changes.
bool sameDefaults(const ZKTextDefaults& a, const ZKTextDefaults& b)
{
    return a.font == b.font && a.layoutWidth == b.layoutWidth && a.fixedLineHeight == b.fixedLineHeight &&
           a.firstIndent == b.firstIndent && a.leftMargin == b.leftMargin && a.align == b.align &&
           a.direction == b.direction && a.hGrid == b.hGrid && a.vGrid == b.vGrid && a.dontWrap == b.dontWrap &&
           std::ranges::equal(a.tabStops, b.tabStops) && std::ranges::equal(a.tabAlignments, b.tabAlignments);
}

} // namespace

// The defaults of the last layout, kept to notice when they change. Its spans point into its own
// vectors, so a memberwise copy would still refer to the original's.
struct ZKParagraphList::LayoutKey {
    ZKTextDefaults defaults;
    // The lists that the spans of `defaults` would otherwise borrow from the host.
    std::vector<uint16_t> tabStops;
    std::vector<ZKTabAlignment> tabAlignments;

    explicit LayoutKey(const ZKTextDefaults& from)
        : defaults(from), tabStops(from.tabStops.begin(), from.tabStops.end()),
          tabAlignments(from.tabAlignments.begin(), from.tabAlignments.end())
    {
        defaults.tabStops = tabStops;
        defaults.tabAlignments = tabAlignments;
    }
};

// Starts with the shared detached host, so that m_host can be dereferenced before setHost() is
// called.
ZKParagraphList::ZKParagraphList() : m_host(&ZKDetachedTextHost::shared()) {}

ZKParagraphList::ZKParagraphList(ZKParagraphPtr paragraph) : ZKParagraphList()
{
    if (paragraph)
        append(std::move(paragraph));
}

// Begins as a valid empty list, which takeOver() needs. The layout key is not taken along, so the
// first layout() lays out every paragraph.
ZKParagraphList::ZKParagraphList(ZKParagraphList&& other) noexcept : ZKParagraphList()
{
    takeOver(other);
}

// Without the self-check, clear() would delete the very paragraphs that are to be moved.
ZKParagraphList& ZKParagraphList::operator=(ZKParagraphList&& other) noexcept
{
    if (this != &other) {
        clear();
        takeOver(other);
    }
    return *this;
}

ZKParagraphList::~ZKParagraphList()
{
    clear();
}

// Moves the whole chain and tree without touching the paragraphs between the first and the last.
// This list must be empty beforehand, as its own links are overwritten and nothing is deleted.
// Host, open state and text cache come along even from an empty list.
void ZKParagraphList::takeOver(ZKParagraphList& other)
{
    m_host = other.m_host;
    m_isOpen = other.m_isOpen;
    m_cache = std::move(other.m_cache);
    other.m_cache = {};
    if (other.m_left == nullptr)
        return;
    // The list is the head of its own chain and tree, so every link to the old head must point here now.
    m_left = std::exchange(other.m_left, nullptr);
    m_left->m_parent = this;
    ZKParagraphNode* otherHead = &other;
    // The old head is linked to itself, which makes it an empty list again. Then the first and
    // last paragraph are pointed at this head; the links in between hold no head and stay.
    m_next = std::exchange(other.m_next, otherHead);
    m_previous = std::exchange(other.m_previous, otherHead);
    m_next->m_previous = this;
    m_previous->m_next = this;
}

// Copies each paragraph, not the state of the list: the copy is closed, has the detached host and
// builds its own text cache.
ZKParagraphList ZKParagraphList::clone() const
{
    ZKParagraphList copy;
    for (const ZKParagraph& paragraph : *this)
        copy.append(std::make_unique<ZKParagraph>(paragraph));
    return copy;
}

// Only the pointer is kept, so the host must outlive the list or be replaced first.
void ZKParagraphList::setHost(ZKTextHost& host)
{
    m_host = &host;
    for (ZKParagraph& paragraph : *this)
        paragraph.setHost(host, m_isOpen);
}

// The flag is set before setHost(), which passes it to each paragraph.
void ZKParagraphList::open(ZKTextHost& host)
{
    m_isOpen = true;
    setHost(host);
}

void ZKParagraphList::close()
{
    m_isOpen = false;
    setHost(*m_host);
}

// In an empty list m_next is the list itself, which is no ZKParagraph, so the cast needs the
// check.
ZKParagraph* ZKParagraphList::first() const
{
    return empty() ? nullptr : static_cast<ZKParagraph*>(m_next);
}

ZKParagraph* ZKParagraphList::last() const
{
    return empty() ? nullptr : static_cast<ZKParagraph*>(m_previous);
}

// Goes down the tree by the sums of the left subtrees and leaves in `position` the offset within
// the paragraph found. With lengths 4 and 3, position 5 finds the second paragraph and leaves 1. A
// paragraph that measures 0, such as a hidden one by height, is never found; past the end the
// result is null.
template <typename Measure>
ZKParagraph* ZKParagraphList::find(Measure Extent::*measure, int64_t& position) const
{
    ZKParagraphNode* node = m_left;
    while (node) {
        const int64_t before = node->m_left ? static_cast<int64_t>(node->m_left->m_subtree.*measure) : 0;
        if (position < before) {
            node = node->m_left;
            continue;
        }
        position -= before;
        if (position < static_cast<int64_t>(node->m_own.*measure))
            return static_cast<ZKParagraph*>(node);
        position -= node->m_own.*measure;
        node = node->m_right;
    }
    return nullptr;
}

// A number past the end gives the last paragraph, and an empty list gives null.
ZKParagraph* ZKParagraphList::at(uint32_t number) const
{
    int64_t position = number;
    ZKParagraph* found = find(&Extent::count, position);
    return found ? found : last();
}

uint32_t ZKParagraphList::numberOf(const ZKParagraph& paragraph) const
{
    return paragraph.extentBefore().count;
}

ZKParagraph& ZKParagraphList::append(ZKParagraphPtr paragraph)
{
    return insertAfter(last(), std::move(paragraph));
}

// Takes ownership of a paragraph that must not be null; a null `previous` inserts at the front.
ZKParagraph& ZKParagraphList::insertAfter(ZKParagraph* previous, ZKParagraphPtr paragraph)
{
    // Must be worked out before linking, since it describes the old text. Inserting "x" after "ab"
    // in "ab\ncd" gives 2: the first 2 characters and the last 3 stay, and only "\nx" is new.
    const int32_t at = previous ? startOf(*previous) + previous->length() : 0;
    if (m_cache.text) {
        m_cache.samePrefix = std::min<int64_t>(m_cache.samePrefix, at);
        m_cache.sameSuffix = std::min<int64_t>(m_cache.sameSuffix, length() - at);
    }
    // From here the chain owns the paragraph through plain pointers, until take() or clear() ends
    // that.
    ZKParagraph& inserted = *paragraph.release();
    inserted.linkAfter(previous ? static_cast<ZKParagraphNode&>(*previous) : static_cast<ZKParagraphNode&>(*this));
    inserted.setHost(*m_host, m_isOpen);
    return inserted;
}

// Moves the paragraphs over one at a time from the front; `previous` advances with each so that
// their order is kept.
void ZKParagraphList::insertAfter(ZKParagraph* previous, ZKParagraphList paragraphs)
{
    while (!paragraphs.empty()) {
        ZKParagraphPtr moved = paragraphs.take(*paragraphs.first());
        previous = &insertAfter(previous, std::move(moved));
    }
}

// Hands ownership back to the caller. The text change has to be noted before unlinking, because
// the paragraph's start is read from the tree.
ZKParagraphPtr ZKParagraphList::take(ZKParagraph& paragraph)
{
    noteTextChange(paragraph);
    paragraph.unlink();
    return ZKParagraphPtr(&paragraph);
}

// The successor is read before each paragraph is deleted. The head's links are then reset
// together, leaving a list that can be used again.
void ZKParagraphList::clear()
{
    ZKParagraphNode* node = m_next;
    while (node != this) {
        ZKParagraphNode* following = node->m_next;
        delete static_cast<ZKParagraph*>(node);
        node = following;
    }
    m_left = nullptr;
    m_next = this;
    m_previous = this;
    m_cache = {};
}

// Replaces the paragraphs but keeps this list's host and open state, which takeOver() would
// otherwise exchange for those of the source.
void ZKParagraphList::assign(ZKParagraphList paragraphs)
{
    ZKTextHost& host = *m_host;
    const bool wasOpen = m_isOpen;
    clear();
    takeOver(paragraphs);
    m_isOpen = wasOpen;
    setHost(host);
}

// Each paragraph counts one extra for its break, and the last has none: "ab" and "cd" make 3 + 3 -
// 1 = 5. A list with one empty paragraph has length 0, just like an empty list.
int32_t ZKParagraphList::length() const
{
    return empty() ? 0 : static_cast<int32_t>(total().length - 1);
}

int32_t ZKParagraphList::startOf(const ZKParagraph& paragraph) const
{
    return static_cast<int32_t>(paragraph.extentBefore().length);
}

// The place of a break belongs to the paragraph before it: in "ab\ncd", index 2 is the end of the
// first paragraph and 3 the start of the second. Indexes outside the text go to its nearest end;
// an empty list gives a position without a paragraph.
ZKTextPosition ZKParagraphList::findParagraphAt(int32_t index) const
{
    if (empty())
        return {};
    int64_t position = std::max(index, 0);
    if (ZKParagraph* found = find(&Extent::length, position))
        return {found, static_cast<int32_t>(position)};
    return {last(), last()->length()};
}

// The end is clamped first and then limits the start, so a reversed range such as 7 to 3 becomes
// the empty range 3 to 3.
ZKTextRange ZKParagraphList::clampRange(ZKTextRange range) const
{
    const int32_t end = std::clamp(range.end, 0, length());
    return {std::clamp(range.start, 0, end), end};
}

// Records how much of the cached text before and after the paragraph still holds. Taking the
// minimum lets several changes add up until the cache is next brought up to date.
void ZKParagraphList::noteTextChange(const ZKParagraph& paragraph)
{
    if (!m_cache.text)
        return;
    const int32_t start = startOf(paragraph);
    m_cache.samePrefix = std::min<int64_t>(m_cache.samePrefix, start);
    m_cache.sameSuffix = std::min<int64_t>(m_cache.sameSuffix, length() - (start + paragraph.length()));
}

// Returns null if the string cannot be created or added to. The range is clamped, so an empty list
// gives an empty text.
ZKRef<ZKStringRef> ZKParagraphList::textOfRange(ZKTextRange range) const
{
    range = clampRange(range);
    ZKRef<ZKStringRef> text;
    if (!ZKStringCreateMutable(static_cast<uint32_t>(range.length()), text.out()))
        return nullptr;
    ZKTextPosition position = findParagraphAt(range.start);
    int32_t remaining = range.length();
    while (position.paragraph && remaining > 0) {
        const int32_t take = std::min(remaining, position.paragraph->length() - position.index);
        if (!ZKStringAppendSubstring(text, position.paragraph->text(),
                                     ZKTextRange{position.index, position.index + take}.units()))
            return nullptr;
        remaining -= take;
        // A break is written only if the range goes beyond it: 1 to 4 of "ab\ncd" gives "b", the
        // break and "c", while 1 to 2 gives just "b".
        if (remaining > 0) {
            ZKStringAppendChar(text, '\n');
            remaining--;
        }
        position = {position.paragraph->next(), 0};
    }
    return text;
}

void ZKParagraphList::updateTextCache() const
{
    TextCache& cache = m_cache;
    // INT64_MAX in both counts means that nothing has changed since the text was built.
    if (cache.text && cache.samePrefix == INT64_MAX && cache.sameSuffix == INT64_MAX)
        return;
    const int64_t newLength = length();
    if (!cache.text) {
        cache.text = textOfRange(kZKWholeText);
    } else {
        // Only what lies between the parts that stayed the same is copied from the paragraphs again.
        const int64_t oldLength = ZKStringGetLength(cache.text);
        const int64_t prefix = std::min({cache.samePrefix, newLength, oldLength});
        // The limits keep prefix and suffix from overlapping. When "x" is taken from "ab\nx\ncd",
        // both counts are 3 but the new length is 5, so the suffix shrinks to 2 and the result is
        // "ab\n" plus "cd".
        const int64_t suffix = std::min({cache.sameSuffix, newLength - prefix, oldLength - prefix});
        ZKRef<ZKStringRef> text;
        if (!ZKStringMutableCopySubstring(cache.text, {0, static_cast<uint32_t>(prefix)}, text.out()))
            return;
        ZKRef<ZKStringRef> middle =
            textOfRange({static_cast<int32_t>(prefix), static_cast<int32_t>(newLength - suffix)});
        // On failure the old text and both counts stay as they are, so the next call tries again.
        if (!middle || !ZKStringAppend(text, middle))
            return;
        ZKStringAppendSubstring(text, cache.text,
                                {static_cast<uint32_t>(oldLength - suffix), static_cast<uint32_t>(suffix)});
        cache.text = std::move(text);
    }
    cache.samePrefix = INT64_MAX;
    cache.sameSuffix = INT64_MAX;
}

ZKRef<ZKStringRef> ZKParagraphList::text() const
{
    updateTextCache();
    return m_cache.text;
}

// Even an empty range yields one paragraph, as long as the list has any. `start` is the index at
// which the current paragraph begins, which turns the range's end into one local to that
// paragraph.
ZKParagraphList ZKParagraphList::copyRange(ZKTextRange range) const
{
    ZKParagraphList copy;
    range = clampRange(range);
    ZKTextPosition position = findParagraphAt(range.start);
    int32_t start = range.start - position.index;
    while (position.paragraph) {
        const int32_t end = std::min(position.paragraph->length(), range.end - start);
        copy.append(position.paragraph->copyRange({position.index, end}));
        // A range that ends before a break stops here; one that ends just after it also takes the
        // next paragraph, with no text from it.
        if (range.end <= start + position.paragraph->length())
            break;
        start += position.paragraph->length() + 1;
        position = {position.paragraph->next(), 0};
    }
    return copy;
}

// Returns the place where the text was removed. Both ends are looked up before anything is
// deleted, because deleting shifts the indexes.
ZKTextPosition ZKParagraphList::deleteRange(ZKTextRange range, ZKDeletionMode mode)
{
    range = clampRange(range);
    const ZKTextPosition from = findParagraphAt(range.start);
    const ZKTextPosition to = findParagraphAt(range.end);
    if (from.paragraph == nullptr)
        return from;
    if (from.paragraph == to.paragraph) {
        from.paragraph->deleteRange({from.index, to.index}, mode);
        return from;
    }
    // Ends only because clampRange() put the start before the end, so that `to` comes later in the
    // chain. The paragraphs between go whole, then both ends are trimmed and joined into the
    // first, which remains.
    while (from.paragraph->next() != to.paragraph)
        erase(*from.paragraph->next());
    from.paragraph->deleteRange({from.index, from.paragraph->length()}, mode);
    to.paragraph->deleteRange({0, to.index});
    from.paragraph->joinNext();
    from.paragraph->setFocusIndex(from.index);
    return from;
}

// An empty list first gets a paragraph to write into. The text goes in at the focus, so that is
// set to the place of the deletion; the result is the end of the inserted text.
ZKTextPosition ZKParagraphList::replaceRange(ZKTextRange range, ZKStringRef text, ZKDeletionMode mode)
{
    if (empty())
        append(std::make_unique<ZKParagraph>());
    const ZKTextPosition at = deleteRange(range, mode);
    at.paragraph->setFocusIndex(at.index);
    ZKParagraph& end = at.paragraph->insertTextWithBreaks(text);
    return {&end, end.focusIndex()};
}

// Splits at the gap, puts the paragraphs between the halves and joins both seams. Inserting "X"
// and "Y" in the middle of "abcd" goes through "ab", "X", "Y", "cd" to "abX" and "Ycd", and
// returns index 1 in the latter.
ZKTextPosition ZKParagraphList::replaceRange(ZKTextRange range, ZKParagraphList paragraphs)
{
    if (empty())
        append(std::make_unique<ZKParagraph>());
    const ZKTextPosition at = deleteRange(range);
    if (paragraphs.empty())
        return at;
    ZKParagraph& before = *at.paragraph;
    before.split(at.index);
    // Size and last paragraph must be read before the list is moved away. A single inserted
    // paragraph is merged into `before`, so the end then lies there.
    const bool single = paragraphs.size() == 1;
    ZKParagraph* lastInserted = paragraphs.last();
    insertAfter(&before, std::move(paragraphs));
    before.joinNext();
    ZKParagraph& end = single ? before : *lastInserted;
    // Taken before the second join, since afterwards the length also includes the text behind the
    // insertion.
    const int32_t endIndex = end.length();
    end.joinNext(true);
    end.setFocusIndex(endIndex);
    return {&end, endIndex};
}

// Counts grapheme clusters, and each break inside the range as one more: 1 to 4 in "ab\ncd" gives
// 3.
int32_t ZKParagraphList::countChars(ZKTextRange range) const
{
    range = clampRange(range);
    int32_t count = 0;
    ZKTextPosition position = findParagraphAt(range.start);
    int32_t start = range.start - position.index;
    while (position.paragraph) {
        const int32_t end = std::min(position.paragraph->length(), range.end - start);
        count += static_cast<int32_t>(
            ZKStringCountGraphemesInRange(position.paragraph->text(), ZKTextRange{position.index, end}.units()));
        if (range.end <= start + position.paragraph->length())
            break;
        count++;
        start += position.paragraph->length() + 1;
        position = {position.paragraph->next(), 0};
    }
    return count;
}

// Moves by grapheme clusters, forwards or back according to the sign of `count`, and stops at the
// ends of the text. Crossing a break costs one step: from 1 in "ab\ncd", three steps lead through
// 2 and 3 to 4.
int32_t ZKParagraphList::moveByChars(int32_t index, int32_t count) const
{
    ZKTextPosition position = findParagraphAt(index);
    if (position.paragraph == nullptr)
        return 0;
    int32_t start = startOf(*position.paragraph);
    for (; count > 0; count--) {
        if (position.index < position.paragraph->length()) {
            position.index = position.paragraph->nextCharIndex(position.index);
        } else if (ZKParagraph* following = position.paragraph->next()) {
            start += position.paragraph->length() + 1;
            position = {following, 0};
        } else {
            break;
        }
    }
    for (; count < 0; count++) {
        if (position.index > 0) {
            position.index = position.paragraph->prevCharIndex(position.index);
        } else if (ZKParagraph* preceding = position.paragraph->previous()) {
            start -= preceding->length() + 1;
            position = {preceding, preceding->length()};
        } else {
            break;
        }
    }
    return start + position.index;
}

// Stops at the first paragraph whose visit returns false and passes that on.
bool ZKParagraphList::visit(ZKVisitOptions options, ZKObjectVisitor& visitor) const
{
    for (ZKParagraph& paragraph : *this)
        if (!paragraph.visit(options, visitor))
            return false;
    return true;
}

// Geometry. Only subtrees that hold a changed paragraph are entered.

bool ZKParagraphList::needsLayout() const
{
    // With no key, or one for other defaults, every paragraph has to be laid out, so only an empty
    // list needs nothing.
    if (!m_layoutKey || !sameDefaults(m_layoutKey->defaults, m_host->textDefaults()))
        return !empty();
    return total().isUnmeasured;
}

// Dropping the key is enough: the next layout() finds none and starts over with all paragraphs.
void ZKParagraphList::invalidateLayout()
{
    m_layoutKey.reset();
}

// Has to run before heights are read from the tree, which is why height(), metrics(), yOf() and
// atY() all call it first. With the same defaults and no changed paragraph it does no measuring.
void ZKParagraphList::layout()
{
    const ZKTextDefaults defaults = m_host->textDefaults();
    if (!m_layoutKey || !sameDefaults(m_layoutKey->defaults, defaults)) {
        // Everything depends on the defaults: every paragraph is laid out again.
        for (ZKParagraph& paragraph : *this) {
            paragraph.m_layout.reset();
            paragraph.m_needsLayout = true;
            // Both flags are needed: the one in m_subtree lets measure() reach the node, and the
            // one in m_own makes it measure the paragraph anew.
            paragraph.m_own.isUnmeasured = true;
            paragraph.m_subtree.isUnmeasured = true;
        }
        if (m_left)
            markAllUnmeasured(m_left);
        m_layoutKey = std::make_unique<LayoutKey>(defaults);
    }
    if (m_left && m_left->m_subtree.isUnmeasured)
        measure(m_left);
}

void ZKParagraphList::markAllUnmeasured(ZKParagraphNode* node)
{
    if (node == nullptr)
        return;
    markAllUnmeasured(node->m_left);
    markAllUnmeasured(node->m_right);
    node->m_subtree.isUnmeasured = true;
}

void ZKParagraphList::measure(ZKParagraphNode* node)
{
    // Only subtrees that hold a changed paragraph are entered.
    if (node->m_left && node->m_left->m_subtree.isUnmeasured)
        measure(node->m_left);
    if (node->m_right && node->m_right->m_subtree.isUnmeasured)
        measure(node->m_right);
    // A node may have been entered only for a paragraph below it; its own figures are then still
    // good and are kept.
    if (node->m_own.isUnmeasured) {
        const ZKParagraph& paragraph = *static_cast<ZKParagraph*>(node);
        // Asking for the height makes the paragraph build its lines if it has none, unless it is
        // hidden.
        node->m_own.height = paragraph.getHeight();
        node->m_own.metrics = paragraph.getMaxLineMetrics();
        node->m_own.isUnmeasured = false;
    }
    // Has to come last, when the node's own figures and those of both children are up to date.
    node->sumChildren();
}

int32_t ZKParagraphList::height()
{
    layout();
    // Heights are summed in 64 bits, and a total too large for the return type is capped instead
    // of wrapping round.
    return static_cast<int32_t>(std::min<int64_t>(total().height, INT32_MAX));
}

ZKTextMetrics ZKParagraphList::metrics()
{
    layout();
    return total().metrics;
}

int32_t ZKParagraphList::yOf(const ZKParagraph& paragraph)
{
    layout();
    return static_cast<int32_t>(std::min<int64_t>(paragraph.extentBefore().height, INT32_MAX));
}

// A y above the text gives the first paragraph and one below it the last. With heights 20 and 30,
// y 20 already belongs to the second.
ZKParagraph* ZKParagraphList::atY(int32_t y)
{
    layout();
    if (empty())
        return nullptr;
    if (y < 0)
        return first();
    int64_t position = y;
    ZKParagraph* found = find(&Extent::height, position);
    return found ? found : last();
}

// All paragraphs are asked, even after a hit, so that `forget` reaches each of them.
bool ZKParagraphList::blocksShowImage(const ZKImage* image, bool forget)
{
    bool any = false;
    for (ZKParagraph& paragraph : *this)
        any = paragraph.blocksShowImage(image, forget) || any;
    return any;
}
