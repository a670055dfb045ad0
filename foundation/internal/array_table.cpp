// The record behind an array: an open-addressed table with linear probing, whose slots point into an array of keys and
// values kept in the order they were added.
#include "foundation/internal/array_table.h"

#include "foundation/error.h"
#include "foundation/internal/copy_on_write.h"
#include "foundation/internal/kinds.h"
#include "foundation/internal/store_hint.h"
#include "foundation/memory.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace {

// In tables below this size, searching past deleted slots and freezing every value cost too little to matter.
constexpr uint32_t kLargeSizeIndex = ZKTableSizeIndexFor(64);
// A table that keeps its entries in the block of its slots moves one on each removal, which would leave a list of
// thawed entries pointing at the wrong ones: only tables that keep no such list keep their entries there.
static_assert(kLargeSizeIndex == ZKArrayTable::kSeparateEntriesSizeIndex);
// A table shrinks only once its entries would fit one that is this many sizes smaller.
constexpr uint32_t kShrinkLag = 2;
// Slots and entries that are gathered and gone through together: enough for their waits for memory to overlap well.
constexpr size_t kBatchSize = 64;
// What the processor fetches at once: reading ahead asks for one line at a time.
constexpr size_t kCacheLineSize = 64;
// How far past its home the search for an empty slot is asked for ahead, when keys are added. Near its limit a table's
// searches for an empty slot run a few slots on, often into the next cache line, which would then be waited for on its
// own; from the first few slots of a line they mostly end within it.
constexpr uint32_t kSlotsPastHome = 6;

bool isInUse(const ZKArrayEntry& entry)
{
    return !entry.isRemoved();
}

bool isInUse(const ZKArraySlot& slot)
{
    return slot.isOccupied();
}

// Visits the entries or slots in use, in order or from the last back, a batch at a time. Which ones are in use is as
// good as random, so a batch is gathered without branching. They are read in order, but among the many waits of a
// table out in memory that the batches overlap, the processor may fall behind in fetching them on its own:
// `ReadAhead::Yes` asks for them a few batches ahead.
enum class ReadAhead : bool { No, Yes };
enum class Direction : bool { Forward, Backward };

template <typename Items, typename Visit>
void forEachBatch(Items items, ReadAhead readAhead, Direction direction, Visit visit)
{
    using Item = std::remove_const_t<typename Items::element_type>;
    constexpr size_t kItemsAhead = 4 * kBatchSize;
    constexpr size_t kItemsPerLine = kCacheLineSize / sizeof(Item);
    const auto at = [&](size_t position) -> const Item& {
        return items[direction == Direction::Forward ? position : items.size() - 1 - position];
    };

    const auto askForBatchAhead = [&](size_t start) {
        const size_t end = std::min(start + kItemsAhead + kBatchSize, items.size());
        for (size_t ahead = start + kItemsAhead; ahead < end; ahead += kItemsPerLine)
            __builtin_prefetch(&at(ahead));
    };

    Item batch[kBatchSize];
    for (size_t start = 0; start < items.size(); start += kBatchSize) {
        if (readAhead == ReadAhead::Yes)
            askForBatchAhead(start);
        size_t count = 0;
        for (size_t position = start; position < std::min(start + kBatchSize, items.size()); ++position) {
            batch[count] = at(position);
            count += isInUse(batch[count]);
        }
        visit(std::span<const Item>(batch, count));
    }
}

// Asks for the records of a batch's names and values, ahead of their use.
void askForReferences(std::span<const ZKArrayEntry> batch)
{
    for (const ZKArrayEntry& entry : batch) {
        if (entry.key.isName())
            __builtin_prefetch(entry.key.name());
        __builtin_prefetch(entry.value);
    }
}

// A name that dies with the array is also taken out of the table of names, and lets go of its spelling: both as far
// off in memory as the name itself, so they are asked for once the name has come.
void prepareNameReleases(std::span<const ZKArrayEntry> batch)
{
    for (const ZKArrayEntry& entry : batch) {
        if (entry.key.isName())
            __ZKNamePrefetchRelease(entry.key.name());
    }
}

void releaseKeysAndValues(std::span<const ZKArrayEntry> batch)
{
    for (const ZKArrayEntry& entry : batch) {
        entry.key.release();
        ZKValueRelease(entry.value);
    }
}

