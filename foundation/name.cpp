// Names: interned strings.
#include "foundation/name.h"

#include "foundation/error.h"
#include "foundation/internal/allocator.h"
#include "foundation/internal/kinds.h"
#include "foundation/internal/name_groups.h"
#include "foundation/internal/store_hint.h"
#include "foundation/internal/unaligned.h"
#include "foundation/memory.h"
#include "foundation/ref.h"
#include "foundation/string.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <vector>

ZKNameRef kZKEmptyName;
ZKNameRef kZKTrueName;
ZKNameRef kZKFalseName;

namespace {

bool isIndexName(ZKNameRef name)
{
    return (name->flags & kZKNameFlagIndex) != 0;
}

// Text names are filed under their caseless hash, whose low bits pick the slot.
uint32_t spreadHash(uint32_t hash)
{
    constexpr uint32_t kGoldenRatio = 0x9E3779B9;
    return (hash * kGoldenRatio) >> 8 ^ hash;
}

// Index names outside the run are filed under their number, mixed so that numbers a power of two apart do not pile
// up in one cluster.
uint32_t spreadIndex(uint32_t index)
{
    constexpr uint32_t kGoldenRatio = 0x9E3779B9;
    const uint32_t mixed = index * kGoldenRatio;
    return mixed ^ mixed >> 16;
}

// An open-addressed table in two parts. The names lie in an array of entries, densely and in the order they were
// added, each with the number that it is filed under and its slot. The slots lie in groups that are searched one after
// another (name_groups.h); a slot holds only the number of its entry. What is read and written at random is mostly one
// line of the cache for each name made, found or dropped. A change of size reads the entries in order and no name:
// names lie all over memory.
//
// A table too large for the cache has beside each group a word with bits set for the names whose search starts there,
// an eighth of a group's size, so that most searches for a name that is not there end without reading a group. A new
// name that such a search let through does not take its slot at once: the last few wait in the entries and take
// theirs together, so that their waits for a group overlap. Bits are not cleared when a name goes, since others may
// share them; the words are made anew once many names have gone.
//
// A large array lets go of its names newest first, and so a name that goes is mostly the last entry. It goes at once,
// but its slot is cleared only before the table is next searched or changed, all such slots together and in order; a
// table that the names leave nearly empty shrinks first, and their slots are never read.
template <uint32_t (*Spread)(uint32_t filing)>
class NameTable {
public:
    bool initialize() { return m_groups || resize(kZKNameFewestGroups); }

    // The first name filed under the number that satisfies the test, or null.
    template <typename Matches>
    ZKNameRef find(uint32_t filing, Matches matches)
    {
        clearGoneSlots();
        const uint32_t home = homeOf(filing);
        if (m_filter && !mayHold(home, filing))
            return nullptr;
        if (ZKNameRef name = findPlaced(home, filing, matches))
            return name;
        return m_placed == m_count ? nullptr : findWaiting(filing, matches);
    }

    // Whether add() may be called; false when out of memory. A table that cannot grow still takes names while it has
    // an empty slot to end each search.
    bool makeRoom() { return makeRoomFor(1); }

    bool makeRoomFor(uint32_t added)
    {
        clearGoneSlots();
        const uint64_t used = uint64_t{m_count} + m_deletedCount + added;
        return hasEntriesFor(added) && (used <= ZKNameSlotLimit(m_mask + 1) ||
                                        resize(ZKNameGroupsFor(uint64_t{m_count} + added)) || used < slotCount());
    }

    template <typename Visit>
    void forEach(Visit visit) const
    {
        for (const Entry& entry : std::span(m_entries, m_count))
            visit(entry.name);
    }

    // Files a name that is not in the table yet. It takes the first slot of its search that is not in use, so that a
    // name that is made and dropped over and over takes the slot that it left, once the names before it have theirs.
    void add(ZKNameRef name, uint32_t filing)
    {
        assert(m_goneEnd == m_count);
        m_entries[m_count] = {filing, 0, name};
        if (!m_filter) {
            place(m_count);
            m_placed = m_goneEnd = ++m_count;
            return;
        }
        // Making the words anew reads the entries and writes the words, and so waits for as many removals.
        if (m_goneSinceFilter > (uint64_t{m_count} + m_mask + 1) / 2)
            refilter();
        mark(filing);
        __builtin_prefetch(&m_groups[homeOf(filing)], 1);
        m_goneEnd = ++m_count;
        if (m_count - m_placed == kMostWaiting)
            placeWaiting();
    }

    void remove(ZKNameRef name, uint32_t filing)
    {
        // Entries move below, and a moved one finds its slot by itself. Mostly none waits.
        if (m_placed != m_count)
            placeWaiting();
        ++m_goneSinceFilter;
        if (m_entries[m_count - 1].name == name) {
            // The last entry goes without its slot being read. The slot is cleared before the next search or change
            // of the table, or never, when the table shrinks first: a large array lets go of its names newest first.
            m_placed = --m_count;
        } else {
            clearGoneSlots();
            // The name made before the last one, such as the key of the pass before in a walk over an array's keys,
            // is told by its entry, which knows its slot, without a search.
            const bool isLastButOne = m_count >= 2 && m_entries[m_count - 2].name == name;
            const uint32_t slot = isLastButOne ? m_entries[m_count - 2].slot : slotOf(name, filing);
            clearSlot(slot);
            closeEntries(m_groups[slot >> kZKNameSlotBits].entries[slot & kSlotMask]);
        }

        // Shrinking late spares the names that die with a large array from being moved on their way out.
        constexpr uint32_t kSparseRatio = 64;
        if (m_count < slotCount() / kSparseRatio && m_mask + 1 > kZKNameFewestGroups &&
            resize(ZKNameGroupsFor(m_count)) && ZKNameSlotLimit(m_mask + 1) < m_entryCapacity)
            resizeEntries(static_cast<uint32_t>(ZKNameSlotLimit(m_mask + 1)));
    }

