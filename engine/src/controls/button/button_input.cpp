// A button under the mouse and the keyboard: arming, hiliting while pressed, check boxes, radio families, the focus
// and the default look, activation by key, and the messages of a click.
#include "controls/button/button.h"

#include "controls/field/field.h"

#include "foundation/string.h"
#include "object/dispatch.h"
#include "object/menu_state.h"
#include "render/redraw.h"
#include "render/theme.h"
#include "runloop/display_connection.h"
#include "runloop/input_globals.h"
#include "runloop/key_codes.h"
#include "stack/card.h"
#include "stack/group.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "stack/tool.h"
#include "support/names.h"
#include "support/text_bridge.h"

#include <string>

namespace {

constexpr uint16_t kMainButton = 1;
// How long a button shows its hilite when a key clicks it.
constexpr double kActivationPause = 0.2;

// The hilite that the pressed button shows while the mouse is inside it.
ZK_GLOBAL bool gHiliteOnPress = false;
ZK_GLOBAL uint16_t gPressedTab = ZKButton::kZKNoTab;

// A press and release of the main button in the browse tool send the text "1"; others send the number.
ZKExecStatus sendWithButton(ZKButton& button, ZKNameRef message, uint16_t number)
{
    if (number == kMainButton)
        return button.sendMessageWithArgument(message, ZKSTR("1"));
    return button.sendMessageWithInteger(message, number);
}

bool isMotif()
{
    return gZKAppearance.lookAndFeel == ZKLookAndFeel::Motif;
}

} // namespace

namespace {

// Whether a press toggles the hilite at once; otherwise a check box or radio button only looks pressed until the
// release, as desktops draw them.
bool togglesOnPress(const ZKButton& button)
{
    return isMotif() || button.hasFlag(ZKButtonFlag::ShowIcon) || !button.isCheckOrRadio();
}

} // namespace

bool ZKButton::handleMouseDown(uint16_t button)
{
    if (hasState(ZKButtonState::MenuOpen) && m_menu)
        return pressInOpenMenu(button);
    if (hasState(ZKObjectState::MenuMode))
        return ZKObject::handleMouseDown(button);
    ZKObjectPin pin(this);
    if (hasState(ZKButtonState::Pressed)) {
        updateIcon();
        redrawIfOpen();
        if (hasFlag(ZKButtonFlag::AutoArm))
            sendWithButton(*this, kZKNameMouseDown, button);
        return false;
    }
    setState(ZKButtonState::Pressed, true);
    bool menuButton = m_menuMouseButton == 0 || m_menuMouseButton == button;
    ZKTool tool = currentTool();
    bool inEntry = isInEntryField(m_mousePosition.x, m_mousePosition.y);
    if (menuButton && (hasMenu() || kind() == ZKButtonKind::Menu) && !inEntry &&
        (tool == ZKTool::Browse || tool == ZKTool::Help))
        return pressMenu(button);
    if (button != kMainButton) {
        sendWithButton(*this, kZKNameMouseDown, button);
        return true;
    }
    switch (tool) {
    case ZKTool::Browse:
        return pressInBrowseTool();
    case ZKTool::Pointer:
    case ZKTool::Select:
        beginEditGesture(ZKEditGesture::Press);
        return true;
    case ZKTool::Help:
        return true;
    default:
        return false;
    }
}

// A press while the menu is open goes to the menu under the mouse, through the open cascades. Anywhere else it is a
// move at the stored position, and the release that follows closes the menu or keeps it.
bool ZKButton::pressInOpenMenu(uint16_t button)
{
    ZKObjectPin pin(this);
    setState(ZKButtonState::Pressed, true);
    for (ZKStack* menu = m_menu; menu;) {
        if (isMouseOverMenu(*menu)) {
            const ZKStack* under = gZKStacks.mouseStack ? gZKStacks.mouseStack : getStack();
            ZKPoint point = under->mapPointToStack(gZKInput.mouse, menu);
            menu->handleMouseMove(point.x, point.y);
            return menu->handleMouseDown(button);
        }
        ZKButton* cascade = openCascadeIn(*menu);
        menu = cascade ? cascade->m_menu : nullptr;
    }
    // A pulldown that stayed open after its click closes at the release of the next one on it.
    if (isMenu(ZKMenuMode::Pulldown) && hasState(ZKButtonState::StaysOpen) && isMousePointInside())
        m_awaitsOpeningRelease = true;
    return moveInMenuMode(m_mousePosition.x, m_mousePosition.y);
}

