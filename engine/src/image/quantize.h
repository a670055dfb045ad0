// Reducing 32-bit bitmaps to at most 256 colours: palettes built by median cut, the web cube or a text, and the
// mapping onto a palette with optional error diffusion.
#pragma once

#include "foundation/base.h"
#include "image/bitmap.h"

#include <vector>

// Whether pixels of alpha 0 get an entry of their own after the palette, or take their nearest colour.
enum class ZKTransparentEntry : bool { Omitted, Added };

// With an added transparent entry, which comes after the palette, pixels of alpha 0 take it; the mapping fails when
// there is no room for it.
bool ZKImageBitmapQuantize(const ZKImageBitmap& bitmap, const ZKColor* palette, uint32_t count, ZKDithering dithering,
                           ZKTransparentEntry transparent, ZKImageIndexedBitmapPtr& indexed);

// Every alpha becomes 0 or 255, the error diffused; has-alpha is cleared.
bool ZKImageBitmapDitherAlpha(ZKImageBitmap& bitmap);

// `count` entries (at least 1) by median cut over the pixels that are not fully transparent; black beyond the
// colours found.
bool ZKImagePaletteCreateOptimal(const ZKImageBitmap& bitmap, uint32_t count, std::vector<ZKColor>& palette);
// The 6 by 6 by 6 cube, red varying slowest.
void ZKImagePaletteCreateWebSafe(std::vector<ZKColor>& palette);
// One colour a line; fails for empty text or a line that is not a colour.
bool ZKImagePaletteCreateFromText(ZKStringRef text, std::vector<ZKColor>& palette);

// The lowest index among the entries nearest to the pixel's colour; 0 for an empty palette.
uint32_t ZKImagePaletteFindNearest(uint32_t pixel, const ZKColor* palette, uint32_t count);
