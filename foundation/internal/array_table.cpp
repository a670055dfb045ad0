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
/// From this size on a table's keys are unlikely to be in a cache when it dies, and asking for their filings ahead
/// pays.
constexpr uint32_t kOutOfCacheSizeIndex = ZKTableSizeIndexFor(32768);

ZKValueRef deletedMarker()
{
    return reinterpret_cast<ZKValueRef>(UINTPTR_MAX);
}

/// Occupied slots taken from a stretch of a table, with the places that they are given in another.
struct SlotBatch {
    ZKArraySlot slots[kBatchSize];
    uint32_t places[kBatchSize];
    size_t count = 0;

    std::span<const ZKArraySlot> occupied() const { return {slots, count}; }
};

/// What a batch's visit reads of the records that its slots point to.
enum class RecordsRead { KeyHashes, KeysAndValues };

/// Takes the occupied slots among the next kBatchSize from `start`, without branching, and asks for the records that
/// will be read. Which slots are occupied is as good as random and their records lie all over memory. Answers where the
/// next batch starts.
size_t gatherBatch(std::span<const ZKArraySlot> slots, size_t start, SlotBatch& batch, RecordsRead read)
{
    const size_t end = std::min(start + kBatchSize, slots.size());
    batch.count = 0;
    for (size_t index = start; index < end; ++index) {
        batch.slots[batch.count] = slots[index];
        batch.count += slots[index].key != nullptr;
    }
    for (const ZKArraySlot& slot : batch.occupied()) {
        if (read == RecordsRead::KeyHashes) {
            __builtin_prefetch(&slot.key->hash);
        } else {
            __builtin_prefetch(slot.key);
            __builtin_prefetch(slot.value);
        }
    }
    return end;
}

/// Runs the occupied slots through two steps, a batch at a time and in their order. A batch is gathered and the records
/// that `read` names are asked for; a round later `prepare` sees it and may ask for more; a round after that `finish`
/// does the work, with what both asked for at hand.
template <typename Prepare, typename Finish>
void forEachBatch(std::span<const ZKArraySlot> slots, RecordsRead read, Prepare prepare, Finish finish)
{
    constexpr size_t kStages = 3;
    SlotBatch batches[kStages];
    size_t start = 0;
    for (size_t round = 0;
         start < slots.size() || batches[(round + 1) % kStages].count != 0 || batches[(round + 2) % kStages].count != 0;
         ++round) {
        SlotBatch& oldest = batches[(round + 1) % kStages];
        finish(std::as_const(oldest));
        oldest.count = 0;
        prepare(batches[(round + 2) % kStages]);
        start = gatherBatch(slots, start, batches[round % kStages], read);
    }
}

/// Applies an operation to every key and every value.
template <typename Operation>
void forEachReference(std::span<const ZKArraySlot> slots, Operation operation)
{
    forEachBatch(
        slots, RecordsRead::KeysAndValues, [](SlotBatch&) {},
        [&](const SlotBatch& batch) {
            for (const ZKArraySlot& slot : batch.occupied()) {
                operation(slot.key);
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

void ZKArrayTable::reinsert(std::span<const ZKArraySlot> oldSlots)
{
    // The slots are taken in their old order, which decides where colliding keys land.
    const ZKTableSize tableSize = size();
    const auto aim = [&](SlotBatch& batch) {
        for (size_t index = 0; index < batch.count; ++index) {
            batch.places[index] = tableSize.slotOf(batch.slots[index].key->hash);
            __builtin_prefetch(&slots[batch.places[index]], 1);
        }
    };
    const auto place = [&](const SlotBatch& batch) {
        for (size_t index = 0; index < batch.count; ++index) {
            uint32_t place = batch.places[index];
            while (slots[place].key)
                place = tableSize.slotAfter(place);
            slots[place] = batch.slots[index];
        }
    };
    forEachBatch(oldSlots, RecordsRead::KeyHashes, aim, place);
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
    reinsert(oldSlots);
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
    // A key that dies here leaves the name table, whose slots lie as far apart as the keys.
    const auto askForFilings = [this](SlotBatch& batch) {
        if (sizeIndex() < kOutOfCacheSizeIndex)
            return;
        for (const ZKArraySlot& slot : batch.occupied()) {
            if (slot.key->references == 1)
                __ZKNamePrefetchFiling(slot.key);
        }
    };
    forEachBatch(allSlots(), RecordsRead::KeysAndValues, askForFilings, [](const SlotBatch& batch) {
        for (const ZKArraySlot& slot : batch.occupied()) {
            ZKValueRelease(slot.key);
            ZKValueRelease(slot.value);
        }
    });
    ZKMemoryDeleteArray(slots);
    forgetThawedSlots();
}
