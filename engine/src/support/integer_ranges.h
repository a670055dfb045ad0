// Sorted lists of inclusive integer ranges, and the run of set bits in a mask.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

struct ZKIntegerRange {
    int32_t first;
    int32_t last;

    bool operator==(const ZKIntegerRange&) const = default;
};

// Keeps the list sorted, and joins ranges that overlap or touch.
void ZKRangeListAdd(std::vector<ZKIntegerRange>& ranges, int32_t first, int32_t last);
bool ZKFindRangeContaining(std::span<const ZKIntegerRange> ranges, int32_t value);

// The lowest set bit (32 when there is none) and the number of set bits that run on from it.
void ZKMaskShiftAndWidth(uint32_t mask, uint16_t& shift, uint16_t& width);
