// Arrays: keys, copies and the order of keys.
#include "failing_allocations.h"
#include "foundation/internal/array_table.h"
#include "foundation/internal/copy_on_write.h"
#include "foundation/internal/store_hint.h"
#include "foundation/internal/table_sizes.h"
#include "foundation/pickle.h"
#include "foundation/type_info.h"
#include "sample_pickle.h"
#include "test_values.h"

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <random>
#include <set>

using namespace test_values;

namespace {

// What the keys of TheOrderOfKeysInALargeArrayIsFixed hash to, in their order.
constexpr size_t kOrderOfLargeArray = 16056972183991449874u;

ZKValueRef fetch(ZKArrayRef array, std::vector<ZKNameRef> path, ZKKeyCase keyCase = ZKKeyCase::Insensitive)
{
    ZKValueRef value = nullptr;
    ZKArrayFetchValueOnPath(array, keyCase, path.data(), path.size(), value);
    return value;
}

void store(ZKArrayRef array, std::vector<ZKNameRef> path, ZKValueRef value, ZKKeyCase keyCase = ZKKeyCase::Insensitive)
{
    EXPECT_TRUE(ZKArrayStoreValueOnPath(array, keyCase, path.data(), path.size(), value));
}

std::vector<std::string> keysOf(ZKArrayRef array)
{
    std::vector<std::string> keys;
    for (const ZKArrayElement element : ZKArrayElements(array))
        keys.push_back(describe(element.key));
    return keys;
}

TEST(Array, KeysMatchAsEachOperationAsks)
{
    const auto array = makeArray();
    store(array, {ZKNAME("Alpha")}, kZKZero);
    store(array, {ZKNAME("ALPHA")}, kZKOne);
    EXPECT_EQ(describe(array), "{Alpha: 1}");
    EXPECT_EQ(fetch(array, {ZKNAME("ALPHA")}, ZKKeyCase::Sensitive), nullptr);
    store(array, {ZKNAME("ALPHA")}, kZKMinusOne, ZKKeyCase::Sensitive);
    EXPECT_EQ(ZKArrayGetCount(array), 2u);
}

TEST(Array, CopiesKeepFormSensitivity)
{
    ZKRef<ZKArrayRef> array;
    ASSERT_TRUE(ZKArrayCreateMutableWithOptions(array.out(), ZKKeyCase::Insensitive, ZKKeyForm::Sensitive));
    store(array, {makeName("\u00E9")}, kZKOne);
    const auto copy = make<ZKArrayRef>(ZKArrayCopy, array);
    EXPECT_EQ(fetch(copy, {makeName("\u00C9")}), kZKOne);
    EXPECT_EQ(fetch(copy, {makeName("e\u0301")}), nullptr);
}

// The orders were worked out apart from this code, from FNV-1a, the table sizes and linear probing.
TEST(Array, TheOrderOfKeysIsFixed)
{
    const auto array = makeArray();
    for (int32_t index = 1; index <= 12; ++index)
        ZKArrayStoreValueAtIndex(array, index, kZKNull);
    for (const char* key : {"apple", "Banana", "cherry"})
        store(array, {makeName(key)}, kZKNull);
    EXPECT_EQ(keysOf(array), (std::vector<std::string>{"5", "Banana", "12", "apple", "11", "8", "10", "9", "2", "6",
                                                       "3", "7", "cherry", "4", "1"}));

    for (int32_t index = 1; index <= 10; ++index)
        ZKArrayRemoveValueAtIndex(array, index);
    store(array, {ZKNAME("date")}, kZKNull);
    EXPECT_EQ(keysOf(array), (std::vector<std::string>{"11", "apple", "cherry", "12", "date", "Banana"}));
}

// Growing a large table moves its keys in batches; keys that collide must still land as they did one at a time.
TEST(Array, TheOrderOfKeysInALargeArrayIsFixed)
{
    const auto array = makeArray();
    for (int32_t index = 1; index <= 20000; ++index)
        ZKArrayStoreValueAtIndex(array, index, kZKNull);
    for (int32_t index = 1; index <= 15000; index += 3)
        ZKArrayRemoveValueAtIndex(array, index);
    for (int32_t index = 20001; index <= 24000; ++index)
        ZKArrayStoreValueAtIndex(array, index, kZKNull);
    std::string order;
    for (const std::string& key : keysOf(array))
        order += key + ",";
    EXPECT_EQ(std::hash<std::string>{}(order), kOrderOfLargeArray) << order.substr(0, 200);
}

// A table out in memory grows in overlapping batches; its keys must still land where adding them one at a time puts
// them: each at the first free slot from that of its hash, the keys of the old table first, in their order.
TEST(Array, TheKeysOfATableOutInMemoryLandAsOneAtATime)
{
    constexpr int32_t kCount = 200000;
    std::vector<int32_t> model;
    uint32_t sizeIndex = 0;
    const auto place = [&](int32_t key) {
        const ZKTableSize& size = kZKTableSizes[sizeIndex];
        uint32_t slot = size.slotOf(__ZKNameHashIndex(key));
        while (model[slot] != 0)
            slot = size.slotAfter(slot);
        model[slot] = key;
    };

    const auto array = makeArray();
    for (int32_t key = 1; key <= kCount; ++key) {
        if (static_cast<uint32_t>(key) > kZKTableSizes[sizeIndex].limit) {
            const std::vector<int32_t> old =
                std::exchange(model, std::vector<int32_t>(kZKTableSizes[++sizeIndex].capacity));
            for (const int32_t moved : old) {
                if (moved != 0)
                    place(moved);
            }
        }
        place(key);
        ASSERT_TRUE(ZKArrayStoreValueAtIndex(array, key, kZKTrue));
    }
    std::vector<std::string> expected;
    for (const int32_t key : model) {
        if (key != 0)
            expected.push_back(std::to_string(key));
    }
    EXPECT_EQ(keysOf(array), expected);
}

// Where keys land when they are added and removed one at a time: each at the first empty slot from that of its hash,
// else the first deleted one; a full table, or one clogged with deleted slots, is built again in slot order; one that
// has emptied enough shrinks.
class OneAtATimeTable {
public:
    // Keys are numbers; a key's hash is that of the number's index name, unless `hashOf` tells another.
    explicit OneAtATimeTable(std::function<ZKHash(int32_t)> hashOf = __ZKNameHashIndex) : m_hashOf(std::move(hashOf)) {}

    void insert(int32_t key)
    {
        if (m_count >= size().limit || isClogged())
            rebuild(m_count >= size().limit ? m_sizeIndex + 1 : m_sizeIndex);
        if (!placeAt(key, kEmpty)) {
            placeAt(key, kDeleted);
            --m_deleted;
        }
        ++m_count;
    }

    void remove(int32_t key)
    {
        uint32_t slot = size().slotOf(m_hashOf(key));
        while (m_slots[slot] != key)
            slot = size().slotAfter(slot);
        m_slots[slot] = kDeleted;
        --m_count;
        ++m_deleted;
        if (m_sizeIndex > kShrinkLag && m_count < kZKTableSizes[m_sizeIndex - kShrinkLag].limit)
            rebuild(ZKTableSizeIndexFor(m_count));
    }

    std::vector<std::string> keys() const
    {
        std::vector<std::string> keys;
        for (const int32_t key : m_slots) {
            if (key > 0)
                keys.push_back(std::to_string(key));
        }
        return keys;
    }

private:
    static constexpr int32_t kEmpty = 0;
    static constexpr int32_t kDeleted = -1;
    static constexpr uint32_t kShrinkLag = 2;

    const ZKTableSize& size() const { return kZKTableSizes[m_sizeIndex]; }

    bool isClogged() const
    {
        return m_sizeIndex >= ZKTableSizeIndexFor(64) &&
               m_count + m_deleted >= size().limit + (size().capacity - size().limit) / 2;
    }

    bool placeAt(int32_t key, int32_t kind)
    {
        uint32_t slot = size().slotOf(m_hashOf(key));
        for (uint32_t left = size().capacity; left != 0; --left, slot = size().slotAfter(slot)) {
            if (m_slots[slot] == kind) {
                m_slots[slot] = key;
                return true;
            }
        }
        return false;
    }

    void rebuild(uint32_t sizeIndex)
    {
        const std::vector<int32_t> old =
            std::exchange(m_slots, std::vector<int32_t>(kZKTableSizes[sizeIndex].capacity));
        m_sizeIndex = sizeIndex;
        m_deleted = 0;
        for (const int32_t key : old) {
            if (key > 0)
                placeAt(key, kEmpty);
        }
    }

