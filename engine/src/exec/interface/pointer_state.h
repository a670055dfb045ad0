// What scripts can ask about the mouse, the keyboard and the last click: where they are, what lies under them, and
// which keys and buttons are down. A missing field or stack answers empty, never an error.
#pragma once

#include "foundation/base.h"
#include "support/color.h"
#include "support/geometry.h"

#include <cstdint>

class ZKExecutionContext;

// At the last click, in the field that was clicked.
void ZKInterfaceEvalClickChar(ZKExecutionContext& context, ZKStringRef& result);
void ZKInterfaceEvalClickText(ZKExecutionContext& context, ZKStringRef& result);
void ZKInterfaceEvalClickCharChunk(ZKExecutionContext& context, ZKStringRef& result);
void ZKInterfaceEvalClickChunk(ZKExecutionContext& context, ZKStringRef& result);
void ZKInterfaceEvalClickLine(ZKExecutionContext& context, ZKStringRef& result);
void ZKInterfaceEvalClickField(ZKExecutionContext& context, ZKStringRef& result);
void ZKInterfaceEvalClickStack(ZKExecutionContext& context, ZKStringRef& result);
void ZKInterfaceEvalClickH(ZKExecutionContext& context, int32_t& result);
void ZKInterfaceEvalClickV(ZKExecutionContext& context, int32_t& result);
void ZKInterfaceEvalClickLoc(ZKExecutionContext& context, ZKStringRef& result);

// Under the mouse, in the field that gets the mouse on the current card of the stack under it.
void ZKInterfaceEvalMouseChar(ZKExecutionContext& context, ZKStringRef& result);
void ZKInterfaceEvalMouseText(ZKExecutionContext& context, ZKStringRef& result);
void ZKInterfaceEvalMouseCharChunk(ZKExecutionContext& context, ZKStringRef& result);
void ZKInterfaceEvalMouseChunk(ZKExecutionContext& context, ZKStringRef& result);
void ZKInterfaceEvalMouseLine(ZKExecutionContext& context, ZKStringRef& result);
void ZKInterfaceEvalMouseControl(ZKExecutionContext& context, ZKStringRef& result);
void ZKInterfaceEvalMouseStack(ZKExecutionContext& context, ZKStringRef& result);

// The pointer in the default stack's card coordinates.
void ZKInterfaceEvalMouseH(ZKExecutionContext& context, int32_t& result);
void ZKInterfaceEvalMouseV(ZKExecutionContext& context, int32_t& result);
void ZKInterfaceEvalMouseLoc(ZKExecutionContext& context, ZKStringRef& result);
void ZKInterfaceEvalMouseColor(ZKExecutionContext& context, ZKColor& result);

// "down" or "up". Button 0 is any button. An aborted wait raises "wait: aborted".
void ZKInterfaceEvalMouse(ZKExecutionContext& context, uint32_t button, ZKNameRef& result);
// Takes a whole click from the queue, whose place becomes the click location.
void ZKInterfaceEvalMouseClick(ZKExecutionContext& context, bool& result);

void ZKInterfaceEvalShiftKey(ZKExecutionContext& context, ZKNameRef& result);
void ZKInterfaceEvalCommandKey(ZKExecutionContext& context, ZKNameRef& result);
void ZKInterfaceEvalControlKey(ZKExecutionContext& context, ZKNameRef& result);
void ZKInterfaceEvalOptionKey(ZKExecutionContext& context, ZKNameRef& result);
void ZKInterfaceEvalCapsLockKey(ZKExecutionContext& context, ZKNameRef& result);
void ZKInterfaceEvalKeysDown(ZKExecutionContext& context, ZKStringRef& result);
// Discards pending events of the kind; an unknown kind discards nothing. The answer is always empty.
void ZKInterfaceEvalFlushEvents(ZKExecutionContext& context, ZKNameRef kind, ZKStringRef& result);