    uint32_t deletedCount()
    {
        clearGoneSlots();
        return m_deletedCount;
    }

    // Whether every slot in use holds an entry that has it for its slot, and every entry with a slot is so held.
    bool slotsMatchEntries()
    {
        clearGoneSlots();
        uint64_t slotsInUse = 0;
        for (const ZKNameGroup& group : std::span(m_groups, m_mask + 1))
            slotsInUse += std::popcount(~group.available() & ZKNameGroup::kAllSlots);
        const auto holdsItsEntry = [this](uint32_t entry) {
            const uint32_t slot = m_entries[entry].slot;
            const ZKNameGroup& group = m_groups[slot >> kZKNameSlotBits];
            return (group.tags[slot & kSlotMask] & ZKNameGroup::kInUse) != 0 &&
                   group.entries[slot & kSlotMask] == entry;
        };
        for (uint32_t entry = 0; entry < m_placed; ++entry) {
            if (!holdsItsEntry(entry))
                return false;
        }
        return slotsInUse == m_placed;
    }

    // Asks for what a removal of a name filed under the number reads. While the last entries go, that is no group.
    void prefetchHome(uint32_t filing) const
    {
        if (m_goneEnd == m_count)
            __builtin_prefetch(&m_groups[homeOf(filing)], 1);
    }

    // Literals are cached where they are used and outlive the library, so the table stays while it has entries.
    void freeIfEmpty()
    {
        if (m_count != 0)
            return;
        ZKMemoryDelete(std::exchange(m_block, nullptr));
        ZKMemoryDeallocate(std::exchange(m_entries, nullptr));
        m_groups = nullptr;
        m_filter = nullptr;
        m_mask = 0;
        m_placed = 0;
        m_deletedCount = 0;
        m_goneSinceFilter = 0;
        m_goneEnd = 0;
        m_entryCapacity = 0;
    }

private:
    // An entry knows its slot, so that moving it repoints the slot without a search.
    struct Entry {
        uint32_t filing;
        uint32_t slot;
        ZKNameRef name;
    };

    static constexpr uint32_t kSlotMask = (1u << kZKNameSlotBits) - 1;
    // Enough for the waits of the names that wait to overlap, and few enough to look through quickly.
    static constexpr uint32_t kMostWaiting = 16;
    // A table that stays in the cache has no waits to overlap, and its names take their slots at once, without words.
    static constexpr uint32_t kFewestGroupsToWait = 1u << 15;

    // The byte of a slot that is in use has its top bit set, and below it the top bits of the spread filing number,
    // which the group's place does not tell until the table has tens of millions of groups.
    static constexpr unsigned kTagBits = 7;
    static constexpr unsigned kTagShift = std::numeric_limits<uint32_t>::digits - kTagBits;
    static_assert(ZKNameGroup::kInUse == 1u << kTagBits);

    static uint8_t tagOf(uint32_t filing)
    {
        return static_cast<uint8_t>(ZKNameGroup::kInUse | Spread(filing) >> kTagShift);
    }

    // Three bits of a group's word, chosen by bits of the filing number that the group's place does not use. With
    // the eight or so names of a full group, three let fewer searches through than two do.
    static uint64_t filterBitsOf(uint32_t filing)
    {
        constexpr uint64_t kGoldenRatio = 0x9E3779B97F4A7C15;
        constexpr unsigned kBitsPerName = 3;
        constexpr unsigned kBitIndexBits = std::countr_zero(unsigned{std::numeric_limits<uint64_t>::digits});
        constexpr uint64_t kBitIndexMask = (uint64_t{1} << kBitIndexBits) - 1;
        const uint64_t mixed = filing * kGoldenRatio;
        uint64_t bits = 0;
        for (unsigned bit = 1; bit <= kBitsPerName; ++bit)
            bits |=
                uint64_t{1} << (mixed >> (std::numeric_limits<uint64_t>::digits - bit * kBitIndexBits) & kBitIndexMask);
        return bits;
    }

    uint32_t homeOf(uint32_t filing) const { return Spread(filing) & m_mask; }

    bool mayHold(uint32_t home, uint32_t filing) const
    {
        const uint64_t bits = filterBitsOf(filing);
        return (m_filter[home] & bits) == bits;
    }

    void mark(uint32_t filing) { m_filter[homeOf(filing)] |= filterBitsOf(filing); }
    uint64_t slotCount() const { return uint64_t{m_mask + 1} * ZKNameGroup::kSlots; }