    std::function<ZKHash(int32_t)> m_hashOf;
    std::vector<int32_t> m_slots;
    uint32_t m_sizeIndex = 0;
    uint32_t m_count = 0;
    uint32_t m_deleted = 0;
};

std::vector<std::string> sorted(std::vector<std::string> texts)
{
    std::sort(texts.begin(), texts.end());
    return texts;
}

// The keys of an array in their order, each with the number it holds.
std::vector<std::string> keysAndNumbersOf(ZKArrayRef array)
{
    std::vector<std::string> keys;
    for (const ZKArrayElement element : ZKArrayElements(array))
        keys.push_back(describe(element.key) + "=" + describe(element.value));
    return keys;
}

std::vector<std::string> keysAndNumbersOf(const OneAtATimeTable& model, int32_t (*numberOf)(int32_t))
{
    std::vector<std::string> keys = model.keys();
    for (std::string& key : keys)
        key += "=" + std::to_string(numberOf(std::stoi(key)));
    return keys;
}

// Keys that come and go leave gaps among the values that are closed up from time to time, at a rebuild of the table and
// without one; through all of it the keys land as they would one at a time, each keeps its value, a place found for a
// key is that key's, and a copy taken along the way keeps what it had.
TEST(Array, KeysThatComeAndGoLandAsOneAtATime)
{
    struct Phase {
        int32_t window;
        int32_t steps;
        int32_t removedEvery;
    };
    // Queues that slide, large and small, and ones that slide while a share of them is removed at random.
    const Phase phases[] = {{300, 3000, 0}, {40000, 60000, 0}, {2000, 8000, 3}, {20, 500, 0}, {30, 400, 2}};
    const auto numberOf = [](int32_t key) { return key % 1000; };
    OneAtATimeTable model;
    const auto array = makeArray();
    std::vector<std::pair<ZKRef<ZKArrayRef>, std::vector<std::string>>> copies;
    std::mt19937 random(3);
    std::set<int32_t> held;
    int32_t next = 1;
    for (const Phase& phase : phases) {
        for (int32_t step = 0; step < phase.steps; ++step) {
            model.insert(next);
            held.insert(next);
            ASSERT_TRUE(ZKArrayStoreValueAtIndex(array, next, makeInteger(numberOf(next))));
            ++next;
            while (static_cast<int32_t>(held.size()) > phase.window ||
                   (phase.removedEvery && random() % phase.removedEvery == 0 && held.size() > 1)) {
                const auto victim = static_cast<int32_t>(held.size()) > phase.window
                                        ? held.begin()
                                        : std::next(held.begin(), random() % held.size());
                model.remove(*victim);
                ASSERT_TRUE(ZKArrayRemoveValueAtIndex(array, *victim));
                held.erase(victim);
            }
        }
        copies.emplace_back(make<ZKArrayRef>(ZKArrayCopy, array), keysAndNumbersOf(model, numberOf));
    }
    for (const auto& [copy, expected] : copies)
        ASSERT_EQ(keysAndNumbersOf(copy), expected);

    for (const int32_t key : held) {
        ZKValueRef* place = ZKArrayFindPlaceAtIndex(array, key);
        ASSERT_NE(place, nullptr) << key;
        ZKValueRelease(std::exchange(*place, makeInteger(-key).release()));
    }
    for (const int32_t key : held)
        ASSERT_EQ(describe(fetch(array, {make<ZKNameRef>(ZKNameCreateWithIndex, key)})), std::to_string(-key)) << key;
    EXPECT_EQ(keysAndNumbersOf(copies.back().first), copies.back().second);
}

// Indexes stored in a scattered order into a table out in memory, as a sieve stores them, are found by their numbers
// while their slots wait. Whatever comes between (fetches of indexes that are missing, which add nothing, a copy, a
// place asked for, a read that needs the slots, removals, and growth after them) they land where adding them one at a
// time puts them, each with its value.
TEST(Array, ScatteredIndexesLandAsOneAtATime)
{
    constexpr int32_t kLargest = 150000;
    const auto numberOf = [](int32_t key) { return key % 1000; };
    OneAtATimeTable model;
    std::set<int32_t> held;
    const auto array = makeArray();
    const auto& record = *static_cast<ZKArrayTable*>(array.get());
    bool wasMapped = false;
    const auto storeAt = [&](int32_t key) {
        if (held.insert(key).second)
            model.insert(key);
        ASSERT_TRUE(ZKArrayStoreValueAtIndex(array, key, makeInteger(numberOf(key))));
        wasMapped = wasMapped || record.indexMap;
    };
    const auto expectFetched = [&](int32_t key) {
        ZKValueRef value = nullptr;
        ASSERT_EQ(ZKArrayFetchValueAtIndex(array, key, value), held.count(key) != 0) << key;
        const auto name = make<ZKNameRef>(ZKNameCreateWithIndex, key);
        ASSERT_EQ(fetch(array, {name}), value) << key;
        if (value)
            ASSERT_EQ(describe(value), std::to_string(numberOf(key)));
    };

    std::mt19937 random(5);
    std::vector<std::pair<ZKRef<ZKArrayRef>, std::vector<std::string>>> copies;
    for (const int32_t step : {2, 3, 5, 7, 11}) {
        for (int32_t key = step * step; key <= kLargest; key += step) {
            storeAt(key);
            expectFetched(int32_t(random() % kLargest));
        }
        ASSERT_EQ(ZKArrayGetCount(array), held.size());
        if (step == 3)
            copies.emplace_back(make<ZKArrayRef>(ZKArrayCopy, array), keysAndNumbersOf(model, numberOf));
        if (step == 5) {
            ZKValueRef* place = ZKArrayFindPlaceAtIndex(array, 25);
            ASSERT_NE(place, nullptr);
            ASSERT_EQ(ZKArrayFindPlaceAtIndex(array, 23), nullptr);
            // Text that spells no index needs the slots.
            ZKValueRef value = nullptr;
            ASSERT_FALSE(ZKArrayFetchValueWithText(array, ZKKeyCase::Insensitive, makeString("text key"), value));
        }
    }
    EXPECT_TRUE(wasMapped);

    // Removals need the slots; the indexes stored after them wait again once the table has grown.
    for (int removal = 0; removal < 2000; ++removal) {
        const auto victim = std::next(held.begin(), random() % held.size());
        model.remove(*victim);
        ASSERT_TRUE(ZKArrayRemoveValueAtIndex(array, *victim));
        held.erase(victim);
    }
    wasMapped = false;
    for (int32_t key = 0; key < 120000; ++key)
        storeAt(int32_t(random() % (4 * kLargest)) + 1);
    EXPECT_TRUE(wasMapped);
    for (int32_t key = 0; key < 1000; ++key)
        expectFetched(int32_t(random() % (4 * kLargest)) + 1);

    EXPECT_EQ(keysAndNumbersOf(array), keysAndNumbersOf(model, numberOf));
    for (const auto& [copy, expected] : copies)
        EXPECT_EQ(keysAndNumbersOf(copy), expected);
}

// A large array whose keys are all indexes lets go of its values alone: keyed 1 to n, or stored in a scattered order
// and found by an index map, with or without a name among the keys.
TEST(Array, AnArrayOfIndexesLetsGoOfEachValueOnce)
{
    static int destroyed = 0;
    const ZKCustomTypeCallbacks callbacks = {.destroy = [](ZKValueRef) { ++destroyed; }};
    const auto type = make<ZKTypeInfoRef>(ZKCustomTypeInfoCreate, kZKNullTypeInfo, &callbacks);
    const auto shared = makeInteger(7);
    enum class Keys { Sequence, Scattered, ScatteredWithAName };
    constexpr int32_t kCount = 60000;
    for (const Keys keys : {Keys::Sequence, Keys::Scattered, Keys::ScatteredWithAName}) {
        destroyed = 0;
        {
            const auto array = makeArray();
            for (int32_t step = 1; step <= kCount; ++step) {
                const int32_t index = keys == Keys::Sequence ? step : (step * 7919) % 100003;
                const bool isCustom = step % 2 == 0;
                ASSERT_TRUE(ZKArrayStoreValueAtIndex(
                    array, index, isCustom ? make<ZKValueRef>(ZKValueCreateCustom, type, 8) : ZKRetain(shared.get())));
            }
            if (keys == Keys::ScatteredWithAName)
                store(array, {makeName("a name")}, shared);
            const auto& record = *static_cast<ZKArrayTable*>(array.get());
            EXPECT_EQ(record.isSequence(), keys == Keys::Sequence);
            EXPECT_EQ(record.indexMap != nullptr, keys != Keys::Sequence);
        }
        EXPECT_EQ(destroyed, kCount / 2);
        EXPECT_EQ(ZKValueGetRetainCount(shared), 1u);
    }
}

// New names are added to a large table at once and their slots placed later, many at a time, among growth, removals and
// rebuilds for deleted slots; they must land where adding them one at a time puts them.
TEST(Array, NewNamesLandAsOneAtATime)
{
    struct Phase {
        int32_t window;
        int32_t steps;
    };
    // The table grows, a queue slides through it until it has been rebuilt for its deleted slots, and it grows again.
    const Phase phases[] = {{60000, 60000}, {60000, 60000}, {200000, 40000}};
    // Removals come in bursts, so that the keys between them can be placed together.
    constexpr int32_t kBurst = 100;
    std::vector<ZKRef<ZKNameRef>> names = {nullptr};
    const auto spelling = [](int32_t key) { return "new name " + std::to_string(key); };
    OneAtATimeTable model([&names](int32_t key) { return names[key].get()->hash; });
    const auto array = makeArray();
    int32_t oldest = 1;
    for (const Phase& phase : phases) {
        for (int32_t step = 0; step < phase.steps; ++step) {
            const auto key = static_cast<int32_t>(names.size());
            names.push_back(makeName(spelling(key)));
            model.insert(key);
            ASSERT_TRUE(ZKArrayStoreValue(array, ZKKeyCase::Insensitive, names.back(), kZKTrue));
            while (step % kBurst == 0 && key - oldest >= phase.window) {
                model.remove(oldest);
                ASSERT_TRUE(ZKArrayRemoveValue(array, ZKKeyCase::Insensitive, names[oldest++]));
            }
        }
    }
    std::vector<std::string> expected = model.keys();
    for (std::string& key : expected)
        key = spelling(std::stoi(key));
    EXPECT_EQ(keysOf(array), expected);
}

// An array whose keys are names made for it, beside a model of where they land had each been placed at its store.
// Keys are numbered in the order they were made.
class ModelledArray {
public:
    ModelledArray() : m_model([this](int32_t key) { return m_names[key].get()->hash; }) {}

