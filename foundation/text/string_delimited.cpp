// Strings as sequences of delimited chunks: locating chunks, dividing and splitting.
#include <vector>

#include "foundation/array.h"
#include "foundation/name.h"
#include "foundation/proper_list.h"
#include "foundation/text/string_cache.h"
#include "foundation/text/string_storage.h"
#include "foundation/text/text_filter.h"
#include "foundation/text/text_search.h"

namespace {

// Walking back over a few delimiters is quicker than walking on from the start before them.
constexpr uint32_t kChunksWorthWalkingBack = 4;

// Walks to the start of a chunk, from the one that the string remembers if that is nearer than the first.
class ChunkSeeker {
public:
    // The searcher sees the string only up to the end of the range, so a delimiter cut off by that
    // end is not found, while offsets still count from the start of the string. The range must
    // already be clamped, as both callers do first.
    ChunkSeeker(ZKStringRef string, ZKRange range, ZKTextView delimiter, ZKStringOptions options)
        : m_string(string), m_range(range), m_delimiter(delimiter), m_options(options),
          m_searcher(ZKStringGetView(string).first(range.end()), delimiter, options)
    {}

    const ZKTextSearcher& searcher() const { return m_searcher; }

    // Stops at the last chunk when there are too few.
    ZKStringPosition seek(uint32_t index) const
    {
        // For "a,b,c" and index 2 with nothing remembered, the walk starts at {0, 0}, skips the
        // delimiters at 1 and 3, and answers {2, 4}.
        ZKStringPosition kept;
        const bool keepsStarts = recallKeptStart(index, kept);
        if (keepsStarts && kept.index == index)
            return kept;
        bool goesBack = false;
        // startingPoint() does not answer a chunk beyond the index, so the subtractions below
        // cannot wrap.
        ZKStringPosition from = startingPoint(index, goesBack);
        // Reads that go on forward only count their way on; the starts are kept once a read goes back.
        if ((keepsStarts || goesBack) && index - from.index > 1 && m_range.length >= kZKMinRememberedDistance)
            from = nearestStart(index, from);
        // With nothing left to skip, this relies on count() giving a last match that ends at
        // from.offset. When the delimiters run out, skipped.count is smaller than asked, and
        // position.index tells the caller how far the walk got.
        ZKTextSearcher::Matches skipped = m_searcher.count(from.offset, index - from.index);
        ZKStringPosition position = {from.index + skipped.count, skipped.last.end()};
        remember(position);
        return position;
    }

private:
    // Chunk indices count from the range's offset, so that is part of the key. The range's end is
    // not, which is why whatever is recalled has to be checked against it separately.
    uint64_t key() const { return ZKPositionKey(ZKPositionKind::Delimited, m_options, m_range.offset); }

    // The start that the string keeps nearest before the index; false when it keeps none.
    bool recallKeptStart(uint32_t index, ZKStringPosition& start) const
    {
        ZKStringCache* cache = m_string->direct()->cache;
        return cache && m_range.length >= kZKMinRememberedDistance &&
               cache->recallStart(key(), m_delimiter, index, m_range.end(), start);
    }

    // Also says whether the read goes back from where the last one ended, farther than is worth walking back.
    ZKStringPosition startingPoint(uint32_t index, bool& goesBack) const
    {
        ZKStringPosition first = {0, m_range.offset};
        ZKStringPosition known;
        ZKStringCache* cache = m_string->direct()->cache;
        // A remembered position is also passed over if it rested on text that this range cuts off.
        if (!cache || m_range.length < kZKMinRememberedDistance || !cache->recall(key(), m_delimiter, known) ||
            !isUnaffectedByRange(known))
            return first;
        if (known.index <= index)
            return known;
        // Farther back, the starts that the string keeps are nearer.
        const uint32_t back = known.index - index;
        // Going from chunk 10 back to 7 takes 3 steps, within the limit and fewer than the 7 from
        // the start, so it is walked. From 4 back to 2, back equals index and the start is taken
        // instead. As back is at least 1 here, back < index also gives walkBack() the index above
        // 0 that it needs.
        if (m_searcher.isLiteralUnit() && back < index && back <= kChunksWorthWalkingBack)
            return walkBack(known, index);
        goesBack = true;
        return first;
    }

