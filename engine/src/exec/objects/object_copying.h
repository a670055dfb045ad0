// Copying and moving objects into another card, group or stack, without the clipboard.
#pragma once

#include "lang/chunk_targets.h"

#include <vector>

class ZKExecutionContext;

// A card or a group takes controls; a stack takes controls onto its current card, and cards. Anything else is refused
// before anything is copied.
void ZKInterfaceExecCopyObjectsToContainer(ZKExecutionContext& context, const std::vector<ZKObjectReference>& objects,
                                           ZKObjectReference destination);
// The same, but the objects move: within a stack they keep their ids, into another they get new ones.
void ZKInterfaceExecCutObjectsToContainer(ZKExecutionContext& context, const std::vector<ZKObjectReference>& objects,
                                          ZKObjectReference destination);
