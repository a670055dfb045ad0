// Typing and the keyboard focus for a script: each character a key press and a release, through the same entry points
// as the user's keys.
#pragma once

#include "foundation/string.h"

#include <cstdint>

class ZKControl;
class ZKExecutionContext;

// Keys go to the default stack at the typingRate; `modifiers` are the engine's modifier bits while it types.
void ZKInterfaceExecType(ZKExecutionContext& context, ZKStringRef text, uint16_t modifiers);

// The control takes the keyboard focus through its stack; fails unless its flags let it take the focus.
void ZKInterfaceExecFocusOn(ZKExecutionContext& context, ZKControl& control);
// The current card of the stack that has the focus gives it up.
void ZKInterfaceExecFocusOnNothing(ZKExecutionContext& context);