    ZKArrayRef array() const { return m_array; }
    const OneAtATimeTable& model() const { return m_model; }
    ZKNameRef name(int32_t key) const { return m_names[key]; }
    int32_t newestKey() const { return static_cast<int32_t>(m_names.size()) - 1; }
    uint32_t count() const { return m_count; }

    // A key made from its spelling, stored under it caselessly. A name that matches one already there changes its
    // value only.
    int32_t storeNew(const std::string& spelling)
    {
        m_names.push_back(makeName(spelling));
        const int32_t key = newestKey();
        EXPECT_TRUE(ZKArrayStoreValue(m_array, ZKKeyCase::Insensitive, m_names.back(), makeInteger(key)));
        m_model.insert(key);
        ++m_count;
        return key;
    }

    // An index key, stored by its index.
    void storeIndex(int32_t index)
    {
        m_names.push_back(make<ZKNameRef>(ZKNameCreateWithIndex, index));
        EXPECT_TRUE(ZKArrayStoreValueAtIndex(m_array, index, makeInteger(newestKey())));
        m_model.insert(newestKey());
        ++m_count;
    }

    void remove(int32_t key)
    {
        EXPECT_TRUE(ZKArrayRemoveValue(m_array, ZKKeyCase::Insensitive, m_names[key]));
        m_model.remove(key);
        --m_count;
    }

    std::vector<std::string> expectedKeys() const
    {
        std::vector<std::string> keys = m_model.keys();
        for (std::string& key : keys)
            key = describe(m_names[std::stoi(key)]);
        return keys;
    }

    bool waits() const { return !table().isPlaced(); }
    uint32_t pendingGrowths() const { return table().pendingGrowths(); }

private:
    const ZKArrayTable& table() const { return *static_cast<const ZKArrayTable*>(m_array.get()); }

    std::vector<ZKRef<ZKNameRef>> m_names = {nullptr};
    OneAtATimeTable m_model;
    ZKRef<ZKArrayRef> m_array = makeArray();
    uint32_t m_count = 0;
};

// The keys of new names wait for their slots across growths of the table, for as long as nothing needs the slots; the
// first thing that does places them where placing each at its store would have put them. The table may hold index
// keys, keys that a walk named, other spellings of its keys, or deleted slots.
TEST(Array, NewNamesWaitAcrossGrowthsAndLandAsOneAtATime)
{
    enum class Before { Nothing, IndexKeysAmong, NamedByWalk, OtherSpellingsAmong, Deletions };
    enum class Look { Search, Removal, Walk, Copy, StoreOfAKeyThere, Count };
    struct Case {
        const char* name;
        Before before;
        Look look;
    };
    const Case cases[] = {
        {"a search", Before::Nothing, Look::Search},
        {"a removal, among index keys", Before::IndexKeysAmong, Look::Removal},
        {"a walk, after keys that a walk named", Before::NamedByWalk, Look::Walk},
        {"a copy, among other spellings", Before::OtherSpellingsAmong, Look::Copy},
        {"a store of a key there, after deletions", Before::Deletions, Look::StoreOfAKeyThere},
        {"the count", Before::Nothing, Look::Count},
    };
    // The table outgrows the cache, where new names wait, and grows twice more by them.
    const auto outInMemory = static_cast<int32_t>(kZKTableSizes[ZKArrayTable::kUncachedSizeIndex - 1].limit) + 1;
    const auto twiceGrown = static_cast<int32_t>(kZKTableSizes[ZKArrayTable::kUncachedSizeIndex + 1].limit) + 1;
    constexpr int32_t kOneIn = 3000;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        ModelledArray modelled;
        for (int32_t step = 0; step < outInMemory; ++step) {
            if (test.before == Before::NamedByWalk || (test.before == Before::IndexKeysAmong && step % 2 == 0))
                modelled.storeIndex(step);
            else
                modelled.storeNew("first " + std::to_string(step));
        }
        if (test.before == Before::NamedByWalk)
            ASSERT_EQ(keysOf(modelled.array()), modelled.expectedKeys());
        for (int32_t key = 1; test.before == Before::Deletions && key < outInMemory / 2; key += 7)
            modelled.remove(key);

        for (int32_t step = 0; modelled.count() < static_cast<uint32_t>(twiceGrown); ++step) {
            const int32_t key = modelled.storeNew("run " + std::to_string(step));
            if (step % kOneIn != 0)
                continue;
            if (test.before == Before::IndexKeysAmong)
                modelled.storeIndex(-1 - step);
            // A new name with another spelling, which may be in the table.
            if (test.before == Before::OtherSpellingsAmong) {
                modelled.storeNew("Other " + std::to_string(step));
                const auto other = makeName("OTHER " + std::to_string(step));
                EXPECT_TRUE(ZKArrayStoreValue(modelled.array(), ZKKeyCase::Insensitive, other, makeInteger(key)));
            }
        }
        ASSERT_TRUE(modelled.waits());
        ASSERT_NE(modelled.pendingGrowths(), 0u);

        const int32_t earlier = modelled.newestKey() - 100;
        ZKRef<ZKArrayRef> copy;
        switch (test.look) {
        case Look::Search:
            EXPECT_EQ(describe(fetch(modelled.array(), {modelled.name(earlier)})), std::to_string(earlier));
            break;
        case Look::Removal:
            modelled.remove(earlier);
            break;
        case Look::Walk: {
            uintptr_t iterator = 0;
            ZKNameRef first = nullptr;
            ZKValueRef value = nullptr;
            ASSERT_TRUE(ZKArrayIterate(modelled.array(), iterator, first, value));
            EXPECT_EQ(describe(first), modelled.expectedKeys().front());
            break;
        }
        case Look::Copy:
            copy = make<ZKArrayRef>(ZKArrayCopy, modelled.array());
            break;
        case Look::StoreOfAKeyThere:
            store(modelled.array(), {modelled.name(earlier)}, kZKTrue);
            break;
        case Look::Count:
            EXPECT_EQ(ZKArrayGetCount(modelled.array()), modelled.count());
            EXPECT_TRUE(modelled.waits());
            break;
        }
        const std::vector<std::string> expected = modelled.expectedKeys();
        if (copy)
            EXPECT_EQ(keysOf(copy), expected);
        ASSERT_EQ(keysOf(modelled.array()), expected);

        // Placed, the table takes new names as before.
        for (int32_t step = 0; step < kOneIn; ++step)
            modelled.storeNew("last " + std::to_string(step));
        EXPECT_EQ(keysOf(modelled.array()), modelled.expectedKeys());
        if (copy)
            EXPECT_EQ(keysOf(copy), expected);
    }
}

// A mutable value stored in a large array is frozen by the next copy, even once the entries before it have gone and
// their gaps have been closed.
TEST(Array, AValueStoredMutableIsFrozenByACopyAfterTheGapsClose)
{
    constexpr int32_t kWindow = 100;
    const auto array = makeArray();
    for (int32_t index = 1; index <= kWindow; ++index)
        ASSERT_TRUE(ZKArrayStoreValueAtIndex(array, index, kZKTrue));
    const auto text = make<ZKStringRef>(ZKStringMutableCopy, makeString("text").get());
    store(array, {ZKNAME("kept")}, text);
    for (int32_t index = kWindow + 1; index <= 10 * kWindow; ++index) {
        ASSERT_TRUE(ZKArrayRemoveValueAtIndex(array, index - kWindow));
        ASSERT_TRUE(ZKArrayStoreValueAtIndex(array, index, kZKTrue));
    }
    const auto copy = make<ZKArrayRef>(ZKArrayCopy, array);
    const auto copied = ZKValueCast<ZKStringRef>(fetch(copy, {ZKNAME("kept")}));
    EXPECT_FALSE(ZKStringIsMutable(copied));
    EXPECT_EQ(describe(copied), "\"text\"");
}

// A change that runs out of memory, at whichever of its allocations, either fails with the contents of the array as
// they were and the error pending, or is whole; the copy that shares its contents keeps them as they were. The cases
// grow a table past the block of its slots and past a larger size, close the gaps of removed entries, take contents
// back from a copy, and shrink, and grow a table out in memory whose newest keys have no slots yet, by a key that
// searches or by one that waits for its slot too. Keys that wait are placed later without fail, even with no memory to
// be had.
// Places the keys that wait for their slots while no allocation succeeds.
void placeWithNoMemory(ZKArrayRef array)
{
    const auto key = makeName("new 1");
    const FailingAllocations none(0);
    ZKValueRef value = nullptr;
    EXPECT_TRUE(ZKArrayFetchValue(array, ZKKeyCase::Insensitive, key, value));
    EXPECT_EQ(describe(value), "1");
    EXPECT_TRUE(static_cast<const ZKArrayTable*>(array)->isPlaced());
    EXPECT_FALSE(ZKErrorIsPending());
}

