// A menu button's menu: its text, the chosen item and its label, tabs, and the "menuPick" message. A menu's text is
// read at once; the stack that shows it is made only when it first opens.
#include "controls/button/button.h"

#include "controls/button/button_menu_builder.h"
#include "controls/button/menu_parser.h"
#include "foundation/name.h"
#include "foundation/string.h"
#include "lang/execution_context.h"
#include "lang/mode_hooks.h"
#include "object/dispatch.h"
#include "object/menu_state.h"
#include "render/appearance_globals.h"
#include "render/font.h"
#include "render/redraw.h"
#include "render/theme.h"
#include "runloop/display_connection.h"
#include "runloop/input_globals.h"
#include "runloop/key_codes.h"
#include "stack/card.h"
#include "stack/group.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "stack/stack_list.h"
#include "stack/tool.h"
#include "stack/window_settings.h"
#include "support/charsets.h"
#include "support/error_list.h"
#include "support/names.h"
#include "support/text_bridge.h"

#include <cmath>

namespace {

using Lines = std::vector<ZKRef<ZKStringRef>>;

// Cascades nest at most this deep.
constexpr size_t kDeepestMenuLevel = 31;

ZKRef<ZKStringRef> lineAt(const Lines& lines, uint16_t number)
{
    if (number == 0 || number > lines.size())
        return ZKRetain(kZKEmptyString);
    return lines[number - 1u];
}

ZKRef<ZKStringRef> joinPath(const std::vector<ZKRef<ZKStringRef>>& parts)
{
    ZKRef<ZKStringRef> path;
    ZKStringMutableCopy(kZKEmptyString, path.out());
    for (size_t index = 0; index < parts.size(); ++index) {
        if (index > 0)
            ZKStringAppendChar(path, '|');
        ZKStringAppend(path, parts[index]);
    }
    return path;
}

// The path of the item with a given number, ancestors first.
class ZKButtonMenuHistoryBuilder final : public ZKMenuBuilder {
public:
    explicit ZKButtonMenuHistoryBuilder(uint16_t wanted) : m_wanted(wanted) {}

    void addItem(ZKMenuItem& item) override
    {
        if (m_found)
            return;
        size_t depth = std::min<size_t>(item.depth, kDeepestMenuLevel);
        m_path.resize(depth + 1);
        m_path[depth] = item.tag && !ZKStringIsEmpty(item.tag) ? item.tag : item.label;
        m_count = static_cast<uint16_t>(m_count + 1);
        m_found = m_count == m_wanted;
    }

    uint16_t count() const { return m_count; }
    ZKRef<ZKStringRef> path() const { return joinPath(m_path); }

private:
    uint16_t m_wanted;
    uint16_t m_count = 0;
    bool m_found = false;
    std::vector<ZKRef<ZKStringRef>> m_path;
};

} // namespace

bool ZKButton::isCascade() const
{
    return isMenu(ZKMenuMode::Cascade);
}

bool ZKButton::hasMenu() const
{
    if (m_menu)
        return true;
    return ZKNameIsEmpty(menuName()) && kind() == ZKButtonKind::Menu && !ZKStringIsEmpty(m_text) &&
           m_menuMode != ZKMenuMode::Tabbed;
}

ZKStack* ZKButton::menuStack() const
{
    return m_menu;
}

bool ZKButton::prepareMenu(bool)
{
    if (!ZKNameIsEmpty(menuName())) {
        if (!m_menu) {
            ZKScopedErrorLock quiet;
            m_menu = getStack()->findStack(menuName());
            if (m_menu)
                m_menu->registerMenuOwner(this);
        }
        // As with a menu that the text describes, the items answer their accelerators before the menu first opens.
        if (m_menu && answersNamedMenuAccelerators())
            registerNamedMenuAccelerators();
        return m_menu != nullptr;
    }
    if (kind() != ZKButtonKind::Menu || ZKStringIsEmpty(m_text))
        return m_menu != nullptr;
    if (m_menuMode == ZKMenuMode::Tabbed) {
        splitTabItems();
        return false;
    }
    // A pulldown menu is built as soon as its button is open, so that the accelerators of its items work before it
    // first opens; the stack of any other menu that the text describes is made when it first opens.
    if (m_menuMode == ZKMenuMode::Pulldown && isOpen())
        return buildMenu();
    return true;
}

