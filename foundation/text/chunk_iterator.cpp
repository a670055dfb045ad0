// Walking the chunks of a string.
#include <optional>
#include <vector>

#include "foundation/string.h"
#include "foundation/text/locale.h"
#include "foundation/text/string_chunks.h"
#include "foundation/text/text_compare.h"
#include "foundation/text/text_search.h"
#include "foundation/text/unicode.h"

namespace {

constexpr ZKUniChar kQuote = '"';

// The first index from `start` on whose unit is white space, or is not; the length when there is none. Native
// text, the usual kind, is read a byte at a time, and its ASCII bytes need no table.
template <bool IsWhitespace>
uint32_t findUnit(ZKTextView text, uint32_t start)
{
    if (text.isNative()) {
        const ZKNativeChar* chars = text.nativeChars();
        const auto matches = [](ZKNativeChar code) {
            if (code < kZKAsciiLimit)
                return (code == ' ' || (code >= '\t' && code <= '\r')) == IsWhitespace;
            return ZKUnicodeIsWhitespace(ZKNativeCharToUnicode(code)) == IsWhitespace;
        };
        while (start < text.length() && !matches(chars[start]))
            ++start;
        return start;
    }
    while (start < text.length() && ZKUnicodeIsWhitespace(text.units()[start]) != IsWhitespace)
        ++start;
    return start;
}

uint32_t findWhitespace(ZKTextView text, uint32_t start)
{
    return findUnit<true>(text, start);
}

uint32_t skipWhitespace(ZKTextView text, uint32_t start)
{
    return findUnit<false>(text, start);
}

// Answers the index just past the word that begins at `start`. A quoted word runs through its
// closing quote, spaces included, but a line delimiter ends it early and is then counted in. For
// `"a b" c` from 0 the closing quote is at 4, so the answer is 5.
uint32_t endOfWord(ZKTextView text, uint32_t start, ZKTextView lineDelimiter, ZKStringOptions options)
{
    if (start >= text.length() || text[start] != kQuote)
        return findWhitespace(text, start);

    // Stands for "not found": offset and end are both the text's length. With neither quote nor
    // line end, the word therefore runs to the end of the text.
    ZKRange end = {text.length(), 0};
    ZKRange quote = ZKTextSearcher(text, {&kQuote, 1}, options).find(start + 1).value_or(end);
    // A line end matters only if it starts before the closing quote.
    ZKTextView phrase = text.first(quote.offset + lineDelimiter.length());
    ZKRange lineEnd = ZKTextSearcher(phrase, lineDelimiter, options).find(start + 1).value_or(end);
    return lineEnd.offset < quote.offset ? lineEnd.end() : quote.end();
}

// The first occurrence in the range that has a delimiter, or an end of the text, on both sides.
std::optional<ZKRange> findWholeChunk(ZKTextView text, ZKRange range, ZKTextView needle, ZKTextView delimiter,
                                      ZKStringOptions options)
{
    // The match must lie within the range, but its neighbours are taken from the whole text, so a
    // delimiter just outside the range still counts. In "ab,b" with delimiter ",", the "b" at 1
    // fails because "a" precedes it, and the one at 3 is found. With an empty delimiter only the
    // entire text can match.
    ZKTextSearcher searcher(text.first(range.end()), needle, options);
    for (auto match = searcher.find(range.offset); match; match = searcher.find(match->end())) {
        ZKTextView before = text.first(match->offset);
        ZKTextView after = text.from(match->end());
        if ((before.isEmpty() ||
             (!delimiter.isEmpty() && ZKStringsSharedSuffixChars(before, delimiter, options).isWhole)) &&
            (after.isEmpty() ||
             (!delimiter.isEmpty() && ZKStringsSharedPrefixChars(after, delimiter, options).isWhole)))
            return match;
    }
    return std::nullopt;
}

std::optional<ZKRange> findInChunks(ZKTextView text, ZKRange range, ZKStringRef needle, ZKStringRef delimiter,
                                    ZKChunkMatch match, ZKStringOptions options)
{
    // The delimiter matters only for whole chunks. Otherwise any occurrence in the range will do.
    // Either way the offset counts from the start of `text`.
    if (match == ZKChunkMatch::Whole)
        return findWholeChunk(text, range, ZKStringGetView(needle), ZKStringGetView(delimiter), options);
    return ZKTextSearcher(text.first(range.end()), ZKStringGetView(needle), options).find(range.offset);
}

// Every unit is a chunk, so counting is a subtraction and searching is one search of the string.
// Neither moves the iterator, unlike the base class's versions, which walk with next().
class ZKTextChunkIteratorCodeunit final : public ZKTextChunkIterator {
public:
    ZKTextChunkIteratorCodeunit(ZKStringRef string, const ZKRange* range)
        : ZKTextChunkIterator(string, ZKTextChunkType::Codeunit, range)
    {}

