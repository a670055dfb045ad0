// Arrays: tables from names to values, shared by copy-on-write.
#include "foundation/array.h"

#include "foundation/internal/array_table.h"
#include "foundation/internal/copy_on_write.h"
#include "foundation/internal/kinds.h"
#include "foundation/internal/store_hint.h"
#include "foundation/list.h"
#include "foundation/ref.h"
#include "foundation/string.h"

#include <algorithm>
#include <optional>

ZKArrayRef kZKEmptyArray;

namespace {

using Sharing = ZKCopyOnWrite<ZKArrayTable>;
using Path = std::span<const ZKNameRef>;

ZKArrayTable* recordOf(ZKArrayRef array)
{
    return static_cast<ZKArrayTable*>(array);
}

// Placing the slots of the newest keys, and naming the index keys, change how the contents are kept, not what they
// are, so neither needs a copy of its own.
ZKArrayTable& tableToName(ZKArrayRef array)
{
    ZKArrayTable& table = *Sharing::contentsOf(recordOf(array));
    table.placeUnplaced();
    return table;
}

const ZKArrayTable& tableToRead(ZKArrayRef array)
{
    return tableToName(array);
}

// The contents as they are kept, whose newest keys may wait for their slots: enough for a sequence, whose indexes are
// found without the slots.
const ZKArrayTable& contentsOf(ZKArrayRef array)
{
    return *Sharing::contentsOf(recordOf(array));
}

// The entry of a key in a sequence, where any key that is not an index is missing.
ZKArrayEntry* entryInSequence(const ZKArrayTable& table, ZKNameRef key)
{
    int32_t index = 0;
    return ZKNameGetIndex(key, index) ? table.entryInSequence(index) : nullptr;
}

// Null when out of memory. The slots of the newest keys may not be placed yet: only stores of new keys go on
// without them.
ZKArrayTable* tableToAddTo(ZKArrayRef array)
{
    assert(ZKArrayIsMutable(array));
    return Sharing::unshare(recordOf(array)) ? recordOf(array) : nullptr;
}

// Null when out of memory.
ZKArrayTable* tableToChange(ZKArrayRef array)
{
    ZKArrayTable* table = tableToAddTo(array);
    if (table)
        table->placeUnplaced();
    return table;
}

bool mayBeMutable(ZKValueRef value)
{
    switch (ZKValueGetTypeCode(value)) {
    case ZKValueTypeCode::Null:
    case ZKValueTypeCode::Boolean:
    case ZKValueTypeCode::Number:
    case ZKValueTypeCode::Name:
        return false;
    case ZKValueTypeCode::String:
        return ZKStringIsMutable(ZKValueCast<ZKStringRef>(value));
    case ZKValueTypeCode::Array:
        return ZKArrayIsMutable(ZKValueCast<ZKArrayRef>(value));
    default:
        return true;
    }
}

// Makes the array in an entry mutable, and answers its table; null when out of memory.
ZKArrayTable* descend(ZKArrayTable& table, ZKArrayEntry& entry)
{
    auto nested = ZKValueCast<ZKArrayRef>(entry.value);
    if (!ZKArrayIsMutable(nested)) {
        if (!ZKArrayMutableCopyAndRelease(nested, nested))
            return nullptr;
        entry.value = nested;
        table.markThawed(entry);
    }
    return tableToAddTo(nested);
}

// The entry of the key, which is added with the initial value if it is missing; null when out of memory. The table
// may have keys whose slots are not placed yet. Kept inline: a call would cost every store by index more than the
// look at whether its key is new.
[[gnu::always_inline]] inline ZKArrayEntry* findOrInsert(ZKArrayTable& table, ZKKeyCase keyCase,
                                                         const ZKArraySearch& search, ZKValueRef initial)
{
    if (table.isSequence() && search.key.isIndex()) {
        if (ZKArrayEntry* entry = table.entryInSequence(search.key.index()))
            return entry;
    }
    if ((search.isOfNewName() || table.continuesSequence(search)) && table.canAddUnplaced(search))
        return table.addUnplaced(search, initial);
    // An index that the map lacks is missing, and can wait for its slot as a new name does.
    if (search.key.isIndex() && table.hasIndexMap()) {
        if (ZKArrayEntry* entry = table.findMapped(search.key.index()))
            return entry;
        if (table.canAddUnplaced(search))
            return table.addMapped(search, initial);
    }
    table.placeUnplaced();
    ZKArraySlot* slot = table.probe(search, keyCase);
    return slot && slot->isOccupied() ? &table.entryOf(*slot) : table.insert(slot, search, initial);
}

// Stores and fetches by index in a large array ask for the slot of an index a few steps ahead. The hashes of those
// indexes are kept here, for when their turn comes.
class IndexHashes {
public:
    // Far enough that the wait for a slot out in memory is over when its turn comes, even with the records of the
    // values being waited for alongside.
    static constexpr int32_t kAhead = 16;

