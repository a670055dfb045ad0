// Evaluating the conditions and bounds of control structures, unboxed where the operand allows it.
#pragma once

#include "lang/expression.h"

// Whether the value is "true" in any case. On failure the error is raised and the answer is false.
bool ZKKeywordsEvalCondition(ZKExecutionContext& context, ZKExpression& condition, ZKScriptPosition position,
                             ZKExecError error, bool& result);
bool ZKKeywordsEvalNumber(ZKExecutionContext& context, ZKExpression& operand, ZKScriptPosition position,
                          ZKExecError error, double& result);
