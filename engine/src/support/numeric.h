// Small numeric routines shared by the interpreter, the math functions, colours and sound files.
#pragma once

#include <cstdint>
#include <vector>

constexpr double ZKUnitFromUInt16(uint16_t value)
{
    return value / static_cast<double>(UINT16_MAX);
}

constexpr uint16_t ZKUInt16FromUnit(double value)
{
    return static_cast<uint16_t>(value * UINT16_MAX);
}

// The number truncated toward zero and held at the ends of the 64-bit range, where a plain conversion would be
// undefined; not a number gives 0. The unsigned form covers the whole unsigned range, and a negative number keeps its
// two's complement.
int64_t ZKTruncateToInt64(double number);
uint64_t ZKTruncateToUInt64(double number);

// Whether the number is a whole number that an int32_t holds, which is then `whole`.
inline bool ZKNumberIsWholeInt32(double value, int32_t& whole)
{
    if (!(value >= INT32_MIN && value <= INT32_MAX))
        return false;
    whole = static_cast<int32_t>(value);
    return whole == value;
}

// The wrap operator: like a remainder, but counting from 1.
double ZKMathWrap(double value, double modulus);

// What a statistics function gathers from each of its numbers.
enum class ZKAccumulation {
    Sum,
    AbsoluteDeviation,
    SquaredDeviation,
    GeometricMean,
    Reciprocals,
    Maximum,
    Minimum,
    Values
};

// Takes in the number at `index`. `mean` is the mean for the deviations, and the count for the geometric mean.
void ZKMathAccumulate(ZKAccumulation kind, uint32_t index, double& state, std::vector<double>& values, double number,
                      double mean);
