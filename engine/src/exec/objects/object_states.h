// Enabling, disabling and hiliting objects; a button's menu items are changed by the button itself.
#pragma once

#include "lang/chunk_targets.h"

void ZKInterfaceExecEnableObject(ZKExecutionContext& context, ZKObjectReference object);
void ZKInterfaceExecDisableObject(ZKExecutionContext& context, ZKObjectReference object);
void ZKInterfaceExecHiliteObject(ZKExecutionContext& context, ZKObjectReference object);
void ZKInterfaceExecUnhiliteObject(ZKExecutionContext& context, ZKObjectReference object);