    // The start that the string keeps nearest before the index, or the one given if that is nearer. Walking on from
    // the last start kept records those that it passes.
    ZKStringPosition nearestStart(uint32_t index, ZKStringPosition given) const
    {
        ZKStringCache& cache = ZKStringCache::of(m_string);
        // For offset 0, dependsOn() answers just the margin of text beyond a start that its match
        // can depend on, which is 0 for a literal unit.
        const uint32_t slack = dependsOn({0, 0});
        ZKStringPosition start = {0, m_range.offset};
        if (!cache.recallStart(key(), m_delimiter, index, m_range.end(), start))
            cache.recordStart(key(), m_delimiter, start, slack);
        while (start.index < index) {
            const std::optional<ZKRange> delimiter = m_searcher.find(start.offset);
            if (!delimiter)
                break;
            start = {start.index + 1, delimiter->end()};
            // The key leaves out the range's end, so a start that a longer range might place
            // elsewhere is used for this walk but not recorded.
            if (isUnaffectedByRange(start))
                cache.recordStart(key(), m_delimiter, start, slack);
        }
        return start.index >= given.index ? start : given;
    }

    // For an index above 0, so that there is always a delimiter to stop at.
    ZKStringPosition walkBack(ZKStringPosition position, uint32_t index) const
    {
        ZKTextView text = ZKStringGetView(m_string);
        // In "a,b,c,d", going from {3, 6} to index 2 searches the first 5 units, which leaves out
        // the comma at 5, finds the one at 3 and answers offset 4. Taking 1 off and adding 1 fits
        // only delimiters one unit long, hence the isLiteralUnit() test in startingPoint().
        for (; position.index > index; --position.index)
            position.offset = *ZKTextSearcher(text.first(position.offset - 1), m_delimiter, m_options).findLast() + 1;
        return position;
    }

    // Whether other delimiters match can depend on the combining marks that follow them.
    uint32_t dependsOn(ZKStringPosition position) const
    {
        return position.offset + (m_searcher.isLiteralUnit() ? 0 : ZKTextFilter::kMaxSegmentLength);
    }

    bool isUnaffectedByRange(ZKStringPosition position) const
    {
        // The minimum lets a range that reaches the end of the string pass even if the margin goes
        // beyond it, as no further text could change the match.
        return m_range.end() >= std::min(dependsOn(position), ZKStringGetLength(m_string));
    }

    void remember(ZKStringPosition position) const
    {
        // Starts near the range's offset are soon found again, so they are not worth an entry.
        if (position.offset - m_range.offset >= kZKMinRememberedDistance && isUnaffectedByRange(position))
            ZKStringCache::of(m_string).remember(key(), m_delimiter, position, dependsOn(position));
    }

