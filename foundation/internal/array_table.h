// The record behind an array: an open-addressed table with linear probing, whose slots point into an array of keys and
// values kept in the order they were added. Where a key's slot lands decides the order in which scripts see the keys,
// so the hash, the sizes and the choice of slot are not free to change; where its entry lies is the table's own.
#pragma once

#include "foundation/array.h"
#include "foundation/internal/array_index_map.h"
#include "foundation/internal/table_sizes.h"
#include "foundation/memory.h"
#include "foundation/name.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <optional>
#include <span>
#include <vector>

// The key of an entry: a name, or the integer that an index name spells, with its hash. Large arrays are mostly keyed
// by indexes, and kept so those keys cost no name to make, and no read of one to free. Negative indexes, which are
// rare, keep their names. Null in a removed entry.
class ZKArrayKey {
public:
    // What the hash of an index key that has none reads.
    static constexpr ZKHash kUnknownHash = 0;

    constexpr ZKArrayKey() = default;

    // The form that a new key takes: an index name's integer, where it has one.
    static ZKArrayKey of(ZKNameRef name)
    {
        int32_t index = 0;
        return ZKNameGetIndex(name, index) && canHold(index) ? ofIndex(index, name->hash) : ofName(name);
    }
    static ZKArrayKey ofName(ZKNameRef name) { return ZKArrayKey(reinterpret_cast<uintptr_t>(name)); }
    // `hash` is that of the index's name.
    static ZKArrayKey ofIndex(int32_t index, ZKHash hash)
    {
        assert(canHold(index));
        return ZKArrayKey(uintptr_t{hash} << kHashShift | uintptr_t{static_cast<uint32_t>(index)} << kIndexShift |
                          kIndexTag);
    }
    // An index key without its hash, which only the slots need: the next index of a sequence, whose slot waits and
    // may never be placed.
    static ZKArrayKey ofUnhashedIndex(int32_t index) { return ofIndex(index, kUnknownHash); }
    static bool canHold(int32_t index) { return index >= 0; }

    explicit operator bool() const { return m_bits != 0; }
    bool operator==(const ZKArrayKey&) const = default;

    bool isIndex() const { return (m_bits & kIndexTag) != 0; }
    bool isName() const { return m_bits != 0 && !isIndex(); }
    int32_t index() const { return static_cast<int32_t>(static_cast<uint32_t>(m_bits) >> kIndexShift); }
    ZKNameRef name() const { return reinterpret_cast<ZKNameRef>(m_bits); }
    ZKHash hash() const
    {
        if (!isIndex())
            return name()->hash;
        // A hash that is zero indeed is worked out again each time it is asked for.
        const auto kept = static_cast<ZKHash>(m_bits >> kHashShift);
        return kept != kUnknownHash ? kept : __ZKNameHashIndex(index());
    }
    // Gives an index key the hash that it lacks, as its slot is placed, so that a search for the index, which has the
    // hash, matches it.
    void keepHash()
    {
        if (isIndex())
            *this = ofIndex(index(), hash());
    }

    // Taken as the key of an entry. A name that an array has held may be in one, so its stores search from then on.
    void retain() const
    {
        if (isName()) {
            name()->flags &= ~kZKNameFlagNeverKeyed;
            ZKValueRetain(name());
        }
    }
    void release() const
    {
        if (isName())
            ZKValueRelease(name());
    }

private:
    // Names are aligned, so a pointer never has the tag bit.
    static constexpr uintptr_t kIndexTag = 1;
    static constexpr unsigned kIndexShift = 1;
    static constexpr unsigned kHashShift = 32;
    static_assert(sizeof(uintptr_t) * CHAR_BIT - kHashShift >= sizeof(ZKHash) * CHAR_BIT);

    explicit constexpr ZKArrayKey(uintptr_t bits) : m_bits(bits) {}

    uintptr_t m_bits = 0;
};

// A key and its value. The entries lie in the order in which their keys were added; a removed one keeps its place,
// without a key, until the entries are compacted. In a table that keeps its entries in the block of its slots, the
// last entry fills the gap at once.
struct ZKArrayEntry {
    ZKArrayKey key;
    ZKValueRef value;

