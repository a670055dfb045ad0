// The base theme, which draws nothing and has no settings of its own.
#include "render/theme.h"

#include "foundation/string.h"

ZKRef<ZKStringRef> ZKTheme::getThemePropString(ZKThemeProperty) const
{
    return ZKRetain(kZKEmptyString);
}
