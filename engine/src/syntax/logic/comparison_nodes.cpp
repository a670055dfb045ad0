// What the comparison operators and the plain "is" share: two operands compared as numbers where both are at hand
// unboxed, and otherwise by the rules of the logic operations.
#include "syntax/logic/comparison_nodes.h"

#include "exec/logic/comparison.h"
#include "support/exec_errors.h"
#include "syntax/numeric_operands.h"

#include <optional>

namespace {

bool isEquality(ZKComparison comparison)
{
    return comparison == ZKComparison::Equal || comparison == ZKComparison::NotEqual;
}

// The left operand as ZKEvalNumberOrValueOperand gives it: a number unboxed, any other value as it is. An element
// x[i], the usual left side of "is empty", is read where it lies.
const ZKExecValue* evalLeftOperand(ZKExecutionContext& context, ZKExpression& left, ZKExpression& right,
                                   ZKExecValue& storage)
{
    ZKValueRef element = nullptr;
    const ZKVariableReference* reference = left.getRootVariableReference();
    if (reference != &left || !reference->fetchSlotElement(context, element))
        return ZKEvalNumberOrValueOperand(context, left, &right, ZKExecError::FactorBadLeftOperand, storage);
    const double known = ZKValueGetKnownNumber(element, context.convertOctals());
    if (std::isnan(known))
        storage.set(element);
    else
        storage.set(known);
    return &storage;
}

} // namespace

// Text that spells a number is read as that number, which is no more equal to empty text than the text itself; an
// element of empty text that stands for a number is left to the general way.
std::optional<bool> ZKElementIsEmpty(const ZKExecutionContext& context, const ZKVariableReference& element)
{
    ZKValueRef value = nullptr;
    if (!element.fetchSlotElement(context, value))
        return std::nullopt;
    if (ZKValueIs<ZKNumberRef>(value))
        return false;
    const std::optional<bool> isEmpty = ZKLogicTextIsEmpty(value);
    if (isEmpty && *isEmpty && !std::isnan(ZKValueGetKnownNumber(value, context.convertOctals())))
        return std::nullopt;
    return isEmpty;
}

// Empty text stands for no number whether octals are read or not.
std::optional<ZKEmptyTestOperand> ZKEmptyTestOperandOf(ZKExpression& left, const ZKExpression& right)
{
    const ZKExecValue* constant = right.constantValue();
    if (!constant || !ZKLogicIsEmptyTextOfNoNumber(*constant, false) || !ZKLogicIsEmptyTextOfNoNumber(*constant, true))
        return std::nullopt;
    const ZKVariableReference* variable = left.getRootVariableReference();
    if (variable == &left && variable->hasKeys())
        return ZKEmptyTestOperand::Element;
    if (left.shape() == ZKExpression::Shape::Slot)
        return ZKEmptyTestOperand::Local;
    return std::nullopt;
}

ZKTruth ZKCompareOtherOperands(ZKExecutionContext& context, ZKExpression& left, ZKExpression& right,
                               ZKComparison comparison)
{
    ZKExecValue leftStorage;
    ZKExecValue rightStorage;
    const ZKExecValue* leftValue = evalLeftOperand(context, left, right, leftStorage);
    if (!leftValue)
        return ZKTruth::Failed;
    const ZKExecValue* rightValue =
        ZKEvalNumberOrValueOperand(context, right, nullptr, ZKExecError::FactorBadRightOperand, rightStorage);
    if (!rightValue)
        return ZKTruth::Failed;
    if (isEquality(comparison)) {
        bool equal = false;
        if (!ZKLogicCompareExecValuesForEquality(context, *leftValue, *rightValue, equal))
            return context.fail(), ZKTruth::Failed;
        return ZKTruthFromBool(equal == (comparison == ZKComparison::Equal));
    }
    int32_t order = 0;
    if (!ZKLogicCompareExecValuesForOrder(context, *leftValue, *rightValue, order))
        return context.fail(), ZKTruth::Failed;
    return ZKTruthFromBool(ZKComparisonHolds(comparison, order));
}