bool ZKButton::buildMenu()
{
    if (m_menu)
        return true;
    if (!ZKNameIsEmpty(menuName()) || kind() != ZKButtonKind::Menu || ZKStringIsEmpty(m_text) ||
        m_menuMode == ZKMenuMode::Tabbed)
        return false;
    if (usesListMenu())
        return buildListMenu();
    bool checkLook = false;
    for (const ZKRef<ZKStringRef>& line : ZKStringPieces(m_text, '\n')) {
        ZKStringRef text = line.get();
        uint32_t length = ZKStringGetLength(text);
        uint32_t start = length > 0 && ZKStringGetCharAtIndex(text, 0) == '(' ? 1 : 0;
        checkLook = checkLook || (start < length && ZKStringGetCharAtIndex(text, start) == '!');
    }
    ZKButtonMenuBuilder builder(*this, checkLook);
    ZKMenuParser::parse(m_text, builder, m_menuMode);
    return m_menu != nullptr;
}

ZKWindowMode ZKButton::menuWindowMode() const
{
    switch (m_menuMode) {
    case ZKMenuMode::Popup:
        return ZKWindowMode::Popup;
    case ZKMenuMode::Option:
        return ZKWindowMode::Option;
    case ZKMenuMode::Cascade:
        return ZKWindowMode::Cascade;
    case ZKMenuMode::ComboBox:
        return ZKWindowMode::Combo;
    default:
        return ZKWindowMode::Pulldown;
    }
}

void ZKButton::openMenu(ZKMenuHold hold)
{
    if (!isOpen() || !prepareMenu() || !buildMenu())
        return;
    // A stack of the user's own is shown as a menu only in a window of its own.
    if (!ZKNameIsEmpty(menuName()) && !ZKModeCreatesWindows())
        return;
    ZKObjectPin pin(this);
    if (hasFlag(ZKObjectFlag::TraversalOn) && !hasState(ZKObjectState::Focused) && !isCascade())
        getStack()->changeFocus(this);
    setState(ZKBits(ZKButtonState::Armed, ZKButtonState::MenuOpen), true);
    updateIcon();
    m_menuDepth = static_cast<uint8_t>(gZKMenus.openCount + 1);
    ZKMenuPointer pointer = hold == ZKMenuHold::Grabbed ? ZKMenuPointer::Grabbed : ZKMenuPointer::Routed;
    if (hold == ZKMenuHold::ByParent || !ZKObject::openMenu(m_menu, pointer))
        ++gZKMenus.openCount;
    ZKRectangle anchor = getStack()->cardRectToGlobal(m_menuMode == ZKMenuMode::Option ? optionMenuRect() : m_rect);
    ZKCard* card = m_menu->currentCard();
    ZKObjectHandle chosen;
    if (m_menuMode == ZKMenuMode::Option) {
        m_menu->setMenuItemAnchor(0, 0);
        chosen =
            card ? card->findControlByNumber(m_menuHistory, ZKObjectType::Button, ZKObjectType::Undefined) : nullptr;
        if (chosen)
            m_menu->setMenuItemAnchor(chosen->id(), 0);
    }
    m_menuOpenedAt = gZKInput.eventTime;
    m_awaitsOpeningRelease = hasState(ZKButtonState::Pressed);
    m_menu->openInMode(anchor, menuWindowMode(), getStack());
    if (usesListMenu()) {
        hiliteListLine(m_menuHistory);
        stepListLine(0);
    }
    // The item under the mouse shows its hilite at once. The mouse is in the coordinates of the stack under it.
    const ZKStack* under = gZKStacks.mouseStack ? gZKStacks.mouseStack : getStack();
    m_mouseAtMenuOpening = under->mapPointToStack(gZKInput.mouse, getStack());
    ZKPoint mouse = under->mapPointToStack(gZKInput.mouse, m_menu);
    m_menu->handleMouseMove(mouse.x, mouse.y);
    // Opened by a key, the menu starts at its first item, and an option menu at its choice, wherever the mouse rests
    // and whichever item the mouse chose last time: the keys go on from there.
    if (!hasState(ZKButtonState::Pressed) && card) {
        ZKControl* item = chosen.getAs<ZKControl>();
        card->setFocus(item);
        if (!item)
            m_menu->takeFocusForward(true);
    }
    redrawIfOpen();
}

// An option menu opens over the button less its arrows and its label, so that the chosen item covers the choice.
ZKRectangle ZKButton::optionMenuRect() const
{
    constexpr int32_t kMotifArrows = 24;
    constexpr int32_t kLeftGap = 2;
    ZKRectangle rect = m_rect;
    if (gZKAppearance.lookAndFeel == ZKLookAndFeel::Windows95)
        return rect;
    if (gZKAppearance.lookAndFeel == ZKLookAndFeel::Motif) {
        if (rect.width > kMotifArrows)
            rect.width = static_cast<uint16_t>(rect.width - kMotifArrows);
    } else if (rect.width > rect.height) {
        rect.x = static_cast<int16_t>(rect.x + kLeftGap);
        rect.width = static_cast<uint16_t>(rect.width - rect.height);
    }
    int32_t label = std::min<int32_t>(m_labelWidth, rect.width);
    rect.x = static_cast<int16_t>(rect.x + label);
    rect.width = static_cast<uint16_t>(rect.width - label);
    return rect;
}

