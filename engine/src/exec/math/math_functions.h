// The numeric functions. Angles are in radians.
#pragma once

#include "foundation/base.h"

// Declares the numeric functions that work on plain doubles, plus a conversion of number text
// between bases. Each call is independent: it takes its operands by value, writes its answer
// through the last reference parameter and returns nothing. Failures are reported through the
// execution context, so a caller has to look there before using the answer. The basic rounding and
// trigonometric functions leave the context untouched, and the rounding to a number of places is
// built on two of them.
class ZKExecutionContext;

void ZKMathEvalAbs(ZKExecutionContext& context, double x, double& result);
// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
void ZKMathEvalRound(ZKExecutionContext& context, double x, double& result);
// Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
void ZKMathEvalStatRound(ZKExecutionContext& context, double x, double& result);
void ZKMathEvalTrunc(ZKExecutionContext& context, double x, double& result);
void ZKMathEvalFloor(ZKExecutionContext& context, double x, double& result);
void ZKMathEvalCeil(ZKExecutionContext& context, double x, double& result);
void ZKMathEvalAtan(ZKExecutionContext& context, double x, double& result);
void ZKMathEvalCos(ZKExecutionContext& context, double x, double& result);
void ZKMathEvalSin(ZKExecutionContext& context, double x, double& result);
void ZKMathEvalTan(ZKExecutionContext& context, double x, double& result);

// These fail outside their domain, and on overflow.
void ZKMathEvalAcos(ZKExecutionContext& context, double x, double& result);
void ZKMathEvalAsin(ZKExecutionContext& context, double x, double& result);
void ZKMathEvalExp(ZKExecutionContext& context, double x, double& result);
void ZKMathEvalExp1(ZKExecutionContext& context, double x, double& result);
void ZKMathEvalExp2(ZKExecutionContext& context, double x, double& result);
void ZKMathEvalExp10(ZKExecutionContext& context, double x, double& result);
void ZKMathEvalLn(ZKExecutionContext& context, double x, double& result);
void ZKMathEvalLn1(ZKExecutionContext& context, double x, double& result);
void ZKMathEvalLog2(ZKExecutionContext& context, double x, double& result);
void ZKMathEvalLog10(ZKExecutionContext& context, double x, double& result);
void ZKMathEvalSqrt(ZKExecutionContext& context, double x, double& result);

// Places may be negative, which rounds to tens, hundreds and so on.
void ZKMathEvalRoundToPrecision(ZKExecutionContext& context, double x, double places, double& result);
void ZKMathEvalStatRoundToPrecision(ZKExecutionContext& context, double x, double places, double& result);
void ZKMathEvalAtan2(ZKExecutionContext& context, double y, double x, double& result);
void ZKMathEvalAnnuity(ZKExecutionContext& context, double rate, double periods, double& result);
void ZKMathEvalCompound(ZKExecutionContext& context, double rate, double periods, double& result);

// A whole number from 1 to the bound.
void ZKMathEvalRandom(ZKExecutionContext& context, double bound, double& result);
// Both bases must lie from 2 to 36, and the magnitude has to fit in 32 unsigned bits.
void ZKMathEvalBaseConvert(ZKExecutionContext& context, ZKStringRef text, int32_t fromBase, int32_t toBase,
                           ZKStringRef& result);
