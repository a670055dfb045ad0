// "com.vexel.math" and "com.vexel.mathfoundation": powers, logarithms, trigonometry, minimum and maximum, random
// numbers, base conversion, rounding, floor, ceiling and pi.
#include "foundation/error.h"
#include "foundation/name.h"
#include "foundation/number.h"
#include "foundation/proper_list.h"
#include "foundation/string.h"
#include "foundation/system/system.h"
#include "foundation/type_info.h"
#include "script/stdlib/modules.h"
#include "script/stdlib/number_support.h"

#include <cmath>
#include <limits>

namespace {

// Created by ZKMathModuleInitialize and released by ZKMathModuleFinalize. The checked function
// throws it, so the logarithms, asin, acos and powers rely on initialization having run.
ZKTypeInfoRef domainError = nullptr;

// Base 32 uses the digits 0 to 9 and the letters a to v, where v stands for 31.
constexpr uint32_t kMinimumBase = 2;
constexpr uint32_t kMaximumBase = 32;
constexpr uint32_t kLargestPositive = std::numeric_limits<int32_t>::max();
// The magnitude of the most negative integer, 2147483648, is one more than the largest positive
// one and fits only in an unsigned type.
constexpr uint32_t kLargestNegative = kLargestPositive + 1u;

// NaN from operands that are not NaN means the operands lay outside the function's domain.
double checked(double result, std::initializer_list<double> operands)
{
    bool anyNaN = false;
    for (const double operand : operands)
        anyNaN |= std::isnan(operand);
    // The logarithm of -1 is NaN from an ordinary operand and throws. The logarithm of NaN passes
    // the NaN on without an error, and the logarithm of 0 is negative infinity, which is not NaN
    // and also passes.
    if (std::isnan(result) && !anyNaN)
        ZKErrorCreateAndThrow(domainError, nullptr);
    // This line is reached after a throw as well, so callers still receive the NaN and must not
    // take a returned value as proof of success.
    return result;
}

bool baseIsValid(int32_t base)
{
    // The comparison is signed, so a negative base fails here. The parser and formatter are given
    // the base as unsigned, where -1 would turn into a huge number.
    return base >= static_cast<int32_t>(kMinimumBase) && base <= static_cast<int32_t>(kMaximumBase);
}

// The value of a digit "0"-"9" or a letter in either case, or UINT32_MAX for any other character.
uint32_t digitValue(ZKUniChar unit)
{
    // The letter a counts as 10 and z as 35. Letters too large for the base in use are turned away
    // later by parseInBase.
    constexpr uint32_t kLetterBase = 10;
    if (unit >= u'0' && unit <= u'9')
        return unit - u'0';
    if (unit >= u'a' && unit <= u'z')
        return unit - u'a' + kLetterBase;
    if (unit >= u'A' && unit <= u'Z')
        return unit - u'A' + kLetterBase;
    // This is larger than every valid base, so the single comparison in parseInBase rejects both
    // foreign characters and digits that are too large.
    return UINT32_MAX;
}

// Parses an optionally signed number in the base. A magnitude beyond 32 bits is an overflow rather than wrapping.
bool parseInBase(ZKStringRef text, int32_t base, bool& negative, uint32_t& magnitude)
{
    // The base must already have passed baseIsValid. Sign and magnitude are reported apart, so
    // each caller can set its own limit: "-ff" in base 16 gives negative and 255.
    const uint32_t length = ZKStringGetLength(text);
    uint32_t position = 0;
    negative = false;
    // The length is tested first, so index 0 is not read from an empty string. Empty text then has
    // position equal to length and fails the same check as a lone sign.
    if (length > 0 && (ZKStringGetCharAtIndex(text, 0) == u'-' || ZKStringGetCharAtIndex(text, 0) == u'+')) {
        negative = ZKStringGetCharAtIndex(text, 0) == u'-';
        position = 1;
    }
    // A sign with no digits after it is no number.
    if (position == length)
        return ZKErrorThrowGeneric(ZKSTR("integer overflow, or invalid character in source"));
    // The value is at most UINT32_MAX before each step, and that times 32 plus 31 stays far below
    // the 64-bit limit. The check after each digit therefore sees the true value, however long the
    // text is.
    uint64_t value = 0;
    for (; position < length; ++position) {
        const uint32_t digit = digitValue(ZKStringGetCharAtIndex(text, position));
        // In base 2 the character "2" has the value 2 and is rejected, since the largest digit is
        // one less than the base.
        if (digit >= static_cast<uint32_t>(base))
            return ZKErrorThrowGeneric(ZKSTR("integer overflow, or invalid character in source"));
        value = value * static_cast<uint32_t>(base) + digit;
        // In base 16 "ffffffff" still passes, while "100000000" fails at its ninth digit.
        if (value > UINT32_MAX)
            return ZKErrorThrowGeneric(ZKSTR("integer overflow"));
    }
    // The magnitude is written only on success, whereas the negative flag may already have changed
    // when parsing fails.
    magnitude = static_cast<uint32_t>(value);
    return true;
}

} // namespace