void ZKButton::closeMenu(ZKMenuClosing how)
{
    if (!hasState(ZKButtonState::MenuOpen)) {
        ZKObject::closeMenu(how);
        return;
    }
    ZKObjectPin pin(this);
    if (how.disarm) {
        setState(ZKButtonState::Armed, false);
        m_hovering = false;
        updateIcon();
    }
    setState(ZKBits(ZKButtonState::MenuOpen, ZKButtonState::StaysOpen), false);
    if (hasState(ZKObjectState::MenuMode)) {
        ZKObject::closeMenu(how);
    } else {
        if (ZKStack* menu = m_menu) {
            if (ZKButton* cascade = openCascadeIn(*menu))
                cascade->closeMenu();
            menu->close();
        }
        if (gZKMenus.openCount > 0)
            --gZKMenus.openCount;
    }
    // The mouse may have taken the menu here with no button held, pressing this button as if it had gone down on it.
    // Closed by a key or by a click in another program, the menu gets no release to end that press, and the button
    // would take its next click for the end of it.
    if (gZKInput.buttons == 0)
        setState(ZKButtonState::Pressed, false);
    restoreEntryCaret();
    redrawIfOpen();
}

// The cascading item of a menu whose own menu is open, if any.
ZKButton* ZKButton::openCascadeIn(ZKStack& menu)
{
    ZKCard* card = menu.currentCard();
    if (!card)
        return nullptr;
    for (const ZKControlRef& reference : card->controls()) {
        ZKButton* item = ZKAsButton(reference.getObject());
        if (item && item->isCascade() && item->hasState(ZKButtonState::MenuOpen) && item->m_menu)
            return item;
    }
    return nullptr;
}

ZKButton* ZKButton::deepestOpenCascadeIn(ZKStack& menu)
{
    ZKButton* cascade = openCascadeIn(menu);
    while (ZKButton* deeper = cascade ? openCascadeIn(*cascade->m_menu) : nullptr)
        cascade = deeper;
    return cascade;
}

bool ZKButton::hasFocusedMenuItem() const
{
    ZKCard* card = m_menu ? m_menu->currentCard() : nullptr;
    return card && card->getFocusedControl();
}

bool ZKButton::isMouseOverMenu(const ZKStack& menu) const
{
    // The mouse is in the coordinates of the stack it is over.
    const ZKStack* under = gZKStacks.mouseStack ? gZKStacks.mouseStack : getStack();
    ZKPoint point = under->mapPointToStack(gZKInput.mouse, &menu);
    return ZKRectangleContainsPoint(ZKRectangleMake(0, 0, menu.rect().width, menu.rect().height), point.x, point.y);
}

bool ZKButton::releaseMenu(uint16_t button)
{
    ZKObjectPin pin(this);
    ZKObjectHandle self(this);
    setState(ZKButtonState::Pressed, false);
    ZKStack* menu = m_menu;
    if (!menu)
        return true;
    // The deepest open cascade under the mouse chooses from its own menu.
    for (ZKButton* cascade = openCascadeIn(*menu); cascade; cascade = openCascadeIn(*cascade->m_menu)) {
        if (isMouseOverMenu(*cascade->m_menu) && !openCascadeIn(*cascade->m_menu)) {
            cascade->releaseMenu(button);
            if (self)
                closeMenu();
            return true;
        }
    }
    if (closesOnSecondClick(button))
        return true;
    if (keepsMenuOpenOnRelease())
        return true;

    ZKMenuPick pick;
    if (isMouseOverMenu(*menu))
        menu->getMenuPickUnderMouse(button, pick);
    if (!self)
        return true;
    if (hasState(ZKButtonState::SubmenuChosen)) {
        setState(ZKButtonState::SubmenuChosen, false);
        closeMenu();
        return true;
    }
    if (!pick.text) {
        bool inside = isMousePointInside();
        ZKExecStatus status = sendMessageWithInteger(kZKNameMouseRelease, button);
        if (self && !(inside && status != ZKExecStatus::Normal))
            closeMenu();
        return true;
    }
    closeMenu();
    chooseMenuItem(pick);
    return true;
}