bool ZKButton::pressMenu(uint16_t button)
{
    ZKObjectHandle self(this);
    sendWithButton(*this, kZKNameMouseDown, button);
    if (!self)
        return true;
    if (m_menuMode == ZKMenuMode::Tabbed) {
        if (ZKStringIsEmpty(m_text))
            return true;
        gPressedTab = findTabAt(m_mousePosition.x, m_mousePosition.y);
        if (usesThemeTabs())
            redrawIfOpen();
        else
            chooseTab(gPressedTab);
        return true;
    }
    if (prepareMenu())
        openMenu(ZKMenuHold::Grabbed);
    return true;
}

bool ZKButton::pressInBrowseTool()
{
    if (isInEntryField(m_mousePosition.x, m_mousePosition.y)) {
        setState(ZKButtonState::PressInEntry, true);
        if (!hasState(ZKObjectState::Focused))
            getStack()->changeFocus(this);
        // A handler of the focus may have turned the combo box into another kind of button.
        return m_entryField ? m_entryField->handleMouseDown(kMainButton) : true;
    }
    if (hasFlag(ZKButtonFlag::AutoHilite) || m_family != 0) {
        if (!togglesOnPress(*this)) {
            gHiliteOnPress = true;
            redrawIfOpen();
        } else if (kind() == ZKButtonKind::RadioButton && isHilited()) {
            gHiliteOnPress = false;
        } else {
            gHiliteOnPress = !isHilited();
            setHiliteState(0, gHiliteOnPress ? ZKHilite::On : ZKHilite::Off);
            updateIcon();
            redrawIfOpen();
        }
    }
    if (!ZKLookIsMacintosh() && hasFlag(ZKObjectFlag::TraversalOn) && !hasState(ZKObjectState::Focused))
        getStack()->changeFocus(this);
    sendWithButton(*this, kZKNameMouseDown, kMainButton);
    return true;
}

bool ZKButton::handleMouseMove(int16_t x, int16_t y)
{
    if (hasState(ZKObjectState::MenuMode))
        return moveInMenuMode(x, y);
    if (!isVisibleOrShown() || (isDisabled() && currentTool() == ZKTool::Browse))
        return false;
    ZKTool tool = currentTool();
    if (tool == ZKTool::Browse || tool == ZKTool::Help) {
        m_mousePosition = {x, y};
        // The entry follows the mouse over it, and a drag that began in it selects its text.
        if (m_entryField && hasState(ZKButtonState::PressInEntry))
            return m_entryField->handleMouseMove(x, y);
        if (isInEntryField(x, y))
            m_entryField->handleMouseMove(x, y);
    }
    bool inside = ZKRectangleContainsPoint(m_rect, x, y);
    if (hasFlag(ZKButtonFlag::AutoArm)) {
        if (inside && !hasState(ZKButtonState::Armed)) {
            armForMouse();
        } else if (!inside && hasState(ZKButtonState::Armed) && !hasState(ZKButtonState::MenuOpen)) {
            disarmForMouse();
            return false;
        }
    } else if (hasFlag(ZKButtonFlag::AutoHilite) && gZKInput.buttons != 0 && m_menuMode != ZKMenuMode::Tabbed &&
               hasState(ZKButtonState::Pressed) && !isSelected()) {
        followMouseWhilePressed(inside);
    } else if (!gZKDispatch->isDragging()) {
        trackHover(x, y, inside);
    }
    return ZKControl::handleMouseMove(x, y);
}

