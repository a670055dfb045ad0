// The white point and the matrix from linear RGB to XYZ of a colour space given by chromaticities.
#include "graphics/color/calibrated_rgb.h"

namespace {

// A chromaticity completed by the z that makes the three add up to 1.
ZKColorXYZ completed(ZKColorChromaticity chromaticity)
{
    return {chromaticity.x, chromaticity.y, 1 - (chromaticity.x + chromaticity.y)};
}

// The cofactors of the matrix whose columns are r, g and b, transposed and divided by the determinant.
ZKColorMatrix inverted(const ZKColorXYZ& r, const ZKColorXYZ& g, const ZKColorXYZ& b, float determinant)
{
    const float scale = 1 / determinant;
    return {(g.y * b.z - b.y * g.z) * scale, (b.x * g.z - g.x * b.z) * scale, (g.x * b.y - b.x * g.y) * scale,
            (b.y * r.z - r.y * b.z) * scale, (r.x * b.z - b.x * r.z) * scale, (b.x * r.y - r.x * b.y) * scale,
            (r.y * g.z - g.y * r.z) * scale, (g.x * r.z - r.x * g.z) * scale, (r.x * g.y - g.x * r.y) * scale};
}

ZKColorXYZ times(const ZKColorMatrix& m, const ZKColorXYZ& v)
{
    return {m[0] * v.x + m[1] * v.y + m[2] * v.z, m[3] * v.x + m[4] * v.y + m[5] * v.z,
            m[6] * v.x + m[7] * v.y + m[8] * v.z};
}

} // namespace

bool ZKColorSpaceComputeRGBToXYZ(ZKColorChromaticity white, ZKColorChromaticity red, ZKColorChromaticity green,
                                 ZKColorChromaticity blue, ZKColorXYZ& whiteResult, ZKColorMatrix& matrixResult)
{
    const ZKColorXYZ r = completed(red);
    const ZKColorXYZ g = completed(green);
    const ZKColorXYZ b = completed(blue);
    const float determinant =
        b.x * (r.y * g.z - g.y * r.z) + (g.x * (r.z * b.y - r.y * b.z) + r.x * (g.y * b.z - b.y * g.z));
    if (determinant == 0)
        return false;

    // The white point's luminance is computed rather than set to 1, so that it carries the same rounding.
    const float k = 1 / white.y;
    const ZKColorXYZ whitePoint = {white.x * k, white.y * k, k * (1 - (white.x + white.y))};
    const ZKColorXYZ s = times(inverted(r, g, b, determinant), whitePoint);
    matrixResult = {s.x * r.x, s.y * g.x, s.z * b.x, s.x * r.y, s.y * g.y, s.z * b.y, s.x * r.z, s.y * g.z, s.z * b.z};
    whiteResult = whitePoint;
    return true;
}
