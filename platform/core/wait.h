// The program's one blocking wait, and the ways in which other threads end it. All of this also works with no desktop.
#pragma once

#include "platform/core/platform_types.h"

#include <span>

// Whether a wait handles the user's input, or only wakes and leaves it queued. OtherWindows handles only the input
// of windows that are not the engine's, such as an external's dialog, which has to answer the user while the engine
// holds back everything else.
enum class ZKPlatformWaitInput : uint8_t { Dispatch, KeepQueued, OtherWindows };

// Runs the scheduled callbacks, then waits until an event has been handled, the wait is broken, one of `descriptors`
// can be read or `duration` seconds have passed. False when the time ran out, and at once while waits are suspended.
bool ZKPlatformWaitForEvent(double duration, ZKPlatformWaitInput input, std::span<const int> descriptors = {});

// Ends the current wait, or else the next. Safe from any thread and from a signal handler.
void ZKPlatformBreakWait();

// Has the main thread call function(data) at the start of its next wait. Safe from any thread.
void ZKPlatformScheduleCallback(void (*function)(void*), void* data);

// False while a window is being drawn or reshaped.
bool ZKPlatformIsWaitAllowed();

// Discards the queued events of the given kinds.
void ZKPlatformFlushEvents(ZKPlatformEventKinds);

class ZKPlatformScopedWaitSuspension {
public:
    ZKPlatformScopedWaitSuspension();
    ~ZKPlatformScopedWaitSuspension();
    ZKPlatformScopedWaitSuspension(const ZKPlatformScopedWaitSuspension&) = delete;
    ZKPlatformScopedWaitSuspension& operator=(const ZKPlatformScopedWaitSuspension&) = delete;
};
