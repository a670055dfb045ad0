// The sizes through which the library's hash tables grow. They fix the order of an array's keys, which scripts can see.
#pragma once

#include "foundation/base.h"

struct ZKTableSize {
    constexpr ZKTableSize(uint32_t slots, uint32_t entries)
        : capacity(slots), limit(entries), reciprocal(slots ? UINT64_MAX / slots + 1 : 0)
    {}

    // The hash modulo the capacity, by Lemire's two multiplications in place of a division.
    uint32_t slotOf(ZKHash hash) const
    {
        return static_cast<uint32_t>((static_cast<__uint128_t>(reciprocal * hash) * capacity) >> 64);
    }

    uint32_t slotAfter(uint32_t slot) const { return slot + 1 == capacity ? 0 : slot + 1; }

    uint32_t capacity;
    // The most entries that a table of this size holds.
    uint32_t limit;
    uint64_t reciprocal;
};

inline constexpr ZKTableSize kZKTableSizes[] = {{0, 0},
                                                {3, 3},
                                                {7, 6},
                                                {13, 11},
                                                {23, 19},
                                                {41, 32},
                                                {71, 52},
                                                {127, 85},
                                                {191, 118},
                                                {251, 155},
                                                {383, 237},
                                                {631, 390},
                                                {1087, 672},
                                                {1723, 1065},
                                                {2803, 1732},
                                                {4523, 2795},
                                                {7351, 4543},
                                                {11959, 7391},
                                                {19447, 12019},
                                                {31231, 19302},
                                                {50683, 31324},
                                                {81919, 50629},
                                                {132607, 81956},
                                                {214519, 132580},
                                                {346607, 214215},
                                                {561109, 346784},
                                                {907759, 561026},
                                                {1468927, 907847},
                                                {2376191, 1468567},
                                                {3845119, 2376414},
                                                {6221311, 3844982},
                                                {10066421, 6221390},
                                                {16287743, 10066379},
                                                {26354171, 16287773},
                                                {42641881, 26354132},
                                                {68996069, 42641916},
                                                {111638519, 68996399},
                                                {180634607, 111638327},
                                                {292272623, 180634415},
                                                {472907251, 292272755},
                                                {4294967295, 4294967295}};

// The index of the smallest size that holds `count` entries.
constexpr uint32_t ZKTableSizeIndexFor(uint32_t count)
{
    uint32_t index = 0;
    while (kZKTableSizes[index].limit < count)
        ++index;
    return index;
}
