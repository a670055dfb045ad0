// A stack shown as a button's menu: its items are buttons or one list field on a card of its own, and it answers
// which item the mouse or a key chose.
#include "controls/button/button.h"
#include "controls/field/field.h"
#include "foundation/name.h"
#include "foundation/string.h"
#include "lang/property_code.h"
#include "object/control.h"
#include "render/appearance_globals.h"
#include "render/graphics_context.h"
#include "render/theme.h"
#include "runloop/display_connection.h"
#include "runloop/input_globals.h"
#include "stack/card.h"
#include "stack/group.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "support/names.h"
#include "support/text_bridge.h"

namespace {

// The strips at the top and bottom of a menu that scrolls, and the frame inside which its items are drawn.
constexpr int32_t kMenuScrollMark = 16;
constexpr int32_t kMenuMarkInset = 2;
// The pointer within this many pixels of the top scrolls the items down.
constexpr int32_t kMenuScrollStart = 8;
constexpr uint32_t kMenuScrollRate = 50;     // Milliseconds, with the pointer inside the menu.
constexpr uint32_t kMenuScrollFastRate = 20; // And beyond it.
// A point that hovers no item.
constexpr int16_t kNowhere = -32767;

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
    setFlag(ZKStackFlag::Resizable, false);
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
    card->setFlag(ZKObjectFlag::ShowBorder, true);
    bool isField = !items.empty() && items.front()->is(ZKObjectType::Field);
    ZKLookAndFeel look = gZKAppearance.lookAndFeel;
    if (look == ZKLookAndFeel::Macintosh || (isField && look != ZKLookAndFeel::Motif)) {
        card->setPropertyFromString(ZKPropertyCode::BorderWidth, ZKSTR("1"));
        card->setFlag(ZKObjectFlag::ThreeD, false);
    }
    card->applyRect(ZKRectangleMake(0, 0, width, height));
    for (ZKControl* item : items) {
        // Nor do its items: their keys and clicks are the menu's to handle.
        item->setMessagesEnabled(false);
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
    return m_currentCard->handleMouseUp(button, ZKButtonRelease::Inside);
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

void ZKStack::scrollMenu(int32_t amount, ZKScrollRedraw redraw)
{
    for (ZKControl* control : m_controls)
        control->setRect(ZKRectangleOffset(control->rect(), 0, amount));
    m_menuScroll = static_cast<int16_t>(m_menuScroll + amount);
    if (redraw == ZKScrollRedraw::Now && isOpen() && isVisible(false))
        dirtyAll();
}

// Keeps the item that the keyboard moved to clear of the scroll marks.
void ZKStack::rescrollMenu()
{
    ZKControl* item = m_currentCard ? m_currentCard->getFocusedControl() : nullptr;
    if (!item)
        return;
    int32_t height = m_rect.height;
    int32_t contentEnd = m_menuScroll + m_menuHeight;
    int32_t bottom = item->rect().y + item->rect().height;
    int32_t top = item->rect().y;
    if (height < contentEnd && bottom > height - kMenuScrollMark) {
        int32_t wanted = bottom - (height - kMenuScrollMark);
        scrollMenu(-std::min(wanted, contentEnd - height), ZKScrollRedraw::Now);
    } else if (top < kMenuScrollMark && m_menuScroll < 0) {
        scrollMenu(std::min<int32_t>(-m_menuScroll, kMenuScrollMark - top), ZKScrollRedraw::Now);
    }
}

void ZKStack::drawMenuScrollMarks(ZKGraphicsContext* context, ZKRectangle& dirty)
{
    int32_t width = m_rect.width;
    int32_t height = m_rect.height;
    if (context && m_currentCard) {
        drawBorder(*context, m_currentCard->rect(), ZKBorderStyle::Raised, m_borderWidth);
        dirty = ZKRectangleIntersectBounds(dirty, kMenuMarkInset, kMenuMarkInset, width - kMenuMarkInset,
                                           height - kMenuMarkInset);
    }
    if (m_menuScroll < 0 && dirty.y < kMenuScrollMark) {
        int32_t dirtyBottom = dirty.y + dirty.height;
        dirty.height = static_cast<uint16_t>(std::max<int32_t>(dirtyBottom - kMenuScrollMark, 0));
        dirty.y = kMenuScrollMark;
        if (context && dirty.height > 0)
            drawScrollMark(*context, 0, ZKArrowDirection::Up);
    }
    if (m_menuScroll + m_menuHeight > height && dirty.y + dirty.height > height - kMenuScrollMark) {
        int32_t cut = height - kMenuScrollMark;
        bool shows = dirty.y <= cut;
        dirty.height = static_cast<uint16_t>(std::max<int32_t>(cut - dirty.y, 0));
        if (context && shows)
            drawScrollMark(*context, cut, ZKArrowDirection::Down);
    }
}

void ZKStack::unfitMenu()
{
    scrollMenu(-m_menuScroll, ZKScrollRedraw::LeftToCaller);
    m_rect.height = m_minHeight = m_maxHeight = m_menuHeight;
    forgetViewCheck();
}

void ZKStack::trackMenuScroll(int16_t& x, int16_t& y)
{
    ZKControl* under = m_currentCard ? m_currentCard->getMouseControl() : nullptr;
    bool pressesScrollbar =
        under && under->hasState({ZKControlState::TrackingHScrollbar, ZKControlState::TrackingVScrollbar});
    if (x >= m_rect.width && (!under || pressesScrollbar))
        return;
    AutoScroll direction = AutoScroll::None;
    if (y < kMenuScrollStart && m_menuScroll < 0)
        direction = y < 0 ? AutoScroll::UpFast : AutoScroll::Up;
    else if (y > m_rect.height - kMenuScrollMark && m_menuScroll + m_menuHeight > m_rect.height)
        direction = y >= m_rect.height ? AutoScroll::DownFast : AutoScroll::Down;
    if (direction == AutoScroll::None) {
        if (m_autoScroll != AutoScroll::None)
            gZKDisplay->cancelMessages(this, kZKNameInternal);
        m_autoScroll = AutoScroll::None;
        return;
    }
    x = y = kNowhere;
    if (std::exchange(m_autoScroll, direction) == AutoScroll::None)
        stepMenuScroll();
}

// One step of the height of an item, ending exactly at either end.
void ZKStack::stepMenuScroll()
{
    int32_t step = m_controls.empty() ? kMenuScrollMark : (*m_controls.begin())->rect().height;
    bool down = m_autoScroll == AutoScroll::Down || m_autoScroll == AutoScroll::DownFast;
    if (down && m_menuScroll - step + m_menuHeight < m_rect.height) {
        step = m_menuScroll + m_menuHeight - m_rect.height;
        m_autoScroll = AutoScroll::None;
    } else if (!down && step > -m_menuScroll) {
        step = -m_menuScroll;
        m_autoScroll = AutoScroll::None;
    }
    scrollMenu(down ? -step : step, ZKScrollRedraw::Now);
    if (m_autoScroll == AutoScroll::None)
        return;
    bool fast = m_autoScroll == AutoScroll::UpFast || m_autoScroll == AutoScroll::DownFast;
    gZKDisplay->addTimer(this, kZKNameInternal, fast ? kMenuScrollFastRate : kMenuScrollRate);
}

// A strip of the menu's background with a black triangle pointing the way the items can be scrolled.
void ZKStack::drawScrollMark(ZKGraphicsContext& context, int32_t top, ZKArrowDirection direction)
{
    bool up = direction == ZKArrowDirection::Up;
    constexpr int32_t kTip = 4, kBase = 9, kHalfBase = 5;
    int32_t width = m_rect.width;
    setForegroundForDrawing(context, ZKColorSlot::Background);
    context.fillRect(ZKRectangleMake(kMenuMarkInset, top + kMenuMarkInset, width - 2 * kMenuMarkInset,
                                     kMenuScrollMark - kMenuMarkInset));
    context.setForeground(gZKDisplay->black());
    int32_t middle = width / 2;
    int32_t tip = up ? top + kTip : top + kMenuScrollMark - kTip;
    int32_t base = up ? top + kBase : top + kMenuScrollMark - kBase;
    const ZKPoint triangle[] = {ZKPointMake(middle, tip), ZKPointMake(middle + kHalfBase, base),
                                ZKPointMake(middle - kHalfBase, base)};
    context.fillPolygon(triangle);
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