    ZKHash hashOf(int32_t index) const
    {
        const Entry& entry = m_entries[placeOf(index)];
        return entry.known && entry.index == index ? entry.hash : __ZKNameHashIndex(index);
    }

    // The hash of an index asked for ahead, when it is still kept.
    std::optional<ZKHash> knownHash(int32_t index) const
    {
        const Entry& entry = m_entries[placeOf(index)];
        return entry.known && entry.index == index ? std::optional(entry.hash) : std::nullopt;
    }

    ZKHash hashAhead(int32_t ahead)
    {
        const ZKHash hash = __ZKNameHashIndex(ahead);
        m_entries[placeOf(ahead)] = {ahead, hash, true};
        return hash;
    }

private:
    struct Entry {
        int32_t index;
        ZKHash hash;
        bool known;
    };

    static uint32_t placeOf(int32_t index) { return static_cast<uint32_t>(index) % kAhead; }

    Entry m_entries[kAhead] = {};
};

constinit IndexHashes indexHashes;

// Where successive indexes lead. Scripts mostly count through an array one by one, and a loop that counts by a step,
// as a sieve does, goes on by that step: the indexes asked for ahead are those that many of the last steps on. Kept
// apart for stores and fetches, whose loops interleave.
class IndexSteps {
public:
    // The index whose slot to ask for, IndexHashes::kAhead steps on, and the one whose entry to ask for, half as far
    // on, whose slot was asked for before; none where that lies beyond the indexes.
    struct Ahead {
        std::optional<int32_t> forSlot;
        std::optional<int32_t> forEntry;
    };

    Ahead advance(int32_t index)
    {
        int64_t step = int64_t{index} - m_last;
        m_last = index;
        if (step == 0)
            step = 1;
        return {stepsOn(index, step * IndexHashes::kAhead), stepsOn(index, step * IndexHashes::kAhead / 2)};
    }

private:
    static std::optional<int32_t> stepsOn(int32_t index, int64_t distance)
    {
        const int64_t ahead = index + distance;
        if (ahead < INT32_MIN || ahead > INT32_MAX)
            return std::nullopt;
        return static_cast<int32_t>(ahead);
    }