// Functions of one or two reals, and their Number members.
#define ZK_MATH_UNARY(Name, expression)                                                                                \
    ZK_EXPORT void ZKMathEval##Name##Real(double operand, double* value)                                               \
    {                                                                                                                  \
        *value = expression;                                                                                           \
    }                                                                                                                  \
    ZK_EXPORT void ZKMathEval##Name##Number(ZKNumberRef number, ZKNumberRef* value)                                    \
    {                                                                                                                  \
        const double operand = ZKStdRealOf(number);                                                                    \
        ZKStdSetReal(expression, value);                                                                               \
    }
// Each use defines two functions, one ending in Real and one in Number, and the expression reads
// the variable operand that both declare. Logarithms, asin and acos go through checked, so asin of
// 2 throws; the others store whatever the library returns.
ZK_MATH_UNARY(Base10Log, checked(std::log10(operand), {operand}))
ZK_MATH_UNARY(NaturalLog, checked(std::log(operand), {operand}))
ZK_MATH_UNARY(Exp, std::exp(operand))
ZK_MATH_UNARY(Sin, std::sin(operand))
ZK_MATH_UNARY(Cos, std::cos(operand))
ZK_MATH_UNARY(Tan, std::tan(operand))
ZK_MATH_UNARY(Asin, checked(std::asin(operand), {operand}))
ZK_MATH_UNARY(Acos, checked(std::acos(operand), {operand}))
ZK_MATH_UNARY(Atan, std::atan(operand))
#undef ZK_MATH_UNARY

ZK_EXPORT void ZKMathEvalRealToPowerOfReal(double left, double right, double* value)
{
    *value = checked(std::pow(left, right), {left, right});
}

ZK_EXPORT void ZKMathEvalNumberToPowerOfNumber(ZKNumberRef left, ZKNumberRef right, ZKNumberRef* value)
{
    // Both operands are handed to checked, so a NaN in either one is passed on. A negative base
    // with a fractional exponent, such as -8 to the power 0.5, throws, while -8 to the power 3
    // gives -512.
    ZKStdSetReal(checked(std::pow(ZKStdRealOf(left), ZKStdRealOf(right)), {ZKStdRealOf(left), ZKStdRealOf(right)}),
                 value);
}

// Left is y and right is x. The signs of both choose the quadrant: 1 and -1 give three quarters of
// pi, where the arctangent of their quotient would give minus a quarter.
ZK_EXPORT void ZKMathEvalAtan2Real(double left, double right, double* value)
{
    *value = std::atan2(left, right);
}

ZK_EXPORT void ZKMathEvalAtan2Number(ZKNumberRef left, ZKNumberRef right, ZKNumberRef* value)
{
    ZKStdSetReal(std::atan2(ZKStdRealOf(left), ZKStdRealOf(right)), value);
}

ZK_EXPORT void ZKMathEvalAbsInteger(int32_t operand, int32_t* value)
{
    // The negation wraps, so that the most negative integer stays itself.
    *value = operand <= 0 ? static_cast<int32_t>(0u - static_cast<uint32_t>(operand)) : operand;
}

ZK_EXPORT void ZKMathEvalAbsReal(double operand, double* value)
{
    *value = std::fabs(operand);
}

