// Calibrated RGB colour spaces.
#pragma once

#include <array>

struct ZKChromaticity {
    float x = 0;
    float y = 0;
};

using ZKColorVector = std::array<float, 3>;
// Rows X, Y and Z, each with the columns red, green and blue.
using ZKColorMatrix = std::array<ZKColorVector, 3>;

// Gives the white point as XYZ, and the matrix from linear RGB to XYZ. False, with nothing written, when the primaries
// lie on one line. The white point's y must not be 0.
bool ZKColorSpaceComputeRGBToXYZ(ZKChromaticity white, ZKChromaticity red, ZKChromaticity green, ZKChromaticity blue,
                                 ZKColorVector& whiteXYZ, ZKColorMatrix& matrix);
