// Widgets to and from arrays: "$kind" names the widget module and "$state" holds the widget's saved state.
#pragma once

#include "foundation/base.h"

class ZKExecutionContext;
class ZKObject;

// A widget answers its array; any other object the empty array.
void ZKInterfaceExecExportWidget(ZKExecutionContext& context, ZKObject& object, ZKArrayRef& result);
// A new widget on the container (or the default stack's current card), bound with the array's state; "it" receives
// its long id.
void ZKInterfaceExecImportWidget(ZKExecutionContext& context, ZKArrayRef array, ZKObject* container);
