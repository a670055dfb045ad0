// Key messages with the engine's fallbacks, and the menu mode in which an object passes input on to a popup menu.
#include "controls/button/button.h"
#include "foundation/name.h"
#include "foundation/scope_guard.h"
#include "foundation/string.h"
#include "object/dispatch.h"
#include "object/menu_state.h"
#include "runloop/display_connection.h"
#include "runloop/input_globals.h"
#include "runloop/key_codes.h"
#include "runloop/runloop_globals.h"
#include "stack/card.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "stack/stack_list.h"
#include "support/charsets.h"
#include "support/names.h"
#include "support/text_bridge.h"

#include <cstdlib>
#include <string>

namespace {

bool isDown(uint16_t modifiers)
{
    return (gZKInput.modifiers & modifiers) != 0;
}

bool takes(ZKObject& object, ZKNameRef message)
{
    return message && object.sendMessage(message) == ZKExecStatus::Normal;
}

bool takes(ZKObject& object, ZKNameRef message, ZKStringRef argument)
{
    return object.sendMessageWithArgument(message, argument) == ZKExecStatus::Normal;
}

ZKRef<ZKStringRef> decimal(uint32_t number)
{
    return ZKStringFromNative(std::to_string(number));
}

const char* arrowDirection(uint32_t key)
{
    constexpr const char* kDirections[] = {"left", "up", "right", "down"};
    return key >= kZKKeyLeft && key <= kZKKeyDown ? kDirections[key - kZKKeyLeft] : nullptr;
}

// Nothing for an ordinary key; a null name for a special key that sends no message.
std::optional<ZKNameRef> specialKeyMessage(uint32_t key)
{
    switch (key) {
    case kZKKeyBackspace:
        return isDown(kZKModifierOption) ? kZKNameUndoKey : kZKNameBackspaceKey;
    case kZKKeyTab:
        return kZKNameTabKey;
    case kZKKeyReturn:
        return kZKNameReturnKey;
    case kZKKeyEscape:
        return kZKNameEscapeKey;
    case kZKKeyInsert:
        if (isDown(kZKModifierCommand))
            return kZKNameCopyKey;
        return isDown(kZKModifierShift) ? kZKNamePasteKey : nullptr;
    case kZKKeyEnter:
        return kZKNameEnterKey;
    case kZKKeyDelete:
        return isDown(kZKModifierShift) ? kZKNameCutKey : kZKNameDeleteKey;
    case kZKKeyCopy:
        return kZKNameCopyKey;
    case kZKKeyCut:
        return kZKNameCutKey;
    case kZKKeyPaste:
        return kZKNamePasteKey;
    case kZKKeyUndo:
        return kZKNameUndoKey;
    case kZKKeyHelp:
        return kZKNameHelp;
    default:
        return std::nullopt;
    }
}

ZKNameRef editingShortcutMessage(uint32_t key)
{
    if (gZKInputSettings.emacsKeyBindings || !isDown(kZKModifierCommand))
        return nullptr;
    switch (ZKKeyCodeToLower(key)) {
    case 'c':
        return kZKNameCopyKey;
    case 'v':
        return kZKNamePasteKey;
    case 'x':
        return kZKNameCutKey;
    case 'z':
        return kZKNameUndoKey;
    default:
        return nullptr;
    }
}

bool sendFunctionKey(ZKObject& object, ZKStringRef text, uint32_t key)
{
    if (key < kZKKeyF1 || key > kZKKeyF35)
        return false;
    return takes(object, kZKNameFunctionKey, decimal(key - kZKKeyF1 + 1)) ||
           (key == kZKKeyF1 && takes(object, kZKNameHelp, text));
}

// A key symbol below 256 is the Latin-1 character of that code, and the keypad's and Unicode's symbols carry theirs
// in the low byte in the same way; reading the byte as native text would turn an e acute into an E grave.
ZKRef<ZKStringRef> lowByteCharacter(uint32_t key)
{
    constexpr uint32_t kLowByte = 0xFF;
    const ZKUniChar character = static_cast<ZKUniChar>(key & kLowByte);
    ZKRef<ZKStringRef> text;
    ZKStringCreateWithChars(&character, 1, text.out());
    return text;
}

bool sendOrdinaryKey(ZKObject& object, ZKStringRef text, uint32_t key)
{
    bool isKeypad = key >= kZKKeyFirstKeypad && key <= kZKKeyLastKeypad;
    ZKRef<ZKStringRef> described = ZKRetain(text);
    if (key > kZKKeyLastCharacter && key < kZKKeyFirstExtended && !isKeypad)
        described = decimal(key);
    else if (isDown(kZKModifierCommand))
        described = lowByteCharacter(key);

    if (isDown(kZKModifierCommand))
        return takes(object, kZKNameCommandKeyDown, described);
    if (isDown(kZKModifierOption))
        return takes(object, kZKNameOptionKeyDown, described);
    if (isDown(kZKModifierControl))
        return takes(object, kZKNameControlKeyDown, described);
    return !ZKStringIsEmpty(text) && takes(object, kZKNameKeyDown, text);
}

bool sendKeyMessage(ZKObject& object, ZKStringRef text, uint32_t key)
{
    if (const char* direction = arrowDirection(key))
        return takes(object, kZKNameArrowKey, ZKStringFromNative(direction));
    std::optional<ZKNameRef> message = specialKeyMessage(key);
    if (!message)
        return sendOrdinaryKey(object, text, key);
    if (takes(object, *message))
        return true;

    if (ZKCard* card = key == kZKKeyTab ? object.getCard() : nullptr)
        isDown(kZKModifierShift) ? card->takeFocusBackward(false) : card->takeFocusForward(false);
    return false;
}

// The menu that the object is showing, or null.
ZKStack* menuOf(const ZKObject& object)
{
    return object.hasState(ZKObjectState::MenuMode) ? gZKMenus.popup.getAs<ZKStack>() : nullptr;
}

bool handleMenuKey(ZKObject& object, ZKStack& menu, ZKStringRef text, uint32_t key)
{
    if (key == kZKKeyEscape) {
        object.closeMenu({.returnFocus = true});
        return true;
    }

    bool choosesCurrent = key == kZKKeySpace || key == kZKKeyReturn || key == kZKKeyEnter;
    ZKObjectHandle item = choosesCurrent ? nullptr : menu.findMnemonicButton(key);
    if (!choosesCurrent && !item)
        return false;

    ZKObjectPin pin(&menu);
    ZKMenuPick pick;
    object.closeMenu();
    menu.getMenuPickForKey(text, key, pick);
    if (item)
        item.getAs<ZKButton>()->activate(key);
    object.sendMessageWithArgument(kZKNameMouseUp, ZKSTR("1"));
    return true;
}

// The button under the mouse in a menu, if it opens a submenu.
ZKButton* cascadeUnderMouse(const ZKStack& menu)
{
    ZKControl* control = menu.currentCard() ? menu.currentCard()->getMouseControl() : nullptr;
    if (!control || !control->is(ZKObjectType::Button))
        return nullptr;
    auto* button = static_cast<ZKButton*>(control);
    return button->isCascade() ? button : nullptr;
}

// The mouse position is in the coordinates of the stack under the mouse, which is the menu's once the mouse is over
// it, and the opener's until some stack has the mouse.
ZKPoint mouseIn(const ZKObject& opener, const ZKStack& stack)
{
    const ZKStack* under = gZKStacks.mouseStack ? gZKStacks.mouseStack : opener.getStack();
    return under->mapPointToStack(gZKInput.mouse, &stack);
}

bool isMouseInMenu(const ZKObject& opener, const ZKStack& menu)
{
    ZKPoint point = mouseIn(opener, menu);
    return menu.currentCard() && ZKRectangleContainsPoint(menu.currentCard()->rect(), point.x - 1, point.y - 1);
}

bool isMouseInSubmenus(const ZKObject& opener, const ZKStack& menu)
{
    // A menu can name itself as its submenu.
    constexpr int kDeepestCascade = 64;
    const ZKStack* current = &menu;
    for (int depth = 0; depth < kDeepestCascade; ++depth) {
        ZKButton* cascade = cascadeUnderMouse(*current);
        current = cascade ? cascade->menuStack() : nullptr;
        if (!current)
            break;
        if (isMouseInMenu(opener, *current))
            return true;
    }
    return false;
}

} // namespace

