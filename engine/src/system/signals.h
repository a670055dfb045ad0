// Signals. The handler only takes note and wakes the wait; whatever runs scripts or touches records happens there.
#pragma once

#include <cstdint>

enum class ZKSignalEvent { FirstUser, SecondUser, Termination, ChildEnded };

void ZKSignalsInstall();

// Whether the event has happened; each arrival is answered once.
bool ZKSignalTake(ZKSignalEvent event);

// A child that is tied to the engine is killed when the engine crashes.
void ZKSignalsTieChild(int32_t pid);
void ZKSignalsUntieChild(int32_t pid);
