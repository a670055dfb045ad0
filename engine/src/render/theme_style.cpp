// The fonts and colours of the native theme, which has not been built yet.
#include "render/theme_style.h"

#include "support/unavailable.h"

ZKThemeFont ZKMacGetThemeFont(ZKThemeControlType, uint32_t)
{
    ZKUnavailable("the native theme");
    return {nullptr, 0};
}

bool ZKMacGetThemeColor(ZKThemeControlType, uint32_t, uint32_t, ZKThemeColorKind, ZKColor&)
{
    return ZKUnavailable("the native theme");
}
