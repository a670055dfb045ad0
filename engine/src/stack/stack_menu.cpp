// A stack shown as a button's menu: its items are buttons or one list field on a card of its own, and it answers
// which item the mouse or a key chose.
#include "controls/button/button.h"
#include "controls/field/field.h"
#include "foundation/name.h"
#include "foundation/string.h"
#include "lang/property_code.h"
#include "render/appearance_globals.h"
#include "render/theme.h"
#include "runloop/input_globals.h"
#include "stack/card.h"
#include "stack/group.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "support/text_bridge.h"
#include "support/unavailable.h"

namespace {

constexpr const char* kMenus = "stacks shown as menus";

// The text that a chosen item reports: its name when the menu's items report names, else its label.
ZKRef<ZKStringRef> itemText(ZKButton& item)
{
    if (item.reportsName() && !ZKNameIsEmpty(item.name()))
        return ZKRetain(ZKNameGetString(item.name()));
    return item.getLabelText();
}

uint32_t numberOnCard(ZKCard& card, ZKControl& control)
{
    uint32_t number = 0;
    card.countControls(ZKObjectType::AnyControl, ZKObjectType::Undefined, &control, number);
    return number;
}

// A list menu is one field; its hilited line is the choice.
bool pickFromList(ZKField& list, ZKMenuPick& pick)
{
    uint32_t number = 0;
    for (const ZKParagraph& paragraph : list.paragraphs()) {
        ++number;
        if (paragraph.isHilited()) {
            pick.text = ZKRetain(paragraph.text());
            pick.number = number;
            return true;
        }
    }
    return false;
}

ZKField* listOf(ZKCard& card)
{
    ZKObject* first = card.controls().empty() ? nullptr : card.controls().front().getObject();
    return first && first->is(ZKObjectType::Field) ? static_cast<ZKField*>(first) : nullptr;
}

bool pickFrom(ZKCard& card, ZKControl* item, ZKMenuPick& pick)
{
    if (ZKField* list = listOf(card))
        return pickFromList(*list, pick);
    ZKButton* button = ZKAsButton(item);
    if (!button || button->isCascade() || button->itemKind() == ZKMenuItemKind::Separator || button->isDisabled())
        return false;
    pick.text = itemText(*button);
    pick.number = numberOnCard(card, *button);
    return true;
}

// A menu can name itself among its submenus, so the search goes only so deep.
ZKRef<ZKStringRef> findMenuPath(ZKStack& menu, uint32_t key, bool& disabled, int depth)
{
    constexpr int kDeepestCascade = 32;
    ZKRef<ZKStringRef> path = ZKRetain(kZKEmptyString);
    ZKCard* card = menu.currentCard();
    if (!card || depth > kDeepestCascade)
        return path;
    constexpr uint16_t kAcceleratorModifiers =
        kZKModifierShift | kZKModifierCommand | kZKModifierOption | kZKModifierControl;
    for (const ZKControlRef& reference : card->controls()) {
        ZKButton* item = ZKAsButton(reference.getObject());
        if (!item)
            continue;
        if (item->acceleratorKey() == key &&
            item->acceleratorModifiers() == (gZKInput.modifiers & kAcceleratorModifiers)) {
            disabled = item->isDisabled();
            return itemText(*item);
        }
        ZKStack* submenu = item->isCascade() ? item->menuStack() : nullptr;
        if (!submenu)
            continue;
        ZKRef<ZKStringRef> inner = findMenuPath(*submenu, key, disabled, depth + 1);
        if (!ZKStringIsEmpty(inner)) {
            ZKStringFormat(path.out(), "%@|%@", itemText(*item).get(), inner.get());
            return path;
        }
    }
    return path;
}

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

void ZKStack::setupAsMenu(std::vector<ZKControl*> items, uint16_t width, uint16_t height)
{
    m_isMenu = true;
    setFlag(false, ZKStackFlag::Resizable);
    fixSize(width, height);
    m_rect.width = width;
    m_rect.height = height;
    auto* card = new ZKCard;
    card->storeId(allocateId());
    // A menu made from a button's text has no scripts. Its own messages, as it opens and closes, would pass to the
    // button and run the handlers of the button's stack with this menu as the default stack.
    setMessagesEnabled(false);
    card->setMessagesEnabled(false);
    appendCard(card);
    m_currentCard = card;
    card->setFlag(true, ZKObjectFlag::ShowBorder);
    bool isField = !items.empty() && items.front()->is(ZKObjectType::Field);
    ZKLookAndFeel look = gZKAppearance.lookAndFeel;
    if (look == ZKLookAndFeel::Macintosh || (isField && look != ZKLookAndFeel::Motif)) {
        card->setPropertyFromString(ZKPropertyCode::BorderWidth, ZKSTR("1"));
        card->setFlag(false, ZKObjectFlag::ThreeD);
    }
    card->applyRect(ZKRectangleMake(0, 0, width, height));
    for (ZKControl* item : items) {
        item->storeId(allocateId());
        item->setOwner(card);
        addControl(item);
        card->addControl(item);
    }
}

void ZKStack::setMenuItemAnchor(uint32_t itemId, int16_t fallback)
{
    ZKControl* item = m_currentCard ? m_currentCard->getControlById(itemId, ZKObjectType::Button) : nullptr;
    m_menuItemAnchor = item ? static_cast<int16_t>(item->rect().y + item->rect().height / 2) : fallback;
}

bool ZKStack::getMenuPickUnderMouse(uint16_t button, ZKMenuPick& pick)
{
    if (!m_currentCard)
        return false;
    ZKObjectPin pin(this);
    ZKControl* item = m_currentCard->getMouseControl();
    if (!item)
        item = m_currentCard->getFocusedControl();
    pickFrom(*m_currentCard, item, pick);
    return m_currentCard->handleMouseUp(button, false);
}

bool ZKStack::getMenuPickForKey(ZKStringRef text, uint32_t key, ZKMenuPick& pick)
{
    if (!m_currentCard)
        return false;
    ZKObjectPin pin(this);
    if (!m_isMenu)
        return m_currentCard->handleKeyDown(text, key);
    pickFrom(*m_currentCard, m_currentCard->getFocusedControl(), pick);
    bool handled = m_currentCard->handleKeyDown(text, key);
    m_currentCard->loseKeyboardFocus();
    return handled;
}

ZKRef<ZKStringRef> ZKStack::getMenuPath(uint32_t key, bool& disabled)
{
    return findMenuPath(*this, key, disabled, 0);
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