    int64_t m_last = 0;
};

constinit IndexSteps storeSteps;
constinit IndexSteps fetchSteps;

// Asks for what a loop over the indexes of a large table comes to a few steps on: the slot of one index, and the entry
// of a nearer one, whose slot was asked for before and has come in since.
void lookAhead(const ZKArrayTable& table, IndexSteps& steps, int32_t index)
{
    const IndexSteps::Ahead ahead = steps.advance(index);
    if (ahead.forSlot)
        table.prefetchSlotOf(indexHashes.hashAhead(*ahead.forSlot));
    if (const std::optional<ZKHash> hash = ahead.forEntry ? indexHashes.knownHash(*ahead.forEntry) : std::nullopt)
        table.prefetchEntryOf(*hash);
}

// A fetch by index from a table that has an index map, by the map. The indexes of a loop lie near each other in the
// map, and those of one that counts by a step are a step apart, which the processor follows by itself. Kept out of
// line, as the fetch by the slots is, and needing no registers of its own.
[[gnu::noinline]] bool fetchMapped(const ZKArrayTable& table, int32_t index, ZKValueRef& result)
{
    const ZKArrayEntry* entry = table.findMapped(index);
    if (entry)
        result = entry->value;
    return entry != nullptr;
}

// The search for an index key in the table; none when the table cannot hold the key. A table holds an index that a
// key can hold by its name only once a walk has named it, so only then, or for an index kept by its name, is the name
// looked up.
// Kept inline: a call, and the search that it hands back through memory, would cost every store and fetch by index as
// much as the search itself.
[[gnu::always_inline]] inline std::optional<ZKArraySearch> searchForIndex(const ZKArrayTable& table, int32_t index)
{
    const bool mayHoldName = !ZKArrayKey::canHold(index) || table.hasNamedIndexes();
    ZKNameRef name = mayHoldName ? ZKNameLookupIndex(index) : nullptr;
    // An index that a key cannot hold is kept by its name, so without a name it is nowhere.
    if (!name && !ZKArrayKey::canHold(index))
        return std::nullopt;
    return ZKArraySearch::forIndex(index, name, indexHashes.hashOf(index));
}

// Whether a store tells the names made next where they are likely to be stored. Keys are mostly made just before they
// are stored, into the same large array as the key before; index keys are not made from text.
enum class Guess : bool { Leave, Remember };

// Puts the value, which it retains, into the entry in the place of the one there.
void putValue(ZKArrayTable& table, ZKArrayEntry& entry, ZKValueRef value)
{
    ZKValueRelease(std::exchange(entry.value, ZKValueRetain(value)));
    if (mayBeMutable(value))
        table.markThawed(entry);
}

// Puts the value into the entry that a store found or added, which is null when that ran out of memory.
template <Guess guess>
bool putStored(ZKArrayTable& table, ZKArrayEntry* entry, ZKValueRef value)
{
    if (!entry)
        return false;
    putValue(table, *entry, value);
    // A table whose newest keys wait for their slots reads none at the next store of a new name either.
    if (guess == Guess::Remember && table.outgrowsCache() && table.isPlaced())
        ZKStoreHint::remember(table.slots, sizeof(ZKArraySlot), table.size());
    else if (guess == Guess::Remember)
        ZKStoreHint::forget(table.slots);
    return true;
}

// The entry of the key that a text spells, which is no index, or null.
ZKArrayEntry* findText(const ZKArrayTable& table, ZKKeyCase keyCase, ZKStringRef text)
{
    ZKArraySlot* slot = table.probeText(text, __ZKNameHashText(text), keyCase);
    return slot && slot->isOccupied() ? &table.entryOf(*slot) : nullptr;
}

// Stores under the key that a text spells, which is no index, into a table whose keys all have their slots. A new key
// is named from the hash that its search took, and takes the slot where that search ended, as its name's would have.
bool storeTextInPlacedTable(ZKArrayTable& table, ZKKeyCase keyCase, ZKStringRef text, ZKValueRef value)
{
    const ZKHash hash = __ZKNameHashText(text);
    ZKArraySlot* slot = table.probeText(text, hash, keyCase);
    if (slot && slot->isOccupied()) {
        putValue(table, table.entryOf(*slot), value);
        return true;
    }
    ZKRef<ZKNameRef> name;
    if (!__ZKNameCreateWithHashedText(text, hash, name.out()))
        return false;
    const ZKArraySearch search = ZKArraySearch::forName(name);
    ZKArrayEntry* entry = search.isOfNewName() && table.canAddUnplaced(search) ? table.addUnplaced(search, value)
                                                                               : table.insert(slot, search, value);
    return putStored<Guess::Remember>(table, entry, value);
}

// Goes down the path, but for its last key, as far as arrays lead, making them mutable and taking their keys off the
// path. Null when out of memory. The table answered may have keys whose slots are not placed yet.
ZKArrayTable* descendAlong(ZKArrayRef array, ZKKeyCase keyCase, Path& path)
{
    ZKArrayTable* table = tableToAddTo(array);
    for (; table && path.size() > 1; path = path.subspan(1)) {
        table->placeUnplaced();
        ZKArrayEntry* entry = table->find(ZKArraySearch::forName(path.front()), keyCase);
        if (!entry || !ZKValueIs<ZKArrayRef>(entry->value))
            break;
        table = descend(*table, *entry);
    }
    return table;
}

// Stores new arrays, one in another, that hold the value at the path. They are built from the inside out, so that a
// failure changes nothing. Answers the place of the value.
ZKValueRef* storeNewArrays(ZKArrayTable& table, ZKKeyCase keyCase, Path path, ZKValueRef value)
{
    ZKValueRef* place = nullptr;
    ZKRef<ZKValueRef> inner = ZKRetain(value);
    for (size_t level = path.size() - 1; level > 0; --level) {
        ZKRef<ZKArrayRef> outer;
        ZKArrayEntry* entry = ZKArrayCreateMutable(outer.out())
                                  ? recordOf(outer)->insert(nullptr, ZKArraySearch::forName(path[level]), inner)
                                  : nullptr;
        if (!entry)
            return nullptr;
        recordOf(outer)->markThawed(*entry);
        place = place ? place : &entry->value;
        inner = std::move(outer);
    }
    return ZKArrayStoreValue(&table, keyCase, path.front(), inner) ? place : nullptr;
}

// A fetch by index from a table that is no sequence, by its slots. Kept out of line, so that a fetch from a sequence,
// or by an index map, saves no registers for it.
[[gnu::noinline]] bool fetchFromTable(ZKArrayRef array, int32_t index, ZKValueRef& result)
{
    const ZKArrayTable& table = tableToRead(array);
    const std::optional<ZKArraySearch> search = searchForIndex(table, index);
    const ZKArrayEntry* entry = search ? table.find(*search, ZKKeyCase::Sensitive) : nullptr;
    if (table.outgrowsCache())
        lookAhead(table, fetchSteps, index);
    if (entry)
        result = entry->value;
    return entry != nullptr;
}

// A store by index into the array's table, which it has of its own. Kept inline in both ways of storing by index.
[[gnu::always_inline]] inline bool storeAtIndex(ZKArrayRef array, ZKArrayTable& table, int32_t index, ZKValueRef value)
{
    // A sequence finds its indexes, and lets the next wait for its slot, without the hash that only slots need.
    if (table.isSequence()) {
        if (ZKArrayEntry* entry = table.entryInSequence(index))
            return putStored<Guess::Leave>(table, entry, value);
        if (ZKArrayKey::canHold(index)) {
            const ZKArraySearch next = ZKArraySearch::forNextInSequence(index);
            if (table.continuesSequence(next) && table.canAddUnplaced(next))
                return putStored<Guess::Leave>(table, table.addUnplaced(next, value), value);
        }
    }
    const std::optional<ZKArraySearch> search = searchForIndex(table, index);
    if (!search) {
        ZKRef<ZKNameRef> key;
        return ZKNameCreateWithIndex(index, key.out()) && ZKArrayStoreValue(array, ZKKeyCase::Sensitive, key, value);
    }
    if (!putStored<Guess::Leave>(table, findOrInsert(table, ZKKeyCase::Sensitive, *search, value), value))
        return false;
    // The slots of the indexes that a loop stores at lie anywhere in the table. Asking for one a few stores ahead lets
    // its wait overlap theirs. A sequence reads no slot, nor does a table that has an index map.
    if (table.outgrowsCache() && !table.isSequence() && !table.indexMap)
        lookAhead(table, storeSteps, index);
    return true;
}

// A store by index into a table that has no index map, or of an index that the map lacks. Kept apart from the store
// by the map, so that neither saves registers for the other.
[[gnu::noinline]] bool storeUnmapped(ZKArrayRef array, int32_t index, ZKValueRef value)
{
    // Whether the table holds named indexes is told by its own contents, which a store may have to take back first.
    ZKArrayTable* table = tableToAddTo(array);
    return table && storeAtIndex(array, *table, index, value);
}

// A store by index into a table that has an index map. An index that the map holds is stored without its hash, which
// only a new key needs.
[[gnu::noinline]] bool storeMapped(ZKArrayRef array, ZKArrayTable& table, int32_t index, ZKValueRef value)
{
    if (ZKArrayEntry* entry = ZKArrayKey::canHold(index) ? table.findMapped(index) : nullptr)
        return putStored<Guess::Leave>(table, entry, value);
    return storeUnmapped(array, index, value);
}

// Whether a walk reads the spellings of the keys, which lie apart from their names.
enum class Spellings : bool { Unread, Read };

// How far ahead of the slot that it comes to a walk in slot order asks for what it reads later: the entries of the
// slots, the records of their names and values, whose entries have come by then, and the spellings of the names,
// once the names have come.
constexpr size_t kSlotsAhead = 128;
constexpr size_t kReferencesAhead = 64;
constexpr size_t kSpellingsAhead = 16;

// Asks for the entries of the slots from `first` on to `end`, each kSlotsAhead on, and for the records of those
// kReferencesAhead on, in one pass over the slots; near the end of the table, where the slots ahead run out, in two
// that stop there.
void askAheadOfWalk(const ZKArrayTable& table, size_t first, size_t end)
{
    const size_t capacity = table.size().capacity;
    if (end + kSlotsAhead > capacity) {
        table.prefetchEntries(first + kSlotsAhead, end + kSlotsAhead);
        table.prefetchReferences(first + kReferencesAhead, end + kReferencesAhead);
        return;
    }
    for (const ZKArraySlot* slot = table.slots + first; slot < table.slots + end; ++slot) {
        if (const ZKArraySlot& ahead = slot[kSlotsAhead]; ahead.isOccupied())
            __builtin_prefetch(&table.entryOf(ahead));
        if (const ZKArraySlot& nearer = slot[kReferencesAhead]; nearer.isOccupied()) {
            const ZKArrayEntry& entry = table.entryOf(nearer);
            if (entry.key.isName())
                __builtin_prefetch(entry.key.name());
            __builtin_prefetch(entry.value);
        }
    }
}

// The first occupied slot from `start` on. A walk in slot order reads entries all over their array, and the records
// of their names and values all over memory, so in a large table each step asks for what the slots up to the one it
// finds lead to some way ahead, from where the step before stopped, so that each is asked for once.
std::optional<size_t> nextOccupied(const ZKArrayTable& table, size_t start, Spellings spellings = Spellings::Unread)
{
    const std::span<const ZKArraySlot> slots = table.allSlots();
    for (size_t index = start; index < slots.size(); ++index) {
        if (!slots[index].isOccupied())
            continue;
        if (table.outgrowsCache()) {
            askAheadOfWalk(table, start, index + 1);
            // The keys of a sequence are all indexes, whose names have no spelling to ask for.
            if (spellings == Spellings::Read && !table.isSequence())
                table.prefetchSpellings(start + kSpellingsAhead, index + kSpellingsAhead + 1);
        }
        return index;
    }
    return std::nullopt;
}

enum class Step { Element, End, OutOfMemory };

Step nextElement(ZKArrayRef array, uintptr_t& iterator, ZKNameRef& key, ZKValueRef& value)
{
    ZKArrayTable& table = tableToName(array);
    const std::optional<size_t> index = nextOccupied(table, iterator);
    if (!index)
        return Step::End;
    ZKArrayEntry& entry = table.entryOf(table.slots[*index]);
    if (!table.nameOfKey(entry, key))
        return Step::OutOfMemory;
    value = entry.value;
    iterator = *index + 1;
    return Step::Element;
}

// What an entry's key says of the index keys of a walk over them.
enum class KeyIndex : uint8_t {
    // The key names an index, which is given.
    Index,
    // A removed entry kept under a name, which the walk passes over.
    Removed,
    // The key names no index.
    None,
};

[[gnu::always_inline]] inline KeyIndex keyIndexOf(const ZKArrayEntry& entry, int32_t& index)
{
    if (entry.key.isIndex()) {
        index = entry.key.index();
        return KeyIndex::Index;
    }
    if (entry.isRemoved())
        return KeyIndex::Removed;
    return ZKNameGetIndex(entry.key.name(), index) ? KeyIndex::Index : KeyIndex::None;
}

} // namespace

