// Values: reference counts, borrowing and interning.
#include "failing_allocations.h"
#include "foundation/hash.h"
#include "foundation/internal/allocator.h"
#include "foundation/internal/kinds.h"
#include "foundation/internal/name_groups.h"
#include "foundation/memory.h"
#include "foundation/type_info.h"
#include "test_values.h"

#include <algorithm>
#include <cctype>
#include <functional>

using namespace test_values;

namespace {

Value intern(ZKValueRef value)
{
    Value unique;
    EXPECT_TRUE(ZKValueInter(value, unique.out()));
    return unique;
}

TEST(Ref, CountsReferencesThroughCopiesMovesAndWidening)
{
    const ZKRef<ZKNumberRef> number = makeInteger(7);
    {
        ZKRef<ZKNumberRef> copy = number;
        const Value widened = number;
        const Value moved = std::move(copy);
        EXPECT_EQ(ZKValueGetRetainCount(number), 3u);
    }
    EXPECT_EQ(ZKValueGetRetainCount(number), 1u);
}

TEST(Ref, AnArgumentMayBorrowTheValueThatOutReplaces)
{
    ZKRef<ZKStringRef> text = makeString("the only reference to this text");
    ASSERT_TRUE(ZKStringCopySubstring(text, {4, 4}, text.out()));
    EXPECT_EQ(ZKStringToStdUTF8(text), "only");
}

TEST(Value, EqualValuesInternToOneUntilItIsReleased)
{
    std::vector<Value> interned;
    for (int32_t number = 0; number < 5000; ++number)
        interned.push_back(intern(makeInteger(number)));
    for (size_t index = 0; index < interned.size(); index += 3)
        interned[index] = nullptr;

    for (int32_t number = 0; number < 5000; ++number) {
        const Value equal = makeReal(number);
        EXPECT_EQ(intern(equal), interned[number].getOr(equal)) << number;
    }
}

TEST(Value, InterningAMutableValueKeepsAnImmutableCopy)
{
    const auto data = make<ZKDataRef>(ZKDataMutableCopy, makeData("abc"));
    const Value unique = intern(data);
    ASSERT_TRUE(ZKDataAppendByte(data, 'd'));
    EXPECT_TRUE(ZKValueIsUnique(unique));
    EXPECT_TRUE(ZKValueIsEqualTo(unique, makeData("abc")));
}

TEST(Value, AnInternedValueIsNeverChangedInPlace)
{
    auto data = ZKRefCast<ZKDataRef>(intern(makeData("abc")));
    ASSERT_TRUE(data.transform(ZKDataMutableCopyAndRelease));
    ASSERT_TRUE(ZKDataAppendByte(data, 'd'));
    EXPECT_EQ(describe(intern(makeData("abc"))), "<data: 3 B>");
    EXPECT_FALSE(ZKValueIsUnique(data));
}

TEST(Value, ReleasingDeeplyNestedContainersNeedsNoDeepStack)
{
    const Value innermost = makeInteger(1);
    Value nested = innermost;
    for (int depth = 0; depth < 100000; ++depth) {
        const auto array = makeArray();
        ASSERT_TRUE(ZKArrayStoreValueAtIndex(array, 1, makeList({nested})));
        nested = make<ZKArrayRef>(ZKArrayCopy, array);
    }
    nested = nullptr;
    EXPECT_EQ(ZKValueGetRetainCount(innermost), 1u);
}

TEST(Value, CustomValuesFollowTheirCallbacks)
{
    static int destroyed = 0;
    const ZKCustomTypeCallbacks callbacks = {
        .destroy = [](ZKValueRef) { ++destroyed; },
        .equal = [](ZKValueRef, ZKValueRef) { return true; },
        .isMutable = [](ZKValueRef) { return true; },
    };
    const auto type = make<ZKTypeInfoRef>(ZKCustomTypeInfoCreate, kZKNullTypeInfo, &callbacks);
    const auto otherType = make<ZKTypeInfoRef>(ZKCustomTypeInfoCreate, kZKNullTypeInfo, &callbacks);
    Value value = make<ZKValueRef>(ZKValueCreateCustom, type, 300);

    EXPECT_TRUE(ZKValueIsEqualTo(value, make<ZKValueRef>(ZKValueCreateCustom, type, 300)));
    EXPECT_FALSE(ZKValueIsEqualTo(value, make<ZKValueRef>(ZKValueCreateCustom, otherType, 300)));
    EXPECT_TRUE(describe(value).starts_with("<custom: 0x"));
    Value copy;
    EXPECT_FALSE(ZKValueCopy(value, copy.out()));
    EXPECT_FALSE(ZKErrorIsPending());
    value = nullptr;
    EXPECT_EQ(destroyed, 3);
}

TEST(Allocator, FreeRecordsKnowTheRecordAfterTheNext)
{
    if (kZKValueMaxPooledSize == 0)
        GTEST_SKIP() << "records are not pooled under the address sanitizer";
    // Numbers freed out of order and partly taken again, as a dying table and the next one leave them.
    std::vector<ZKRef<ZKNumberRef>> numbers;
    for (int32_t value = 0; value < 3000; ++value)
        numbers.push_back(makeInteger(value));
    const uint32_t sizeClass = (numbers.front().get()->flags >> kZKValueSizeClassShift) & kZKValueSizeClassMask;
    ASSERT_GE(sizeClass, kZKSmallestLookingAheadClass);
    for (size_t index = 0; index < numbers.size(); index += 2)
        numbers[(index * 7919) % numbers.size()] = nullptr;
    for (int32_t value = 0; value < 500; ++value)
        numbers.push_back(makeInteger(value));
    numbers.clear();

    size_t checked = 0;
    for (ZKFreeRecord* record = gZKFreeRecords[sizeClass]; record && record->next; record = record->next, ++checked)
        ASSERT_EQ(record->afterNext, record->next->next) << "at record " << checked;
    EXPECT_GE(checked, 3000u);
}

TEST(Hash, KnownValues)
{
    EXPECT_EQ(ZKHashBytes("abc", 3), 0x6783u);
    EXPECT_EQ(ZKHashBytesStream(5, "abc", 3), 5u);
    EXPECT_EQ(ZKValueHash(kZKNull), 0xDEADBEEFu);
    for (int32_t number : {0, 1, -1, 123456, INT32_MAX, INT32_MIN})
        EXPECT_EQ(ZKHashDouble(number), ZKHashInteger(number)) << number;
}

TEST(Memory, AnImpossibleSizeRaisesOutOfMemoryEveryTime)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        void* block = nullptr;
        EXPECT_FALSE(ZKMemoryNewArray(UINT32_MAX, SIZE_MAX / 2, block));
        EXPECT_EQ(takeError(), "out of memory");
    }
}

