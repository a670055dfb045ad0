// The values that property rows convert: narrow integers, lists, pairs and quadruples.
#include "lang/property_types.h"
#include "support/error_list.h"
#include "support/point_list.h"

#include <gtest/gtest.h>

namespace {

using namespace ZKPropertyValues;

// Checks both directions between script values and C++ types: parse fills a typed target or
// returns false and raises an error, and format turns a typed value into one that a script can
// read. The helpers text and textOf build the input and read the output as strings. Failures are
// seen in two places, the global error list and the context, which is why a test that goes on
// after a failed parse resets the context first.
ZKExecValue text(const char* chars)
{
    ZKRef<ZKStringRef> result;
    EXPECT_TRUE(ZKStringCreateWithCString(chars, result.out()));
    return ZKExecValue(std::move(result));
}

std::string textOf(const ZKExecutionContext& context, const ZKExecValue& value)
{
    ZKRef<ZKStringRef> result;
    return context.convert(value, result) ? ZKStringToStdNative(result) : "(fails)";
}

// The error list is global, so it is emptied on both sides of each test. The context is a member
// and therefore new for each test.
class PropertyValuesTest : public testing::Test {
protected:
    void SetUp() override { gZKExecErrors.clear(); }
    void TearDown() override { gZKExecErrors.clear(); }

    // The error lines that the store raised.
    std::string errors() { return ZKStringToStdNative(gZKExecErrors.text()); }

    ZKExecutionContext context;
};

TEST_F(PropertyValuesTest, NarrowIntegersAreCheckedAgainstTheirRange)
{
    // The start value of 1 shows that a failed parse leaves its target alone: 70000 is above
    // 32767, the largest int16_t.
    int16_t small = 1;
    EXPECT_FALSE(parse(context, text("70000"), small));
    // The fields are the code, the line and the position. The last two are 0 because the context
    // was given no position.
    EXPECT_EQ(errors(), "453,0,0");
    EXPECT_EQ(small, 1);

    context.clearFailure();
    ASSERT_TRUE(parse(context, text("-32768"), small));
    EXPECT_EQ(small, -32768);

    uint16_t unsignedSmall = 0;
    EXPECT_FALSE(parse(context, text("65536"), unsignedSmall));
    context.clearFailure();
    ASSERT_TRUE(parse(context, ZKExecValue(65535.0), unsignedSmall));
    EXPECT_EQ(unsignedSmall, 65535);
}

TEST_F(PropertyValuesTest, ListsOfNumbersAndOfText)
{
    ZKLines<uint32_t> numbers;
    ASSERT_TRUE(parse(context, text("1\n\n3"), numbers));
    EXPECT_EQ(numbers, (ZKLines<uint32_t>{1, 0, 3}));
    numbers.clear();
    // A line break at the end adds no number, while the empty line in the middle counts as 0. In a
    // list of text the same ending adds a fourth, empty line.
    ASSERT_TRUE(parse(context, text("1\n\n3\n"), numbers));
    EXPECT_EQ(numbers, (ZKLines<uint32_t>{1, 0, 3}));

    ZKLines<ZKRef<ZKStringRef>> lines;
    ASSERT_TRUE(parse(context, text("a\n\nc"), lines));
    EXPECT_EQ(lines.size(), 3u);
    lines.clear();
    ASSERT_TRUE(parse(context, text("a\n\nc\n"), lines));
    EXPECT_EQ(lines.size(), 4u);
    lines.clear();
    ASSERT_TRUE(parse(context, ZKExecValue(kZKEmptyString), lines));
    EXPECT_TRUE(lines.empty());

    numbers.clear();
    // One line that is no number fails the whole list.
    EXPECT_FALSE(parse(context, text("1\nx"), numbers));
    EXPECT_EQ(errors(), "453,0,0");

    ZKExecValue joined;
    format(context, ZKItems<uint32_t>{4, 5, 6}, joined);
    EXPECT_EQ(textOf(context, joined), "4,5,6");
}

TEST_F(PropertyValuesTest, PairsAndQuadruples)
{
    ZKIntegerPair pair{};
    ASSERT_TRUE(parse(context, text("10,-20"), pair));
    EXPECT_EQ(pair, (ZKIntegerPair{10, -20}));
    EXPECT_FALSE(parse(context, text("10"), pair));
    EXPECT_EQ(errors(), "853,0,0");

    // The text of the list holds all errors so far, so the exact comparison below needs the one
    // from the pair gone.
    gZKExecErrors.clear();
    context.clearFailure();
    ZKIntegerQuadruple edges{};
    EXPECT_FALSE(parse(context, text("1,2,3"), edges));
    EXPECT_EQ(errors(), "854,0,0");
}

TEST_F(PropertyValuesTest, OptionalAndMixedValues)
{
    // Starts with a value, so that the empty string has to take it away.
    std::optional<int16_t> size = 12;
    ASSERT_TRUE(parse(context, ZKExecValue(kZKEmptyString), size));
    EXPECT_FALSE(size);
    ASSERT_TRUE(parse(context, text("9"), size));
    EXPECT_EQ(size, 9);

    ZKExecValue shown;
    format(context, std::optional<uint32_t>(), shown);
    EXPECT_EQ(textOf(context, shown), "");
    // The second member says whether the values differ. When it is set, "mixed" is shown in place
    // of the first member.
    format(context, ZKMixed<bool>{true, true}, shown);
    EXPECT_EQ(textOf(context, shown), "mixed");
    format(context, ZKMixed<bool>{true, false}, shown);
    EXPECT_EQ(textOf(context, shown), "true");

    bool truth = false;
    EXPECT_FALSE(parse(context, text("mixed"), truth));
}

TEST_F(PropertyValuesTest, PointListsShowSeparatorsAsEmptyLines)
{
    ZKExecValue shown;
    format(context, std::vector<ZKPoint>{{1, 2}, kZKSeparatorPoint, {3, 4}}, shown);
    EXPECT_EQ(textOf(context, shown), "1,2\n\n3,4");
}

} // namespace
