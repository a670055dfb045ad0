// Window, key and mouse events on their way from the platform to a stack.
#include "controls/button/button.h"
#include "desktop/clipboard.h"
#include "desktop/clipboard_globals.h"
#include "object/dispatch.h"
#include "object/message_state.h"
#include "render/redraw.h"
#include "runloop/input_globals.h"
#include "stack/card.h"
#include "stack/stack.h"
#include "stack/stack_list.h"
#include "support/names.h"

namespace {

bool isOptionDown()
{
    return (gZKInput.modifiers & kZKModifierOption) != 0;
}

// Calls a handler of the object, if there is one, which the scripts that it runs cannot destroy meanwhile.
template <typename Object, typename Handler, typename... Arguments>
void forward(Object* object, Handler handler, Arguments... arguments)
{
    ZKObjectPin pin(object);
    if (object)
        (object->*handler)(arguments...);
}

} // namespace

void ZKDispatch::setMenuObject(ZKObject* object)
{
    m_menuObject = object;
    // From now on eventRecipient sends the mouse release to the menu object instead of the stack,
    // so the card's pressed state is ended here.
    if (ZKCard* card = object->getCard())
        card->clearMousePressed();
}

void ZKDispatch::closeOpenMenu()
{
    forward(menuObject(), &ZKObject::closeMenu, ZKMenuClosing{.returnFocus = true});
}

// While a menu is open it gets the key and mouse events of every window. Without one the stack
// gets them, and the result is null if there is no stack either.
ZKObject* ZKDispatch::eventRecipient(ZKStack* stack) const
{
    return m_menuObject ? m_menuObject.get() : stack;
}

void ZKDispatch::handleWindowCloseRequest(ZKPlatformWindow* window)
{
    ZKStack* stack = findStackOfWindow(window);
    if (!stack || stack->isBlocked())
        return;

    ZKObjectPin pin(stack);
    ZKObjectHandle survivor(stack);
    // The script has its say before anything is closed: if the message does not go on, the window
    // keeps both its focus and its place.
    if (!ZKMessageGoesOn(stack->ensureCard()->sendMessage(kZKNameCloseStackRequest)))
        return;
    stack->loseKeyboardFocus();
    stack->close();
    // Closing may have ended the stack's life, so the handle is asked before the stack is used
    // again.
    if (survivor)
        stack->scheduleDestroyIfUnused();
}

void ZKDispatch::handleWindowFocus(ZKPlatformWindow* window)
{
    forward(findStackOfWindow(window), &ZKStack::gainKeyboardFocus);
}

void ZKDispatch::handleWindowUnfocus(ZKPlatformWindow* window)
{
    forward(findStackOfWindow(window), &ZKStack::loseKeyboardFocus);
}

bool ZKDispatch::handleWindowKeyDown(ZKPlatformWindow* window, ZKStringRef text, uint32_t key)
{
    // Mnemonics are underlined while the option key is down.
    if (isOptionDown() && !std::exchange(m_redrewForOptionKey, true))
        ZKRedrawAllStacks();

    // Noted before the key is handled, because handling it may close the menu. Without this, a key
    // meant for an open menu could go on to open another one by its mnemonic.
    bool isForMenu = m_menuObject.isValid();
    ZKObject* recipient = eventRecipient(findStackOfWindow(window));
    ZKObjectPin pin(recipient);
    if (recipient && recipient->handleKeyDown(text, key))
        return true;

    ZKButton* menu = isOptionDown() && !isForMenu ? gZKOpenStacks.findMenuByKey(key) : nullptr;
    forward(menu, &ZKButton::activate, key);
    return menu != nullptr;
}

void ZKDispatch::handleWindowKeyUp(ZKPlatformWindow* window, ZKStringRef text, uint32_t key)
{
    if (!isOptionDown() && std::exchange(m_redrewForOptionKey, false))
        ZKRedrawAllStacks();
    forward(eventRecipient(findStackOfWindow(window)), &ZKObject::handleKeyUp, text, key);
}

// The point is converted to card coordinates even when a menu object receives it. Without a stack
// it is passed on unchanged.
void ZKDispatch::handleStackMouseMove(ZKStack* stack, int16_t x, int16_t y)
{
    ZKPoint point = stack ? stack->windowToCardPoint({x, y}) : ZKPoint{x, y};
    forward(eventRecipient(stack), &ZKObject::handleMouseMove, point.x, point.y);
}

void ZKDispatch::handleStackMouseDown(ZKStack* stack, uint16_t button)
{
    // A new press starts with a clean drag state: copying is the one action allowed and there is
    // no drag image. A press for an open menu or during a drag must not wipe what is in use.
    if (!m_menuObject && !m_isDragging) {
        gZKDrag.allowedActions = static_cast<uint32_t>(ZKDragAction::Copy);
        gZKDrag.action = ZKDragAction::None;
        gZKDrag.imageId = 0;
        gZKDrag.imageOffset = {};
        gZKClipboards.drag->clearForNewContents();
    }
    forward(eventRecipient(stack), &ZKObject::handleMouseDown, button);
}

void ZKDispatch::handleStackMouseUp(ZKStack* stack, uint16_t button)
{
    forward(eventRecipient(stack), &ZKObject::handleMouseUp, button, ZKButtonRelease::Inside);
}
