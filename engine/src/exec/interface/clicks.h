// Clicking for a script: a press and a release that go through the same entry points as the user's.
#pragma once

#include "support/geometry.h"

#include <cstdint>

class ZKControl;
class ZKExecutionContext;

// The point is in card coordinates of the default stack; `modifiers` are the engine's modifier bits.
void ZKInterfaceExecClickCmd(ZKExecutionContext& context, uint16_t button, ZKPoint point, uint16_t modifiers);
// Presses at the start, moves to the end (over the time the dragSpeed gives, in steps of the syncRate, or at once when
// it is 0) and releases there.
void ZKInterfaceExecDrag(ZKExecutionContext& context, uint16_t button, ZKPoint start, ZKPoint end, uint16_t modifiers);
// The control follows the mouse, keeping the pointer where it is inside it, until the button comes up. Only a control
// that the button was pressed on can follow it.
void ZKInterfaceExecGrab(ZKExecutionContext& context, ZKControl& control);