// The second click on a pulldown that stayed open closes it, and counts as a click on the button.
bool ZKButton::closesOnSecondClick(uint16_t button)
{
    if (!m_awaitsOpeningRelease || !isMenu(ZKMenuMode::Pulldown) || !hasState(ZKButtonState::StaysOpen) ||
        !isMousePointInside())
        return false;
    m_awaitsOpeningRelease = false;
    closeMenu();
    setState(ZKButtonState::Visited, true);
    sendMessageWithInteger(kZKNameMouseUp, button);
    return true;
}

bool ZKButton::keepsMenuOpenOnRelease()
{
    constexpr uint32_t kQuickRelease = 250;
    // Only the release of the press that opened the menu can leave it open.
    if (!std::exchange(m_awaitsOpeningRelease, false))
        return false;
    switch (m_menuMode) {
    case ZKMenuMode::Pulldown:
        if (!isMousePointInside() || hasState(ZKButtonState::StaysOpen))
            return false;
        setState(ZKButtonState::StaysOpen, true);
        m_menu->takeFocusForward(false);
        return true;
    case ZKMenuMode::Option:
    case ZKMenuMode::ComboBox:
        return gZKInput.eventTime - m_menuOpenedAt < kQuickRelease && gZKInput.eventTime != 0;
    case ZKMenuMode::Popup: {
        const ZKStack* under = gZKStacks.mouseStack ? gZKStacks.mouseStack : getStack();
        return ZKMenuIsNearOpening(under->mapPointToStack(gZKInput.mouse, getStack()));
    }
    default:
        return false;
    }
}

void ZKButton::chooseMenuItem(const ZKMenuPick& pick)
{
    ZKObjectHandle self(this);
    if (m_menuMode == ZKMenuMode::Option || m_menuMode == ZKMenuMode::ComboBox) {
        storeLabel(pick.text);
        if (pick.number != 0)
            setMenuHistoryNumber(static_cast<uint16_t>(pick.number));
        redrawIfOpen();
    } else if (pick.number != 0) {
        setMenuHistoryNumber(static_cast<uint16_t>(pick.number));
    }
    sendMenuPickForItem(pick.text);
}

bool ZKButton::handleMenuKey(ZKStringRef text, uint32_t key)
{
    ZKObjectPin pin(this);
    ZKStack* menu = m_menu;
    if (!menu)
        return false;
    if (key == kZKKeyEscape) {
        closeMenu({.returnFocus = true});
        return true;
    }
    if (key == kZKKeySpace || key == kZKKeyReturn || key == kZKKeyEnter) {
        // The keys went on into a submenu: its item is the choice, and its cascade reports it with its path.
        if (ZKButton* cascade = deepestOpenCascadeIn(*menu); cascade && cascade->hasFocusedMenuItem()) {
            ZKObjectHandle self(this);
            cascade->handleMenuKey(text, key);
            if (self)
                closeMenu();
            return true;
        }
        ZKMenuPick pick;
        // A list lets its lines go when it closes.
        bool isList = listMenuField() != nullptr;
        if (isList)
            menu->getMenuPickForKey(text, key, pick);
        closeMenu();
        if (!isList)
            menu->getMenuPickForKey(text, key, pick);
        if (pick.text)
            chooseMenuItem(pick);
        else
            sendMessageWithInteger(kZKNameMouseRelease, m_menuMouseButton);
        return true;
    }
    if (key == kZKKeyTab || key == kZKKeyLeft || key == kZKKeyRight) {
        if (menu->handleKeyDown(text, key))
            return true;
        // Left closes the deepest submenu that is open.
        if (ZKButton* cascade = deepestOpenCascadeIn(*menu); cascade && key == kZKKeyLeft) {
            cascade->closeMenu({.returnFocus = true, .disarm = false});
            return true;
        }
        // A submenu that the key leaves closes: Left goes back to the menu above it, and Tab and Right go on to the
        // pulldown's neighbour.
        if (isCascade()) {
            closeMenu({.returnFocus = true, .disarm = key != kZKKeyLeft});
            return key == kZKKeyLeft;
        }
        if (m_menuMode == ZKMenuMode::Pulldown)
            moveMenuTo(siblingPulldown(key == kZKKeyLeft ? -1 : 1, nullptr));
        return true;
    }
    if ((key == kZKKeyUp || key == kZKKeyDown) && listMenuField()) {
        stepListLine(key == kZKKeyUp ? -1 : 1);
        return true;
    }
    if (key == kZKKeyUp || key == kZKKeyDown) {
        if (!menu->handleKeyDown(text, key)) {
            if (key == kZKKeyUp)
                menu->takeFocusBackward(false);
            else
                menu->takeFocusForward(false);
        }
        if (menu->menuScrolls())
            menu->rescrollMenu();
        return true;
    }
    if (ZKButton* item = menu->findMnemonicButton(ZKKeyCodeToLower(key))) {
        ZKObjectHandle chosen(item);
        closeMenu();
        // A stack of the user's own answers the key as a click on its button would; a menu made from the text
        // reports the item's text.
        if (!m_menuIsBuilt) {
            if (chosen)
                item->activate(key);
            return true;
        }
        sendMenuPickForItem(item->reportsName() ? ZKNameGetString(item->name()) : item->getLabelText().get());
        return true;
    }
    // With Alt, the key of another menu button's mnemonic moves to its menu.
    ZKButton* other =
        (gZKInput.modifiers & kZKModifierOption) != 0 ? gZKOpenStacks.findMenuByKey(ZKKeyCodeToLower(key)) : nullptr;
    if (other && other != this && other->isVisible() && !other->isDisabled()) {
        ZKObjectHandle target(other);
        closeMenu();
        if (target)
            other->sendMessageWithInteger(kZKNameMouseDown, other->m_menuMouseButton);
        if (target && other->prepareMenu())
            other->openMenu(ZKMenuHold::Grabbed);
    }
    return true;
}