// Out in memory, three batches are on their way at once: the names and values of the newest are asked for, what the
// names of the one before touch is asked for, and the oldest is let go of.
template <typename ForEachBatch>
void releaseInOverlappingStages(ForEachBatch forEachBatchOfEntries)
{
    struct Batch {
        ZKArrayEntry entries[kBatchSize];
        size_t count = 0;

        std::span<const ZKArrayEntry> occupied() const { return {entries, count}; }
    };
    constexpr size_t kStages = 3;
    Batch batches[kStages];
    // The batch gathered `age` batches before the one of this step.
    const auto gathered = [&](size_t step, size_t age) { return batches[(step + kStages - age) % kStages].occupied(); };

    size_t step = 0;
    forEachBatchOfEntries([&](std::span<const ZKArrayEntry> occupied) {
        Batch& newest = batches[step % kStages];
        newest.count = occupied.size();
        std::copy(occupied.begin(), occupied.end(), newest.entries);
        askForReferences(newest.occupied());
        prepareNameReleases(gathered(step, 1));
        releaseKeysAndValues(gathered(step, 2));
        ++step;
    });
    // The last two batches are still on their way.
    releaseKeysAndValues(gathered(step, 2));
    prepareNameReleases(gathered(step, 1));
    releaseKeysAndValues(gathered(step, 1));
}

// Lets go of the values of entries whose keys are all indexes, with none removed, as a sequence's are: the newest
// first, as the other entries go, each value's record asked for some entries before its turn.
void releaseValuesNewestFirst(std::span<const ZKArrayEntry> entries)
{
    constexpr size_t kValuesAhead = 16;
    for (size_t left = entries.size(); left != 0; --left) {
        if (left > kValuesAhead)
            __builtin_prefetch(entries[left - 1 - kValuesAhead].value);
        ZKValueRelease(entries[left - 1].value);
    }
}

// Applies an operation to every name among the keys, and to every value. The records of a batch are asked for while
// the operation goes through the batch before, so that they have come when it reaches them.
template <typename Operation>
void forEachReference(std::span<const ZKArrayEntry> entries, Operation operation)
{
    const auto apply = [&operation](std::span<const ZKArrayEntry> batch) {
        for (const ZKArrayEntry& entry : batch) {
            if (entry.key.isName())
                operation(entry.key.name());
            operation(entry.value);
        }
    };
    ZKArrayEntry waiting[kBatchSize];
    size_t waitingCount = 0;
    forEachBatch(entries, ReadAhead::No, Direction::Forward, [&](std::span<const ZKArrayEntry> batch) {
        askForReferences(batch);
        apply({waiting, waitingCount});
        waitingCount = std::copy(batch.begin(), batch.end(), waiting) - waiting;
    });
    apply({waiting, waitingCount});
}

bool freezeEntry(ZKArrayEntry& entry)
{
    return entry.isRemoved() || ZKValueCopyAndRelease(entry.value, entry.value);
}

// Where growth and rebuilding put a slot: the first empty one from `home` on. They fill a table that has no deleted
// slots and room to spare, so the search ends.
uint32_t firstEmptySlot(const ZKArraySlot* slots, const ZKTableSize& tableSize, uint32_t home)
{
    uint32_t index = home;
    while (!slots[index].isEmpty())
        index = tableSize.slotAfter(index);
    return index;
}

// A table with growths pending keeps its slots in a block with room for the tables of the grown size and of the size
// before it, and so for those of any two sizes that follow each other. The tables of the sizes on the way lie at
// alternate ends, the grown one at the start, so that each is built while the one before it is read.
size_t blockSlotCount(uint32_t sizeIndex, uint32_t grownSizeIndex)
{
    if (grownSizeIndex == sizeIndex)
        return kZKTableSizes[sizeIndex].capacity;
    return size_t{kZKTableSizes[grownSizeIndex - 1].capacity} + kZKTableSizes[grownSizeIndex].capacity;
}

// Where the table of the size lies in the block of a table that grows to the grown size.
size_t offsetInBlock(uint32_t sizeIndex, uint32_t grownSizeIndex)
{
    const bool liesAtEnd = (grownSizeIndex - sizeIndex) % 2 != 0;
    return liesAtEnd ? blockSlotCount(sizeIndex, grownSizeIndex) - kZKTableSizes[sizeIndex].capacity : 0;
}

