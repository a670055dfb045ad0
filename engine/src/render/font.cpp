// Fonts have not been built yet, so none is ever made. What a null font answers is its real behaviour: metrics of 0
// and a width of 0.
#include "render/font.h"

#include "render/theme_style.h"
#include "support/unavailable.h"

void ZKFontInitialize()
{
    ZKUnavailable("fonts");
}

void ZKFontFinalize()
{
    ZKUnavailable("fonts");
}

bool ZKFontCreate(ZKNameRef, uint32_t, uint32_t, ZKFont*& font)
{
    font = nullptr;
    return ZKUnavailable("fonts");
}

bool ZKFontCreateThemeFont(ZKThemeControlType, uint32_t, uint32_t, ZKFont*& font)
{
    font = nullptr;
    return ZKUnavailable("fonts");
}

ZKFont* ZKFontRetain(ZKFont* font)
{
    if (font)
        ZKUnavailable("fonts");
    return font;
}

void ZKFontRelease(ZKFont* font)
{
    if (font)
        ZKUnavailable("fonts");
}

bool ZKFontIsPrinterFont(const ZKFont* font)
{
    return font && ZKUnavailable("fonts");
}

float ZKFontGetAscent(const ZKFont* font)
{
    if (font)
        ZKUnavailable("fonts");
    return 0;
}

float ZKFontGetDescent(const ZKFont* font)
{
    if (font)
        ZKUnavailable("fonts");
    return 0;
}

int32_t ZKFontMeasureText(const ZKFont* font, ZKStringRef, const ZKGAffineTransform&)
{
    if (font)
        ZKUnavailable("fonts");
    return 0;
}