ZK_EXPORT void ZKMathEvalAbsNumber(ZKNumberRef operand, ZKNumberRef* value)
{
    // The most negative integer has no positive counterpart in 32 bits and std::abs would overflow
    // on it. It takes the real branch instead and gives 2147483648, unlike the Integer form, which
    // leaves it negative.
    if (ZKNumberIsInteger(operand) && operand->integer != std::numeric_limits<int32_t>::min())
        ZKNumberCreateWithInteger(std::abs(operand->integer), *value);
    else
        ZKStdSetReal(std::fabs(ZKStdRealOf(operand)), value);
}

// An integer has nothing to cut off. The function completes the set of Integer, Real and Number
// forms that ZK_ALL_THREE registers.
ZK_EXPORT void ZKMathEvalTruncInteger(int32_t operand, int32_t* value)
{
    *value = operand;
}

ZK_EXPORT void ZKMathEvalTruncReal(double operand, double* value)
{
    *value = std::trunc(operand);
}

ZK_EXPORT void ZKMathEvalTruncNumber(ZKNumberRef operand, ZKNumberRef* value)
{
    // The same object is handed back with one more reference, so an integer stays an integer
    // instead of passing through a double.
    if (ZKNumberIsInteger(operand))
        *value = ZKValueRetain(operand);
    else
        ZKStdSetReal(std::trunc(ZKStdRealOf(operand)), value);
}

ZK_EXPORT void ZKMathEvalMinInteger(int32_t left, int32_t right, int32_t* value)
{
    *value = left < right ? left : right;
}

// A comparison with NaN is false, so if either operand is NaN the right one is returned.
// ZKMathEvalMaxReal behaves the same way.
ZK_EXPORT void ZKMathEvalMinReal(double left, double right, double* value)
{
    *value = left < right ? left : right;
}

// The chosen operand itself is returned with an added reference, so an integer keeps its
// representation. Equal operands give the right one, here and in ZKMathEvalMaxNumber.
ZK_EXPORT void ZKMathEvalMinNumber(ZKNumberRef left, ZKNumberRef right, ZKNumberRef* value)
{
    *value = ZKValueRetain(ZKStdRealOf(left) < ZKStdRealOf(right) ? left : right);
}

ZK_EXPORT void ZKMathEvalMaxInteger(int32_t left, int32_t right, int32_t* value)
{
    *value = left > right ? left : right;
}

ZK_EXPORT void ZKMathEvalMaxReal(double left, double right, double* value)
{
    *value = left > right ? left : right;
}

ZK_EXPORT void ZKMathEvalMaxNumber(ZKNumberRef left, ZKNumberRef right, ZKNumberRef* value)
{
    *value = ZKValueRetain(ZKStdRealOf(left) > ZKStdRealOf(right) ? left : right);
}

namespace {

enum class Extreme : bool { Minimum, Maximum };

// Walks the list once and stores the extreme as a number made from a double, rather than retaining
// the winning element as the two-operand forms do. On either error the output is left untouched.
void extremeOfList(ZKProperListRef list, Extreme wanted, ZKNumberRef* value)
{
    // This has to come before the head is fetched below, which needs at least one element.
    if (ZKProperListIsEmpty(list)) {
        ZKErrorThrowGeneric(ZKSTR("list must be non-empty"));
        return;
    }
    // The whole list is tested up front, so the casts below can rely on every element being a
    // number.
    if (!ZKProperListIsListOfType(list, ZKValueTypeCode::Number)) {
        ZKErrorThrowGeneric(ZKSTR("list must be numeric"));
        return;
    }
    // Starting from the head avoids an artificial start value such as infinity. For the minimum of
    // 3, 1, 2 the extreme goes from 3 to 1 and stays there.
    double extreme = ZKStdRealOf(ZKValueCast<ZKNumberRef>(ZKProperListFetchHead(list)));
    for (ZKValueRef element : ZKProperListElements(list)) {
        const double real = ZKStdRealOf(ZKValueCast<ZKNumberRef>(element));
        // The loop visits the head again, but the strict comparison makes that a step without
        // effect.
        if (wanted == Extreme::Maximum ? real > extreme : real < extreme)
            extreme = real;
    }
    ZKStdSetReal(extreme, value);
}

} // namespace