TEST(Name, SpellingsShareTheKeyOfTheirGroup)
{
    auto first = makeName("Quux");
    auto second = makeName("quux");
    EXPECT_EQ(first, makeName("Quux"));
    EXPECT_NE(first, second);
    EXPECT_TRUE(ZKNameIsEqualToCaseless(first, second));
    EXPECT_EQ(ZKNameLookup(makeString("QUUX")), first);
    // A spelling made from characters, not from a string, joins the group too.
    ZKRef<ZKNameRef> shouted;
    ASSERT_TRUE(ZKNameCreateWithNativeChars("QUUX", shouted.out()));
    EXPECT_EQ(shouted.get()->key, first.get());
    shouted = nullptr;

    first = nullptr;
    EXPECT_EQ(describe(ZKNameLookup(makeString("QUUX"))), "Quux");
    second = nullptr;
    EXPECT_EQ(ZKNameLookup(makeString("QUUX")), nullptr);
    EXPECT_EQ(makeName(""), kZKEmptyName);
}

// The first spelling made stays the key while any of its group lives, and counts the others that live, whatever the
// orders in which they come and go.
TEST(Name, AGroupKeepsItsKeyAndCountWhileItsSpellingsComeAndGoInAnyOrder)
{
    const std::array<std::string, 3> spellings = {"Word", "WORD", "word"};
    std::array<size_t, 3> made = {0, 1, 2};
    do {
        std::array<size_t, 3> dropped = {0, 1, 2};
        do {
            std::array<ZKRef<ZKNameRef>, 3> names;
            for (size_t which : made)
                names[which] = makeName(spellings[which]);
            const ZKNameRef key = names[made[0]].get();
            for (size_t step = 0; step < dropped.size(); ++step) {
                SCOPED_TRACE(testing::Message()
                             << spellings[made[0]] << " first, " << step << " dropped from " << spellings[dropped[0]]);
                names[dropped[step]] = nullptr;
                const auto alive = std::count_if(names.begin(), names.end(), [](const auto& name) { return name; });
                EXPECT_EQ(ZKNameLookup(makeString("wORD")), alive != 0 ? key : nullptr);
                if (alive == 0)
                    continue;
                EXPECT_EQ(key->variantCount, alive - (names[made[0]] ? 1 : 0));
                for (size_t which = 0; which < names.size(); ++which) {
                    if (!names[which])
                        continue;
                    EXPECT_EQ(names[which].get()->key, key);
                    EXPECT_EQ(makeName(spellings[which]), names[which]);
                }
            }
        } while (std::next_permutation(dropped.begin(), dropped.end()));
    } while (std::next_permutation(made.begin(), made.end()));
}

