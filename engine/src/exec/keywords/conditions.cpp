// Evaluating the conditions and bounds of control structures, unboxed where the operand allows it.
#include "exec/keywords/conditions.h"

#include "lang/debugger.h"
#include "lang/unboxed.h"

bool ZKKeywordsEvalConditionForDebugger(ZKExecutionContext& context, ZKExpression& condition, ZKScriptPosition position,
                                        ZKExecError error, bool& result)
{
    return context.tryEvalCondition(condition, position, error, result);
}

bool ZKKeywordsEvalNumber(ZKExecutionContext& context, ZKExpression& operand, ZKScriptPosition position,
                          ZKExecError error, double& result)
{
    if (ZKDebuggerIsActive()) [[unlikely]]
        return context.tryEvalExprAsDouble(operand, position, error, result);
    const double number = ZKReadNumber(context, operand);
    if (!std::isnan(number)) [[likely]] {
        result = number;
        return true;
    }
    if (context.hasFailed())
        return context.fail(error);
    // NaN itself, or a value that is no number yet, such as text.
    const ZKExecValue other = ZKExpression::takeOtherValue();
    if (other.is(ZKExecValueType::Double) || context.convert(other, result)) {
        result = other.is(ZKExecValueType::Double) ? other.real() : result;
        return true;
    }
    return context.fail(error);
}
