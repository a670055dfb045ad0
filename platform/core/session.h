// The open desktop, as the sources of this folder share it: the toolkit, and the engine's callbacks.
#pragma once

#include "platform/core/callbacks.h"
#include "platform/core/toolkit.h"

// Takes a toolkit that is already open, as ZKPlatformOpenDesktop does with the one that it loads.
void ZKPlatformAdoptToolkit(std::unique_ptr<ZKToolkit>, const ZKPlatformCallbacks&);

// Null while the desktop is not open.
ZKToolkit* ZKPlatformGetToolkit();
const ZKPlatformCallbacks& ZKPlatformGetCallbacks();

bool ZKPlatformIsApplicationActive();

// Keeps a window alive until the innermost pool ends, so that a script may delete it during its own event.
void ZKPlatformHoldWindow(ZKPlatformWindow*);

// Every wait and every turn of the main loop has one.
class ZKPlatformHoldPool {
public:
    ZKPlatformHoldPool();
    ~ZKPlatformHoldPool();
    ZKPlatformHoldPool(const ZKPlatformHoldPool&) = delete;
    ZKPlatformHoldPool& operator=(const ZKPlatformHoldPool&) = delete;

private:
    size_t m_start;
};

// Makes a report about a window: `ZKPlatformCallbackSend<&ZKPlatformCallbacks::mouseEnter>(window)`.
template <auto Callback, typename... Arguments>
auto ZKPlatformCallbackSend(ZKPlatformWindow* window, Arguments&&... arguments)
{
    ZKPlatformHoldWindow(window);
    return (ZKPlatformGetCallbacks().*Callback)(window, std::forward<Arguments>(arguments)...);
}

// The menu bar's side of ZKToolkitListener, and what a window needs of it.
ZKToolkitMenubar ZKPlatformGetMenubarTitles();
ZKToolkitMenu ZKPlatformOpenMenubarMenu(uint32_t index);
void ZKPlatformChooseMenubarItem(const ZKToolkitMenuPath&);
// Chooses the menu bar's Quit item; without one, asks the engine to quit unless another item has taken the key.
bool ZKPlatformHandleQuitKey(ZKPlatformKey, ZKPlatformModifiers);
// Whether an item of the menu bar has the key, pressed with these modifiers, as its accelerator.
bool ZKPlatformMenubarHasAccelerator(ZKPlatformKey, ZKPlatformModifiers);
