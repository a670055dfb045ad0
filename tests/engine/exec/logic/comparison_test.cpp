// Comparing values: equality and order of numbers, texts and data.
#include "exec/logic/comparison.h"
#include "foundation/array.h"
#include "foundation/data.h"
#include "foundation/number.h"
#include "foundation/string.h"
#include "lang/execution_context.h"

#include <gtest/gtest.h>

#include <bit>
#include <limits>
#include <random>
#include <vector>

namespace {

// Builds values from C strings, doubles, bytes and keyed texts, compares them, and checks the
// answers. Each comparison reports twice: its bool return says whether the comparison could be
// made, and its last argument receives the answer. The wrappers equal and order expect the first
// and hand back the second. Case sensitivity travels in the execution context, so one pair of
// values can answer differently after the context is changed. The last test holds the number
// equality against a plain reference formula, over chosen edge values and over random pairs from a
// fixed seed, which repeat from run to run.
ZKRef<ZKValueRef> text(const char* chars)
{
    ZKRef<ZKStringRef> result;
    EXPECT_TRUE(ZKStringCreateWithCString(chars, result.out()));
    return result;
}

ZKRef<ZKValueRef> real(double value)
{
    ZKRef<ZKNumberRef> number;
    EXPECT_TRUE(ZKNumberCreateWithReal(value, number.out()));
    return number;
}

ZKRef<ZKValueRef> bytes(const char* chars)
{
    ZKRef<ZKDataRef> data;
    // strlen stops at the first zero byte, so data with a zero inside cannot be built through this
    // helper.
    EXPECT_TRUE(ZKDataCreateWithBytes(chars, strlen(chars), data.out()));
    return data;
}

// An array of texts under the keys given, in order.
ZKRef<ZKValueRef> array(std::initializer_list<std::pair<const char*, const char*>> elements)
{
    ZKRef<ZKArrayRef> result;
    EXPECT_TRUE(ZKArrayCreateMutable(result.out()));
    for (const auto& [key, value] : elements) {
        ZKRef<ZKNameRef> name;
        // The key's bytes are passed on as native characters without conversion, so the keys used
        // here stay within ASCII.
        EXPECT_TRUE(ZKNameCreateWithNativeChars(reinterpret_cast<const ZKNativeChar*>(key), strlen(key), name.out()));
        EXPECT_TRUE(ZKArrayStoreValue(result, ZKKeyCase::Insensitive, name, text(value)));
    }
    return result;
}

bool equal(const ZKExecutionContext& context, ZKValueRef left, ZKValueRef right)
{
    // A comparison that fails without writing its answer reads as unequal here, but the
    // expectation below has by then recorded the failure.
    bool result = false;
    EXPECT_TRUE(ZKLogicCompareForEquality(context, left, right, result));
    return result;
}

int32_t order(const ZKExecutionContext& context, ZKValueRef left, ZKValueRef right)
{
    // 2 lies outside the answers -1, 0 and 1, so a call that leaves the result unwritten cannot
    // match an expected order.
    int32_t result = 2;
    EXPECT_TRUE(ZKLogicCompareForOrder(context, left, right, result));
    return result;
}

TEST(ComparisonTest, EqualityReadsNumbersTextsAndData)
{
    const ZKExecutionContext context;
    struct Case {
        ZKRef<ZKValueRef> left;
        ZKRef<ZKValueRef> right;
        bool isEqual;
    };
    // The near pairs fence in the tolerance. 0.1 + 0.2 differs from 0.3 by about 5.6e-17, a
    // relative 1.9e-16, and counts as equal. The double nearest to 1.000000000000001 is about
    // 1.1e-15 above 1 and still equal, while 1e-13 above 1 is not. Against 0 the plain difference
    // decides: 1e-20 passes and 1e-14 does not. Empty text equals null and the empty array, but
    // neither the number 0 nor a space.
    const Case cases[] = {
        {text("10"), text("10.0"), true},
        {text("10"), text("1e1"), true},
        {text("abc"), text("ABC"), true},
        {real(0.1 + 0.2), real(0.3), true},
        {real(1e-20), real(0), true},
        {real(1e-14), real(0), false},
        {real(1.000000000000001), real(1), true},
        {real(1.0000000000001), real(1), false},
        {text(""), real(0), false},
        {text(""), text(" "), false},
        {text(""), ZKRetain(kZKNull), true},
        {text(""), ZKRef<ZKValueRef>(ZKRetain(kZKEmptyArray)), true},
        {bytes("5"), real(5), true},
        {bytes("ab"), bytes("ab"), true},
        {bytes("ab"), bytes("ac"), false},
        {ZKRef<ZKValueRef>(ZKRetain(kZKTrue)), text("TRUE"), true},
    };
    for (size_t index = 0; index < std::size(cases); ++index)
        EXPECT_EQ(equal(context, cases[index].left, cases[index].right), cases[index].isEqual) << "case " << index;
}

TEST(ComparisonTest, CaseSensitivityDecidesTextsAndKeys)
{
    ZKExecutionContext context;
    // The two arrays hold the same pairs in another order, with keys in another case and "2"
    // against "2.0". They are equal when elements are matched by key and their values compared as
    // numbers, not when they are walked side by side.
    const auto lower = array({{"a", "1"}, {"b", "2"}});
    const auto upper = array({{"B", "2.0"}, {"A", "1"}});
    EXPECT_TRUE(equal(context, lower, upper));
    EXPECT_FALSE(equal(context, lower, text("1")));
    // An array with a single element is not equal to that element's text.
    EXPECT_FALSE(equal(context, array({{"1", "x"}}), text("x")));
    // The context is changed after the caseless expectations, and the same two arrays are then
    // compared again: "a" no longer finds "A".
    context.setCaseSensitive(true);
    EXPECT_FALSE(equal(context, lower, upper));
    EXPECT_FALSE(equal(context, text("abc"), text("ABC")));
}

TEST(ComparisonTest, OrderReadsEmptyAsZeroAndTextsInOrder)
{
    const ZKExecutionContext context;
    EXPECT_EQ(order(context, text(""), real(1)), -1);
    // Ordering reads empty text as 0, so it ties with the number 0 here, although the equality
    // test above expects the same pair to be unequal.
    EXPECT_EQ(order(context, text(""), real(0)), 0);
    EXPECT_EQ(order(context, text("5"), text("10")), -1);
    // "5" and "10" above are both numbers and order as 5 < 10. "a5" and "a10" are not, so their
    // characters decide, and '5' comes after '1'.
    EXPECT_EQ(order(context, text("a5"), text("a10")), 1);
    EXPECT_EQ(order(context, real(0.1 + 0.2), real(0.3)), 0);
}

TEST(ComparisonTest, ExecValuesCompareTheirNumbersUnboxed)
{
    const ZKExecutionContext context;
    bool isEqual = false;
    int32_t sign = 2;
    // The reference that text returns lives until the end of the whole statement, so the pointer
    // taken from it stays valid during the call.
    EXPECT_TRUE(ZKLogicCompareExecValuesForEquality(context, ZKExecValue(2.0), ZKExecValue(text("2").get()), isEqual));
    EXPECT_TRUE(isEqual);
    // isEqual is still true from the comparison before, so the false expected next also shows that
    // this call wrote its answer.
    EXPECT_TRUE(ZKLogicCompareExecValuesForEquality(context, ZKExecValue(0.0), ZKExecValue(text("").get()), isEqual));
    EXPECT_FALSE(isEqual);
    EXPECT_TRUE(ZKLogicCompareExecValuesForOrder(context, ZKExecValue(9.0), ZKExecValue(10.0), sign));
    EXPECT_EQ(sign, -1);
}

// The tolerance as the relative difference over the smaller magnitude, worked out by the division for every pair:
// the quick refusal of numbers that differ by at least the smaller of them must never answer otherwise.
bool equalByDivision(double left, double right)
{
    // Taken first because two equal infinities would otherwise subtract to NaN and come out
    // unequal. It also settles 0.0 against -0.0.
    if (left == right)
        return true;
    const double smaller = std::min(std::fabs(left), std::fabs(right));
    double difference = std::fabs(left - right);
    // Below the tolerance the difference stays absolute, which avoids dividing by zero: for 1e-20
    // and 0 the smaller magnitude is 0, and the difference 1e-20 passes as it is.
    if (smaller >= kZKNumberTolerance)
        difference /= smaller;
    // A NaN difference fails this comparison, so NaN equals nothing, itself included.
    return difference < kZKNumberTolerance;
}

TEST(ComparisonTest, NumbersAreEqualExactlyAsTheRelativeDifferenceSays)
{
    using Limits = std::numeric_limits<double>;
    // The tolerance and its two neighbouring doubles sit where the formula changes from an
    // absolute to a relative difference. The subnormals, the largest double, infinity and NaN
    // reach the ends of the range.
    std::vector<double> specials = {0.0,
                                    -0.0,
                                    Limits::denorm_min(),
                                    Limits::min(),
                                    Limits::min() / 3,
                                    Limits::max(),
                                    Limits::infinity(),
                                    Limits::quiet_NaN(),
                                    Limits::epsilon(),
                                    kZKNumberTolerance,
                                    std::nextafter(kZKNumberTolerance, 0.0),
                                    std::nextafter(kZKNumberTolerance, 1.0),
                                    2 * kZKNumberTolerance,
                                    0.5,
                                    1.0,
                                    std::nextafter(1.0, 2.0),
                                    2.0,
                                    1e300};
    // The size is read once before the loop, because each push_back grows the vector and a
    // condition on the current size would never be met.
    for (size_t count = specials.size(), index = 0; index != count; ++index)
        specials.push_back(-specials[index]);
    // The 18 values and their negatives give 36 by 36 ordered pairs, so both argument orders are
    // compared.
    for (double left : specials) {
        for (double right : specials)
            EXPECT_EQ(ZKLogicNumbersAreEqual(left, right), equalByDivision(left, right)) << left << " " << right;
    }

    // Any two bit patterns, NaNs and subnormals among them; a number and one a few steps away from it; and a number
    // and one that differs from it by about the tolerance, the smaller of them, or the tolerance itself.
    std::mt19937_64 random(20261230);
    std::uniform_int_distribution<int> steps(-8, 8);
    std::uniform_real_distribution<double> scale(0.0, 4.0);
    const auto anyDouble = [&] { return std::bit_cast<double>(random()); };
    // Differences are counted and checked once at the end, since 200000 rounds of five pairs make
    // a million comparisons.
    uint32_t mismatches = 0;
    for (int round = 0; round != 200000; ++round) {
        const double left = anyDouble();
        double near = left;
        // The sign of step picks the direction and its size the number of neighbouring doubles to
        // move: 3 goes three doubles up, -2 goes two down, and 0 leaves near equal to left.
        for (int step = steps(random); step != 0; step += step > 0 ? -1 : 1)
            near = std::nextafter(near, step > 0 ? Limits::infinity() : -Limits::infinity());
        // In the third pair the factor reaches from 0 up to 4 tolerances, so the relative
        // difference falls on both sides of the limit.
        const double pairs[][2] = {{left, anyDouble()},
                                   {left, near},
                                   {left, left * (1 + scale(random) * kZKNumberTolerance)},
                                   {left, left * scale(random)},
                                   {left * kZKNumberTolerance, scale(random) * kZKNumberTolerance}};
        for (const auto& [first, second] : pairs)
            mismatches += ZKLogicNumbersAreEqual(first, second) != equalByDivision(first, second);
    }
    EXPECT_EQ(mismatches, 0u);
}

} // namespace