bool ZKButton::moveInMenuMode(int16_t x, int16_t y)
{
    m_mousePosition = {x, y};
    ZKPoint point{x, y};
    // A window that appears or takes the pointer reports the mouse where it rests; that is no move. The menu had that
    // point as it opened: given again, it would take the hilite from the item that a key chose, and send a pulldown
    // that a key opened back at once to the pulldown under the mouse.
    if (m_mouseAtMenuOpening == point)
        return true;
    m_mouseAtMenuOpening.reset();
    if (isMenu(ZKMenuMode::Pulldown) && m_menu && !isMouseOverMenu(*m_menu) && !isMousePointInside()) {
        if (ZKButton* other = siblingPulldown(0, &point)) {
            passMenuByMouseTo(*other);
            return true;
        }
    }
    bool taken = ZKControl::handleMouseMove(x, y);
    forwardMoveToCascades(x, y);
    trackListLine(x, y);
    return taken;
}

void ZKButton::armForMouse()
{
    setState(ZKBits(ZKButtonState::Armed), true);
    updateIcon();
    redrawIfOpen();
    // The armed item of a menu has its card's focus, so that the arrow keys go on from it.
    m_armedByMouse = true;
    if (ZKCard* card = getCard(); card && card->getFocusedControl() != this)
        card->setFocus(this);
    // An item that shows a submenu opens it as the mouse comes in.
    if (isCascade() && !hasState(ZKButtonState::MenuOpen) && prepareMenu())
        openMenu(ZKMenuHold::ByParent);
}

void ZKButton::disarmForMouse()
{
    if (ZKCard* card = getCard();
        card && isCascade() && card->getStack()->isMenu() && m_menu && !isMouseOverMenu(*m_menu))
        closeMenu();
    setState(ZKBits(ZKButtonState::Armed, ZKButtonState::Pressed), false);
    m_hovering = false;
    updateIcon();
    invalidateOutset(getFocusBorderWidth());
    // The mouse takes away only the focus that it gave; one that the keys gave stays.
    ZKCard* card = getCard();
    if (std::exchange(m_armedByMouse, false) && card && card->getFocusedControl() == this)
        card->setFocus(nullptr);
}

void ZKButton::trackHover(int16_t x, int16_t y, bool inside)
{
    bool hovers = iconId(ZKButtonIconSlot::Hover) != 0 ||
                  (gZKAppearance.theme && gZKAppearance.theme->getThemePropBool(ZKThemeProperty::DrawsHover));
    if (hovers && m_hovering != inside) {
        m_hovering = inside;
        updateIcon();
        redrawForHover();
    }
    uint16_t tab = m_menuMode == ZKMenuMode::Tabbed && hovers ? findTabAt(x, y) : kZKNoTab;
    if (tab != m_hoveredTab) {
        m_hoveredTab = tab;
        redrawIfOpen();
    }
}

void ZKButton::followMouseWhilePressed(bool inside)
{
    if (!togglesOnPress(*this)) {
        if (gHiliteOnPress != inside) {
            gHiliteOnPress = inside;
            redrawIfOpen();
        }
        return;
    }
    if (kind() == ZKButtonKind::RadioButton && !gHiliteOnPress)
        return;
    bool wanted = inside ? gHiliteOnPress : !gHiliteOnPress;
    if (setHiliteState(0, wanted ? ZKHilite::On : ZKHilite::Off)) {
        updateIcon();
        redrawIfOpen();
    }
}

