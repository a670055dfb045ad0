// Ordering many runs of text by their UTF-16 code units, as an exact comparison orders them, without comparing whole
// keys at each step of the sort.
#include "exec/strings/unit_order.h"

#include "exec/strings/radix_sort.h"
#include "foundation/text/native.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>

namespace {

// The keys are sorted a few units at a time: first by their leading units packed into one integer, then each group
// that those leave equal by the next few, and so on. Comparing integers is cheap, and most groups are small after the
// first round, so that a shared start costs one pass instead of a unit-by-unit comparison at every step.
//
// A word holds four UTF-16 units or, when every key is native, eight native characters, each as its rank among the
// units that native characters stand for: the native set is not in the order of its units. A packing says how.
struct UnitPacking {
    static constexpr uint32_t kUnitsPerWord = 4;
    static constexpr uint32_t kUnitBits = 16;
    static constexpr bool kRanksNative = false;
};

struct NativePacking {
    static constexpr uint32_t kUnitsPerWord = 8;
    static constexpr uint32_t kUnitBits = 8;
    static constexpr bool kRanksNative = true;
};

struct Entry {
    uint64_t word;
    // The units of the key from the depth on, at most one more than a word holds: then the key goes on past it.
    uint32_t rest;
    uint32_t index;
};

struct Group {
    uint32_t begin;
    uint32_t end;
    uint32_t depth;
};

// Below this many entries a comparison sort is quicker than counting the bytes of every entry.
constexpr size_t kFewestForRadix = 256;

// One rank for each native character.
struct NativeRanks {
    std::array<uint8_t, kZKNativeToUnicodeTable.size()> ranks;
    // Whether every ASCII character ranks as its own code, so that a word of them packs as their bytes.
    bool asciiRanksAsItself;
};

// The rank of each native character among the units of all of them; characters with one unit share a rank.
const NativeRanks& nativeRanks()
{
    constexpr size_t kAsciiCount = 128;
    static const NativeRanks ranks = [] {
        auto units = kZKNativeToUnicodeTable;
        std::sort(units.begin(), units.end());
        const auto distinctEnd = std::unique(units.begin(), units.end());
        NativeRanks result{};
        for (size_t code = 0; code < result.ranks.size(); ++code) {
            const auto found = std::lower_bound(units.begin(), distinctEnd, kZKNativeToUnicodeTable[code]);
            result.ranks[code] = uint8_t(found - units.begin());
        }
        result.asciiRanksAsItself = true;
        for (size_t code = 0; code < kAsciiCount; ++code)
            result.asciiRanksAsItself = result.asciiRanksAsItself && result.ranks[code] == code;
        return result;
    }();
    return ranks;
}

// The first `count` characters, at most eight, as the bytes of a big-endian word with zeros after them. No byte past
// them is read: a shorter run is read as two words that overlap, or as its first, middle and last byte.
uint64_t loadBigEndian(const ZKNativeChar* chars, uint32_t count)
{
    constexpr uint32_t kWordBytes = sizeof(uint64_t);
    constexpr uint32_t kHalfBytes = sizeof(uint32_t);
    const auto load32 = [](const ZKNativeChar* at) {
        uint32_t word;
        std::memcpy(&word, at, sizeof(word));
        return uint64_t{__builtin_bswap32(word)};
    };
    const auto byteAt = [&](uint32_t position) {
        return uint64_t{chars[position]} << (kWordBytes - 1 - position) * CHAR_BIT;
    };
    if (count >= kWordBytes) {
        uint64_t word;
        std::memcpy(&word, chars, sizeof(word));
        return __builtin_bswap64(word);
    }
    if (count >= kHalfBytes)
        return load32(chars) << kHalfBytes * CHAR_BIT | load32(chars + count - kHalfBytes)
                                                            << (kWordBytes - count) * CHAR_BIT;
    if (count == 0)
        return 0;
    return byteAt(0) | byteAt(count / 2) | byteAt(count - 1);
}

// Whether a word of native characters holds only ASCII ones.
bool isAscii(uint64_t word)
{
    constexpr uint64_t kHighBits = 0x8080808080808080;
    return (word & kHighBits) == 0;
}

template <typename Packing>
class UnitSorter {
public:
    UnitSorter(std::span<const ZKTextView> keys, bool ascending)
        : m_keys(keys), m_ascending(ascending), m_ranks(nativeRanks())
    {}

    std::vector<uint32_t> order()
    {
        m_entries.resize(m_keys.size());
        for (uint32_t index = 0; index < m_entries.size(); ++index)
            m_entries[index].index = index;
        m_groups.push_back({0, uint32_t(m_entries.size()), 0});
        while (!m_groups.empty()) {
            const Group group = m_groups.back();
            m_groups.pop_back();
            sortGroup(group);
        }
        std::vector<uint32_t> indices(m_entries.size());
        std::ranges::transform(m_entries, indices.begin(), &Entry::index);
        return indices;
    }

private:
    // Within a group the entries stand in the order of their indices, as the earlier rounds left them.
    void sortGroup(Group group)
    {
        const std::span<Entry> entries(m_entries.data() + group.begin, group.end - group.begin);
        if (entries.size() < 2)
            return;
        for (;;) {
            pack(entries, group.depth);
            if (!allAlike(entries))
                break;
            if (entries.front().rest != restMark(kGoesOn))
                return;
            group.depth += Packing::kUnitsPerWord;
        }
        sortEntries(entries);
        queueLongerRuns(group);
    }

