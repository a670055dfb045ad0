// "com.vexel.arithmetic": numeric operators on 32-bit integers, doubles and numbers, and formatting and parsing of
// numbers. Integer arithmetic that overflows, and integer division, mod or wrap by zero, raise the generic error;
// real and number arithmetic follow IEEE.
#include "foundation/error.h"
#include "foundation/number.h"
#include "foundation/proper_list.h"
#include "foundation/string.h"
#include "script/stdlib/modules.h"
#include "script/stdlib/number_support.h"

#include <cmath>
#include <limits>

namespace {

// Supplies arithmetic for scripts as exported functions, in parallel sets for 32-bit integers,
// doubles and number objects, and registers them in a module image. Binary and in-place integer
// operations compute in a wider type and store the result after a range check, so a raised error
// leaves the output as it was. Number operations read both operands as doubles and compute there.
// Errors are raised through the shared error call, since most of these functions return nothing.
// The tables at the end pair each function with its parameter modes and bind syntax names to the
// number, formatting and parsing functions.
bool throwOverflow()
{
    return ZKErrorThrowGeneric(ZKSTR("integer overflow"));
}

// Callers raise this before they reach the division or fmod: dividing integers by zero is
// undefined in C++, and fmod by zero gives NaN.
bool throwDivisionByZero()
{
    return ZKErrorThrowGeneric(ZKSTR("division by zero"));
}

// The exact result when it fits 32 bits.
bool fits(int64_t exact, int32_t& result)
{
    // The caller must already have computed the value in 64 bits. For 2147483647 + 1 the value
    // 2147483648 arrives intact, exceeds the maximum and is refused, and the result is not
    // written.
    if (exact < std::numeric_limits<int32_t>::min() || exact > std::numeric_limits<int32_t>::max())
        return throwOverflow();
    result = static_cast<int32_t>(exact);
    return true;
}

// A mod that counts from 1, so a multiple of the divisor gives the divisor and not 0. With a
// divisor of 5, a left of 5 gives fmod(4, 5) + 1 = 5, and 6 gives fmod(5, 5) + 1 = 1. A negative
// left is mirrored: -6 gives -(fmod(5, 5) + 1) = -1. The sign of the divisor has no effect, as
// fmod takes its sign from the first argument.
double wrap(double left, double right)
{
    return left >= 0 ? std::fmod(left - 1, right) + 1 : -(std::fmod(-left - 1, right) + 1);
}

// Integer mod and wrap compute in doubles and truncate to 32 bits.
bool integerFromReal(double value, int32_t* result)
{
    // Written as a negated range test so that NaN, which fails every comparison, is refused as
    // well. Casting NaN or an out-of-range double to an integer is undefined.
    if (!(value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max()))
        return throwOverflow();
    *result = static_cast<int32_t>(value);
    return true;
}

} // namespace

// In-place commands.
ZK_EXPORT void ZKArithmeticExecAddIntegerToInteger(int32_t value, int32_t* target)
{
    // The cast widens one operand before the addition, so the sum cannot overflow on its way into
    // the check. On overflow the target keeps its old value.
    fits(int64_t(*target) + value, *target);
}

ZK_EXPORT void ZKArithmeticExecAddRealToReal(double value, double* target)
{
    *target += value;
}

ZK_EXPORT void ZKArithmeticExecAddNumberToNumber(ZKNumberRef value, ZKNumberRef* target)
{
    // Both sides are read as doubles, so two integer numbers are added as reals too and the 32-bit
    // range check does not apply.
    ZKStdSetReal(ZKStdRealOf(*target) + ZKStdRealOf(value), target);
}

// The value comes first in the parameters but is the one taken away: a value of 3 and a target of
// 10 leave 7.
ZK_EXPORT void ZKArithmeticExecSubtractIntegerFromInteger(int32_t value, int32_t* target)
{
    fits(int64_t(*target) - value, *target);
}

ZK_EXPORT void ZKArithmeticExecSubtractRealFromReal(double value, double* target)
{
    *target -= value;
}

ZK_EXPORT void ZKArithmeticExecSubtractNumberFromNumber(ZKNumberRef value, ZKNumberRef* target)
{
    ZKStdSetReal(ZKStdRealOf(*target) - ZKStdRealOf(value), target);
}