bool ZKArrayCreate(bool caseSensitive, const ZKNameRef* keys, const ZKValueRef* values, uint32_t count,
                   ZKArrayRef& result)
{
    if (!ZKArrayCreateWithOptions(ZKKeyCaseOf(caseSensitive), ZKKeyForm::Insensitive, keys, values, count, result))
        return false;
    result->flags &= ~ZKArrayTable::kCaseSensitive;
    return true;
}

bool ZKArrayCreateWithOptions(ZKKeyCase keyCase, ZKKeyForm keyForm, const ZKNameRef* keys, const ZKValueRef* values,
                              uint32_t count, ZKArrayRef& result)
{
    if (count == 0)
        return ZKArrayCopy(kZKEmptyArray, result);

    ZKRef<ZKArrayRef> array;
    if (!ZKArrayCreateMutableWithOptions(array.out(), keyCase, keyForm))
        return false;
    for (uint32_t index = 0; index < count; ++index) {
        if (!ZKArrayStoreValue(array, keyCase, keys[index], values[index]))
            return false;
    }
    return array.consume(ZKArrayCopyAndRelease, result);
}

bool ZKArrayCreateMutable(ZKArrayRef& result)
{
    return ZKArrayCreateMutableWithOptions(result, ZKKeyCase::Insensitive, ZKKeyForm::Insensitive);
}