    template <typename Matches>
    ZKNameRef findPlaced(uint32_t home, uint32_t filing, Matches matches) const
    {
        const uint8_t tag = tagOf(filing);
        for (uint32_t index = home;; index = (index + 1) & m_mask) {
            const ZKNameGroup& group = m_groups[index];
            for (uint32_t candidates = group.matching(tag); candidates != 0; candidates &= candidates - 1) {
                const Entry& entry = m_entries[group.entries[std::countr_zero(candidates)]];
                if (entry.filing == filing && matches(entry.name))
                    return entry.name;
            }
            if (group.hasEmpty())
                return nullptr;
        }
    }

    template <typename Matches>
    ZKNameRef findWaiting(uint32_t filing, Matches matches) const
    {
        for (const Entry& entry : std::span(m_entries + m_placed, m_count - m_placed)) {
            if (entry.filing == filing && matches(entry.name))
                return entry.name;
        }
        return nullptr;
    }

    // The slot of a name that is in the table and has its slot.
    uint32_t slotOf(ZKNameRef name, uint32_t filing) const
    {
        const uint8_t tag = tagOf(filing);
        for (uint32_t index = homeOf(filing);; index = (index + 1) & m_mask) {
            const ZKNameGroup& group = m_groups[index];
            for (uint32_t candidates = group.matching(tag); candidates != 0; candidates &= candidates - 1) {
                const uint32_t slot = std::countr_zero(candidates);
                if (m_entries[group.entries[slot]].name == name)
                    return index << kZKNameSlotBits | slot;
            }
        }
    }

    // Gives the waiting names their slots. Each asked for its group as it began to wait.
    void placeWaiting()
    {
        const uint32_t count = m_count;
        for (uint32_t entry = m_placed; entry < count; ++entry)
            place(entry);
        m_placed = count;
    }

    // Files the entry in the first slot of the search for its filing number that is not in use.
    void place(uint32_t entry)
    {
        const uint32_t filing = m_entries[entry].filing;
        uint32_t index = homeOf(filing);
        uint32_t available = 0;
        while ((available = m_groups[index].available()) == 0)
            index = (index + 1) & m_mask;
        ZKNameGroup& group = m_groups[index];
        const uint32_t slot = std::countr_zero(available);
        if (group.tags[slot] == ZKNameGroup::kDeleted)
            --m_deletedCount;
        group.tags[slot] = tagOf(filing);
        group.entries[slot] = entry;
        m_entries[entry].slot = index << kZKNameSlotBits | slot;
    }

    // Marks a slot whose name has gone as not in use. No search has gone past a group that has an empty slot, and so
    // the slot can be empty again; and since a group that has none keeps none, the order of removals does not matter.
    void clearSlot(uint32_t slot)
    {
        ZKNameGroup& group = m_groups[slot >> kZKNameSlotBits];
        const bool hasEmpty = group.hasEmpty();
        group.tags[slot & kSlotMask] = hasEmpty ? ZKNameGroup::kEmpty : ZKNameGroup::kDeleted;
        m_deletedCount += hasEmpty ? 0 : 1;
    }

    // Clears the slots of the entries that went from the end, each group asked for some entries before.
    void clearGoneSlots()
    {
        constexpr uint32_t kAhead = 16;
        for (uint32_t entry = m_count; entry < m_goneEnd; ++entry) {
            if (entry + kAhead < m_goneEnd)
                __builtin_prefetch(&m_groups[m_entries[entry + kAhead].slot >> kZKNameSlotBits], 1);
            clearSlot(m_entries[entry].slot);
        }
        m_goneEnd = m_count;
    }

    // Moves the last entry into the one that a removal left, so that the entries stay dense. Every entry has its slot.
    void closeEntries(uint32_t hole)
    {
        const uint32_t last = --m_count;
        m_placed = m_count;
        m_goneEnd = m_count;
        if (hole == last)
            return;
        m_entries[hole] = m_entries[last];
        const uint32_t slot = m_entries[hole].slot;
        m_groups[slot >> kZKNameSlotBits].entries[slot & kSlotMask] = hole;
    }

    // Sets the bits of the names that are there, and only those.
    void refilter()
    {
        std::fill_n(m_filter, m_mask + 1, 0);
        for (const Entry& entry : std::span(m_entries, m_count))
            mark(entry.filing);
        m_goneSinceFilter = 0;
    }

    bool hasEntriesFor(uint32_t added)
    {
        const uint64_t needed = uint64_t{m_count} + added;
        if (needed <= m_entryCapacity)
            return true;
        const std::optional<uint32_t> capacity = ZKNameEntriesFor(m_entryCapacity, needed);
        return capacity ? resizeEntries(*capacity) : ZKErrorThrowOutOfMemory();
    }

    // Keeps the entries that are there; those after them are not read before they are written.
    bool resizeEntries(uint32_t capacity)
    {
        if (capacity == m_entryCapacity || !ZKMemoryReallocate(m_entries, size_t{capacity} * sizeof(Entry), m_entries))
            return false;
        m_entryCapacity = capacity;
        return true;
    }