void ZKButton::freeMenu(bool force)
{
    if (!m_menu || hasState(ZKButtonState::MenuOpen))
        return;
    if (!m_menuIsBuilt) {
        if (std::exchange(m_namedMenuAcceleratorsRegistered, false))
            m_menu->unregisterAccelerators(getStack());
        m_menu->unregisterMenuOwner(this);
        m_menu = nullptr;
        return;
    }
    if (ZKStringIsEmpty(m_text) && !force)
        return;
    gZKDispatch->removeMenuStack(m_menu);
    gZKOpenStacks.removeAccelerators(this);
    m_menu->unregisterMenuOwner(this);
    gZKDispatch->destroyStack(std::exchange(m_menu, nullptr), ZKStackListing::AlreadyOut);
    m_menuIsBuilt = false;
}

void ZKButton::setText(ZKStringRef text)
{
    if (ZKStringIsEqualTo(text, m_text, kZKStringOptionCompareExact)) {
        if (updateLabelFromMenu())
            redrawIfOpen();
        return;
    }
    freeMenu(true);
    m_text = ZKRetain(text);
    setFlag(ZKButtonFlag::HasMenuText, !ZKStringIsEmpty(text));
    if (!ZKStringIsEmpty(text))
        prepareMenu();
    m_menuHistory = 1;
    bool labelChanged = updateLabelFromMenu();
    markMenuBarChanged();
    if (labelChanged || m_menuMode == ZKMenuMode::Tabbed)
        redrawIfOpen();
}

// A group whose menus changed is shown again as the menu bar, when it is one and menus are not locked.
void ZKButton::markMenuBarChanged()
{
    ZKGroup* group = ZKAsGroup(owner());
    if (!group)
        return;
    group->setState(ZKGroupState::MenuChanged, true);
    bool isMenuBar = group == gZKStacks.menuBar || group == gZKStacks.defaultMenuBar;
    if (isMenuBar && !gZKWindowSettings.lockMenus && gZKDisplay)
        gZKDisplay->updateMenuBar(false);
}

void ZKButton::setMenuMode(ZKMenuMode mode)
{
    if (m_entryField)
        takeEntryFieldText();
    else
        freeMenu(true);
    m_menuMode = mode;
    if (kind() == ZKButtonKind::Menu && mode == ZKMenuMode::Tabbed)
        splitTabItems();
    if (kind() == ZKButtonKind::Menu)
        createEntryField();
    prepareMenu();
    // So does the menu mode.
    fontAttributesChanged(false);
    redrawIfOpen();
}

void ZKButton::setMenuName(ZKNameRef name)
{
    freeMenu(true);
    m_menuName = ZKRetain(name);
    // The menu that the new name or the text describes answers its accelerators at once, as after any other change.
    if (isOpen())
        prepareMenu();
}

bool ZKButton::answersNamedMenuAccelerators() const
{
    return isOpen() && kind() == ZKButtonKind::Menu &&
           (m_menuMode == ZKMenuMode::None || m_menuMode == ZKMenuMode::Pulldown);
}

// Another button that names the same stack has entries of its own for the same items, so each button registers them
// once and removes only what it registered.
void ZKButton::registerNamedMenuAccelerators()
{
    if (std::exchange(m_namedMenuAcceleratorsRegistered, true))
        return;
    m_menu->registerAccelerators(getStack());
}

