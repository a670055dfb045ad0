// What =, <>, <, <=, > and >= mean for the loosely typed values of scripts, and the logical operators. Text that
// reads as a number compares as a number, other text as text under the handler's case and form sensitivity, arrays
// element by element and binary data byte for byte.
#pragma once

#include "foundation/base.h"
#include "lang/exec_value.h"

#include <algorithm>
#include <cmath>
#include <optional>

class ZKExecutionContext;

// Two numbers this close, relative to the smaller, are equal: ten times the machine epsilon.
inline constexpr double kZKNumberTolerance = 2.220446049250313e-15;

// Whether two numbers are equal within that tolerance.
inline bool ZKLogicNumbersAreEqual(double left, double right)
{
    if (left == right)
        return true;
    const double smaller = std::min(std::fabs(left), std::fabs(right));
    double difference = std::fabs(left - right);
    // Most unequal numbers differ by at least the smaller of them, which settles it without the division: the
    // relative difference is then 1 or more, as rounded too, and so is the difference itself when the smaller is
    // below the tolerance. A NaN fails this test and takes the way below.
    if (difference >= std::max(smaller, kZKNumberTolerance))
        return false;
    if (smaller >= kZKNumberTolerance)
        difference /= smaller;
    return difference < kZKNumberTolerance;
}

// -1, 0 or 1.
inline int32_t ZKLogicCompareNumbers(double left, double right)
{
    if (ZKLogicNumbersAreEqual(left, right))
        return 0;
    return left < right ? -1 : 1;
}

// What empty text is to the comparisons: whether a value is text, a string or a name, and if it is, whether that text
// is empty. Nullopt for a value that is no text, such as a number or an array.
inline std::optional<bool> ZKLogicTextIsEmpty(ZKValueRef value)
{
    if (ZKValueIs<ZKStringRef>(value))
        return ZKStringIsEmpty(ZKValueCast<ZKStringRef>(value));
    if (ZKValueIs<ZKNameRef>(value))
        return ZKNameIsEmpty(ZKValueCast<ZKNameRef>(value));
    return std::nullopt;
}

inline std::optional<bool> ZKLogicTextIsEmpty(const ZKExecValue& value)
{
    if (!value.is(ZKExecValueType::String) && !value.is(ZKExecValueType::Name))
        return std::nullopt;
    return ZKLogicTextIsEmpty(value.value());
}

// Whether a value is empty text that stands for no number, against which the comparisons find only empty text equal.
// The constant empty may have been made to stand for one.
inline bool ZKLogicIsEmptyTextOfNoNumber(const ZKExecValue& value, bool convertOctals)
{
    return ZKLogicTextIsEmpty(value).value_or(false) && std::isnan(value.knownNumber(convertOctals));
}

// These answer false, with the status untouched, only when a side has no text.
bool ZKLogicCompareForEquality(const ZKExecutionContext& context, ZKValueRef left, ZKValueRef right, bool& equal);
bool ZKLogicCompareForOrder(const ZKExecutionContext& context, ZKValueRef left, ZKValueRef right, int32_t& order);

// The same for exec values, whose numbers are compared without boxing.
bool ZKLogicCompareExecValuesForEquality(const ZKExecutionContext& context, const ZKExecValue& left,
                                         const ZKExecValue& right, bool& equal);
bool ZKLogicCompareExecValuesForOrder(const ZKExecutionContext& context, const ZKExecValue& left,
                                      const ZKExecValue& right, int32_t& order);
// Text against empty text, as in "if it is empty": true when the equality is settled by that alone, with `equal` set.
bool ZKLogicCompareTextWithEmpty(const ZKExecutionContext& context, const ZKExecValue& left, const ZKExecValue& right,
                                 bool& equal);

// A side without a text fails the context without a message, for the operator to add its own.
void ZKLogicEvalIsEqualTo(ZKExecutionContext& context, ZKValueRef left, ZKValueRef right, bool& result);
void ZKLogicEvalIsNotEqualTo(ZKExecutionContext& context, ZKValueRef left, ZKValueRef right, bool& result);

// "true" or "false" in any case, or a boolean value.
void ZKLogicEvalIsABoolean(ZKExecutionContext& context, ZKValueRef value, bool& result);