bool ZKArrayCreateMutableWithOptions(ZKArrayRef& result, ZKKeyCase keyCase, ZKKeyForm keyForm)
{
    const bool caseSensitive = keyCase == ZKKeyCase::Sensitive;
    const bool formSensitive = keyForm == ZKKeyForm::Sensitive;
    ZKArrayTable* array = ZKValueNew<ZKArrayTable>(ZKValueTypeCode::Array);
    if (!array)
        return false;
    array->flags |= ZKArrayTable::kMutable | ZKArrayTable::kSequence |
                    (caseSensitive ? ZKArrayTable::kCaseSensitive : 0) |
                    (formSensitive ? ZKArrayTable::kFormSensitive : 0);
    result = array;
    return true;
}

bool ZKArrayCopy(ZKArrayRef array, ZKArrayRef& result)
{
    return Sharing::copy(recordOf(array), result);
}

bool ZKArrayCopyAndRelease(ZKArrayRef array, ZKArrayRef& result)
{
    return Sharing::copyAndRelease(recordOf(array), result);
}

bool ZKArrayMutableCopy(ZKArrayRef array, ZKArrayRef& result)
{
    return Sharing::mutableCopy(recordOf(array), result);
}

bool ZKArrayMutableCopyAndRelease(ZKArrayRef array, ZKArrayRef& result)
{
    return Sharing::mutableCopyAndRelease(recordOf(array), result);
}

bool ZKArrayIsCaseSensitive(ZKArrayRef array)
{
    return (array->flags & ZKArrayTable::kCaseSensitive) != 0;
}

bool ZKArrayIsFormSensitive(ZKArrayRef array)
{
    return (array->flags & ZKArrayTable::kFormSensitive) != 0;
}

uint32_t ZKArrayGetCount(ZKArrayRef array)
{
    // The count takes in the keys that wait for their slots.
    return Sharing::contentsOf(recordOf(array))->count;
}

bool ZKArrayIsEmpty(ZKArrayRef array)
{
    return ZKArrayGetCount(array) == 0;
}

