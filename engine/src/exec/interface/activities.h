// Starting and stopping the editing of a group, and stopping a move.
#pragma once

class ZKExecutionContext;
class ZKGroup;
class ZKObject;

void ZKInterfaceExecStartEditingGroup(ZKExecutionContext& context, ZKGroup& group);
void ZKInterfaceExecStopEditingGroup(ZKExecutionContext& context, ZKGroup& group);
void ZKInterfaceExecStopEditing(ZKExecutionContext& context);
void ZKInterfaceExecStopMoving(ZKExecutionContext& context, ZKObject& object);
