// What the comparison operators and the plain "is" share: two operands compared as numbers where both are at hand
// unboxed, and otherwise by the rules of the logic operations.
#pragma once

#include "exec/logic/comparison.h"
#include "lang/unboxed.h"

#include <memory>
#include <optional>

enum class ZKComparison : uint8_t { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual };

// Whether an order of -1, 0 or 1 is what the comparison asks for.
constexpr bool ZKComparisonHolds(ZKComparison comparison, int32_t order)
{
    switch (comparison) {
    case ZKComparison::Equal:
        return order == 0;
    case ZKComparison::NotEqual:
        return order != 0;
    case ZKComparison::Less:
        return order < 0;
    case ZKComparison::LessOrEqual:
        return order <= 0;
    case ZKComparison::Greater:
        return order > 0;
    case ZKComparison::GreaterOrEqual:
        return order >= 0;
    }
    return false;
}

// The same for two numbers, as ZKLogicCompareNumbers orders them; an order that the plain comparison already rules
// out needs no test of the tolerance.
[[gnu::always_inline]] inline bool ZKComparisonHoldsForNumbers(ZKComparison comparison, double left, double right)
{
    switch (comparison) {
    case ZKComparison::Equal:
        return ZKLogicNumbersAreEqual(left, right);
    case ZKComparison::NotEqual:
        return !ZKLogicNumbersAreEqual(left, right);
    case ZKComparison::Less:
        return left < right && !ZKLogicNumbersAreEqual(left, right);
    case ZKComparison::LessOrEqual:
        return left <= right || ZKLogicNumbersAreEqual(left, right);
    case ZKComparison::Greater:
        return left > right && !ZKLogicNumbersAreEqual(left, right);
    case ZKComparison::GreaterOrEqual:
        return left >= right || ZKLogicNumbersAreEqual(left, right);
    }
    return false;
}

// "x[i] is empty" and "it is empty", as = and <> and the plain is settle them once their tree stands: an element of a
// local, or a local without keys, against a constant that is empty text standing for no number.
enum class ZKEmptyTestOperand : uint8_t { Element, Local };

// Which of these the operands are, if either.
std::optional<ZKEmptyTestOperand> ZKEmptyTestOperandOf(ZKExpression& left, const ZKExpression& right);

// Whether the element, read where it lies, is empty, as the general comparison with such a constant finds: settled
// when the element is a number or text; nullopt for any other element, and where the key names none at once.
std::optional<bool> ZKElementIsEmpty(const ZKExecutionContext& context, const ZKVariableReference& element);

// The same of a local without keys, settled when it holds text.
[[gnu::always_inline]] inline std::optional<bool> ZKLocalIsEmpty(const ZKExecutionContext& context, uint32_t slotIndex)
{
    const ZKVariable* slots = context.slots();
    if (!slots) [[unlikely]]
        return std::nullopt;
    return ZKLogicTextIsEmpty(slots[slotIndex].value());
}

// The plain "is", which is "=", and "is not", which is "<>": the node of that comparison in the place of `general`,
// settled as that comparison settles.
std::unique_ptr<ZKOperator> ZKSettleAsEquality(ZKOperator& general, ZKComparison comparison);

// The rest of ZKCompareOperands, when an operand is no number at hand: the values compared by the rules of the logic
// operations.
ZKTruth ZKCompareOtherOperands(ZKExecutionContext& context, ZKExpression& left, ZKExpression& right,
                               ZKComparison comparison);

// The left operand is evaluated first. A failing operand raises 198 or 199. Two numbers that lie in slots or literals
// are compared where the comparison stands; the one test of whether they are ordered also rules out a NaN, be it a
// local's own or one that stands for no number at hand.
[[gnu::always_inline]] inline ZKTruth ZKCompareOperands(ZKExecutionContext& context, ZKExpression& left,
                                                        ZKExpression& right, ZKComparison comparison)
{
    double leftNumber = kZKNoNumber;
    double rightNumber = kZKNoNumber;
    if (ZKPeekNumberOf<ZKLocalNumber::Unboxed>(context, left, leftNumber) &&
        ZKPeekNumberOf<ZKLocalNumber::Unboxed>(context, right, rightNumber) &&
        !std::isunordered(leftNumber, rightNumber)) [[likely]]
        return ZKTruthFromBool(ZKComparisonHoldsForNumbers(comparison, leftNumber, rightNumber));
    return ZKCompareOtherOperands(context, left, right, comparison);
}