// Spellings that differ in the case of one letter share a hash, so that telling them apart falls to the comparison of
// their characters, whatever their length and wherever the letter lies.
TEST(Name, SpellingsThatDifferInTheCaseOfOneLetterAreDistinct)
{
    const std::string letters = "abcdefghijklmnopqrstuvwxyzabcdefghijklmn";
    for (size_t length : {1, 2, 3, 4, 7, 8, 9, 16, 17, 23, 24, 25, 40}) {
        const std::string lower = letters.substr(0, length);
        std::vector<std::string> spellings = {lower};
        for (size_t position = 0; position < length; ++position) {
            std::string variant = lower;
            variant[position] = static_cast<char>(std::toupper(static_cast<unsigned char>(variant[position])));
            spellings.push_back(variant);
        }
        std::vector<ZKRef<ZKNameRef>> names;
        for (const std::string& spelling : spellings)
            names.push_back(makeName(spelling));
        for (size_t which = 0; which < names.size(); ++which) {
            EXPECT_EQ(makeName(spellings[which]), names[which]) << spellings[which];
            EXPECT_EQ(describe(names[which]), spellings[which]);
            EXPECT_TRUE(ZKNameIsEqualToCaseless(names[which], names[0])) << spellings[which];
            for (size_t other = 0; other < which; ++other)
                EXPECT_NE(names[which], names[other]) << spellings[which] << " " << spellings[other];
        }
    }
}

TEST(Name, SensitivityToCaseAndForm)
{
    const auto composed = makeName("caf\u00E9");
    const auto decomposed = makeName("cafe\u0301");
    const auto upper = makeName("CAF\u00C9");
    EXPECT_TRUE(ZKNameIsEqualToWithSensitivity(decomposed, upper, false, false));
    EXPECT_TRUE(ZKNameIsEqualToWithSensitivity(composed, decomposed, true, false));
    EXPECT_FALSE(ZKNameIsEqualToWithSensitivity(composed, decomposed, false, true));
    EXPECT_TRUE(ZKNameIsEqualToWithSensitivity(composed, upper, false, true));
    EXPECT_FALSE(ZKNameIsEqualToWithSensitivity(composed, upper, true, false));
    // The Kelvin sign folds to an ASCII letter, and so must meet a name that took the short way to its hash.
    EXPECT_TRUE(ZKNameIsEqualToCaseless(makeName("\u212Aey"), makeName("Key")));
}

