// The blur of shadows and glows: three box passes along each axis, whatever the radius.
#pragma once

#include "graphics/raster/raster_bitmap.h"

// The share `spread` of each radius is a hard dilation, and the rest a blur. The result is larger than the source by
// the radii, rounded up. Its pixels are borrowed until the next call. Fails for absurd radii.
std::optional<ZKGMask> ZKGBlurMask(const ZKGMask& source, float radiusX, float radiusY, float spread);
