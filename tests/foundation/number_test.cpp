// Numbers: rounding, equality and storing.
#include "test_values.h"

#include <cmath>
#include <optional>

using namespace test_values;

namespace {

TEST(Number, RoundsHalfAwayFromZeroAndSaturates)
{
    // Each real is followed by its signed and unsigned result. 3e9 is beyond the signed range but
    // fits the unsigned one, negative values stop at 0 when unsigned, and NaN gives 0 for both.
    const std::tuple<double, int32_t, uint32_t> cases[] = {
        {2.5, 3, 3},           {-2.5, -3, 0}, {2.49, 2, 2}, {3e9, INT32_MAX, 3000000000}, {1e20, INT32_MAX, UINT32_MAX},
        {-1e20, INT32_MIN, 0}, {NAN, 0, 0}};
    for (const auto& [real, integer, unsignedInteger] : cases) {
        EXPECT_EQ(ZKNumberFetchAsInteger(makeReal(real)), integer) << real;
        EXPECT_EQ(ZKNumberFetchAsUnsignedInteger(makeReal(real)), unsignedInteger) << real;
    }
}

TEST(Number, EqualityCrossesKindsButNotToNaN)
{
    EXPECT_TRUE(ZKValueIsEqualTo(makeInteger(1), makeReal(1)));
    EXPECT_FALSE(ZKValueIsEqualTo(makeReal(NAN), makeInteger(1)));
    // NaN equals nothing, not even another NaN, so a comparison cannot settle for both sides being
    // reals.
    EXPECT_FALSE(ZKValueIsEqualTo(makeReal(NAN), makeReal(NAN)));
}

// Only a number that the place alone holds changes in place; one held elsewhere too, or a value of another kind, is
// replaced by a new number.
TEST(Number, StoringARealChangesOnlyANumberHeldByNobodyElse)
{
    // The place takes over the reference as a raw pointer, so the test must release whatever the
    // place holds at the end.
    ZKValueRef place = makeInteger(4).release();
    // Kept without retaining, for comparing addresses only. A second reference here would make the
    // number shared, and the store below would then have to replace it.
    const ZKValueRef sole = place;
    ASSERT_TRUE(ZKNumberStoreReal(place, 2.5));
    EXPECT_EQ(place, sole);
    EXPECT_EQ(ZKNumberFetchAsReal(ZKValueCast<ZKNumberRef>(place)), 2.5);

    // This second reference forces the next store to put a new number in the place, while the old
    // one must still read 2.5 through it.
    const ZKRef<ZKValueRef> shared = ZKRetain(place);
    ASSERT_TRUE(ZKNumberStoreReal(place, 7));
    EXPECT_NE(place, shared.get());
    EXPECT_EQ(ZKNumberFetchAsReal(ZKValueCast<ZKNumberRef>(shared.get())), 2.5);
    EXPECT_EQ(ZKNumberFetchAsReal(ZKValueCast<ZKNumberRef>(place)), 7);

    // The string is in the place before the old number is released, so the place never points at a
    // value it has given up.
    ZKValueRelease(std::exchange(place, ZKValueRetain(kZKEmptyString)));
    ASSERT_TRUE(ZKNumberStoreReal(place, 1));
    EXPECT_EQ(ZKNumberFetchAsReal(ZKValueCast<ZKNumberRef>(place)), 1);
    ZKValueRelease(place);
}

TEST(Number, ParsesAWholeString)
{
    // Leading space is allowed but trailing space is not. Results with a fraction printed are
    // reals: a minus sign, an exponent or a value from 2147483648 up leads to one. The last case
    // has more digits than a double holds and rounds to the nearest, 2 to the 64th. A number too
    // large for a double is refused.
    const std::pair<const char*, const char*> cases[] = {{"12", "12"},
                                                         {" 12", "12"},
                                                         {"12 ", "(none)"},
                                                         {"1e3", "1000.000000"},
                                                         {"0x1F", "31"},
                                                         {"0x", "(none)"},
                                                         {"0xG1", "(none)"},
                                                         {"-5", "-5.000000"},
                                                         {"2147483648", "2147483648.000000"},
                                                         {"4294967296", "4294967296.000000"},
                                                         {"1e999", "(none)"},
                                                         {"1\u0416", "(none)"},
                                                         {"-18446744073709551615", "-18446744073709551616.000000"}};
    for (const auto& [text, expected] : cases) {
        // Made anew for each case, so that a refused text leaves it empty, described as "(none)",
        // rather than holding the number of the case before.
        ZKRef<ZKNumberRef> number;
        ZKNumberParse(makeString(text), number.out());
        EXPECT_EQ(describe(number), expected) << text;
    }
}

TEST(Number, ARangeIsParsedWithoutRegardToWhatFollows)
{
    // Offset 1 and length 2 select "12"; the "3" after the range must not be read.
    EXPECT_EQ(describe(make<ZKNumberRef>(ZKNumberParseOffset, makeString("x123"), 1u, 2u)), "12");
    uint32_t consumed = 0;
    ZKRef<ZKNumberRef> number;
    ASSERT_TRUE(ZKNumberParseOffsetPartial(makeString("=12abc"), 1, consumed, number.out()));
    EXPECT_EQ(describe(number), "12");
    // The count runs from the offset, not from the start of the string: two digits, without the
    // "=" before them.
    EXPECT_EQ(consumed, 2u);
}

TEST(Number, ConvertsTextToAnInteger)
{
    // An empty optional marks text that must be refused. Space on both sides is allowed, a leading
    // zero does not mean octal, and a fraction passes only when it is zero or has no digits.
    // Hexadecimal may fill all 32 bits, so 0xFFFFFFFF becomes -1, while decimal 2147483648, one
    // past the largest integer, is refused.
    const std::pair<const char*, std::optional<int32_t>> cases[] = {{" 42 ", 42},
                                                                    {"-7", -7},
                                                                    {"+7", 7},
                                                                    {"12.000", 12},
                                                                    {"12.", 12},
                                                                    {"0x1f", 31},
                                                                    {"0xFFFFFFFF", -1},
                                                                    {"010", 10},
                                                                    {"2147483647", INT32_MAX},
                                                                    {"-2147483648", INT32_MIN},
                                                                    {"2147483648", {}},
                                                                    {"12.5", {}},
                                                                    {"12 abc", {}},
                                                                    {"", {}},
                                                                    {" ", {}},
                                                                    {"-", {}},
                                                                    {".", {}},
                                                                    {"0x", {}},
                                                                    {"1e3", {}}};
    for (const auto& [text, expected] : cases) {
        int32_t value = 0;
        // The value counts only when the conversion succeeds; otherwise nullopt is compared,
        // whatever the variable holds.
        EXPECT_EQ(ZKTypeConvertStringToLongInteger(makeString(text), value) ? std::optional(value) : std::nullopt,
                  expected)
            << text;
    }
}

TEST(Number, ConvertsTextToAReal)
{
    // The texts are std::string because one has a zero byte after "1.5". As a C string it would
    // end before that byte and pass as 1.5, whereas it must be refused. Unlike parsing to a
    // number, this conversion turns 1e999 into infinity. The last text, with a thousand digits,
    // must give exactly the double nearest to one third.
    const std::pair<std::string, std::optional<double>> cases[] = {{"010", 10},
                                                                   {"0", 0},
                                                                   {"7", 7},
                                                                   {"123456789", 123456789},
                                                                   {"9999999999", 9999999999.0},
                                                                   {"12a", {}},
                                                                   {"1.5", 1.5},
                                                                   {" +.5e1\t", 5},
                                                                   {"-1.25 ", -1.25},
                                                                   {"3000000000", 3e9},
                                                                   {"Infinity", INFINITY},
                                                                   {"1e999", INFINITY},
                                                                   {"1-2", {}},
                                                                   {"0x", {}},
                                                                   {"1.5x", {}},
                                                                   {"1 2", {}},
                                                                   {"index", {}},
                                                                   {"", {}},
                                                                   {"1,5", {}},
                                                                   {std::string("1.5\0", 4), {}},
                                                                   {"0." + std::string(1000, '3'), 1.0 / 3}};
    for (const auto& [text, expected] : cases) {
        double value = 0;
        EXPECT_EQ(ZKTypeConvertStringToReal(makeString(text), value) ? std::optional(value) : std::nullopt, expected)
            << text;
    }
    double octal = 0;
    // The last argument turns on octal, so "010" is 8 here and 10 in the table above.
    EXPECT_TRUE(ZKTypeConvertStringToReal(makeString("010"), octal, true));
    EXPECT_EQ(octal, 8);
    // A lone zero has no octal digits after it and must still convert. The variable holds 8 from
    // before, so reading 0 proves that it was written.
    EXPECT_TRUE(ZKTypeConvertStringToReal(makeString("0"), octal, true));
    EXPECT_EQ(octal, 0);
}

TEST(Number, ConvertsTextToABoolean)
{
    bool value = false;
    // Case does not matter. Each of the two accepted words flips the value left before it, from
    // false to true and back, so a conversion that reported success without storing would fail.
    EXPECT_TRUE(ZKTypeConvertStringToBool(makeString("TRUE"), value) && value);
    EXPECT_TRUE(ZKTypeConvertStringToBool(makeString("False"), value) && !value);
    EXPECT_FALSE(ZKTypeConvertStringToBool(makeString("yes"), value));
}

} // namespace