// Asks for the slots where firstEmptySlot() is likely to look.
void askForSearchFrom(const ZKArraySlot* slots, const ZKTableSize& tableSize, uint32_t home)
{
    __builtin_prefetch(&slots[home]);
    __builtin_prefetch(&slots[home + std::min(kSlotsPastHome, tableSize.capacity - 1 - home)]);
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
    const ZKTableSize& tableSize = size();
    uint32_t index = tableSize.slotOf(hash);
    for (uint32_t left = tableSize.capacity; left != 0; --left, index = tableSize.slotAfter(index)) {
        if (!slots[index].isOccupied())
            return &slots[index];
    }
    return nullptr;
}

bool ZKArrayTable::nameOfKey(ZKArrayEntry& entry, ZKNameRef& result)
{
    ZKNameRef named = nullptr;
    if (entry.key.isIndex()) {
        if (!__ZKNameCreateWithHashedIndex(entry.key.index(), entry.key.hash(), named))
            return false;
        entry.key = ZKArrayKey::ofName(named);
        flags = (flags | kNamedByWalk) & ~kSequence;
    }
    result = entry.key.name();
    return true;
}

std::optional<uint32_t> ZKArrayTable::sizeBeforeAdding(uint32_t count, uint32_t deletedCount, uint32_t sizeIndex)
{
    const ZKTableSize& tableSize = kZKTableSizes[sizeIndex];
    if (count >= tableSize.limit)
        return sizeIndex + 1;
    const bool isClogged = sizeIndex >= kLargeSizeIndex &&
                           count + deletedCount >= tableSize.limit + (tableSize.capacity - tableSize.limit) / 2;
    return isClogged ? std::optional(sizeIndex) : std::nullopt;
}

ZKArrayEntry* ZKArrayTable::insert(ZKArraySlot* probed, const ZKArraySearch& search, ZKValueRef value)
{
    assert(isPlaced());
    ZKArraySlot* slot = probed;
    bool reusesDeletedSlot = false;
    const std::optional<uint32_t> resized = sizeBeforeAdding(count, deletedCount, sizeIndex());
    // Entries that lie in an array of their own get their room before the table is rebuilt, so that a store that runs
    // out of memory leaves the keys in their order. Rebuilt, a table that keeps its entries in the block of its slots,
    // or gives them an array of their own, has room for one more.
    if (!hasEntriesInBlock() && entryCount == entryCapacity && !makeRoomForEntry(resized.value_or(sizeIndex())))
        return nullptr;
    if (resized) {
        const bool grows = *resized > sizeIndex();
        if (!resize(*resized))
            return nullptr;
        if (grows)
            allowIndexMapAt(*resized);
        slot = firstFreeSlot(search.hash);
    } else if (!slot) {
        // Deleted slots are used again only when no empty one is left.
        slot = firstFreeSlot(search.hash);
        reusesDeletedSlot = true;
    }
    assert(entryCount < entryCapacity);

    // The counts change only once the entry has room, so that running out of memory leaves them true.
    if (reusesDeletedSlot)
        --deletedCount;
    if (!continuesSequence(search))
        flags &= ~kSequence;
    const uint32_t entry = entryCount++;
    search.key.retain();
    entries[entry] = {search.key, ZKValueRetain(value)};
    *slot = ZKArraySlot::of(entry, search.hash);
    ++count;
    return &entries[entry];
}

bool ZKArrayTable::canAddUnplaced(const ZKArraySearch& search) const
{
    if (!outgrowsCache() || hasOtherSpellings(search.name) || (entryCount == entryCapacity && removedEntryCount() != 0))
        return false;
    // A table with deleted slots is rebuilt without them when it grows, which is done at the store; one without them
    // only grows, and that can wait.
    return deletedCount == 0 || !sizeBeforeAdding(count, deletedCount, grownSizeIndex());
}

ZKArrayEntry* ZKArrayTable::addUnplaced(const ZKArraySearch& search, ZKValueRef value)
{
    assert((search.isOfNewName() || continuesSequence(search)) && canAddUnplaced(search));
    return appendUnplaced(search, value);
}

ZKArrayEntry* ZKArrayTable::addMapped(const ZKArraySearch& search, ZKValueRef value)
{
    assert(search.key.isIndex() && !findMapped(search.key.index()) && canAddUnplaced(search));
    ZKArrayEntry* added = appendUnplaced(search, value);
    if (!added)
        return nullptr;
    // A full map files every index again in one twice the size, reading the entries in order. One that cannot file
    // the key gives way to the slots, which the key waits for as any other.
    const bool isFiled = indexMap->hasRoomForOneMore()
                             ? indexMap->add(search.key.index(), static_cast<uint32_t>(added - entries))
                             : fileIndexes(count * 2);
    if (!isFiled)
        forgetIndexMap();
    return added;
}