    bool isRemoved() const { return !key; }
};

// A slot of the table holds the number of its key's entry and the key's hash, so that a search reads an entry only
// when the hashes agree, and growth moves slots of half the size of an entry without reading any entry.
struct ZKArraySlot {
    static constexpr uint32_t kEmpty = 0;
    static constexpr uint32_t kDeleted = UINT32_MAX;
    // The most entries that slots can tell apart.
    static constexpr uint32_t kMostEntries = kDeleted - 1;

    // The entry's number plus one, else kEmpty or kDeleted.
    uint32_t reference;
    ZKHash hash;

    static ZKArraySlot of(uint32_t entry, ZKHash hash) { return {entry + 1, hash}; }

    bool isEmpty() const { return reference == kEmpty; }
    // One comparison for both: less one, an empty slot wraps round to the largest number, and a deleted one is
    // kMostEntries.
    bool isOccupied() const { return reference - 1 < kMostEntries; }
    uint32_t entry() const { return reference - 1; }
    bool holds(uint32_t entry) const { return reference == entry + 1; }
};

// What a search looks for. An index may stand in a table as its integer or, once somebody has iterated over the table,
// as its name; both forms are looked for.
struct ZKArraySearch {
    ZKArrayKey key;
    ZKArrayKey otherForm;
    ZKHash hash;
    // Null for an index that has no name.
    ZKNameRef name;

    static ZKArraySearch forName(ZKNameRef name)
    {
        return {ZKArrayKey::of(name), ZKArrayKey::ofName(name), name->hash, name};
    }

    // The next index of a sequence without its hash, for adding it while its slot waits; no search of the slots.
    static ZKArraySearch forNextInSequence(int32_t index)
    {
        const ZKArrayKey key = ZKArrayKey::ofUnhashedIndex(index);
        return {key, key, ZKArrayKey::kUnknownHash, nullptr};
    }

    // Needs an index that a key can hold, or one that has a name. `hash` is that of the index's name.
    static ZKArraySearch forIndex(int32_t index, ZKNameRef name, ZKHash hash)
    {
        if (!ZKArrayKey::canHold(index))
            return forName(name);
        const ZKArrayKey key = ZKArrayKey::ofIndex(index, hash);
        return {key, name ? ZKArrayKey::ofName(name) : key, hash, name};
    }

    bool matches(ZKArrayKey stored) const { return stored == key || stored == otherForm; }

    // Whether the key is a name that no array has taken as a key. An index name is never new, and a store by index
    // reads no name, which could cost it a wait.
    bool isOfNewName() const { return key.isName() && (name->flags & kZKNameFlagNeverKeyed); }
};

struct ZKArrayTable : __ZKArray {
    static constexpr uint32_t kSizeIndexMask = (1u << 6) - 1;
    static constexpr uint32_t kMutable = kZKArrayFlagMutable;
    static constexpr uint32_t kShared = 1u << 7;
    static constexpr uint32_t kCaseSensitive = 1u << 8;
    static constexpr uint32_t kFormSensitive = 1u << 9;
    // Some values may be mutable.
    static constexpr uint32_t kThawed = 1u << 10;
    // A walk gave some index keys their names, which then lie in memory in slot order.
    static constexpr uint32_t kNamedByWalk = 1u << 11;
    // How many sizes the table has to grow through before its slots hold every key. The newest keys of a large table
    // may wait for their slots, past the sizes that the table would have grown through had they been placed at once;
    // the block of its slots then holds room for the tables of those sizes, and placing the keys grows the table as
    // the stores would have. Kept in the flags so that the many small arrays pay nothing for it.
    static constexpr uint32_t kPendingGrowthsShift = 12;
    static constexpr uint32_t kPendingGrowthsMask = kSizeIndexMask << kPendingGrowthsShift;
    static_assert((kPendingGrowthsMask & ~kZKValueKindFlagsMask) == 0);
    // The keys are the indexes from 1 on, stored in that order, each in the entry before its number, and none was
    // removed: an index is found without the slots, and the next one can wait for its slot. Arrays made by splitting
    // text are mostly such sequences.
    static constexpr uint32_t kSequence = 1u << 18;
    // The index keys may be filed in an index map, which a store by index makes when it next needs one. Set when the
    // table grows out of the cache, and cleared when a map is made, so that making one, which goes over every entry,
    // is paid for by the growth before it, however often the map is dropped.
    static constexpr uint32_t kMayMapIndexes = 1u << 19;
    static_assert(((kSequence | kMayMapIndexes) & ~kZKValueKindFlagsMask) == 0);
    // What tells how the contents are kept, which goes with them.
    static constexpr uint32_t kContentsFlags = kNamedByWalk | kSequence | kMayMapIndexes;
    static constexpr uint32_t kOptions = kCaseSensitive | kFormSensitive;
    // Tables from this size on outgrow the core's own cache: a slot that is asked for early saves a wait.
    static constexpr uint32_t kUncachedSizeIndex = ZKTableSizeIndexFor(32768);
    // Tables below this size keep their entries in the block of their slots, after them, with room for as many as the
    // size holds: most arrays are small, and each then costs one block rather than two.
    static constexpr uint32_t kSeparateEntriesSizeIndex = ZKTableSizeIndexFor(64);

