// The menu bar of the desktop, made from a menu bar group. It has not been built yet.
#include "desktop/native_menus.h"

#include "support/unavailable.h"

void ZKNativeMenubarUpdate()
{
    ZKUnavailable("native menus");
}

void ZKNativeMenusFinalize()
{
    ZKUnavailable("native menus");
}

void ZKHandleMenuUpdate(ZKPlatformMenu*)
{
    ZKUnavailable("native menus");
}

void ZKHandleMenuSelect(ZKPlatformMenu*, uint32_t)
{
    ZKUnavailable("native menus");
}