ZKArrayEntry* ZKArrayTable::appendUnplaced(const ZKArraySearch& search, ZKValueRef value)
{
    // The entries grow first, as they do once the table has grown for a key, so that they take the room for the
    // grown table; a table that then gets no room for its growth is as it was, with room for more entries.
    const bool grows = sizeBeforeAdding(count, deletedCount, grownSizeIndex()).has_value();
    if (entryCount == entryCapacity && !growEntries(entryCount + 1, grownSizeIndex() + (grows ? 1 : 0)))
        return nullptr;
    if (grows && !reserveGrowth())
        return nullptr;
    if (!continuesSequence(search))
        flags &= ~kSequence;
    const uint32_t entry = entryCount++;
    search.key.retain();
    entries[entry] = {search.key, ZKValueRetain(value)};
    ++count;
    ++unplacedCount;
    return &entries[entry];
}

void ZKArrayTable::placeUnplacedKeys()
{
    forgetIndexMap();
    uint32_t entry = entryCount - unplacedCount;
    uint32_t placedCount = count - unplacedCount;
    unplacedCount = 0;
    while (entry < entryCount) {
        if (sizeBeforeAdding(placedCount, deletedCount, sizeIndex()))
            growWithinBlock();
        // The keys that the table takes before it has to grow again are placed together.
        ZKArraySlot batch[kBatchSize];
        size_t batched = 0;
        do {
            ZKArrayKey& key = entries[entry].key;
            key.keepHash();
            batch[batched++] = ZKArraySlot::of(entry, key.hash());
            ++entry;
        } while (batched < kBatchSize && entry < entryCount &&
                 !sizeBeforeAdding(placedCount + static_cast<uint32_t>(batched), deletedCount, sizeIndex()));
        placeBatch(std::span<const ZKArraySlot>(batch, batched));
        placedCount += static_cast<uint32_t>(batched);
    }
    assert(pendingGrowths() == 0);
}

ZKArraySlot* ZKArrayTable::slotBlock() const
{
    return slots - offsetInBlock(sizeIndex(), grownSizeIndex());
}

bool ZKArrayTable::reserveGrowth()
{
    const uint32_t grown = grownSizeIndex() + 1;
    // Only the table's own slots are worth keeping, which a reallocation that moves the block would not know: the rest
    // of the block is made empty as the tables on the way are built there. The old block and the new are held together
    // only for the copy, as a growth holds the old table and the new.
    ZKArraySlot* block = nullptr;
    if (!ZKMemoryAllocate(blockSlotCount(sizeIndex(), grown) * sizeof(ZKArraySlot), block))
        return false;
    ZKStoreHint::forget(slots);
    // The table goes to the end where the tables on the way to the new size put it.
    ZKArraySlot* const moved = block + offsetInBlock(sizeIndex(), grown);
    std::copy_n(slots, size().capacity, moved);
    ZKMemoryDeleteArray(slotBlock());
    slots = moved;
    setPendingGrowths(pendingGrowths() + 1);
    allowIndexMapAt(grown);
    return true;
}

void ZKArrayTable::growWithinBlock()
{
    // The keys of a table with deleted slots wait only for as long as it need not be rebuilt.
    assert(pendingGrowths() != 0 && deletedCount == 0);
    const uint32_t grown = grownSizeIndex();
    const uint32_t next = sizeIndex() + 1;
    ZKArraySlot* const block = slotBlock();
    ZKArraySlot* const nextSlots = block + offsetInBlock(next, grown);
    std::fill_n(nextSlots, kZKTableSizes[next].capacity, ZKArraySlot{});
    setPendingGrowths(grown - next);
    moveSlotsInto(next, nextSlots);
    if (next != grown)
        return;
    // The grown table lies at the start of the block, and gives back the room of the one before it. That never fails
    // in practice, and a table that keeps the room is still sound.
    if (void* shrunk = std::realloc(block, placedSlots().size_bytes()))
        slots = static_cast<ZKArraySlot*>(shrunk);
}

ZKArraySlot& ZKArrayTable::slotOfEntry(uint32_t entry) const
{
    const ZKTableSize& tableSize = size();
    uint32_t index = tableSize.slotOf(entries[entry].key.hash());
    while (!slots[index].holds(entry))
        index = tableSize.slotAfter(index);
    return slots[index];
}