// The target comes first here and in the divide commands, but second in the add and subtract
// commands. The parameter strings in kFunctions follow the same orders.
ZK_EXPORT void ZKArithmeticExecMultiplyIntegerByInteger(int32_t* target, int32_t value)
{
    // The largest product in size, -2147483648 squared, is 2 to the power 62, which a 64-bit
    // integer holds.
    fits(int64_t(*target) * value, *target);
}

ZK_EXPORT void ZKArithmeticExecMultiplyRealByReal(double* target, double value)
{
    *target *= value;
}

ZK_EXPORT void ZKArithmeticExecMultiplyNumberByNumber(ZKNumberRef* target, ZKNumberRef value)
{
    ZKStdSetReal(ZKStdRealOf(*target) * ZKStdRealOf(value), target);
}

ZK_EXPORT void ZKArithmeticExecDivideIntegerByInteger(int32_t* target, int32_t value)
{
    // The return is needed: raising the error does not leave the function, and the division below
    // would still run.
    if (value == 0) {
        throwDivisionByZero();
        return;
    }
    // Division truncates toward zero, so -7 by 2 gives -3. The widening matters for -2147483648 by
    // -1, whose result 2147483648 does not fit 32 bits and becomes the overflow error.
    fits(int64_t(*target) / value, *target);
}

// No test for zero: 1 by 0 gives infinity and 0 by 0 gives NaN, without an error.
ZK_EXPORT void ZKArithmeticExecDivideRealByReal(double* target, double value)
{
    *target /= value;
}

ZK_EXPORT void ZKArithmeticExecDivideNumberByNumber(ZKNumberRef* target, ZKNumberRef value)
{
    ZKStdSetReal(ZKStdRealOf(*target) / ZKStdRealOf(value), target);
}

// Unary operators.
ZK_EXPORT void ZKArithmeticEvalPlusInteger(int32_t operand, int32_t* value)
{
    *value = operand;
}

ZK_EXPORT void ZKArithmeticEvalPlusReal(double operand, double* value)
{
    *value = operand;
}

// Hands back the same number under a new reference, so an integer number stays an integer, unlike
// the result of the binary number operators.
ZK_EXPORT void ZKArithmeticEvalPlusNumber(ZKNumberRef operand, ZKNumberRef* value)
{
    *value = ZKValueRetain(operand);
}

ZK_EXPORT void ZKArithmeticEvalMinusInteger(int32_t operand, int32_t* value)
{
    // Negation wraps, so that the most negative integer stays itself.
    *value = static_cast<int32_t>(0u - static_cast<uint32_t>(operand));
}

// Negating 0 gives -0, which still compares equal to 0.
ZK_EXPORT void ZKArithmeticEvalMinusReal(double operand, double* value)
{
    *value = -operand;
}

ZK_EXPORT void ZKArithmeticEvalMinusNumber(ZKNumberRef operand, ZKNumberRef* value)
{
    // An integer number stays an integer when negated. The most negative one has no positive
    // 32-bit counterpart, so it takes the other branch and becomes the real 2147483648.
    if (ZKNumberIsInteger(operand) && operand->integer != std::numeric_limits<int32_t>::min())
        ZKNumberCreateWithInteger(-operand->integer, *value);
    else
        ZKNumberCreateWithReal(-ZKStdRealOf(operand), *value);
}

// Binary operators.
ZK_EXPORT void ZKArithmeticEvalIntegerPlusInteger(int32_t left, int32_t right, int32_t* value)
{
    // Same check as in the in-place command, but writing to a separate output, which stays
    // unwritten on overflow.
    fits(int64_t(left) + right, *value);
}

ZK_EXPORT void ZKArithmeticEvalRealPlusReal(double left, double right, double* value)
{
    *value = left + right;
}

ZK_EXPORT void ZKArithmeticEvalNumberPlusNumber(ZKNumberRef left, ZKNumberRef right, ZKNumberRef* value)
{
    // The result is created as a real even when both operands are integer numbers: 1 plus 2 makes
    // the real 3.
    ZKNumberCreateWithReal(ZKStdRealOf(left) + ZKStdRealOf(right), *value);
}

ZK_EXPORT void ZKArithmeticEvalIntegerMinusInteger(int32_t left, int32_t right, int32_t* value)
{
    fits(int64_t(left) - right, *value);
}

ZK_EXPORT void ZKArithmeticEvalRealMinusReal(double left, double right, double* value)
{
    *value = left - right;
}