ZK_EXPORT void ZKMathEvalMinList(ZKProperListRef list, ZKNumberRef* value)
{
    extremeOfList(list, Extreme::Minimum, value);
}

ZK_EXPORT void ZKMathEvalMaxList(ZKProperListRef list, ZKNumberRef* value)
{
    extremeOfList(list, Extreme::Maximum, value);
}

ZK_EXPORT void ZKMathEvalRandomReal(double* value)
{
    *value = ZKSRandomReal();
}

ZK_EXPORT void ZKMathEvalConvertToBase10(ZKStringRef operand, int32_t source, int32_t* value)
{
    // The base is checked before the text, because parseInBase takes it as valid.
    if (!baseIsValid(source)) {
        ZKErrorThrowGeneric(ZKSTR("source base must be between 2 and 32"));
        return;
    }
    bool negative = false;
    uint32_t magnitude = 0;
    if (!parseInBase(operand, source, negative, magnitude))
        return;
    // The negative side reaches one further: in base 16 "-80000000" is accepted and "80000000"
    // overflows. The negation below is unsigned, so even that magnitude turns into the most
    // negative integer without signed overflow.
    if (magnitude > (negative ? kLargestNegative : kLargestPositive)) {
        ZKErrorThrowGeneric(ZKSTR("integer overflow"));
        return;
    }
    *value = negative ? static_cast<int32_t>(0u - magnitude) : static_cast<int32_t>(magnitude);
}

ZK_EXPORT void ZKMathEvalConvertFromBase10(int32_t operand, int32_t target, ZKStringRef* value)
{
    if (!baseIsValid(target)) {
        ZKErrorThrowGeneric(ZKSTR("destination base must be between 2 and 32"));
        return;
    }
    // Negating as unsigned also works for the most negative integer, giving 2147483648. The sign
    // travels separately, so -255 is formatted from the magnitude 255 and a negative flag.
    const uint32_t magnitude = operand < 0 ? 0u - static_cast<uint32_t>(operand) : static_cast<uint32_t>(operand);
    ZKNumberFormatIntegerWithBase(magnitude, operand < 0, static_cast<uint32_t>(target), *value);
}

// Goes from text to text without passing through a signed integer, so magnitudes up to 4294967295
// are accepted with either sign. "ffffffff" in base 16 converts here but overflows in
// ZKMathEvalConvertToBase10.
ZK_EXPORT void ZKMathEvalConvertBase(ZKStringRef operand, int32_t source, int32_t target, ZKStringRef* value)
{
    if (!baseIsValid(source)) {
        ZKErrorThrowGeneric(ZKSTR("source base must be between 2 and 32"));
        return;
    }
    if (!baseIsValid(target)) {
        ZKErrorThrowGeneric(ZKSTR("destination base must be between 2 and 32"));
        return;
    }
    bool negative = false;
    uint32_t magnitude = 0;
    // When parsing fails the error has already been thrown, and the output is not written.
    if (parseInBase(operand, source, negative, magnitude))
        ZKNumberFormatIntegerWithBase(magnitude, negative, static_cast<uint32_t>(target), *value);
}

bool ZKMathModuleInitialize()
{
    ZKRef<ZKStringRef> message;
    // The error type is created only if its message string was, and a failure of either is
    // reported as false. The local reference to the message ends with this function.
    return ZKStringCreateWithCString("mathematical function domain error", message.out()) &&
           ZKNamedErrorTypeInfoCreate(ZKNAME("com.vexel.math.DomainError"), ZKNAME("math"), message, domainError);
}

void ZKMathModuleFinalize()
{
    // The variable is cleared as its reference is given up, so no stale pointer remains and a
    // later initialization can fill it again.
    ZKValueRelease(std::exchange(domainError, nullptr));
}

// Math foundation.
namespace {

double roundHalfAway(double value)
{
    // Halves move away from zero: 2.5 becomes 3 and -2.5 becomes -3. Using floor(value + 0.5) for
    // both signs would turn -2.5 into -2.
    return value < 0 ? std::ceil(value - 0.5) : std::floor(value + 0.5);
}

} // namespace

