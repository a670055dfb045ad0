// What scripts can ask about the displays, and the conversion of points between a stack's card and the screen.
#pragma once

#include "foundation/base.h"
#include "support/geometry.h"

#include <cstdint>

class ZKExecutionContext;

// `working` takes the display's working area in place of its whole rectangle; `all` asks for every display, not the
// first alone; `effective` for the effective rectangles, as "the effective screenRect" does.
struct ZKScreenRectQuery {
    bool working = false;
    bool all = false;
    bool effective = false;
};

// "left,top,right,bottom", one line for each display asked for.
void ZKInterfaceEvalScreenRect(ZKExecutionContext& context, ZKScreenRectQuery query, ZKStringRef& result);
// The centre of the first display.
void ZKInterfaceEvalScreenLoc(ZKExecutionContext& context, ZKStringRef& result);
void ZKInterfaceEvalScreenDepth(ZKExecutionContext& context, int32_t& result);
void ZKInterfaceEvalScreenColors(ZKExecutionContext& context, double& result);
void ZKInterfaceEvalScreenName(ZKExecutionContext& context, ZKNameRef& result);
void ZKInterfaceEvalColorNames(ZKExecutionContext& context, ZKStringRef& result);

// Between the default stack's card coordinates and the screen's.
void ZKInterfaceEvalGlobalLoc(ZKExecutionContext& context, ZKPoint point, ZKPoint& result);
void ZKInterfaceEvalLocalLoc(ZKExecutionContext& context, ZKPoint point, ZKPoint& result);
