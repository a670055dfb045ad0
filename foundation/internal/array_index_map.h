// Where the index keys of a large array lie among its entries, filed by their numbers. While the newest keys of the
// array wait for their slots, a store or fetch by index finds its entry here, or learns that the index is missing,
// without the slots and without the hash of the index's digits, which the slots go by. An index is filed at its own
// number, folded into the map, so that the indexes of a loop that counts, by one or by a step, lie in order in memory.
#pragma once

#include "foundation/memory.h"

#include <cassert>
#include <cstdint>
#include <optional>

class ZKArrayIndexMap {
public:
    ZKArrayIndexMap() = default;
    // The pages of a large map go back to the kernel at once. A map is mostly dropped as the keys take their slots,
    // which then fill more memory than the map did, and the heap keeps what it is given back (allocator.cpp).
    ~ZKArrayIndexMap();
    ZKArrayIndexMap(const ZKArrayIndexMap&) = delete;
    ZKArrayIndexMap& operator=(const ZKArrayIndexMap&) = delete;

    // The entry of the index, if it is filed. The map keeps only the numbers of the entries: `indexOf` answers the
    // index that an entry holds, which a found index reads anyway for its value.
    template <typename IndexOf>
    std::optional<uint32_t> find(int32_t index, IndexOf indexOf) const
    {
        for (uint32_t place = homeOf(index);; place = (place + 1) & m_mask) {
            const uint32_t reference = m_slots[place];
            if (reference == kEmpty)
                return std::nullopt;
            if (indexOf(reference - 1) == index)
                return reference - 1;
        }
    }

    // Makes the map empty, with room for `count` indexes. False, with the map as it was, when it gets no room.
    bool reserve(uint32_t count);
    bool hasRoomForOneMore() const { return (m_count + 1) * kLoadDivisor <= m_mask + 1; }
    // How many indexes are filed.
    uint32_t count() const { return m_count; }

    // Files the entry of an index that is not filed yet, in a map that has room for it. False when the search for a
    // free slot ran so far that the indexes crowd together: the map is then of no more use, and is to be dropped.
    bool add(int32_t index, uint32_t entry)
    {
        assert(hasRoomForOneMore());
        uint32_t place = homeOf(index);
        for (uint32_t searched = 0; m_slots[place] != kEmpty; ++searched, place = (place + 1) & m_mask) {
            if (searched == kLongestSearch)
                return false;
        }
        m_slots[place] = entry + 1;
        ++m_count;
        return true;
    }

    // Asks for the slot where a search for the index starts.
    void prefetch(int32_t index) const { __builtin_prefetch(&m_slots[homeOf(index)]); }

private:
    static constexpr uint32_t kEmpty = 0;
    // A map is kept at most half full, so that most searches end at their first slot or the next.
    static constexpr uint32_t kLoadDivisor = 2;
    // Indexes whose search for a free slot runs further than this crowd together in the map, which would make every
    // search of theirs as long: the map gives way to the table's own slots.
    static constexpr uint32_t kLongestSearch = 64;

    // Indexes that go beyond the map are folded into it by their higher bits, so that those that differ only there,
    // such as multiples of a large power of two, spread over it.
    uint32_t homeOf(int32_t index) const
    {
        const auto number = static_cast<uint32_t>(index);
        return (number ^ number >> m_shift) & m_mask;
    }

    // The entries' numbers plus one, or kEmpty.
    ZKBlockPtr<uint32_t> m_slots;
    uint32_t m_mask = 0;
    uint32_t m_shift = 0;
    uint32_t m_count = 0;
};