bool ZKMenuIsNearOpening(ZKPoint mouse)
{
    return std::abs(mouse.x - gZKMenus.openedAt.x) < gZKInputSettings.dragDelta &&
           std::abs(mouse.y - gZKMenus.openedAt.y) < gZKInputSettings.dragDelta;
}

bool ZKObject::takeFocusForward(bool)
{
    return hasFlag(ZKObjectFlag::TraversalOn) && !hasState(ZKObjectState::Focused) && !isDisabled() &&
           isVisibleOrShown();
}

bool ZKObject::takeFocusBackward(bool fromEnd)
{
    return ZKObject::takeFocusForward(fromEnd);
}

bool ZKObject::handleKeyDown(ZKStringRef text, uint32_t key)
{
    ZKObjectPin pin(this);
    if (takes(*this, kZKNameRawKeyDown, decimal(key)) || sendFunctionKey(*this, text, key) ||
        sendKeyMessage(*this, text, key))
        return true;

    bool mayAccelerate =
        key > kZKKeyLastCharacter || isDown(kZKModifierCommand | kZKModifierOption | kZKModifierControl);
    if ((mayAccelerate && gZKOpenStacks.handleAcceleratorKey(key)) || takes(*this, editingShortcutMessage(key)))
        return true;

    ZKStack* menu = menuOf(*this);
    return menu && handleMenuKey(*this, *menu, text, key);
}

