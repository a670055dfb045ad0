// What scripts can ask about the displays.
#pragma once

#include "foundation/base.h"

class ZKExecutionContext;

// With `all`, one line for each display; otherwise the first alone.
void ZKInterfaceEvalScreenRect(ZKExecutionContext& context, bool working, bool all, bool effective,
                               ZKStringRef& result);