TEST(Name, TheHashIsThatOfTheFoldedSpelling)
{
    for (const char* text : {"", "MouseUp", "0", "-17", "100", "99999", "2147483647", "-2147483648", "007",
                             "2147483648", "\u00B5\u03A9", "\u0416uk"})
        EXPECT_EQ(ZKValueHash(makeName(text)), ZKStringHash(makeString(text), kZKStringOptionCompareFolded)) << text;
}

TEST(Name, AnIndexIsTheNameOfItsDecimalSpelling)
{
    int32_t found = 0;
    for (int32_t index : {0, 7, -1, 1000000, INT32_MAX, INT32_MIN}) {
        const auto name = make<ZKNameRef>(ZKNameCreateWithIndex, index);
        EXPECT_EQ(name, makeName(std::to_string(index)));
        EXPECT_EQ(describe(name), std::to_string(index));
        EXPECT_TRUE(ZKNameGetIndex(name, found) && found == index);
        EXPECT_EQ(__ZKNameHashIndex(index), name.get()->hash);
    }
    for (const char* text : {"", "-", "-0", "01", "+1", "1 ", "1.0", "2147483648", "-2147483649"})
        EXPECT_FALSE(ZKNameGetIndex(makeName(text), found)) << text;
    EXPECT_EQ(make<ZKNameRef>(ZKNameCreateWithChars, &u"42"[0], 2u), make<ZKNameRef>(ZKNameCreateWithIndex, 42));

    // The hash of an index goes on from that of the index before it where they differ in the last digit only.
    for (int32_t index : {9, 10, 19, 20, 10, 199, 200, 1999, 19, 2147483647, 2147483640, -19, -20, 5}) {
        EXPECT_EQ(__ZKNameHashIndex(index),
                  ZKStringHash(makeString(std::to_string(index)), kZKStringOptionCompareFolded))
            << index;
    }
}

TEST(Name, NamesSurviveTheGrowingAndShrinkingOfTheirTables)
{
    const std::vector<ZKRef<ZKNameRef>> kept = {makeName("kept"), makeName("KEPT"), makeName("-5")};
    std::vector<ZKRef<ZKNameRef>> many;
    for (int number = 0; number < 30000; ++number) {
        many.push_back(makeName("name" + std::to_string(number)));
        many.push_back(makeName(std::to_string(number * 1024)));
    }
    const auto everyNameIsFound = [&many] {
        return std::all_of(many.begin(), many.end(),
                           [](const auto& name) { return !name || ZKNameLookup(ZKNameGetString(name)) == name.get(); });
    };
    EXPECT_EQ(many[2468], makeName("name1234"));
    EXPECT_TRUE(everyNameIsFound());
    for (size_t position = 0; position < many.size(); position += 3)
        many[position + 1] = nullptr;
    many.resize(many.size() / 100);
    EXPECT_TRUE(everyNameIsFound());
    many.clear();
    for (const auto& name : kept)
        EXPECT_EQ(name, makeName(describe(name)));
}

TEST(Name, ANameMadeAndDroppedOverAndOverTakesBackTheSlotItLeft)
{
    std::vector<ZKRef<ZKNameRef>> residents;
    for (int number = 0; number < 2000; ++number)
        residents.push_back(makeName("resident" + std::to_string(number)));
    // Once each passing name has left a slot, the count of those slots stays. It may rise once more after the table
    // has been rebuilt while the names first went by.
    int risingRounds = 0;
    for (int round = 0; round < 40; ++round) {
        const uint32_t deletedBefore = __ZKNameCountDeletedSlots();
        for (int number = 0; number < 25; ++number) {
            const auto passing = makeName("passing" + std::to_string(number));
            EXPECT_EQ(describe(passing), "passing" + std::to_string(number));
        }
        risingRounds += round != 0 && __ZKNameCountDeletedSlots() > deletedBefore;
    }
    EXPECT_LE(risingRounds, 1);
    for (size_t number = 0; number < residents.size(); number += 97)
        EXPECT_EQ(residents[number], makeName("resident" + std::to_string(number)));
}

