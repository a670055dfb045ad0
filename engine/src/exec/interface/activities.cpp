// Starting and stopping the editing of a group, stopping a move, and asking for a script to be edited.
#include "exec/interface/activities.h"

#include "lang/execution_context.h"
#include "object/message_state.h"
#include "runloop/display_connection.h"
#include "stack/group.h"
#include "stack/stack.h"
#include "support/exec_errors.h"

// Passes editing, moving and script requests on to the stack, display or object that carries them
// out. Only starting a group edit is checked first, and it raises an error when the group's stack
// can't be modified.
void ZKInterfaceExecStartEditingGroup(ZKExecutionContext& context, ZKGroup& group)
{
    if (group.getStack()->isCantModify())
        return context.raiseError(ZKExecError::StartStackLocked);
    group.getStack()->startEditingGroup(&group);
}

void ZKInterfaceExecStopEditingGroup(ZKExecutionContext&, ZKGroup& group)
{
    // The group serves only to find its stack.
    group.getStack()->stopEditingGroup();
}

void ZKInterfaceExecStopEditing(ZKExecutionContext&)
{
    gZKStacks.defaultStack->stopEditingGroup();
}

void ZKInterfaceExecStopMoving(ZKExecutionContext&, ZKObject& object)
{
    gZKDisplay->stopMove(&object);
}

void ZKInterfaceExecEditScript(ZKExecutionContext&, ZKObject& object, ZKStringRef position)
{
    // Lifts the message lock until this function returns, so it must be declared before the send.
    ZKScopedMessageUnlock unlocked;
    object.sendEditScript(position);
}
