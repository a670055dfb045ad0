// Clicking for a script: a press and a release that go through the same entry points as the user's.
#pragma once

#include "support/geometry.h"

#include <cstdint>

class ZKExecutionContext;

// The point is in card coordinates of the default stack; `modifiers` are the engine's modifier bits.
void ZKInterfaceExecClickCmd(ZKExecutionContext& context, uint16_t button, ZKPoint point, uint16_t modifiers);
