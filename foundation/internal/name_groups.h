// The slots of the tables of names, twelve to a line of the cache. Each slot has a byte, which tells whether the slot
// is in use and holds seven bits of the number that its name is filed under, and the number of its name's entry. A
// search compares a group's bytes all at once and goes on to the next group only when the group is full, so that
// making, finding or dropping a name mostly reads and writes one line.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

inline constexpr size_t kZKNameGroupBytes = 64;

struct alignas(kZKNameGroupBytes) ZKNameGroup {
    static constexpr uint32_t kSlots = 12;
    static constexpr uint32_t kAllSlots = (1u << kSlots) - 1;

    static constexpr uint8_t kEmpty = 0;
    static constexpr uint8_t kDeleted = 1;
    static constexpr uint8_t kInUse = 0x80;

    // A bit for each slot whose byte is `tag`, the first slot's lowest.
    uint32_t matching(uint8_t tag) const
    {
#if defined(__SSE2__)
        const __m128i bytes = _mm_load_si128(reinterpret_cast<const __m128i*>(tags));
        const __m128i equal = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(static_cast<char>(tag)));
        return static_cast<uint32_t>(_mm_movemask_epi8(equal)) & kAllSlots;
#else
        uint32_t bits = 0;
        for (uint32_t slot = 0; slot < kSlots; ++slot)
            bits |= uint32_t{tags[slot] == tag} << slot;
        return bits;
#endif
    }

    // A bit for each slot that is not in use, being empty or deleted.
    uint32_t available() const
    {
#if defined(__SSE2__)
        const __m128i bytes = _mm_load_si128(reinterpret_cast<const __m128i*>(tags));
        return ~static_cast<uint32_t>(_mm_movemask_epi8(bytes)) & kAllSlots;
#else
        uint32_t bits = 0;
        for (uint32_t slot = 0; slot < kSlots; ++slot)
            bits |= uint32_t{(tags[slot] & kInUse) == 0} << slot;
        return bits;
#endif
    }

    bool hasEmpty() const
    {
        return matching(kEmpty) != 0;
    }

    // The bytes past the slots' are never written, and so stay empty.
    uint8_t tags[16];
    uint32_t entries[kSlots];
};
static_assert(sizeof(ZKNameGroup) == kZKNameGroupBytes);

// Where a slot is, in one number: the group above, the slot within it in the low bits.
inline constexpr unsigned kZKNameSlotBits = 4;
static_assert(ZKNameGroup::kSlots <= 1u << kZKNameSlotBits);

// The most groups whose slots can all be numbered in 32 bits.
inline constexpr uint32_t kZKNameMostGroups = 1u << (std::numeric_limits<uint32_t>::digits - kZKNameSlotBits);
inline constexpr uint32_t kZKNameFewestGroups = 256;

// How many groups a table of `count` names is given: a power of two, with about twice as many slots as names. Zero
// when that is more than can be numbered.
constexpr uint32_t ZKNameGroupsFor(uint64_t count)
{
    constexpr uint64_t kGrowth = 2;
    const uint64_t groups = (std::max<uint64_t>(count, 1) * kGrowth + ZKNameGroup::kSlots - 1) / ZKNameGroup::kSlots;
    if (groups > kZKNameMostGroups)
        return 0;
    return std::max(kZKNameFewestGroups, static_cast<uint32_t>(std::bit_ceil(groups)));
}

// The slots in use or deleted that a table of `groups` groups holds at most: three quarters of them.
constexpr uint64_t ZKNameSlotLimit(uint32_t groups)
{
    return uint64_t{groups} * ZKNameGroup::kSlots / 4 * 3;
}

// The room for entries to make when `needed` are needed and `capacity` are there: at least double, at most what a
// 32-bit count numbers. Nothing when `needed` is more than that.
constexpr std::optional<uint32_t> ZKNameEntriesFor(uint32_t capacity, uint64_t needed)
{
    constexpr uint64_t kMostEntries = std::numeric_limits<uint32_t>::max();
    if (needed > kMostEntries)
        return std::nullopt;
    const uint64_t doubled = std::max<uint64_t>(uint64_t{capacity} * 2, kZKNameFewestGroups * ZKNameGroup::kSlots / 2);
    return static_cast<uint32_t>(std::min(std::max(needed, doubled), kMostEntries));
}
