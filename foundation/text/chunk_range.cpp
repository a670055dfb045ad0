// Turning the numbers of a chunk expression into an offset and a count.
#include "foundation/data.h"
#include "foundation/proper_list.h"
#include "foundation/string.h"
#include "foundation/text/string_chunks.h"

namespace {

// Turns one-based chunk numbers, where negative ones count back from the end, into a zero-based
// offset and a count. The exported functions for bytes, code units, characters and elements pair a
// value with its counting function and pass both to ZKChunkClampRange or ZKChunkClampIndex, which
// do the arithmetic. With a subrange, units are counted inside it and its own start is not added
// to the offset. The two output parameters stay untouched when a strict check fails.
uint32_t countWithin(uint32_t length, const ZKRange* subRange)
{
    return subRange ? subRange->clampedTo(length).length : length;
}

uint32_t countBytes(void* data, const ZKRange* subRange)
{
    return countWithin(ZKDataGetLength(static_cast<ZKDataRef>(data)), subRange);
}

uint32_t countCodeunits(void* string, const ZKRange* subRange)
{
    return countWithin(ZKStringGetLength(static_cast<ZKStringRef>(string)), subRange);
}

uint32_t countCharacters(void* string, const ZKRange* subRange)
{
    return ZKStringCountGraphemesInRange(static_cast<ZKStringRef>(string), subRange ? *subRange : kZKRangeAll);
}

uint32_t countElements(void* list, const ZKRange* subRange)
{
    return countWithin(ZKProperListGetLength(static_cast<ZKProperListRef>(list)), subRange);
}

// Zero becomes -1, the place before the first unit. In a total of 5, number 2 gives 1, -1 gives 4
// and -7 gives -2, which the callers refuse or raise to 0.
int64_t startOf(int32_t number, int64_t total)
{
    return number >= 0 ? number - 1 : number + total;
}

// The end is exclusive. allowBefore admits just the one place -1, and allowAfter just one place
// past the last unit.
bool liesWithin(int64_t start, int64_t end, int64_t total, bool allowBefore, bool allowAfter)
{
    return start >= (allowBefore ? -1 : 0) && end >= 0 && end <= (allowAfter ? total + 1 : total);
}

} // namespace

bool ZKChunkClampRange(ZKChunkClamping clamping, int32_t first, int32_t last, ZKChunkCountFunction countUnits,
                       void* context, const ZKRange* subRange, uint32_t& offset, uint32_t& count)
{
    // Unpacked by position, so the order of the fields in ZKChunkClamping matters here and in
    // ZKChunkClampIndex.
    const auto [strict, allowBefore, allowAfter] = clamping;
    // Only strict checks and negative numbers need the total. Without them nothing is counted, and
    // the result may reach past the end: 8 to 9 gives offset 7 and count 2 whatever the length.
    int64_t total = strict || first < 0 || last < 0 ? countUnits(context, subRange) : 0;
    int64_t start = startOf(first, total);
    // An inclusive one-based last equals an exclusive zero-based end, so it needs no adjustment.
    // For 2 to -2 in a total of 5, start is 1, end is 4 and the count is 3.
    int64_t end = last >= 0 ? last : total + last + 1;
    // Measured from 0 when start is negative, so that 0 to 3 counts three units and not four.
    int64_t length = end - std::max<int64_t>(start, 0);
    if (strict && (length == 0 || !liesWithin(start, start + length, total, allowBefore, allowAfter)))
        return false;

    offset = static_cast<uint32_t>(std::max<int64_t>(start, 0));
    count = static_cast<uint32_t>(std::max<int64_t>(length, 0));
    return true;
}

bool ZKChunkClampIndex(ZKChunkClamping clamping, int32_t index, ZKChunkCountFunction countUnits, void* context,
                       const ZKRange* subRange, uint32_t& offset, uint32_t& count)
{
    const auto [strict, allowBefore, allowAfter] = clamping;
    int64_t total = strict || index < 0 ? countUnits(context, subRange) : 0;
    int64_t start = startOf(index, total);
    if (strict && !liesWithin(start, start + 1, total, allowBefore, allowAfter))
        return false;

    offset = static_cast<uint32_t>(std::max<int64_t>(start, 0));
    // A place before the first unit gives an empty chunk at offset 0.
    count = start >= 0 ? 1 : 0;
    return true;
}

bool ZKChunkClampByteRange(ZKDataRef data, const ZKRange* subRange, int32_t first, int32_t last,
                           ZKChunkClamping clamping, uint32_t& offset, uint32_t& count)
{
    // The counting function casts the context back from void*, so it must fit the value passed
    // beside it; the compiler cannot catch a mismatch.
    return ZKChunkClampRange(clamping, first, last, countBytes, data, subRange, offset, count);
}

bool ZKChunkClampByteIndex(ZKDataRef data, const ZKRange* subRange, int32_t index, ZKChunkClamping clamping,
                           uint32_t& offset, uint32_t& count)
{
    return ZKChunkClampIndex(clamping, index, countBytes, data, subRange, offset, count);
}

bool ZKChunkClampCodeunitRange(ZKStringRef string, const ZKRange* subRange, int32_t first, int32_t last,
                               ZKChunkClamping clamping, uint32_t& offset, uint32_t& count)
{
    return ZKChunkClampRange(clamping, first, last, countCodeunits, string, subRange, offset, count);
}

bool ZKChunkClampCodeunitIndex(ZKStringRef string, const ZKRange* subRange, int32_t index, ZKChunkClamping clamping,
                               uint32_t& offset, uint32_t& count)
{
    return ZKChunkClampIndex(clamping, index, countCodeunits, string, subRange, offset, count);
}

bool ZKChunkClampCharRange(ZKStringRef string, const ZKRange* subRange, int32_t first, int32_t last,
                           ZKChunkClamping clamping, uint32_t& offset, uint32_t& count)
{
    // Both results are in graphemes, which may span several code units, so they cannot index the
    // string's units directly.
    return ZKChunkClampRange(clamping, first, last, countCharacters, string, subRange, offset, count);
}

bool ZKChunkClampCharIndex(ZKStringRef string, const ZKRange* subRange, int32_t index, ZKChunkClamping clamping,
                           uint32_t& offset, uint32_t& count)
{
    return ZKChunkClampIndex(clamping, index, countCharacters, string, subRange, offset, count);
}

bool ZKChunkClampElementRange(ZKProperListRef list, const ZKRange* subRange, int32_t first, int32_t last,
                              ZKChunkClamping clamping, uint32_t& offset, uint32_t& count)
{
    return ZKChunkClampRange(clamping, first, last, countElements, list, subRange, offset, count);
}

bool ZKChunkClampElementIndex(ZKProperListRef list, const ZKRange* subRange, int32_t index, ZKChunkClamping clamping,
                              uint32_t& offset, uint32_t& count)
{
    return ZKChunkClampIndex(clamping, index, countElements, list, subRange, offset, count);
}