void ZKButton::loseMouseFocus()
{
    // An item whose submenu is open stays armed while the mouse is in the submenu.
    bool showsSubmenu = isCascade() && hasState(ZKButtonState::MenuOpen);
    if (hasFlag(ZKButtonFlag::AutoArm) && !showsSubmenu) {
        if (changeState(ZKButtonState::Armed, false)) {
            m_hovering = false;
            updateIcon();
            redrawIfOpen();
        }
    } else if (m_hovering) {
        m_hovering = false;
        updateIcon();
        redrawForHover();
    }
    m_hoveredTab = kZKNoTab;
    if (hasState(ZKButtonState::Pressed)) {
        setState(ZKButtonState::Pressed, false);
        if (hasFlag(ZKButtonFlag::AutoHilite) && togglesOnPress(*this) && kind() != ZKButtonKind::RadioButton &&
            kind() != ZKButtonKind::Checkbox)
            setState(ZKButtonState::Hilited, false);
        setHiliteForCard(0, isHilited() ? ZKHilite::On : ZKHilite::Off);
        redrawIfOpen();
        gHiliteOnPress = false;
        // The control base sends "mouseRelease" for a pressed control.
        setState(ZKButtonState::Pressed, true);
    }
    ZKControl::loseMouseFocus();
}

bool ZKButton::handleMouseUp(uint16_t button, ZKButtonRelease release)
{
    if (hasState(ZKObjectState::MenuMode) && !hasState(ZKButtonState::MenuOpen))
        return ZKObject::handleMouseUp(button, release);
    if (hasState(ZKButtonState::MenuOpen) && (button == 0 || m_menuMouseButton == 0 || m_menuMouseButton == button))
        return releaseMenu(button);
    ZKObjectPin pin(this);
    bool pressed = hasState(ZKButtonState::Pressed);
    if (!pressed && !gZKMenus.isPicking) {
        if (hasFlag(ZKButtonFlag::AutoHilite) && !isCheckOrRadio())
            setHiliteForCard(0, ZKHilite::Off);
        return false;
    }
    if (!pressed && !hasState(ZKButtonState::Armed)) {
        sendWithButton(*this, kZKNameMouseUp, button);
        return false;
    }
    if (button == 0 || gZKInput.buttons == 0)
        setState(ZKButtonState::Pressed, false);
    if (hasState(ZKControlState::Grabbed))
        return endGrabbedClick(button);

    if (button != kMainButton) {
        bool inside = release == ZKButtonRelease::Inside && isMousePointInside();
        if (inside)
            setVisited(true);
        sendWithButton(*this, inside ? kZKNameMouseUp : kZKNameMouseRelease, button);
    } else {
        switch (currentTool()) {
        case ZKTool::Browse:
            releaseInBrowseTool(release);
            break;
        case ZKTool::Pointer:
        case ZKTool::Select:
            finishMoveOrResize(ZKGestureEndOfRelease(release));
            break;
        case ZKTool::Help:
            sendHelp();
            break;
        default:
            return false;
        }
    }
    if (changeState(ZKButtonState::Armed, false)) {
        updateIcon();
        redrawIfOpen();
    }
    if (!hasFlag(ZKButtonFlag::AutoArm))
        setState(ZKButtonState::Pressed, false);
    return true;
}

// A button that a script grabbed at the press was dragged, not clicked: it takes back the hilite that the press gave
// it, and the release is its mouseUp wherever the drag ends. A check box or radio button that the press only drew
// pressed keeps its hilite.
bool ZKButton::endGrabbedClick(uint16_t button)
{
    if ((hasFlag(ZKButtonFlag::AutoHilite) || m_family != 0) && togglesOnPress(*this))
        setHiliteState(0, gHiliteOnPress ? ZKHilite::Off : ZKHilite::On);
    gHiliteOnPress = false;
    setState(ZKButtonState::Pressed, false);
    updateIcon();
    redrawIfOpen();
    sendWithButton(*this, kZKNameMouseUp, button);
    return true;
}

