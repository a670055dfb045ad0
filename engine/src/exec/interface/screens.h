// What scripts can ask about the displays, and the conversion of points between a stack's card and the screen.
#pragma once

#include "foundation/base.h"
#include "support/geometry.h"

#include <cstdint>

class ZKExecutionContext;

// "left,top,right,bottom". With `all`, one line for each display, else the first alone. `working` takes the
// display's working area in place of its whole rectangle.
void ZKInterfaceEvalScreenRect(ZKExecutionContext& context, bool working, bool all, bool effective,
                               ZKStringRef& result);
// The centre of the first display.
void ZKInterfaceEvalScreenLoc(ZKExecutionContext& context, ZKStringRef& result);
void ZKInterfaceEvalScreenDepth(ZKExecutionContext& context, int32_t& result);
void ZKInterfaceEvalScreenColors(ZKExecutionContext& context, double& result);
void ZKInterfaceEvalScreenName(ZKExecutionContext& context, ZKNameRef& result);
void ZKInterfaceEvalColorNames(ZKExecutionContext& context, ZKStringRef& result);

// Between the default stack's card coordinates and the screen's.
void ZKInterfaceEvalGlobalLoc(ZKExecutionContext& context, ZKPoint point, ZKPoint& result);
void ZKInterfaceEvalLocalLoc(ZKExecutionContext& context, ZKPoint point, ZKPoint& result);
