/*
 * Adding and finding both search by halves, which relies on the list being sorted with a gap
 * between neighbours, as adding leaves it; the mask function is independent of the lists.
 */
#include "support/integer_ranges.h"

#include <algorithm>
#include <bit>

void ZKRangeListAdd(std::vector<ZKIntegerRange>& ranges, int32_t first, int32_t last)
{
    // Adding 4 to 1-3, 5-6, 9-9 selects the first two and leaves 1-6, 9-9. The sums are 64-bit
    // because a limit of int32_t would overflow.
    auto begin = std::partition_point(ranges.begin(), ranges.end(),
                                      [=](ZKIntegerRange range) { return int64_t{range.last} + 1 < first; });
    auto end = std::partition_point(begin, ranges.end(),
                                    [=](ZKIntegerRange range) { return int64_t{range.first} - 1 <= last; });
    ZKIntegerRange joined = {first, last};
    if (begin != end)
        joined = {std::min(first, begin->first), std::max(last, std::prev(end)->last)};
    ranges.insert(ranges.erase(begin, end), joined);
}

bool ZKFindRangeContaining(std::span<const ZKIntegerRange> ranges, int32_t value)
{
    auto found =
        std::partition_point(ranges.begin(), ranges.end(), [=](ZKIntegerRange range) { return range.last < value; });
    return found != ranges.end() && found->first <= value;
}

void ZKMaskShiftAndWidth(uint32_t mask, uint16_t& shift, uint16_t& width)
{
    shift = static_cast<uint16_t>(std::countr_zero(mask));
    // An empty mask has shift 32, and shifting a 32-bit value that far is undefined.
    width = mask == 0 ? 0 : static_cast<uint16_t>(std::countr_one(mask >> shift));
}
