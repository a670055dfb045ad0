// Where a run of chunks lies in a string, for each type of chunk.

#include "foundation/text/locale.h"
#include "foundation/text/unicode.h"
#include "lang/execution_context.h"
#include "lang/paragraph_breaks.h"
#include "lang/script_point.h"
#include "lang/text_chunks.h"
#include "support/error_list.h"

namespace {

// Skipping fewer words than this is quicker than asking the string where the last search ended.
constexpr uint32_t kWordsWorthRemembering = 16;

// Lines and items. The string remembers where the last search ended, which keeps a loop over them linear.
class DelimitedChunks {
public:
    DelimitedChunks(ZKStringRef text, ZKRange enclosing, ZKStringRef delimiter, ZKStringOptions options)
        : m_text(text), m_enclosing(enclosing), m_delimiter(delimiter), m_options(options)
    {}

    ZKChunkExtent find(ZKRange chunks, ZKMarkOptions options) const
    {
        const ZKRange region = regionOf(chunks);
        ZKChunkExtent extent = {region.offset, region.end()};
        if ((options.fill || options.includeDelimiter) && extent.start == m_enclosing.end() && chunks.offset != 0)
            extent.missingDelimiters = chunks.offset - countDelimitersUpTo(chunks.offset);
        if (options.includeDelimiter && extent.missingDelimiters == 0)
            includeDelimiter(extent);
        return extent;
    }

private:
    ZKRange regionOf(ZKRange chunks) const
    {
        ZKRange region = {m_enclosing.end(), 0};
        ZKStringForwardDelimitedRegion(m_text, m_enclosing, m_delimiter, chunks, m_options, region);
        return region;
    }

    // For a text with at most `limit` delimiters. One that grows by a line at a time need not be counted each time.
    uint32_t countDelimitersUpTo(uint32_t limit) const
    {
        const ZKRange previous = regionOf({limit - 1, 1});
        if (previous.offset < m_enclosing.end())
            return previous.end() < m_enclosing.end() ? limit : limit - 1;
        return ZKStringCount(m_text, m_enclosing, m_delimiter, m_options);
    }

    // A match need not be as long as the delimiter when case or form is ignored.
    void includeDelimiter(ZKChunkExtent& extent) const
    {
        ZKRange following;
        uint32_t length = 0;
        if (ZKStringFind(m_text, ZKRangeMakeMinMax(extent.finish, m_enclosing.end()), m_delimiter, m_options,
                         &following))
            extent.finish = following.end();
        else if (ZKStringSharedSuffix(m_text, ZKRangeMakeMinMax(m_enclosing.offset, extent.start), m_delimiter,
                                      m_options, length))
            extent.start -= length;
    }

    ZKStringRef m_text;
    ZKRange m_enclosing;
    ZKStringRef m_delimiter;
    ZKStringOptions m_options;
};

class Words {
public:
    Words(const ZKExecutionContext& context, ZKStringRef text, ZKRange enclosing)
        : m_context(context), m_text(text), m_view(ZKStringGetView(text)), m_start(enclosing.offset),
          m_end(enclosing.end())
    {}

    ZKChunkExtent find(ZKRange chunks, bool includeDelimiter) const
    {
        ZKChunkExtent extent;
        extent.start = extent.finish = seek(chunks.offset);
        for (uint32_t count = 0; count < chunks.length && extent.finish < m_end; ++count)
            extent.finish = endOfWord(skipSpace(extent.finish));

        if (!includeDelimiter) {
            extent.finish = skipSpaceBackwards(extent.finish, extent.start);
            return extent;
        }
        extent.finish = skipSpace(extent.finish);
        if (extent.finish == m_end)
            extent.start = skipSpaceBackwards(extent.start, m_start);
        return extent;
    }

private:
    uint32_t skipSpace(uint32_t position) const
    {
        while (position < m_end && ZKUnicodeIsWhitespace(m_view[position]))
            ++position;
        return position;
    }

    uint32_t skipSpaceBackwards(uint32_t position, uint32_t limit) const
    {
        while (position > limit && ZKUnicodeIsWhitespace(m_view[position - 1]))
            --position;
        return position;
    }

    uint32_t endOfWord(uint32_t position) const
    {
        if (position < m_end)
            ZKChunkFindEndOfWord(m_text, m_context.lineDelimiter(), m_context.compareOptions(),
                                 ZKTrailingSpace::Excluded, position);
        return std::min(position, m_end);
    }

    // Where a word starts depends on the line delimiter, so positions are kept for the usual one only, and then the
    // start of the range tells them apart.
    uint32_t seek(uint32_t index) const
    {
        const bool remembers =
            index >= kWordsWorthRemembering &&
            ZKStringIsEqualTo(m_context.lineDelimiter(), kZKLineEndString, kZKStringOptionCompareExact);
        ZKStringPosition word;
        const bool keepsStarts = remembers && ZKStringRecallChunkStart(m_text, m_start, index, word);
        if (keepsStarts && word.index == index && word.offset < m_end)
            return word.offset;
        const bool wasRead = remembers && ZKStringRecallPosition(m_text, m_start, word);
        const bool goesBack = wasRead && word.index > index;
        if (!wasRead || goesBack || word.offset >= m_end)
            word = {0, skipSpace(m_start)};
        // Reads that go on forward only walk on; the starts are kept once a read goes back.
        const bool records = (keepsStarts || goesBack) && index - word.index > 1;
        if (records)
            word = nearestStart(index, word);
        for (; word.index < index && word.offset < m_end; ++word.index) {
            word.offset = skipSpace(endOfWord(word.offset));
            if (records && word.offset < m_end)
                ZKStringRecordChunkStart(m_text, m_start, {word.index + 1, word.offset});
        }
        if (remembers && word.offset < m_end)
            ZKStringRememberPosition(m_text, m_start, word);
        return word.offset;
    }

