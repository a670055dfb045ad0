// Arithmetic on numbers and arrays: division, overflow and keys.
#include "exec/math/arithmetic.h"
#include "foundation/array.h"
#include "foundation/number.h"
#include "foundation/string.h"
#include "lang/execution_context.h"
#include "support/error_list.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Operation = void (*)(ZKExecutionContext&, double, double, double&);

// The result, or NaN when the operation failed; the error list tells which error.
double apply(Operation operation, double left, double right)
{
    // Each call gets a new context, so one failed operation does not make the next look failed.
    // The error list is global and does carry over, which is why tests empty it through errors().
    ZKExecutionContext context;
    double result = 0;
    operation(context, left, right, result);
    return context.hasFailed() ? NAN : result;
}

std::string errors()
{
    // The text is taken before the list is cleared, so each call returns the errors gathered since
    // the one before. No text gives "".
    const ZKRef<ZKStringRef> text = gZKExecErrors.text();
    gZKExecErrors.clear();
    return text ? ZKStringToStdNative(text) : "";
}

ZKRef<ZKArrayRef> numbers(std::initializer_list<std::pair<int32_t, double>> elements)
{
    ZKRef<ZKArrayRef> result;
    // The array has to be mutable for the stores in the loop below.
    EXPECT_TRUE(ZKArrayCreateMutable(result.out()));
    for (const auto& [key, value] : elements) {
        ZKRef<ZKNameRef> name;
        ZKRef<ZKNumberRef> number;
        EXPECT_TRUE(ZKNameCreateWithIndex(key, name.out()) && ZKNumberCreateWithReal(value, number.out()));
        EXPECT_TRUE(ZKArrayStoreValue(result, ZKKeyCase::Insensitive, name, number));
    }
    return result;
}

double element(ZKArrayRef array, int32_t key)
{
    ZKRef<ZKNameRef> name;
    ZKValueRef value = nullptr;
    EXPECT_TRUE(ZKNameCreateWithIndex(key, name.out()));
    // A key without an element, or an element that is not a number, gives NaN. NaN is unequal to
    // everything under EXPECT_EQ, so a failed lookup cannot pass for a result.
    if (!ZKArrayFetchValue(array, ZKKeyCase::Insensitive, name, value) || !ZKValueIs<ZKNumberRef>(value))
        return NAN;
    return ZKNumberFetchAsReal(ZKValueCast<ZKNumberRef>(value));
}

TEST(ArithmeticTest, DivisionsTruncateAndRefuseZero)
{
    EXPECT_EQ(apply(ZKMathEvalDiv, 7, 2), 3);
    // Division cuts toward zero: -7 / 2 is -3.5 and gives -3, where rounding down would give -4.
    // The remainder therefore takes the sign of the left operand: -7 is -3 * 2 + -1.
    EXPECT_EQ(apply(ZKMathEvalDiv, -7, 2), -3);
    EXPECT_EQ(apply(ZKMathEvalMod, 7, -2), 1);
    EXPECT_EQ(apply(ZKMathEvalMod, -7, 2), -1);
    EXPECT_EQ(apply(ZKMathEvalMod, 7.5, 2), 1.5);
    EXPECT_EQ(apply(ZKMathEvalMod, 1e300, 7), std::fmod(1e300, 7));
    // Wrap differs from the remainder at multiples of the divisor: 3 wrapped by 3 is 3, not 0,
    // while 10 gives 1. Zero stays 0, and -1 stays -1.
    EXPECT_EQ(apply(ZKMathEvalWrap, 10, 3), 1);
    EXPECT_EQ(apply(ZKMathEvalWrap, 3, 3), 3);
    EXPECT_EQ(apply(ZKMathEvalWrap, 0, 3), 0);
    EXPECT_EQ(apply(ZKMathEvalWrap, -1, 3), -1);
    // Empties the list, so that the text checked below holds just the four refusals that follow.
    errors();
    EXPECT_TRUE(std::isnan(apply(ZKMathEvalDiv, 7, 0)));
    EXPECT_TRUE(std::isnan(apply(ZKMathEvalOver, 7, -0.0)));
    EXPECT_TRUE(std::isnan(apply(ZKMathEvalMod, 7, 0)));
    EXPECT_TRUE(std::isnan(apply(ZKMathEvalWrap, 7, 0)));
    // One line for each failed call, in the order of the calls above, so reordering them means
    // reordering this text. The divisor -0.0 is refused like 0.
    EXPECT_EQ(errors(), "159,0,0\n379,0,0\n322,0,0\n647,0,0");
}

TEST(ArithmeticTest, OverflowIsAnErrorWhereTheResultShowsIt)
{
    errors();
    // 1e309 is beyond the largest double, about 1.8e308. The two powers below fail with one shared
    // code, although the first overflows and the second has no real result.
    EXPECT_TRUE(std::isnan(apply(ZKMathEvalMultiply, 1e308, 10)));
    EXPECT_TRUE(std::isnan(apply(ZKMathEvalPower, 10, 400)));
    EXPECT_TRUE(std::isnan(apply(ZKMathEvalPower, -8, 0.5)));
    EXPECT_EQ(errors(), "596,0,0\n402,0,0\n402,0,0");
    // Sums and quotients pass infinities on, and underflow is no error.
    EXPECT_EQ(apply(ZKMathEvalAdd, 1e308, 1e308), INFINITY);
    // 1e-320 is a subnormal, not zero, so the division goes ahead and its quotient of about 1e320
    // becomes infinity.
    EXPECT_EQ(apply(ZKMathEvalOver, 1, 1e-320), INFINITY);
    EXPECT_EQ(apply(ZKMathEvalPower, 10, -400), 0);
    EXPECT_EQ(apply(ZKMathEvalPower, -2, 2), 4);
    EXPECT_EQ(errors(), "");
}

TEST(ArithmeticTest, ArraysCombineByKey)
{
    ZKExecutionContext context;
    ZKRef<ZKArrayRef> sum;
    ZKMathEvalAddNumberToArray(context, numbers({{1, 1}, {2, 2}, {3, 3}}), 10, sum.inOut());
    ASSERT_FALSE(context.hasFailed());
    EXPECT_EQ(ZKArrayGetCount(sum), 3u);
    EXPECT_EQ(element(sum, 3), 13);

    ZKRef<ZKArrayRef> product;
    // Key 1 has no partner on the right and keeps its 2, while key 2 gives 3 * 5 = 15.
    ZKMathEvalMultiplyArrayByArray(context, numbers({{1, 2}, {2, 3}}), numbers({{2, 5}}), product.inOut());
    ASSERT_FALSE(context.hasFailed());
    EXPECT_EQ(element(product, 1), 2);
    EXPECT_EQ(element(product, 2), 15);

    errors();
    ZKRef<ZKArrayRef> missing;
    // Key 4 on the right has no element on the left, and this fails, unlike the left key without a
    // partner above. The result stays null instead of holding a partial sum.
    ZKMathEvalAddArrayToArray(context, numbers({{1, 1}, {2, 2}, {3, 3}}), numbers({{1, 1}, {4, 4}}), missing.inOut());
    EXPECT_TRUE(context.hasFailed());
    EXPECT_EQ(missing.get(), nullptr);
    EXPECT_EQ(errors(), "8,0,0");
}

TEST(ArithmeticTest, BitwiseNotOfZeroIsAllOnes)
{
    ZKExecutionContext context;
    uint32_t result = 0;
    ZKMathEvalBitwiseNot(context, 0, result);
    // With all 32 bits set the result is 2^32 - 1.
    EXPECT_EQ(result, 4294967295u);
}

} // namespace