TEST(Array, AChangeThatRunsOutOfMemoryLeavesTheArrayAsItWasOrWhole)
{
    if (!FailingAllocations::isAvailable())
        GTEST_SKIP() << "the sanitizers' allocator stands in for the library's";
    struct Case {
        const char* name;
        int32_t filled;
        int32_t removedUpTo;
        std::function<bool(ZKArrayRef)> change;
        // Keys of names made for the array, which die with it, rather than indexes.
        bool newNames = false;
        // The change stores a new name, whose key waits for its slot.
        bool keyWaits = false;
        // The indexes are a sequence whose newest keys wait for their slots, even in a copy, until the change.
        bool sequenceWaits = false;
    };
    const auto outInMemoryLimit = static_cast<int32_t>(kZKTableSizes[ZKArrayTable::kUncachedSizeIndex].limit);
    const auto storeAt = [](int32_t index) {
        return [index](ZKArrayRef array) { return ZKArrayStoreValueAtIndex(array, index, makeInteger(index).get()); };
    };
    const auto storeNamed = [](ZKArrayRef array) {
        return ZKArrayStoreValue(array, ZKKeyCase::Insensitive, ZKNAME("Named"), kZKTrue);
    };
    // A name that no array has held, as the one made before has died with its array.
    const auto storeFresh = [](ZKArrayRef array) {
        ZKRef<ZKNameRef> fresh;
        return ZKNameCreateWithNativeChars("Fresh", fresh.out()) &&
               ZKArrayStoreValue(array, ZKKeyCase::Insensitive, fresh, kZKTrue);
    };
    const auto grownOutInMemoryLimit = static_cast<int32_t>(kZKTableSizes[ZKArrayTable::kUncachedSizeIndex + 1].limit);
    const auto removeAt = [](int32_t index) {
        return [index](ZKArrayRef array) { return ZKArrayRemoveValueAtIndex(array, index); };
    };
    const Case cases[] = {
        {"a small table grows within its block", 32, 0, storeAt(33)},
        {"a small table's entries leave its block", 52, 0, storeAt(53)},
        {"a large table grows", 85, 0, storeAt(86)},
        {"half the entries are gaps", 118, 60, storeNamed},
        {"a table shrinks into its block", 118, 66, removeAt(67)},
        {"a table shrinks", 1065, 800, removeAt(801)},
        {"a table out in memory grows", outInMemoryLimit, 0, storeNamed, true},
        {"a table out in memory grows by a new name", outInMemoryLimit, 0, storeFresh, true, true},
        {"a table out in memory grows again by a new name", grownOutInMemoryLimit, 0, storeFresh, true, true},
        {"a sequence out in memory grows", grownOutInMemoryLimit, 0, storeAt(grownOutInMemoryLimit + 1), false, false,
         true},
    };
    const auto fixture = [](const Case& test) {
        auto array = makeArray();
        for (int32_t index = 1; index <= test.filled; ++index) {
            if (test.newNames)
                EXPECT_TRUE(ZKArrayStoreValue(array, ZKKeyCase::Insensitive, makeName("new " + std::to_string(index)),
                                              makeInteger(index)));
            else
                EXPECT_TRUE(ZKArrayStoreValueAtIndex(array, index, makeInteger(index)));
        }
        for (int32_t index = 1; index <= test.removedUpTo; ++index)
            EXPECT_TRUE(ZKArrayRemoveValueAtIndex(array, index));
        return array;
    };
    for (const Case& test : cases) {
        for (const bool shared : {false, true}) {
            // Taken back from a copy, a table is placed, and a key that waits meets it as it meets any other.
            if (shared && test.keyWaits)
                continue;
            SCOPED_TRACE(std::string(test.name) + (shared ? ", shared with a copy" : ""));
            // Read from an array of its own, which then lets go of its names: a walk places the slots of the newest
            // keys, which the change of a table of new names is to meet unplaced. The walk before the whole change
            // places them, so that it shows where the change has to put them.
            const std::vector<std::string> before = keysAndNumbersOf(fixture(test));
            const std::vector<std::string> after = [&] {
                const auto whole = fixture(test);
                EXPECT_EQ(keysAndNumbersOf(whole), before);
                EXPECT_TRUE(test.change(whole));
                return keysAndNumbersOf(whole);
            }();
            bool refused = true;
            for (size_t allowed = 0; refused; ++allowed) {
                const auto array = fixture(test);
                const ZKRef<ZKArrayRef> copy = shared ? make<ZKArrayRef>(ZKArrayCopy, array) : ZKRef<ZKArrayRef>();
                if (test.sequenceWaits)
                    ASSERT_FALSE(
                        ZKCopyOnWrite<ZKArrayTable>::contentsOf(static_cast<ZKArrayTable*>(array.get()))->isPlaced());
                else if (!test.newNames)
                    ASSERT_EQ(keysAndNumbersOf(array), before);
                else if (!shared)
                    ASSERT_FALSE(static_cast<const ZKArrayTable*>(array.get())->isPlaced());
                bool changed = false;
                {
                    const FailingAllocations failing(allowed);
                    changed = test.change(array);
                    refused = failing.hasFailed();
                }
                const bool failed = ZKErrorIsPending();
                ZKErrorReset();
                if (test.newNames)
                    placeWithNoMemory(array);
                if (refused) {
                    // A store that gets no room changes nothing, not even the order of the keys. A removal whose
                    // table gets no room to shrink into stays at its size, with its keys in the order of that size.
                    if (!changed)
                        ASSERT_EQ(keysAndNumbersOf(array), before) << allowed;
                    ASSERT_EQ(sorted(keysAndNumbersOf(array)), sorted(changed ? after : before)) << allowed;
                } else {
                    ASSERT_EQ(keysAndNumbersOf(array), after) << allowed;
                }
                ASSERT_TRUE(changed || failed) << allowed;
                if (copy)
                    ASSERT_EQ(keysAndNumbersOf(copy), before) << allowed;
            }
        }
    }
}

// An index key is kept as its number until the array is walked, which gives it its name; a key stored in one form must
// be found in the other, and walking must change neither the order nor the count.
TEST(Array, AnIndexKeyIsTheSameKeyInEveryForm)
{
    const int32_t indexes[] = {0, 7, 99999, INT32_MAX, -1, INT32_MIN};
    const auto array = makeArray();
    for (int32_t index : indexes) {
        const auto value = makeInteger(index);
        if (index % 2 == 0)
            ASSERT_TRUE(ZKArrayStoreValueAtIndex(array, index, value));
        else
            store(array, {makeName(std::to_string(index))}, value, ZKKeyCase::Sensitive);
    }
    const std::vector<std::string> order = keysOf(array);
    EXPECT_EQ(order, keysOf(array));

    // Overwrite each key in the form in which it was not stored, after the walk has named them all.
    for (int32_t index : indexes) {
        const auto value = makeInteger(index ^ 1);
        if (index % 2 == 0)
            store(array, {make<ZKNameRef>(ZKNameCreateWithIndex, index)}, value);
        else
            ASSERT_TRUE(ZKArrayStoreValueAtIndex(array, index, value));
    }
    EXPECT_EQ(ZKArrayGetCount(array), std::size(indexes));
    EXPECT_EQ(keysOf(array), order);
    for (int32_t index : indexes) {
        ZKValueRef value = nullptr;
        ASSERT_TRUE(ZKArrayFetchValueAtIndex(array, index, value)) << index;
        EXPECT_EQ(ZKNumberFetchAsInteger(ZKValueCast<ZKNumberRef>(value)), index ^ 1);
        EXPECT_EQ(fetch(array, {makeName(std::to_string(index))}, ZKKeyCase::Sensitive), value) << index;
    }

    for (int32_t index : indexes)
        ASSERT_TRUE(ZKArrayRemoveValueAtIndex(array, index));
    EXPECT_EQ(describe(array), "{}");
}

// The values of an array keyed by whole numbers without a gap come at their keys, whatever form each key was stored
// in and whatever order the entries lie in; any other array gives none.
TEST(Array, ValuesByIndexComeAtTheirKeys)
{
    const auto array = makeArray();
    for (int32_t index = 5; index >= 2; --index)
        ASSERT_TRUE(ZKArrayStoreValueAtIndex(array, index, makeInteger(index * 10)));
    store(array, {makeName("6")}, makeInteger(60), ZKKeyCase::Sensitive);
    // A removed entry leaves a gap among the entries, though not among the keys once it comes back.
    ASSERT_TRUE(ZKArrayRemoveValueAtIndex(array, 3));
    ASSERT_TRUE(ZKArrayStoreValueAtIndex(array, 3, makeInteger(30)));
    int32_t first = 0;
    ASSERT_TRUE(ZKArrayGetIndexRange(array, first));
    ASSERT_EQ(first, 2);
    std::vector<ZKValueRef> values(ZKArrayGetCount(array));
    ASSERT_TRUE(ZKArrayGetValuesByIndex(array, first, values.data(), uint32_t(values.size())));
    for (size_t place = 0; place < values.size(); ++place)
        EXPECT_EQ(ZKNumberFetchAsInteger(ZKValueCast<ZKNumberRef>(values[place])), int32_t(place + 2) * 10);

    EXPECT_FALSE(ZKArrayGetValuesByIndex(array, first + 1, values.data(), uint32_t(values.size())));
    EXPECT_FALSE(ZKArrayGetValuesByIndex(array, first, values.data(), uint32_t(values.size()) - 1));
    store(array, {makeName("x")}, makeInteger(0), ZKKeyCase::Sensitive);
    values.resize(ZKArrayGetCount(array));
    EXPECT_FALSE(ZKArrayGetValuesByIndex(array, first, values.data(), uint32_t(values.size())));
}

