// What scripts can ask about the open stacks and the objects on them: which stacks are open and in front, what lies
// at a point, what has the focus, and whether two objects meet.
#pragma once

#include "foundation/base.h"
#include "support/geometry.h"

#include <cstdint>

class ZKExecutionContext;
class ZKObject;

// Long names; empty when there is no such stack. The nth counts the open stacks from the front.
void ZKInterfaceEvalTopStack(ZKExecutionContext& context, ZKStringRef& result);
void ZKInterfaceEvalTopStackOf(ZKExecutionContext& context, uint32_t number, ZKStringRef& result);
// Short names of the main stacks, of the open stacks, and the file names of the open stacks; one a line.
void ZKInterfaceEvalMainStacks(ZKExecutionContext& context, ZKStringRef& result);
void ZKInterfaceEvalOpenStacks(ZKExecutionContext& context, ZKStringRef& result);
void ZKInterfaceEvalStacks(ZKExecutionContext& context, ZKStringRef& result);

void ZKInterfaceEvalWaitDepth(ZKExecutionContext& context, int32_t& result);
void ZKInterfaceEvalMovingControls(ZKExecutionContext& context, ZKStringRef& result);
// The long id of the focused control of the focused stack's card, else of the card.
void ZKInterfaceEvalFocusedObject(ZKExecutionContext& context, ZKStringRef& result);
void ZKInterfaceEvalSelectedImage(ZKExecutionContext& context, ZKStringRef& result);

// "control %d" of the topmost control of the default stack's card at the point, or empty.
void ZKInterfaceEvalControlAtLoc(ZKExecutionContext& context, ZKPoint point, ZKStringRef& result);
// The long id of what is at the screen point in the stack there: a control, else its card; empty off our windows.
void ZKInterfaceEvalControlAtScreenLoc(ZKExecutionContext& context, ZKPoint point, ZKStringRef& result);

void ZKInterfaceEvalWithin(ZKExecutionContext& context, ZKObject& object, uint32_t part, ZKPoint point, bool& result);
void ZKInterfaceEvalIntersect(ZKExecutionContext& context, ZKObject& first, uint32_t firstPart, ZKObject& second,
                              uint32_t secondPart, bool& result);
// The threshold is an alpha as a number, or "bounds", "pixels" or "opaque pixels".
void ZKInterfaceEvalIntersectWithThreshold(ZKExecutionContext& context, ZKObject& first, uint32_t firstPart,
                                           ZKObject& second, uint32_t secondPart, ZKStringRef threshold, bool& result);
