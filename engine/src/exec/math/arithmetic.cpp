// The arithmetic of the operators +, -, *, /, div, mod, wrap and ^ and of the commands add, subtract, multiply and
// divide: on numbers, and element by element on arrays.
#include "exec/math/arithmetic.h"

#include "foundation/array.h"
#include "foundation/number.h"
#include "lang/execution_context.h"
#include "support/numeric.h"
#include "support/value_queries.h"

#include <cmath>

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// A C library sets errno on overflow and underflow alike, so the result is judged instead: an infinity or a NaN
// that did not come from an infinity or a NaN among the operands. Underflow to 0 is no error.
bool leftTheDomain(double left, double right, double result)
{
    // An infinite operand does not excuse a NaN: fmod(infinity, 5) is a NaN although neither
    // operand is one, so this answers true.
    if (std::isnan(result))
        return !std::isnan(left) && !std::isnan(right);
    // An infinite result counts only when both operands were finite, as when -10 to the power 309
    // gives minus infinity.
    return std::isinf(result) && std::isfinite(left) && std::isfinite(right);
}

bool isZero(double value)
{
    // This matches -0.0 as well as 0. A NaN is not zero, so it passes the divisor checks and goes
    // on into the calculation.
    return value == 0;
}

} // namespace

void ZKMathEvalAdd(ZKExecutionContext&, double left, double right, double& result)
{
    result = ZKMathPlainSum(left, right);
}

void ZKMathEvalSubtract(ZKExecutionContext&, double left, double right, double& result)
{
    result = ZKMathPlainDifference(left, right);
}

void ZKMathEvalMultiply(ZKExecutionContext& context, double left, double right, double& result)
{
    // The result is stored before the range test, as with 1e200 * 1e200, which gives infinity.
    // Callers must therefore go by the state of the context and not by the value.
    result = ZKMathPlainProduct(left, right);
    if (result == kInfinity)
        context.raiseError(ZKExecError::TimesRangeError);
}

void ZKMathEvalOver(ZKExecutionContext& context, double left, double right, double& result)
{
    // Floating-point division by 0 would quietly give an infinity or a NaN, so the divisor is
    // tested first. `result` is left alone when the error is raised.
    if (isZero(right))
        return context.raiseError(ZKExecError::OverDivideByZero);
    result = left / right;
}

void ZKMathEvalDiv(ZKExecutionContext& context, double left, double right, double& result)
{
    if (isZero(right))
        return context.raiseError(ZKExecError::DivDivideByZero);
    // The range is tested on the quotient before it is cut: 1e308 div 0.1 overflows and raises the
    // error. Otherwise trunc rounds towards 0, so -7 div 2 goes from -3.5 to -3.
    const double quotient = left / right;
    if (quotient == kInfinity)
        return context.raiseError(ZKExecError::DivRangeError);
    result = std::trunc(quotient);
}

void ZKMathEvalMod(ZKExecutionContext& context, double left, double right, double& result)
{
    if (isZero(right))
        return context.raiseError(ZKExecError::ModDivideByZero);
    // A NaN from ZKMathWholeRemainder means that it has no answer for this pair, and fmod takes
    // over. There the sign follows the left operand: fmod(-7.5, 2) is -1.5.
    if (const double remainder = ZKMathWholeRemainder(left, right); !std::isnan(remainder)) {
        result = remainder;
        return;
    }
    result = std::fmod(left, right);
    if (leftTheDomain(left, right, result))
        context.raiseError(ZKExecError::ModRangeError);
}

void ZKMathEvalWrap(ZKExecutionContext& context, double left, double right, double& result)
{
    if (isZero(right))
        return context.raiseError(ZKExecError::WrapDivisionByZero);
    // As with mod, the value is stored first and judged afterwards, so `result` may hold an
    // infinity or a NaN when WrapOverflow is raised.
    result = ZKMathWrap(left, right);
    if (leftTheDomain(left, right, result))
        context.raiseError(ZKExecError::WrapOverflow);
}

void ZKMathEvalPower(ZKExecutionContext& context, double left, double right, double& result)
{
    result = std::pow(left, right);
    // The first test also catches 0 to the power -1, which is infinity. The second adds what it
    // misses, such as the NaN of a negative base with a fractional exponent, as in -8 to the power
    // 0.5.
    if (result == kInfinity || leftTheDomain(left, right, result))
        context.raiseError(ZKExecError::PowRangeError);
}