    // The groups lie on lines of the cache, in a block that has room to place them so, and their words after them.
    bool resize(uint32_t groups)
    {
        if (groups == 0)
            return ZKErrorThrowOutOfMemory();
        void* block = nullptr;
        const size_t groupBytes = sizeof(ZKNameGroup) + (groups >= kFewestGroupsToWait ? sizeof(uint64_t) : 0);
        size_t bytes = size_t{groups} * groupBytes + alignof(ZKNameGroup);
        if (!ZKMemoryNew(bytes, block))
            return false;
        const ZKBlockPtr<std::byte> old(static_cast<std::byte*>(std::exchange(m_block, block)));
        m_groups =
            static_cast<ZKNameGroup*>(std::align(alignof(ZKNameGroup), bytes - alignof(ZKNameGroup), block, bytes));
        m_filter = groups >= kFewestGroupsToWait ? reinterpret_cast<uint64_t*>(m_groups + groups) : nullptr;
        m_mask = groups - 1;
        m_deletedCount = 0;
        refile();
        return true;
    }

    // Files the entries anew, in order. The place of each is asked for some entries before it is taken, so that in a
    // table out in memory the waits overlap.
    void refile()
    {
        constexpr uint32_t kAhead = 16;
        for (uint32_t entry = 0; entry < m_count; ++entry) {
            if (entry + kAhead < m_count)
                __builtin_prefetch(&m_groups[homeOf(m_entries[entry + kAhead].filing)], 1);
            place(entry);
            if (m_filter)
                mark(m_entries[entry].filing);
        }
        m_placed = m_count;
        m_goneEnd = m_count;
        m_goneSinceFilter = 0;
    }

    void* m_block = nullptr;
    ZKNameGroup* m_groups = nullptr;
    uint64_t* m_filter = nullptr;
    Entry* m_entries = nullptr;
    uint32_t m_mask = 0;
    uint32_t m_count = 0;
    // The entries below this have their slots; those from it on wait.
    uint32_t m_placed = 0;
    uint32_t m_deletedCount = 0;
    // The names removed since the words were last made.
    uint32_t m_goneSinceFilter = 0;
    // The entries from `m_count` up to this went from the end, and their slots are still marked in use.
    uint32_t m_goneEnd = 0;
    uint32_t m_entryCapacity = 0;
};

// Index names from 0 up to a bound lie in a plain array, by number, so that a loop over consecutive keys reads it in
// order and a name that dies clears one pointer; the others are filed in a table. The bound doubles while the array
// stays at least a quarter full, and falls when it is nearly empty.
//
// One name beyond the bound may lie apart from the table, loose: the name that a walk over the keys of a large array
// renames from pass to pass, which then takes no filing at all.
class IndexNameTable {
public:
    // Where a new name beyond the bound goes.
    enum class Placement : bool { Filed, LooseWhenFree };

    bool initialize() { return m_others.initialize() && (m_run || resizeRun(kSmallestRun)); }

    ZKNameRef find(int32_t index)
    {
        if (inRun(index))
            return m_run[index];
        if (m_loose && m_loose->index == index)
            return m_loose;
        // The filing number is the index itself, so the first name under it is the one.
        return m_others.find(static_cast<uint32_t>(index), [](ZKNameRef) { return true; });
    }

    // Files the name in the table if it is the loose one, so that the next may take its place. Nothing changes when
    // out of memory.
    void fileIfLoose(ZKNameRef name)
    {
        if (name == m_loose && m_others.makeRoom())
            m_others.add(std::exchange(m_loose, nullptr), static_cast<uint32_t>(name->index));
    }

    // Gives the loose name an index beyond the bound that no name has. False for any other name or index, which
    // changes nothing.
    bool renameLoose(ZKNameRef name, int32_t index)
    {
        if (name != m_loose || inRun(index))
            return false;
        name->index = index;
        return true;
    }

    // Whether add() may be called for the index; false when out of memory.
    bool makeRoom(int32_t index)
    {
        if (inRun(index))
            return true;
        if (index >= 0 && static_cast<uint32_t>(index) < m_runLength * 2 && m_runCount >= m_runLength / 4 &&
            resizeRun(m_runLength * 2) && inRun(index))
            return true;
        return m_others.makeRoom();
    }

    void add(ZKNameRef name, Placement placement = Placement::Filed)
    {
        if (inRun(name->index)) {
            m_run[name->index] = name;
            ++m_runCount;
        } else if (placement == Placement::LooseWhenFree && !m_loose) {
            m_loose = name;
        } else {
            m_others.add(name, static_cast<uint32_t>(name->index));
        }
    }

    void remove(ZKNameRef name)
    {
        if (name == m_loose) {
            m_loose = nullptr;
            return;
        }
        if (!inRun(name->index))
            return m_others.remove(name, static_cast<uint32_t>(name->index));
        m_run[name->index] = nullptr;
        constexpr uint32_t kSparseRatio = 64;
        if (--m_runCount < m_runLength / kSparseRatio && m_runLength > kSmallestRun)
            resizeRun(std::max(kSmallestRun, std::bit_ceil(m_runCount * kSparseRatio / 4)));
    }

    bool slotsMatchEntries() { return m_others.slotsMatchEntries(); }

    void freeIfEmpty()
    {
        m_others.freeIfEmpty();
        if (m_runCount != 0)
            return;
        ZKMemoryDeleteArray(std::exchange(m_run, nullptr));
        m_runLength = 0;
    }

private:
    static constexpr uint32_t kSmallestRun = 4096;