    bool next() override { return position() < m_end && select(position(), position() + 1); }
    uint32_t countChunks() override { return m_end - position(); }
    bool isAmong(ZKStringRef needle) override { return chunkOffset(needle, 0, nullptr, ZKChunkMatch::Whole) != 0; }

    uint32_t chunkOffset(ZKStringRef needle, uint32_t skip, const uint32_t* limit, ZKChunkMatch match) override
    {
        // Ensures that at least one unit is left to search, and that adding `skip` below cannot
        // overflow.
        if (skip >= m_end - position())
            return 0;
        // One unit is one chunk, so the limit on chunks serves directly as the length searched.
        ZKRange searched = ZKRange{position() + skip, limit ? *limit : kZKIndexMax}.clampedTo(m_end);
        ZKRange found;
        if (!ZKStringFind(m_string, searched, needle, m_options, &found) ||
            (match == ZKChunkMatch::Whole && found.length != 1))
            return 0;
        // Numbers start at 1, after the skipped chunks: from position 0 with a skip of 2, a match
        // at 5 is chunk 4.
        return found.offset - searched.offset + 1;
    }
};

class ZKTextChunkIteratorCodepoint final : public ZKTextChunkIterator {
public:
    ZKTextChunkIteratorCodepoint(ZKStringRef string, const ZKRange* range)
        : ZKTextChunkIterator(string, ZKTextChunkType::Codepoint, range)
    {}

    bool next() override
    {
        uint32_t start = position();
        // A valid surrogate pair is one chunk of two units, and a lone surrogate is a chunk of
        // one. If the range ends inside a pair, select cuts the chunk there.
        return start < m_end && select(start, start + (ZKStringIsValidSurrogatePair(m_string, start) ? 2 : 1));
    }
};

class ZKTextChunkIteratorGrapheme final : public ZKTextChunkIterator {
public:
    ZKTextChunkIteratorGrapheme(ZKStringRef string, const ZKRange* range)
        : ZKTextChunkIterator(string, ZKTextChunkType::Character, range)
    {}

    bool next() override
    {
        // The boundary is sought in the whole string and may lie beyond the range, in which case
        // select cuts the chunk at the range's end.
        return position() < m_end && select(position(), ZKStringNextGraphemeBoundary(m_string, position()));
    }
};

// Chunks that lie between delimiters: lines, paragraphs and items. The selected range leaves the
// delimiter out, so m_nextStart separately keeps where the next chunk begins. Two delimiters in a
// row enclose an empty chunk, but a delimiter at the very end starts no further one: "a,,b" has
// three chunks and "a,b," has two.
class ZKTextChunkIteratorDelimited final : public ZKTextChunkIterator {
public:
    ZKTextChunkIteratorDelimited(ZKStringRef string, const ZKRange* range, ZKTextChunkType type, ZKStringRef delimiter)
        : ZKTextChunkIterator(string, type, range), m_delimiter(ZKRetain(delimiter)), m_nextStart(position())
    {}

