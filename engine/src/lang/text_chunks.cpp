// Finding, counting and walking the lines, items, words and characters of a text, with the delimiters and the
// comparison options of the running handler.
#include "lang/text_chunks.h"

#include "foundation/data.h"
#include "lang/execution_context.h"
#include "lang/paragraph_breaks.h"
#include "lang/script_point.h"
#include "support/error_list.h"

#include <cstdio>

namespace {

// The chunks are the tokens of the script language. One that does not scan ends the text.
class ZKTokenChunkIterator final : public ZKTextChunkIterator {
public:
    explicit ZKTokenChunkIterator(ZKStringRef text) : ZKTextChunkIterator(text, ZKTextChunkType::Token), m_point(text)
    {}

    bool next() override
    {
        const ZKScopedErrorLock quiet;
        ZKTokenClass tokenClass;
        // The end of the text and a token that does not scan both arrive here as a status other
        // than Normal, so the caller cannot tell them apart.
        if (m_point.nextSkippingLineEnds(tokenClass) != ZKParseStatus::Normal)
            return false;
        return select(m_point.tokenRange().offset, m_point.tokenRange().end());
    }

private:
    ZKScriptPoint m_point;
};

// The foundation's paragraphs end at line feeds only, which is right for all text without a paragraph separator.
class SeparatedParagraphIterator final : public ZKTextChunkIterator {
public:
    SeparatedParagraphIterator(ZKStringRef text, const ZKRange* range)
        : ZKTextChunkIterator(text, ZKTextChunkType::Paragraph, range), m_nextStart(position())
    {}

