// Converting decoded pixels from the colour space that an image file describes to the display's sRGB.
#pragma once

#include "image/bitmap.h"

#include <memory>

enum class ZKColorSpaceKind : uint32_t { Calibrated = 1, SRGB = 2, ICCProfile = 3 };

struct ZKColorSpaceInfo {
    ZKColorSpaceKind kind = ZKColorSpaceKind::SRGB;
    // Calibrated: chromaticities, and the file's gamma (0.45455 for a 2.2 display curve).
    double whiteX = 0, whiteY = 0;
    double redX = 0, redY = 0;
    double greenX = 0, greenY = 0;
    double blueX = 0, blueY = 0;
    double gamma = 0;
    // sRGB.
    int32_t intent = 0;
    // ICC profile; borrowed for the length of the create call.
    const uint8_t* profile = nullptr;
    uint32_t profileLength = 0;
};

struct ZKColorTransform;
struct ZKColorTransformDeleter {
    void operator()(ZKColorTransform* transform) const;
};
using ZKColorTransformPtr = std::unique_ptr<ZKColorTransform, ZKColorTransformDeleter>;

// Null when the description makes no colour space with RGB or CMYK samples.
ZKColorTransformPtr ZKColorTransformCreate(const ZKColorSpaceInfo& info);

// Whether the transform reads CMYK pixels: C, M, Y and K from the lowest byte up.
bool ZKColorTransformIsCMYK(const ZKColorTransform& transform);

// Converts the colours in place. Alpha stays, except that converted CMYK pixels become opaque. The bitmap is left
// as it was on failure.
bool ZKColorTransformApply(const ZKColorTransform& transform, ZKImageBitmap& bitmap);
