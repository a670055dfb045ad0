// The record behind an array: an open-addressed table with linear probing. Where a key lands decides the order in which
// scripts see the keys, so the hash, the sizes and the choice of slot are not free to change.
#pragma once

#include "foundation/array.h"
#include "foundation/internal/table_sizes.h"
#include "foundation/name.h"

#include <span>
#include <vector>

/// A slot without a key is empty when its value is null, and deleted otherwise.
struct ZKArraySlot {
    ZKNameRef key;
    ZKValueRef value;

    bool isEmpty() const { return value == nullptr; }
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
    ZKArraySlot* probe(ZKNameRef key, bool caseSensitive) const
    {
        if (!hasOtherSpellings(key)) [[likely]]
            return probe(key->hash, [key](ZKNameRef stored) { return stored == key; });
        return probeSpellings(key, caseSensitive);
    }

    /// The slot that holds the key, or null.
    ZKArraySlot* find(ZKNameRef key, bool caseSensitive) const
    {
        ZKArraySlot* slot = probe(key, caseSensitive);
        return slot && slot->key ? slot : nullptr;
    }

    bool outgrowsCache() const { return sizeIndex() >= kUncachedSizeIndex; }

    /// Asks for the slot where a search for the hash starts, ahead of the search.
    void prefetchSlotOf(ZKHash hash) const { __builtin_prefetch(&slots[size().slotOf(hash)], 1); }

    /// Adds a key that is not there; `probed` is what probe() answered for it. Null when out of memory.
    ZKArraySlot* insert(ZKArraySlot* probed, ZKNameRef key, ZKValueRef value);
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
        return !(key->flags & kZKNameFlagIndex) && key->key->variantCount != 0;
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
    void reinsert(std::span<const ZKArraySlot> batch);
    bool resize(uint32_t newSizeIndex);
    void setSizeIndex(uint32_t index) { flags = (flags & ~kSizeIndexMask) | index; }
    void rememberThawed(uint32_t index);
    void forgetThawedSlots();
};
