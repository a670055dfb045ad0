#include "foundation/internal/array_table.h"

#include "foundation/memory.h"

#include <algorithm>
#include <utility>

namespace {

/// In tables below this size, searching past deleted slots and freezing every value cost too little to matter.
constexpr uint32_t kLargeSizeIndex = ZKTableSizeIndexFor(64);
/// A table shrinks only once its entries would fit one that is this many sizes smaller.
constexpr uint32_t kShrinkLag = 2;
/// Keys and values lie all over memory; a walk over the slots asks for them this far ahead.
constexpr size_t kPrefetchDistance = 16;

ZKValueRef deletedMarker()
{
    return reinterpret_cast<ZKValueRef>(UINTPTR_MAX);
}

template <typename Visit>
void forEachOccupied(std::span<ZKArraySlot> slots, Visit visit)
{
    for (size_t index = 0; index < slots.size(); ++index) {
        if (index + kPrefetchDistance < slots.size() && slots[index + kPrefetchDistance].key) {
            __builtin_prefetch(slots[index + kPrefetchDistance].key);
            __builtin_prefetch(slots[index + kPrefetchDistance].value);
        }
        if (slots[index].key)
            visit(slots[index]);
    }
}

bool freezeSlot(ZKArraySlot& slot)
{
    return !slot.key || ZKValueCopyAndRelease(slot.value, slot.value);
}

} // namespace

ZKArraySlot* ZKArrayTable::probeSpellings(ZKNameRef key, bool caseSensitive) const
{
    const bool formSensitive = (flags & kFormSensitive) != 0;
    return probe(key->hash, [&](ZKNameRef stored) {
        return stored == key || (stored && ZKNameIsEqualToCaseless(stored, key) &&
                                 ZKNameIsEqualToWithSensitivity(stored, key, caseSensitive, formSensitive));
    });
}

ZKArraySlot* ZKArrayTable::firstFreeSlot(ZKHash hash) const
{
    return probe(hash, [](ZKNameRef stored) { return stored == nullptr; });
}

bool ZKArrayTable::isCloggedByDeletions() const
{
    const ZKTableSize& tableSize = size();
    return sizeIndex() >= kLargeSizeIndex &&
           count + deletedCount >= tableSize.limit + (tableSize.capacity - tableSize.limit) / 2;
}

ZKArraySlot* ZKArrayTable::insert(ZKArraySlot* probed, ZKNameRef key, ZKValueRef value)
{
    ZKArraySlot* slot = probed;
    if (count >= size().limit || isCloggedByDeletions()) {
        if (!resize(count >= size().limit ? sizeIndex() + 1 : sizeIndex()))
            return nullptr;
        slot = firstFreeSlot(key->hash);
    } else if (!slot) {
        // Deleted slots are used again only when no empty one is left.
        slot = firstFreeSlot(key->hash);
        --deletedCount;
    }
    *slot = {ZKValueRetain(key), ZKValueRetain(value)};
    ++count;
    return slot;
}

void ZKArrayTable::remove(ZKArraySlot& slot)
{
    const ZKArraySlot removed = std::exchange(slot, {nullptr, deletedMarker()});
    --count;
    ++deletedCount;
    // A table that cannot shrink stays as it is.
    if (sizeIndex() > kShrinkLag && count < kZKTableSizes[sizeIndex() - kShrinkLag].limit)
        resize(ZKTableSizeIndexFor(count));
    ZKValueRelease(removed.key);
    ZKValueRelease(removed.value);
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
    forEachOccupied(oldSlots, [this](const ZKArraySlot& slot) { *firstFreeSlot(slot.key->hash) = slot; });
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
    forEachOccupied(allSlots(), [](const ZKArraySlot& slot) {
        ZKValueRetain(slot.key);
        ZKValueRetain(slot.value);
    });
    return true;
}

void ZKArrayTable::releaseContents()
{
    forEachOccupied(allSlots(), [](const ZKArraySlot& slot) {
        ZKValueRelease(slot.key);
        ZKValueRelease(slot.value);
    });
    ZKMemoryDeleteArray(slots);
    forgetThawedSlots();
}