TEST(Name, IndexNamesAreFoundWhileTheirRunGrowsAndShrinks)
{
    // Sparse numbers come before the run reaches them, and some outlive its shrinking.
    std::vector<ZKRef<ZKNameRef>> kept;
    for (int32_t index : {9000, 20000, 39999, -7, 1 << 20, 3 << 20})
        kept.push_back(make<ZKNameRef>(ZKNameCreateWithIndex, index));
    std::vector<ZKRef<ZKNameRef>> many;
    for (int32_t index = 0; index < 40000; ++index)
        many.push_back(make<ZKNameRef>(ZKNameCreateWithIndex, index));
    EXPECT_EQ(many[9000], kept[0]);
    EXPECT_EQ(many[39999], kept[2]);

    for (size_t step = 0; step < many.size(); ++step) {
        const size_t position = step * 7919 % many.size();
        if (position % 997 == 0)
            kept.push_back(many[position]);
        many[position] = nullptr;
    }
    EXPECT_EQ(ZKNameLookupIndex(12345), nullptr);
    int32_t index = 0;
    for (const auto& name : kept) {
        ASSERT_TRUE(ZKNameGetIndex(name, index));
        EXPECT_EQ(ZKNameLookupIndex(index), name.get()) << index;
        EXPECT_EQ(make<ZKNameRef>(ZKNameCreateWithIndex, index), name) << index;
    }
}

// Names die in another order than they came, which moves names within their table, while it grows and shrinks. Negative
// index names never lie in the run, and so all go to the table of the other index names.
TEST(Name, EveryLiveNameIsFoundWhileOthersDieInAnyOrder)
{
    struct Kind {
        const char* name;
        std::function<ZKRef<ZKNameRef>(int)> nameFor;
    };
    const Kind kinds[] = {
        {"text", [](int number) { return makeName("scattered" + std::to_string(number)); }},
        {"index", [](int number) { return make<ZKNameRef>(ZKNameCreateWithIndex, -1 - number); }},
    };
    constexpr int kCount = 6000;
    constexpr int kStride = 7919;
    constexpr int kKeptEvery = 97;
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const auto& nameFor = kind.nameFor;
        std::vector<ZKRef<ZKNameRef>> names;
        for (int number = 0; number < kCount; ++number)
            names.push_back(nameFor(number));
        const auto missing = [&names, &nameFor] {
            int count = 0;
            for (int number = 0; number < kCount; ++number)
                count += names[number] && nameFor(number) != names[number];
            return count;
        };
        EXPECT_EQ(missing(), 0);
        for (int step = 0; step < kCount; ++step) {
            const int number = step * kStride % kCount;
            if (number % kKeptEvery != 0)
                names[number] = nullptr;
            if (step % (kCount / 8) == 0)
                EXPECT_EQ(missing(), 0) << step;
        }
        EXPECT_EQ(missing(), 0);
    }
}

