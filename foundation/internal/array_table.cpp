#include "foundation/internal/array_table.h"

#include "foundation/internal/kinds.h"
#include "foundation/memory.h"

#include <algorithm>
#include <utility>

namespace {

/// In tables below this size, searching past deleted slots and freezing every value cost too little to matter.
constexpr uint32_t kLargeSizeIndex = ZKTableSizeIndexFor(64);
/// A table shrinks only once its entries would fit one that is this many sizes smaller.
constexpr uint32_t kShrinkLag = 2;
constexpr size_t kBatchSize = 64;

ZKValueRef deletedMarker()
{
    return reinterpret_cast<ZKValueRef>(UINTPTR_MAX);
}

/// Visits the occupied slots, in order, a batch at a time. Which slots are occupied is as good as random and their
/// names lie all over memory, so a batch is gathered without branching, and its names are asked for before any is read.
template <typename Visit>
void forEachBatch(std::span<const ZKArraySlot> slots, Visit visit)
{
    ZKArraySlot batch[kBatchSize];
    for (size_t start = 0; start < slots.size(); start += kBatchSize) {
        size_t count = 0;
        for (const ZKArraySlot& slot : slots.subspan(start, std::min(kBatchSize, slots.size() - start))) {
            batch[count] = slot;
            count += static_cast<bool>(slot.key);
        }
        const std::span<const ZKArraySlot> occupied(batch, count);
        for (const ZKArraySlot& slot : occupied) {
            if (slot.key.isName())
                __builtin_prefetch(&slot.key.name()->hash);
        }
        visit(occupied);
    }
}

/// Applies an operation to every name among the keys, and to every value.
template <typename Operation>
void forEachReference(std::span<const ZKArraySlot> slots, Operation operation)
{
    forEachBatch(slots, [&](std::span<const ZKArraySlot> batch) {
        for (const ZKArraySlot& slot : batch) {
            if (slot.key.isName())
                __builtin_prefetch(slot.key.name());
            __builtin_prefetch(slot.value);
        }
        for (const ZKArraySlot& slot : batch) {
            if (slot.key.isName())
                operation(slot.key.name());
            operation(slot.value);
        }
    });
}

bool freezeSlot(ZKArraySlot& slot)
{
    return !slot.key || ZKValueCopyAndRelease(slot.value, slot.value);
}

} // namespace

ZKArraySlot* ZKArrayTable::probeSpellings(ZKNameRef key, bool caseSensitive) const
{
    const bool formSensitive = (flags & kFormSensitive) != 0;
    return probe(key->hash, [&](ZKArrayKey stored) {
        return stored == ZKArrayKey::ofName(key) ||
               (stored.isName() && ZKNameIsEqualToCaseless(stored.name(), key) &&
                ZKNameIsEqualToWithSensitivity(stored.name(), key, caseSensitive, formSensitive));
    });
}

ZKArraySlot* ZKArrayTable::firstFreeSlot(ZKHash hash) const
{
    return probe(hash, [](ZKArrayKey stored) { return !stored; });
}

bool ZKArrayTable::nameOfKey(ZKArraySlot& slot, ZKNameRef& result) const
{
    ZKNameRef named = nullptr;
    if (slot.key.isIndex()) {
        if (!ZKNameCreateWithIndex(slot.key.index(), named))
            return false;
        slot.key = ZKArrayKey::ofName(named);
    }
    result = slot.key.name();
    return true;
}

bool ZKArrayTable::isCloggedByDeletions() const
{
    const ZKTableSize& tableSize = size();
    return sizeIndex() >= kLargeSizeIndex &&
           count + deletedCount >= tableSize.limit + (tableSize.capacity - tableSize.limit) / 2;
}

ZKArraySlot* ZKArrayTable::insert(ZKArraySlot* probed, const ZKArraySearch& search, ZKValueRef value)
{
    ZKArraySlot* slot = probed;
    if (count >= size().limit || isCloggedByDeletions()) {
        if (!resize(count >= size().limit ? sizeIndex() + 1 : sizeIndex()))
            return nullptr;
        slot = firstFreeSlot(search.hash);
    } else if (!slot) {
        // Deleted slots are used again only when no empty one is left.
        slot = firstFreeSlot(search.hash);
        --deletedCount;
    }
    search.key.retain();
    *slot = {search.key, ZKValueRetain(value)};
    ++count;
    return slot;
}