bool ZKObject::handleKeyUp(ZKStringRef text, uint32_t key)
{
    ZKObjectPin pin(this);
    if (takes(*this, kZKNameRawKeyUp, decimal(key)))
        return true;

    constexpr ZKUniChar kDeleteCharacter = 127;
    ZKUniChar first = ZKStringIsEmpty(text) ? 0 : ZKStringGetCharAtIndex(text, 0);
    return !arrowDirection(key) && first >= ' ' && first != kDeleteCharacter && takes(*this, kZKNameKeyUp, text);
}

void ZKObject::takeMouseFocus(ZKControl* control)
{
    if (m_owner)
        m_owner->takeMouseFocus(control);
}

void ZKObject::handleDragStart()
{
    ZKObjectPin pin(this);
    sendMessage(kZKNameDragStart);
    gZKDrag.startObject = this;
}

bool ZKObject::handleMouseMove(int16_t x, int16_t y)
{
    ZKStack* menu = menuOf(*this);
    if (!menu)
        return false;
    ZKPoint point = getStack()->mapPointToStack({x, y}, menu);
    menu->handleMouseMove(point.x, point.y);
    return true;
}

bool ZKObject::handleMouseDown(uint16_t button)
{
    ZKStack* menu = menuOf(*this);
    if (!menu)
        return false;

    ZKObjectPin pin(this);
    bool isInMenu = isMouseInMenu(*this, *menu);
    if (!isInMenu && !isMouseInSubmenus(*this, *menu)) {
        closeMenu();
        setState(ZKObjectState::MouseDown, false);
        return false;
    }
    setState(ZKObjectState::MouseDown, true);
    if (isInMenu)
        menu->handleMouseDown(button);
    return true;
}

bool ZKObject::handleMouseUp(uint16_t button, ZKButtonRelease release)
{
    ZKStack* menu = menuOf(*this);
    if (!menu)
        return false;

    // The release of the click that opened the menu chooses nothing.
    if (ZKMenuIsNearOpening(mouseIn(*this, *getStack())))
        return true;

    ZKObjectPin pinSelf(this);
    ZKObjectPin pinMenu(menu);
    setState(ZKObjectState::MouseDown, false);
    ZKButton* cascade = cascadeUnderMouse(*menu);
    if (cascade)
        cascade->handleMouseUp(button, release);
    closeMenu({.returnFocus = true});
    if (!cascade) {
        ZKScopedValue picking(gZKMenus.isPicking, true);
        ZKMenuPick pick;
        menu->getMenuPickUnderMouse(button, pick);
    }
    return true;
}

bool ZKObject::openMenu(ZKStack* menu, ZKMenuPointer pointer)
{
    if (gZKMenus.popup)
        return false;

    gZKMenus.popup = menu;
    if (pointer == ZKMenuPointer::Grabbed)
        gZKDisplay->grabPointer(getWindow());
    gZKDispatch->setMenuObject(this);
    setState(ZKObjectState::MenuMode, true);
    ++gZKMenus.openCount;
    gZKMenus.lastOpener = this;
    gZKMenus.openedAt = mouseIn(*this, *getStack());
    return true;
}

void ZKObject::closeMenu(ZKMenuClosing how)
{
    if (!changeState(ZKObjectState::MenuMode, false))
        return;

    ZKObjectPin pinSelf(this);
    gZKDisplay->ungrabPointer();
    gZKDispatch->clearMenuObject();
    redrawIfControl();
    if (ZKStack* menu = gZKMenus.popup.getAs<ZKStack>()) {
        ZKObjectPin pinMenu(menu);
        if (how.returnFocus && !hasState(ZKObjectState::MouseDown)) {
            menu->setState(ZKObjectState::Focused, true);
            menu->loseKeyboardFocus();
        }
        if (ZKButton* cascade = cascadeUnderMouse(*menu))
            cascade->closeMenu(how);
        menu->close();
    }

    gZKMenus.popup.reset();
    if (gZKMenus.openCount > 0)
        --gZKMenus.openCount;
    if (gZKMenus.lastOpener.get() == this)
        gZKMenus.lastOpener.reset();
}
