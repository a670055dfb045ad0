// Font records: one shared, counted record for each name, style and size. The font system that would find each
// record's platform font, and so measure and draw with it, has not been built yet: every record is one for which no
// platform font was found, whose metrics are 0. Measuring or drawing with one says that the font system is missing.
#include "render/font.h"

#include "foundation/name.h"
#include "render/theme_style.h"
#include "support/global.h"
#include "support/unavailable.h"

#include <algorithm>
#include <vector>

class ZKFont {
public:
    ZKFont(ZKNameRef name, uint32_t style, uint32_t size)
        : m_name(ZKRef<ZKNameRef>::retain(name)), m_style(style), m_size(size)
    {}

    // Names are interned, so the same name is the same handle.
    bool hasKey(ZKNameRef name, uint32_t style, uint32_t size) const
    {
        return m_name.get() == name && m_style == style && m_size == size;
    }

    void retain() { ++m_count; }
    // Answers whether that was the last reference.
    bool release() { return --m_count == 0; }

    ZKNameRef name() const { return m_name.get(); }
    uint32_t style() const { return m_style; }
    uint32_t size() const { return m_size; }

private:
    uint32_t m_count = 1;
    ZKRef<ZKNameRef> m_name;
    uint32_t m_style;
    uint32_t m_size;
};

namespace {

// Newest first.
struct FontRecords {
    std::vector<ZKFont*> fonts;
};
ZK_GLOBAL FontRecords gFontRecords;

// What would come from the platform font; a record without one has none.
float unavailableMetric(const ZKFont* font)
{
    if (font)
        ZKUnavailable("fonts");
    return 0;
}

} // namespace

void ZKFontInitialize()
{
    gFontRecords.fonts.clear();
}

// Every record is freed by its last release.
void ZKFontFinalize() {}

bool ZKFontCreate(ZKNameRef name, uint32_t style, uint32_t size, ZKFont*& font)
{
    auto found = std::find_if(gFontRecords.fonts.begin(), gFontRecords.fonts.end(),
                              [&](const ZKFont* each) { return each->hasKey(name, style, size); });
    if (found != gFontRecords.fonts.end()) {
        font = ZKFontRetain(*found);
        return true;
    }
    font = new ZKFont(name, style, size);
    gFontRecords.fonts.insert(gFontRecords.fonts.begin(), font);
    return true;
}

bool ZKFontCreateThemeFont(ZKThemeControlType type, uint32_t, uint32_t state, ZKFont*& font)
{
    const ZKThemeFont themeFont = ZKMacGetThemeFont(type, state);
    return themeFont.name && ZKFontCreate(themeFont.name, 0, themeFont.size, font);
}

ZKFont* ZKFontRetain(ZKFont* font)
{
    if (font)
        font->retain();
    return font;
}

void ZKFontRelease(ZKFont* font)
{
    if (!font || !font->release())
        return;
    std::erase(gFontRecords.fonts, font);
    delete font;
}

ZKNameRef ZKFontGetName(const ZKFont* font)
{
    return font ? font->name() : nullptr;
}

uint32_t ZKFontGetStyle(const ZKFont* font)
{
    return font ? font->style() : 0;
}

uint32_t ZKFontGetSize(const ZKFont* font)
{
    return font ? font->size() : 0;
}

// Only a font with a platform font made for printing is one.
bool ZKFontIsPrinterFont(const ZKFont*)
{
    return false;
}

float ZKFontGetAscent(const ZKFont* font)
{
    return unavailableMetric(font);
}

float ZKFontGetDescent(const ZKFont* font)
{
    return unavailableMetric(font);
}

int32_t ZKFontMeasureText(const ZKFont* font, ZKStringRef, const ZKGAffineTransform&)
{
    return static_cast<int32_t>(unavailableMetric(font));
}