ZKArrayEntry ZKArrayTable::takeEntry(ZKArraySlot& slot)
{
    ZKArrayEntry& entry = entryOf(slot);
    const ZKArrayEntry taken = std::exchange(entry, ZKArrayEntry());
    flags &= ~kSequence;
    // A small table's last entry fills the gap, so that its entries never have one to close.
    if (hasEntriesInBlock()) {
        const uint32_t last = --entryCount;
        if (slot.entry() != last) {
            slotOfEntry(last).reference = slot.reference;
            entry = entries[last];
        }
    }
    slot.reference = ZKArraySlot::kDeleted;
    return taken;
}

void ZKArrayTable::remove(ZKArraySlot& slot)
{
    const ZKArrayEntry removed = takeEntry(slot);
    --count;
    ++deletedCount;
    // A table that cannot shrink stays as it is.
    if (sizeIndex() > kShrinkLag && count < kZKTableSizes[sizeIndex() - kShrinkLag].limit)
        resize(ZKTableSizeIndexFor(count));
    removed.key.release();
    ZKValueRelease(removed.value);
}

bool ZKArrayTable::makeRoomForEntry(uint32_t sizeIndex)
{
    // In the block there is room for as many entries as the size holds, and none is a removed one.
    assert(!hasEntriesInBlock());
    // Once half the entries are removed ones, closing their gaps moves no more entries than there were removals.
    const uint32_t removed = removedEntryCount();
    if (removed != 0 && removed >= entryCount / 2 && compactEntries())
        return true;
    return growEntries(entryCount + 1, sizeIndex);
}

bool ZKArrayTable::growEntries(uint32_t needed, uint32_t sizeIndex)
{
    if (needed > ZKArraySlot::kMostEntries)
        return ZKErrorThrowOutOfMemory();
    uint32_t capacity = std::min(ZKGrownCapacity(entryCapacity, needed), ZKArraySlot::kMostEntries);
    // The entries grow with the table, and past its limit only for the room that removed entries take.
    const uint32_t limit = kZKTableSizes[sizeIndex].limit;
    if (entryCapacity < limit)
        capacity = std::min(capacity, std::max(limit, needed));
    ZKArrayEntry* grown = nullptr;
    if (!ZKMemoryReallocate(entries, size_t{capacity} * sizeof(ZKArrayEntry), grown))
        return false;
    entries = grown;
    entryCapacity = capacity;
    return true;
}

bool ZKArrayTable::compactEntries()
{
    // Asked for quietly: a table that gets no room for the renumbering grows its entries instead, or keeps its gaps.
    const ZKBlockPtr<uint32_t> renumbered(static_cast<uint32_t*>(std::malloc(entryCount * sizeof(uint32_t))));
    if (!renumbered)
        return false;
    uint32_t kept = 0;
    for (uint32_t entry = 0; entry < entryCount; ++entry) {
        renumbered[entry] = kept;
        if (!entries[entry].isRemoved())
            entries[kept++] = entries[entry];
    }
    for (ZKArraySlot& slot : allSlots()) {
        if (slot.isOccupied())
            slot = ZKArraySlot::of(renumbered[slot.entry()], slot.hash);
    }
    entryCount = kept;
    forgetThawedEntries();
    forgetIndexMap();
    return true;
}

bool ZKArrayTable::allocateSlots(uint32_t sizeIndex, ZKArraySlot*& block)
{
    static_assert(sizeof(ZKArraySlot) % alignof(ZKArrayEntry) == 0);
    const ZKTableSize& tableSize = kZKTableSizes[sizeIndex];
    const size_t entryBytes = hasEntriesInBlock(sizeIndex) ? tableSize.limit * sizeof(ZKArrayEntry) : 0;
    void* allocated = nullptr;
    if (!ZKMemoryNew(tableSize.capacity * sizeof(ZKArraySlot) + entryBytes, allocated))
        return false;
    block = static_cast<ZKArraySlot*>(allocated);
    return true;
}

bool ZKArrayTable::separateEntries(uint32_t newSizeIndex)
{
    const uint32_t capacity =
        std::min(ZKGrownCapacity(entryCapacity, entryCount + 1), kZKTableSizes[newSizeIndex].limit);
    ZKArrayEntry* separate = nullptr;
    if (!ZKMemoryAllocate(size_t{capacity} * sizeof(ZKArrayEntry), separate))
        return false;
    std::copy(entries, entries + entryCount, separate);
    entries = separate;
    entryCapacity = capacity;
    return true;
}

