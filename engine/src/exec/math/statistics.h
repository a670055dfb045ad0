// The statistics of a list of numbers. Of no numbers each is 0.
#pragma once

#include <span>

// Declares statistics that each reduce a list of doubles to one number, written through the last
// parameter. The list is a span, so it is only borrowed for the call and left unchanged. The
// functions share no state and leave the context untouched, so they can be called in any order.
class ZKExecutionContext;

void ZKMathEvalSum(ZKExecutionContext& context, std::span<const double> numbers, double& result);
void ZKMathEvalArithmeticMean(ZKExecutionContext& context, std::span<const double> numbers, double& result);
void ZKMathEvalMedian(ZKExecutionContext& context, std::span<const double> numbers, double& result);
void ZKMathEvalMin(ZKExecutionContext& context, std::span<const double> numbers, double& result);
void ZKMathEvalMax(ZKExecutionContext& context, std::span<const double> numbers, double& result);
// The sample forms divide by the count less one, the population forms by the count itself.
void ZKMathEvalSampleVariance(ZKExecutionContext& context, std::span<const double> numbers, double& result);
void ZKMathEvalSampleStdDev(ZKExecutionContext& context, std::span<const double> numbers, double& result);
void ZKMathEvalPopulationVariance(ZKExecutionContext& context, std::span<const double> numbers, double& result);
void ZKMathEvalPopulationStdDev(ZKExecutionContext& context, std::span<const double> numbers, double& result);
void ZKMathEvalAverageDeviation(ZKExecutionContext& context, std::span<const double> numbers, double& result);
void ZKMathEvalGeometricMean(ZKExecutionContext& context, std::span<const double> numbers, double& result);
void ZKMathEvalHarmonicMean(ZKExecutionContext& context, std::span<const double> numbers, double& result);