namespace {

// One of the operators above by its code, with the number as the right operand. Any other code adds.
void ZKMathEvalNumberOperation(ZKExecutionContext& context, ZKOperatorCode operation, double left, double right,
                               double& result)
{
    // An operator without a case here is silently treated as an addition, so a new array operation
    // needs its own case as well as its line in the macro list below.
    switch (operation) {
    case ZKOperatorCode::Subtract:
        return ZKMathEvalSubtract(context, left, right, result);
    case ZKOperatorCode::Multiply:
        return ZKMathEvalMultiply(context, left, right, result);
    case ZKOperatorCode::Over:
        return ZKMathEvalOver(context, left, right, result);
    case ZKOperatorCode::Div:
        return ZKMathEvalDiv(context, left, right, result);
    case ZKOperatorCode::Mod:
        return ZKMathEvalMod(context, left, right, result);
    case ZKOperatorCode::Wrap:
        return ZKMathEvalWrap(context, left, right, result);
    case ZKOperatorCode::Power:
        return ZKMathEvalPower(context, left, right, result);
    default:
        return ZKMathEvalAdd(context, left, right, result);
    }
}

// The && skips the store when the number could not be made, and check turns either failure into a
// failed context. The handler's case sensitivity decides whether keys that differ only in case are
// the same element.
bool storeNumber(ZKExecutionContext& context, ZKArrayRef array, ZKNameRef key, double number)
{
    ZKRef<ZKNumberRef> element;
    return context.check(ZKNumberCreateWithReal(number, element.out()) &&
                         ZKArrayStoreValue(array, ZKKeyCaseOf(context.caseSensitive()), key, element));
}

bool giveEmptyArray(ZKArrayRef& result)
{
    // The shared constant is retained so that the caller owns a reference, just as it owns a newly
    // built array.
    result = ZKValueRetain(kZKEmptyArray);
    return true;
}

// Every element of the array with the number on its right. An element that is not a number fails the context
// without a message. The result keeps the keys; an empty array gives the empty array.
bool ZKMathArrayOpNumber(ZKExecutionContext& context, double number, ZKArrayRef array, ZKOperatorCode operation,
                         ZKArrayRef& result)
{
    if (ZKArrayIsEmpty(array))
        return giveEmptyArray(result);
    // The answer is built aside and handed over by release() only at the end. An early return
    // drops it and leaves `result` untouched.
    ZKRef<ZKArrayRef> answer;
    if (!context.check(ZKArrayCreateMutable(answer.out())))
        return false;
    for (const auto [key, value] : ZKArrayElements(array)) {
        double element = 0;
        if (!context.convertToReal(value, element))
            return context.fail();
        // `element` is both the left operand and the place for the result. That works because the
        // operators take operands by value, so their range tests still see the original number.
        ZKMathEvalNumberOperation(context, operation, element, number, element);
        // The operators return nothing, so the context is the only sign of an error such as a
        // division by zero, and it has to be asked before the value is stored.
        if (context.hasFailed() || !storeNumber(context, answer, key, element))
            return false;
    }
    result = answer.release();
    return true;
}

// Each element of the left array with the element of the right one under the same key. A key that the left array
// lacks, or an element that is not a number, raises `error`. Keys that only the left array has keep their values.
bool ZKMathArrayOpArray(ZKExecutionContext& context, ZKArrayRef left, ZKOperatorCode operation, ZKArrayRef right,
                        ZKExecError error, ZKArrayRef& result)
{
    // An empty left array gives the empty array whatever the right one holds, so the error for a
    // missing key cannot arise in that case.
    if (ZKArrayIsEmpty(left))
        return giveEmptyArray(result);
    ZKRef<ZKArrayRef> answer;
    // Starting from a copy is what keeps the keys that only the left array has: {a:6, b:5} div
    // {a:2} gives {a:3, b:5}.
    if (!context.check(ZKArrayMutableCopy(left, answer.out())))
        return false;
    for (const auto [key, value] : ZKArrayElements(right)) {
        ZKValueRef leftValue = nullptr;
        double leftNumber = 0;
        double rightNumber = 0;
        // The operand is fetched from `left` and not from `answer`, so results already stored
        // never feed into later ones. The fetch comes first because the conversion needs the value
        // it finds.
        if (!ZKArrayFetchValue(left, ZKKeyCaseOf(context.caseSensitive()), key, leftValue) ||
            !context.convertToReal(leftValue, leftNumber) || !context.convertToReal(value, rightNumber))
            return context.fail(error);
        ZKMathEvalNumberOperation(context, operation, leftNumber, rightNumber, leftNumber);
        if (context.hasFailed() || !storeNumber(context, answer, key, leftNumber))
            return false;
    }
    result = answer.release();
    return true;
}

} // namespace

