// Where one text occurs in another, counted in characters, code units, bytes or chunks from after the skipped ones.
#include "exec/strings/offsets.h"

#include "foundation/data.h"
#include "foundation/string.h"
#include "lang/execution_context.h"
#include "lang/text_chunks.h"

#include <algorithm>

namespace {

// lineOffset and itemOffset: the foundation counts the delimiters before the occurrence; with wholeMatches only an
// occurrence that is a whole chunk counts, and the search goes on after the chunk of one that is not.
void delimitedOffset(const ZKExecutionContext& context, ZKStringRef part, ZKStringRef whole, ZKStringRef delimiter,
                     uint32_t skip, uint32_t& result)
{
    // Set first, so that each early return below answers "not found".
    result = 0;
    const uint32_t length = ZKStringGetLength(whole);
    uint32_t chunks = 0;
    ZKRange range = {0, length};
    uint32_t toSkip = skip;
    while (true) {
        uint32_t index = 0;
        ZKRange found = {0, 0};
        ZKRange before = {0, 0};
        ZKRange after = {0, 0};
        if (!ZKStringDelimitedOffset(whole, range, part, delimiter, toSkip, context.compareOptions(), index, &found,
                                     &before, &after))
            return;
        // The index counts from the start of the current range, skipped chunks included. With
        // wholeMatches, part "b", skip 1 and items "a,ab,b", the first hit is in "ab": index 1
        // less 1 adds 0.
        chunks += index - toSkip;
        // The delimiters on either side mark the edges of the chunk, so an occurrence that touches
        // both fills it.
        const bool startsChunk = found.offset == before.end();
        const bool endsChunk = found.end() == after.offset;
        if (!context.wholeMatches() || (startsChunk && endsChunk)) {
            result = chunks + 1;
            return;
        }
        // Past the chunk that held the occurrence.
        if (after.end() >= length || after.length == 0)
            return;
        // Counts the rejected chunk. In "a,ab,b" this makes 1, the search resumes at offset 5 with
        // index 0, and the answer is 2, the second item after the skipped one.
        chunks += 1;
        range = {after.end(), length - after.end()};
        // The skip was used up in the first range; applying it again would pass over chunks that
        // were never tested.
        toSkip = 0;
    }
}

} // namespace

void ZKStringsEvalLineOffset(ZKExecutionContext& context, ZKStringRef part, ZKStringRef whole, uint32_t skip,
                             uint32_t& result)
{
    delimitedOffset(context, part, whole, context.lineDelimiter(), skip, result);
}

void ZKStringsEvalItemOffset(ZKExecutionContext& context, ZKStringRef part, ZKStringRef whole, uint32_t skip,
                             uint32_t& result)
{
    delimitedOffset(context, part, whole, context.itemDelimiter(), skip, result);
}

// Step past the skipped chunks, then test each in turn.
void ZKStringsEvalIteratedOffset(ZKExecutionContext& context, ZKChunkType type, ZKStringRef part, ZKStringRef whole,
                                 uint32_t skip, uint32_t& result)
{
    result = 0;
    const std::unique_ptr<ZKTextChunkIterator> chunks = ZKStringsCreateChunkIterator(context, whole, type);
    // Running out of chunks while skipping leaves the answer at 0.
    for (uint32_t skipped = 0; skipped < skip; ++skipped)
        if (!ZKStringsIterateChunk(context, *chunks))
            return;
    // Numbering starts after the skipped chunks, not at the start of the text.
    for (uint32_t number = 1; ZKStringsIterateChunk(context, *chunks); ++number) {
        const ZKRange range = chunks->range();
        const bool passes = context.wholeMatches()
                                ? ZKStringSubstringIsEqualTo(whole, range, part, context.compareOptions())
                                : ZKStringSubstringContains(whole, range, part, context.compareOptions());
        if (passes) {
            result = number;
            return;
        }
    }
}

void ZKStringsEvalOffset(ZKExecutionContext& context, ZKStringRef part, ZKStringRef whole, uint32_t skip,
                         uint32_t& result)
{
    result = 0;
    const uint32_t length = ZKStringGetLength(whole);
    ZKRange skipped = {0, 0};
    // Turns a count of characters into a range of code units: skipping 1 in "e", U+0301, "x" gives
    // {0, 2}, so the search starts at 2.
    if (skip > 0 && !ZKStringMapGraphemeIndices(whole, {0, skip}, skipped))
        return (void)context.fail();
    // If the skip reaches the end, the loop never runs and the answer stays 0.
    const uint32_t start = std::min(skipped.end(), length);
    ZKRange found = {0, 0};
    // An occurrence that splits a character is passed over for a later one.
    for (uint32_t from = start; from < length; from = found.offset + 1) {
        if (!ZKStringFind(whole, {from, length - from}, part, context.compareOptions(), &found))
            return;
        // The end of the text counts as a boundary without being asked about.
        if (ZKStringIsGraphemeClusterBoundary(whole, found.offset) &&
            (found.end() >= length || ZKStringIsGraphemeClusterBoundary(whole, found.end()))) {
            // Offsets are in code units but the answer is in characters: "x" at offset 2 in "e",
            // U+0301, "x" with no skip has one character before it, so the answer is 2.
            result = ZKStringCountGraphemesInRange(whole, {start, found.offset - start}) + 1;
            return;
        }
    }
}

void ZKStringsEvalCodeunitOffset(ZKExecutionContext& context, ZKStringRef part, ZKStringRef whole, uint32_t skip,
                                 uint32_t& result)
{
    result = 0;
    const uint32_t length = ZKStringGetLength(whole);
    ZKRange found = {0, 0};
    // The first test also keeps length - skip from wrapping below zero.
    if (skip >= length || !ZKStringFind(whole, {skip, length - skip}, part, context.compareOptions(), &found))
        return;
    if (context.wholeMatches() && found.length != 1)
        return;
    // Finding "b" in "abcabc" with skip 2 hits offset 4 and gives 3.
    result = found.offset - skip + 1;
}

// Compares raw bytes exactly; the context's case, form and wholeMatches settings play no part.
void ZKStringsEvalByteOffset(ZKExecutionContext&, ZKDataRef part, ZKDataRef whole, uint32_t skip, uint32_t& result)
{
    result = 0;
    const std::string_view bytes = ZKDataGetChars(whole);
    const std::string_view needle = ZKDataGetChars(part);
    // An empty needle would match at the skip position and give 1, so it is answered with 0 here.
    if (needle.empty() || skip >= bytes.size())
        return;
    const size_t found = bytes.find(needle, skip);
    if (found != std::string_view::npos)
        result = uint32_t(found - skip + 1);
}