    // Takes effect at the next search. The chunk already selected stays as it is.
    void setDelimiter(ZKStringRef delimiter)
    {
        if (delimiter == m_delimiter)
            return;
        m_delimiter.assign(delimiter);
        // A new delimiter may lie where the old one did.
        m_searcher.reset();
    }

    bool next() override
    {
        if (m_nextStart >= m_end)
            return false;
        // With no delimiter left, the chunk runs to the end of the range.
        ZKRange delimiter = nextDelimiters().find(m_nextStart).value_or(ZKRange{m_end, 0});
        select(m_nextStart, delimiter.offset);
        m_nextStart = delimiter.end();
        // Replaces what select worked out from the chunk's own end. In "a," the chunk "a" ends
        // before the range does, yet nothing follows it.
        m_exhausted = m_nextStart >= m_end;
        return true;
    }

    uint32_t countChunks() override
    {
        // Counts from the next chunk on and moves the iterator to the end. Text after the last
        // delimiter is one more chunk: "a,b" has one delimiter and "b" after it, so 2; "a,b," has
        // two and nothing after, so also 2.
        ZKTextSearcher::Matches matches = delimiters(m_end).count(std::exchange(m_nextStart, m_end));
        return matches.count + (matches.last.end() < m_end ? 1 : 0);
    }

    uint32_t chunkOffset(ZKStringRef needle, uint32_t skip, const uint32_t* limit, ZKChunkMatch match) override
    {
        // Empty chunks are found by walking and comparing each one, which, unlike the search
        // below, moves the iterator.
        if (ZKStringIsEmpty(needle))
            return ZKTextChunkIterator::chunkOffset(needle, skip, limit, match);

        // Passes the skipped chunks by counting their delimiters. If there are fewer than `skip`,
        // too few chunks remain and the answer is 0.
        ZKTextSearcher::Matches skipped = delimiters(m_end).count(m_nextStart, skip);
        uint32_t start = skipped.last.end();
        std::optional<ZKRange> found = skipped.count == skip ? findFrom(start, needle, match) : std::nullopt;
        if (!found)
            return 0;
        // The number of delimiters before the match gives the chunk. In "a,b,c" with a skip of 1,
        // the search for "c" starts at 2 and matches at 4; one delimiter lies between, so the
        // number is 2.
        uint32_t number = delimiters(start + found->offset).count(start).count + 1;
        return limit && *limit < number ? 0 : number;
    }

    bool isAmong(ZKStringRef needle) override
    {
        // An empty needle is among the chunks if one of them is empty, as in "a,,b". The base
        // class's isAmong would always answer false for it.
        if (ZKStringIsEmpty(needle))
            return ZKTextChunkIterator::chunkOffset(kZKEmptyString, 0, nullptr, ZKChunkMatch::Whole) != 0;
        return findFrom(m_nextStart, needle, ZKChunkMatch::Whole).has_value();
    }

private:
    ZKTextSearcher delimiters(uint32_t end) const
    {
        // The text starts at the string's beginning, so matches are offsets into the string and
        // need no adjusting.
        return {ZKStringGetView(m_string).first(end), ZKStringGetView(m_delimiter), m_options};
    }

    // The search that next() makes at every step, set up again only when the text, the delimiter or the options
    // have changed since the step before.
    const ZKTextSearcher& nextDelimiters()
    {
        const ZKTextView text = ZKStringGetView(m_string).first(m_end);
        const ZKTextView delimiter = ZKStringGetView(m_delimiter);
        if (!m_searcher || m_searchOptions != m_options || !isSameView(text, m_searchedText) ||
            !isSameView(delimiter, m_searchedDelimiter)) {
            m_searcher.emplace(text, delimiter, m_options);
            m_searchedText = text;
            m_searchedDelimiter = delimiter;
            m_searchOptions = m_options;
        }
        return *m_searcher;
    }

    // Compares where the views lie, not what they hold, which keeps the check cheap enough for
    // every step.
    static bool isSameView(ZKTextView view, ZKTextView other)
    {
        return view.data() == other.data() && view.length() == other.length() && view.isNative() == other.isNative();
    }

