// What =, <>, <, <=, > and >= mean for the loosely typed values of scripts, and the logical operators.
#include "exec/logic/comparison.h"

#include "foundation/array.h"
#include "foundation/data.h"
#include "foundation/number.h"
#include "foundation/string.h"
#include "lang/execution_context.h"
#include "support/value_queries.h"

#include <cmath>
#include <optional>

namespace {

// What empty text reads as: 0 when values are put in order, no number when they are compared for equality.
enum class EmptyText : bool { NoNumber, Zero };

// The number that a value reads as, if it has one. The null value always reads as 0.
std::optional<double> numericReading(const ZKExecutionContext& context, ZKValueRef value, EmptyText empty)
{
    // This comes before the emptiness test so that null keeps its reading of 0 even under
    // NoNumber, where other empty values give no number.
    if (!value || ZKValueGetTypeCode(value) == ZKValueTypeCode::Null)
        return 0.0;
    // Only equality stops here. When values are put in order, an empty value goes on to the
    // conversions below.
    if (empty == EmptyText::NoNumber && ZKValueIsEmpty(value))
        return std::nullopt;
    // A NaN stands for "no number known", and the fuller conversion below then decides.
    const double known = ZKValueGetKnownNumber(value, context.convertOctals());
    if (!std::isnan(known))
        return known;
    ZKRef<ZKNumberRef> number;
    // Booleans and arrays are turned away before convertToNumber is asked, so they never take part
    // in a numeric comparison.
    if (ZKValueIs<ZKBooleanRef>(value) || ZKValueIs<ZKArrayRef>(value) || !context.convertToNumber(value, number))
        return std::nullopt;
    return ZKNumberFetchAsReal(number);
}

// An empty array answers false, so the equality test treats it as a scalar and not as something to
// walk element by element.
bool isNonEmptyArray(ZKValueRef value)
{
    return ZKValueIs<ZKArrayRef>(value) && !ZKArrayIsEmpty(ZKValueCast<ZKArrayRef>(value));
}

// Only the sign of `order` counts here; ZKLogicCompareForOrder reduces it to -1, 0 or 1. When a
// side has no text the answer is false and `order` stays as it was.
bool compareTexts(const ZKExecutionContext& context, ZKValueRef left, ZKValueRef right, int32_t& order)
{
    ZKRef<ZKStringRef> leftText;
    ZKRef<ZKStringRef> rightText;
    if (!context.convertToString(left, leftText) || !context.convertToString(right, rightText))
        return false;
    order = ZKStringCompareTo(leftText, rightText, context.compareOptions());
    return true;
}

bool textsAreEqual(const ZKExecutionContext& context, ZKValueRef left, ZKValueRef right, bool& equal)
{
    ZKRef<ZKStringRef> leftText;
    ZKRef<ZKStringRef> rightText;
    if (!context.convertToString(left, leftText) || !context.convertToString(right, rightText))
        return false;
    equal = ZKStringIsEqualTo(leftText, rightText, context.compareOptions());
    return true;
}

// The return value tells whether the comparison could be made, and `equal` carries its outcome. A
// settled "not equal" therefore returns true.
bool arraysAreEqual(const ZKExecutionContext& context, ZKArrayRef left, ZKArrayRef right, bool& equal)
{
    equal = false;
    // Only the left keys are walked below, so an extra key on the right has to be noticed here:
    // {a:1} against {a:1, b:2} ends with counts of 1 and 2.
    if (ZKArrayGetCount(left) != ZKArrayGetCount(right))
        return true;
    for (const auto [key, value] : ZKArrayElements(left)) {
        ZKValueRef other = nullptr;
        if (!ZKArrayFetchValue(right, ZKKeyCaseOf(context.caseSensitive()), key, other))
            return true;
        bool elementsAreEqual = false;
        // Nested arrays recurse through the public function. An element without a text ends the
        // whole comparison, but only if no earlier element differed, since the first difference
        // returns at once.
        if (!ZKLogicCompareForEquality(context, value, other, elementsAreEqual))
            return false;
        if (!elementsAreEqual)
            return true;
    }
    equal = true;
    return true;
}

// The order of the tests is the rule: numbers, then emptiness, then bytes, then text. Moving the
// text test up would make "1.0" and "1" differ, though both read as 1.
bool scalarsAreEqual(const ZKExecutionContext& context, ZKValueRef left, ZKValueRef right, bool& equal)
{
    // Both must read as numbers, so a side that does not spares reading the other. An empty side is the quickest to
    // rule out, so it goes first.
    const bool rightFirst = ZKValueIsEmpty(right);
    // Swapping the sides cannot change the outcome, because ZKLogicNumbersAreEqual treats its
    // operands alike.
    const std::optional<double> firstNumber = numericReading(context, rightFirst ? right : left, EmptyText::NoNumber);
    const std::optional<double> secondNumber =
        firstNumber ? numericReading(context, rightFirst ? left : right, EmptyText::NoNumber) : std::nullopt;
    // One number is not enough: 5 against "five" falls through and is compared as text.
    if (firstNumber && secondNumber) {
        equal = ZKLogicNumbersAreEqual(*firstNumber, *secondNumber);
        return true;
    }
    // Exactly one empty side settles it without making texts. Two empty sides go on to the tests
    // below.
    if (ZKValueIsEmpty(left) != ZKValueIsEmpty(right)) {
        equal = false;
        return true;
    }
    // Bytes decide only for data that did not read as numbers on both sides, and the handler's
    // compare options play no part. Data against any other type is compared as text.
    if (ZKValueIs<ZKDataRef>(left) && ZKValueIs<ZKDataRef>(right)) {
        equal = ZKDataGetChars(ZKValueCast<ZKDataRef>(left)) == ZKDataGetChars(ZKValueCast<ZKDataRef>(right));
        return true;
    }
    return textsAreEqual(context, left, right, equal);
}

} // namespace