void ZKArrayTable::rebuildWithEntriesInBlock(uint32_t newSizeIndex, ZKArraySlot* newSlots)
{
    const ZKTableSize& newSize = kZKTableSizes[newSizeIndex];
    auto* newEntries = reinterpret_cast<ZKArrayEntry*>(newSlots + newSize.capacity);
    // A sequence keeps each entry where its index puts it; it has no removed entries to leave out.
    const bool keepsOrder = isSequence();
    uint32_t kept = 0;
    for (const ZKArraySlot& slot : allSlots()) {
        if (!slot.isOccupied())
            continue;
        const uint32_t entry = keepsOrder ? slot.entry() : kept;
        newEntries[entry] = entryOf(slot);
        newSlots[firstEmptySlot(newSlots, newSize, newSize.slotOf(slot.hash))] = ZKArraySlot::of(entry, slot.hash);
        ++kept;
    }
    deleteEntries();
    ZKStoreHint::forget(slots);
    ZKMemoryDeleteArray(slots);
    slots = newSlots;
    entries = newEntries;
    entryCount = kept;
    entryCapacity = newSize.limit;
    deletedCount = 0;
    setSizeIndex(newSizeIndex);
    forgetThawedEntries();
}

void ZKArrayTable::deleteEntries()
{
    if (!hasEntriesInBlock())
        ZKMemoryDeallocate(entries);
}

void ZKArrayTable::shrinkEntries()
{
    // Giving back room never fails in practice, and a table that keeps it is still sound.
    const uint32_t capacity = std::max(size().limit, entryCount);
    if (capacity >= entryCapacity)
        return;
    if (void* shrunk = std::realloc(entries, std::max<size_t>(capacity, 1) * sizeof(ZKArrayEntry))) {
        entries = static_cast<ZKArrayEntry*>(shrunk);
        entryCapacity = capacity;
    }
}

// Slots on their way into a table, with the slots where their searches start.
struct ZKArrayTable::Moving {
    ZKArraySlot slots[kBatchSize];
    uint32_t homes[kBatchSize];
    size_t count = 0;
};

void ZKArrayTable::prepareMove(std::span<const ZKArraySlot> batch, Moving& moving) const
{
    const ZKTableSize tableSize = size();
    moving.count = batch.size();
    for (size_t position = 0; position < batch.size(); ++position) {
        moving.slots[position] = batch[position];
        moving.homes[position] = tableSize.slotOf(batch[position].hash);
        __builtin_prefetch(&slots[moving.homes[position]], 1);
    }
}

void ZKArrayTable::place(const Moving& moving)
{
    const ZKTableSize tableSize = size();
    for (size_t position = 0; position < moving.count; ++position)
        slots[firstEmptySlot(slots, tableSize, moving.homes[position])] = moving.slots[position];
}

void ZKArrayTable::placeBatch(std::span<const ZKArraySlot> batch)
{
    const ZKTableSize tableSize = size();
    uint32_t homes[kBatchSize];
    for (size_t position = 0; position < batch.size(); ++position) {
        homes[position] = tableSize.slotOf(batch[position].hash);
        askForSearchFrom(slots, tableSize, homes[position]);
    }
    for (size_t position = 0; position < batch.size(); ++position)
        slots[firstEmptySlot(slots, tableSize, homes[position])] = batch[position];
}

void ZKArrayTable::reinsert(std::span<const ZKArraySlot> oldSlots)
{
    if (!outgrowsCache())
        return forEachBatch(oldSlots, ReadAhead::No, Direction::Forward,
                            [this](std::span<const ZKArraySlot> batch) { placeBatch(batch); });

    // Out in memory, the slots of one batch are asked for a whole batch before they are written, so that the waits
    // overlap the work.
    Moving batches[2];
    size_t current = 0;
    forEachBatch(oldSlots, ReadAhead::Yes, Direction::Forward, [&](std::span<const ZKArraySlot> batch) {
        prepareMove(batch, batches[current ^ 1]);
        place(batches[current]);
        current ^= 1;
    });
    place(batches[current]);
}

ZKArraySlot* ZKArrayTable::moveSlotsInto(uint32_t newSizeIndex, ZKArraySlot* newSlots)
{
    const std::span<ZKArraySlot> oldSlots = placedSlots();
    slots = newSlots;
    setSizeIndex(newSizeIndex);
    deletedCount = 0;
    reinsert(oldSlots);
    ZKStoreHint::forget(oldSlots.data());
    return oldSlots.data();
}