    union {
        ZKArraySlot* slots;
        ZKArrayTable* owner;
    };
    ZKArrayEntry* entries;
    uint32_t count;
    uint32_t deletedCount;
    // The entries in use, removed ones included, and the room for them.
    uint32_t entryCount;
    uint32_t entryCapacity;
    // With kThawed, the entries whose values may be mutable; null when any may be.
    std::vector<uint32_t>* thawedEntries;
    // How many of the newest entries have no slot placed yet. Only a mutable table with contents of its own has them,
    // and whatever reads or changes the slots places them first.
    uint32_t unplacedCount;
    // Where every index key that a key holds lies among the entries, or null. A store or fetch by index goes by it
    // instead of the slots, so that the keys of a table filled in a scattered order can wait for their slots as new
    // names do; whatever reads or changes the slots, or renumbers the entries, drops it. Only a mutable table with
    // contents of its own, whose index keys are all held as integers, has one.
    ZKArrayIndexMap* indexMap;

    uint32_t sizeIndex() const { return flags & kSizeIndexMask; }
    const ZKTableSize& size() const { return kZKTableSizes[sizeIndex()]; }
    std::span<ZKArraySlot> allSlots() const
    {
        assert(isPlaced());
        return placedSlots();
    }
    std::span<ZKArrayEntry> usedEntries() const { return {entries, entryCount}; }
    ZKArrayEntry& entryOf(const ZKArraySlot& slot) const { return entries[slot.entry()]; }
    static bool hasEntriesInBlock(uint32_t sizeIndex) { return sizeIndex < kSeparateEntriesSizeIndex; }
    bool hasEntriesInBlock() const { return hasEntriesInBlock(sizeIndex()); }

    bool isPlaced() const { return unplacedCount == 0; }
    uint32_t pendingGrowths() const { return (flags & kPendingGrowthsMask) >> kPendingGrowthsShift; }
    // The size that the table has once its keys are placed.
    uint32_t grownSizeIndex() const { return sizeIndex() + pendingGrowths(); }

    // The slot that holds the key, else the empty slot that ended the search, else null.
    ZKArraySlot* probe(const ZKArraySearch& search, ZKKeyCase keyCase) const
    {
        if (!hasOtherSpellings(search.name)) [[likely]]
            return probe(search.hash, [&search](ZKArrayKey stored) { return search.matches(stored); });
        return probeSpellings(search.name, keyCase == ZKKeyCase::Sensitive);
    }

    // The same for the key that a text spells, by its spelling, as its name would be found. The text spells no index,
    // and `hash` is that of its name.
    ZKArraySlot* probeText(ZKStringRef text, ZKHash hash, ZKKeyCase keyCase) const
    {
        const bool caseSensitive = keyCase == ZKKeyCase::Sensitive;
        const bool formSensitive = (flags & kFormSensitive) != 0;
        return probe(hash, [&](ZKArrayKey stored) {
            return stored.isName() && __ZKNameMatchesText(stored.name(), text, caseSensitive, formSensitive);
        });
    }