    bool inRun(int32_t index) const { return static_cast<uint32_t>(index) < m_runLength; }

    // Moves the names that cross the new bound between the run and the table; changes nothing when out of memory.
    bool resizeRun(uint32_t length) { return length > m_runLength ? growRun(length) : shrinkRun(length); }

    bool growRun(uint32_t length)
    {
        uint32_t count = m_runLength;
        if (!ZKMemoryResizeArray(length, m_run, count))
            return false;
        const uint32_t oldLength = std::exchange(m_runLength, length);
        std::vector<ZKNameRef> crossing;
        m_others.forEach([&](ZKNameRef name) {
            if (name->index >= 0 && static_cast<uint32_t>(name->index) >= oldLength && inRun(name->index))
                crossing.push_back(name);
        });
        for (ZKNameRef name : crossing) {
            m_others.remove(name, static_cast<uint32_t>(name->index));
            add(name);
        }
        if (m_loose && inRun(m_loose->index))
            add(std::exchange(m_loose, nullptr));
        return true;
    }

    bool shrinkRun(uint32_t length)
    {
        const std::span<ZKNameRef> leaving(m_run + length, m_runLength - length);
        const auto leavingCount =
            static_cast<uint32_t>(std::count_if(leaving.begin(), leaving.end(), [](ZKNameRef name) { return name; }));
        if (!m_others.makeRoomFor(leavingCount))
            return false;
        m_runLength = length;
        for (ZKNameRef name : leaving) {
            if (name) {
                --m_runCount;
                m_others.add(name, static_cast<uint32_t>(name->index));
            }
        }
        uint32_t count = static_cast<uint32_t>(leaving.size()) + length;
        ZKMemoryResizeArray(length, m_run, count);
        return true;
    }

    NameTable<spreadIndex> m_others;
    // Beyond the bound, and so never in the run.
    ZKNameRef m_loose = nullptr;
    ZKNameRef* m_run = nullptr;
    uint32_t m_runLength = 0;
    uint32_t m_runCount = 0;
};

constinit NameTable<spreadHash> textNames;
constinit IndexNameTable indexNames;

// The decimal spelling of an index.
class IndexText {
public:
    static constexpr uint32_t kMaxLength = sizeof("-2147483648") - 1;

    explicit IndexText(int32_t index) : m_length(std::to_chars(m_chars, m_chars + kMaxLength, index).ptr - m_chars) {}