ZK_EXPORT void ZKArithmeticEvalNumberMinusNumber(ZKNumberRef left, ZKNumberRef right, ZKNumberRef* value)
{
    ZKNumberCreateWithReal(ZKStdRealOf(left) - ZKStdRealOf(right), *value);
}

ZK_EXPORT void ZKArithmeticEvalIntegerTimesInteger(int32_t left, int32_t right, int32_t* value)
{
    // Widened before multiplying: 65536 times 65536 is 4294967296, which 32-bit arithmetic could
    // not hold.
    fits(int64_t(left) * right, *value);
}

ZK_EXPORT void ZKArithmeticEvalRealTimesReal(double left, double right, double* value)
{
    *value = left * right;
}

ZK_EXPORT void ZKArithmeticEvalNumberTimesNumber(ZKNumberRef left, ZKNumberRef right, ZKNumberRef* value)
{
    ZKNumberCreateWithReal(ZKStdRealOf(left) * ZKStdRealOf(right), *value);
}

ZK_EXPORT void ZKArithmeticEvalIntegerOverInteger(int32_t left, int32_t right, int32_t* value)
{
    // Tested apart from the range check, because fits can judge a quotient only after the division
    // has been done.
    if (right == 0) {
        throwDivisionByZero();
        return;
    }
    fits(int64_t(left) / right, *value);
}

ZK_EXPORT void ZKArithmeticEvalRealOverReal(double left, double right, double* value)
{
    *value = left / right;
}

ZK_EXPORT void ZKArithmeticEvalNumberOverNumber(ZKNumberRef left, ZKNumberRef right, ZKNumberRef* value)
{
    // A zero divisor is not an error for numbers; the quotient follows the same IEEE rules as for
    // doubles.
    ZKNumberCreateWithReal(ZKStdRealOf(left) / ZKStdRealOf(right), *value);
}

ZK_EXPORT void ZKArithmeticEvalIntegerModInteger(int32_t left, int32_t right, int32_t* value)
{
    if (right == 0) {
        throwDivisionByZero();
        return;
    }
    // Every 32-bit integer is exact as a double and fmod is exact, so nothing is lost on the way.
    // The result has the sign of the left operand: -7 mod 3 is -1.
    integerFromReal(std::fmod(left, right), value);
}

// A zero divisor gives NaN here and in the number version, where the integer version raises an
// error.
ZK_EXPORT void ZKArithmeticEvalRealModReal(double left, double right, double* value)
{
    *value = std::fmod(left, right);
}

ZK_EXPORT void ZKArithmeticEvalNumberModNumber(ZKNumberRef left, ZKNumberRef right, ZKNumberRef* value)
{
    ZKNumberCreateWithReal(std::fmod(ZKStdRealOf(left), ZKStdRealOf(right)), *value);
}

ZK_EXPORT void ZKArithmeticEvalIntegerWrapInteger(int32_t left, int32_t right, int32_t* value)
{
    // Tested on the integer before wrap is called, since wrap passes the divisor straight to fmod.
    if (right == 0) {
        throwDivisionByZero();
        return;
    }
    // With a divisor of 7, a left of 7 gives 7, 8 gives 1 and -8 gives -1.
    integerFromReal(wrap(left, right), value);
}

ZK_EXPORT void ZKArithmeticEvalRealWrapReal(double left, double right, double* value)
{
    *value = wrap(left, right);
}

ZK_EXPORT void ZKArithmeticEvalNumberWrapNumber(ZKNumberRef left, ZKNumberRef right, ZKNumberRef* value)
{
    ZKNumberCreateWithReal(wrap(ZKStdRealOf(left), ZKStdRealOf(right)), *value);
}

// Comparisons.
#define ZK_ARITHMETIC_COMPARISON(Name, Operator)                                                                       \
    ZK_EXPORT void ZKArithmeticEvalInteger##Name##Integer(int32_t left, int32_t right, bool* value)                    \
    {                                                                                                                  \
        *value = left Operator right;                                                                                  \
    }                                                                                                                  \
    ZK_EXPORT void ZKArithmeticEvalReal##Name##Real(double left, double right, bool* value)                            \
    {                                                                                                                  \
        *value = left Operator right;                                                                                  \
    }                                                                                                                  \
    ZK_EXPORT void ZKArithmeticEvalNumber##Name##Number(ZKNumberRef left, ZKNumberRef right, bool* value)              \
    {                                                                                                                  \
        *value = ZKStdRealOf(left) Operator ZKStdRealOf(right);                                                        \
    }