// Each use defines two public functions, one for a number and one for an array on the right. Their
// bool answers are dropped since the context already carries any failure. The number is passed
// ahead of the array but stays the right operand: {a:5} minus 2 gives {a:3}.
#define ZK_ARRAY_OPERATIONS(ByNumber, ByArray, code, error)                                                            \
    void ZKMathEval##ByNumber(ZKExecutionContext& context, ZKArrayRef array, double number, ZKArrayRef& result)        \
    {                                                                                                                  \
        ZKMathArrayOpNumber(context, number, array, ZKOperatorCode::code, result);                                     \
    }                                                                                                                  \
    void ZKMathEval##ByArray(ZKExecutionContext& context, ZKArrayRef left, ZKArrayRef right, ZKArrayRef& result)       \
    {                                                                                                                  \
        ZKMathArrayOpArray(context, left, ZKOperatorCode::code, right, ZKExecError::error, result);                    \
    }
// The error named in each line serves the array by array form alone; the form with a number fails
// without a message when an element is not a number.
ZK_ARRAY_OPERATIONS(AddNumberToArray, AddArrayToArray, Add, AddBadMatrixOperation)
ZK_ARRAY_OPERATIONS(SubtractNumberFromArray, SubtractArrayFromArray, Subtract, MinusCantSubtractArrayFromScalar)
ZK_ARRAY_OPERATIONS(MultiplyArrayByNumber, MultiplyArrayByArray, Multiply, MultiplyBadMatrixOperation)
ZK_ARRAY_OPERATIONS(OverArrayByNumber, OverArrayByArray, Over, OverBadMatrixOperation)
ZK_ARRAY_OPERATIONS(DivArrayByNumber, DivArrayByArray, Div, DivideBadMatrixOperation)
ZK_ARRAY_OPERATIONS(ModArrayByNumber, ModArrayByArray, Mod, ModBadMatrixOperation)
ZK_ARRAY_OPERATIONS(WrapArrayByNumber, WrapArrayByArray, Wrap, WrapBadArray)
#undef ZK_ARRAY_OPERATIONS

void ZKMathEvalBitwiseAnd(ZKExecutionContext&, uint32_t left, uint32_t right, uint32_t& result)
{
    result = left & right;
}

void ZKMathEvalBitwiseOr(ZKExecutionContext&, uint32_t left, uint32_t right, uint32_t& result)
{
    result = left | right;
}

void ZKMathEvalBitwiseXor(ZKExecutionContext&, uint32_t left, uint32_t right, uint32_t& result)
{
    result = left ^ right;
}

void ZKMathEvalBitwiseNot(ZKExecutionContext&, uint32_t value, uint32_t& result)
{
    // All 32 bits are flipped, so 0 gives 4294967295 and not -1.
    result = ~value;
}

namespace {

bool readsAsNumber(const ZKExecutionContext& context, ZKValueRef value, double& number)
{
    ZKRef<ZKNumberRef> reading;
    // Empty values are refused before the conversion is tried, so empty text is neither a number
    // nor an integer. `number` is written only on success.
    if (ZKValueIsEmpty(value) || !context.convertToNumber(value, reading))
        return false;
    number = ZKNumberFetchAsReal(reading);
    return true;
}

} // namespace

void ZKMathEvalIsANumber(ZKExecutionContext& context, ZKValueRef value, bool& result)
{
    double number = 0;
    // A value that does not convert is an ordinary answer of false, not an error of the script.
    result = readsAsNumber(context, value, number);
}

void ZKMathEvalIsAnInteger(ZKExecutionContext& context, ZKValueRef value, bool& result)
{
    double number = 0;
    // The && matters: `number` starts at 0, which would pass the floor test for a value that is no
    // number. The test is exact, without the tolerance of the = operator: 3.0 passes, while -2.5
    // has the floor -3 and does not.
    result = readsAsNumber(context, value, number) && number == std::floor(number);
}