bool ZKButton::releaseInBrowseTool(ZKButtonRelease release)
{
    if (changeState(ZKButtonState::PressInEntry, false))
        return m_entryField ? m_entryField->handleMouseUp(kMainButton, release) : true;
    ZKObjectHandle self(this);
    bool inside = release == ZKButtonRelease::Inside && isMousePointInside();
    if (isMenu(ZKMenuMode::Tabbed)) {
        if (usesThemeTabs() && gPressedTab == findTabAt(m_mousePosition.x, m_mousePosition.y))
            chooseTab(gPressedTab);
        gPressedTab = kZKNoTab;
    } else if (!togglesOnPress(*this) && hasFlag(ZKButtonFlag::AutoHilite) && !hasFlag(ZKButtonFlag::AutoArm)) {
        if (inside)
            setState(ZKButtonState::Hilited, kind() == ZKButtonKind::RadioButton || !isHilited());
        setState(ZKButtonState::Mixed, false);
        redrawIfOpen();
    } else {
        finishHiliteOnRelease();
    }
    if (!self)
        return true;
    setHiliteState(0, isHilited() ? ZKHilite::On : ZKHilite::Off);
    if (isHilited()) {
        unhiliteFamily();
        if (ZKGroup* group = ZKAsGroup(owner()); group && kind() == ZKButtonKind::RadioButton)
            group->radioSelect(0, this);
    }
    gHiliteOnPress = false;
    if (inside)
        setVisited(true);
    sendWithButton(*this, inside ? kZKNameMouseUp : kZKNameMouseRelease, kMainButton);
    return true;
}

void ZKButton::finishHiliteOnRelease()
{
    bool autoArm = hasFlag(ZKButtonFlag::AutoArm);
    bool armed = hasState(ZKButtonState::Armed);
    if (!((isHilited() && (hasFlag(ZKButtonFlag::AutoHilite) || m_family != 0)) || (armed && autoArm)))
        return;
    bool both = autoArm && hasFlag(ZKButtonFlag::AutoHilite);
    switch (kind()) {
    case ZKButtonKind::RadioButton:
        if (both)
            setState(ZKButtonState::Hilited, armed);
        break;
    case ZKButtonKind::Checkbox:
        if (both && armed)
            setState(ZKButtonState::Hilited, !isHilited());
        break;
    default:
        setState(ZKButtonState::Hilited, false);
        break;
    }
    setState(ZKButtonState::Armed, false);
    updateIcon();
    redrawIfOpen();
}

bool ZKButton::handleDoubleDown(uint16_t button)
{
    if (currentTool() == ZKTool::Browse && isInEntryField(m_mousePosition.x, m_mousePosition.y)) {
        setState(ZKButtonState::PressInEntry, true);
        return m_entryField->handleDoubleDown(button);
    }
    if (currentTool() == ZKTool::Browse && hasState(ZKButtonState::MenuOpen) && m_menu && isMouseOverMenu(*m_menu))
        return m_menu->handleDoubleDown(button);
    return ZKControl::handleDoubleDown(button);
}

bool ZKButton::handleDoubleUp(uint16_t button)
{
    if (changeState(ZKButtonState::PressInEntry, false) && m_entryField)
        return m_entryField->handleDoubleUp(button);
    if (hasState(ZKButtonState::MenuOpen) && m_menu && isMouseOverMenu(*m_menu))
        return m_menu->handleDoubleUp(button);
    return ZKControl::handleDoubleUp(button);
}

// The keyboard

// The Macintosh look gives the focus only to buttons that do something with keys: the default one, items of menus,
// combo boxes, option menus, which the keys open, and tabs, which the arrow keys choose.
bool ZKButton::takesFocusInMacLook() const
{
    return hasState(ZKButtonState::DefaultLook) || hasFlag(ZKButtonFlag::AutoArm) || m_entryField ||
           isMenu(ZKMenuMode::Tabbed) || isMenu(ZKMenuMode::Option);
}

void ZKButton::gainKeyboardFocus()
{
    bool macOnly = takesFocusInMacLook();
    if ((ZKLookIsMacintosh() && !macOnly) || !hasFlag(ZKObjectFlag::TraversalOn) || hasState(ZKObjectState::Focused))
        return;
    ZKObjectPin pin(this);
    setState(ZKBits(ZKButtonState::Armed, ZKObjectState::Focused), true);
    updateIcon();
    if (m_entryField)
        focusEntryField();
    if (kind() == ZKButtonKind::Standard && hasFlag(ZKObjectFlag::ShowBorder)) {
        if (ZKCard* card = getCard(); card && card->defaultButton()) {
            card->setActiveDefaultButton(this);
            setDefaultLook(true);
        }
    }
    if (m_menuMode != ZKMenuMode::Tabbed)
        invalidateOutset(getFocusBorderWidth());
    sendMessage(kZKNameFocusIn);
}