    ZKTextView view() const { return ZKTextView(std::string_view(m_chars, m_length)); }

private:
    char m_chars[kMaxLength];
    size_t m_length;
};

// parseIndex() for text that starts with a character no greater than '9'. Digits and the minus sign are the same
// codes in native characters as in UTF-16, so the text is read as it lies.
[[gnu::noinline]] std::optional<int32_t> parseDigits(ZKTextView text)
{
    if (text.length() > IndexText::kMaxLength)
        return std::nullopt;
    return text.visit([](auto units) -> std::optional<int32_t> {
        const bool negative = units.front() == '-';
        const auto digits = units.subspan(negative ? 1 : 0);
        if (digits.empty() || (digits.front() == '0' && units.size() > 1))
            return std::nullopt;
        constexpr int64_t kRadix = 10;
        int64_t value = 0;
        for (const auto digit : digits) {
            if (digit < '0' || digit > '9')
                return std::nullopt;
            value = value * kRadix + (digit - '0');
        }
        value = negative ? -value : value;
        return std::in_range<int32_t>(value) ? std::optional(static_cast<int32_t>(value)) : std::nullopt;
    });
}

// The integer that the text spells as "%d" would. No other text equals such a spelling, whatever its case or form.
std::optional<int32_t> parseIndex(ZKTextView text)
{
    // Most names start with a letter, which is told without a call.
    if (text.isEmpty() || text[0] > '9')
        return std::nullopt;
    return parseDigits(text);
}

constexpr ZKHash kFnvOffsetBasis = 0x811C9DC5;

// The rounds of ZKStringHash for one folded ASCII character. The second byte of each character is zero, so its round
// is only a multiplication.
constexpr ZKHash hashAsciiChar(ZKHash hash, ZKNativeChar folded)
{
    constexpr ZKHash kFnvPrime = 0x01000193;
    return (hash ^ folded) * (kFnvPrime * kFnvPrime);
}

// What ZKStringHash gives for folded comparison, for ASCII text only, without the need for a string.
std::optional<ZKHash> hashAscii(ZKTextView text)
{
    if (!text.isNative())
        return std::nullopt;

    ZKHash hash = kFnvOffsetBasis;
    ZKNativeChar allBits = 0;
    for (ZKNativeChar code : std::span(text.nativeChars(), text.length())) {
        allBits |= code;
        hash = hashAsciiChar(hash, ZKNativeCharLowercase(code));
    }
    return allBits < kZKAsciiLimit ? std::optional(hash) : std::nullopt;
}

// The hash of an index's spelling, digit by digit. Kept out of line, for its callers' quick ways round it.
[[gnu::noinline]] ZKHash hashDigits(int32_t index)
{
    constexpr uint32_t kRadix = 10;
    char digits[IndexText::kMaxLength];
    char* const end = std::end(digits);
    char* first = end;
    uint32_t magnitude = index < 0 ? 0u - static_cast<uint32_t>(index) : static_cast<uint32_t>(index);
    do {
        *--first = static_cast<char>('0' + magnitude % kRadix);
        magnitude /= kRadix;
    } while (magnitude != 0);

    ZKHash hash = index < 0 ? hashAsciiChar(kFnvOffsetBasis, '-') : kFnvOffsetBasis;
    for (; first != end; ++first)
        hash = hashAsciiChar(hash, static_cast<ZKNativeChar>(*first));
    return hash;
}

ZKHash hashSpelling(ZKStringRef string)
{
    const std::optional<ZKHash> hash = hashAscii(ZKStringGetView(string));
    return hash ? *hash : ZKStringHash(string, kZKStringOptionCompareFolded);
}

// Whether the first and the last word of the two spellings agree; the words overlap when the length is not twice that
// of a word.
template <typename Word>
bool haveSameEnds(const ZKNativeChar* left, const ZKNativeChar* right, uint32_t length)
{
    const uint32_t last = length - sizeof(Word);
    return ((ZKLoadUnaligned<Word>(left) ^ ZKLoadUnaligned<Word>(right)) |
            (ZKLoadUnaligned<Word>(left + last) ^ ZKLoadUnaligned<Word>(right + last))) == 0;
}

// Most spellings are short, and so are compared in place by a word or two; longer ones a word at a time, without a
// call: the search for a name compares spellings within its loop over groups, and a call there would send what the
// loop keeps in registers to memory, to be read back on the way to the next group and on the way to the first.
bool haveSameNativeChars(const ZKNativeChar* left, const ZKNativeChar* right, uint32_t length)
{
    if (length >= sizeof(uint64_t) && length <= 2 * sizeof(uint64_t))
        return haveSameEnds<uint64_t>(left, right, length);
    if (length >= sizeof(uint32_t) && length < sizeof(uint64_t))
        return haveSameEnds<uint32_t>(left, right, length);
    if (length < sizeof(uint32_t))
        return std::equal(left, left + length, right);
    for (uint32_t position = 0; position + sizeof(uint64_t) < length; position += sizeof(uint64_t)) {
        if (ZKLoadUnaligned<uint64_t>(left + position) != ZKLoadUnaligned<uint64_t>(right + position))
            return false;
    }
    const uint32_t last = length - sizeof(uint64_t);
    return ZKLoadUnaligned<uint64_t>(left + last) == ZKLoadUnaligned<uint64_t>(right + last);
}

bool haveSameUnits(ZKTextView left, ZKTextView right)
{
    if (left.length() != right.length())
        return false;
    if (left.isNative() && right.isNative())
        return haveSameNativeChars(left.nativeChars(), right.nativeChars(), left.length());
    for (uint32_t position = 0; position < left.length(); ++position) {
        if (left[position] != right[position])
            return false;
    }
    return true;
}

// What a search for a spelling found: its name, or else whether any name is filed under its hash. Only such a name
// can be the key of the spelling's caseless group.
struct SpellingSearch {
    ZKNameRef name = nullptr;
    bool hashIsFiled = false;
};

// Whether a name filed under the spelling's hash has the spelling; notes that some name is filed so. Inlined whole,
// so that the search's loop over groups makes no call.
struct SpellingMatch {
    ZKTextView text;
    bool& hashIsFiled;

