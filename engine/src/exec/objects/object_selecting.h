// The select command: objects, the text of a field or a button, or nothing.
#pragma once

#include "lang/chunk_targets.h"

#include <vector>

class ZKButton;
class ZKExecutionContext;
class ZKField;
enum class ZKPreposition : uint16_t;

// Deselects every object, and takes the text selection and the focus from the active field.
void ZKInterfaceExecSelectEmpty(ZKExecutionContext& context);
// The first object replaces the selection and the others join it. Each must be open; one that is not raises an error,
// and the rest are still selected.
void ZKInterfaceExecSelectObjects(ZKExecutionContext& context, const std::vector<ZKObjectReference>& objects);
void ZKInterfaceExecSelectAllTextOfField(ZKExecutionContext& context, ZKField& field);
// A button chooses its first menu item.
void ZKInterfaceExecSelectAllTextOfButton(ZKExecutionContext& context, ZKButton& button);
// Before and After select the empty range at the chunk's start or end; anything else the chunk's range.
void ZKInterfaceExecSelectTextOfField(ZKExecutionContext& context, ZKPreposition preposition,
                                      const ZKObjectChunk& chunk);
// Chooses the menu item of the line in which the chunk starts.
void ZKInterfaceExecSelectTextOfButton(ZKExecutionContext& context, const ZKObjectChunk& chunk);