    bool next() override
    {
        // A break at the very end of the range leaves nothing after it, so it yields no empty last
        // paragraph. Two breaks in a row do yield an empty one between them.
        if (m_nextStart >= m_end)
            return false;
        // The view is cut at m_end so that a paragraph cannot run past the range. The next one
        // starts one code unit further on, after the break.
        select(m_nextStart, ZKStringsFindEndOfParagraph(ZKStringGetView(m_string).first(m_end), m_nextStart));
        m_nextStart = position() + 1;
        return true;
    }

private:
    uint32_t m_nextStart;
};

// For every kind but tokens and bytes.
std::unique_ptr<ZKTextChunkIterator> createIterator(const ZKExecutionContext& context, ZKStringRef text,
                                                    const ZKRange* range, ZKTextChunkType kind)
{
    // Only whether a separator occurs matters, not where. The whole text is searched, even when
    // the range covers just a part of it.
    uint32_t separator = 0;
    if (kind == ZKTextChunkType::Paragraph &&
        ZKStringFirstIndexOfChar(text, kZKParagraphSeparator, 0, kZKStringOptionCompareExact, separator))
        return std::make_unique<SeparatedParagraphIterator>(text, range);
    return ZKChunkCreateTextChunkIterator(text, range, kind, context.lineDelimiter(), context.itemDelimiter(),
                                          context.compareOptions());
}

bool holdsData(const ZKMarkedText& mark)
{
    return ZKValueIs<ZKDataRef>(mark.text.get());
}

ZKStringRef stringOf(const ZKMarkedText& mark)
{
    return ZKValueCast<ZKStringRef>(mark.text.get());
}

ZKDataRef dataOf(const ZKMarkedText& mark)
{
    return ZKValueCast<ZKDataRef>(mark.text.get());
}

// The offsets of a native string are those of its bytes, so that only other strings need converting.
bool prepareForType(ZKExecutionContext& context, ZKChunkType type, ZKMarkedText& mark)
{
    if (type != ZKChunkType::Byte || holdsData(mark) || ZKStringIsNative(stringOf(mark)))
        return true;
    ZKRef<ZKDataRef> data;
    if (!context.convertToData(mark.text, data))
        return context.fail();
    // The mark keeps its offsets, cut to the length of the data. This has to come before the move
    // below, which leaves `data` empty.
    mark.setRange(mark.range().clampedTo(ZKDataGetLength(data)));
    mark.text = std::move(data);
    return true;
}

uint32_t ZKStringsCountChunksInRange(const ZKExecutionContext& context, ZKChunkType type, ZKStringRef text,
                                     ZKRange range)
{
    // Callers may pass a range that reaches beyond the text, such as kZKRangeAll.
    range = range.clampedTo(ZKStringGetLength(text));
    const ZKTextChunkType kind = ZKChunkSimplifyTextChunkType(text, ZKChunkTypeToTextChunkType(type));
    // For code units and bytes the length is the count, so the text need not be walked.
    if (range.length == 0 || kind == ZKTextChunkType::Codeunit || kind == ZKTextChunkType::Byte)
        return range.length;

    if (kind == ZKTextChunkType::Token) {
        // The token iterator takes no range and scans a string from its start, so the range is
        // copied out first. If the copy fails, the count is 0.
        ZKRef<ZKStringRef> part;
        return ZKStringCopySubstring(text, range, part.out()) ? ZKTokenChunkIterator(part).countChunks() : 0;
    }
    return createIterator(context, text, &range, kind)->countChunks();
}

uint32_t countMarked(const ZKExecutionContext& context, ZKChunkType type, const ZKMarkedText& mark)
{
    // In data each byte counts as one chunk, whatever the type.
    if (holdsData(mark))
        return mark.range().clampedTo(ZKDataGetLength(dataOf(mark))).length;
    return ZKStringsCountChunksInRange(context, type, stringOf(mark), mark.range());
}

// Chunks other than lines and items have no delimiter to add, so for them the mark stays as it is.
void ZKStringsPadMarkWithDelimiters(ZKExecutionContext& context, ZKChunkType type, uint32_t count, ZKMarkedText& mark)
{
    if (type != ZKChunkType::Line && type != ZKChunkType::Item)
        return;
    const ZKStringRef delimiter = type == ZKChunkType::Line ? context.lineDelimiter() : context.itemDelimiter();
    // The padding string is made at the first need and then grows. When 3 line delimiters are
    // missing at one level and 2 item delimiters at the next, it holds the three followed by the
    // two. A failure of either step is left in the context.
    context.check((mark.padding || ZKStringCreateMutable(0, mark.padding.out())) &&
                  ZKStringPad(mark.padding, kZKIndexMax, count, delimiter));
}

void markChunks(ZKExecutionContext& context, ZKChunkType type, ZKRange chunks, ZKMarkOptions options,
                ZKMarkedText& mark)
{
    if (holdsData(mark)) {
        // The chunks count from the start of the mark, not of the data. In a mark of 10 bytes that
        // starts at 10, chunks {8, 5} are cut to {8, 2}, and the mark becomes {18, 2}.
        const ZKRange bytes = chunks.clampedTo(mark.range().length);
        return mark.setRange({mark.start + bytes.offset, bytes.length});
    }
    const ZKChunkExtent extent =
        ZKStringsMarkTextChunkInRange(context, stringOf(mark), mark.range(), type, chunks, options);
    mark.start = extent.start;
    mark.finish = extent.finish;
    if (options.fill && extent.missingDelimiters != 0)
        ZKStringsPadMarkWithDelimiters(context, type, extent.missingDelimiters, mark);
}

ZKRange ZKStringsGetExtentsByOrdinal(const ZKExecutionContext& context, ZKChunkType type, ZKOrdinal ordinal,
                                     const ZKMarkedText& mark)
{
    // A numbered chunk need not exist, so the text is counted only for the other words.
    const uint32_t count = ordinal <= ZKOrdinal::Tenth ? kZKIndexMax : countMarked(context, type, mark);
    const std::optional<uint32_t> index = ZKOrdinalToIndex(ordinal, count);
    // The index counts from 0, so "third" gives {2, 1}. A word that yields no index gives an empty
    // run at the start.
    return index ? ZKRange{*index, 1} : ZKRange{0, 0};
}

} // namespace

ZKTextChunkType ZKChunkTypeToTextChunkType(ZKChunkType type)
{
    using enum ZKTextChunkType;
    // In the order of ZKChunkType.
    static constexpr ZKTextChunkType kTypes[] = {Line,  Paragraph, Sentence,  Item,     Word, TrueWord,
                                                 Token, Character, Codepoint, Codeunit, Byte};
    // The table starts at Line, so the type's distance from Line is its index. A type that is no
    // text chunk gets Line instead of an index outside the table.
    return ZKChunkTypeIsText(type) ? kTypes[size_t(type) - size_t(ZKChunkType::Line)] : Line;
}

uint32_t ZKStringsCountChunks(const ZKExecutionContext& context, ZKChunkType type, ZKStringRef text)
{
    return ZKStringsCountChunksInRange(context, type, text, kZKRangeAll);
}