void ZKButton::setMenuLines(std::optional<uint16_t> lines)
{
    m_menuLines = lines.value_or(kZKDefaultMenuLines);
    setFlag(ZKButtonFlag::HasMenuLines, lines.has_value());
    freeMenu(true);
    prepareMenu();
}

void ZKButton::sendMenuPick(ZKStringRef item, ZKStringRef previous)
{
    if (m_menuHandler && m_menuHandler->onMenuChoice(*this, item, previous))
        return;
    ZKObjectPin pin(this);
    if (previous)
        sendMessageWithArguments(kZKNameMenuPick, {item, previous});
    else
        sendMessageWithArgument(kZKNameMenuPick, item);
}

void ZKButton::sendMenuPickForItem(ZKStringRef item)
{
    ZKButton* top = this;
    std::vector<ZKRef<ZKStringRef>> path{ZKRetain(item)};
    // Each cascade above the item puts its own name in front, and chooses nothing itself.
    while (top->m_itemKind == ZKMenuItemKind::Item && top->isCascade() && ZKAsButton(top->getStack()->owner())) {
        top->setState(ZKButtonState::SubmenuChosen, true);
        bool byName = (top->m_gravityAndReportName & kReportNameBit) != 0;
        ZKRef<ZKStringRef> word = byName ? ZKRetain(ZKNameGetString(top->name())) : top->getLabelText();
        path.insert(path.begin(), word);
        top = ZKAsButton(top->getStack()->owner());
    }
    if (top == this) {
        ZKObjectPin pin(this);
        if (m_menuHandler && m_menuHandler->onMenuChoice(*this, item, nullptr))
            return;
        if (sendMessageWithArgument(kZKNameMenuPick, item) != ZKExecStatus::Normal)
            sendMessageWithInteger(kZKNameMouseUp, m_menuMouseButton);
        return;
    }
    ZKRef<ZKStringRef> joined = joinPath(path);
    if (top->m_menuHandler && top->m_menuHandler->onMenuChoice(*top, joined, nullptr))
        return;
    gZKDisplay->delayMessage(top, kZKNameMenuPick, joined);
}

void ZKButton::setMenuHistoryNumber(uint16_t number)
{
    if (std::exchange(m_menuHistory, number) != number)
        markForListeners();
}

void ZKButton::setMenuHistory(uint16_t number)
{
    if (ZKStringIsEmpty(m_text))
        return;
    ZKObjectPin pin(this);
    if (m_menuMode == ZKMenuMode::Pulldown || m_menuMode == ZKMenuMode::Popup || m_menuMode == ZKMenuMode::Cascade) {
        ZKButtonMenuHistoryBuilder builder(number);
        ZKMenuParser::parse(m_text, builder, m_menuMode);
        setMenuHistoryNumber(std::min(number, builder.count()));
        sendMenuPick(builder.path(), nullptr);
        updateLabelFromMenu();
        return;
    }
    Lines lines = ZKStringPieces(m_text, '\n');
    uint16_t chosen = static_cast<uint16_t>(std::clamp<size_t>(number, 1, std::max<size_t>(lines.size(), 1)));
    uint16_t previous = m_menuHistory;
    if (chosen != previous && ZKNameIsEmpty(menuName()) && !hasState(ZKButtonState::Pressed) && !lines.empty()) {
        m_menuHistory = chosen;
        sendMenuPick(lineAt(lines, chosen), lineAt(lines, previous));
    }
    m_menuHistory = previous;
    setMenuHistoryNumber(chosen);
    updateLabelFromMenu();
    if (!(m_menuMode == ZKMenuMode::Tabbed && isOpen()))
        m_tabItems.clear();
    else
        splitTabItems();
    redrawIfOpen();
}

bool ZKButton::updateLabelFromMenu()
{
    if (m_menuMode == ZKMenuMode::Tabbed) {
        splitTabItems();
        return false;
    }
    if (m_menuMode != ZKMenuMode::Option && m_menuMode != ZKMenuMode::ComboBox)
        return false;
    ZKRef<ZKStringRef> before = m_label;
    if (ZKStringIsEmpty(m_text)) {
        storeLabel(kZKEmptyString);
    } else {
        ZKRef<ZKStringRef> line = lineAt(ZKStringPieces(m_text, '\n'), m_menuHistory);
        if (ZKStringIsEmpty(line))
            m_menuHistory = 1;
        storeLabel(line);
        setFlag(ZKButtonFlag::HasLabel, true);
    }
    return !ZKStringIsEqualTo(before, m_label, kZKStringOptionCompareExact);
}

