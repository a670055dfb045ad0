#include "foundation/internal/array_table.h"

#include "foundation/internal/address_order.h"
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
/// What the processor fetches at once: reading ahead asks for one line of slots at a time.
constexpr size_t kCacheLineSize = 64;
/// Tables of this many entries and more let go of their keys and values in the order of their records in memory. The
/// records then lie beyond the shared cache, where in slot order each would be a wait of its own.
constexpr uint32_t kOrderedReleaseCount = 1u << 18;

ZKValueRef deletedMarker()
{
    return reinterpret_cast<ZKValueRef>(UINTPTR_MAX);
}

/// Visits the occupied slots, in order, a batch at a time. Which slots are occupied is as good as random and their
/// names lie all over memory, so a batch is gathered without branching, and its names are asked for before any is read.
/// The slots are read in order, but among the many waits of a table out in memory that the batches overlap, the
/// processor may fall behind in fetching them on its own: `ReadAhead::Yes` asks for them a few batches ahead.
enum class ReadAhead : bool { No, Yes };

template <typename Visit>
void forEachBatch(std::span<const ZKArraySlot> slots, ReadAhead readAhead, Visit visit)
{
    constexpr size_t kSlotsAhead = 4 * kBatchSize;
    constexpr size_t kSlotsPerLine = kCacheLineSize / sizeof(ZKArraySlot);

    ZKArraySlot batch[kBatchSize];
    for (size_t start = 0; start < slots.size(); start += kBatchSize) {
        for (size_t ahead = start + kSlotsAhead;
             readAhead == ReadAhead::Yes && ahead < std::min(start + kSlotsAhead + kBatchSize, slots.size());
             ahead += kSlotsPerLine)
            __builtin_prefetch(&slots[ahead]);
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

/// Asks for the records of a batch's names and values, ahead of their use.
void askForReferences(std::span<const ZKArraySlot> batch)
{
    for (const ZKArraySlot& slot : batch) {
        if (slot.key.isName())
            __builtin_prefetch(slot.key.name());
        __builtin_prefetch(slot.value);
    }
}

/// A name that dies with the array is also taken out of the table of names, and lets go of its spelling: both as far
/// off in memory as the name itself, so they are asked for once the name has come.
void prepareNameReleases(std::span<const ZKArraySlot> batch)
{
    for (const ZKArraySlot& slot : batch) {
        if (slot.key.isName())
            __ZKNamePrefetchRelease(slot.key.name());
    }
}

void releaseReferences(std::span<const ZKArraySlot> batch)
{
    for (const ZKArraySlot& slot : batch) {
        slot.key.release();
        ZKValueRelease(slot.value);
    }
}

/// Out in memory, three batches are on their way at once: the names and values of the newest are asked for, what the
/// names of the one before touch is asked for, and the oldest is let go of.
void releaseInOverlappingStages(std::span<const ZKArraySlot> slots)
{
    struct Batch {
        ZKArraySlot slots[kBatchSize];
        size_t count = 0;

        std::span<const ZKArraySlot> occupied() const { return {slots, count}; }
    };
    constexpr size_t kStages = 3;
    Batch batches[kStages];
    // The batch gathered `age` batches before the one of this step.
    const auto gathered = [&](size_t step, size_t age) { return batches[(step + kStages - age) % kStages].occupied(); };

    size_t step = 0;
    forEachBatch(slots, ReadAhead::Yes, [&](std::span<const ZKArraySlot> occupied) {
        Batch& newest = batches[step % kStages];
        newest.count = occupied.size();
        std::copy(occupied.begin(), occupied.end(), newest.slots);
        askForReferences(newest.occupied());
        prepareNameReleases(gathered(step, 1));
        releaseReferences(gathered(step, 2));
        ++step;
    });
    // The last two batches are still on their way.
    releaseReferences(gathered(step, 2));
    prepareNameReleases(gathered(step, 1));
    releaseReferences(gathered(step, 1));
}

/// Applies an operation to every name among the keys, and to every value.
template <typename Operation>
void forEachReference(std::span<const ZKArraySlot> slots, Operation operation)
{
    forEachBatch(slots, ReadAhead::No, [&](std::span<const ZKArraySlot> batch) {
        askForReferences(batch);
        for (const ZKArraySlot& slot : batch) {
            if (slot.key.isName())
                operation(slot.key.name());
            operation(slot.value);
        }
    });
}

/// Sorts the references by address and lets go of them in that order. Each record is asked for some way ahead, and
/// `prepare` is told of it once it has come.
template <typename Prepare>
void releaseSorted(std::span<ZKValueRef> references, std::span<ZKValueRef> scratch, Prepare prepare)
{
    constexpr size_t kFetchAhead = 16;
    constexpr size_t kPrepareAhead = 8;

    ZKSortByAddress(references, scratch);
    for (size_t position = 0; position < references.size(); ++position) {
        if (position + kFetchAhead < references.size())
            __builtin_prefetch(references[position + kFetchAhead]);
        if (position + kPrepareAhead < references.size())
            prepare(references[position + kPrepareAhead]);
        ZKValueRelease(references[position]);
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

/// Entries on their way into a table, with the slots where their searches start.
struct ZKArrayTable::Moving {
    ZKArraySlot entries[kBatchSize];
    uint32_t homes[kBatchSize];
    size_t count = 0;
};

void ZKArrayTable::prepareMove(std::span<const ZKArraySlot> batch, Moving& moving) const
{
    const ZKTableSize tableSize = size();
    moving.count = batch.size();
    for (size_t position = 0; position < batch.size(); ++position) {
        moving.entries[position] = batch[position];
        moving.homes[position] = tableSize.slotOf(batch[position].key.hash());
        __builtin_prefetch(&slots[moving.homes[position]], 1);
    }
}

void ZKArrayTable::place(const Moving& moving)
{
    const ZKTableSize tableSize = size();
    for (size_t position = 0; position < moving.count; ++position) {
        uint32_t index = moving.homes[position];
        while (slots[index].key)
            index = tableSize.slotAfter(index);
        slots[index] = moving.entries[position];
    }
}

void ZKArrayTable::placeBatch(std::span<const ZKArraySlot> batch)
{
    const ZKTableSize tableSize = size();
    ZKHash hashes[kBatchSize];
    for (size_t position = 0; position < batch.size(); ++position) {
        hashes[position] = batch[position].key.hash();
        __builtin_prefetch(&slots[tableSize.slotOf(hashes[position])]);
    }
    for (size_t position = 0; position < batch.size(); ++position) {
        uint32_t index = tableSize.slotOf(hashes[position]);
        while (slots[index].key)
            index = tableSize.slotAfter(index);
        slots[index] = batch[position];
    }
}

void ZKArrayTable::reinsert(std::span<const ZKArraySlot> oldSlots)
{
    if (!outgrowsCache())
        return forEachBatch(oldSlots, ReadAhead::No, [this](std::span<const ZKArraySlot> batch) { placeBatch(batch); });

    // Out in memory, the slots of one batch are asked for a whole batch before they are written, so that the waits
    // overlap the work.
    Moving batches[2];
    size_t current = 0;
    forEachBatch(oldSlots, ReadAhead::Yes, [&](std::span<const ZKArraySlot> batch) {
        prepareMove(batch, batches[current ^ 1]);
        place(batches[current]);
        current ^= 1;
    });
    place(batches[current]);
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
    if (count < kOrderedReleaseCount || !releaseInAddressOrder())
        releaseInSlotOrder();
    ZKMemoryDeleteArray(slots);
    forgetThawedSlots();
}

void ZKArrayTable::releaseInSlotOrder()
{
    if (outgrowsCache())
        return releaseInOverlappingStages(allSlots());
    forEachBatch(allSlots(), ReadAhead::No, [](std::span<const ZKArraySlot> batch) {
        askForReferences(batch);
        prepareNameReleases(batch);
        releaseReferences(batch);
    });
}

bool ZKArrayTable::releaseInAddressOrder()
{
    // Without room to sort them, the references are let go of in slot order, which needs none.
    const ZKBlockPtr<ZKValueRef> values(static_cast<ZKValueRef*>(std::malloc(count * sizeof(ZKValueRef))));
    const ZKBlockPtr<ZKValueRef> names(static_cast<ZKValueRef*>(std::malloc(count * sizeof(ZKValueRef))));
    const ZKBlockPtr<ZKValueRef> scratch(static_cast<ZKValueRef*>(std::malloc(count * sizeof(ZKValueRef))));
    if (!values || !names || !scratch)
        return false;

    size_t valueCount = 0;
    size_t nameCount = 0;
    for (const ZKArraySlot& slot : allSlots()) {
        if (!slot.key)
            continue;
        values[valueCount++] = slot.value;
        if (slot.key.isName())
            names[nameCount++] = slot.key.name();
    }
    const std::span<ZKValueRef> scratchSpan(scratch.get(), count);
    releaseSorted({values.get(), valueCount}, scratchSpan, [](ZKValueRef) {});
    releaseSorted({names.get(), nameCount}, scratchSpan,
                  [](ZKValueRef name) { __ZKNamePrefetchRelease(static_cast<ZKNameRef>(name)); });
    return true;
}
