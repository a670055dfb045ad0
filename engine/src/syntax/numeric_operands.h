// Reading the operands of arithmetic with nothing boxed where the operand is a number, and with the value already
// evaluated where it is not, so that no operand is evaluated twice.
#pragma once

#include "lang/unboxed.h"

// On failure the code is raised at the operand.
bool ZKConvertOtherToNumber(ZKExecutionContext& context, const ZKExpression& operand, ZKExecError code, double& number);
bool ZKConvertOtherToNumberOrArray(ZKExecutionContext& context, const ZKExpression& operand, ZKExecError code,
                                   double& number, ZKExecValue& array);

[[gnu::always_inline]] inline bool ZKEvalNumberOperand(ZKExecutionContext& context, ZKExpression& operand,
                                                       ZKExecError code, double& number)
{
    number = ZKReadNumber(context, operand);
    return !std::isnan(number) || ZKConvertOtherToNumber(context, operand, code, number);
}

// An operand that is an array is left in `array`, and one that is a number leaves it None.
[[gnu::always_inline]] inline bool ZKEvalNumberOrArrayOperand(ZKExecutionContext& context, ZKExpression& operand,
                                                              ZKExecError code, double& number, ZKExecValue& array)
{
    number = ZKReadNumber(context, operand);
    return !std::isnan(number) || ZKConvertOtherToNumberOrArray(context, operand, code, number, array);
}

// The value of an operand, borrowed where it lies unless evaluating `later` might change it.
const ZKExecValue* ZKEvalValueOperand(ZKExecutionContext& context, ZKExpression& operand, const ZKExpression* later,
                                      ZKExecError code, ZKExecValue& storage);
// The same, except that a number is had without boxing.
const ZKExecValue* ZKEvalNumberOrValueOperand(ZKExecutionContext& context, ZKExpression& operand,
                                              const ZKExpression* later, ZKExecError code, ZKExecValue& storage);
