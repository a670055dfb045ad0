// "com.vexel.logic" and "com.vexel.bitwise": boolean operators, formatting and parsing of booleans, and operations on
// the bits of 32-bit integers.
#include "foundation/error.h"
#include "foundation/string.h"
#include "script/stdlib/modules.h"

// Results leave through the value pointer, matching "out Value" in the function table below. The
// Exec functions return theirs directly, and the Eval forms beside them only wrap that call.
ZK_EXPORT void ZKLogicEvalNot(bool operand, bool* value)
{
    *value = !operand;
}

ZK_EXPORT void ZKLogicEvalIsEqualTo(bool left, bool right, bool* value)
{
    *value = left == right;
}

ZK_EXPORT void ZKLogicEvalIsNotEqualTo(bool left, bool right, bool* value)
{
    *value = left != right;
}

ZK_EXPORT ZKStringRef ZKLogicExecFormatBoolAsString(bool target)
{
    // Both strings are shared constants, so a reference is added here and the caller owns the one
    // it gets.
    return ZKValueRetain(target ? kZKTrueString : kZKFalseString);
}

ZK_EXPORT void ZKLogicEvalBoolFormattedAsString(bool target, ZKStringRef* value)
{
    *value = ZKLogicExecFormatBoolAsString(target);
}

// The whole text has to match one of the two words, so "yes", "1" or an empty string gives null.
ZK_EXPORT ZKBooleanRef ZKLogicExecParseStringAsBool(ZKStringRef target)
{
    if (ZKStringIsEqualToCString(target, "true", kZKStringOptionCompareFolded))
        return ZKValueRetain(kZKTrue);
    if (ZKStringIsEqualToCString(target, "false", kZKStringOptionCompareFolded))
        return ZKValueRetain(kZKFalse);
    // Null is an ordinary answer and no error is thrown. That is why the table marks this function
    // as optional and its Eval form with "out Value?".
    return nullptr;
}

ZK_EXPORT void ZKLogicEvalStringParsedAsBool(ZKStringRef target, ZKBooleanRef* value)
{
    *value = ZKLogicExecParseStringAsBool(target);
}

ZK_EXPORT void ZKBitwiseEvalBitwiseAnd(int32_t left, int32_t right, int32_t* value)
{
    *value = left & right;
}

ZK_EXPORT void ZKBitwiseEvalBitwiseOr(int32_t left, int32_t right, int32_t* value)
{
    *value = left | right;
}

ZK_EXPORT void ZKBitwiseEvalBitwiseXor(int32_t left, int32_t right, int32_t* value)
{
    *value = left ^ right;
}

ZK_EXPORT void ZKBitwiseEvalBitwiseNot(int32_t operand, int32_t* value)
{
    *value = ~operand;
}

namespace {

// Counts of 31 and more all count as 31.
constexpr uint32_t kMaxShift = 31;

// A count of 5 stays 5 and 40 becomes 31. Shifting a 32-bit value by 32 or more is undefined in
// C++, so both shifts pass their count through here.
uint32_t clampShift(uint32_t shift)
{
    return shift < kMaxShift ? shift : kMaxShift;
}

} // namespace

ZK_EXPORT void ZKBitwiseEvalBitwiseShiftLeft(int32_t target, uint32_t shift, int32_t* value)
{
    const uint32_t count = clampShift(shift);
    // The shift is done on the unsigned value, where bits pushed off the top are simply dropped.
    const auto shifted = static_cast<int32_t>(static_cast<uint32_t>(target) << count);
    // Shifting back copies the sign bit down, so the target returns only if no significant bit and
    // no sign was lost. Shifting 1 by 31 gives the most negative integer, which comes back as -1
    // and is an overflow; -1 shifted by 31 comes back as -1 and passes.
    if ((shifted >> count) != target) {
        ZKErrorThrowGeneric(ZKSTR("overflow in bitwise operation"));
        return;
    }
    *value = shifted;
}