ZKRef<ZKStringRef> ZKButton::getSelectedChunk()
{
    Lines lines = ZKStringPieces(m_text, '\n');
    uint32_t first = 1;
    for (uint16_t index = 1; index < m_menuHistory && index <= lines.size(); ++index)
        first += ZKStringGetLength(lines[index - 1u]) + 1;
    uint32_t last = first + ZKStringGetLength(lineAt(lines, m_menuHistory)) - 1;
    uint32_t number = 0;
    getCard()->countControls(ZKObjectType::Button, ZKObjectType::Undefined, this, number);
    ZKRef<ZKStringRef> chunk;
    ZKStringFormat(chunk.out(), "char %u to %u of button %u", first, last, number);
    return chunk;
}

ZKRef<ZKStringRef> ZKButton::getSelectedLine()
{
    uint32_t number = 0;
    getCard()->countControls(ZKObjectType::Button, ZKObjectType::Undefined, this, number);
    ZKRef<ZKStringRef> line;
    ZKStringFormat(line.out(), "line %u of button %u", unsigned(m_menuHistory), number);
    return line;
}

ZKRef<ZKStringRef> ZKButton::getSelectedText()
{
    if (m_menuMode == ZKMenuMode::ComboBox) {
        refreshLabelFromEntryField();
        return m_label;
    }
    return lineAt(ZKStringPieces(m_text, '\n'), m_menuHistory);
}

// Tabs

void ZKButton::splitTabItems()
{
    m_tabItems = ZKStringPieces(m_text, '\n');
}

bool ZKButton::usesThemeTabs() const
{
    return ZKThemeForWidget(ZKWidgetType::Tab) || (!gZKAppearance.theme && ZKLookIsMacintosh());
}

namespace {

bool isDisabledTab(ZKStringRef tab)
{
    return ZKStringGetLength(tab) > 0 && ZKStringGetCharAtIndex(tab, 0) == '(';
}

ZKRef<ZKStringRef> tabText(ZKStringRef tab)
{
    if (!isDisabledTab(tab))
        return ZKRetain(tab);
    ZKRef<ZKStringRef> text;
    ZKStringCopySubstring(tab, ZKRangeMakeMinMax(1, ZKStringGetLength(tab)), text.out());
    return text;
}

} // namespace

namespace {

// The width a tab adds to its text.
int32_t tabPadding(const ZKFont* font)
{
    if (ZKTheme* theme = ZKThemeForWidget(ZKWidgetType::Tab))
        return theme->getMetric(ZKThemeMetric::TabRightMargin) + theme->getMetric(ZKThemeMetric::TabLeftMargin) -
               theme->getMetric(ZKThemeMetric::TabOverlap);
    if (ZKLookIsEmulatedMacintosh())
        return static_cast<int32_t>((ZKFontGetAscent(font) + 10) * 2 / 3) + 7;
    constexpr int32_t kEmulatedTabPadding = 12;
    return kEmulatedTabPadding;
}

} // namespace

uint16_t ZKButton::findTabAt(int16_t x, int16_t y)
{
    if (!isOpen() || m_tabItems.empty())
        return kZKNoTab;
    int32_t rowHeight = static_cast<int32_t>(ZKFontGetAscent(m_font)) + 8;
    if (y < m_rect.y || y >= m_rect.y + rowHeight)
        return kZKNoTab;
    ZKTheme* theme = ZKThemeForWidget(ZKWidgetType::Tab);
    int32_t right = m_rect.x + (theme ? theme->getMetric(ZKThemeMetric::TabStartOffset) : 2);
    int32_t padding = tabPadding(m_font);
    for (size_t index = 0; index < m_tabItems.size(); ++index) {
        right += ZKFontMeasureText(m_font, tabText(m_tabItems[index])) + padding;
        if (x < right)
            return static_cast<uint16_t>(index);
    }
    return kZKNoTab;
}

uint16_t ZKButton::getTabbedWidth()
{
    int32_t width = 0;
    int32_t padding = tabPadding(m_font);
    for (const ZKRef<ZKStringRef>& tab : m_tabItems)
        width += ZKFontMeasureText(m_font, tabText(tab)) + padding;
    if (ZKTheme* theme = ZKThemeForWidget(ZKWidgetType::Tab))
        width += theme->getMetric(ZKThemeMetric::TabOverlap) + theme->getMetric(ZKThemeMetric::TabRightMargin);
    return static_cast<uint16_t>(std::clamp(width, 0, int32_t(UINT16_MAX)));
}