void ZKArrayTable::remove(ZKArraySlot& slot)
{
    const ZKArraySlot removed = std::exchange(slot, {ZKArrayKey(), deletedMarker()});
    --count;
    ++deletedCount;
    // A table that cannot shrink stays as it is.
    if (sizeIndex() > kShrinkLag && count < kZKTableSizes[sizeIndex() - kShrinkLag].limit)
        resize(ZKTableSizeIndexFor(count));
    removed.key.release();
    ZKValueRelease(removed.value);
}

void ZKArrayTable::reinsert(std::span<const ZKArraySlot> batch)
{
    const ZKTableSize tableSize = size();
    ZKHash hashes[kBatchSize];
    for (size_t position = 0; position < batch.size(); ++position) {
        hashes[position] = batch[position].key.hash();
        __builtin_prefetch(&slots[tableSize.slotOf(hashes[position])]);
    }
    for (size_t position = 0; position < batch.size(); ++position) {
        const ZKArraySlot& slot = batch[position];
        uint32_t index = tableSize.slotOf(hashes[position]);
        while (slots[index].key)
            index = tableSize.slotAfter(index);
        slots[index] = slot;
    }
}

bool ZKArrayTable::resize(uint32_t newSizeIndex)
{
    ZKArraySlot* newSlots = nullptr;
    if (!ZKMemoryNewArray(kZKTableSizes[newSizeIndex].capacity, newSlots))
        return false;

    const std::span<ZKArraySlot> oldSlots = allSlots();
    slots = newSlots;
    setSizeIndex(newSizeIndex);
    deletedCount = 0;
    forgetThawedSlots();
    forEachBatch(oldSlots, [this](std::span<const ZKArraySlot> batch) { reinsert(batch); });
    ZKMemoryDeleteArray(oldSlots.data());
    return true;
}

void ZKArrayTable::rememberThawed(uint32_t index)
{
    // Once the list has grown to this share of the table, the changes have paid for a walk over all of it.
    constexpr uint32_t kListedShare = 8;

    if (!(flags & kThawed)) {
        flags |= kThawed;
        if (sizeIndex() >= kLargeSizeIndex)
            thawedSlots = new std::vector<uint32_t>{index};
    } else if (thawedSlots->size() > count / kListedShare) {
        forgetThawedSlots();
    } else if (thawedSlots->back() != index) {
        thawedSlots->push_back(index);
    }
}

void ZKArrayTable::forgetThawedSlots()
{
    delete std::exchange(thawedSlots, nullptr);
}

bool ZKArrayTable::freezeContents()
{
    if (!(flags & kThawed))
        return true;
    const auto freezeAt = [this](uint32_t index) { return freezeSlot(slots[index]); };
    const bool frozen = thawedSlots ? std::all_of(thawedSlots->begin(), thawedSlots->end(), freezeAt)
                                    : std::all_of(slots, slots + size().capacity, freezeSlot);
    if (!frozen)
        return false;
    forgetThawedSlots();
    flags &= ~kThawed;
    return true;
}

void ZKArrayTable::moveContentsFrom(ZKArrayTable& source)
{
    slots = std::exchange(source.slots, nullptr);
    count = std::exchange(source.count, 0);
    deletedCount = std::exchange(source.deletedCount, 0);
    setSizeIndex(source.sizeIndex());
    source.setSizeIndex(0);
}

bool ZKArrayTable::copyContentsFrom(const ZKArrayTable& source)
{
    ZKArraySlot* copied = nullptr;
    if (source.slots && !ZKMemoryAllocateCopy(source.slots, source.allSlots().size_bytes(), copied))
        return false;
    slots = copied;
    count = source.count;
    deletedCount = source.deletedCount;
    setSizeIndex(source.sizeIndex());
    forEachReference(allSlots(), [](ZKValueRef value) { ZKValueRetain(value); });
    return true;
}

void ZKArrayTable::releaseContents()
{
    // A name that dies with the array is also taken out of the table of names, and lets go of its spelling: both as
    // far off in memory as the name itself, so they are asked for once the name has come.
    forEachBatch(allSlots(), [](std::span<const ZKArraySlot> batch) {
        for (const ZKArraySlot& slot : batch) {
            if (slot.key.isName())
                __builtin_prefetch(slot.key.name());
            __builtin_prefetch(slot.value);
        }
        for (const ZKArraySlot& slot : batch) {
            if (slot.key.isName())
                __ZKNamePrefetchRelease(slot.key.name());
        }
        for (const ZKArraySlot& slot : batch) {
            slot.key.release();
            ZKValueRelease(slot.value);
        }
    });
    ZKMemoryDeleteArray(slots);
    forgetThawedSlots();
}