bool ZKLogicCompareForEquality(const ZKExecutionContext& context, ZKValueRef left, ZKValueRef right, bool& equal)
{
    // The same reference, two null pointers included, is equal without any reading, so even a
    // value that has no text equals itself.
    if (left == right) {
        equal = true;
        return true;
    }
    const bool leftIsFull = isNonEmptyArray(left);
    const bool rightIsFull = isNonEmptyArray(right);
    if (leftIsFull && rightIsFull)
        return arraysAreEqual(context, ZKValueCast<ZKArrayRef>(left), ZKValueCast<ZKArrayRef>(right), equal);
    // An array with elements never equals a scalar or an empty array, and no text is asked of
    // either side.
    if (leftIsFull || rightIsFull) {
        equal = false;
        return true;
    }
    return scalarsAreEqual(context, left, right, equal);
}

// Arrays get no walk of their own here: they have no numeric reading and go to compareTexts.
// Numbers come first so that "10" follows "9", which as text it would precede.
bool ZKLogicCompareForOrder(const ZKExecutionContext& context, ZKValueRef left, ZKValueRef right, int32_t& order)
{
    const std::optional<double> leftNumber = numericReading(context, left, EmptyText::Zero);
    const std::optional<double> rightNumber = numericReading(context, right, EmptyText::Zero);
    if (leftNumber && rightNumber) {
        order = ZKLogicCompareNumbers(*leftNumber, *rightNumber);
        return true;
    }
    if (!compareTexts(context, left, right, order))
        return false;
    // A result of -7 becomes 0 - 1 = -1 and one of 7 becomes 1 - 0 = 1, the same range that
    // ZKLogicCompareNumbers gives.
    order = (order > 0) - (order < 0);
    return true;
}

