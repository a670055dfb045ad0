// Drawing a frame of video, as the media back end hands it over, scaled into a rectangle of the card.
#pragma once

#include "support/geometry.h"

#include <cstdint>
#include <vector>

class ZKGraphicsContext;

// Whether a frame is drawn as it comes, or turned left for right first, in place.
enum class ZKFrameMirroring : bool { AsCaptured, Mirrored };

// The pixels are rows of `width` premultiplied 32-bit pixels with alpha on top. Nothing is drawn into an empty
// rectangle.
void ZKDrawVideoFrame(ZKGraphicsContext& context, std::vector<uint32_t>& pixels, uint32_t width, uint32_t height,
                      const ZKRectangle& into, ZKFrameMirroring mirroring);
