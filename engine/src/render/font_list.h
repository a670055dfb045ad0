// The engine's font list, which finds the installed font for a name, a size and a text style, and the lists of fonts
// that scripts can ask for.
#pragma once

#include "foundation/base.h"
#include "foundation/ref.h"
#include "graphics/text/platform_font.h"

enum class ZKCharset : uint8_t;

// An entry of the list. It lasts until the list is deleted. Its platform font is found when it is first asked for:
// finding one starts the font system, which a script that never measures or draws text has no need of.
class ZKMacFont {
public:
    // An entry that finds its font by name, size and text style.
    ZKMacFont(ZKNameRef name, uint16_t size, uint16_t textStyle);
    // An entry that holds a font already made.
    ZKMacFont(ZKGOwnedPlatformFont font, ZKNameRef name, uint16_t size);

    ZKNameRef name() const { return m_name.get(); }
    uint16_t size() const { return m_size; }
    uint16_t textStyle() const { return m_textStyle; }
    // Null when no font could be made.
    ZKGPlatformFontRef font() const;
    ZKGFontMetrics metrics() const;

private:
    void find() const;

    ZKRef<ZKNameRef> m_name;
    uint16_t m_size = 0;
    uint16_t m_textStyle = 0;
    mutable bool m_found = false;
    mutable ZKGOwnedPlatformFont m_font;
    mutable ZKGFontMetrics m_metrics;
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