bool ZKArrayFetchValue(ZKArrayRef array, ZKKeyCase keyCase, ZKNameRef key, ZKValueRef& result)
{
    const ZKArrayTable& contents = contentsOf(array);
    if (int32_t index = 0; contents.indexMap && ZKNameGetIndex(key, index) && ZKArrayKey::canHold(index))
        return fetchMapped(contents, index, result);
    const ZKArrayEntry* entry = contents.isSequence() ? entryInSequence(contents, key)
                                                      : tableToRead(array).find(ZKArraySearch::forName(key), keyCase);
    if (entry)
        result = entry->value;
    return entry != nullptr;
}

bool ZKArrayStoreValue(ZKArrayRef array, ZKKeyCase keyCase, ZKNameRef key, ZKValueRef value)
{
    ZKArrayTable* table = tableToAddTo(array);
    const ZKArraySearch search = ZKArraySearch::forName(key);
    return table && putStored<Guess::Remember>(*table, findOrInsert(*table, keyCase, search, value), value);
}

bool ZKArrayRemoveValue(ZKArrayRef array, ZKKeyCase keyCase, ZKNameRef key)
{
    return ZKArrayRemoveValueOnPath(array, keyCase, &key, 1);
}

bool ZKArrayFetchValueOnPath(ZKArrayRef array, ZKKeyCase keyCase, const ZKNameRef* path, uint32_t length,
                             ZKValueRef& result)
{
    ZKValueRef value = array;
    for (ZKNameRef key : Path(path, length)) {
        if (!ZKValueIs<ZKArrayRef>(value) || !ZKArrayFetchValue(ZKValueCast<ZKArrayRef>(value), keyCase, key, value))
            return false;
    }
    result = value;
    return true;
}

bool ZKArrayStoreValueOnPath(ZKArrayRef array, ZKKeyCase keyCase, const ZKNameRef* path, uint32_t length,
                             ZKValueRef value)
{
    // The value may be an array on the path, which must then be copied rather than made to contain itself.
    const ZKRef<ZKValueRef> held = ZKRetain(value);
    Path rest(path, length);
    ZKArrayTable* table = descendAlong(array, keyCase, rest);
    if (!table)
        return false;
    if (rest.size() > 1)
        return storeNewArrays(*table, keyCase, rest, value) != nullptr;
    return ZKArrayStoreValue(table, keyCase, rest.front(), value);
}

ZKValueRef* ZKArrayGetPlaceOnPath(ZKArrayRef array, ZKKeyCase keyCase, const ZKNameRef* path, uint32_t length,
                                  ZKValueRef initial)
{
    Path rest(path, length);
    ZKArrayTable* table = descendAlong(array, keyCase, rest);
    if (!table)
        return nullptr;
    if (rest.size() > 1)
        return storeNewArrays(*table, keyCase, rest, initial);
    ZKArrayEntry* entry = findOrInsert(*table, keyCase, ZKArraySearch::forName(rest.front()), initial);
    if (!entry)
        return nullptr;
    table->markThawed(*entry);
    return &entry->value;
}

ZKValueRef* ZKArrayFindPlace(ZKArrayRef array, ZKKeyCase keyCase, ZKNameRef key)
{
    ZKArrayTable* table = tableToChange(array);
    ZKArrayEntry* entry = table ? table->find(ZKArraySearch::forName(key), keyCase) : nullptr;
    return entry ? &entry->value : nullptr;
}

bool ZKArrayRemoveValueOnPath(ZKArrayRef array, ZKKeyCase keyCase, const ZKNameRef* path, uint32_t length)
{
    Path rest(path, length);
    ZKArrayTable* table = descendAlong(array, keyCase, rest);
    if (!table)
        return false;
    table->placeUnplaced();
    if (ZKArraySlot* slot = rest.size() == 1 ? table->findSlot(ZKArraySearch::forName(rest.front()), keyCase) : nullptr)
        table->remove(*slot);
    return true;
}

bool ZKArrayFetchValueWithText(ZKArrayRef array, ZKKeyCase keyCase, ZKStringRef key, ZKValueRef& result)
{
    if (int32_t index = 0; ZKNameParseIndex(key, index))
        return ZKArrayFetchValueAtIndex(array, index, result);
    // Text that spells no index names no key of a sequence.
    if (contentsOf(array).isSequence())
        return false;
    const ZKArrayEntry* entry = findText(tableToRead(array), keyCase, key);
    if (entry)
        result = entry->value;
    return entry != nullptr;
}

bool ZKArrayStoreValueWithText(ZKArrayRef array, ZKKeyCase keyCase, ZKStringRef key, ZKValueRef value)
{
    if (int32_t index = 0; ZKNameParseIndex(key, index))
        return ZKArrayStoreValueAtIndex(array, index, value);
    ZKArrayTable* table = tableToAddTo(array);
    if (!table)
        return false;
    if (table->isPlaced())
        return storeTextInPlacedTable(*table, keyCase, key, value);
    // While the newest keys wait for their slots, the next key is mostly new as well, and its name lets it wait too.
    ZKRef<ZKNameRef> name;
    return ZKNameCreate(key, name.out()) && ZKArrayStoreValue(array, keyCase, name, value);
}

