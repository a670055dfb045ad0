// The statistics of a list of numbers.
#include "exec/math/statistics.h"

#include "support/numeric.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

using Numbers = std::span<const double>;

// Folds the numbers through ZKMathAccumulate, one at a time and in order, carrying a single
// running state that starts at 0. The last parameter is handed on unchanged at each step; it is
// not a mean for every kind, see ZKMathEvalGeometricMean.
double accumulate(ZKAccumulation kind, Numbers numbers, double mean = 0)
{
    double state = 0;
    std::vector<double> unused;
    for (uint32_t index = 0; index < numbers.size(); ++index)
        ZKMathAccumulate(kind, index, state, unused, numbers[index], mean);
    return state;
}

double sum(Numbers numbers)
{
    // The 0.0 matters: std::accumulate adds in the type of its start value, so a plain 0 would cut
    // each partial sum to an int.
    return std::accumulate(numbers.begin(), numbers.end(), 0.0);
}

// Needs at least one number; the callers test for an empty list first.
double mean(Numbers numbers)
{
    return sum(numbers) / numbers.size();
}

double squaredDeviations(Numbers numbers)
{
    // The list is gone over twice, since the mean must be known before the first deviation is
    // taken.
    return accumulate(ZKAccumulation::SquaredDeviation, numbers, mean(numbers));
}

// Sorts a copy, because the span is a read-only view of the caller's numbers. The list must not be
// empty.
double median(Numbers numbers)
{
    // NaN sorts last, since the order has to be a total one.
    std::vector<double> sorted(numbers.begin(), numbers.end());
    std::sort(sorted.begin(), sorted.end(),
              [](double a, double b) { return a < b || (!std::isnan(a) && std::isnan(b)); });
    const size_t middle = sorted.size() / 2;
    // With an odd count the middle one is the answer: 3, 1, 2 gives 2. With an even count the two
    // around the middle are averaged: 4, 1, 3, 2 gives (2 + 3) / 2 = 2.5.
    return sorted.size() % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

} // namespace

void ZKMathEvalSum(ZKExecutionContext&, Numbers numbers, double& result)
{
    result = numbers.empty() ? 0 : sum(numbers);
}

void ZKMathEvalArithmeticMean(ZKExecutionContext&, Numbers numbers, double& result)
{
    result = numbers.empty() ? 0 : mean(numbers);
}

void ZKMathEvalMedian(ZKExecutionContext&, Numbers numbers, double& result)
{
    result = numbers.empty() ? 0 : median(numbers);
}

void ZKMathEvalMin(ZKExecutionContext&, Numbers numbers, double& result)
{
    // On an empty list min_element returns the end, which must not be dereferenced, so the test
    // has to come first.
    result = numbers.empty() ? 0 : *std::min_element(numbers.begin(), numbers.end());
}

void ZKMathEvalMax(ZKExecutionContext&, Numbers numbers, double& result)
{
    result = numbers.empty() ? 0 : *std::max_element(numbers.begin(), numbers.end());
}

void ZKMathEvalSampleVariance(ZKExecutionContext&, Numbers numbers, double& result)
{
    // The divisor is one less than the count, so three numbers divide by 2; the population form
    // divides by 3.
    result = numbers.empty() ? 0 : squaredDeviations(numbers) / (numbers.size() - 1);
}

void ZKMathEvalSampleStdDev(ZKExecutionContext&, Numbers numbers, double& result)
{
    result = numbers.empty() ? 0 : std::sqrt(squaredDeviations(numbers) / (numbers.size() - 1));
}

void ZKMathEvalPopulationVariance(ZKExecutionContext&, Numbers numbers, double& result)
{
    result = numbers.empty() ? 0 : squaredDeviations(numbers) / numbers.size();
}

void ZKMathEvalPopulationStdDev(ZKExecutionContext&, Numbers numbers, double& result)
{
    result = numbers.empty() ? 0 : std::sqrt(squaredDeviations(numbers) / numbers.size());
}

void ZKMathEvalAverageDeviation(ZKExecutionContext&, Numbers numbers, double& result)
{
    result =
        numbers.empty() ? 0 : accumulate(ZKAccumulation::AbsoluteDeviation, numbers, mean(numbers)) / numbers.size();
}

void ZKMathEvalGeometricMean(ZKExecutionContext&, Numbers numbers, double& result)
{
    // Passes the count, not a mean, in the last argument, and takes the final state as the answer
    // with no division afterwards.
    result = numbers.empty() ? 0 : accumulate(ZKAccumulation::GeometricMean, numbers, numbers.size());
}

void ZKMathEvalHarmonicMean(ZKExecutionContext&, Numbers numbers, double& result)
{
    // The count is divided by the accumulated state, the reverse of the other averages here.
    result = numbers.empty() ? 0 : numbers.size() / accumulate(ZKAccumulation::Reciprocals, numbers);
}