    ZKStringRef m_string;
    ZKRange m_range;
    ZKTextView m_delimiter;
    ZKStringOptions m_options;
    ZKTextSearcher m_searcher;
};

// Calls `visit` with the range of each chunk for as long as it answers true.
template <typename Visitor>
bool forEachChunk(ZKTextView text, ZKTextView delimiter, ZKStringOptions options, Visitor visit)
{
    // "a,,b," gives the chunks 0 to 1, 2 to 2 and 3 to 4: neighbouring delimiters enclose an empty
    // chunk, but one at the very end opens no further chunk. Empty text visits nothing and answers
    // true.
    ZKTextSearcher searcher(text, delimiter, options);
    for (uint32_t start = 0; start < text.length();) {
        // Without a further delimiter, an empty match at the end of the text closes the last chunk
        // there and ends the loop.
        ZKRange match = searcher.find(start).value_or(ZKRange{text.length(), 0});
        if (!visit(ZKRangeMakeMinMax(start, match.offset)))
            return false;
        start = match.end();
    }
    return true;
}

bool splitByIndex(ZKTextView text, ZKTextView delimiter, ZKStringOptions options, ZKArrayRef array)
{
    // Incremented before each store, so the first element gets key 1.
    int32_t index = 0;
    return forEachChunk(text, delimiter, options, [&](ZKRange element) {
        ZKRef<ZKStringRef> value;
        return ZKStringCreateWithView(text.slice(element), value.out()) &&
               ZKArrayStoreValueAtIndex(array, ++index, value);
    });
}

bool storeElement(ZKArrayRef array, ZKTextView keyText, ZKTextView valueText)
{
    ZKRef<ZKStringRef> keyString;
    ZKRef<ZKNameRef> key;
    ZKRef<ZKStringRef> value;
    return ZKStringCreateWithView(keyText, keyString.out()) && ZKNameCreate(keyString, key.out()) &&
           ZKStringCreateWithView(valueText, value.out()) && ZKArrayStoreValue(array, ZKKeyCase::Sensitive, key, value);
}

bool splitByKey(ZKTextView text, ZKTextView delimiter, ZKTextView keyDelimiter, ZKStringOptions options,
                ZKArrayRef array)
{
    // One separator is carried across the elements, so text is not searched again for each. In
    // "a=1,b,c=2" the first is at 1 and gives a its value; for b the search resumes at 4 and finds
    // 7, beyond the element, so b gets an empty value; c then uses the separator at 7. Once a
    // search finds nothing, none follows.
    ZKTextSearcher keySearcher(text, keyDelimiter, options);
    std::optional<ZKRange> separator = keySearcher.find(0);
    return forEachChunk(text, delimiter, options, [&](ZKRange element) {
        // A separator beyond this element is kept for the one that it belongs to.
        if (separator && separator->offset < element.offset)
            separator = keySearcher.find(element.offset);
        if (!separator || separator->offset > element.end())
            return storeElement(array, text.slice(element), {});
        return storeElement(array, text.slice(ZKRangeMakeMinMax(element.offset, separator->offset)),
                            text.slice(ZKRangeMakeMinMax(separator->end(), element.end())));
    });
}

bool divide(ZKStringRef string, ZKRange separator, ZKStringRef& head, ZKStringRef& tail)
{
    // Held here until the tail exists too, so that a failure leaves head untouched and leaks
    // nothing.
    ZKRef<ZKStringRef> before;
    if (!ZKStringCopySubstring(string, {0, separator.offset}, before.out()) ||
        !ZKStringCopySubstring(string, {separator.end(), kZKIndexMax}, tail))
        return false;
    head = before.release();
    return true;
}

} // namespace

bool ZKStringDelimitedOffset(ZKStringRef string, ZKRange range, ZKStringRef needle, ZKStringRef delimiter,
                             uint32_t skip, ZKStringOptions options, uint32_t& index, ZKRange* found, ZKRange* before,
                             ZKRange* after)
{
    if (ZKStringIsEmpty(needle))
        return false;

    range = range.clampedTo(ZKStringGetLength(string));
    ChunkSeeker seeker(string, range, ZKStringGetView(delimiter), options);
    // In "a,b,c,b" with needle "b" and skip 2, skipped becomes the comma at 3, the match is at 6,
    // and one more comma is passed at 5. That gives index 3, with before at 5 and after empty at
    // 7.
    ZKRange skipped = {range.offset, 0};
    if (skip > 0) {
        // This is the last chunk to be skipped. If the string has fewer, seek() stops at its last
        // one, which no delimiter ends, so the search below finds nothing.
        ZKStringPosition chunk = seeker.seek(skip - 1);
        std::optional<ZKRange> last = seeker.searcher().find(chunk.offset);
        if (!last)
            return false;
        skipped = *last;
    }

    ZKRange match;
    if (!ZKStringFind(string, ZKRangeMakeMinMax(skipped.end(), range.end()), needle, options, &match))
        return false;

    // The text is cut at the match, so a delimiter that the needle itself contains does not count
    // towards the index.
    ZKTextSearcher::Matches passed =
        ZKTextSearcher(ZKStringGetView(string).first(match.offset), ZKStringGetView(delimiter), options)
            .count(skipped.end());
    index = skip + passed.count;
    if (found)
        *found = match;
    if (before)
        *before = passed.count > 0 ? passed.last : skipped;
    if (after)
        *after = seeker.searcher().find(match.end()).value_or(ZKRange{range.end(), 0});
    return true;
}