ZKValueRef* ZKArrayFindPlaceWithText(ZKArrayRef array, ZKKeyCase keyCase, ZKStringRef key)
{
    if (int32_t index = 0; ZKNameParseIndex(key, index))
        return ZKArrayFindPlaceAtIndex(array, index);
    ZKArrayTable* table = tableToChange(array);
    ZKArrayEntry* entry = table ? findText(*table, keyCase, key) : nullptr;
    return entry ? &entry->value : nullptr;
}

bool ZKArrayFetchValueAtIndex(ZKArrayRef array, int32_t index, ZKValueRef& result)
{
    const ZKArrayTable& contents = contentsOf(array);
    if (contents.isSequence()) {
        const ZKArrayEntry* entry = contents.entryInSequence(index);
        if (entry)
            result = entry->value;
        return entry != nullptr;
    }
    if (contents.indexMap && ZKArrayKey::canHold(index))
        return fetchMapped(contents, index, result);
    return fetchFromTable(array, index, result);
}

void ZKArrayPrefetchAtIndex(ZKArrayRef array, int32_t index, ZKArrayAhead part)
{
    const ZKArrayTable& contents = contentsOf(array);
    const ZKArrayEntry* entry = contents.isSequence() ? contents.entryInSequence(index) : nullptr;
    if (!entry)
        return;
    if (part == ZKArrayAhead::Entry)
        __builtin_prefetch(entry);
    else
        __builtin_prefetch(entry->value);
}

bool ZKArrayStoreValueAtIndex(ZKArrayRef array, int32_t index, ZKValueRef value)
{
    // Only a table with contents of its own has an index map, so that it is asked before anything else.
    if (ZKArrayTable* table = recordOf(array); table->indexMap)
        return storeMapped(array, *table, index, value);
    return storeUnmapped(array, index, value);
}

ZKValueRef* ZKArrayFindPlaceAtIndex(ZKArrayRef array, int32_t index)
{
    ZKArrayTable* contents = tableToAddTo(array);
    if (contents && (contents->isSequence() || (contents->indexMap && ZKArrayKey::canHold(index)))) {
        ZKArrayEntry* entry = contents->isSequence() ? contents->entryInSequence(index) : contents->findMapped(index);
        return entry ? &entry->value : nullptr;
    }
    ZKArrayTable* table = tableToChange(array);
    const std::optional<ZKArraySearch> search = table ? searchForIndex(*table, index) : std::nullopt;
    ZKArrayEntry* entry = search ? table->find(*search, ZKKeyCase::Sensitive) : nullptr;
    return entry ? &entry->value : nullptr;
}

bool ZKArrayRemoveValueAtIndex(ZKArrayRef array, int32_t index)
{
    ZKArrayTable* table = tableToChange(array);
    const std::optional<ZKArraySearch> search = table ? searchForIndex(*table, index) : std::nullopt;
    if (ZKArraySlot* slot = search ? table->findSlot(*search, ZKKeyCase::Sensitive) : nullptr)
        table->remove(*slot);
    return table != nullptr;
}

bool ZKArrayGetIndexRange(ZKArrayRef array, int32_t& first)
{
    if (const ZKArrayTable& contents = contentsOf(array); contents.isSequence()) {
        if (contents.count == 0)
            return false;
        first = 1;
        return true;
    }
    const ZKArrayTable& table = tableToRead(array);
    int32_t smallest = INT32_MAX;
    int32_t largest = INT32_MIN;
    for (const ZKArrayEntry& entry : table.usedEntries()) {
        int32_t index = 0;
        const KeyIndex key = keyIndexOf(entry, index);
        if (key == KeyIndex::Removed)
            continue;
        if (key == KeyIndex::None)
            return false;
        smallest = std::min(smallest, index);
        largest = std::max(largest, index);
    }
    if (table.count == 0 || int64_t{largest} - smallest + 1 != table.count)
        return false;
    first = smallest;
    return true;
}

bool ZKArrayGetValuesByIndex(ZKArrayRef array, int32_t first, ZKValueRef* values, uint32_t count)
{
    if (const ZKArrayTable& contents = contentsOf(array); contents.isSequence()) {
        if (first != 1 || contents.count != count)
            return false;
        std::transform(contents.entries, contents.entries + count, values,
                       [](const ZKArrayEntry& entry) { return entry.value; });
        return true;
    }
    const ZKArrayTable& table = tableToRead(array);
    if (table.count != count)
        return false;
    for (const ZKArrayEntry& entry : table.usedEntries()) {
        int32_t index = 0;
        const KeyIndex key = keyIndexOf(entry, index);
        if (key == KeyIndex::Removed)
            continue;
        if (key == KeyIndex::None)
            return false;
        const int64_t place = int64_t{index} - first;
        if (place < 0 || place >= count)
            return false;
        values[place] = entry.value;
    }
    return true;
}