// A key given as text is the key that its name is, whatever the case, the form and the numbers that it spells: two
// arrays changed alike, one by names and one by text, hold the same keys in the same order, through growth, removals
// and keys that wait for their slots, and answer every spelling alike.
TEST(Array, AKeyOfTextIsTheKeyOfItsName)
{
    std::vector<std::string> spellings = {"Alpha",     "ALPHA",      "alpha", "\u00C4rger", "\u00E4RGER",
                                          "caf\u00E9", "cafe\u0301", "05",    "5",          "-3",
                                          "1e3",       "",           " 7",    "\u212A"};
    for (int32_t number = 0; number < 40000; ++number)
        spellings.push_back((number % 7 == 0 ? "Key" : "key") + std::to_string(number));

    for (const ZKKeyForm keyForm : {ZKKeyForm::Insensitive, ZKKeyForm::Sensitive}) {
        ZKRef<ZKArrayRef> byName, byText;
        ASSERT_TRUE(ZKArrayCreateMutableWithOptions(byName.out(), ZKKeyCase::Insensitive, keyForm));
        ASSERT_TRUE(ZKArrayCreateMutableWithOptions(byText.out(), ZKKeyCase::Insensitive, keyForm));
        for (size_t step = 0; step < spellings.size(); ++step) {
            const ZKKeyCase keyCase = ZKKeyCaseOf(step % 3 == 0);
            const auto value = makeInteger(static_cast<int32_t>(step));
            ASSERT_TRUE(ZKArrayStoreValue(byName, keyCase, makeName(spellings[step]), value));
            ASSERT_TRUE(ZKArrayStoreValueWithText(byText, keyCase, makeString(spellings[step]), value));
            if (step % 5 == 4) {
                const std::string& gone = spellings[step / 2];
                ASSERT_TRUE(ZKArrayRemoveValue(byName, ZKKeyCase::Insensitive, makeName(gone)));
                ASSERT_TRUE(ZKArrayRemoveValue(byText, ZKKeyCase::Insensitive, makeName(gone)));
            }
        }
        ASSERT_EQ(keysOf(byText), keysOf(byName));

        for (const std::string& spelling : spellings) {
            for (const ZKKeyCase keyCase : {ZKKeyCase::Insensitive, ZKKeyCase::Sensitive}) {
                ZKValueRef expected = nullptr, found = nullptr;
                const bool there = ZKArrayFetchValue(byName, keyCase, makeName(spelling), expected);
                ASSERT_EQ(ZKArrayFetchValueWithText(byName, keyCase, makeString(spelling), found), there) << spelling;
                EXPECT_EQ(found, expected) << spelling;
                EXPECT_EQ(ZKArrayFindPlaceWithText(byName, keyCase, makeString(spelling)) != nullptr, there);
            }
        }
    }
}

// Arrays that hold the same keys, one walked and so holding names and one not, are equal both ways, and copies of each
// see no later change.
TEST(Array, WalkingAnArrayChangesNoCopyOfIt)
{
    const auto named = makeArray();
    const auto numbered = makeArray();
    for (int32_t index = 1; index <= 200; ++index) {
        ASSERT_TRUE(ZKArrayStoreValueAtIndex(named, index, kZKOne));
        ASSERT_TRUE(ZKArrayStoreValueAtIndex(numbered, index, kZKOne));
    }
    const auto copy = make<ZKArrayRef>(ZKArrayCopy, named);
    const std::vector<std::string> order = keysOf(copy);
    EXPECT_TRUE(ZKValueIsEqualTo(named, numbered));
    EXPECT_TRUE(ZKValueIsEqualTo(numbered, named));

    // Growing past the next size moves named and numbered keys together.
    for (int32_t index = 201; index <= 2000; ++index)
        ASSERT_TRUE(ZKArrayStoreValueAtIndex(named, index, kZKZero));
    ASSERT_TRUE(ZKArrayRemoveValueAtIndex(named, 5));
    EXPECT_EQ(keysOf(copy), order);
    EXPECT_EQ(ZKArrayGetCount(named), 1999u);
    ZKValueRef value = nullptr;
    EXPECT_TRUE(ZKArrayFetchValueAtIndex(named, 150, value) && value == kZKOne);
    EXPECT_FALSE(ZKArrayFetchValueAtIndex(named, 5, value));
}

// A walk of a copy names the keys of the table that the copy shares; the array that takes the table back, by a copy of
// its own or by taking it over once the other copy is gone, still finds, changes and removes each key by its number.
TEST(Array, IndexKeysNamedThroughACopyAreFoundByNumber)
{
    for (const bool keepCopy : {true, false}) {
        const auto array = makeArray();
        for (int32_t index = 1; index <= 300; ++index)
            ASSERT_TRUE(ZKArrayStoreValueAtIndex(array, index, kZKOne));
        auto copy = make<ZKArrayRef>(ZKArrayCopy, array);
        const std::vector<std::string> order = keysOf(copy);
        if (!keepCopy)
            copy.reset();

        ASSERT_TRUE(ZKArrayStoreValueAtIndex(array, 7, kZKZero));
        ZKValueRef value = nullptr;
        EXPECT_TRUE(ZKArrayFetchValueAtIndex(array, 7, value) && value == kZKZero) << keepCopy;
        EXPECT_TRUE(ZKArrayFetchValueAtIndex(array, 300, value) && value == kZKOne) << keepCopy;
        EXPECT_NE(ZKArrayFindPlaceAtIndex(array, 42), nullptr);
        ASSERT_TRUE(ZKArrayRemoveValueAtIndex(array, 42));
        EXPECT_FALSE(ZKArrayFetchValueAtIndex(array, 42, value));
        EXPECT_EQ(ZKArrayGetCount(array), 299u) << keepCopy;
        if (keepCopy)
            EXPECT_EQ(keysOf(copy), order);
    }
}

TEST(Array, PathsReplaceWhatIsNotAnArray)
{
    const auto array = makeArray();
    const ZKNameRef path[] = {ZKNAME("a"), ZKNAME("b"), ZKNAME("c")};
    store(array, {path[0]}, kZKZero);
    EXPECT_EQ(fetch(array, {path[0], path[1]}), nullptr);
    EXPECT_TRUE(ZKArrayRemoveValueOnPath(array, ZKKeyCase::Insensitive, path, 3));
    EXPECT_EQ(describe(array), "{a: 0}");

    store(array, {path[0], path[1], path[2]}, kZKOne);
    EXPECT_EQ(describe(array), "{a: {b: {c: 1}}}");
    EXPECT_TRUE(ZKArrayRemoveValueOnPath(array, ZKKeyCase::Insensitive, path, 3));
    EXPECT_EQ(describe(array), "{a: {b: {}}}");
}

TEST(Array, AnElementCanBeStoredInsideItself)
{
    const auto array = makeArray();
    store(array, {ZKNAME("a"), ZKNAME("b")}, kZKOne);
    make<ZKArrayRef>(ZKArrayCopy, array);
    store(array, {ZKNAME("a"), ZKNAME("b")}, fetch(array, {ZKNAME("a")}));
    EXPECT_EQ(describe(array), "{a: {b: {b: 1}}}");
}

TEST(Array, AValueChangedInItsPlaceIsFrozenByACopy)
{
    const auto array = makeArray();
    const ZKNameRef path[] = {ZKNAME("a"), ZKNAME("b")};
    const auto append = [&] {
        ZKValueRef* place = ZKArrayGetPlaceOnPath(array, ZKKeyCase::Insensitive, path, 2, kZKEmptyString);
        auto text = ZKValueCast<ZKStringRef>(*place);
        ASSERT_TRUE(ZKStringIsMutable(text) || ZKStringMutableCopyAndRelease(text, text));
        *place = text;
        ZKStringAppendChar(text, 'x');
    };
    append();
    const auto first = make<ZKArrayRef>(ZKArrayCopy, array);
    append();
    const auto second = make<ZKArrayRef>(ZKArrayCopy, array);
    append();
    EXPECT_EQ(describe(first) + describe(second) + describe(array), R"({a: {b: "x"}}{a: {b: "xx"}}{a: {b: "xxx"}})");
}

// A place is found only for a key that is there, in either form of an index, and a copy taken before keeps its value.
TEST(Array, APlaceIsFoundOnlyForAKeyThatIsThere)
{
    const auto array = makeArray();
    store(array, {ZKNAME("Key")}, kZKOne);
    ASSERT_TRUE(ZKArrayStoreValueAtIndex(array, 7, kZKOne));
    store(array, {ZKNAME("8")}, kZKOne);
    const auto before = make<ZKArrayRef>(ZKArrayCopy, array);
    const auto replace = [](ZKValueRef* place, ZKValueRef value) {
        ASSERT_NE(place, nullptr);
        ZKValueRelease(std::exchange(*place, ZKValueRetain(value)));
    };

    EXPECT_EQ(ZKArrayFindPlace(array, ZKKeyCase::Sensitive, ZKNAME("KEY")), nullptr);
    EXPECT_EQ(ZKArrayFindPlaceAtIndex(array, 9), nullptr);
    EXPECT_EQ(ZKArrayFindPlaceAtIndex(array, -7), nullptr);
    replace(ZKArrayFindPlace(array, ZKKeyCase::Insensitive, ZKNAME("KEY")), kZKZero);
    replace(ZKArrayFindPlaceAtIndex(array, 8), kZKZero);
    replace(ZKArrayFindPlace(array, ZKKeyCase::Sensitive, ZKNAME("7")), kZKMinusOne);
    EXPECT_EQ(ZKArrayGetCount(array), 3u);
    EXPECT_EQ(fetch(before, {ZKNAME("key")}), kZKOne);
    EXPECT_EQ(fetch(before, {ZKNAME("7")}), kZKOne);
    EXPECT_EQ(fetch(array, {ZKNAME("key")}), kZKZero);
    EXPECT_EQ(fetch(array, {ZKNAME("8")}), kZKZero);
    EXPECT_EQ(fetch(array, {ZKNAME("7")}), kZKMinusOne);
}