// A large array lets go of its names newest first, and the last entries of a table go without their slots being
// read at once. Searches, new names and names that die elsewhere in the table meanwhile see none of them, and the
// table keeps a slot for each name that it holds, and only those. Index names that outlive the shrinking of their run
// move to the table of the other index names meanwhile.
TEST(Name, NamesThatGoFromTheEndOfTheirTableLeaveNoTrace)
{
    struct Kind {
        const char* name;
        std::function<ZKRef<ZKNameRef>(int)> nameFor;
        std::function<ZKNameRef(int)> lookup;
    };
    const auto spelling = [](int number) { return "newest" + std::to_string(number); };
    const Kind kinds[] = {
        {"text", [&](int number) { return makeName(spelling(number)); },
         [&](int number) { return ZKNameLookup(makeString(spelling(number))); }},
        {"index", [](int number) { return make<ZKNameRef>(ZKNameCreateWithIndex, -1 - number); },
         [](int number) { return ZKNameLookupIndex(-1 - number); }},
    };
    constexpr int kCount = 9000;
    constexpr int kLeaving = 1500;
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        std::vector<ZKRef<ZKNameRef>> names;
        std::vector<ZKRef<ZKNameRef>> run;
        for (int number = 0; number < kCount; ++number) {
            names.push_back(kind.nameFor(number));
            run.push_back(make<ZKNameRef>(ZKNameCreateWithIndex, number));
        }
        const ZKRef<ZKNameRef> pastTheShrunkenRun = run.back();
        const auto foundAsTheyAre = [&] {
            int wrong = 0;
            for (int number = 0; number < kCount; ++number)
                wrong += kind.lookup(number) != names[number].get();
            return wrong;
        };
        // Rounds of names going from the end, each followed by one of another kind of change. Once a name has gone
        // from the middle or come back, the names no longer go from the end.
        const std::function<void(int)> changes[] = {
            [&](int end) { EXPECT_EQ(kind.lookup(end), nullptr); },
            [&](int end) { EXPECT_EQ(kind.nameFor(end).get()->references, 1u); },
            [&](int) {
                run.clear();
                EXPECT_EQ(ZKNameLookupIndex(kCount - 1), pastTheShrunkenRun.get());
            },
            [&](int end) { names[end / 2] = nullptr; },
            [&](int end) { names[end] = kind.nameFor(end); },
        };
        int end = kCount;
        for (const auto& change : changes) {
            for (int leaving = 0; leaving < kLeaving; ++leaving)
                names[--end] = nullptr;
            change(end);
            EXPECT_EQ(foundAsTheyAre(), 0) << end;
            EXPECT_TRUE(__ZKNameSlotsMatchEntries()) << end;
        }
        // All are made anew, and nearly all go, so that the table shrinks while the last of them leave; then they come
        // back.
        names.clear();
        for (int number = 0; number < kCount; ++number)
            names.push_back(kind.nameFor(number));
        for (int number = kCount - 1; number >= kCount / 100; --number)
            names[number] = nullptr;
        EXPECT_TRUE(__ZKNameSlotsMatchEntries());
        EXPECT_EQ(foundAsTheyAre(), 0);
        for (int number = 0; number < kCount; ++number)
            names[number] = kind.nameFor(number);
        EXPECT_EQ(foundAsTheyAre(), 0);
        EXPECT_TRUE(__ZKNameSlotsMatchEntries());
    }
}

// In a table too large for the cache, new names wait a little for their slots and are found meanwhile, by their own
// spelling and by that of their caseless group. Names that died are not found, although their marks stay in the table
// for a while.
TEST(Name, NamesAreFoundInALargeTableWhileTheyWaitForTheirSlots)
{
    constexpr int kCount = 160000;
    constexpr int kCheckedEvery = 1009;
    const auto spelling = [](int number) { return "large" + std::to_string(number); };
    std::vector<ZKRef<ZKNameRef>> names;
    for (int number = 0; number < kCount; ++number) {
        names.push_back(makeName(spelling(number)));
        if (number % kCheckedEvery != 0)
            continue;
        ASSERT_EQ(ZKNameLookup(makeString(spelling(number))), names.back().get()) << number;
        const auto shouted = makeName("LARGE" + std::to_string(number));
        EXPECT_EQ(shouted.get()->key, names.back().get()) << number;
        EXPECT_EQ(makeName(spelling(number)), names.back()) << number;
    }
    const auto countMissing = [&] {
        int missing = 0;
        for (int number = 0; number < kCount; ++number) {
            const ZKNameRef found = ZKNameLookup(makeString(spelling(number)));
            missing += found != names[number].get();
        }
        return missing;
    };
    EXPECT_EQ(countMissing(), 0);

    // Most names die, scattered, and are made again; a few new ones come between.
    for (int number = 0; number < kCount; ++number) {
        if (number % 4 != 0)
            names[number] = nullptr;
    }
    EXPECT_EQ(countMissing(), 0);
    EXPECT_EQ(ZKNameLookup(makeString("never")), nullptr);
    for (int number = 0; number < kCount; ++number) {
        if (!names[number])
            names[number] = makeName(spelling(number));
    }
    EXPECT_EQ(countMissing(), 0);
}

