// Reading the operands of arithmetic with nothing boxed where the operand is a number, and with the value already
// evaluated where it is not, so that no operand is evaluated twice.
#include "syntax/numeric_operands.h"

#include "lang/value_hints.h"

bool ZKConvertOtherToNumber(ZKExecutionContext& context, const ZKExpression& operand, ZKExecError code, double& number)
{
    if (context.hasFailed())
        return context.failAt(operand.position(), code);
    const ZKExecValue other = ZKExpression::takeOtherValue();
    if (other.is(ZKExecValueType::Double)) {
        number = other.real();
        return true;
    }
    return context.convert(other, number) || context.failAt(operand.position(), code, ZKNotANumberHint(context, other));
}

bool ZKConvertOtherToNumberOrArray(ZKExecutionContext& context, const ZKExpression& operand, ZKExecError code,
                                   double& number, ZKExecValue& array)
{
    if (context.hasFailed())
        return context.failAt(operand.position(), code);
    ZKExecValue other = ZKExpression::takeOtherValue();
    if (!context.coerceToNumberOrArray(other))
        return context.failAt(operand.position(), code, ZKNotANumberHint(context, other));
    if (other.is(ZKExecValueType::Double))
        number = other.real();
    else
        array = std::move(other);
    return true;
}

const ZKExecValue* ZKEvalValueOperand(ZKExecutionContext& context, ZKExpression& operand, const ZKExpression* later,
                                      ZKExecError code, ZKExecValue& storage)
{
    if (const ZKExecValue* value = operand.borrow(context)) {
        if (!later || later->isPure())
            return value;
        storage = *value;
        return &storage;
    }
    operand.eval(context, storage);
    if (context.hasFailed()) {
        context.raiseErrorAt(operand.position(), code);
        return nullptr;
    }
    return &storage;
}

const ZKExecValue* ZKEvalNumberOrValueOperand(ZKExecutionContext& context, ZKExpression& operand,
                                              const ZKExpression* later, ZKExecError code, ZKExecValue& storage)
{
    if (const ZKExecValue* value = operand.borrow(context)) {
        if (!later || later->isPure())
            return value;
        storage = *value;
        return &storage;
    }
    const double number = operand.evalNumber(context);
    if (!std::isnan(number)) {
        storage.set(number);
        return &storage;
    }
    if (context.hasFailed()) {
        context.raiseErrorAt(operand.position(), code);
        return nullptr;
    }
    storage = ZKExpression::takeOtherValue();
    return &storage;
}
