// Evaluating the conditions and bounds of control structures, unboxed where the operand allows it.
#pragma once

#include "lang/debugger.h"
#include "lang/execution_context.h"
#include "lang/expression.h"

// The same when a debugger is active, which is offered the failure and may have the condition evaluated again.
bool ZKKeywordsEvalConditionForDebugger(ZKExecutionContext& context, ZKExpression& condition, ZKScriptPosition position,
                                        ZKExecError error, bool& result);

// Whether the value is "true" in any case. On failure the error is raised and the answer is false.
inline bool ZKKeywordsEvalCondition(ZKExecutionContext& context, ZKExpression& condition, ZKScriptPosition position,
                                    ZKExecError error, bool& result)
{
    if (ZKDebuggerIsActive()) [[unlikely]]
        return ZKKeywordsEvalConditionForDebugger(context, condition, position, error, result);
    const ZKTruth truth = condition.evalTruth(context);
    if (truth == ZKTruth::Failed) [[unlikely]]
        return context.fail(error);
    result = truth == ZKTruth::True;
    return true;
}
bool ZKKeywordsEvalNumber(ZKExecutionContext& context, ZKExpression& operand, ZKScriptPosition position,
                          ZKExecError error, double& result);
