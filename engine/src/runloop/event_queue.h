// Events posted from outside the engine proper, by builder-language code above all. The screen device's wait takes one
// of them on each dispatching turn. Main thread only.
#pragma once

#include "foundation/base.h"

#include <cstdint>
#include <memory>

class ZKObject;
class ZKStack;

enum class ZKMousePressState : uint32_t { Up = 0, Down = 1, ReleasedOutside = 2 };

enum class ZKEventKind : uint32_t {
    Callback,
    Quit,
    Suspend,
    Resume,
    MenuUpdate,
    MenuPick,
    ScaleChange,
    MouseFocus,
    MousePress,
    MouseWheel,
    MousePosition,
    KeyFocus,
    KeyPress,
    ImeCompose,
    DeferredDelete,
};

// Something that is destroyed when its event comes up.
class ZKDeferredDeletion {
public:
    virtual ~ZKDeferredDeletion() = default;
};

bool ZKEventQueueInitialize();

// Callbacks that are still queued are called as discarded.
void ZKEventQueueFinalize();

enum class ZKCallbackDelivery : bool { Discarded, Dispatched };
bool ZKEventQueuePostCallback(void (*callback)(void* context, ZKCallbackDelivery delivery), void* context);
bool ZKEventQueuePostQuit();
bool ZKEventQueuePostSuspend();
bool ZKEventQueuePostResume();
bool ZKEventQueuePostMenuUpdate(ZKObject* button);
bool ZKEventQueuePostMenuPick(ZKObject* button, ZKStringRef item);
bool ZKEventQueuePostScaleChange(ZKStack* stack, float scale);
bool ZKEventQueuePostMouseWheel(ZKStack* stack, uint32_t time, uint32_t modifiers, int32_t horizontal,
                                int32_t vertical);
bool ZKEventQueuePostDeferredDelete(std::unique_ptr<ZKDeferredDeletion> object, bool atFront = false);

// Times are milliseconds, buttons count from 0, and points are in window coordinates.
ZK_EXPORT bool ZKEventQueuePostMouseFocus(ZKStack* stack, uint32_t time, bool entered);
ZK_EXPORT bool ZKEventQueuePostMousePress(ZKStack* stack, uint32_t time, uint32_t modifiers, ZKMousePressState state,
                                          uint32_t button);
ZK_EXPORT bool ZKEventQueuePostMousePosition(ZKStack* stack, uint32_t time, uint32_t modifiers, int32_t x, int32_t y);
ZK_EXPORT bool ZKEventQueuePostKeyFocus(ZKStack* stack, bool gained);
ZK_EXPORT bool ZKEventQueuePostKeyPress(ZKStack* stack, uint32_t modifiers, uint32_t character, uint32_t keyCode);
ZK_EXPORT bool ZKEventQueuePostImeCompose(ZKStack* stack, bool enabled, uint32_t offset, const ZKUniChar* units,
                                          uint32_t length);

// Answers false when the queue is empty.
bool ZKEventQueueDispatchEvent();

void ZKEventQueueRemoveEventsForObject(const ZKObject* object);
