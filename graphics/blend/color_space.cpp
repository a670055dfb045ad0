/*
 * Derives the matrix of an RGB space from the chromaticities of its white point and primaries. The
 * primaries become the columns of a matrix, whose inverse, built from cofactors, turns the white
 * point into one strength per primary. Those strengths then scale the columns.
 */
#include "graphics/blend/color_space.h"

#include <cstddef>

namespace {

constexpr size_t kAxes = 3;

float completeZ(ZKChromaticity point)
{
    return 1 - (point.x + point.y);
}

// Wrapping the indices round gives the cofactor its sign, so no alternating minus is needed: row
// 0, column 1 yields m[1][2] * m[2][0] - m[1][0] * m[2][2].
float cofactor(const ZKColorMatrix& m, size_t row, size_t column)
{
    auto at = [&](size_t down, size_t across) { return m[(row + down) % kAxes][(column + across) % kAxes]; };
    return at(1, 1) * at(2, 2) - at(1, 2) * at(2, 1);
}

} // namespace

bool ZKColorSpaceComputeRGBToXYZ(ZKChromaticity white, ZKChromaticity red, ZKChromaticity green, ZKChromaticity blue,
                                 ZKColorVector& whiteXYZ, ZKColorMatrix& matrix)
{
    const ZKColorMatrix primaries = {{
        {red.x, green.x, blue.x},
        {red.y, green.y, blue.y},
        {completeZ(red), completeZ(green), completeZ(blue)},
    }};
    const float determinant =
        blue.x * cofactor(primaries, 0, 2) + (green.x * cofactor(primaries, 0, 1) + red.x * cofactor(primaries, 0, 0));
    if (determinant == 0)
        return false;

    // Scales the white point to a Y of 1: (0.3127, 0.3290) becomes about (0.950, 1, 1.089).
    const float k = 1 / white.y;
    whiteXYZ = {white.x * k, white.y * k, k * completeZ(white)};

    // Each primary is scaled so that the three add up to the white point.
    for (size_t column = 0; column < kAxes; ++column) {
        // The inverse is the transposed cofactors over the determinant, hence the sum down the
        // rows.
        float strength = 0;
        for (size_t row = 0; row < kAxes; ++row)
            strength += cofactor(primaries, row, column) * (1 / determinant) * whiteXYZ[row];
        for (size_t row = 0; row < kAxes; ++row)
            matrix[row][column] = strength * primaries[row][column];
    }
    return true;
}
