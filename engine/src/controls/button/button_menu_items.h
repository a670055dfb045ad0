// Enabling, disabling and checking the menu items that are lines of a button's text.
#pragma once

#include "lang/chunk_targets.h"

// The item is the line of the button's text in which the chunk starts. A disabled item begins with "(", and a
// checked one has "c" or "r" where an unchecked one has "n" or "u", after a first mark character.
void ZKInterfaceExecEnableChunkOfButton(ZKExecutionContext& context, const ZKObjectChunk& chunk);
void ZKInterfaceExecDisableChunkOfButton(ZKExecutionContext& context, const ZKObjectChunk& chunk);
void ZKInterfaceExecHiliteChunkOfButton(ZKExecutionContext& context, const ZKObjectChunk& chunk);
void ZKInterfaceExecUnhiliteChunkOfButton(ZKExecutionContext& context, const ZKObjectChunk& chunk);