bool ZKArrayTable::resize(uint32_t newSizeIndex)
{
    ZKArraySlot* newSlots = nullptr;
    if (!allocateSlots(newSizeIndex, newSlots))
        return false;
    if (hasEntriesInBlock(newSizeIndex)) {
        rebuildWithEntriesInBlock(newSizeIndex, newSlots);
        return true;
    }
    if (hasEntriesInBlock() && !separateEntries(newSizeIndex)) {
        ZKMemoryDeleteArray(newSlots);
        return false;
    }
    // A table that shrinks gives back the room of its removed entries. Otherwise their gaps are closed only once they
    // fill half the entries, which a table rebuilt for its deleted slots may not have yet.
    const bool shrinks = newSizeIndex < sizeIndex();
    if (shrinks && removedEntryCount() != 0)
        compactEntries();

    ZKMemoryDeleteArray(moveSlotsInto(newSizeIndex, newSlots));
    if (shrinks)
        shrinkEntries();
    return true;
}

void ZKArrayTable::rememberThawed(uint32_t entry)
{
    // Once the list has grown to this share of the table, the changes have paid for a walk over all of it.
    constexpr uint32_t kListedShare = 8;

    if (!(flags & kThawed)) {
        flags |= kThawed;
        if (sizeIndex() >= kLargeSizeIndex)
            thawedEntries = new std::vector<uint32_t>{entry};
    } else if (thawedEntries->size() > count / kListedShare) {
        forgetThawedEntries();
    } else if (thawedEntries->back() != entry) {
        thawedEntries->push_back(entry);
    }
}

void ZKArrayTable::forgetThawedEntries()
{
    delete std::exchange(thawedEntries, nullptr);
}

bool ZKArrayTable::mapIndexes()
{
    flags &= ~kMayMapIndexes;
    return !hasNamedIndexes() && fileIndexes(count + 1);
}

bool ZKArrayTable::fileIndexes(uint32_t room)
{
    auto map = std::make_unique<ZKArrayIndexMap>();
    if (!map->reserve(room))
        return false;
    for (uint32_t entry = 0; entry < entryCount; ++entry) {
        const ZKArrayKey key = entries[entry].key;
        if (key.isIndex() && !map->add(key.index(), entry))
            return false;
    }
    delete std::exchange(indexMap, map.release());
    return true;
}

void ZKArrayTable::forgetIndexMap()
{
    delete std::exchange(indexMap, nullptr);
}

bool ZKArrayTable::freezeContents()
{
    // What is frozen is only read from then on, and reading must not change it. A sequence is read by index without
    // its slots, which are mostly never needed, and placed only by whatever reads them.
    if (!isSequence())
        placeUnplaced();
    if (!(flags & kThawed))
        return true;
    const auto freezeAt = [this](uint32_t entry) { return freezeEntry(entries[entry]); };
    const bool frozen = thawedEntries ? std::all_of(thawedEntries->begin(), thawedEntries->end(), freezeAt)
                                      : std::all_of(entries, entries + entryCount, freezeEntry);
    if (!frozen)
        return false;
    forgetThawedEntries();
    flags &= ~kThawed;
    return true;
}

void ZKArrayTable::moveContentsFrom(ZKArrayTable& source)
{
    ZKStoreHint::forget(source.slots);
    slots = std::exchange(source.slots, nullptr);
    entries = std::exchange(source.entries, nullptr);
    count = std::exchange(source.count, 0);
    deletedCount = std::exchange(source.deletedCount, 0);
    entryCount = std::exchange(source.entryCount, 0);
    entryCapacity = std::exchange(source.entryCapacity, 0);
    unplacedCount = std::exchange(source.unplacedCount, 0);
    indexMap = std::exchange(source.indexMap, nullptr);
    flags = (flags & ~kContentsFlags) | (source.flags & kContentsFlags);
    // Left empty, the source holds no keys, which is a sequence.
    source.flags = (source.flags & ~kContentsFlags) | kSequence;
    setSizeIndex(source.sizeIndex());
    source.setSizeIndex(0);
    setPendingGrowths(source.pendingGrowths());
    source.setPendingGrowths(0);
}

