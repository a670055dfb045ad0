// The library's side of the font system: the platform font, a typeface at a size, and the outlines of its glyphs as
// the raster kit draws them. The typefaces and faces themselves come from the font plug-in (text_library.h).
#pragma once

#include "graphics/geometry/path_store.h"
#include "graphics/text/platform_font.h"
#include "graphics/text/text_library.h"

// The outline in ems, with y downwards; empty when the glyph has none. Unless `pixelSize` is 0, its horizontal
// strokes are fitted to pixels of that size.
ZKGPathStore ZKGFaceGetOutline(ZKGFace&, uint32_t glyph, double pixelSize = 0);

struct __ZKGPlatformFont {
    std::shared_ptr<ZKGTypeface> typeface;
    float size;
    uint32_t references = 1;
};

// Shuts the font system down, if it was started. Fonts that are still held remain usable.
void ZKGPlatformTextFinalize();