void ZKButton::chooseTab(uint16_t tab)
{
    if (tab >= m_tabItems.size() || tab + 1u == m_menuHistory || isDisabledTab(m_tabItems[tab]))
        return;
    ZKObjectPin pin(this);
    ZKRef<ZKStringRef> previous = m_menuHistory >= 1 && m_menuHistory <= m_tabItems.size()
                                      ? tabText(m_tabItems[m_menuHistory - 1u])
                                      : ZKRetain(kZKEmptyString);
    ZKRef<ZKStringRef> chosen = tabText(m_tabItems[tab]);
    setMenuHistoryNumber(static_cast<uint16_t>(tab + 1));
    redrawIfOpen();
    sendMenuPick(chosen, previous);
}

// The arrow keys choose the next tab that can be chosen on that side, if there is one.
bool ZKButton::stepTab(int step)
{
    if (m_tabItems.empty())
        splitTabItems();
    auto count = static_cast<int32_t>(m_tabItems.size());
    for (int32_t tab = m_menuHistory - 1 + step; tab >= 0 && tab < count; tab += step) {
        if (!isDisabledTab(m_tabItems[static_cast<size_t>(tab)])) {
            chooseTab(static_cast<uint16_t>(tab));
            return true;
        }
    }
    return true;
}

bool ZKButton::intersectsRect(const ZKRectangle& rect)
{
    if (!isVisibleOrShown())
        return false;
    ZKRectangle area = m_rect;
    // A tab pane is hit only in its row of tabs.
    if (isMenu(ZKMenuMode::Tabbed) && currentTool() != ZKTool::Select && isOpen())
        area.height = static_cast<uint16_t>(std::min<int32_t>(area.height, ZKFontGetAscent(m_font) + 8));
    return !ZKRectangleIntersect(rect, area).isEmpty();
}

// Another pulldown of the card, with the same mouse button and owner, that can show its menu: the next one in the
// direction given, wrapping round, or else the one under the point.
ZKButton* ZKButton::siblingPulldown(int step, const ZKPoint* point)
{
    ZKCard* card = getCard();
    if (!card)
        return nullptr;
    uint32_t count = card->countControls(ZKObjectType::Button, ZKObjectType::Undefined);
    std::vector<ZKButton*> pulldowns;
    for (uint32_t number = 1; number <= count; ++number) {
        ZKButton* other = ZKAsButton(card->findControlByNumber(number, ZKObjectType::Button, ZKObjectType::Undefined));
        if (other && other->isMenu(ZKMenuMode::Pulldown))
            pulldowns.push_back(other);
    }
    auto usable = [&](ZKButton* other) {
        return other != this && other->m_menuMouseButton == m_menuMouseButton && other->owner() == owner() &&
               other->isVisible() && !other->isDisabled() && other->prepareMenu();
    };
    if (point) {
        for (auto other = pulldowns.rbegin(); other != pulldowns.rend(); ++other) {
            if (usable(*other) && ZKRectangleContainsPoint((*other)->rect(), point->x, point->y))
                return *other;
        }
        return nullptr;
    }
    auto self = std::find(pulldowns.begin(), pulldowns.end(), this);
    if (self == pulldowns.end())
        return nullptr;
    auto size = static_cast<ptrdiff_t>(pulldowns.size());
    ptrdiff_t index = self - pulldowns.begin();
    for (ptrdiff_t tried = 1; tried < size; ++tried) {
        ZKButton* other = pulldowns[static_cast<size_t>(((index + step * tried) % size + size) % size)];
        if (usable(other))
            return other;
    }
    return nullptr;
}

// The mouse, come over another pulldown of the row with no button held, takes the open menu there. That button is
// pressed as if the mouse had gone down on it, and its menu gets every event without grabbing the pointer.
void ZKButton::passMenuByMouseTo(ZKButton& other)
{
    ZKObjectPin pin(this);
    ZKObjectHandle target(&other);
    setState(ZKButtonState::Pressed, false);
    closeMenu({.returnFocus = true});
    if (!target)
        return;
    ZKScopedScreenLock deferred;
    other.setState(ZKButtonState::Pressed, true);
    other.sendMessageWithInteger(kZKNameMouseDown, other.m_menuMouseButton);
    if (target && other.prepareMenu())
        other.openMenu(ZKMenuHold::Routed);
}

// The open menu moves to another pulldown, as the arrow keys go along a row of them.
void ZKButton::moveMenuTo(ZKButton* other)
{
    if (!other)
        return;
    ZKObjectPin pin(this);
    ZKObjectHandle target(other);
    bool pressed = hasState(ZKButtonState::Pressed);
    setState(ZKButtonState::Pressed, false);
    closeMenu();
    if (!target)
        return;
    other->setState(ZKButtonState::Pressed, pressed);
    other->sendMessageWithInteger(kZKNameMouseDown, other->m_menuMouseButton);
    if (target && other->prepareMenu())
        other->openMenu(ZKMenuHold::Grabbed);
}