bool ZKStringForwardDelimitedRegion(ZKStringRef string, ZKRange range, ZKStringRef delimiter, ZKRange chunks,
                                    ZKStringOptions options, ZKRange& region)
{
    range = range.clampedTo(ZKStringGetLength(string));
    ChunkSeeker seeker(string, range, ZKStringGetView(delimiter), options);
    // The range `chunks` counts chunks, while `region` counts units. For "a,b,c,d" and chunks {1,
    // 2}, the start is 2 and the second delimiter from there is at 5, so the region covers "b,c"
    // without its closing delimiter.
    ZKStringPosition start = seeker.seek(chunks.offset);
    if (start.index < chunks.offset) {
        region = {range.end(), 0};
    } else if (chunks.length == 0) {
        region = {0, 0};
    } else {
        ZKTextSearcher::Matches ends = seeker.searcher().count(start.offset, chunks.length);
        region = ZKRangeMakeMinMax(start.offset, ends.count == chunks.length ? ends.last.offset : range.end());
    }
    return true;
}

bool ZKStringDivideAtIndex(ZKStringRef string, uint32_t index, ZKStringRef& head, ZKStringRef& tail)
{
    return divide(string, {index, 1}, head, tail);
}

bool ZKStringDivideAtChar(ZKStringRef string, ZKCodepoint separator, ZKStringOptions options, ZKStringRef& head,
                          ZKStringRef& tail)
{
    auto match = ZKStringsFindCharRange(ZKStringGetView(string), ZKCodepointText(separator).view(), options);
    // Without a separator, the empty range at the end makes the head the whole string and the tail
    // empty.
    return divide(string, match.value_or(ZKRange{ZKStringGetLength(string), 0}), head, tail);
}

bool ZKStringBreakIntoChunks(ZKStringRef string, ZKCodepoint delimiter, ZKStringOptions options, ZKRange*& ranges,
                             uint32_t& count)
{
    std::vector<ZKRange> chunks;
    forEachChunk(ZKStringGetView(string), ZKCodepointText(delimiter).view(), options, [&](ZKRange chunk) {
        chunks.push_back(chunk);
        return true;
    });
    // An empty string counts as one empty chunk here, whereas ZKStringSplit() answers an empty
    // array for it.
    if (chunks.empty())
        chunks.push_back({0, 0});

    if (!ZKMemoryAllocateCopy(chunks.data(), chunks.size() * sizeof(ZKRange), ranges))
        return false;
    count = static_cast<uint32_t>(chunks.size());
    return true;
}

bool ZKStringSplit(ZKStringRef string, ZKStringRef elementDelimiter, ZKStringRef keyDelimiter, ZKStringOptions options,
                   ZKArrayRef& result)
{
    if (ZKStringIsEmpty(string))
        return ZKArrayCopy(kZKEmptyArray, result);

    ZKRef<ZKArrayRef> array;
    if (!ZKArrayCreateMutable(array.out()))
        return false;
    ZKTextView text = ZKStringGetView(string);
    ZKTextView delimiter = ZKStringGetView(elementDelimiter);
    bool stored = keyDelimiter ? splitByKey(text, delimiter, ZKStringGetView(keyDelimiter), options, array)
                               : splitByIndex(text, delimiter, options, array);
    // The mutable array is given up only once every element is stored; on failure its reference
    // lets go of it and result is not set.
    return stored && array.consume(ZKArrayCopyAndRelease, result);
}

bool ZKStringSplitByDelimiter(ZKStringRef string, ZKStringRef delimiter, ZKStringOptions options,
                              ZKProperListRef& result)
{
    if (ZKStringIsEmpty(string))
        return ZKProperListCopy(kZKEmptyProperList, result);

    ZKRef<ZKProperListRef> list;
    if (!ZKProperListCreateMutable(list.out()))
        return false;
    ZKTextView text = ZKStringGetView(string);
    bool stored = forEachChunk(text, ZKStringGetView(delimiter), options, [&](ZKRange element) {
        ZKRef<ZKStringRef> value;
        return ZKStringCreateWithView(text.slice(element), value.out()) && ZKProperListPushElementOntoBack(list, value);
    });
    return stored && list.consume(ZKProperListCopyAndRelease, result);
}
