// The record behind an array: an open-addressed table with linear probing. Where a key lands decides the order in which
// scripts see the keys, so the hash, the sizes and the choice of slot are not free to change.
#pragma once

#include "foundation/array.h"
#include "foundation/internal/table_sizes.h"
#include "foundation/name.h"

#include <cassert>
#include <climits>
#include <span>
#include <vector>

/// The key of a slot: a name, or the integer that an index name spells, with its hash. Large arrays are mostly keyed by
/// indexes, and kept so those keys cost no name to make, and no read of one to move or free. Negative indexes, which
/// are rare, keep their names. Null in a free slot.
class ZKArrayKey {
public:
    constexpr ZKArrayKey() = default;

    /// The form that a new key takes: an index name's integer, where it has one.
    static ZKArrayKey of(ZKNameRef name)
    {
        int32_t index = 0;
        return ZKNameGetIndex(name, index) && canHold(index) ? ofIndex(index, name->hash) : ofName(name);
    }
    static ZKArrayKey ofName(ZKNameRef name) { return ZKArrayKey(reinterpret_cast<uintptr_t>(name)); }
    /// `hash` is that of the index's name.
    static ZKArrayKey ofIndex(int32_t index, ZKHash hash)
    {
        assert(canHold(index));
        return ZKArrayKey(uintptr_t{hash} << kHashShift | uintptr_t{static_cast<uint32_t>(index)} << kIndexShift |
                          kIndexTag);
    }
    static bool canHold(int32_t index) { return index >= 0; }

    explicit operator bool() const { return m_bits != 0; }
    bool operator==(const ZKArrayKey&) const = default;

    bool isIndex() const { return (m_bits & kIndexTag) != 0; }
    bool isName() const { return m_bits != 0 && !isIndex(); }
    int32_t index() const { return static_cast<int32_t>(static_cast<uint32_t>(m_bits) >> kIndexShift); }
    ZKNameRef name() const { return reinterpret_cast<ZKNameRef>(m_bits); }
    ZKHash hash() const { return isIndex() ? static_cast<ZKHash>(m_bits >> kHashShift) : name()->hash; }

    void retain() const
    {
        if (isName())
            ZKValueRetain(name());
    }
    void release() const
    {
        if (isName())
            ZKValueRelease(name());
    }

private:
    /// Names are aligned, so a pointer never has the tag bit.
    static constexpr uintptr_t kIndexTag = 1;
    static constexpr unsigned kIndexShift = 1;
    static constexpr unsigned kHashShift = 32;
    static_assert(sizeof(uintptr_t) * CHAR_BIT - kHashShift >= sizeof(ZKHash) * CHAR_BIT);

    explicit constexpr ZKArrayKey(uintptr_t bits) : m_bits(bits) {}

    uintptr_t m_bits = 0;
};

/// A slot without a key is empty when its value is null, and deleted otherwise.
struct ZKArraySlot {
    ZKArrayKey key;
    ZKValueRef value;

    bool isEmpty() const { return value == nullptr; }
};

/// What a search looks for. An index may stand in a table as its integer or, once somebody has iterated over the table,
/// as its name; both forms are looked for.
struct ZKArraySearch {
    ZKArrayKey key;
    ZKArrayKey otherForm;
    ZKHash hash;
    /// Null for an index that has no name.
    ZKNameRef name;

    static ZKArraySearch forName(ZKNameRef name)
    {
        return {ZKArrayKey::of(name), ZKArrayKey::ofName(name), name->hash, name};
    }

    /// Needs an index that a key can hold, or one that has a name. `hash` is that of the index's name.
    static ZKArraySearch forIndex(int32_t index, ZKNameRef name, ZKHash hash)
    {
        if (!ZKArrayKey::canHold(index))
            return forName(name);
        const ZKArrayKey key = ZKArrayKey::ofIndex(index, hash);
        return {key, name ? ZKArrayKey::ofName(name) : key, hash, name};
    }

    bool matches(ZKArrayKey stored) const { return stored == key || stored == otherForm; }
};

struct ZKArrayTable : __ZKArray {
    static constexpr uint32_t kSizeIndexMask = (1u << 6) - 1;
    static constexpr uint32_t kMutable = kZKArrayFlagMutable;
    static constexpr uint32_t kShared = 1u << 7;
    static constexpr uint32_t kCaseSensitive = 1u << 8;
    static constexpr uint32_t kFormSensitive = 1u << 9;
    /// Some values may be mutable.
    static constexpr uint32_t kThawed = 1u << 10;
    static constexpr uint32_t kOptions = kCaseSensitive | kFormSensitive;
    /// Tables from this size on outgrow the core's own cache: a slot that is asked for early saves a wait.
    static constexpr uint32_t kUncachedSizeIndex = ZKTableSizeIndexFor(32768);

