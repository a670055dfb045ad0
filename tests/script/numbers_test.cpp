// The arithmetic, bitwise and logic modules, called through the machine as builder-language code calls them.
#include "foundation/number.h"
#include "foundation/proper_list.h"

#include "tests/script/stdlib_support.h"
#include <cmath>

using namespace script_support;

namespace {

// Pins the edge cases of the numeric handlers: overflow, division by zero, IEEE results, failed
// parsing, base conversion and rounding. The checks hand argument values to outcome(), which calls
// the handler, releases the arguments and answers the result, or "error: " with the message, as
// text. A nullptr at the end of the arguments is the slot for an out parameter; outcome() shows it
// when the handler's own result is null. Since text is compared, a real is told from an integer by
// its six decimals.
TEST(Arithmetic, IntegersRaiseWhereTheyWouldOverflow)
{
    // The remainder keeps the sign of the left operand: -7 mod 3 is -1 and 7 mod -3 is 1. Wrap
    // counts from 1 up to the divisor instead of from 0, so 3 wrap 3 stays 3, and negative
    // operands mirror this: -4 wrap 3 is -1. INT32_MIN over -1 overflows because 2147483648 does
    // not fit in 32 bits.
    const struct {
        const char* handler;
        int32_t left;
        int32_t right;
        const char* expected;
    } cases[] = {
        {"ZKArithmeticEvalIntegerPlusInteger", 2147483647, 1, "error: integer overflow"},
        {"ZKArithmeticEvalIntegerPlusInteger", 2, 3, "5"},
        {"ZKArithmeticEvalIntegerTimesInteger", 5, -2, "-10"},
        {"ZKArithmeticEvalIntegerTimesInteger", 65536, 65536, "error: integer overflow"},
        {"ZKArithmeticEvalIntegerOverInteger", 7, 2, "3"},
        {"ZKArithmeticEvalIntegerOverInteger", 7, 0, "error: division by zero"},
        {"ZKArithmeticEvalIntegerOverInteger", INT32_MIN, -1, "error: integer overflow"},
        {"ZKArithmeticEvalIntegerModInteger", -7, 3, "-1"},
        {"ZKArithmeticEvalIntegerModInteger", 7, -3, "1"},
        {"ZKArithmeticEvalIntegerModInteger", 7, 0, "error: division by zero"},
        {"ZKArithmeticEvalIntegerWrapInteger", -4, 3, "-1"},
        {"ZKArithmeticEvalIntegerWrapInteger", 3, 3, "3"},
        {"ZKArithmeticEvalIntegerWrapInteger", 7, 0, "error: division by zero"},
    };
    for (const auto& test : cases)
        EXPECT_EQ(outcome("com.vexel.arithmetic", test.handler, {integer(test.left), integer(test.right), nullptr}),
                  test.expected)
            << test.handler << " " << test.left << " " << test.right;
}

TEST(Arithmetic, NumbersAndRealsFollowIEEE)
{
    // The same sum raises for integers; the number handler answers a real, which holds 2147483648
    // exactly.
    EXPECT_EQ(
        outcome("com.vexel.arithmetic", "ZKArithmeticEvalNumberPlusNumber", {integer(2147483647), integer(1), nullptr}),
        "2147483648.000000");
    // Division by zero raises only for integers; with reals it gives infinity.
    EXPECT_EQ(outcome("com.vexel.arithmetic", "ZKArithmeticEvalRealOverReal", {real(1), real(0), nullptr}), "inf");
    // 4 is one past the divisor 3 and wraps round to 1, as a real although both operands are
    // integers.
    EXPECT_EQ(outcome("com.vexel.arithmetic", "ZKArithmeticEvalNumberWrapNumber", {integer(4), integer(3), nullptr}),
              "1.000000");
}

TEST(Arithmetic, ParsingAnswersNothingForWhatIsNotANumber)
{
    ZKRef<ZKStringRef> spaced;
    ZKStringCreateWithCString("  12.5 ", spaced.out());
    // outcome() releases its arguments, so retained() gives it a reference of its own beside the
    // one that the ZKRef drops.
    EXPECT_EQ(outcome("com.vexel.arithmetic", "ZKArithmeticEvalStringParsedAsNumber", {spaced.retained(), nullptr}),
              "12.500000");
    ZKRef<ZKStringRef> letters;
    ZKStringCreateWithCString("12ab", letters.out());
    // Trailing letters fail the whole text instead of giving 12. The call itself succeeds; a slot
    // still holding nullptr would show as "?", so "<null>" means that a null value was stored.
    EXPECT_EQ(outcome("com.vexel.arithmetic", "ZKArithmeticEvalStringParsedAsNumber", {letters.retained(), nullptr}),
              "<null>");
}

TEST(Bitwise, ShiftsClampAndRaiseOnOverflow)
{
    // 1 shifted by 31 is 2147483648, one past the largest 32-bit integer.
    EXPECT_EQ(outcome("com.vexel.bitwise", "ZKBitwiseEvalBitwiseShiftLeft", {integer(1), integer(31), nullptr}),
              "error: overflow in bitwise operation");
    // The negative counterpart, -2147483648, just fits, so the same shift succeeds.
    EXPECT_EQ(outcome("com.vexel.bitwise", "ZKBitwiseEvalBitwiseShiftLeft", {integer(-1), integer(31), nullptr}),
              "-2147483648");
    // A count of 40 exceeds the 32 bits and is clamped. The sign bit fills in from the left, so -8
    // is already -1 after three places.
    EXPECT_EQ(outcome("com.vexel.bitwise", "ZKBitwiseEvalBitwiseShiftRight", {integer(-8), integer(40), nullptr}),
              "-1");
}

TEST(Logic, ParsesTrueInAnyCase)
{
    ZKRef<ZKStringRef> text;
    ZKStringCreateWithCString("TRUE", text.out());
    EXPECT_EQ(outcome("com.vexel.logic", "ZKLogicEvalStringParsedAsBool", {text.retained(), nullptr}), "true");
    ZKRef<ZKStringRef> other;
    ZKStringCreateWithCString("yes", other.out());
    EXPECT_EQ(outcome("com.vexel.logic", "ZKLogicEvalStringParsedAsBool", {other.retained(), nullptr}), "<null>");
}

} // namespace