// A name whose table cannot make room fails with nothing filed, or is filed whole; the names before it stay found.
TEST(Name, NamesOutlastATableThatRunsOutOfMemoryAsItGrows)
{
    if (!FailingAllocations::isAvailable())
        GTEST_SKIP() << "the sanitizers' allocator stands in for the library's";
    constexpr int kCount = 6000;
    std::vector<ZKRef<ZKNameRef>> names;
    int refusedNames = 0;
    int namesTakenAnyway = 0;
    for (int number = 0; number < kCount; ++number) {
        const std::string spelling = "grown" + std::to_string(number);
        const auto string = makeString(spelling);
        // Each allocation of the name's creation is refused in turn, until it needs no more; the name made then stays.
        bool refused = true;
        for (size_t allowed = 0; refused; ++allowed) {
            ZKRef<ZKNameRef> name;
            bool made = false;
            {
                const FailingAllocations failing(allowed);
                made = ZKNameCreate(string, name.out());
                refused = failing.hasFailed();
            }
            refusedNames += refused && !made;
            namesTakenAnyway += refused && made;
            // A table that cannot grow still takes the name, and leaves the error of its growth behind.
            EXPECT_EQ(takeError(), refused ? "out of memory" : "(none)") << spelling;
            EXPECT_EQ(ZKNameLookup(string), made ? name.get() : nullptr) << spelling;
            if (made)
                EXPECT_EQ(describe(name), spelling);
            if (!refused)
                names.push_back(name);
        }
    }
    EXPECT_GT(refusedNames, 0);
    EXPECT_GT(namesTakenAnyway, 0);
    for (int number = 0; number < kCount; ++number)
        EXPECT_EQ(names[number], makeName("grown" + std::to_string(number))) << number;
}

// Names that die while no memory can be had leave their tables as large as they were, and the others stay found; the
// tables shrink later, once memory is there again.
TEST(Name, NamesOutlastTablesThatRunOutOfMemoryAsTheyShrink)
{
    if (!FailingAllocations::isAvailable())
        GTEST_SKIP() << "the sanitizers' allocator stands in for the library's";
    struct Kind {
        std::function<std::string(int)> spelling;
        int count;
    };
    // Text names, index names in the run and index names that never lie in it. So many index names make a run so long
    // that the last of them, which die last, no longer fit the table that they move to as it shrinks.
    const Kind kinds[] = {
        {[](int number) { return "shrunk" + std::to_string(number); }, 40000},
        {[](int number) { return std::to_string(number); }, 200000},
        {[](int number) { return std::to_string(-1 - number); }, 40000},
    };
    constexpr int kKeptEvery = 301;
    constexpr int kRefusals = 3;
    for (const auto& [spelling, count] : kinds) {
        SCOPED_TRACE(spelling(1));
        std::vector<ZKRef<ZKNameRef>> names;
        for (int number = 0; number < count; ++number)
            names.push_back(makeName(spelling(number)));
        int refusedShrinks = 0;
        for (int number = 0; number < count; ++number) {
            if (number % kKeptEvery == 0)
                continue;
            ZKNameRef name = names[number].release();
            bool refused = false;
            if (refusedShrinks < kRefusals) {
                const FailingAllocations failing(0);
                ZKValueRelease(name);
                refused = failing.hasFailed();
            } else {
                ZKValueRelease(name);
            }
            refusedShrinks += refused;
            EXPECT_EQ(takeError(), refused ? "out of memory" : "(none)") << number;
        }
        EXPECT_EQ(refusedShrinks, kRefusals);
        for (int number = 0; number < count; ++number) {
            const auto name = makeName(spelling(number));
            EXPECT_EQ(describe(name), spelling(number));
            if (names[number])
                EXPECT_EQ(name, names[number]) << number;
        }
    }
}