    void sortEntries(std::span<Entry> entries)
    {
        // The entries stand in the order of their indices, which the radix sort keeps among equal ones. Its digits
        // are the rest and then the word's bytes from the lowest.
        if (entries.size() >= kFewestForRadix) {
            return ZKRadixSort<sizeof(uint64_t) + 1>(entries, m_spare, [](const Entry& entry, size_t digit) {
                return digit == 0 ? entry.rest
                                  : uint32_t(entry.word >> ((digit - 1) * kZKRadixDigitBits) & (kZKRadixBuckets - 1));
            });
        }
        std::ranges::sort(entries, [](const Entry& left, const Entry& right) {
            if (left.word != right.word)
                return left.word < right.word;
            if (left.rest != right.rest)
                return left.rest < right.rest;
            return left.index < right.index;
        });
    }

    // Each run of entries that stay equal and go on is sorted further in a later round.
    void queueLongerRuns(Group group)
    {
        for (uint32_t begin = group.begin; begin < group.end;) {
            uint32_t end = begin + 1;
            while (end < group.end && alike(m_entries[begin], m_entries[end]))
                ++end;
            if (end - begin > 1 && m_entries[begin].rest == restMark(kGoesOn))
                m_groups.push_back({begin, end, group.depth + Packing::kUnitsPerWord});
            begin = end;
        }
    }

    void pack(std::span<Entry> entries, uint32_t depth) const
    {
        for (Entry& entry : entries) {
            const ZKTextView key = m_keys[entry.index];
            const uint32_t rest = key.length() - std::min(depth, key.length());
            const uint64_t word =
                key.isNative() ? packed(key.nativeChars() + depth, rest) : packed(key.units() + depth, rest);
            entry.word = m_ascending ? word : ~word;
            entry.rest = restMark(std::min(rest, kGoesOn));
        }
    }

    // A key that ends packs zeros: it sorts before any longer key with the same units, and `rest` tells it from a key
    // that holds units of rank 0 there.
    uint64_t packed(const ZKNativeChar* chars, uint32_t rest) const
    {
        if constexpr (Packing::kRanksNative) {
            const uint64_t bytes = loadBigEndian(chars, std::min(rest, Packing::kUnitsPerWord));
            if (isAscii(bytes) && m_ranks.asciiRanksAsItself)
                return bytes;
        }
        return packedUnits(chars, rest);
    }
    uint64_t packed(const ZKUniChar* units, uint32_t rest) const { return packedUnits(units, rest); }

    template <typename Unit>
    uint64_t packedUnits(const Unit* units, uint32_t rest) const
    {
        const uint32_t count = std::min(rest, Packing::kUnitsPerWord);
        uint64_t word = 0;
        for (uint32_t at = 0; at < count; ++at)
            word = word << Packing::kUnitBits | unitOf(units[at]);
        for (uint32_t at = count; at < Packing::kUnitsPerWord; ++at)
            word <<= Packing::kUnitBits;
        return word;
    }

    uint64_t unitOf(ZKNativeChar code) const
    {
        if constexpr (Packing::kRanksNative)
            return m_ranks.ranks[code];
        return ZKNativeCharToUnicode(code);
    }
    static uint64_t unitOf(ZKUniChar unit) { return unit; }

    // Descending order reverses the keys but not the order among equal ones, so only the keys are inverted.
    uint32_t restMark(uint32_t rest) const { return m_ascending ? rest : kGoesOn - rest; }

    static bool alike(const Entry& left, const Entry& right)
    {
        return left.word == right.word && left.rest == right.rest;
    }

    static bool allAlike(std::span<const Entry> entries)
    {
        return std::ranges::all_of(entries, [&](const Entry& entry) { return alike(entry, entries.front()); });
    }

    // What `Entry::rest` says of a key that goes on past the packed units, so that the next round must look further.
    static constexpr uint32_t kGoesOn = Packing::kUnitsPerWord + 1;

    std::span<const ZKTextView> m_keys;
    bool m_ascending;
    const NativeRanks& m_ranks;
    std::vector<Entry> m_entries;
    // The radix sort's second buffer.
    std::vector<Entry> m_spare;
    std::vector<Group> m_groups;
};

} // namespace

std::vector<uint32_t> ZKUnitOrder(std::span<const ZKTextView> keys, ZKSortOrder order)
{
    const bool ascending = order == ZKSortOrder::Ascending;
    if (std::ranges::all_of(keys, &ZKTextView::isNative))
        return UnitSorter<NativePacking>(keys, ascending).order();
    return UnitSorter<UnitPacking>(keys, ascending).order();
}