// The slots that an array's stores go to, wherever its contents are kept.
const ZKArraySlot* slotsOf(ZKArrayRef array)
{
    const auto* table = static_cast<const ZKArrayTable*>(array);
    return (table->flags & ZKArrayTable::kShared) ? table->owner->slots : table->slots;
}

// A name that has been a key, so that a store of it searches the table rather than waiting for its slot.
ZKRef<ZKNameRef> keyedName(const std::string& spelling)
{
    ZKRef<ZKNameRef> name = makeName(spelling);
    const auto scratch = makeArray();
    EXPECT_TRUE(ZKArrayStoreValue(scratch, ZKKeyCase::Insensitive, name, kZKTrue));
    return name;
}

TEST(Array, TheGuessedTableOfTheNextStoreIsAlwaysOneThatLives)
{
    constexpr int kLarge = 40000;
    const auto key = [](const char* prefix, int number) { return keyedName(prefix + std::to_string(number)); };
    const auto guessesLiveSlots = [](ZKArrayRef array) {
        return !ZKStoreHint::holdsAny() || ZKStoreHint::holds(slotsOf(array));
    };
    const auto array = makeArray();
    // Each growth frees the slots that the stores before it were guessed to go to.
    std::vector<ZKRef<ZKNameRef>> keys;
    for (int number = 0; number < kLarge; ++number) {
        keys.push_back(key("grown", number));
        ASSERT_TRUE(ZKArrayStoreValue(array, ZKKeyCase::Insensitive, keys.back(), kZKTrue));
        ASSERT_TRUE(guessesLiveSlots(array));
    }
    EXPECT_TRUE(ZKStoreHint::holds(slotsOf(array)));

    // A copy takes the slots away into a record that both arrays share, and a store gets them back or copies them.
    ZKRef<ZKArrayRef> copy;
    ASSERT_TRUE(ZKArrayCopy(array, copy.out()));
    EXPECT_FALSE(ZKStoreHint::holdsAny());
    ASSERT_TRUE(ZKArrayStoreValue(array, ZKKeyCase::Insensitive, key("copied", 0), kZKTrue));
    EXPECT_TRUE(ZKStoreHint::holds(slotsOf(array)));
    copy = nullptr;
    EXPECT_TRUE(ZKStoreHint::holds(slotsOf(array)));

    // Removals shrink the table, which then moves into new slots; small tables are not guessed at.
    for (const auto& removed : keys) {
        ZKArrayRemoveValue(array, ZKKeyCase::Insensitive, removed);
        ASSERT_TRUE(guessesLiveSlots(array));
    }
    ASSERT_TRUE(ZKArrayStoreValue(array, ZKKeyCase::Insensitive, key("small", 0), kZKTrue));
    EXPECT_FALSE(ZKStoreHint::holdsAny());

    // A large array that dies takes the guess with it.
    {
        const auto other = makeArray();
        for (int number = 0; number < kLarge; ++number)
            ASSERT_TRUE(ZKArrayStoreValue(other, ZKKeyCase::Insensitive, key("other", number), kZKTrue));
        EXPECT_TRUE(ZKStoreHint::holds(slotsOf(other)));
    }
    EXPECT_FALSE(ZKStoreHint::holdsAny());
    EXPECT_EQ(describe(key("other", 1)), "other1");

    // The keys of new names wait for their slots, and a store that reads none guesses at none.
    const auto waiting = makeArray();
    for (int number = 0; number < kLarge; ++number)
        ASSERT_TRUE(
            ZKArrayStoreValue(waiting, ZKKeyCase::Insensitive, makeName("waiting" + std::to_string(number)), kZKTrue));
    EXPECT_FALSE(ZKStoreHint::holdsAny());
}

TEST(Array, AGuessThatANameDidNotBearOutIsGivenUp)
{
    const auto array = makeArray();
    for (int number = 0; number < 40000; ++number)
        ASSERT_TRUE(
            ZKArrayStoreValue(array, ZKKeyCase::Insensitive, keyedName("kept" + std::to_string(number)), kZKTrue));
    ASSERT_TRUE(ZKStoreHint::holds(slotsOf(array)));

    // One name between stores is the pattern guessed at; the second shows that the names go elsewhere.
    const auto first = makeName("elsewhere1");
    EXPECT_TRUE(ZKStoreHint::holds(slotsOf(array)));
    const auto second = keyedName("elsewhere2");
    EXPECT_FALSE(ZKStoreHint::holdsAny());
    ASSERT_TRUE(ZKArrayStoreValue(array, ZKKeyCase::Insensitive, second, kZKTrue));
    EXPECT_TRUE(ZKStoreHint::holds(slotsOf(array)));
}

TEST(Array, EqualityComparesValuesByIdentity)
{
    const ZKNameRef key = ZKNAME("x");
    const auto holding = [&](ZKValueRef value) { return make<ZKArrayRef>(ZKArrayCreate, false, &key, &value, 1u); };
    EXPECT_TRUE(ZKValueIsEqualTo(holding(kZKOne), holding(kZKOne)));
    EXPECT_FALSE(ZKValueIsEqualTo(holding(kZKOne), holding(makeInteger(1))));
}

using Model = std::map<std::pair<int32_t, int32_t>, int32_t>;

Model readBack(ZKArrayRef array)
{
    Model model;
    for (const ZKArrayElement row : ZKArrayElements(array)) {
        for (const ZKArrayElement cell : ZKArrayElements(ZKValueCast<ZKArrayRef>(row.value))) {
            const std::pair key(std::stoi(describe(row.key)), std::stoi(describe(cell.key)));
            EXPECT_TRUE(model.emplace(key, ZKNumberFetchAsInteger(ZKValueCast<ZKNumberRef>(cell.value))).second);
        }
    }
    return model;
}

// An array lets go of its keys and values in batches, in overlapping stages once it is out in memory, in the order of
// its entries or, once a walk has named its index keys, of its slots; each must still be let go of once.
TEST(Array, AnArrayLetsGoOfEachKeyAndValueOnce)
{
    static int destroyed = 0;
    const ZKCustomTypeCallbacks callbacks = {.destroy = [](ZKValueRef) { ++destroyed; }};
    const auto type = make<ZKTypeInfoRef>(ZKCustomTypeInfoCreate, kZKNullTypeInfo, &callbacks);
    const auto shared = makeInteger(7);
    const auto keptName = makeName("kept key");
    constexpr int32_t kLateKeys = 5;
    for (const auto& [count, walked] :
         {std::pair{2, false}, {200, true}, {3000, false}, {3000, true}, {100000, true}, {300000, false}}) {
        destroyed = 0;
        {
            const auto array = makeArray();
            store(array, {keptName}, shared);
            for (int32_t index = 1; index <= count; ++index) {
                if (index % 3 == 0)
                    ASSERT_TRUE(ZKArrayStoreValueAtIndex(array, index, make<ZKValueRef>(ZKValueCreateCustom, type, 8)));
                else if (index % 3 == 1)
                    store(array, {makeName("key " + std::to_string(index))}, shared);
                else
                    ASSERT_TRUE(ZKArrayStoreValueAtIndex(array, -index, makeInteger(index)));
            }
            EXPECT_EQ(ZKValueGetRetainCount(shared), 1u + (count + 2) / 3 + 1);
            if (walked)
                EXPECT_EQ(keysOf(array).size(), ZKArrayGetCount(array));
            // New names after the walk, whose slots a large table may not have placed yet.
            for (int32_t late = 1; late <= kLateKeys; ++late)
                store(array, {makeName("late key " + std::to_string(late))}, shared);
        }
        EXPECT_EQ(destroyed, count / 3) << count;
        EXPECT_EQ(ZKValueGetRetainCount(shared), 1u) << count;
        EXPECT_EQ(ZKValueGetRetainCount(keptName), 1u) << count;
        for (int32_t late = 1; late <= kLateKeys; ++late)
            ASSERT_EQ(ZKNameLookup(makeString("late key " + std::to_string(late))), nullptr) << late;
        for (int32_t index = 1; index <= count; index += 3) {
            ASSERT_EQ(ZKNameLookup(makeString("key " + std::to_string(index))), nullptr) << index;
            ASSERT_EQ(ZKNameLookupIndex(-index - 1), nullptr) << index;
            ASSERT_EQ(ZKNameLookupIndex(index + 2), nullptr) << index;
        }
    }
}

// The window of rows slides, so that the table fills with deleted slots while its size stays the same.
TEST(Array, RandomChangesNeverShowInEarlierCopies)
{
    std::mt19937 random(1);
    const auto array = makeArray();
    Model model;
    std::vector<std::pair<ZKRef<ZKArrayRef>, Model>> snapshots;
    for (int32_t step = 0; step < 20000; ++step) {
        const int32_t oldest = step / 10;
        const int32_t row = oldest + 1 + random() % 200;
        const int32_t column = random() % 5;
        store(array, {make<ZKNameRef>(ZKNameCreateWithIndex, row), make<ZKNameRef>(ZKNameCreateWithIndex, column)},
              makeInteger(step));
        model[{row, column}] = step;
        ASSERT_TRUE(ZKArrayRemoveValueAtIndex(array, oldest));
        model.erase(model.begin(), model.lower_bound({oldest + 1, 0}));

        if (random() % 20 == 0) {
            auto copy = make<ZKArrayRef>(ZKArrayCopy, array);
            if (random() % 10 == 0)
                snapshots.emplace_back(copy, model);
        }
    }
    snapshots.emplace_back(array, model);
    for (const auto& [copy, expected] : snapshots)
        ASSERT_EQ(readBack(copy), expected);
}