// Each use defines three functions, for integers, reals and numbers, with the type on both sides
// of the operation's name. ZK_BINARY builds the same names for the function table, so the two must
// agree. With a NaN operand all four comparisons are false.
ZK_ARITHMETIC_COMPARISON(IsGreaterThan, >)
ZK_ARITHMETIC_COMPARISON(IsGreaterThanOrEqualTo, >=)
ZK_ARITHMETIC_COMPARISON(IsLessThan, <)
ZK_ARITHMETIC_COMPARISON(IsLessThanOrEqualTo, <=)
#undef ZK_ARITHMETIC_COMPARISON

ZK_EXPORT void ZKArithmeticEvalEqualToInteger(int32_t left, int32_t right, bool* value)
{
    *value = left == right;
}

// Exact comparison without a tolerance, so 0.1 + 0.2 does not equal 0.3. NaN is unequal to itself.
ZK_EXPORT void ZKArithmeticEvalEqualToReal(double left, double right, bool* value)
{
    *value = left == right;
}

// Comparing as doubles makes the integer number 1 equal to the real number 1.0.
ZK_EXPORT void ZKArithmeticEvalEqualToNumber(ZKNumberRef left, ZKNumberRef right, bool* value)
{
    *value = ZKStdRealOf(left) == ZKStdRealOf(right);
}

ZK_EXPORT void ZKArithmeticEvalNotEqualToInteger(int32_t left, int32_t right, bool* value)
{
    *value = left != right;
}

// The exact opposite of the equality function, so it is true whenever an operand is NaN.
ZK_EXPORT void ZKArithmeticEvalNotEqualToReal(double left, double right, bool* value)
{
    *value = !(left == right);
}

ZK_EXPORT void ZKArithmeticEvalNotEqualToNumber(ZKNumberRef left, ZKNumberRef right, bool* value)
{
    *value = !(ZKStdRealOf(left) == ZKStdRealOf(right));
}

// Formatting and parsing.
ZK_EXPORT ZKStringRef ZKArithmeticExecFormatNumberAsString(ZKNumberRef target)
{
    ZKStringRef result = nullptr;
    // The stored kind picks the format, as the number holds its value in either the integer or the
    // real member. By printf rules %g keeps six significant digits, so 3.14159265 becomes 3.14159
    // and 1000000.0 becomes 1e+06.
    if (ZKNumberIsInteger(target))
        ZKStringFormat(result, "%i", target->integer);
    else
        ZKStringFormat(result, "%g", target->real);
    return result;
}

// The reference made by the Exec function passes straight to the output, with no extra retain.
ZK_EXPORT void ZKArithmeticEvalNumberFormattedAsString(ZKNumberRef target, ZKStringRef* value)
{
    *value = ZKArithmeticExecFormatNumberAsString(target);
}

ZK_EXPORT ZKNumberRef ZKArithmeticExecParseStringAsNumber(ZKStringRef target)
{
    double real = 0;
    ZKNumberRef result = nullptr;
    // Text that does not convert leaves the result null, and this function raises no error of its
    // own for it. Text that converts makes a real number, even for "42".
    if (ZKTypeConvertStringToReal(target, real))
        ZKNumberCreateWithReal(real, result);
    return result;
}

// The output is written in both cases, with null standing for text that is not a number.
ZK_EXPORT void ZKArithmeticEvalStringParsedAsNumber(ZKStringRef target, ZKNumberRef* value)
{
    *value = ZKArithmeticExecParseStringAsNumber(target);
}

ZK_EXPORT ZKProperListRef ZKArithmeticExecParseListOfStringAsListOfNumber(ZKProperListRef target)
{
    // Held by a ZKRef so that the early returns below release the partly built list.
    ZKRef<ZKProperListRef> numbers;
    if (!ZKProperListCreateMutable(numbers.out()))
        return nullptr;
    for (ZKValueRef element : ZKProperListElements(target)) {
        // An element of another type ends the whole conversion with an error, whereas a string
        // that is not a number just becomes a null entry.
        auto string = ZKValueAs<ZKStringRef>(element);
        if (!string) {
            ZKErrorThrowGeneric(ZKSTR("not a list of string"));
            return nullptr;
        }
        // Adopted, not retained, because the parse function returns a reference that the caller
        // owns.
        ZKRef<ZKNumberRef> number = ZKRef<ZKNumberRef>::adopt(ZKArithmeticExecParseStringAsNumber(string));
        // The null value keeps the positions aligned: the strings "1", "x", "2" give 1, null, 2.
        if (!ZKProperListPushElementOntoBack(numbers, number ? static_cast<ZKValueRef>(number) : kZKNull))
            return nullptr;
    }
    ZKProperListRef result = nullptr;
    // The list was built mutable; consume gives its reference to the copying call, whose result is
    // what the caller receives.
    return numbers.consume(ZKProperListCopyAndRelease, result) ? result : nullptr;
}

