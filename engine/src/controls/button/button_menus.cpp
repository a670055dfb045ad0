// Buttons have not been built yet. The control factory makes none, so these are reached only through a cast.
#include "controls/button/button.h"
#include "support/unavailable.h"

void ZKButton::activate(uint32_t)
{
    ZKUnavailable("buttons");
}

bool ZKButton::isCascade() const
{
    return ZKUnavailable("buttons");
}

ZKStack* ZKButton::menuStack() const
{
    ZKUnavailable("button menus");
    return nullptr;
}

bool ZKButton::prepareMenu(bool)
{
    return ZKUnavailable("button menus");
}