// The sign is kept: -8 shifted by 1 is -4. Counts from 31 up leave 0 or -1, so no overflow check
// is needed.
ZK_EXPORT void ZKBitwiseEvalBitwiseShiftRight(int32_t target, uint32_t shift, int32_t* value)
{
    *value = target >> clampShift(shift);
}

namespace {

constexpr const char* kBinary = "in Left, in Right, out Value";

// Each string lists the parameters in the order of the C++ signature, with their direction. A
// returned result is not listed.
const ZKStdForeign kLogicFunctions[] = {
    ZK_STD_FOREIGN(ZKLogicEvalNot, "in Operand, out Value"),
    ZK_STD_FOREIGN(ZKLogicEvalIsEqualTo, kBinary),
    ZK_STD_FOREIGN(ZKLogicEvalIsNotEqualTo, kBinary),
    ZK_STD_FOREIGN(ZKLogicExecFormatBoolAsString, "in Target"),
    ZK_STD_FOREIGN(ZKLogicEvalBoolFormattedAsString, "in Target, out Value"),
    ZK_STD_FOREIGN_OPTIONAL(ZKLogicExecParseStringAsBool, "in Target"),
    ZK_STD_FOREIGN(ZKLogicEvalStringParsedAsBool, "in Target, out Value?"),
};

const ZKStdForeign kBitwiseFunctions[] = {
    ZK_STD_FOREIGN(ZKBitwiseEvalBitwiseAnd, kBinary),
    ZK_STD_FOREIGN(ZKBitwiseEvalBitwiseOr, kBinary),
    ZK_STD_FOREIGN(ZKBitwiseEvalBitwiseXor, kBinary),
    ZK_STD_FOREIGN(ZKBitwiseEvalBitwiseNot, "in Operand, out Value"),
    ZK_STD_FOREIGN(ZKBitwiseEvalBitwiseShiftLeft, "in Target, in Shift, out Value"),
    ZK_STD_FOREIGN(ZKBitwiseEvalBitwiseShiftRight, "in Target, in Shift, out Value"),
};

bool buildLogic(ZKDataRef& image)
{
    ZKStdModule module("com.vexel.logic", {"com.vexel.foreign", "__builtin__"});
    module.add(kLogicFunctions);
    // The second name of each pair repeats a function of the table as text, so a renamed function
    // has to be changed here too.
    module.syntaxes({
        {"LogicNot", "ZKLogicEvalNot"},
        {"BooleanIsEqualToBoolean", "ZKLogicEvalIsEqualTo"},
        {"BooleanIsNotEqualToBoolean", "ZKLogicEvalIsNotEqualTo"},
        {"FormatBooleanAsString", "ZKLogicExecFormatBoolAsString"},
        {"BooleanFormattedAsString", "ZKLogicEvalBoolFormattedAsString"},
        {"ParseStringAsBoolean", "ZKLogicExecParseStringAsBool"},
        {"StringParsedAsBoolean", "ZKLogicEvalStringParsedAsBool"},
    });
    return module.finish(image);
}

bool buildBitwise(ZKDataRef& image)
{
    ZKStdModule module("com.vexel.bitwise", {"com.vexel.foreign", "__builtin__"});
    module.add(kBitwiseFunctions);
    module.syntaxes({
        {"BitwiseAnd", "ZKBitwiseEvalBitwiseAnd"},
        {"BitwiseOr", "ZKBitwiseEvalBitwiseOr"},
        {"BitwiseXor", "ZKBitwiseEvalBitwiseXor"},
        {"BitwiseNot", "ZKBitwiseEvalBitwiseNot"},
        {"BitwiseShiftLeft", "ZKBitwiseEvalBitwiseShiftLeft"},
        {"BitwiseShiftRight", "ZKBitwiseEvalBitwiseShiftRight"},
    });
    return module.finish(image);
}

} // namespace

// The two null pointers stand where the math module passes its initialize and finalize functions;
// these modules keep no state.
const ZKBuiltinModuleEntry kZKLogicModuleEntry = {"com.vexel.logic", buildLogic, nullptr, nullptr};
const ZKBuiltinModuleEntry kZKBitwiseModuleEntry = {"com.vexel.bitwise", buildBitwise, nullptr, nullptr};