std::optional<uint32_t> ZKStringsCountMarkedCharacters(ZKChunkType type, const ZKMarkedText& mark)
{
    if (holdsData(mark))
        return std::nullopt;
    const ZKStringRef text = stringOf(mark);
    // Once the type comes down to code units, the length of the run is the count and nothing need
    // be walked.
    if (ZKChunkSimplifyTextChunkType(text, ZKChunkTypeToTextChunkType(type)) != ZKTextChunkType::Codeunit)
        return std::nullopt;
    return mark.range().clampedTo(ZKStringGetLength(text)).length;
}

void ZKStringsMarkTextChunkByRange(ZKExecutionContext& context, ZKChunkType type, int32_t first, int32_t last,
                                   ZKMarkOptions options, ZKMarkedText& mark)
{
    // This may replace the text by data and cut the range, so it has to come before anything is
    // counted.
    if (!prepareForType(context, type, mark))
        return;
    // Counting may walk the text, so it is done only when an index counts from the end.
    const int64_t count = first < 0 || last < 0 ? countMarked(context, type, mark) : 0;
    // The run goes from `start` up to but not including `end`. Indices 2 to 4 give 1 and 4. With 5
    // chunks, -2 to -1 gives 3 and 5, the last two. Index 0, or one before the first chunk, is
    // held at 0: -7 to -1 takes all five, and -7 to -7 is empty. The sums are 64 bits wide so that
    // they cannot overflow.
    const int64_t start = std::max<int64_t>(first < 0 ? count + first : first - 1, 0);
    const int64_t end = std::max<int64_t>(last < 0 ? count + last + 1 : last, 0);
    markChunks(context, type, ZKRangeMakeMinMax(static_cast<uint32_t>(start), static_cast<uint32_t>(end)), options,
               mark);
}

void ZKStringsMarkTextChunkByOrdinal(ZKExecutionContext& context, ZKChunkType type, ZKOrdinal ordinal,
                                     ZKMarkOptions options, ZKMarkedText& mark)
{
    // Any other word is refused before the mark is touched.
    if (!ZKOrdinalSelectsText(ordinal)) {
        std::fputs("ZKChunk: ERROR bad extents\n", stderr);
        return context.raiseError(ZKExecError::ChunkBadExtentsProvided);
    }
    if (prepareForType(context, type, mark))
        markChunks(context, type, ZKStringsGetExtentsByOrdinal(context, type, ordinal, mark), options, mark);
}

ZKRef<ZKStringRef> ZKStringsCopyMarkedText(const ZKMarkedText& mark)
{
    ZKRef<ZKStringRef> text;
    if (holdsData(mark)) {
        // The bytes are read through a bare pointer, so the range is first cut to the data.
        const ZKRange range = mark.range().clampedTo(ZKDataGetLength(dataOf(mark)));
        ZKStringCreateWithNativeChars(ZKDataGetBytePtr(dataOf(mark)) + range.offset, range.length, text.out());
    } else {
        ZKStringCopySubstring(stringOf(mark), mark.range(), text.out());
    }
    return text;
}

ZKRef<ZKDataRef> ZKStringsCopyMarkedBytes(const ZKMarkedText& mark)
{
    ZKRef<ZKDataRef> data;
    // Data is copied directly. A string is first cut to the marked run, and only that part is
    // converted.
    if (holdsData(mark))
        ZKDataCopyRange(dataOf(mark), mark.range(), data.out());
    else if (const ZKRef<ZKStringRef> text = ZKStringsCopyMarkedText(mark))
        ZKDataConvertStringToData(text, data.out());
    return data;
}

std::unique_ptr<ZKTextChunkIterator> ZKStringsCreateChunkIterator(const ZKExecutionContext& context, ZKStringRef text,
                                                                  ZKChunkType type)
{
    if (type == ZKChunkType::Token)
        return std::make_unique<ZKTokenChunkIterator>(text);
    // Without a range the iterator covers the whole text.
    return createIterator(context, text, nullptr, ZKChunkTypeToTextChunkType(type));
}

bool ZKStringsIterateChunk(const ZKExecutionContext& context, ZKTextChunkIterator& iterator)
{
    // Everything is set anew before the step, so a script that changes a delimiter inside its loop
    // finds the next chunk with the new one. Only lines and items take a delimiter here.
    iterator.setOptions(context.compareOptions());
    if (iterator.type() == ZKTextChunkType::Line)
        ZKChunkIteratorSetDelimiter(iterator, context.lineDelimiter());
    else if (iterator.type() == ZKTextChunkType::Item)
        ZKChunkIteratorSetDelimiter(iterator, context.itemDelimiter());
    return iterator.next();
}
