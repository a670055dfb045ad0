// The global properties of the pixel scale of windows, and the backdrop behind them.
#pragma once

#include "foundation/ref.h"
#include "lang/property_types.h"

class ZKExecutionContext;

double ZKInterfaceGetPixelScale();
// This platform does not let scripts choose the scale.
void ZKInterfaceSetPixelScale(ZKExecutionContext& context, double scale);
bool ZKInterfaceGetUsePixelScaling();
void ZKInterfaceSetUsePixelScaling(ZKExecutionContext& context, bool use);
// Of the first display, and of each display in turn.
double ZKInterfaceGetScreenPixelScale();
ZKLines<double> ZKInterfaceGetScreenPixelScales();
// The largest scale of all displays, 1 when there are none.
double ZKInterfaceGetSystemPixelScale();

// "none", a pattern id, or a colour as it was given.
ZKRef<ZKStringRef> ZKInterfaceGetBackdrop();
void ZKInterfaceSetBackdrop(ZKExecutionContext& context, ZKStringRef value);