// A table of names is sized in 64 bits, so that more names than its slots or entries can number are refused, not
// wrapped round to a small table.
TEST(Name, TablesRefuseSizesThatThirtyTwoBitsCannotNumber)
{
    constexpr uint64_t kMostEntries = UINT32_MAX;
    const std::pair<uint64_t, uint32_t> groups[] = {
        {0, kZKNameFewestGroups}, {1000, kZKNameFewestGroups}, {100000, 1u << 15},    {uint64_t{1} << 30, 1u << 28},
        {uint64_t{1} << 31, 0},   {kMostEntries, 0},           {kMostEntries * 4, 0},
    };
    for (const auto& [count, expected] : groups)
        EXPECT_EQ(ZKNameGroupsFor(count), expected) << count;
    // The largest table numbers every slot, and keeps slots empty to end each search.
    EXPECT_EQ(kZKNameMostGroups, 1u << 28);
    EXPECT_LT(ZKNameSlotLimit(kZKNameMostGroups), uint64_t{kZKNameMostGroups} * ZKNameGroup::kSlots);
    EXPECT_LE(uint64_t{kZKNameMostGroups} << kZKNameSlotBits, uint64_t{UINT32_MAX} + 1);

    EXPECT_EQ(ZKNameEntriesFor(0, 1), kZKNameFewestGroups * ZKNameGroup::kSlots / 2);
    EXPECT_EQ(ZKNameEntriesFor(3000000000u, 3000000001u), UINT32_MAX);
    EXPECT_EQ(ZKNameEntriesFor(UINT32_MAX, kMostEntries + 1), std::nullopt);
}

TEST(Error, TemplatesAreFilledFromTheInfo)
{
    const std::pair<const char*, const char*> cases[] = {{"file %{PATH} not found", "file /tmp/x not found"},
                                                         {"a %{missing} b", "a  b"},
                                                         {"100%% and 5%", "100% and 5%"},
                                                         {"open %{path", "open path"},
                                                         {"ends %{", "ends %{"},
                                                         {"%%{path} %d %{count}", "%{path} %d 3"}};
    for (const auto& [pattern, message] : cases) {
        EXPECT_FALSE(ZKErrorThrowGenericWithMessage(makeString(pattern), "path", makeString("/tmp/x").get(), "count",
                                                    makeInteger(3).get(), nullptr));
        EXPECT_EQ(takeError(), message);
    }
}

TEST(Error, TheLastErrorThrownIsPendingAndCollectsItsBacktrace)
{
    ZKErrorThrowGeneric(ZKSTR("first"));
    ZKErrorThrowUnimplemented(ZKSTR("second"));
    ZKErrorRef error = ZKErrorPeek();
    ZKErrorUnwind(error, kZKTrue, 1, 2);
    ZKErrorUnwind(error, kZKFalse, 3, 4);

    EXPECT_EQ(ZKValueGetTypeInfo(error), kZKUnimplementedErrorTypeInfo);
    EXPECT_EQ(describe(ZKErrorGetDomain(error)), "runtime");
    EXPECT_EQ(ZKErrorGetTargetAtLevel(error, 0), kZKTrue);
    EXPECT_EQ(ZKErrorGetColumnAtLevel(error, 1), 4u);
    EXPECT_EQ(ZKErrorGetTargetAtLevel(error, ZKErrorGetDepth(error)), nullptr);
    EXPECT_EQ(takeError(), "second");
    EXPECT_FALSE(ZKErrorIsPending());
}

} // namespace
