// The state of the mouse and the keyboard. These need an open desktop.
#pragma once

#include "platform/core/platform_types.h"

#include <optional>
#include <vector>

// The queries count buttons from 1 (left, middle, right).
constexpr uint32_t kZKPlatformAnyButton = 0;

bool ZKPlatformGetMouseButtonState(uint32_t button);
// Takes a press and its release out of the event queue, and answers where on the screen the release was.
std::optional<ZKPlatformPoint> ZKPlatformGetMouseClick(uint32_t button);
ZKPlatformPoint ZKPlatformGetMousePosition();
void ZKPlatformSetMousePosition(ZKPlatformPoint);

ZKPlatformModifiers ZKPlatformGetModifiersState();
// The unshifted symbols of the keys that are down.
std::vector<uint32_t> ZKPlatformGetKeyState();

// The time of the latest event, in milliseconds.
uint32_t ZKPlatformGetEventTime();

// Keeps the mouse with the window that it is over, until it is ungrabbed with no button held.
void ZKPlatformGrabPointer(ZKPlatformWindow*);
void ZKPlatformUngrabPointer();

// Whether Ctrl and the full stop were pressed since the last call. It also keeps the windows painted while a script
// runs, and is cheap enough to call often.
bool ZKAbortKeyWatcherCheck();
