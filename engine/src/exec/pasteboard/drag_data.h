// The state of a drag and drop as scripts see it: the action, the actions offered, the picture shown, and the objects
// and the text position that the drag is between.
#pragma once

#include "foundation/ref.h"

class ZKExecutionContext;

// The long id of the object, or empty. `result` receives a new reference.
void ZKPasteboardEvalDragSource(ZKExecutionContext& context, ZKStringRef& result);
void ZKPasteboardEvalDragDestination(ZKExecutionContext& context, ZKStringRef& result);
// The place where dropped text goes, as an empty range of characters of its field; empty when it goes nowhere.
void ZKPasteboardEvalDropChunk(ZKExecutionContext& context, ZKStringRef& result);