// Makes a large array with keys of new names, among changes and looks of every kind at random points, and says what
// each look saw. Run again with the same seed, once the names exist and have been keys, it makes the same changes the
// usual way, one search for each key; a program must see no difference. The arrays and names are kept alive.
class NewKeysProgram {
public:
    struct Outcome {
        std::vector<std::string> seen;
        uint32_t mostUnplaced = 0;
    };

    NewKeysProgram(uint32_t seed, std::vector<ZKRef<ZKNameRef>>& names, std::vector<ZKRef<ZKArrayRef>>& arrays)
        : m_random(seed), m_names(names), m_arrays(arrays)
    {}

    Outcome run(int32_t newKeys)
    {
        m_array = makeArray();
        m_arrays.push_back(m_array);
        for (int32_t step = 0; step < newKeys; ++step) {
            const auto key = name("key" + std::to_string(step));
            EXPECT_TRUE(ZKArrayStoreValue(m_array, ZKKeyCase::Insensitive, key, makeInteger(step)));
            noteUnplaced();
            if (m_random() % kOneLookIn == 0)
                look(step);
            noteUnplaced();
        }
        see(std::to_string(fingerprintOf(m_array)));
        for (const ZKRef<ZKArrayRef>& other : m_others)
            see(std::to_string(fingerprintOf(other)));
        return std::move(m_outcome);
    }

private:
    static constexpr uint32_t kOneLookIn = 40;
    // Removals leave deleted slots until the table next grows, and so are rare.
    static constexpr uint32_t kRemovalsIn = 400;
    // Copies are slow, and descriptions and pickles of the whole array slower.
    static constexpr uint32_t kRareIn = 12;
    static constexpr uint32_t kRarestIn = 50;

    // Stands for the keys in their order, each with its number, or what its nested array stands for. The text names
    // outlive both runs, and so stand for themselves.
    static size_t fingerprintOf(ZKArrayRef array)
    {
        size_t fingerprint = 0;
        const auto mix = [&fingerprint](size_t hash) { fingerprint = fingerprint * 1000003 ^ hash; };
        for (const ZKArrayElement element : ZKArrayElements(array)) {
            int32_t index = 0;
            mix(ZKNameGetIndex(element.key, index) ? static_cast<size_t>(index)
                                                   : reinterpret_cast<uintptr_t>(element.key));
            if (const auto number = ZKValueAs<ZKNumberRef>(element.value))
                mix(ZKNumberFetchAsInteger(number));
            else if (const auto nested = ZKValueAs<ZKArrayRef>(element.value))
                mix(fingerprintOf(nested));
            else
                mix(static_cast<size_t>(ZKValueGetTypeCode(element.value)));
        }
        return fingerprint;
    }

    // Names are made by each route that makes one from text.
    ZKRef<ZKNameRef> name(const std::string& spelling)
    {
        ZKRef<ZKNameRef> made;
        switch (m_names.size() % 3) {
        case 0:
            made = makeName(spelling);
            break;
        case 1:
            EXPECT_TRUE(ZKNameCreateWithNativeChars(spelling, made.out()));
            break;
        default:
            const std::u16string units(spelling.begin(), spelling.end());
            EXPECT_TRUE(ZKNameCreateWithChars(reinterpret_cast<const ZKUniChar*>(units.data()),
                                              static_cast<uint32_t>(units.size()), made.out()));
        }
        m_names.push_back(made);
        return made;
    }

    ZKRef<ZKNameRef> earlierKey(int32_t step) { return name("key" + std::to_string(m_random() % (step + 1))); }

    void see(std::string what) { m_outcome.seen.push_back(std::move(what)); }

    void noteUnplaced()
    {
        const auto* table = static_cast<const ZKArrayTable*>(m_array.get());
        m_outcome.mostUnplaced = std::max(m_outcome.mostUnplaced, table->unplacedCount);
    }

    void look(int32_t step)
    {
        constexpr uint32_t kKinds = 14;
        const uint32_t kind = m_random() % kKinds;
        ZKValueRef value = nullptr;
        switch (kind) {
        case 0:
            see(describe(fetch(m_array, {earlierKey(step)})));
            break;
        case 1:
            store(m_array, {earlierKey(step)}, makeInteger(-step));
            break;
        case 2:
            if (m_random() % (kRemovalsIn / kKinds) == 0)
                EXPECT_TRUE(ZKArrayRemoveValue(m_array, ZKKeyCase::Insensitive, earlierKey(step)));
            break;
        case 3:
            if (m_random() % kRareIn == 0) {
                m_others.push_back(make<ZKArrayRef>(ZKArrayCopy, m_array));
                see(std::to_string(ZKValueIsEqualTo(m_array, m_others.back())));
            }
            break;
        case 4:
            if (m_random() % kRareIn == 0)
                changeEitherCopy(step);
            break;
        case 5:
            walkOn();
            break;
        case 6:
            see(std::to_string(ZKArrayGetCount(m_array)) + " " + std::to_string(ZKArrayIsEmpty(m_array)));
            break;
        case 7:
            if (m_random() % kRarestIn == 0)
                see(std::to_string(std::hash<std::string>{}(describe(m_array))));
            break;
        case 8:
            if (m_random() % kRarestIn == 0)
                pickleAndBack();
            break;
        case 9:
            storeOnPaths(step);
            break;
        case 10:
            lookAtVariant(step);
            break;
        case 11: {
            const auto index = static_cast<int32_t>(m_random() % 1000) - 10;
            EXPECT_TRUE(ZKArrayStoreValueAtIndex(m_array, index, makeInteger(step)));
            see(ZKArrayFetchValueAtIndex(m_array, index + 1, value) ? describe(value) : "none");
            break;
        }
        case 12:
            placesOf(step);
            break;
        default:
            int32_t first = 0;
            see(std::to_string(ZKArrayGetIndexRange(m_array, first)));
            see(std::to_string(ZKValueIsEqualTo(m_array, m_others.empty() ? m_array.get() : m_others.back().get())));
        }
    }

    // A mutable copy, then new keys into either copy.
    void changeEitherCopy(int32_t step)
    {
        m_others.push_back(make<ZKArrayRef>(ZKArrayMutableCopy, m_array));
        for (int copy = 0; copy < 3; ++copy) {
            const ZKArrayRef into = m_random() % 2 ? m_array.get() : m_others.back().get();
            const auto key = name("copied" + std::to_string(step) + "-" + std::to_string(copy));
            EXPECT_TRUE(ZKArrayStoreValue(into, ZKKeyCase::Insensitive, key, makeInteger(copy)));
        }
    }

    // A walk that goes on a step at a time among the changes.
    void walkOn()
    {
        ZKNameRef key = nullptr;
        ZKValueRef value = nullptr;
        if (!ZKArrayIterate(m_array, m_walk, key, value)) {
            m_walk = 0;
            see("walked");
            return;
        }
        see(describe(key) + "=" + describe(value));
        if (ZKArrayIterateValues(m_array, m_walk, value))
            see(describe(value));
    }

    void pickleAndBack()
    {
        sample_pickle::Entry written = {0, nullptr, m_array};
        const std::optional<std::string> bytes = sample_pickle::pickle(sample_pickle::kValueInfo, &written);
        EXPECT_TRUE(bytes.has_value());
        see(std::to_string(std::hash<std::string>{}(bytes.value_or(""))));
        sample_pickle::Entry read = {};
        EXPECT_TRUE(sample_pickle::unpickle(bytes.value_or(""), sample_pickle::kValueInfo, &read));
        see(std::to_string(ZKValueIsEqualTo(read.value, m_array)));
        ZKPickleRelease(&sample_pickle::kValueInfo, &read);
    }

    // Paths that make nested arrays of new names and go down into them, and a new key whose place is asked for.
    void storeOnPaths(int32_t step)
    {
        const auto outer = name("nest" + std::to_string(step));
        store(m_array, {outer, name("inner" + std::to_string(step))}, makeInteger(step));
        store(m_array, {outer, name("more" + std::to_string(step))}, makeInteger(-step));
        store(m_array, {name("nest" + std::to_string(m_random() % (step + 1))), name("late" + std::to_string(step))},
              makeInteger(step));
        const ZKNameRef placed = name("placed" + std::to_string(step));
        ZKValueRef* place = ZKArrayGetPlaceOnPath(m_array, ZKKeyCase::Insensitive, &placed, 1, kZKEmptyString);
        EXPECT_TRUE(place != nullptr);
        if (place)
            ZKValueRelease(std::exchange(*place, makeInteger(step).release()));
    }

    // Another spelling of a key made after the key, which matches it only without regard to case.
    void lookAtVariant(int32_t step)
    {
        const int32_t number = m_random() % (step + 1);
        const auto variant = name("KEY" + std::to_string(number));
        see(describe(fetch(m_array, {variant})) + " " + describe(fetch(m_array, {variant}, ZKKeyCase::Sensitive)));
        if (const uint32_t how = m_random() % 3; how != 2)
            store(m_array, {variant}, makeInteger(step), ZKKeyCaseOf(how == 0));
        store(m_array, {name("key" + std::to_string(step + 1))}, makeInteger(step + 1));
    }

