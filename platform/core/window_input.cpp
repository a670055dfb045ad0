// A window's mouse, keyboard, text-input and drop events, on their way to the engine.
#include "platform/core/window_object.h"

#include "platform/core/pointer.h"
#include "platform/core/session.h"

#include <X11/XF86keysym.h>
#include <X11/keysym.h>
#include <algorithm>

namespace {

using Callbacks = ZKPlatformCallbacks;
using Action = ZKPlatformTextInputAction;

// As much as input methods look back.
constexpr uint32_t kContextLength = 64;

struct EditingKey {
    uint32_t symbol;
    ZKPlatformModifiers modifiers;
    Action action;
};

constexpr EditingKey kEditingKeys[] = {
    {XF86XK_Cut, 0, Action::Cut},
    {XF86XK_Copy, 0, Action::Copy},
    {XF86XK_Paste, 0, Action::Paste},
    {XK_Undo, 0, Action::Undo},
    {XK_Delete, kZKPlatformModifierShift, Action::Cut},
    {XK_Insert, kZKPlatformModifierCommand, Action::Copy},
    {XK_Insert, kZKPlatformModifierShift, Action::Paste},
};

std::optional<Action> editingAction(ZKPlatformKey key, ZKPlatformModifiers modifiers)
{
    for (const EditingKey& editingKey : kEditingKeys) {
        if (editingKey.symbol == key.symbol && editingKey.modifiers == modifiers)
            return editingKey.action;
    }
    return std::nullopt;
}

} // namespace

void ZKPlatformWindow::handleMouseCrossing(bool entered, ZKPlatformPoint position)
{
    ZKPlatformHoldWindow(this);
    // The mouse has to leave the content to reach the frame, so this is the moment to bring the limits up to date.
    if (!entered)
        applySizeLimits();
    ZKPlatformGetPointer().handleCrossing(*this, entered, position);
}

void ZKPlatformWindow::handleMouseMove(ZKPlatformPoint position)
{
    ZKPlatformHoldWindow(this);
    ZKPlatformGetPointer().handleMove(*this, position);
}

void ZKPlatformWindow::handleMouseButton(uint32_t button, bool pressed, ZKPlatformPoint position)
{
    const uint32_t time = ZKPlatformGetToolkit()->eventTime();
    ZKPlatformHoldWindow(this);
    if (pressed && cancelsPopUps(mapToScreen(position)))
        return;
    handleMouseMove(position);
    ZKPlatformGetPointer().handleButton(button, pressed, time);
    placeInputMethod();
}

// A press outside the program's windows closes every pop-up window, and goes no further. One on a window of the
// program that takes input goes on to it: the engine's open menu gets every event, and its press and release there
// decide whether it closes and what it reports.
bool ZKPlatformWindow::cancelsPopUps(ZKPlatformPoint screenPoint)
{
    std::vector<ZKPlatformOwnedWindow> popUps = all();
    std::erase_if(popUps, [](const auto& window) {
        return !window->m_visible || window->m_style != ZKPlatformWindowStyle::PopUp;
    });
    if (popUps.empty() ||
        std::any_of(popUps.begin(), popUps.end(), [&](const auto& window) { return window->contains(screenPoint); }))
        return false;
    if (const ZKPlatformWindow* under = ZKPlatformGetWindowAtPoint(screenPoint); under && under->acceptsInput())
        return false;

    for (const ZKPlatformOwnedWindow& popUp : popUps) {
        if (popUp->m_visible)
            ZKPlatformCallbackSend<&Callbacks::windowCancel>(popUp.get());
        popUp->hide();
    }
    return true;
}

void ZKPlatformWindow::handleMouseScroll(int dx, int dy)
{
    ZKPlatformGetPointer().handleScroll(dx, dy);
}

void ZKPlatformWindow::handleKeyDown(ZKPlatformKey key)
{
    if (!acceptsInput())
        return;
    ZKPlatformHoldWindow(this);
    const ZKPlatformModifiers modifiers = ZKPlatformGetPointer().modifiers() & ~kZKPlatformModifierCapsLock;
    if (m_style != ZKPlatformWindowStyle::Dialog && ZKPlatformHandleQuitKey(key, modifiers))
        return;

    ZKPlatformCallbackSend<&Callbacks::keyDown>(this, key);
    if (const auto action = editingAction(key, modifiers); action && m_textInputActive)
        handleTextAction(*action);
    else if ((modifiers & kZKPlatformModifierControl) || !offerKeyToInputMethod())
        ZKPlatformCallbackSend<&Callbacks::rawKeyDown>(this, key);
    placeInputMethod();
}