ZK_EXPORT void ZKArithmeticEvalListOfStringParsedAsListOfNumber(ZKProperListRef target, ZKProperListRef* value)
{
    *value = ZKArithmeticExecParseListOfStringAsListOfNumber(target);
}

namespace {

// The Integer, Real and Number members of one operation.
#define ZK_BY_TYPE(prefix, parameters)                                                                                 \
    ZK_STD_FOREIGN(prefix##Integer, parameters), ZK_STD_FOREIGN(prefix##Real, parameters),                             \
        ZK_STD_FOREIGN(prefix##Number, parameters)
// For names with the type on both sides, as in IntegerPlusInteger. ZK_BY_TYPE serves names that
// end in the type, which is why the equality functions use it although they take two operands.
#define ZK_BINARY(operation, parameters)                                                                               \
    ZK_STD_FOREIGN(ZKArithmeticEvalInteger##operation##Integer, parameters),                                           \
        ZK_STD_FOREIGN(ZKArithmeticEvalReal##operation##Real, parameters),                                             \
        ZK_STD_FOREIGN(ZKArithmeticEvalNumber##operation##Number, parameters)

// Shared by every two-operand function, including the comparisons and equality tests.
constexpr const char* kBinary = "in Left, in Right, out Value";

// Each string lists the parameters in the order of the C++ signature, with in, out or inout for
// how each is passed. The parsing functions, whose result can be null, are the entries marked
// OPTIONAL or with a question mark after Value.
const ZKStdForeign kFunctions[] = {
    ZK_STD_FOREIGN(ZKArithmeticExecAddIntegerToInteger, "in Value, inout Target"),
    ZK_STD_FOREIGN(ZKArithmeticExecAddRealToReal, "in Value, inout Target"),
    ZK_STD_FOREIGN(ZKArithmeticExecAddNumberToNumber, "in Value, inout Target"),
    ZK_STD_FOREIGN(ZKArithmeticExecSubtractIntegerFromInteger, "in Value, inout Target"),
    ZK_STD_FOREIGN(ZKArithmeticExecSubtractRealFromReal, "in Value, inout Target"),
    ZK_STD_FOREIGN(ZKArithmeticExecSubtractNumberFromNumber, "in Value, inout Target"),
    ZK_STD_FOREIGN(ZKArithmeticExecMultiplyIntegerByInteger, "inout Target, in Value"),
    ZK_STD_FOREIGN(ZKArithmeticExecMultiplyRealByReal, "inout Target, in Value"),
    ZK_STD_FOREIGN(ZKArithmeticExecMultiplyNumberByNumber, "inout Target, in Value"),
    ZK_STD_FOREIGN(ZKArithmeticExecDivideIntegerByInteger, "inout Target, in Value"),
    ZK_STD_FOREIGN(ZKArithmeticExecDivideRealByReal, "inout Target, in Value"),
    ZK_STD_FOREIGN(ZKArithmeticExecDivideNumberByNumber, "inout Target, in Value"),
    ZK_BY_TYPE(ZKArithmeticEvalPlus, "in Operand, out Value"),
    ZK_BY_TYPE(ZKArithmeticEvalMinus, "in Operand, out Value"),
    ZK_BINARY(Plus, kBinary),
    ZK_BINARY(Minus, kBinary),
    ZK_BINARY(Times, kBinary),
    ZK_BINARY(Over, kBinary),
    ZK_BINARY(Mod, kBinary),
    ZK_BINARY(Wrap, kBinary),
    ZK_BINARY(IsGreaterThan, kBinary),
    ZK_BINARY(IsGreaterThanOrEqualTo, kBinary),
    ZK_BINARY(IsLessThan, kBinary),
    ZK_BINARY(IsLessThanOrEqualTo, kBinary),
    ZK_BY_TYPE(ZKArithmeticEvalEqualTo, kBinary),
    ZK_BY_TYPE(ZKArithmeticEvalNotEqualTo, kBinary),
    ZK_STD_FOREIGN(ZKArithmeticExecFormatNumberAsString, "in Target"),
    ZK_STD_FOREIGN(ZKArithmeticEvalNumberFormattedAsString, "in Target, out Value"),
    ZK_STD_FOREIGN_OPTIONAL(ZKArithmeticExecParseStringAsNumber, "in Target"),
    ZK_STD_FOREIGN(ZKArithmeticEvalStringParsedAsNumber, "in Target, out Value?"),
    ZK_STD_FOREIGN_OPTIONAL(ZKArithmeticExecParseListOfStringAsListOfNumber, "in Target"),
    ZK_STD_FOREIGN(ZKArithmeticEvalListOfStringParsedAsListOfNumber, "in Target, out Value?"),
};

#undef ZK_BY_TYPE
#undef ZK_BINARY

// Declares the functions first and then the syntaxes, which refer to them by name. Those names are
// plain strings that the C++ compiler does not check, so renaming a function means changing its
// entry here too.
bool build(ZKDataRef& image)
{
    ZKStdModule module("com.vexel.arithmetic", {"com.vexel.foreign", "__builtin__"});
    module.add(kFunctions);
    // The operators bind to the number versions; the integer and real versions are declared in the
    // table above but get no syntax. Two syntaxes, NumberIsEqualToNumber and NumberIsNumber, share
    // one function.
    module.syntaxes({
        {"AddNumberTo", "ZKArithmeticExecAddNumberToNumber"},
        {"SubtractNumberFrom", "ZKArithmeticExecSubtractNumberFromNumber"},
        {"MultiplyNumberBy", "ZKArithmeticExecMultiplyNumberByNumber"},
        {"DivideNumberBy", "ZKArithmeticExecDivideNumberByNumber"},
        {"PlusUnaryOperator", "ZKArithmeticEvalPlusNumber"},
        {"MinusUnaryOperator", "ZKArithmeticEvalMinusNumber"},
        {"PlusOperator", "ZKArithmeticEvalNumberPlusNumber"},
        {"MinusOperator", "ZKArithmeticEvalNumberMinusNumber"},
        {"TimesOperator", "ZKArithmeticEvalNumberTimesNumber"},
        {"OverOperator", "ZKArithmeticEvalNumberOverNumber"},
        {"ModOperator", "ZKArithmeticEvalNumberModNumber"},
        {"WrapOperator", "ZKArithmeticEvalNumberWrapNumber"},
        {"NumberIsGreaterThanNumber", "ZKArithmeticEvalNumberIsGreaterThanNumber"},
        {"NumberIsGreaterThanOrEqualToNumber", "ZKArithmeticEvalNumberIsGreaterThanOrEqualToNumber"},
        {"NumberIsLessThanNumber", "ZKArithmeticEvalNumberIsLessThanNumber"},
        {"NumberIsLessThanOrEqualToNumber", "ZKArithmeticEvalNumberIsLessThanOrEqualToNumber"},
        {"NumberIsEqualToNumber", "ZKArithmeticEvalEqualToNumber"},
        {"NumberIsNumber", "ZKArithmeticEvalEqualToNumber"},
        {"NumberIsNotNumber", "ZKArithmeticEvalNotEqualToNumber"},
        {"FormatNumberAsString", "ZKArithmeticExecFormatNumberAsString"},
        {"NumberFormattedAsString", "ZKArithmeticEvalNumberFormattedAsString"},
        {"ParseStringAsNumber", "ZKArithmeticExecParseStringAsNumber"},
        {"StringParsedAsNumber", "ZKArithmeticEvalStringParsedAsNumber"},
        {"ParseListOfStringAsListOfNumber", "ZKArithmeticExecParseListOfStringAsListOfNumber"},
        {"ListOfStringParsedAsListOfNumber", "ZKArithmeticEvalListOfStringParsedAsListOfNumber"},
    });
    return module.finish(image);
}

} // namespace

// The module name also appears in build and has to be the same in both places.
const ZKBuiltinModuleEntry kZKArithmeticModuleEntry = {"com.vexel.arithmetic", build, nullptr, nullptr};