bool ZKButton::takeFocusForward(bool fromEnd)
{
    if (ZKLookIsMacintosh() && !takesFocusInMacLook())
        return false;
    return ZKControl::takeFocusForward(fromEnd);
}

bool ZKButton::takeFocusBackward(bool fromEnd)
{
    return takeFocusForward(fromEnd);
}

void ZKButton::loseKeyboardFocus()
{
    if (isCascade() && hasState(ZKButtonState::MenuOpen))
        closeMenu({.returnFocus = true});
    if (!hasState(ZKObjectState::Focused))
        return;
    ZKObjectPin pin(this);
    uint16_t border = getFocusBorderWidth();
    if (hasFlag(ZKButtonFlag::AutoArm) && hasState(ZKButtonState::Armed) && !hasState(ZKButtonState::MenuOpen))
        setState(ZKButtonState::Pressed, false);
    setState(ZKBits(ZKButtonState::Armed, ZKObjectState::Focused), false);
    updateIcon();
    if (m_entryField) {
        // The entry turns the window's input method off while it is still the field that keys go to; a field that is
        // no longer active would leave it on, and the keys typed next would wait in it for ever.
        m_entryField->loseKeyboardFocus();
        m_entryField->unselectText({.stopBeingActive = true});
    }
    if (hasState(ZKButtonState::DefaultLook) && !hasFlag(ZKButtonFlag::Default))
        setDefaultLook(false);
    if (!isMenu(ZKMenuMode::Tabbed))
        invalidateOutset(border);
    sendMessage(kZKNameFocusOut);
}

uint16_t ZKButton::getFocusBorderWidth() const
{
    constexpr uint16_t kWindowsDefaultRing = 1;
    constexpr uint16_t kDefaultRing = 4;
    uint16_t width = 0;
    if (hasState(ZKButtonState::DefaultLook))
        width = gZKAppearance.lookAndFeel == ZKLookAndFeel::Windows95 ? kWindowsDefaultRing : kDefaultRing;
    bool showsFocus = !(hasFlag(ZKButtonFlag::AutoArm) && !hasFlag(ZKObjectFlag::ShowBorder)) &&
                      !hasExtraFlag(ZKObjectExtraFlag::NoFocusBorder) && !isMenu(ZKMenuMode::Tabbed);
    if (isMotif() && hasState(ZKObjectState::Focused) && showsFocus)
        width = static_cast<uint16_t>(width + gZKAppearance.focusBorderWidth);
    return width;
}

void ZKButton::handleTimerMessage(ZKNameRef name, ZKParameter* parameters)
{
    if (name == kZKNameInternal) {
        m_pulsePending = false;
        if (hasState(ZKButtonState::DefaultLook))
            redrawIfOpen();
        return;
    }
    ZKControl::handleTimerMessage(name, parameters);
}

void ZKButton::forwardMoveToCascades(int16_t x, int16_t y)
{
    ZKStack* menu = m_menu;
    for (ZKButton* cascade = menu ? openCascadeIn(*menu) : nullptr; cascade; cascade = openCascadeIn(*menu)) {
        menu = cascade->m_menu;
        ZKPoint point = getStack()->mapPointToStack({x, y}, menu);
        menu->handleMouseMove(point.x, point.y);
    }
}