    union {
        ZKArraySlot* slots;
        ZKArrayTable* owner;
    };
    uint32_t count;
    uint32_t deletedCount;
    /// With kThawed, the slots whose values may be mutable; null when any may be.
    std::vector<uint32_t>* thawedSlots;

    uint32_t sizeIndex() const { return flags & kSizeIndexMask; }
    const ZKTableSize& size() const { return kZKTableSizes[sizeIndex()]; }
    std::span<ZKArraySlot> allSlots() const { return {slots, size().capacity}; }

    /// The slot that holds the key, else the empty slot that ended the search, else null.
    ZKArraySlot* probe(const ZKArraySearch& search, bool caseSensitive) const
    {
        if (!hasOtherSpellings(search.name)) [[likely]]
            return probe(search.hash, [&search](ZKArrayKey stored) { return search.matches(stored); });
        return probeSpellings(search.name, caseSensitive);
    }

    /// The slot that holds the key, or null.
    ZKArraySlot* find(const ZKArraySearch& search, bool caseSensitive) const
    {
        ZKArraySlot* slot = probe(search, caseSensitive);
        return slot && slot->key ? slot : nullptr;
    }

    /// The key of an occupied slot as a name, borrowed. An index gets its name here, which the slot then holds. False
    /// when out of memory.
    bool nameOfKey(ZKArraySlot& slot, ZKNameRef& result) const;

    bool outgrowsCache() const { return sizeIndex() >= kUncachedSizeIndex; }

    /// Asks for the slot where a search for the hash starts, ahead of the search.
    void prefetchSlotOf(ZKHash hash) const { __builtin_prefetch(&slots[size().slotOf(hash)], 1); }

    /// Adds a key that is not there; `probed` is what probe() answered for it. Null when out of memory.
    ZKArraySlot* insert(ZKArraySlot* probed, const ZKArraySearch& search, ZKValueRef value);
    void remove(ZKArraySlot& slot);

    /// Notes that the slot's value may be mutable, and has to be frozen when the array is next copied.
    void markThawed(const ZKArraySlot& slot)
    {
        if (!(flags & kThawed) || thawedSlots)
            rememberThawed(static_cast<uint32_t>(&slot - slots));
    }

    bool freezeContents();
    void moveContentsFrom(ZKArrayTable& source);
    bool copyContentsFrom(const ZKArrayTable& source);
    void releaseContents();

private:
    /// A name that is alone in its caseless group matches only itself, so the stored keys need not be read.
    static bool hasOtherSpellings(ZKNameRef key)
    {
        return key && !(key->flags & kZKNameFlagIndex) && key->key->variantCount != 0;
    }

    template <typename Matches>
    ZKArraySlot* probe(ZKHash hash, Matches matches) const
    {
        const ZKTableSize& tableSize = size();
        uint32_t index = tableSize.slotOf(hash);
        for (uint32_t left = tableSize.capacity; left != 0; --left, index = tableSize.slotAfter(index)) {
            if (matches(slots[index].key) || slots[index].isEmpty())
                return &slots[index];
        }
        return nullptr;
    }

    ZKArraySlot* probeSpellings(ZKNameRef key, bool caseSensitive) const;
    ZKArraySlot* firstFreeSlot(ZKHash hash) const;
    bool isCloggedByDeletions() const;
    struct Moving;
    void prepareMove(std::span<const ZKArraySlot> batch, Moving& moving) const;
    void place(const Moving& moving);
    /// Adds the entries of a batch, in order, to a table that fits the core's cache.
    void placeBatch(std::span<const ZKArraySlot> batch);
    /// Moves the entries of the old slots into the table, in their order.
    void reinsert(std::span<const ZKArraySlot> oldSlots);
    bool resize(uint32_t newSizeIndex);
    void setSizeIndex(uint32_t index) { flags = (flags & ~kSizeIndexMask) | index; }
    void rememberThawed(uint32_t index);
    void releaseInSlotOrder();
    /// False, with nothing released, when there is no room to sort the references.
    bool releaseInAddressOrder();
    void forgetThawedSlots();
};
