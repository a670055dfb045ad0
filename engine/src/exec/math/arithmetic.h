// The arithmetic of the operators +, -, *, /, div, mod, wrap and ^ and of the commands add, subtract, multiply and
// divide: on numbers, and element by element on arrays. The bitwise operators, and the tests is a number and is an
// integer.
//
// Each operation raises its own division-by-zero and overflow errors. Plain IEEE sums, differences and quotients are
// never an overflow, so infinities pass through them as numbers.
#pragma once

#include "foundation/base.h"
#include "lang/codes.h"
#include "support/exec_errors.h"

#include <cmath>
#include <cstdint>
#include <limits>

class ZKExecutionContext;

// The plain answer of an operation on two numbers: what it gives wherever that answer is finite, with no test and no
// error. Where the plain answer is not finite, the operation itself (below) has the last word, with its range and
// division errors. Each rule is written here once, inline, so that the general operation, the operators' nodes and the
// commands add, subtract and multiply all answer with it where they stand.
inline double ZKMathPlainSum(double left, double right)
{
    return left + right;
}

inline double ZKMathPlainDifference(double left, double right)
{
    return left - right;
}

inline double ZKMathPlainProduct(double left, double right)
{
    return left * right;
}

void ZKMathEvalAdd(ZKExecutionContext& context, double left, double right, double& result);
void ZKMathEvalSubtract(ZKExecutionContext& context, double left, double right, double& result);
void ZKMathEvalMultiply(ZKExecutionContext& context, double left, double right, double& result);
void ZKMathEvalOver(ZKExecutionContext& context, double left, double right, double& result);
void ZKMathEvalDiv(ZKExecutionContext& context, double left, double right, double& result);
void ZKMathEvalMod(ZKExecutionContext& context, double left, double right, double& result);
// Whether a 64-bit integer holds the number exactly. Below 2^53 every whole double is exact, and in the range of
// int64_t; in that range the conversion to an integer only drops the fraction, as std::trunc does, without a call.
inline bool ZKMathIsExactInteger(double value)
{
    constexpr double kExactIntegerLimit = 9007199254740992.0;
    return std::fabs(value) < kExactIntegerLimit && static_cast<double>(static_cast<int64_t>(value)) == value;
}

// The remainder by a right operand that ZKMathIsExactInteger holds and that is not 0, as ZKMathWholeRemainder gives it.
inline double ZKMathWholeRemainderByWhole(double left, double right)
{
    if (left == 0 || !ZKMathIsExactInteger(left))
        return std::numeric_limits<double>::quiet_NaN();
    return static_cast<double>(static_cast<int64_t>(left) % static_cast<int64_t>(right));
}

// The remainder of two whole numbers that a 64-bit integer holds exactly, which it gives far sooner than fmod does;
// NaN for any other operands, among them a left of 0, whose sign fmod keeps. Inline, so that the operator mod
// answers with it where it stands.
inline double ZKMathWholeRemainder(double left, double right)
{
    if (right == 0 || !ZKMathIsExactInteger(right))
        return std::numeric_limits<double>::quiet_NaN();
    return ZKMathWholeRemainderByWhole(left, right);
}
void ZKMathEvalWrap(ZKExecutionContext& context, double left, double right, double& result);
void ZKMathEvalPower(ZKExecutionContext& context, double left, double right, double& result);

#define ZK_ARRAY_OPERATIONS(ByNumber, ByArray)                                                                         \
    void ZKMathEval##ByNumber(ZKExecutionContext& context, ZKArrayRef array, double number, ZKArrayRef& result);       \
    void ZKMathEval##ByArray(ZKExecutionContext& context, ZKArrayRef left, ZKArrayRef right, ZKArrayRef& result);
ZK_ARRAY_OPERATIONS(AddNumberToArray, AddArrayToArray)
ZK_ARRAY_OPERATIONS(SubtractNumberFromArray, SubtractArrayFromArray)
ZK_ARRAY_OPERATIONS(MultiplyArrayByNumber, MultiplyArrayByArray)
ZK_ARRAY_OPERATIONS(OverArrayByNumber, OverArrayByArray)
ZK_ARRAY_OPERATIONS(DivArrayByNumber, DivArrayByArray)
ZK_ARRAY_OPERATIONS(ModArrayByNumber, ModArrayByArray)
ZK_ARRAY_OPERATIONS(WrapArrayByNumber, WrapArrayByArray)
#undef ZK_ARRAY_OPERATIONS

void ZKMathEvalBitwiseAnd(ZKExecutionContext& context, uint32_t left, uint32_t right, uint32_t& result);
void ZKMathEvalBitwiseOr(ZKExecutionContext& context, uint32_t left, uint32_t right, uint32_t& result);
void ZKMathEvalBitwiseXor(ZKExecutionContext& context, uint32_t left, uint32_t right, uint32_t& result);
void ZKMathEvalBitwiseNot(ZKExecutionContext& context, uint32_t value, uint32_t& result);

// A number: not empty, and read as one. An integer: such a number with no fraction.
void ZKMathEvalIsANumber(ZKExecutionContext& context, ZKValueRef value, bool& result);
void ZKMathEvalIsAnInteger(ZKExecutionContext& context, ZKValueRef value, bool& result);