    // The result counts from `start`, which is the start of a chunk.
    std::optional<ZKRange> findFrom(uint32_t start, ZKStringRef needle, ZKChunkMatch match) const
    {
        // The slice begins at a chunk and ends with the range, so findWholeChunk takes both of its
        // ends as chunk boundaries.
        ZKTextView rest = ZKStringGetView(m_string).slice(ZKRangeMakeMinMax(start, m_end));
        return findInChunks(rest, kZKRangeAll, needle, m_delimiter, match, m_options);
    }

    ZKRef<ZKStringRef> m_delimiter;
    uint32_t m_nextStart;
    // Valid only for the two views and the options remembered below. nextDelimiters must update
    // all of them together.
    std::optional<ZKTextSearcher> m_searcher;
    ZKTextView m_searchedText;
    ZKTextView m_searchedDelimiter;
    ZKStringOptions m_searchOptions = {};
};

class ZKTextChunkIteratorWord final : public ZKTextChunkIterator {
public:
    ZKTextChunkIteratorWord(ZKStringRef string, const ZKRange* range, ZKStringRef lineDelimiter)
        : ZKTextChunkIterator(string, ZKTextChunkType::Word, range), m_lineDelimiter(ZKRetain(lineDelimiter))
    {}

    bool next() override
    {
        // Cutting the text at the range's end stops both the search for white space and the search
        // for a closing quote there.
        ZKTextView text = ZKStringGetView(m_string).first(m_end);
        uint32_t start = skipWhitespace(text, position());
        // White space before a word is passed over, so words are never empty, and a rest of
        // nothing but white space gives no chunk.
        return start < text.length() &&
               select(start, endOfWord(text, start, ZKStringGetView(m_lineDelimiter), m_options));
    }

private:
    // Needed because a line end also ends a quoted word that has not been closed.
    ZKRef<ZKStringRef> m_lineDelimiter;
};

// Sentences and true words. They are all found at once, because the locale's break iterator is shared.
class ZKTextChunkIteratorBreak final : public ZKTextChunkIterator {
public:
    ZKTextChunkIteratorBreak(ZKStringRef string, const ZKRange* range, ZKTextChunkType type)
        : ZKTextChunkIterator(string, type, range), m_start(position())
    {
        // The breaks are sought in a copy of the range alone, so text outside it has no influence
        // and the offsets found must have m_start added. A failed copy or a missing break iterator
        // is recorded in m_failed.
        ZKRef<ZKStringRef> text;
        m_failed = !ZKStringCopySubstring(string, ZKRangeMakeMinMax(m_start, m_end), text.out()) ||
                   !(type == ZKTextChunkType::Sentence ? collectSentences(text) : collectTrueWords(text));
    }

    bool next() override
    {
        if (m_nextIndex == m_chunks.size())
            return false;
        ZKRange chunk = m_chunks[m_nextIndex++];
        select(m_start + chunk.offset, m_start + chunk.end());
        // Replaces what select worked out: in "Hi there." the last true word ends before the full
        // stop, but no chunk follows it.
        m_exhausted = m_nextIndex == m_chunks.size();
        return true;
    }

private:
    // False when the locale's break iterator could not be had.
    bool collectSentences(ZKStringRef text)
    {
        auto iterator = ZKLocaleOpenBreakIterator(kZKDefaultLocale, ZKBreakIteratorType::Sentence, text);
        if (!iterator)
            return false;
        // Sentences adjoin: each starts where the one before ended, so together they cover the
        // whole text.
        for (uint32_t start = 0; start < ZKStringGetLength(text); start = m_chunks.back().end())
            m_chunks.push_back(ZKRangeMakeMinMax(start, ZKLocaleBreakIteratorNext(iterator.get())));
        return true;
    }

