// The engine's font list, which finds the installed font for a name, a size and a text style, and the lists of fonts
// that scripts can ask for.
#pragma once

#include "foundation/base.h"
#include "graphics/text/platform_font.h"

enum class ZKCharset : uint8_t;

// An entry of the list. It lasts until the list is deleted.
struct ZKMacFont {
    ZKGOwnedPlatformFont font; // Null when no font could be made.
    uint16_t size = 0;
    ZKGFontMetrics metrics;
};

// Names are compared without regard to case, and count up to their first comma. A size of 0 matches any entry of the
// name.
const ZKMacFont& ZKMacFontListFind(ZKNameRef name, uint16_t size, uint16_t textStyle);
const ZKMacFont& ZKMacFontListFindForPlatformFont(ZKGPlatformFontRef font);
void ZKMacFontListDelete();

// One to a line.
bool ZKMacListFontNames(ZKListRef& names);
// Always empty, since every font is scalable.
bool ZKMacListFontSizes(ZKStringRef name, ZKListRef& sizes);
bool ZKMacListFontStyles(ZKStringRef name, uint16_t size, ZKListRef& styles);

// The character set of the script that the font is made for: the Chinese, Japanese or Korean one when it covers
// that language, else the default one when it covers English, else the first other language that it covers.
ZKCharset ZKMacGetFontCharset(ZKStringRef name);

// The fonts are available to this process only, whatever `globally` says.
bool ZKMacRegisterFontFile(ZKStringRef path, bool globally);
bool ZKMacUnregisterFontFile(ZKStringRef path, bool globally);