    [[gnu::always_inline]] bool operator()(ZKNameRef name) const
    {
        hashIsFiled = true;
        return haveSameUnits(ZKStringGetView(name->string), text);
    }
};

SpellingSearch findSpelling(ZKTextView text, ZKHash hash)
{
    SpellingSearch search;
    search.name = textNames.find(hash, SpellingMatch{text, search.hashIsFiled});
    return search;
}

ZKNameRef findGroupKey(ZKStringRef string, ZKHash hash)
{
    return textNames.find(hash, [string](ZKNameRef name) {
        return name->key == name && ZKStringIsEqualTo(name->string, string, kZKStringOptionCompareFolded);
    });
}

// What ZKStringCopy gives, without a call for the string that nothing can change, which is what most names are made of.
bool copySpelling(ZKStringRef string, ZKStringRef& result)
{
    if (ZKStringIsMutable(string))
        return ZKStringCopy(string, result);
    result = ZKValueRetain(string);
    return true;
}

// Makes the name of a spelling that the search did not find.
bool addTextName(ZKStringRef string, ZKHash hash, const SpellingSearch& search, ZKNameRef& result)
{
    ZKRef<ZKStringRef> spelling;
    if (!textNames.makeRoom() || !copySpelling(string, spelling.out()))
        return false;
    ZKNameRef name = ZKValueNew<__ZKName>(ZKValueTypeCode::Name);
    if (!name)
        return false;

    name->key = name;
    if (ZKNameRef key = search.hashIsFiled ? findGroupKey(spelling, hash) : nullptr) {
        name->key = ZKValueRetain(key);
        ++key->variantCount;
    }
    name->string = spelling.release();
    name->hash = hash;
    name->flags |= kZKNameFlagNeverKeyed;
    textNames.add(name, hash);
    result = name;
    return true;
}

bool addIndexName(int32_t index, ZKHash hash, ZKNameRef& result,
                  IndexNameTable::Placement placement = IndexNameTable::Placement::Filed)
{
    assert(hash == __ZKNameHashIndex(index));
    ZKNameRef name = indexNames.makeRoom(index) ? ZKValueNew<__ZKName>(ZKValueTypeCode::Name) : nullptr;
    if (!name)
        return false;
    name->flags |= kZKNameFlagIndex;
    name->key = name;
    name->hash = hash;
    name->index = index;
    indexNames.add(name, placement);
    result = name;
    return true;
}

// Makes an index name that nobody but the caller holds the name of another index, which has none yet. Its spelling,
// if it was asked for, goes with its old index.
bool renameIndexName(ZKNameRef name, int32_t index, ZKHash hash)
{
    if (name->references != 1 || !isIndexName(name) || !indexNames.renameLoose(name, index))
        return false;
    name->hash = hash;
    ZKValueRelease(std::exchange(name->string, nullptr));
    return true;
}

bool deliverExisting(ZKNameRef name, ZKNameRef& result)
{
    if (name)
        result = ZKValueRetain(name);
    return name != nullptr;
}

// Inlined in both ways of making a name of text, so that ZKNameCreate makes one call fewer.
[[gnu::always_inline]] inline bool createWithHashedText(ZKStringRef string, ZKHash hash, ZKNameRef& result)
{
    ZKStoreHint::prefetch(hash);
    const SpellingSearch search = findSpelling(ZKStringGetView(string), hash);
    return deliverExisting(search.name, result) || addTextName(string, hash, search, result);
}

bool createWithString(ZKTextView text, ZKNameRef& result)
{
    ZKRef<ZKStringRef> string;
    return ZKStringCreateWithView(text, string.out()) && ZKNameCreate(string, result);
}

// Makes a string only when the name is new or not ASCII.
bool createWithView(ZKTextView text, ZKNameRef& result)
{
    if (const std::optional<int32_t> index = parseIndex(text))
        return ZKNameCreateWithIndex(*index, result);
    const std::optional<ZKHash> hash = hashAscii(text);
    if (!hash)
        return createWithString(text, result);
    ZKStoreHint::prefetch(*hash);
    const SpellingSearch search = findSpelling(text, *hash);
    if (deliverExisting(search.name, result))
        return true;

    ZKRef<ZKStringRef> string;
    return ZKStringCreateWithView(text, string.out()) && addTextName(string, *hash, search, result);
}

} // namespace

bool ZKNameCreate(ZKStringRef string, ZKNameRef& result)
{
    if (const std::optional<int32_t> index = parseIndex(ZKStringGetView(string)))
        return ZKNameCreateWithIndex(*index, result);
    return createWithHashedText(string, hashSpelling(string), result);
}

bool ZKNameCreateAndRelease(ZKStringRef string, ZKNameRef& result)
{
    if (!ZKNameCreate(string, result))
        return false;
    ZKValueRelease(string);
    return true;
}

bool ZKNameCreateWithNativeChars(const ZKNativeChar* chars, uint32_t count, ZKNameRef& result)
{
    return createWithView(chars ? ZKTextView(chars, count) : ZKTextView(), result);
}

bool ZKNameCreateWithChars(const ZKUniChar* chars, uint32_t count, ZKNameRef& result)
{
    return createWithView(chars ? ZKTextView(chars, count) : ZKTextView(), result);
}

bool ZKNameCreateWithIndex(int32_t index, ZKNameRef& result)
{
    return deliverExisting(ZKNameLookupIndex(index), result) || addIndexName(index, __ZKNameHashIndex(index), result);
}

ZKNameRef ZKNameLookup(ZKStringRef string)
{
    if (const std::optional<int32_t> index = parseIndex(ZKStringGetView(string)))
        return ZKNameLookupIndex(*index);
    return findGroupKey(string, hashSpelling(string));
}

bool __ZKNameParseDigits(ZKStringRef string, int32_t& index)
{
    const std::optional<int32_t> parsed = parseIndex(ZKStringGetView(string));
    if (parsed)
        index = *parsed;
    return parsed.has_value();
}

ZKNameRef ZKNameLookupIndex(int32_t index)
{
    return indexNames.find(index);
}

ZKNameRef(ZKNAME)(const char* literal)
{
    ZKNameRef name = nullptr;
    ZKNameCreateWithNativeChars(literal, name);
    return name;
}

namespace {

constexpr int32_t kRadix = 10;

// The hash of each length of leading digits of the number last hashed. Consecutive numbers mostly share all digits but
// their last, and so hashing one mostly takes a single round. Like the tables of names, it serves the thread that
// makes values.
class LeadingDigits {
public:
    // The hash of a positive number's spelling. It goes on from that of the number without its last digit.
    ZKHash hash(int32_t number, size_t level = 0)
    {
        if (number < kRadix)
            return hashAsciiChar(kFnvOffsetBasis, static_cast<ZKNativeChar>('0' + number));
        assert(level < kLevels);
        Prefix& prefix = m_kept[level];
        if (prefix.number != number / kRadix) [[unlikely]]
            prefix = {number / kRadix, hashLeading(number / kRadix, level + 1)};
        return hashAsciiChar(prefix.hash, static_cast<ZKNativeChar>('0' + number % kRadix));
    }

private:
    // The rare way down to a shorter number, kept out of line so that hash() stays small enough to inline.
    [[gnu::noinline]] ZKHash hashLeading(int32_t number, size_t level) { return hash(number, level); }

