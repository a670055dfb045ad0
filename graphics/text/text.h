// Drawing and measuring one line of text in one font. Text is UTF-16, and its length is given in bytes. Characters
// that the font lacks come from other fonts. Advances are fractional, and the same under every transform.
#pragma once

#include "graphics/geometry/plane_geometry.h"
#include "graphics/types.h"

// The engine's description of a font. The library itself needs only the platform font, which is not retained.
struct ZKGFont {
    ZKGPlatformFontRef platformFont = nullptr;
    uint32_t size = 0;
    uint32_t fixedAdvance = 0;
    float ascent = 0;
    float descent = 0;
    float leading = 0;
};

// Draws in the fill colour, even when a pattern or a gradient is set. `location` is the left end of the baseline.
void ZKGContextDrawPlatformText(ZKGContextRef, const char16_t* text, uint32_t byteLength, const ZKGFont&,
                                ZKGPoint location, bool rightToLeft = false);

// The advance width. The context may be null.
float ZKGContextMeasurePlatformText(ZKGContextRef, const char16_t* text, uint32_t byteLength, const ZKGFont&,
                                    const ZKGAffineTransform&);

// The bounds of the ink, relative to the left end of the baseline. The context may be null.
bool ZKGContextMeasurePlatformTextImageBounds(ZKGContextRef, const char16_t* text, uint32_t byteLength, const ZKGFont&,
                                              const ZKGAffineTransform&, ZKGRectangle& result);
