// Typing for a script: each character a key press and a release, through the same entry points as the user's keys.
#pragma once

#include "foundation/string.h"

#include <cstdint>

class ZKExecutionContext;

// Keys go to the default stack at the typingRate; `modifiers` are the engine's modifier bits while it types.
void ZKInterfaceExecType(ZKExecutionContext& context, ZKStringRef text, uint16_t modifiers);
