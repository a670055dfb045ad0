// Small numeric routines shared by the math functions, colours and sound files.
#include "support/numeric.h"

#include <cmath>
#include <limits>

// Counts from 1 by shifting down one before the remainder and back up after it: with modulus 3, 3
// stays 3 and 4 gives 1. Negative values mirror this, so -4 gives -1.
double ZKMathWrap(double value, double modulus)
{
    modulus = std::abs(modulus);
    return value >= 0 ? std::fmod(value - 1, modulus) + 1 : -(std::fmod(-1 - value, modulus) + 1);
}

// One step of a fold whose state the caller keeps between calls. The kinds that only add need it
// to start at 0; the others start themselves at index 0.
void ZKMathAccumulate(ZKAccumulation kind, uint32_t index, double& state, std::vector<double>& values, double number,
                      double mean)
{
    switch (kind) {
    case ZKAccumulation::Sum:
        state += number;
        break;
    case ZKAccumulation::AbsoluteDeviation:
        state += std::abs(number - mean);
        break;
    case ZKAccumulation::SquaredDeviation:
        state += (number - mean) * (number - mean);
        break;
    case ZKAccumulation::GeometricMean:
        // Taking the root of each factor keeps the running product small: 2 and 8 with a count of
        // 2 give 1.414 * 2.828 = 4.
        state = (index == 0 ? 1 : state) * std::pow(number, 1 / mean);
        break;
    case ZKAccumulation::Reciprocals:
        state += 1 / number;
        break;
    case ZKAccumulation::Maximum:
        if (index == 0 || number > state)
            state = number;
        break;
    case ZKAccumulation::Minimum:
        if (index == 0 || number < state)
            state = number;
        break;
    case ZKAccumulation::Values:
        if (index >= values.size())
            values.resize(index + 1);
        values[index] = number;
        break;
    }
}

int64_t ZKTruncateToInt64(double number)
{
    // A double holds 2^63 exactly but not the last int64_t, hence the bound one past it and the >=
    // test.
    constexpr double kPastLast = 9223372036854775808.0; // 2^63
    if (std::isnan(number))
        return 0;
    if (number >= kPastLast)
        return std::numeric_limits<int64_t>::max();
    if (number <= -kPastLast)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(std::trunc(number));
}

uint64_t ZKTruncateToUInt64(double number)
{
    constexpr double kPastSignedLast = 9223372036854775808.0; // 2^63
    constexpr double kPastLast = 18446744073709551616.0;      // 2^64
    // Negated so that not a number also takes the signed path and gives 0.
    if (!(number >= kPastSignedLast))
        return static_cast<uint64_t>(ZKTruncateToInt64(number));
    return number >= kPastLast ? std::numeric_limits<uint64_t>::max() : static_cast<uint64_t>(std::trunc(number));
}
