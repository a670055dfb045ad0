// The fonts installed on the machine. Names and paths are UTF-8. The font system starts when the first of these
// functions needs it, and needs no display.
#pragma once

#include "graphics/graphics_ref.h"
#include "graphics/text/text_library.h"

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The name is a family, a full name such as "DejaVu Sans Bold" or a PostScript name; the traits add to what it says.
// A name that is not installed gives the nearest font that is. The size is in user-space units.
bool ZKGPlatformFontCreate(std::string_view name, float size, ZKGFontTraits, ZKGPlatformFontRef& result);
ZKGPlatformFontRef ZKGPlatformFontRetain(ZKGPlatformFontRef);
void ZKGPlatformFontRelease(ZKGPlatformFontRef);

float ZKGPlatformFontGetSize(ZKGPlatformFontRef);
ZKGFontMetrics ZKGPlatformFontGetMetrics(ZKGPlatformFontRef);
ZKGFontTraits ZKGPlatformFontGetTraits(ZKGPlatformFontRef);
std::string ZKGPlatformFontGetDisplayName(ZKGPlatformFontRef);
// The file that holds the font, and the font's index in it.
std::string ZKGPlatformFontGetFile(ZKGPlatformFontRef, uint32_t& faceIndex);

// Whether the font's face covers the characters of a language, by Fontconfig's reckoning ("en", "ja", "zh-cn", ...).
bool ZKGPlatformFontSupportsLanguage(ZKGPlatformFontRef, const char* language);

// The display name of every installed font, sorted and without repeats.
std::vector<std::string> ZKGPlatformFontListNames();

// Makes the fonts in a file available to this process, or withdraws them. Existing fonts keep their faces.
bool ZKGPlatformFontRegisterFile(const std::string& path);
bool ZKGPlatformFontUnregisterFile(const std::string& path);

struct ZKGGlyph {
    uint32_t id = 0;
    // From the left end of the line's baseline, with y downwards.
    double x = 0;
    double y = 0;
};

// A stretch of a line that has one font and one direction. It lasts only for the call that it is passed to.
struct ZKGGlyphRun {
    std::u16string_view characters;
    std::span<const uint16_t> clusters; // For each character, the first glyph of its cluster.
    std::span<const ZKGGlyph> glyphs;
    ZKGPlatformFontRef font = nullptr;
};

// Lays a line out and visits its runs from left to right, for devices that draw glyphs themselves.
bool ZKGPlatformFontLayoutRuns(ZKGPlatformFontRef, std::u16string_view text,
                               const std::function<void(const ZKGGlyphRun&)>& visit);
