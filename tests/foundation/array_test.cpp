#include "failing_allocations.h"
#include "foundation/internal/array_table.h"
#include "foundation/internal/store_hint.h"
#include "foundation/internal/table_sizes.h"
#include "foundation/type_info.h"
#include "test_values.h"

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <set>

using namespace test_values;

namespace {

/// What the keys of TheOrderOfKeysInALargeArrayIsFixed hash to, in their order.
constexpr size_t kOrderOfLargeArray = 16056972183991449874u;

ZKValueRef fetch(ZKArrayRef array, std::vector<ZKNameRef> path, bool caseSensitive = false)
{
    ZKValueRef value = nullptr;
    ZKArrayFetchValueOnPath(array, caseSensitive, path.data(), path.size(), value);
    return value;
}

void store(ZKArrayRef array, std::vector<ZKNameRef> path, ZKValueRef value, bool caseSensitive = false)
{
    EXPECT_TRUE(ZKArrayStoreValueOnPath(array, caseSensitive, path.data(), path.size(), value));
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
    EXPECT_EQ(fetch(array, {ZKNAME("ALPHA")}, true), nullptr);
    store(array, {ZKNAME("ALPHA")}, kZKMinusOne, true);
    EXPECT_EQ(ZKArrayGetCount(array), 2u);
}

TEST(Array, CopiesKeepFormSensitivity)
{
    ZKRef<ZKArrayRef> array;
    ASSERT_TRUE(ZKArrayCreateMutableWithOptions(array.out(), false, true));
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

/// Where keys land when they are added and removed one at a time: each at the first empty slot from that of its hash,
/// else the first deleted one; a full table, or one clogged with deleted slots, is built again in slot order; one that
/// has emptied enough shrinks.
class OneAtATimeTable {
public:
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
        uint32_t slot = size().slotOf(__ZKNameHashIndex(key));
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
        uint32_t slot = size().slotOf(__ZKNameHashIndex(key));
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

/// The keys of an array in their order, each with the number it holds.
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
// back from a copy, and shrink.
TEST(Array, AChangeThatRunsOutOfMemoryLeavesTheArrayAsItWasOrWhole)
{
    if (!FailingAllocations::isAvailable())
        GTEST_SKIP() << "the sanitizers' allocator stands in for the library's";
    struct Case {
        const char* name;
        int32_t filled;
        int32_t removedUpTo;
        std::function<bool(ZKArrayRef)> change;
    };
    const auto storeAt = [](int32_t index) {
        return [index](ZKArrayRef array) { return ZKArrayStoreValueAtIndex(array, index, makeInteger(index).get()); };
    };
    const auto storeNamed = [](ZKArrayRef array) { return ZKArrayStoreValue(array, false, ZKNAME("Named"), kZKTrue); };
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
    };
    const auto fixture = [](const Case& test) {
        auto array = makeArray();
        for (int32_t index = 1; index <= test.filled; ++index)
            EXPECT_TRUE(ZKArrayStoreValueAtIndex(array, index, makeInteger(index)));
        for (int32_t index = 1; index <= test.removedUpTo; ++index)
            EXPECT_TRUE(ZKArrayRemoveValueAtIndex(array, index));
        return array;
    };
    for (const Case& test : cases) {
        for (const bool shared : {false, true}) {
            SCOPED_TRACE(std::string(test.name) + (shared ? ", shared with a copy" : ""));
            const auto whole = fixture(test);
            ASSERT_TRUE(test.change(whole));
            const std::vector<std::string> after = keysAndNumbersOf(whole);
            bool refused = true;
            for (size_t allowed = 0; refused; ++allowed) {
                const auto array = fixture(test);
                const ZKRef<ZKArrayRef> copy = shared ? make<ZKArrayRef>(ZKArrayCopy, array) : ZKRef<ZKArrayRef>();
                const std::vector<std::string> before = keysAndNumbersOf(array);
                bool changed = false;
                {
                    const FailingAllocations failing(allowed);
                    changed = test.change(array);
                    refused = failing.hasFailed();
                }
                if (refused) {
                    // A table whose change gets no room may be left at another size, with its keys in the order of
                    // that size.
                    ASSERT_EQ(sorted(keysAndNumbersOf(array)), sorted(changed ? after : before)) << allowed;
                } else {
                    ASSERT_EQ(keysAndNumbersOf(array), after) << allowed;
                }
                ASSERT_TRUE(changed || ZKErrorIsPending()) << allowed;
                ZKErrorReset();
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
            store(array, {makeName(std::to_string(index))}, value, true);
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
        EXPECT_EQ(fetch(array, {makeName(std::to_string(index))}, true), value) << index;
    }

    for (int32_t index : indexes)
        ASSERT_TRUE(ZKArrayRemoveValueAtIndex(array, index));
    EXPECT_EQ(describe(array), "{}");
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

TEST(Array, PathsReplaceWhatIsNotAnArray)
{
    const auto array = makeArray();
    const ZKNameRef path[] = {ZKNAME("a"), ZKNAME("b"), ZKNAME("c")};
    store(array, {path[0]}, kZKZero);
    EXPECT_EQ(fetch(array, {path[0], path[1]}), nullptr);
    EXPECT_TRUE(ZKArrayRemoveValueOnPath(array, false, path, 3));
    EXPECT_EQ(describe(array), "{a: 0}");

    store(array, {path[0], path[1], path[2]}, kZKOne);
    EXPECT_EQ(describe(array), "{a: {b: {c: 1}}}");
    EXPECT_TRUE(ZKArrayRemoveValueOnPath(array, false, path, 3));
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
        ZKValueRef* place = ZKArrayGetPlaceOnPath(array, false, path, 2, kZKEmptyString);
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

    EXPECT_EQ(ZKArrayFindPlace(array, true, ZKNAME("KEY")), nullptr);
    EXPECT_EQ(ZKArrayFindPlaceAtIndex(array, 9), nullptr);
    EXPECT_EQ(ZKArrayFindPlaceAtIndex(array, -7), nullptr);
    replace(ZKArrayFindPlace(array, false, ZKNAME("KEY")), kZKZero);
    replace(ZKArrayFindPlaceAtIndex(array, 8), kZKZero);
    replace(ZKArrayFindPlace(array, true, ZKNAME("7")), kZKMinusOne);
    EXPECT_EQ(ZKArrayGetCount(array), 3u);
    EXPECT_EQ(fetch(before, {ZKNAME("key")}), kZKOne);
    EXPECT_EQ(fetch(before, {ZKNAME("7")}), kZKOne);
    EXPECT_EQ(fetch(array, {ZKNAME("key")}), kZKZero);
    EXPECT_EQ(fetch(array, {ZKNAME("8")}), kZKZero);
    EXPECT_EQ(fetch(array, {ZKNAME("7")}), kZKMinusOne);
}

/// The slots that an array's stores go to, wherever its contents are kept.
const ZKArraySlot* slotsOf(ZKArrayRef array)
{
    const auto* table = static_cast<const ZKArrayTable*>(array);
    return (table->flags & ZKArrayTable::kShared) ? table->owner->slots : table->slots;
}

TEST(Array, TheGuessedTableOfTheNextStoreIsAlwaysOneThatLives)
{
    constexpr int kLarge = 40000;
    const auto key = [](const char* prefix, int number) { return makeName(prefix + std::to_string(number)); };
    const auto guessesLiveSlots = [](ZKArrayRef array) {
        return !ZKStoreHint::holdsAny() || ZKStoreHint::holds(slotsOf(array));
    };
    const auto array = makeArray();
    // Each growth frees the slots that the stores before it were guessed to go to.
    std::vector<ZKRef<ZKNameRef>> keys;
    for (int number = 0; number < kLarge; ++number) {
        keys.push_back(key("grown", number));
        ASSERT_TRUE(ZKArrayStoreValue(array, false, keys.back(), kZKTrue));
        ASSERT_TRUE(guessesLiveSlots(array));
    }
    EXPECT_TRUE(ZKStoreHint::holds(slotsOf(array)));

    // A copy takes the slots away into a record that both arrays share, and a store gets them back or copies them.
    ZKRef<ZKArrayRef> copy;
    ASSERT_TRUE(ZKArrayCopy(array, copy.out()));
    EXPECT_FALSE(ZKStoreHint::holdsAny());
    ASSERT_TRUE(ZKArrayStoreValue(array, false, key("copied", 0), kZKTrue));
    EXPECT_TRUE(ZKStoreHint::holds(slotsOf(array)));
    copy = nullptr;
    EXPECT_TRUE(ZKStoreHint::holds(slotsOf(array)));

    // Removals shrink the table, which then moves into new slots; small tables are not guessed at.
    for (const auto& removed : keys) {
        ZKArrayRemoveValue(array, false, removed);
        ASSERT_TRUE(guessesLiveSlots(array));
    }
    ASSERT_TRUE(ZKArrayStoreValue(array, false, key("small", 0), kZKTrue));
    EXPECT_FALSE(ZKStoreHint::holdsAny());

    // A large array that dies takes the guess with it.
    {
        const auto other = makeArray();
        for (int number = 0; number < kLarge; ++number)
            ASSERT_TRUE(ZKArrayStoreValue(other, false, key("other", number), kZKTrue));
        EXPECT_TRUE(ZKStoreHint::holds(slotsOf(other)));
    }
    EXPECT_FALSE(ZKStoreHint::holdsAny());
    EXPECT_EQ(describe(key("other", 1)), "other1");
}

TEST(Array, AGuessThatANameDidNotBearOutIsGivenUp)
{
    const auto array = makeArray();
    for (int number = 0; number < 40000; ++number)
        ASSERT_TRUE(ZKArrayStoreValue(array, false, makeName("kept" + std::to_string(number)), kZKTrue));
    ASSERT_TRUE(ZKStoreHint::holds(slotsOf(array)));

    // One name between stores is the pattern guessed at; the second shows that the names go elsewhere.
    const auto first = makeName("elsewhere1");
    EXPECT_TRUE(ZKStoreHint::holds(slotsOf(array)));
    const auto second = makeName("elsewhere2");
    EXPECT_FALSE(ZKStoreHint::holdsAny());
    ASSERT_TRUE(ZKArrayStoreValue(array, false, second, kZKTrue));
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
        }
        EXPECT_EQ(destroyed, count / 3) << count;
        EXPECT_EQ(ZKValueGetRetainCount(shared), 1u) << count;
        EXPECT_EQ(ZKValueGetRetainCount(keptName), 1u) << count;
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

} // namespace