bool ZKButton::handleKeyDown(ZKStringRef text, uint32_t key)
{
    ZKObjectPin pin(this);
    if (hasState(ZKButtonState::MenuOpen))
        return handleMenuKey(text, key);
    // The entry is one line: Return, Enter and Tab are the button's, and Up and Down open the list.
    bool buttonKey =
        key == kZKKeyReturn || key == kZKKeyEnter || key == kZKKeyTab || key == kZKKeyUp || key == kZKKeyDown;
    if (m_entryField && !buttonKey && m_entryField->handleKeyDown(text, key))
        return true;
    if (ZKObject::handleKeyDown(text, key))
        return true;
    if (isMenu(ZKMenuMode::Tabbed) && (key == kZKKeyLeft || key == kZKKeyRight) && hasState(ZKObjectState::Focused))
        return stepTab(key == kZKKeyLeft ? -1 : 1);
    bool opensMenu = key == kZKKeyDown
                         ? !isCascade()
                         : (key == kZKKeySpace || key == kZKKeyReturn || key == kZKKeyEnter || key == kZKKeyRight) &&
                               (m_menuMode == ZKMenuMode::Option || isCascade());
    if (opensMenu && kind() == ZKButtonKind::Menu && hasState(ZKObjectState::Focused) && prepareMenu()) {
        openMenu(ZKMenuHold::Grabbed);
        return true;
    }
    if ((gZKInput.modifiers & kZKModifierOption) != 0)
        return false;
    bool armedOrDefault = hasState(ZKButtonState::Armed) || hasState(ZKButtonState::DefaultLook);
    if (key == kZKKeySpace || ((key == kZKKeyReturn || key == kZKKeyEnter) && armedOrDefault)) {
        activate(key);
        return true;
    }
    return false;
}

bool ZKButton::handleKeyUp(ZKStringRef text, uint32_t key)
{
    if (m_entryField && m_entryField->handleKeyUp(text, key))
        return true;
    if (ZKObject::handleKeyUp(text, key))
        return true;
    return hasState(ZKButtonState::MenuOpen) && m_menu && m_menu->handleKeyUp(text, key);
}

void ZKButton::activate(uint32_t key)
{
    if (isDisabled())
        return;
    ZKObjectPin pin(this);
    if (prepareMenu() && kind() == ZKButtonKind::Menu) {
        // The desktop's menu bar shows the menu without the engine building it, so its accelerators find none.
        if (m_menuMode == ZKMenuMode::Pulldown)
            buildMenu();
        bool disabled = false;
        ZKRef<ZKStringRef> path = m_menu ? m_menu->getMenuPath(key, disabled) : nullptr;
        if ((!path || ZKStringIsEmpty(path)) && (gZKInput.modifiers & kZKModifierOption) != 0) {
            sendWithButton(*this, kZKNameMouseDown, m_menuMouseButton);
            openMenu(ZKMenuHold::Grabbed);
        } else if (path && !ZKStringIsEmpty(path) && !disabled) {
            sendMenuPick(path, nullptr);
        }
        return;
    }
    if (hasFlag(ZKButtonFlag::AutoHilite)) {
        if (kind() == ZKButtonKind::RadioButton) {
            setHiliteState(0, ZKHilite::On);
            if (ZKGroup* group = ZKAsGroup(owner()))
                group->radioSelect(0, this);
            updateIcon();
            unhiliteFamily();
        } else if (kind() == ZKButtonKind::Checkbox) {
            setHiliteState(0, isHilited() ? ZKHilite::Off : ZKHilite::On);
            updateIcon();
            redrawIfOpen();
        } else {
            // Shown hilited for a moment, as a click would.
            setState(ZKButtonState::Hilited, true);
            updateIcon();
            redrawIfOpen();
            // The hilite is on the screen for the pause, which dispatches nothing that could redraw it.
            ZKRedrawUpdateScreen();
            gZKDisplay->wait(kActivationPause, {.dispatch = false});
            setState(ZKButtonState::Hilited, false);
        }
        setState(ZKButtonState::Visited, true);
        updateIcon();
        redrawIfOpen();
    }
    sendWithButton(*this, kZKNameMouseUp, kMainButton);
    gZKDispatch->closeOpenMenu();
}