    // The slot that holds the key, or null.
    ZKArraySlot* findSlot(const ZKArraySearch& search, ZKKeyCase keyCase) const
    {
        ZKArraySlot* slot = probe(search, keyCase);
        return slot && slot->isOccupied() ? slot : nullptr;
    }

    // The entry of the key, or null.
    ZKArrayEntry* find(const ZKArraySearch& search, ZKKeyCase keyCase) const
    {
        ZKArraySlot* slot = findSlot(search, keyCase);
        return slot ? &entryOf(*slot) : nullptr;
    }

    // The key of an entry in use as a name, borrowed. An index gets its name here, which the entry then holds. False
    // when out of memory.
    bool nameOfKey(ZKArrayEntry& entry, ZKNameRef& result);

    bool outgrowsCache() const { return sizeIndex() >= kUncachedSizeIndex; }
    bool isSequence() const { return (flags & kSequence) != 0; }
    // Whether the key is the index that comes next in a sequence, and so certainly not there yet.
    bool continuesSequence(const ZKArraySearch& search) const
    {
        return isSequence() && search.key.isIndex() && uint32_t(search.key.index()) == count + 1;
    }
    // The entry of an index in a sequence, found without the slots, which may not be placed; null when it is not one
    // of its keys.
    ZKArrayEntry* entryInSequence(int32_t index) const
    {
        assert(isSequence());
        return index >= 1 && uint32_t(index) <= count ? &entries[index - 1] : nullptr;
    }

    // Whether some index keys that a key could hold as integers are held by their names instead.
    bool hasNamedIndexes() const { return (flags & kNamedByWalk) != 0; }

    // Asks for the slot where a search for the hash starts, ahead of the search.
    void prefetchSlotOf(ZKHash hash) const { __builtin_prefetch(&slots[size().slotOf(hash)], 1); }
    // Asks for the entry of the key that the hash's first slot holds, where that slot holds the hash: one asked for
    // before, whose read now costs no wait.
    void prefetchEntryOf(ZKHash hash) const
    {
        const ZKArraySlot& slot = slots[size().slotOf(hash)];
        if (slot.isOccupied() && slot.hash == hash)
            __builtin_prefetch(&entryOf(slot), 1);
    }

    // Asks for the entries of the occupied slots from `first` up to `end`, which a walk in slot order comes to later.
    void prefetchEntries(size_t first, size_t end) const
    {
        forEachOccupied(first, end, [](const ZKArrayEntry& entry) { __builtin_prefetch(&entry); });
    }

    // Asks for the records of the names and values of the occupied slots from `first` up to `end`, whose entries were
    // asked for earlier.
    void prefetchReferences(size_t first, size_t end) const
    {
        forEachOccupied(first, end, [](const ZKArrayEntry& entry) {
            if (entry.key.isName())
                __builtin_prefetch(entry.key.name());
            __builtin_prefetch(entry.value);
        });
    }

    // Asks for the spellings of the names among the keys of the occupied slots from `first` up to `end`, whose records
    // were asked for earlier.
    void prefetchSpellings(size_t first, size_t end) const
    {
        forEachOccupied(first, end, [](const ZKArrayEntry& entry) {
            if (entry.key.isName())
                __builtin_prefetch(entry.key.name()->string);
        });
    }

    // Adds a key that is not there; `probed` is what probe() answered for it. Null when out of memory, with the
    // contents and the order of the keys as they were. The entries may move, as they may at any change of the array.
    ZKArrayEntry* insert(ZKArraySlot* probed, const ZKArraySearch& search, ZKValueRef value);

    // Whether the key of a new name, or the next index of a sequence, can wait for its slot. Placed later, it lands
    // where adding it now would: in the first empty slot from that of its hash, in a table that has grown as it would
    // have for the keys before it. That holds where no other spelling matches the name, so that it is certainly not
    // here, and where the table need not be rebuilt for its deleted slots nor its entries compacted on the way.
    bool canAddUnplaced(const ZKArraySearch& search) const;

