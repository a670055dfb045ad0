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

[[gnu::noinline]] ZKTruth compareValues(ZKExecutionContext& context, ZKExpression& left, ZKExpression& right,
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

// "it is empty" and its kin: a local that holds text, against an operand that can be read where it lies, such as the
// empty constant. Settled here when the logic operations would settle it by the texts alone, with nothing evaluated.
std::optional<bool> equalToTextOfLocal(ZKExecutionContext& context, ZKExpression& left, ZKExpression& right)
{
    if (left.shape() != ZKExpression::Shape::Slot || !context.slots())
        return std::nullopt;
    const uint32_t index = static_cast<const ZKVariableReference&>(left).slotIndex();
    const ZKExecValue& leftValue = context.slots()[index].value();
    if (!leftValue.is(ZKExecValueType::String) && !leftValue.is(ZKExecValueType::Name))
        return std::nullopt;
    const ZKExecValue* rightValue = right.borrow(context);
    bool equal = false;
    if (!rightValue || !ZKLogicCompareTextWithEmpty(context, leftValue, *rightValue, equal))
        return std::nullopt;
    return equal;
}

// Whether the value is empty text that stands for no number, against which the logic operations find only empty text
// equal.
bool isEmptyTextOfNoNumber(const ZKExecutionContext& context, const ZKExecValue& value)
{
    const bool isEmptyText = value.is(ZKExecValueType::String)
                                 ? ZKStringIsEmpty(value.string())
                                 : value.is(ZKExecValueType::Name) && ZKNameIsEmpty(value.name());
    return isEmptyText && std::isnan(value.knownNumber(context.convertOctals()));
}

// Whether an element that is text or a number is empty. Null for any other element. Text that spells a number is read
// as that number, which is no more equal to empty text than the text itself.
std::optional<bool> elementIsEmpty(ZKValueRef element)
{
    if (ZKValueIs<ZKNumberRef>(element))
        return false;
    if (ZKValueIs<ZKStringRef>(element))
        return ZKStringIsEmpty(ZKValueCast<ZKStringRef>(element));
    if (ZKValueIs<ZKNameRef>(element))
        return ZKNameIsEmpty(ZKValueCast<ZKNameRef>(element));
    return std::nullopt;
}

// Whether an element of a local, read where it lies, is empty as the logic operations would settle it: settled when
// the element is a number, text that is not empty, or empty text that stands for no number; nullopt for any other.
std::optional<bool> elementOfReferenceIsEmpty(const ZKExecutionContext& context, const ZKVariableReference& reference)
{
    ZKValueRef element = nullptr;
    if (!reference.fetchSlotElement(context, element))
        return std::nullopt;
    const std::optional<bool> isEmpty = elementIsEmpty(element);
    if (isEmpty && *isEmpty && !std::isnan(ZKValueGetKnownNumber(element, context.convertOctals())))
        return std::nullopt;
    return isEmpty;
}

// "x[i] is empty": an element of a local against empty text that an operand such as the empty constant gives where it
// lies; any other operands take the general way. Both operands are only read, so that reading the right one first
// changes nothing.
std::optional<bool> elementEqualToEmpty(ZKExecutionContext& context, ZKExpression& left, ZKExpression& right)
{
    const ZKVariableReference* reference = left.getRootVariableReference();
    if (reference != &left)
        return std::nullopt;
    const ZKExecValue* rightValue = right.borrow(context);
    if (!rightValue || !isEmptyTextOfNoNumber(context, *rightValue))
        return std::nullopt;
    return elementOfReferenceIsEmpty(context, *reference);
}

} // namespace

std::optional<bool> ZKElementIsEmpty(const ZKExecutionContext& context, const ZKVariableReference& reference)
{
    return elementOfReferenceIsEmpty(context, reference);
}

// Empty text stands for no number whether octals are read or not.
bool ZKIsConstantOfEmptyText(const ZKExpression& operand)
{
    const ZKExecValue* value = operand.constantValue();
    if (!value)
        return false;
    const bool isEmptyText = value->is(ZKExecValueType::String)
                                 ? ZKStringIsEmpty(value->string())
                                 : value->is(ZKExecValueType::Name) && ZKNameIsEmpty(value->name());
    return isEmptyText && std::isnan(value->knownNumber(false)) && std::isnan(value->knownNumber(true));
}

ZKTruth ZKCompareOtherOperands(ZKExecutionContext& context, ZKExpression& left, ZKExpression& right,
                               ZKComparison comparison, double leftNumber)
{
    if (isEquality(comparison) && std::isnan(leftNumber)) {
        std::optional<bool> equal = equalToTextOfLocal(context, left, right);
        if (!equal)
            equal = elementEqualToEmpty(context, left, right);
        if (equal)
            return ZKTruthFromBool(*equal == (comparison == ZKComparison::Equal));
    }
    return compareValues(context, left, right, comparison);
}
