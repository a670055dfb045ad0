// The locks and flags that a handler may leave behind, and that must not leak from one message into the next.
#pragma once

#include "object/object_handle.h"

#include <cstdint>

struct ZKExecutionStateRecord {
    int16_t screenLockCount = 0;
    int32_t errorLockCount = 0;
    bool busyCursor = false;
    bool lockErrorDialogs = false;
    bool lockMessages = false;
    bool lockMoves = false;
    bool lockRecent = false;
    bool interrupted = false;
    bool exitToTop = false;
    uint16_t dragSpeed = 0;
    ZKObjectHandle dynamicPath;
    ZKObjectHandle errorObject;
    ZKObjectHandle errorDialogsLocker;
};

// Saving also switches the busy cursor off.
void ZKSaveExecutionState(ZKExecutionStateRecord& record);
void ZKRestoreExecutionState(const ZKExecutionStateRecord& record);

// How much a reset puts right: every lock, or the locks and also the cursor, the screen, the menus and the selection.
enum class ZKTransientReset : bool { Locks, LocksAndInterface };
void ZKResetTransientState(ZKTransientReset extent);