    // Adds a key of a new name, or the next index of a sequence, that canAddUnplaced() allowed, its slot placed later
    // together with those of the next keys, so that their waits for memory overlap, and the growths that they call for
    // with them. A key that calls for a growth takes the room for it at once, so that placing the keys later needs no
    // memory. Null when out of memory, with the contents as they were.
    ZKArrayEntry* addUnplaced(const ZKArraySearch& search, ZKValueRef value);
    void placeUnplaced()
    {
        if (!isPlaced() || indexMap)
            placeUnplacedKeys();
    }

    // Whether the table has an index map, which it makes now if it may. False when it has none.
    bool hasIndexMap() { return indexMap || ((flags & kMayMapIndexes) && mapIndexes()); }
    // The entry of an index that a key can hold, by the index map, or null when the index is missing.
    ZKArrayEntry* findMapped(int32_t index) const
    {
        assert(indexMap && ZKArrayKey::canHold(index));
        const std::optional<uint32_t> entry = indexMap->find(index, indexOfEntry());
        return entry ? &entries[*entry] : nullptr;
    }
    // Adds the key of an index that the index map lacks, which canAddUnplaced() allowed, its slot placed later, as
    // addUnplaced() does. Null when out of memory, with the contents as they were.
    ZKArrayEntry* addMapped(const ZKArraySearch& search, ZKValueRef value);

    void remove(ZKArraySlot& slot);

    // Notes that the entry's value may be mutable, and has to be frozen when the array is next copied.
    void markThawed(const ZKArrayEntry& entry)
    {
        if (!(flags & kThawed) || thawedEntries)
            rememberThawed(static_cast<uint32_t>(&entry - entries));
    }

    bool freezeContents();
    void moveContentsFrom(ZKArrayTable& source);
    bool copyContentsFrom(const ZKArrayTable& source);
    void releaseContents();

private:
    // What the index map reads of an entry that it holds, whose key is an index.
    struct IndexOfEntry {
        const ZKArrayEntry* entries;

        int32_t operator()(uint32_t entry) const { return entries[entry].key.index(); }
    };
    IndexOfEntry indexOfEntry() const { return {entries}; }

    template <typename Visit>
    void forEachOccupied(size_t first, size_t end, Visit visit) const
    {
        const ZKArraySlot* const last = slots + std::min<size_t>(end, size().capacity);
        for (const ZKArraySlot* slot = slots + first; slot < last; ++slot) {
            if (slot->isOccupied())
                visit(entryOf(*slot));
        }
    }

    // A name that is alone in its caseless group matches only itself, so the stored keys need not be read.
    static bool hasOtherSpellings(ZKNameRef key)
    {
        return key && !(key->flags & kZKNameFlagIndex) && key->key->variantCount != 0;
    }

    // Keys that match have the same hash, so an entry is read only where the hashes agree.
    template <typename Matches>
    ZKArraySlot* probe(ZKHash hash, Matches matches) const
    {
        assert(isPlaced());
        const ZKTableSize& tableSize = size();
        uint32_t index = tableSize.slotOf(hash);
        for (uint32_t left = tableSize.capacity; left != 0; --left, index = tableSize.slotAfter(index)) {
            const ZKArraySlot& slot = slots[index];
            if (slot.isEmpty() || (slot.hash == hash && slot.isOccupied() && matches(entryOf(slot).key)))
                return &slots[index];
        }
        return nullptr;
    }

