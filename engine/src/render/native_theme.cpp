#include "render/native_theme.h"

#include "render/theme.h"
#include "support/unavailable.h"

std::unique_ptr<ZKTheme> ZKMacThemeCreate()
{
    ZKUnavailable("the native theme");
    return nullptr;
}

bool ZKMacThemeDraw(ZKGContextRef, ZKThemeDrawKind, const ZKThemeDrawRecord&)
{
    return ZKUnavailable("the native theme");
}