bool ZKArrayTable::copyContentsFrom(const ZKArrayTable& source)
{
    // What is copied was frozen, which placed its keys unless it is a sequence; one whose newest keys wait for their
    // slots keeps its entries apart from them, and the copy takes the room for its growths too.
    assert(source.isPlaced() || source.isSequence());
    const size_t entryBytes = source.hasEntriesInBlock() ? size_t{source.entryCapacity} * sizeof(ZKArrayEntry) : 0;
    ZKBlockPtr<ZKArraySlot> copiedSlots;
    ZKBlockPtr<ZKArrayEntry> copiedEntries;
    if (!source.isPlaced() && !copyWaitingSlotsFrom(source, copiedSlots))
        return false;
    if (source.isPlaced() && source.slots &&
        !ZKMemoryAllocateCopy(source.slots, source.placedSlots().size_bytes() + entryBytes, copiedSlots.out()))
        return false;
    if (!source.hasEntriesInBlock() &&
        !ZKMemoryAllocateCopy(source.entries, source.usedEntries().size_bytes(), copiedEntries.out()))
        return false;
    setSizeIndex(source.sizeIndex());
    setPendingGrowths(source.pendingGrowths());
    unplacedCount = source.unplacedCount;
    slots = copiedSlots.release() + offsetInBlock(sizeIndex(), grownSizeIndex());
    entries = hasEntriesInBlock() ? reinterpret_cast<ZKArrayEntry*>(slots + size().capacity) : copiedEntries.release();
    count = source.count;
    deletedCount = source.deletedCount;
    entryCount = source.entryCount;
    entryCapacity = hasEntriesInBlock() ? source.entryCapacity : source.entryCount;
    flags = (flags & ~kContentsFlags) | (source.flags & kContentsFlags);
    forEachReference(usedEntries(), [](ZKValueRef value) { ZKValueRetain(value); });
    return true;
}

bool ZKArrayTable::copyWaitingSlotsFrom(const ZKArrayTable& source, ZKBlockPtr<ZKArraySlot>& block)
{
    assert(!source.hasEntriesInBlock());
    if (!ZKMemoryAllocate(blockSlotCount(source.sizeIndex(), source.grownSizeIndex()) * sizeof(ZKArraySlot),
                          block.out()))
        return false;
    const std::span<const ZKArraySlot> placed = source.placedSlots();
    std::copy(placed.begin(), placed.end(), block.get() + offsetInBlock(source.sizeIndex(), source.grownSizeIndex()));
    return true;
}

void ZKArrayTable::releaseContents()
{
    // Keys are let go of in the order of their entries, which needs no slots, unless a walk named them in slot order.
    if (flags & kNamedByWalk)
        placeUnplaced();
    releaseReferences();
    deleteEntries();
    ZKStoreHint::forget(slots);
    ZKMemoryDeleteArray(slotBlock());
    forgetThawedEntries();
    forgetIndexMap();
}

// The entries go in the order of the records they let go of, so that each is read after the one before and the
// next values made take them up in that order. Mostly that is the order of the entries, and the newest go first, so
// that names made in order go from the table of names from its end, which is where it shrinks from. Names that a walk
// gave the keys were made in slot order, and go in that order.
void ZKArrayTable::releaseReferences()
{
    const auto inEntryOrder = [this](auto visit) {
        forEachBatch(usedEntries(), ReadAhead::Yes, Direction::Backward, visit);
    };
    const auto inSlotOrder = [this](auto visit) {
        forEachBatch(allSlots(), ReadAhead::Yes, Direction::Forward, [&](std::span<const ZKArraySlot> occupied) {
            ZKArrayEntry batch[kBatchSize];
            std::transform(occupied.begin(), occupied.end(), batch,
                           [this](const ZKArraySlot& slot) { return entryOf(slot); });
            visit(std::span<const ZKArrayEntry>(batch, occupied.size()));
        });
    };
    const auto releaseAtOnce = [](std::span<const ZKArrayEntry> batch) {
        askForReferences(batch);
        prepareNameReleases(batch);
        releaseKeysAndValues(batch);
    };
    const bool namedByWalk = (flags & kNamedByWalk) != 0;
    // A sequence's keys are all indexes, none removed; so are those of a table whose index map files all of them.
    const bool holdsIndexesAlone = isSequence() || (indexMap && indexMap->count() == count && entryCount == count);
    if (outgrowsCache() && holdsIndexesAlone)
        releaseValuesNewestFirst(usedEntries());
    else if (outgrowsCache() && namedByWalk)
        releaseInOverlappingStages(inSlotOrder);
    else if (outgrowsCache())
        releaseInOverlappingStages(inEntryOrder);
    else if (namedByWalk)
        inSlotOrder(releaseAtOnce);
    else
        inEntryOrder(releaseAtOnce);
}