    // The slots of the keys placed so far.
    std::span<ZKArraySlot> placedSlots() const { return {slots, size().capacity}; }
    // A block like the source's, with its slots where they lie in it and room for its growths. False when out of
    // memory.
    static bool copyWaitingSlotsFrom(const ZKArrayTable& source, ZKBlockPtr<ZKArraySlot>& block);
    // What a table that holds `count` keys and `deletedCount` deleted slots at the size has to become before it takes
    // one more: grown when it is full, built again at its size when deleted slots clog it. None when it takes the key
    // as it is. Keys added at once and keys placed later go by it alike, so that each lands where the other would.
    static std::optional<uint32_t> sizeBeforeAdding(uint32_t count, uint32_t deletedCount, uint32_t sizeIndex);
    ZKArraySlot* probeSpellings(ZKNameRef key, bool caseSensitive) const;
    ZKArraySlot* firstFreeSlot(ZKHash hash) const;
    uint32_t removedEntryCount() const { return entryCount - count; }
    // The slot that holds the entry.
    ZKArraySlot& slotOfEntry(uint32_t entry) const;
    // Takes the entry out of the slot, which is then deleted.
    ZKArrayEntry takeEntry(ZKArraySlot& slot);
    // Room for one more entry in a table that is to have the size, made by compacting the entries or by growing their
    // array. False when out of memory.
    bool makeRoomForEntry(uint32_t sizeIndex);
    // Grows the entries to at least `needed`, and to no more than the table of the size holds unless that is too few.
    bool growEntries(uint32_t needed, uint32_t sizeIndex);
    // Gives back the room of entries that a table shrunk to its size no longer needs.
    void shrinkEntries();
    // Closes the gaps of removed entries, keeping the order of the others, and renumbers the slots. False, with
    // nothing changed, when there is no room for the renumbering.
    bool compactEntries();
    // The slots of a new table of the size, with room for its entries if they lie in the same block. False when out
    // of memory.
    static bool allocateSlots(uint32_t sizeIndex, ZKArraySlot*& block);
    // Gives the entries of a table that leaves the size where they lie in its block an array of their own.
    bool separateEntries(uint32_t newSizeIndex);
    // Rebuilds the table at a size that keeps the entries in the block, which the entries are moved into, in slot
    // order.
    void rebuildWithEntriesInBlock(uint32_t newSizeIndex, ZKArraySlot* newSlots);
    void deleteEntries();
    struct Moving;
    void prepareMove(std::span<const ZKArraySlot> batch, Moving& moving) const;
    void place(const Moving& moving);
    // Adds the slots of a batch, in order, each at the first empty slot from that of its hash. Where they go is asked
    // for first, so that the waits for slots out in memory overlap.
    void placeBatch(std::span<const ZKArraySlot> batch);
    // Places the keys that wait for their slots, in the order of their entries, growing the table on the way where
    // their stores would have grown it.
    void placeUnplacedKeys();
    // Moves the old slots into the table, in their order.
    void reinsert(std::span<const ZKArraySlot> oldSlots);
    // Makes the empty slots of a table of the new size the table's, and moves the old slots into them. Answers the
    // old slots.
    ZKArraySlot* moveSlotsInto(uint32_t newSizeIndex, ZKArraySlot* newSlots);
    bool resize(uint32_t newSizeIndex);
    // The block that holds the slots, and while growths are pending, the room for the tables on the way.
    ZKArraySlot* slotBlock() const;
    // Makes room in the block of the slots for one more growth. False when out of memory, with nothing changed.
    bool reserveGrowth();
    // Grows the table by one size, in the room that reserveGrowth() made.
    void growWithinBlock();
    void setSizeIndex(uint32_t index) { flags = (flags & ~kSizeIndexMask) | index; }
    void setPendingGrowths(uint32_t growths)
    {
        flags = (flags & ~kPendingGrowthsMask) | growths << kPendingGrowthsShift;
    }
    void rememberThawed(uint32_t entry);
    // Files every index key in a new index map. False, with no map, when it gets none.
    bool mapIndexes();
    // Files every index key in a new index map with room for `room` keys, which takes the place of the one before.
    // False, with the map as it was, when it gets no room or the keys crowd together in it.
    bool fileIndexes(uint32_t room);
    void forgetIndexMap();
    // Allows an index map, which a table that has grown out of the cache may need.
    void allowIndexMapAt(uint32_t newSizeIndex)
    {
        if (newSizeIndex >= kUncachedSizeIndex)
            flags |= kMayMapIndexes;
    }
    ZKArrayEntry* appendUnplaced(const ZKArraySearch& search, ZKValueRef value);
    void releaseReferences();
    void forgetThawedEntries();
};
