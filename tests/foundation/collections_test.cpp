// Data, delimited lists, proper lists and sets.
#include "foundation/list.h"
#include "foundation/set.h"
#include "test_values.h"

using namespace test_values;

namespace {

ZKRef<ZKProperListRef> makeNumbers(const std::vector<int32_t>& numbers)
{
    std::vector<Value> values;
    for (int32_t number : numbers)
        values.push_back(makeInteger(number));
    return make<ZKProperListRef>(ZKProperListMutableCopy, makeList(values));
}

ZKRef<ZKSetRef> makeSet(const std::vector<uint32_t>& indices)
{
    return make<ZKSetRef>(ZKSetCreateWithIndices, indices.data(), static_cast<uint32_t>(indices.size()));
}

TEST(Data, EditsLeaveCopiesAloneAndMayTakeTheirOwnBytes)
{
    const auto data = make<ZKDataRef>(ZKDataMutableCopy, makeData("abcd"));
    ASSERT_TRUE(ZKDataInsert(data, 2, data));
    const auto copy = make<ZKDataRef>(ZKDataCopy, data);
    ASSERT_TRUE(ZKDataReplace(data, {1, 6}, makeData("-")));
    make<ZKDataRef>(ZKDataCopy, data);
    ASSERT_TRUE(ZKDataAppend(data, data) && ZKDataPrependByte(data, '<') && ZKDataPad(data, '>', 100));
    ASSERT_TRUE(ZKDataRemove(data, {9, kZKIndexMax}));
    EXPECT_EQ(ZKDataGetChars(copy), "ababcdcd");
    EXPECT_EQ(ZKDataGetChars(data), "<a-da-d>>");

    EXPECT_FALSE(ZKDataPad(data, 0, kZKIndexMax));
    EXPECT_EQ(takeError(), "out of memory");
    EXPECT_EQ(ZKDataGetLength(data), 9u);
}

TEST(Data, AppendingAndCopyingByTurnsDoesNotMoveTheBytes)
{
    const auto data = make<ZKDataRef>(ZKDataCreateMutable, 16u);
    const uint8_t* bytes = ZKDataGetBytePtr(data);
    for (int turn = 0; turn < 40; ++turn) {
        ASSERT_TRUE(ZKDataAppendByte(data, 1));
        ASSERT_EQ(ZKDataGetBytePtr(make<ZKDataRef>(ZKDataCopy, data)), bytes);
    }
}

TEST(Data, RangesSearchesAndComparisons)
{
    const auto data = makeData("abcabcabca");
    EXPECT_EQ(make<ZKDataRef>(ZKDataCopyRange, data, ZKRange{kZKIndexMax, 5}), kZKEmptyData);
    EXPECT_EQ(make<ZKDataRef>(ZKDataCopyRange, data, ZKRange{0, 1}),
              make<ZKDataRef>(ZKDataCopyRange, data, ZKRange{9, 5}));

    uint32_t offset = 0;
    EXPECT_TRUE(ZKDataFirstIndexOf(data, makeData("bc"), {2, 4}, offset) && offset == 2);
    EXPECT_TRUE(ZKDataLastIndexOf(data, makeData("bc"), {3, 100}, offset) && offset == 4);
    EXPECT_FALSE(ZKDataFirstIndexOf(data, makeData("bc"), {2, 3}, offset));
    EXPECT_FALSE(ZKDataLastIndexOf(data, kZKEmptyData, kZKRangeAll, offset));
    EXPECT_TRUE(ZKDataContains(kZKEmptyData, kZKEmptyData));
    EXPECT_EQ(ZKDataCompareTo(makeData("ab"), makeData("abc")), -1);
    EXPECT_GT(ZKDataCompareTo(makeData("\x80"), makeData("abc")), 0);
    EXPECT_EQ(ZKDataGetChars(make<ZKDataRef>(ZKDataConvertStringToData, makeString("\u00E9\u0416"))), "\x8E?");
}

TEST(List, JoinsTheTextOfItsElements)
{
    const auto list = make<ZKListRef>(ZKListCreateMutableWithCharDelimiter, ZKNativeChar{','});
    EXPECT_EQ(make<ZKStringRef>(ZKListCopyAsString, list), kZKEmptyString);
    ASSERT_TRUE(ZKListAppend(list, kZKEmptyString));
    EXPECT_FALSE(ZKListIsEmpty(list));

    for (const Value& value : std::vector<Value>{ZKRetain(kZKTrue), makeName("n"), makeInteger(3), list})
        ASSERT_TRUE(ZKListAppend(list, value));
    const auto copy = make<ZKListRef>(ZKListCopy, list);
    ASSERT_TRUE(ZKListAppendFormat(list, "%d%%", 5) && ZKListAppendSubstring(list, makeString("a\u0416c"), {1, 1}));
    EXPECT_EQ(describe(copy), "\",true,n,3,,true,n,3\"");
    EXPECT_EQ(describe(list), "\",true,n,3,,true,n,3,5%,\u0416\"");
}

TEST(ProperList, EditsLeaveCopiesAloneAndMayTakeTheirOwnElements)
{
    const auto list = makeNumbers({1, 2, 3});
    ASSERT_TRUE(ZKProperListInsertList(list, list, 1));
    const auto copy = make<ZKProperListRef>(ZKProperListCopy, list);
    ASSERT_TRUE(ZKProperListRemoveElements(list, 2, 2) && ZKProperListAppendList(list, list));
    EXPECT_EQ(describe(make<ZKValueRef>(ZKProperListPopBack, list)), "3");
    EXPECT_EQ(describe(make<ZKValueRef>(ZKProperListPopFront, list)), "1");
    EXPECT_EQ(describe(list), "[1, 2, 3, 1, 1, 2]");
    EXPECT_EQ(describe(copy), "[1, 1, 2, 3, 2, 3]");
    EXPECT_EQ(ZKProperListFetchElementAtIndex(copy, 6), kZKNull);
}

TEST(ProperList, ACopyFreezesElementsAddedSinceTheLastOne)
{
    const auto list = makeNumbers({1, 2, 3});
    const auto element = makeArray();
    ASSERT_TRUE(ZKProperListPushElementOntoBack(list, element) && ZKProperListRemoveElements(list, 0, 2));
    const auto copy = make<ZKProperListRef>(ZKProperListCopy, list);
    ZKArrayStoreValueAtIndex(element, 1, kZKNull);
    EXPECT_EQ(describe(copy), "[3, {}]");
}

TEST(ProperList, SearchResultsCountFromTheStartOfTheRange)
{
    const auto list = makeNumbers({9, 1, 2, 1, 2});
    uint32_t offset = 0;
    EXPECT_TRUE(ZKProperListFirstIndexOfElement(list, kZKOne, 2, offset) && offset == 1);
    EXPECT_TRUE(ZKProperListLastOffsetOfListInRange(list, makeNumbers({1, 2}), {1, 10}, offset) && offset == 2);
    EXPECT_FALSE(ZKProperListFirstOffsetOfListInRange(list, makeNumbers({1, 2}), {2, 2}, offset));
    EXPECT_FALSE(ZKProperListFirstOffsetOfList(list, kZKEmptyProperList, 0, offset));
    EXPECT_TRUE(ZKProperListEndsWithList(list, makeNumbers({1, 2})));
    EXPECT_FALSE(ZKProperListBeginsWithList(makeNumbers({9}), list));
}

TEST(ProperList, TheStableSortKeepsEqualElementsInOrderBothWays)
{
    const auto byTens = [](void*, ZKValueRef left, ZKValueRef right) {
        return std::stoi(describe(left)) / 10 - std::stoi(describe(right)) / 10;
    };
    const auto list = makeNumbers({11, 2, 13, 4, 25});
    ASSERT_TRUE(ZKProperListStableSort(list, ZKSortOrder::Ascending, byTens, nullptr));
    EXPECT_EQ(describe(list), "[2, 4, 11, 13, 25]");
    ASSERT_TRUE(ZKProperListStableSort(list, ZKSortOrder::Descending, byTens, nullptr));
    EXPECT_EQ(describe(list), "[25, 11, 13, 2, 4]");
}

TEST(ProperList, AFailedMapReleasesItsResults)
{
    const Value image = makeInteger(0);
    const auto untilTwo = [](void* context, ZKValueRef element, ZKValueRef& result) {
        result = ZKValueRetain(static_cast<ZKValueRef>(context));
        return describe(element) != "2";
    };
    ZKRef<ZKProperListRef> mapped;
    EXPECT_FALSE(ZKProperListMap(makeNumbers({1, 2}), untilTwo, mapped.out(), image));
    EXPECT_EQ(ZKValueGetRetainCount(image), 1u);
    EXPECT_TRUE(ZKProperListMap(makeNumbers({1, 3}), untilTwo, mapped.out(), image));
    EXPECT_EQ(describe(mapped), "[0, 0]");
}

TEST(Set, AlgebraIgnoresTrailingEmptyLimbs)
{
    const auto set = make<ZKSetRef>(ZKSetMutableCopy, makeSet({3, 31}));
    ASSERT_TRUE(ZKSetUnion(set, makeSet({0, 32, 100})));
    EXPECT_EQ(describe(set), "{0,3,31,32,100}");
    EXPECT_TRUE(ZKSetContains(set, makeSet({3, 100})));
    EXPECT_FALSE(ZKSetContains(makeSet({3}), set));
    EXPECT_FALSE(ZKSetIntersects(set, makeSet({1, 200})));

    ASSERT_TRUE(ZKSetDifference(set, makeSet({0, 31, 32})) && ZKSetExcludeIndex(set, 100) &&
                ZKSetExcludeIndex(set, 999));
    EXPECT_TRUE(ZKValueIsEqualTo(set, makeSet({3})));
    EXPECT_EQ(ZKValueHash(set), ZKValueHash(makeSet({3})));
    ASSERT_TRUE(ZKSetIntersect(set, makeSet({4})));
    EXPECT_TRUE(ZKSetIsEmpty(set));
    EXPECT_FALSE(ZKSetIncludeIndex(makeSet({1}), 2));
}

} // namespace