ZK_EXPORT void ZKMathFoundationExecRoundRealToNearest(double* target)
{
    *target = roundHalfAway(*target);
}

// Rounds in place: the caller's reference is swapped for one to a new number.
ZK_EXPORT void ZKMathFoundationExecRoundNumberToNearest(ZKNumberRef* target)
{
    ZKNumberRef rounded = nullptr;
    // The new number is made before the old one is released, so if creation fails the target still
    // holds its old, valid value.
    if (ZKNumberCreateWithReal(roundHalfAway(ZKStdRealOf(*target)), rounded)) {
        ZKValueRelease(*target);
        *target = rounded;
    }
}

ZK_EXPORT void ZKMathFoundationEvalRoundedRealToNearest(double target, double* value)
{
    *value = roundHalfAway(target);
}

// Unlike the Exec form, this leaves the target alone and hands its result to a separate output.
ZK_EXPORT void ZKMathFoundationEvalRoundedNumberToNearest(ZKNumberRef target, ZKNumberRef* value)
{
    ZKStdSetReal(roundHalfAway(ZKStdRealOf(target)), value);
}

ZK_EXPORT void ZKMathFoundationEvalFloorReal(double target, double* value)
{
    *value = std::floor(target);
}

// Floor moves toward negative infinity, so -2.5 gives -3, where ZKMathEvalTruncNumber gives -2.
ZK_EXPORT void ZKMathFoundationEvalFloorNumber(ZKNumberRef target, ZKNumberRef* value)
{
    ZKStdSetReal(std::floor(ZKStdRealOf(target)), value);
}

ZK_EXPORT void ZKMathFoundationEvalCeilingReal(double target, double* value)
{
    *value = std::ceil(target);
}

// Ceiling moves toward positive infinity, so -2.5 gives -2 and 2.1 gives 3.
ZK_EXPORT void ZKMathFoundationEvalCeilingNumber(ZKNumberRef target, ZKNumberRef* value)
{
    ZKStdSetReal(std::ceil(ZKStdRealOf(target)), value);
}

// The digits are enough to select the double closest to pi.
ZK_EXPORT void ZKMathFoundationEvalPi(double* value)
{
    *value = 3.141592653589793;
}