bool ZKArrayApply(ZKArrayRef array, ZKArrayApplyCallback callback, void* context)
{
    uintptr_t iterator = 0;
    ZKNameRef key = nullptr;
    ZKValueRef value = nullptr;
    Step step = Step::Element;
    while ((step = nextElement(array, iterator, key, value)) == Step::Element) {
        if (!callback(context, array, key, value))
            return false;
    }
    return step == Step::End;
}

bool ZKArrayIterate(ZKArrayRef array, uintptr_t& iterator, ZKNameRef& key, ZKValueRef& value)
{
    return nextElement(array, iterator, key, value) == Step::Element;
}

bool ZKArrayIterateValues(ZKArrayRef array, uintptr_t& iterator, ZKValueRef& value)
{
    const ZKArrayTable& table = tableToRead(array);
    const std::optional<size_t> index = nextOccupied(table, iterator);
    if (!index)
        return false;
    value = table.entryOf(table.slots[*index]).value;
    iterator = *index + 1;
    return true;
}

bool ZKArrayIterateKeys(ZKArrayRef array, uintptr_t& iterator, ZKNameRef& name, int32_t& index, ZKValueRef& value)
{
    const ZKArrayTable& table = tableToRead(array);
    const std::optional<size_t> slot = nextOccupied(table, iterator, Spellings::Read);
    if (!slot)
        return false;
    const ZKArrayEntry& entry = table.entryOf(table.slots[*slot]);
    name = entry.key.isIndex() ? nullptr : entry.key.name();
    index = entry.key.isIndex() ? entry.key.index() : 0;
    value = entry.value;
    iterator = *slot + 1;
    return true;
}

void ZKArrayGetElementsAsAdded(ZKArrayRef array, ZKArrayKeyedElement* elements)
{
    for (const ZKArrayEntry& entry : contentsOf(array).usedEntries()) {
        if (entry.isRemoved())
            continue;
        const bool isIndex = entry.key.isIndex();
        *elements++ = {isIndex ? nullptr : entry.key.name(), isIndex ? entry.key.index() : 0, entry.value};
    }
}

bool ZKArrayIterateKeyNames(ZKArrayRef array, uintptr_t& iterator, ZKNameRef& key, ZKValueRef& value)
{
    const ZKArrayTable& table = tableToRead(array);
    const std::optional<size_t> slot = nextOccupied(table, iterator, Spellings::Read);
    if (!slot) {
        ZKValueRelease(std::exchange(key, nullptr));
        return false;
    }
    const ZKArrayEntry& entry = table.entryOf(table.slots[*slot]);
    // The entry keeps the hash of an index's name, which spares hashing its digits afresh.
    if (!entry.key.isIndex())
        ZKValueRelease(std::exchange(key, ZKValueRetain(entry.key.name())));
    else if (!__ZKNameRenameToHashedIndex(key, entry.key.index(), entry.key.hash()))
        return false;
    value = entry.value;
    iterator = *slot + 1;
    return true;
}

void __ZKArrayDestroy(ZKArrayRef array)
{
    ZKArrayTable* record = recordOf(array);
    if (Sharing::isShared(record))
        ZKValueRelease(record->owner);
    else
        record->releaseContents();
}

// Values are compared by identity.
bool __ZKArrayIsEqualTo(ZKArrayRef left, ZKArrayRef right)
{
    if (ZKArrayGetCount(left) != ZKArrayGetCount(right))
        return false;
    for (const ZKArrayElement element : ZKArrayElements(left)) {
        ZKValueRef other = nullptr;
        if (!ZKArrayFetchValue(right, ZKKeyCase::Sensitive, element.key, other) || other != element.value)
            return false;
    }
    return true;
}

bool __ZKArrayCopyDescription(ZKArrayRef array, ZKStringRef& result)
{
    ZKRef<ZKListRef> entries;
    if (!ZKListCreateMutable(ZKSTR(", "), entries.out()))
        return false;
    for (const ZKArrayElement element : ZKArrayElements(array)) {
        ZKRef<ZKStringRef> description;
        if (!ZKValueCopyDescription(element.value, description.out()) ||
            !ZKListAppendFormat(entries, "%@: %@", ZKNameGetString(element.key), description.get()))
            return false;
    }
    return ZKStringFormat(result, "{%@}", __ZKListGetText(entries));
}

bool __ZKArrayInitialize()
{
    return ZKArrayCreateMutable(kZKEmptyArray) && ZKArrayCopyAndRelease(kZKEmptyArray, kZKEmptyArray);
}

void __ZKArrayFinalize()
{
    ZKValueRelease(std::exchange(kZKEmptyArray, nullptr));
}