    // The word start that the string keeps nearest before the index, or the one given if that is nearer.
    ZKStringPosition nearestStart(uint32_t index, ZKStringPosition given) const
    {
        ZKStringPosition start;
        if (!ZKStringRecallChunkStart(m_text, m_start, index, start) || start.offset >= m_end) {
            start = {0, skipSpace(m_start)};
            ZKStringRecordChunkStart(m_text, m_start, start);
        }
        return start.index >= given.index ? start : given;
    }

    const ZKExecutionContext& m_context;
    ZKStringRef m_text;
    ZKTextView m_view;
    uint32_t m_start;
    uint32_t m_end;
};

ZKChunkExtent findParagraphs(ZKTextView text, ZKRange enclosing, ZKRange chunks, bool includeDelimiter)
{
    const uint32_t end = enclosing.end();
    const auto endOfParagraph = [&](uint32_t start) { return ZKStringsFindEndOfParagraph(text.first(end), start); };

    ZKChunkExtent extent = {enclosing.offset};
    for (uint32_t skipped = 0; skipped < chunks.offset; ++skipped) {
        extent.start = endOfParagraph(extent.start) + 1;
        if (extent.start > end)
            return {end, end, chunks.offset - skipped};
    }
    extent.finish = endOfParagraph(extent.start);
    for (uint32_t count = 1; count < chunks.length && extent.finish < end; ++count)
        extent.finish = endOfParagraph(extent.finish + 1);

    if (includeDelimiter && extent.finish < end)
        ++extent.finish;
    else if (includeDelimiter && extent.start > enclosing.offset)
        --extent.start;
    return extent;
}

// A run that goes beyond the last token, or meets one that does not scan, ends where the tokenizer stopped.
ZKRange findTokens(ZKStringRef text, ZKRange chunks)
{
    const ZKScopedErrorLock quiet;
    ZKScriptPoint point(text);
    bool found = true;
    const auto read = [&](uint32_t count) {
        for (ZKTokenClass tokenClass; found && count != 0; --count)
            found = point.nextSkippingLineEnds(tokenClass) == ZKParseStatus::Normal;
    };

    read(chunks.offset + 1);
    const uint32_t start = point.tokenRange().offset;
    read(chunks.length - 1);
    return ZKRangeMakeMinMax(start, point.tokenRange().end());
}

// The types whose boundaries are found in a string of their own, which must not see what lies around it.
ZKRange findInIsolation(ZKStringRef text, ZKRange enclosing, ZKTextChunkType type, ZKRange chunks)
{
    ZKRange units = {enclosing.length, 0};
    ZKRef<ZKStringRef> part;
    if (enclosing.length != ZKStringGetLength(text)) {
        if (!ZKStringCopySubstring(text, enclosing, part.out()))
            return units;
        text = part;
    }

    if (type == ZKTextChunkType::Token)
        units = findTokens(text, chunks);
    else if (type == ZKTextChunkType::Sentence)
        ZKStringMapSentenceIndices(text, kZKDefaultLocale, chunks, units);
    else if (type == ZKTextChunkType::TrueWord)
        ZKStringMapTrueWordIndices(text, kZKDefaultLocale, chunks, units);
    else if (type == ZKTextChunkType::Codepoint)
        ZKStringMapCodepointIndices(text, chunks, units);
    else
        ZKStringMapGraphemeIndices(text, chunks, units);
    return units;
}

ZKChunkExtent extentInside(ZKRange enclosing, ZKRange units)
{
    units = units.clampedTo(enclosing.length);
    return {enclosing.offset + units.offset, enclosing.offset + units.end()};
}

} // namespace

ZKChunkExtent ZKStringsMarkTextChunkInRange(const ZKExecutionContext& context, ZKStringRef text, ZKRange enclosing,
                                            ZKChunkType type, ZKRange chunks, ZKMarkOptions options)
{
    enclosing = enclosing.clampedTo(ZKStringGetLength(text));
    if (chunks.length == 0 && type != ZKChunkType::Word && type != ZKChunkType::Character)
        return {enclosing.offset, enclosing.offset};

    const ZKTextChunkType kind = ZKChunkSimplifyTextChunkType(text, ZKChunkTypeToTextChunkType(type));
    switch (kind) {
    case ZKTextChunkType::Line:
        return DelimitedChunks(text, enclosing, context.lineDelimiter(), context.compareOptions())
            .find(chunks, options);
    case ZKTextChunkType::Item:
        return DelimitedChunks(text, enclosing, context.itemDelimiter(), context.compareOptions())
            .find(chunks, options);
    case ZKTextChunkType::Paragraph:
        return findParagraphs(ZKStringGetView(text), enclosing, chunks, options.includeDelimiter);
    case ZKTextChunkType::Word:
        return Words(context, text, enclosing).find(chunks, options.includeDelimiter);
    case ZKTextChunkType::Codeunit:
    case ZKTextChunkType::Byte:
        return extentInside(enclosing, chunks);
    default:
        return extentInside(enclosing, findInIsolation(text, enclosing, kind, chunks));
    }
}