namespace {

// With ZKMathEvalSin as prefix this makes the entries for ZKMathEvalSinReal and
// ZKMathEvalSinNumber. The suffix is for names that go on after the type word, and the tables
// below leave it empty.
#define ZK_REAL_AND_NUMBER(prefix, suffix, parameters)                                                                 \
    ZK_STD_FOREIGN(prefix##Real##suffix, parameters), ZK_STD_FOREIGN(prefix##Number##suffix, parameters)
// Adds the Integer form, so it suits only functions that exist in all three forms: Abs, Trunc, Min
// and Max.
#define ZK_ALL_THREE(prefix, parameters)                                                                               \
    ZK_STD_FOREIGN(prefix##Integer, parameters), ZK_REAL_AND_NUMBER(prefix, , parameters)

constexpr const char* kUnary = "in Operand, out Value";
constexpr const char* kBinary = "in Left, in Right, out Value";

// The syntax list and public handlers in buildMath refer to these functions by name, so an entry
// removed here must go there as well.
const ZKStdForeign kMathFunctions[] = {
    ZK_STD_FOREIGN(ZKMathEvalRealToPowerOfReal, kBinary),
    ZK_STD_FOREIGN(ZKMathEvalNumberToPowerOfNumber, kBinary),
    ZK_REAL_AND_NUMBER(ZKMathEvalBase10Log, , kUnary),
    ZK_REAL_AND_NUMBER(ZKMathEvalNaturalLog, , kUnary),
    ZK_REAL_AND_NUMBER(ZKMathEvalExp, , kUnary),
    ZK_REAL_AND_NUMBER(ZKMathEvalSin, , kUnary),
    ZK_REAL_AND_NUMBER(ZKMathEvalCos, , kUnary),
    ZK_REAL_AND_NUMBER(ZKMathEvalTan, , kUnary),
    ZK_REAL_AND_NUMBER(ZKMathEvalAsin, , kUnary),
    ZK_REAL_AND_NUMBER(ZKMathEvalAcos, , kUnary),
    ZK_REAL_AND_NUMBER(ZKMathEvalAtan, , kUnary),
    ZK_REAL_AND_NUMBER(ZKMathEvalAtan2, , kBinary),
    ZK_ALL_THREE(ZKMathEvalAbs, kUnary),
    ZK_ALL_THREE(ZKMathEvalTrunc, kUnary),
    ZK_ALL_THREE(ZKMathEvalMin, kBinary),
    ZK_ALL_THREE(ZKMathEvalMax, kBinary),
    ZK_STD_FOREIGN(ZKMathEvalMinList, "in ValueList, out Value"),
    ZK_STD_FOREIGN(ZKMathEvalMaxList, "in ValueList, out Value"),
    ZK_STD_FOREIGN(ZKMathEvalRandomReal, "out Value"),
    ZK_STD_FOREIGN(ZKMathEvalConvertBase, "in Operand, in Source, in Target, out Value"),
    ZK_STD_FOREIGN(ZKMathEvalConvertToBase10, "in Operand, in Source, out Value"),
    ZK_STD_FOREIGN(ZKMathEvalConvertFromBase10, "in Operand, in Target, out Value"),
};

// "inout" marks the two functions that replace their target, in contrast to the "in Target, out
// Value" pairs.
const ZKStdForeign kFoundationFunctions[] = {
    ZK_STD_FOREIGN(ZKMathFoundationExecRoundRealToNearest, "inout Target"),
    ZK_STD_FOREIGN(ZKMathFoundationExecRoundNumberToNearest, "inout Target"),
    ZK_STD_FOREIGN(ZKMathFoundationEvalRoundedRealToNearest, "in Target, out Value"),
    ZK_STD_FOREIGN(ZKMathFoundationEvalRoundedNumberToNearest, "in Target, out Value"),
    ZK_REAL_AND_NUMBER(ZKMathFoundationEvalFloor, , "in Target, out Value"),
    ZK_REAL_AND_NUMBER(ZKMathFoundationEvalCeiling, , "in Target, out Value"),
    ZK_STD_FOREIGN(ZKMathFoundationEvalPi, "out Value"),
};

#undef ZK_REAL_AND_NUMBER
#undef ZK_ALL_THREE

// A public handler that calls a Number member and answers its output.
void addPublicHandler(ZKStdModule& module, std::string_view name, std::string_view member,
                      std::initializer_list<std::string_view> parameters)
{
    using enum ZKScriptParameterMode;
    const uint32_t number = module.type(ZKStdType::Number);
    uint32_t signature = 0;
    // Only one or two parameters are supported. Any count other than one is read as two, so an
    // empty list would read past its end and a third name would be ignored.
    if (parameters.size() == 1)
        signature = module.handlerType(number, {{In, *parameters.begin(), number}});
    else
        signature =
            module.handlerType(number, {{In, parameters.begin()[0], number}, {In, parameters.begin()[1], number}});
    module.beginHandler(name, signature);
    const auto count = static_cast<uint32_t>(parameters.size());
    // The member answers through an output parameter, so the handler needs a local to receive it.
    // The local is an optional Number, although the signature promises a plain one.
    const uint32_t result = module.local("tResult", module.optional(number));
    // The output counts as an argument, hence count + 1. Parameters are numbered from 0, so "Sin"
    // passes 0 and the result local, and "atan2" passes 0, 1 and the result local.
    if (count == 1)
        module.invoke(module.definitionOf(member), count + 1, {0, result});
    else
        module.invoke(module.definitionOf(member), count + 1, {0, 1, result});
    module.ret(result);
    module.endHandler();
}

bool buildMath(ZKDataRef& image)
{
    ZKStdModule module("com.vexel.math", {"com.vexel.foreign", "__builtin__"});
    // The functions are added first, because addPublicHandler later looks them up by name through
    // definitionOf.
    module.add(kMathFunctions);
    // Where a function has several forms, the syntax is tied to the Number one. The random number
    // is the exception, as it exists only as a real.
    module.syntaxes({
        {"PowOperator", "ZKMathEvalNumberToPowerOfNumber"},
        {"SinOperator", "ZKMathEvalSinNumber"},
        {"CosOperator", "ZKMathEvalCosNumber"},
        {"TanOperator", "ZKMathEvalTanNumber"},
        {"ArcsinOperator", "ZKMathEvalAsinNumber"},
        {"ArccosOperator", "ZKMathEvalAcosNumber"},
        {"ArctanOperator", "ZKMathEvalAtanNumber"},
        {"BinaryArctanOperator", "ZKMathEvalAtan2Number"},
        {"Base10LogOperator", "ZKMathEvalBase10LogNumber"},
        {"BaseELogOperator", "ZKMathEvalNaturalLogNumber"},
        {"ExpOperator", "ZKMathEvalExpNumber"},
        {"TruncOperator", "ZKMathEvalTruncNumber"},
        {"AbsOperator", "ZKMathEvalAbsNumber"},
        {"RandomNumber", "ZKMathEvalRandomReal"},
        {"MinOperator", "ZKMathEvalMinNumber"},
        {"MaxOperator", "ZKMathEvalMaxNumber"},
        {"MinListOperator", "ZKMathEvalMinList"},
        {"MaxListOperator", "ZKMathEvalMaxList"},
        {"BaseConvertFrom", "ZKMathEvalConvertToBase10"},
        {"BaseConvertTo", "ZKMathEvalConvertFromBase10"},
        {"BaseConvert", "ZKMathEvalConvertBase"},
    });
    // The first name is the handler as scripts see it, with its spelling kept as written, and the
    // second is the Number function it calls.
    static constexpr std::pair<const char*, const char*> kUnaryHandlers[] = {
        {"Sin", "ZKMathEvalSinNumber"},         {"Cos", "ZKMathEvalCosNumber"},       {"Tan", "ZKMathEvalTanNumber"},
        {"Asin", "ZKMathEvalAsinNumber"},       {"Acos", "ZKMathEvalAcosNumber"},     {"Atan", "ZKMathEvalAtanNumber"},
        {"log10", "ZKMathEvalBase10LogNumber"}, {"Ln", "ZKMathEvalNaturalLogNumber"}, {"Exp", "ZKMathEvalExpNumber"},
    };
    for (const auto& [name, member] : kUnaryHandlers)
        addPublicHandler(module, name, member, {"pOperand"});
    // The parameter order, y before x, has to match left and right in ZKMathEvalAtan2Number, since
    // arguments are passed on by position.
    addPublicHandler(module, "atan2", "ZKMathEvalAtan2Number", {"pY", "pX"});
    addPublicHandler(module, "Min", "ZKMathEvalMinNumber", {"pLeft", "pRight"});
    addPublicHandler(module, "Max", "ZKMathEvalMaxNumber", {"pLeft", "pRight"});
    return module.finish(image);
}

bool buildMathFoundation(ZKDataRef& image)
{
    ZKStdModule module("com.vexel.mathfoundation", {"com.vexel.foreign", "__builtin__"});
    module.add(kFoundationFunctions);
    // RoundToNearest changes its target in place, while RoundedToNearest yields a new value. Both
    // are tied to the Number forms.
    module.syntaxes({
        {"RoundToNearest", "ZKMathFoundationExecRoundNumberToNearest"},
        {"RoundedToNearest", "ZKMathFoundationEvalRoundedNumberToNearest"},
        {"FloorOperator", "ZKMathFoundationEvalFloorNumber"},
        {"CeilOperator", "ZKMathFoundationEvalCeilingNumber"},
        {"PiConstant", "ZKMathFoundationEvalPi"},
    });
    return module.finish(image);
}

} // namespace

// The initialize and finalize functions are passed because this module owns domainError.
const ZKBuiltinModuleEntry kZKMathModuleEntry = {"com.vexel.math", buildMath, ZKMathModuleInitialize,
                                                 ZKMathModuleFinalize};
// Nothing in this module uses domainError, so it has no state to set up or release.
const ZKBuiltinModuleEntry kZKMathFoundationModuleEntry = {"com.vexel.mathfoundation", buildMathFoundation, nullptr,
                                                           nullptr};
