// What the comparison operators and the plain "is" share: two operands compared as numbers where both are at hand
// unboxed, and otherwise by the rules of the logic operations.
#pragma once

#include "lang/expression.h"

enum class ZKComparison : uint8_t { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual };

// The left operand is evaluated first. A failing operand raises 198 or 199.
ZKTruth ZKCompareOperands(ZKExecutionContext& context, ZKExpression& left, ZKExpression& right,
                          ZKComparison comparison);
