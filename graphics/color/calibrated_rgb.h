// The white point and the matrix from linear RGB to XYZ of a colour space given by chromaticities.
#pragma once

#include <array>

struct ZKColorChromaticity {
    float x = 0;
    float y = 0;
};

struct ZKColorXYZ {
    float x = 0;
    float y = 0;
    float z = 0;
};

// Nine entries in row order: the rows give X, Y and Z, and the columns are red, green and blue.
using ZKColorMatrix = std::array<float, 9>;

// False, with nothing written, when the primaries do not span the colours (two alike, or all three on one line). The
// white point's y must not be 0.
bool ZKColorSpaceComputeRGBToXYZ(ZKColorChromaticity white, ZKColorChromaticity red, ZKColorChromaticity green,
                                 ZKColorChromaticity blue, ZKColorXYZ& whiteResult, ZKColorMatrix& matrixResult);