    bool collectTrueWords(ZKStringRef text)
    {
        auto iterator = ZKLocaleOpenBreakIterator(kZKDefaultLocale, ZKBreakIteratorType::Word, text);
        if (!iterator)
            return false;
        // `word` carries the place reached from one call to the next, so it must not be reset
        // inside the loop.
        for (ZKRange word = {0, 0}; ZKStringNextTrueWord(text, iterator.get(), word);)
            m_chunks.push_back(word);
        return true;
    }

    uint32_t m_start;
    // Relative to the start.
    std::vector<ZKRange> m_chunks;
    size_t m_nextIndex = 0;
};

std::unique_ptr<ZKTextChunkIterator> createIterator(ZKStringRef string, const ZKRange* range, ZKTextChunkType type,
                                                    ZKStringRef lineDelimiter, ZKStringRef itemDelimiter)
{
    // Switches on the simplified type, so characters of a suitable string are walked as code
    // units. Paragraphs are split at kZKLineEndString whatever line delimiter was passed. A type
    // without a case gives null.
    switch (ZKChunkSimplifyTextChunkType(string, type)) {
    case ZKTextChunkType::Line:
        return std::make_unique<ZKTextChunkIteratorDelimited>(string, range, type, lineDelimiter);
    case ZKTextChunkType::Paragraph:
        return std::make_unique<ZKTextChunkIteratorDelimited>(string, range, type, kZKLineEndString);
    case ZKTextChunkType::Item:
        return std::make_unique<ZKTextChunkIteratorDelimited>(string, range, type, itemDelimiter);
    case ZKTextChunkType::Sentence:
    case ZKTextChunkType::TrueWord:
        return std::make_unique<ZKTextChunkIteratorBreak>(string, range, type);
    case ZKTextChunkType::Word:
        return std::make_unique<ZKTextChunkIteratorWord>(string, range, lineDelimiter);
    case ZKTextChunkType::Character:
        return std::make_unique<ZKTextChunkIteratorGrapheme>(string, range);
    case ZKTextChunkType::Codepoint:
        return std::make_unique<ZKTextChunkIteratorCodepoint>(string, range);
    case ZKTextChunkType::Codeunit:
        return std::make_unique<ZKTextChunkIteratorCodeunit>(string, range);
    default:
        return nullptr;
    }
}

} // namespace

ZKTextChunkIterator::ZKTextChunkIterator(ZKStringRef string, ZKTextChunkType type, const ZKRange* range)
    : m_string(ZKRetain(string)), m_type(type)
{
    // A null range means the whole string, and a range that reaches too far is cut to the string's
    // length. The selection starts out empty at the walk's first unit, and next() must be called
    // to select a chunk.
    ZKRange walked = (range ? *range : kZKRangeAll).clampedTo(ZKStringGetLength(string));
    m_range = {walked.offset, 0};
    m_exhausted = walked.length == 0;
    m_end = walked.end();
}

// Cuts the chunk at the range's end and notes whether the walk has reached it. It always answers
// true, so that a next() can return its result directly.
bool ZKTextChunkIterator::select(uint32_t start, uint32_t end)
{
    m_range = ZKRangeMakeMinMax(start, std::min(end, m_end));
    m_exhausted = end >= m_end;
    return true;
}

bool ZKTextChunkIterator::copyChunk(ZKStringRef& result) const
{
    return ZKStringCopySubstring(m_string, m_range, result);
}

// Answers the chunk's number, counted from 1 after the skipped ones, or 0 when there is none.
// Among the words of "a b c" with a skip of 1, "c" is number 2, and with a limit of 1 the answer
// is 0. The iterator is left on the chunk that matched.
uint32_t ZKTextChunkIterator::chunkOffset(ZKStringRef needle, uint32_t skip, const uint32_t* limit, ZKChunkMatch match)
{
    for (; skip > 0; --skip) {
        if (!next())
            return 0;
    }
    // The limit is tested before next(), so no chunk beyond it is consumed.
    for (uint32_t number = 1; (!limit || number <= *limit) && next(); ++number) {
        if (match == ZKChunkMatch::Whole ? ZKStringSubstringIsEqualTo(m_string, m_range, needle, m_options)
                                         : ZKStringSubstringContains(m_string, m_range, needle, m_options))
            return number;
    }
    return 0;
}