    void placesOf(int32_t step)
    {
        ZKValueRef* place = ZKArrayFindPlace(m_array, ZKKeyCase::Insensitive, earlierKey(step));
        see(place ? describe(*place) : "none");
        place = ZKArrayFindPlaceAtIndex(m_array, static_cast<int32_t>(m_random() % 1000));
        see(place ? describe(*place) : "none");
    }

    std::mt19937 m_random;
    std::vector<ZKRef<ZKNameRef>>& m_names;
    std::vector<ZKRef<ZKArrayRef>>& m_arrays;
    ZKRef<ZKArrayRef> m_array;
    std::vector<ZKRef<ZKArrayRef>> m_others;
    uintptr_t m_walk = 0;
    Outcome m_outcome;
};

// A store of a name that no array has held adds its key at once and places its slot later, with those of the next new
// keys. Whatever comes between, a program sees what it would have seen had each key been placed at its store.
TEST(Array, NewKeysPlacedLaterLandAsOneAtATime)
{
    constexpr int32_t kNewKeys = 90000;
    for (const uint32_t seed : {1u, 2u}) {
        SCOPED_TRACE(seed);
        std::vector<ZKRef<ZKNameRef>> names;
        std::vector<ZKRef<ZKArrayRef>> arrays;
        const NewKeysProgram::Outcome deferred = NewKeysProgram(seed, names, arrays).run(kNewKeys);
        EXPECT_GT(deferred.mostUnplaced, 0u);

        // Every name has been a key by now, so each store searches.
        const auto scratch = makeArray();
        for (const ZKRef<ZKNameRef>& name : names) {
            store(scratch, {name}, kZKTrue, ZKKeyCase::Sensitive);
            ASSERT_FALSE(name.get()->flags & kZKNameFlagNeverKeyed) << describe(name);
        }
        const NewKeysProgram::Outcome usual = NewKeysProgram(seed, names, arrays).run(kNewKeys);
        EXPECT_EQ(usual.mostUnplaced, 0u);

        ASSERT_EQ(deferred.seen.size(), usual.seen.size());
        const auto [differs, expected] = std::mismatch(deferred.seen.begin(), deferred.seen.end(), usual.seen.begin());
        EXPECT_TRUE(differs == deferred.seen.end())
            << "look " << differs - deferred.seen.begin() << ": " << *differs << " against " << *expected;
    }
}

// Everything of an array that a script can see: its keys in the order of a walk, each with its value, and what it
// answers for indexes.
struct Seen {
    std::vector<std::string> keys;
    std::vector<ZKValueRef> values;
    std::optional<int32_t> firstIndex;
    std::vector<ZKValueRef> byIndex;

    bool operator==(const Seen&) const = default;
};

Seen seenIn(ZKArrayRef array)
{
    Seen seen;
    uintptr_t iterator = 0;
    ZKNameRef name = nullptr;
    int32_t index = 0;
    ZKValueRef value = nullptr;
    while (ZKArrayIterateKeys(array, iterator, name, index, value)) {
        seen.keys.push_back(name ? describe(name) : std::to_string(index));
        seen.values.push_back(value);
    }
    if (int32_t first = 0; ZKArrayGetIndexRange(array, first)) {
        seen.firstIndex = first;
        seen.byIndex.resize(ZKArrayGetCount(array));
        EXPECT_TRUE(ZKArrayGetValuesByIndex(array, first, seen.byIndex.data(), uint32_t(seen.byIndex.size())));
    }
    return seen;
}

// Checks that two arrays look the same to a script, by index, by text and by walking them.
void expectSame(ZKArrayRef sequence, ZKArrayRef table, std::mt19937& random)
{
    const uint32_t count = ZKArrayGetCount(sequence);
    ASSERT_EQ(count, ZKArrayGetCount(table));
    for (const int32_t index : {-1, 0, 1, int32_t(random() % (count + 1)), int32_t(count), int32_t(count) + 1}) {
        ZKValueRef inSequence = nullptr;
        ZKValueRef inTable = nullptr;
        ASSERT_EQ(ZKArrayFetchValueAtIndex(sequence, index, inSequence),
                  ZKArrayFetchValueAtIndex(table, index, inTable))
            << index;
        ASSERT_EQ(inSequence, inTable) << index;
        const auto name = make<ZKNameRef>(ZKNameCreateWithIndex, index);
        ASSERT_EQ(fetch(sequence, {name}), fetch(table, {name})) << index;
    }
    const auto text = makeString("text key");
    ZKValueRef inSequence = nullptr;
    ZKValueRef inTable = nullptr;
    ASSERT_EQ(ZKArrayFetchValueWithText(sequence, ZKKeyCase::Insensitive, text, inSequence),
              ZKArrayFetchValueWithText(table, ZKKeyCase::Insensitive, text, inTable));
    ASSERT_EQ(inSequence, inTable);
    const Seen seen = seenIn(sequence);
    ASSERT_TRUE(seen == seenIn(table)) << seen.keys.size() << " keys";
}

// The same changes, made to an array that starts as a sequence of indexes and to one made a plain table from the
// start, leave both the same to whatever reads them: the sequence gives its keys the slots that the table gave them.
// Each round builds a sequence, small, large, or out of the cache with keys that wait for their slots, copies it on the
// way, and then makes changes that may end it.
TEST(Array, ASequenceLooksLikeTheTableOfTheSameStores)
{
    enum class Change { Replace, Append, StoreAfterGap, StoreName, StoreText, Remove, NameByWalk, Count };
    constexpr int32_t kOutOfCache = 40000;
    std::mt19937 random(1);
    const auto pick = [&](uint32_t below) { return int32_t(random() % std::max(below, 1u)) + 1; };
    uint32_t mostUnplaced = 0;
    for (int round = 0; round < 24; ++round) {
        SCOPED_TRACE(round);
        const auto sequence = makeArray();
        const auto table = makeArray();
        static_cast<ZKArrayTable*>(table.get())->flags &= ~ZKArrayTable::kSequence;
        const auto both = [&](const std::function<bool(ZKArrayRef)>& change) {
            ASSERT_TRUE(change(sequence));
            ASSERT_TRUE(change(table));
        };
        const auto append = [&](int32_t run) {
            const auto value = makeInteger(run);
            const int32_t count = int32_t(ZKArrayGetCount(sequence));
            for (int32_t index = count + 1; index <= count + run; ++index)
                both([&](ZKArrayRef array) { return ZKArrayStoreValueAtIndex(array, index, value); });
        };

        const int32_t length = std::array{pick(40), pick(3000), kOutOfCache + pick(8000)}[round % 3];
        append(length / 2);
        const auto copy = make<ZKArrayRef>(ZKArrayCopy, sequence);
        const Seen copySeen = seenIn(copy);
        append(length - length / 2);
        const auto& record = *ZKCopyOnWrite<ZKArrayTable>::contentsOf(static_cast<ZKArrayTable*>(sequence.get()));
        ASSERT_TRUE(record.isSequence());
        mostUnplaced = std::max(mostUnplaced, record.unplacedCount);
        // A copy of a sequence leaves the slots waiting, in the copy and in the array that takes its contents back.
        const auto wholeCopy = make<ZKArrayRef>(ZKArrayCopy, sequence);
        const Seen wholeSeen = seenIn(table);
        append(1);
        expectSame(sequence, table, random);

        for (int step = 0; step < 6; ++step) {
            const uint32_t count = ZKArrayGetCount(sequence);
            switch (Change(random() % uint32_t(Change::Count))) {
            case Change::Replace: {
                const int32_t index = pick(count);
                const auto value = makeInteger(-index);
                both([&](ZKArrayRef array) { return ZKArrayStoreValueAtIndex(array, index, value); });
                break;
            }
            case Change::Append:
                append(pick(4));
                break;
            case Change::StoreAfterGap: {
                const int32_t index = int32_t(count) + 1 + pick(2);
                both([&](ZKArrayRef array) { return ZKArrayStoreValueAtIndex(array, index, kZKTrue); });
                break;
            }
            case Change::StoreName: {
                const auto key = makeName("key " + std::to_string(pick(50)));
                both([&](ZKArrayRef array) { return ZKArrayStoreValue(array, ZKKeyCase::Insensitive, key, kZKOne); });
                break;
            }
            case Change::StoreText: {
                const bool spellsIndex = random() % 2 != 0;
                const auto key = makeString(spellsIndex ? std::to_string(pick(count + 1)) : "text key");
                both([&](ZKArrayRef array) {
                    return ZKArrayStoreValueWithText(array, ZKKeyCase::Insensitive, key, kZKFalse);
                });
                break;
            }
            case Change::Remove: {
                const int32_t index = pick(count);
                both([&](ZKArrayRef array) { return ZKArrayRemoveValueAtIndex(array, index); });
                break;
            }
            case Change::NameByWalk:
                both([&](ZKArrayRef array) { return keysOf(array).size() == ZKArrayGetCount(array); });
                break;
            case Change::Count:
                break;
            }
            expectSame(sequence, table, random);
        }
        // The copies show what the array held when they were made.
        EXPECT_TRUE(seenIn(copy) == copySeen);
        EXPECT_TRUE(seenIn(wholeCopy) == wholeSeen);
    }
    EXPECT_GT(mostUnplaced, 0u);
}
} // namespace
