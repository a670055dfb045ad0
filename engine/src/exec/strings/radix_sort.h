// A stable sort of entries by small integer digits, the least significant first, for keys that many entries share
// most of.
#pragma once

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <numeric>
#include <span>
#include <vector>

inline constexpr unsigned kZKRadixDigitBits = CHAR_BIT;
inline constexpr size_t kZKRadixBuckets = size_t{1} << kZKRadixDigitBits;

// Sorts the entries by `digitOf(entry, digit)` for each digit below kDigits, digit 0 the least significant, each
// below kZKRadixBuckets. Equal entries keep their order. A digit that all entries share costs no pass. `spare` is
// the second buffer, kept by the caller for the next sort.
template <size_t kDigits, typename Entry, typename DigitOf>
void ZKRadixSort(std::span<Entry> entries, std::vector<Entry>& spare, DigitOf digitOf)
{
    if (entries.empty())
        return;
    std::vector<std::array<uint32_t, kZKRadixBuckets>> counts(kDigits);
    for (const Entry& entry : entries) {
        for (size_t digit = 0; digit < kDigits; ++digit)
            ++counts[digit][digitOf(entry, digit)];
    }
    spare.resize(entries.size());
    std::span<Entry> from = entries;
    std::span<Entry> to(spare);
    for (size_t digit = 0; digit < kDigits; ++digit) {
        std::array<uint32_t, kZKRadixBuckets>& starts = counts[digit];
        if (starts[digitOf(from.front(), digit)] == from.size())
            continue;
        std::exclusive_scan(starts.begin(), starts.end(), starts.begin(), 0u);
        for (const Entry& entry : from)
            to[starts[digitOf(entry, digit)]++] = entry;
        std::swap(from, to);
    }
    if (from.data() != entries.data())
        std::ranges::copy(from, entries.begin());
}