// Counts only the chunks still ahead, and uses them up.
uint32_t ZKTextChunkIterator::countChunks()
{
    uint32_t count = 0;
    while (next())
        ++count;
    return count;
}

bool ZKTextChunkIterator::isAmong(ZKStringRef needle)
{
    // Names the base class's chunkOffset so that an override is not called. The walk starts at the
    // current place and moves the iterator.
    return !ZKStringIsEmpty(needle) && ZKTextChunkIterator::chunkOffset(needle, 0, nullptr, ZKChunkMatch::Whole) != 0;
}

std::unique_ptr<ZKTextChunkIterator> ZKChunkCreateTextChunkIterator(ZKStringRef string, const ZKRange* range,
                                                                    ZKTextChunkType type, ZKStringRef lineDelimiter,
                                                                    ZKStringRef itemDelimiter, ZKStringOptions options)
{
    std::unique_ptr<ZKTextChunkIterator> iterator = createIterator(string, range, type, lineDelimiter, itemDelimiter);
    // The options are set before the caller can call next(), so they hold from the first chunk on.
    if (iterator)
        iterator->setOptions(options);
    return iterator;
}

ZKTextChunkType ZKChunkSimplifyTextChunkType(ZKStringRef string, ZKTextChunkType type)
{
    // When each chunk is known to be one unit, the much cheaper code unit iterator gives the same
    // chunks.
    bool hasOneUnitEach = (type == ZKTextChunkType::Character && ZKStringIsTrivial(string)) ||
                          (type == ZKTextChunkType::Codepoint && ZKStringIsBasic(string));
    return hasOneUnitEach ? ZKTextChunkType::Codeunit : type;
}

ZKTextChunkType ZKChunkTypeFromCharChunkType(ZKCharChunkType type)
{
    // Counts down from Codeunit: 0 gives Codeunit, and 1 gives the type one below it. The two
    // enums must therefore stay in opposite orders.
    return static_cast<ZKTextChunkType>(static_cast<uint32_t>(ZKTextChunkType::Codeunit) - type);
}

void ZKChunkFindEndOfWord(ZKStringRef string, ZKStringRef lineDelimiter, ZKStringOptions options,
                          ZKTrailingSpace trailingSpace, uint32_t& position)
{
    ZKTextView text = ZKStringGetView(string);
    // `position` goes in as the word's start and comes out as its end. In "ab  cd" 0 becomes 2, or
    // 4 with the trailing space included.
    position = endOfWord(text, position, ZKStringGetView(lineDelimiter), options);
    if (trailingSpace == ZKTrailingSpace::Included)
        position = skipWhitespace(text, position);
}

bool ZKChunkIsAmongDelimited(ZKStringRef needle, ZKStringRef string, ZKStringRef delimiter, ZKStringOptions options,
                             ZKRange range)
{
    return findInChunks(ZKStringGetView(string), range, needle, delimiter, ZKChunkMatch::Whole, options).has_value();
}

bool ZKChunkFindDelimited(ZKStringRef string, ZKStringRef needle, ZKStringRef delimiter, ZKChunkMatch match,
                          ZKStringOptions options, ZKRange range, uint32_t& offset)
{
    // `offset` counts from the start of the string, not of the range, and is left untouched when
    // nothing is found.
    std::optional<ZKRange> found = findInChunks(ZKStringGetView(string), range, needle, delimiter, match, options);
    if (found)
        offset = found->offset;
    return found.has_value();
}

void ZKChunkIteratorSetDelimiter(ZKTextChunkIterator& iterator, ZKStringRef delimiter)
{
    // The cast is valid because createIterator makes a delimited iterator for both of these types.
    assert(iterator.type() == ZKTextChunkType::Line || iterator.type() == ZKTextChunkType::Item);
    static_cast<ZKTextChunkIteratorDelimited&>(iterator).setDelimiter(delimiter);
}
