// Starting and stopping the editing of a group, stopping a move, and asking for a script to be edited.
#pragma once

#include "foundation/base.h"

class ZKExecutionContext;
class ZKGroup;
class ZKObject;

void ZKInterfaceExecStartEditingGroup(ZKExecutionContext& context, ZKGroup& group);
void ZKInterfaceExecStopEditingGroup(ZKExecutionContext& context, ZKGroup& group);
void ZKInterfaceExecStopEditing(ZKExecutionContext& context);
void ZKInterfaceExecStopMoving(ZKExecutionContext& context, ZKObject& object);

// Asks for the object's script to be edited: "editScript" goes to the current card with the object's long id, and the
// position when one is given, even while messages are locked.
void ZKInterfaceExecEditScript(ZKExecutionContext& context, ZKObject& object, ZKStringRef position);
