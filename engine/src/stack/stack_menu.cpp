// A stack shown as a button's menu. That needs the window's input, which is not built yet; the stack keeps only the
// list of buttons that show it.
#include "stack/card.h"
#include "stack/group.h"
#include "stack/stack.h"
#include "support/unavailable.h"

namespace {

constexpr const char* kMenus = "stacks shown as menus";

} // namespace

void ZKStack::registerMenuOwner(ZKButton* button)
{
    if (std::find(m_menuOwners.begin(), m_menuOwners.end(), button) == m_menuOwners.end())
        m_menuOwners.push_back(button);
}

void ZKStack::unregisterMenuOwner(const ZKButton* button)
{
    std::erase(m_menuOwners, button);
}

void ZKStack::setupAsMenu(std::vector<ZKControl*>, uint16_t, uint16_t)
{
    ZKUnavailable(kMenus);
}

void ZKStack::setMenuItemAnchor(uint32_t, int16_t fallback)
{
    m_menuItemAnchor = fallback;
}

bool ZKStack::getMenuPickUnderMouse(uint16_t, ZKMenuPick&)
{
    return ZKUnavailable(kMenus);
}

bool ZKStack::getMenuPickForKey(ZKStringRef, uint32_t, ZKMenuPick&)
{
    return ZKUnavailable(kMenus);
}

ZKRef<ZKStringRef> ZKStack::getMenuPath(uint32_t, bool&)
{
    ZKUnavailable(kMenus);
    return nullptr;
}

void ZKStack::scrollMenu(int32_t, bool)
{
    ZKUnavailable(kMenus);
}

void ZKStack::rescrollMenu()
{
    ZKUnavailable(kMenus);
}

void ZKStack::drawMenuScrollMarks(ZKGraphicsContext*, ZKRectangle&)
{
    ZKUnavailable(kMenus);
}

void ZKStack::registerAccelerators(ZKStack* stack)
{
    if (m_currentCard)
        m_currentCard->registerAccelerators(stack);
}

void ZKStack::unregisterAccelerators(ZKStack* stack)
{
    if (m_currentCard)
        m_currentCard->unregisterAccelerators(stack);
}