bool ZKLogicCompareExecValuesForEquality(const ZKExecutionContext& context, const ZKExecValue& left,
                                         const ZKExecValue& right, bool& equal)
{
    if (ZKLogicCompareTextWithEmpty(context, left, right, equal))
        return true;
    // A NaN on either side means that no number is known there, and the pair goes to the general
    // comparison below.
    const double leftNumber = left.knownNumber(context.convertOctals());
    const double rightNumber = right.knownNumber(context.convertOctals());
    if (!std::isnan(leftNumber) && !std::isnan(rightNumber)) {
        equal = ZKLogicNumbersAreEqual(leftNumber, rightNumber);
        return true;
    }
    // Both must outlive the call below, which works on the references they hand out. If either is
    // unusable the answer is false, as for a side without a text.
    const ZKLentValue leftValue(left);
    const ZKLentValue rightValue(right);
    return leftValue && rightValue && ZKLogicCompareForEquality(context, leftValue.get(), rightValue.get(), equal);
}

bool ZKLogicCompareTextWithEmpty(const ZKExecutionContext& context, const ZKExecValue& left, const ZKExecValue& right,
                                 bool& equal)
{
    // Unless the empty side stands for a number, which would have both sides compared as numbers, they are equal only
    // when both are empty.
    const std::optional<bool> leftIsEmpty = ZKLogicTextIsEmpty(left);
    const std::optional<bool> rightIsEmpty = ZKLogicTextIsEmpty(right);
    // False means "not settled here", not "unequal"; `equal` is untouched and the caller has to go
    // on comparing.
    if (!leftIsEmpty || !rightIsEmpty)
        return false;
    // When both are empty, testing the right one is enough, as a numeric comparison needs a number
    // on both sides. For "abc" against "" the right side is chosen and `equal` becomes false.
    const ZKExecValue* empty = *rightIsEmpty ? &right : *leftIsEmpty ? &left : nullptr;
    if (!empty || !ZKLogicIsEmptyTextOfNoNumber(*empty, context.convertOctals()))
        return false;
    equal = *leftIsEmpty && *rightIsEmpty;
    return true;
}

bool ZKLogicCompareExecValuesForOrder(const ZKExecutionContext& context, const ZKExecValue& left,
                                      const ZKExecValue& right, int32_t& order)
{
    // There is no shortcut for empty text as in the equality, because in an ordering it counts as
    // 0 and not as text.
    const double leftNumber = left.knownNumber(context.convertOctals());
    const double rightNumber = right.knownNumber(context.convertOctals());
    if (!std::isnan(leftNumber) && !std::isnan(rightNumber)) {
        order = ZKLogicCompareNumbers(leftNumber, rightNumber);
        return true;
    }
    const ZKLentValue leftValue(left);
    const ZKLentValue rightValue(right);
    return leftValue && rightValue && ZKLogicCompareForOrder(context, leftValue.get(), rightValue.get(), order);
}

void ZKLogicEvalIsEqualTo(ZKExecutionContext& context, ZKValueRef left, ZKValueRef right, bool& result)
{
    context.check(ZKLogicCompareForEquality(context, left, right, result));
}

void ZKLogicEvalIsNotEqualTo(ZKExecutionContext& context, ZKValueRef left, ZKValueRef right, bool& result)
{
    // The local keeps `result` unwritten when the comparison fails; negating in place would turn a
    // failure into an answer.
    bool equal = false;
    if (context.check(ZKLogicCompareForEquality(context, left, right, equal)))
        result = !equal;
}

namespace {

template <typename Test>
void evalOrder(ZKExecutionContext& context, ZKValueRef left, ZKValueRef right, bool& result, Test test)
{
    int32_t order = 0;
    if (context.check(ZKLogicCompareForOrder(context, left, right, order)))
        result = test(order);
}

} // namespace

void ZKLogicEvalIsABoolean(ZKExecutionContext& context, ZKValueRef value, bool& result)
{
    // Only the success of the conversion matters and the truth value is dropped, so "false"
    // answers true here.
    ZKRef<ZKBooleanRef> truth;
    result = context.convertToBoolean(value, truth);
}