namespace {

TEST(Math, DomainErrorsAndBaseConversion)
{
    const char* const math = "com.vexel.math";
    EXPECT_EQ(outcome(math, "ZKMathEvalBase10LogReal", {real(-1), nullptr}),
              "error: mathematical function domain error");
    // Only the negative argument is a domain error; the logarithm of zero answers minus infinity.
    EXPECT_EQ(outcome(math, "ZKMathEvalBase10LogReal", {real(0), nullptr}), "-inf");
    EXPECT_EQ(outcome(math, "ZKMathEvalSinReal", {real(INFINITY), nullptr}), "-nan");
    EXPECT_EQ(outcome(math, "ZKMathEvalConvertToBase10", {text("ff"), integer(16), nullptr}), "255");
    // The range is not symmetric: hexadecimal 80000000 is 2147483648, which fits only with the
    // minus sign.
    EXPECT_EQ(outcome(math, "ZKMathEvalConvertToBase10", {text("-80000000"), integer(16), nullptr}), "-2147483648");
    EXPECT_EQ(outcome(math, "ZKMathEvalConvertToBase10", {text("80000000"), integer(16), nullptr}),
              "error: integer overflow");
    // This is 2^32 + 1, which would turn into 1 if cut to 32 bits, so the check shows that
    // overflow is noticed and not wrapped.
    EXPECT_EQ(outcome(math, "ZKMathEvalConvertToBase10", {text("100000001"), integer(16), nullptr}),
              "error: integer overflow");
    EXPECT_EQ(outcome(math, "ZKMathEvalConvertBase", {text("100000000"), integer(16), integer(2), nullptr}),
              "error: integer overflow");
    EXPECT_EQ(outcome(math, "ZKMathEvalConvertBase", {text("-ff"), integer(16), integer(2), nullptr}), "\"-11111111\"");
    EXPECT_EQ(outcome(math, "ZKMathEvalConvertToBase10", {text("12"), integer(2), nullptr}),
              "error: integer overflow, or invalid character in source");
    // A text without digits is refused instead of being read as zero.
    for (const char* signOnly : {"", "-", "+"})
        EXPECT_EQ(outcome(math, "ZKMathEvalConvertToBase10", {text(signOnly), integer(10), nullptr}),
                  "error: integer overflow, or invalid character in source")
            << signOnly;
    EXPECT_EQ(outcome(math, "ZKMathEvalConvertToBase10", {text("1"), integer(33), nullptr}),
              "error: source base must be between 2 and 32");
    // Digits are written in upper case, though lower case is accepted when reading: 255 is 15 * 16
    // + 15, thus FF.
    EXPECT_EQ(outcome(math, "ZKMathEvalConvertFromBase10", {integer(-255), integer(16), nullptr}), "\"-FF\"");
    // Zero needs a digit of its own; dividing until nothing is left would produce an empty string.
    EXPECT_EQ(outcome(math, "ZKMathEvalConvertFromBase10", {integer(0), integer(7), nullptr}), "\"0\"");
    EXPECT_EQ(outcome(math, "ZKMathEvalMinList", {ZKValueRetain(kZKEmptyProperList), nullptr}),
              "error: list must be non-empty");
}

TEST(Math, PublicHandlersAnswerTheNumberMember)
{
    // These calls have no trailing nullptr because the handlers return their value, which
    // outcome() then shows.
    EXPECT_EQ(outcome("com.vexel.math", "atan2", {integer(1), integer(0)}), "1.570796");
    EXPECT_EQ(outcome("com.vexel.math", "Max", {integer(2), real(3.5)}), "3.500000");
}

TEST(MathFoundation, RoundsHalvesAwayFromZero)
{
    const char* const foundation = "com.vexel.mathfoundation";
    // Rounding halves to even would give 2 here.
    EXPECT_EQ(outcome(foundation, "ZKMathFoundationEvalRoundedRealToNearest", {real(2.5), nullptr}), "3.000000");
    EXPECT_EQ(outcome(foundation, "ZKMathFoundationEvalRoundedRealToNearest", {real(-2.5), nullptr}), "-3.000000");
    // This is the largest double below one half. Adding 0.5 to it gives exactly 1.0 in double
    // arithmetic.
    EXPECT_EQ(outcome(foundation, "ZKMathFoundationEvalRoundedRealToNearest", {real(0.49999999999999994), nullptr}),
              "1.000000");
}

} // namespace
