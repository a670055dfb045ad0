// Reading numbers from operands with no boxing and, for locals and literals, with no virtual call either.
#pragma once

#include "lang/literal.h"
#include "lang/variable_reference.h"

// The value of a local without keys where it lies, as evaluating it would give it; null for any other operand.
[[gnu::always_inline]] inline const ZKExecValue* ZKPeekSlotValue(const ZKExecutionContext& context,
                                                                 const ZKExpression& operand)
{
    if (operand.shape() != ZKExpression::Shape::Slot || !context.slots())
        return nullptr;
    return &context.slots()[static_cast<const ZKVariableReference&>(operand).slotIndex()].value();
}

// Which number of a local the peeks read: only one that it holds unboxed, or also the number that its text is known
// to spell, as reading the local would answer it, so that a parameter passed as the literal "3" takes the quick way
// through arithmetic too.
enum class ZKLocalNumber : bool { Unboxed, Known };

// The number that a local's value is known to spell. A name, such as that of a parameter passed as the literal 3, has
// its number where it lies in its string, unless octals are read, which its number did not heed.
[[gnu::always_inline]] inline double ZKKnownNumberOfLocal(const ZKExecValue& value, bool convertOctals)
{
    double number;
    if (value.is(ZKExecValueType::Name) && !convertOctals) {
        const ZKStringRef spelling = value.name()->string;
        if (spelling && ZKStringGetNumericValue(spelling, number))
            return number;
    }
    return value.knownNumber(convertOctals);
}

// Whether the operand is a literal or a local, whose number the peeks read: false for any other operand, which has to
// be evaluated. For one that is, `number` is the literal's, or the local's as `Reading` says, or else kZKNoNumber.
template <ZKLocalNumber Reading>
[[gnu::always_inline]] inline bool ZKPeekNumberOf(const ZKExecutionContext& context, const ZKExpression& operand,
                                                  double& number)
{
    switch (operand.shape()) {
    case ZKExpression::Shape::Slot: {
        const ZKVariable* slots = context.slots();
        const ZKExecValue* value =
            slots ? &slots[static_cast<const ZKVariableReference&>(operand).slotIndex()].value() : nullptr;
        if constexpr (Reading == ZKLocalNumber::Known)
            number = value ? ZKKnownNumberOfLocal(*value, context.convertOctals()) : kZKNoNumber;
        else
            number = value && value->is(ZKExecValueType::Double) ? value->real() : kZKNoNumber;
        return true;
    }
    case ZKExpression::Shape::NumberLiteral:
        number = static_cast<const ZKLiteral&>(operand).number();
        return true;
    case ZKExpression::Shape::Other:
    case ZKExpression::Shape::Grouping:
        break;
    }
    return false;
}

// The number of a literal, or of a local that holds one unboxed. Otherwise kZKNoNumber, with nothing evaluated.
[[gnu::always_inline]] inline double ZKPeekNumber(const ZKExecutionContext& context, const ZKExpression& operand)
{
    double number = kZKNoNumber;
    ZKPeekNumberOf<ZKLocalNumber::Unboxed>(context, operand, number);
    return number;
}

// The same, and also the number that the text of a local is known to spell.
[[gnu::always_inline]] inline double ZKPeekKnownNumber(const ZKExecutionContext& context, const ZKExpression& operand)
{
    double number = kZKNoNumber;
    ZKPeekNumberOf<ZKLocalNumber::Known>(context, operand, number);
    return number;
}

// Adds the brackets' own line to the error of what they hold.
[[gnu::cold]] void ZKRaiseGroupingError(ZKExecutionContext& context);

// The number of what brackets hold, which the brackets' own evalNumber answers too: an operator reads it so with one
// virtual call rather than two.
[[gnu::always_inline]] inline double ZKReadGroupedNumber(ZKExecutionContext& context, ZKOperator& grouping)
{
    ZKExpression* inner = grouping.rightOperand();
    if (!inner) [[unlikely]]
        return grouping.evalNumber(context);
    const double number = inner->evalNumber(context);
    if (std::isnan(number) && context.hasFailed()) [[unlikely]]
        ZKRaiseGroupingError(context);
    return number;
}

// Answers as ZKExpression::evalNumber does.
[[gnu::always_inline]] inline double ZKReadNumber(ZKExecutionContext& context, ZKExpression& operand)
{
    switch (operand.shape()) {
    case ZKExpression::Shape::NumberLiteral:
    case ZKExpression::Shape::Slot:
        if (const double number = ZKPeekKnownNumber(context, operand); !std::isnan(number))
            return number;
        break;
    case ZKExpression::Shape::Grouping:
        return ZKReadGroupedNumber(context, static_cast<ZKOperator&>(operand));
    case ZKExpression::Shape::Other:
        break;
    }
    return operand.evalNumber(context);
}