    // Enough for every length of a positive 32-bit number but the shortest.
    static constexpr size_t kLevels = std::numeric_limits<int32_t>::digits10;

    struct Prefix {
        int32_t number;
        ZKHash hash;
    };

    Prefix m_kept[kLevels] = {};
};

constinit LeadingDigits leadingDigits;

} // namespace

ZKHash __ZKNameHashIndex(int32_t index)
{
    // Every store and fetch by index hashes its key, mostly of consecutive indexes.
    return index < 0 ? hashDigits(index) : leadingDigits.hash(index);
}

bool __ZKNameCreateWithHashedIndex(int32_t index, ZKHash hash, ZKNameRef& result)
{
    return deliverExisting(ZKNameLookupIndex(index), result) || addIndexName(index, hash, result);
}

bool __ZKNameRenameToHashedIndex(ZKNameRef& name, int32_t index, ZKHash hash)
{
    ZKRef<ZKNameRef> before = ZKRef<ZKNameRef>::adopt(std::exchange(name, nullptr));
    if (deliverExisting(ZKNameLookupIndex(index), name))
        return true;
    if (before && renameIndexName(before.get(), index, hash)) {
        name = before.release();
        return true;
    }
    // The name before goes first. One that somebody kept leaves the loose place to the next.
    if (before && ZKValueGetRetainCount(before) > 1)
        indexNames.fileIfLoose(before.get());
    before.reset();
    return addIndexName(index, hash, name, IndexNameTable::Placement::LooseWhenFree);
}

ZKHash __ZKNameHashText(ZKStringRef string)
{
    assert(!parseIndex(ZKStringGetView(string)));
    return hashSpelling(string);
}

bool __ZKNameCreateWithHashedText(ZKStringRef string, ZKHash hash, ZKNameRef& result)
{
    assert(!parseIndex(ZKStringGetView(string)) && hash == hashSpelling(string));
    return createWithHashedText(string, hash, result);
}

bool __ZKNameMatchesText(ZKNameRef name, ZKStringRef text, bool caseSensitive, bool formSensitive)
{
    // No spelling of an index equals another text, whatever its case or form.
    if (isIndexName(name))
        return false;
    // A key is mostly found by text of its own spelling and storage, which is compared with no call.
    const ZKTextView spelling = ZKStringGetView(name->string);
    const ZKTextView view = ZKStringGetView(text);
    const bool bothNative = spelling.isNative() && view.isNative();
    if (bothNative ? spelling.length() == view.length() &&
                         haveSameNativeChars(spelling.nativeChars(), view.nativeChars(), view.length())
                   : haveSameUnits(spelling, view))
        return true;
    return !(caseSensitive && formSensitive) &&
           ZKStringIsEqualTo(name->string, text, ZKStringOptionsMake(caseSensitive, formSensitive));
}

ZKStringRef __ZKNameSpellIndex(ZKNameRef name)
{
    return ZKStringCreateWithView(IndexText(name->index).view(), name->string) ? name->string : kZKEmptyString;
}

bool ZKNameIsEqualToWithSensitivity(ZKNameRef left, ZKNameRef right, bool caseSensitive, bool formSensitive)
{
    if (left == right)
        return true;
    if (left->key != right->key || (caseSensitive && formSensitive))
        return false;
    if (!caseSensitive && !formSensitive)
        return true;
    return ZKStringIsEqualTo(left->string, right->string, ZKStringOptionsMake(caseSensitive, formSensitive));
}

void __ZKNamePrefetchRelease(ZKNameRef name)
{
    // An index name is filed in order and has no spelling to speak of.
    if (name->references != 1 || isIndexName(name))
        return;
    textNames.prefetchHome(name->hash);
    __builtin_prefetch(name->string, 1);
}

uint32_t __ZKNameCountDeletedSlots()
{
    return textNames.deletedCount();
}

bool __ZKNameSlotsMatchEntries()
{
    return textNames.slotsMatchEntries() && indexNames.slotsMatchEntries();
}

void __ZKNameDestroy(ZKNameRef name)
{
    if (isIndexName(name))
        indexNames.remove(name);
    else
        textNames.remove(name, name->hash);
    if (name->key != name) {
        --name->key->variantCount;
        ZKValueRelease(name->key);
    }
    ZKValueRelease(name->string);
}

bool __ZKNameInitialize()
{
    return textNames.initialize() && indexNames.initialize() && ZKNameCreate(kZKEmptyString, kZKEmptyName) &&
           ZKNameCreate(kZKTrueString, kZKTrueName) && ZKNameCreate(kZKFalseString, kZKFalseName);
}

void __ZKNameFinalize()
{
    for (ZKNameRef* constant : {&kZKEmptyName, &kZKTrueName, &kZKFalseName})
        ZKValueRelease(std::exchange(*constant, nullptr));
    textNames.freeIfEmpty();
    indexNames.freeIfEmpty();
}