// A view that holds the keyboard, such as a text box of a page, takes the keys typed into it, but not those of the
// menus: held with Ctrl or Super, the Quit key chooses Quit, and a key that an item of the menu bar has, or Tab or
// Escape, reaches the engine as a press and a release, so that the engine's accelerators decide what it does.
bool ZKPlatformWindow::handleViewKeyDown(ZKPlatformKey key)
{
    const ZKPlatformModifiers modifiers = ZKPlatformGetPointer().modifiers() & ~kZKPlatformModifierCapsLock;
    if (!(modifiers & (kZKPlatformModifierCommand | kZKPlatformModifierControl)))
        return false;
    ZKPlatformHoldWindow(this);
    if (m_style != ZKPlatformWindowStyle::Dialog && ZKPlatformHandleQuitKey(key, modifiers))
        return true;
    const bool isMenuKey = key.symbol == XK_Tab || key.symbol == XK_Escape;
    if (!isMenuKey && !ZKPlatformMenubarHasAccelerator(key, modifiers))
        return false;
    handleKeyDown(key);
    handleKeyUp(key);
    return true;
}

void ZKPlatformWindow::handleKeyUp(ZKPlatformKey key)
{
    ZKPlatformHoldWindow(this);
    offerKeyToInputMethod();
    ZKPlatformCallbackSend<&Callbacks::rawKeyUp>(this, key);
}

bool ZKPlatformWindow::offerKeyToInputMethod()
{
    const auto changes = m_textInputActive ? m_native->filterKey() : std::nullopt;
    if (!changes)
        return false;
    for (const ZKToolkitTextChange& change : *changes)
        handleTextChange(change);
    return true;
}

// The composition when there is one, and otherwise the selection.
ZKPlatformTextRange ZKPlatformWindow::rangeBeingEdited()
{
    ZKPlatformTextRange marked;
    ZKPlatformTextRange selected;
    ZKPlatformCallbackSend<&Callbacks::textInputQueryMarkedRange>(this, marked, selected);
    return marked.exists() ? marked : selected;
}

void ZKPlatformWindow::handleTextChange(const ZKToolkitTextChange& change)
{
    const ZKPlatformTextRange replaced = rangeBeingEdited();
    if (!replaced.exists())
        return;
    const auto caret = change.composing ? change.caret : static_cast<uint32_t>(change.text.size());
    ZKPlatformCallbackSend<&Callbacks::textInputInsertText>(
        this, change.text, replaced, ZKPlatformTextRange{replaced.offset + caret, 0}, change.composing);
}

void ZKPlatformWindow::handleTextAction(ZKPlatformTextInputAction action)
{
    ZKPlatformCallbackSend<&Callbacks::textInputAction>(this, action);
}

std::u16string ZKPlatformWindow::textBeforeCaret()
{
    const ZKPlatformTextRange edited = rangeBeingEdited();
    if (!edited.exists())
        return {};
    const uint32_t length = std::min(edited.offset, kContextLength);
    return ZKPlatformCallbackSend<&Callbacks::textInputQueryText>(this,
                                                                  ZKPlatformTextRange{edited.offset - length, length});
}

// Tells the input method where to put its list of candidates.
void ZKPlatformWindow::placeInputMethod()
{
    if (!m_textInputActive || !m_native)
        return;
    if (const ZKPlatformTextRange edited = rangeBeingEdited(); edited.exists())
        m_native->setCaretRect(
            ZKPlatformCallbackSend<&Callbacks::textInputQueryTextRect>(this, ZKPlatformTextRange{edited.offset, 0}));
}

void ZKPlatformWindow::configureTextInput(bool active)
{
    if (std::exchange(m_textInputActive, active) != active && m_native)
        m_native->setTextInputActive(active);
}

void ZKPlatformWindow::resetTextInput()
{
    if (m_textInputActive && m_native)
        m_native->resetTextInput();
}

ZKPlatformDragOperation ZKPlatformWindow::handleDragEnter(bool fromOutside)
{
    return ZKPlatformCallbackSend<&Callbacks::dragEnter>(this, fromOutside);
}

ZKPlatformDragOperation ZKPlatformWindow::handleDragMove(ZKPlatformPoint position)
{
    return ZKPlatformCallbackSend<&Callbacks::dragMove>(this, position);
}

void ZKPlatformWindow::handleDragLeave()
{
    ZKPlatformCallbackSend<&Callbacks::dragLeave>(this);
}

bool ZKPlatformWindow::handleDragDrop()
{
    return ZKPlatformCallbackSend<&Callbacks::dragDrop>(this);
}
