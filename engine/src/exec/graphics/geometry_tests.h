// The tests is a point, is a rectangle, is a color and is within.
#pragma once

#include "foundation/base.h"
#include "support/geometry.h"

class ZKExecutionContext;

void ZKGraphicsEvalIsAPoint(ZKExecutionContext& context, ZKValueRef value, bool& result);
void ZKGraphicsEvalIsARectangle(ZKExecutionContext& context, ZKValueRef value, bool& result);
void ZKGraphicsEvalIsAColor(ZKExecutionContext& context, ZKValueRef value, bool& result);

// The right and bottom edges are outside.
void ZKGraphicsEvalIsWithin(ZKExecutionContext& context, ZKPoint point, ZKRectangle rectangle, bool& result);
