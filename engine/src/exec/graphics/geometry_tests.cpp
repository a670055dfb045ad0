// The tests is a point, is a rectangle, is a color and is within.
#include "exec/graphics/geometry_tests.h"

#include "lang/execution_context.h"

// Answers whether a value can be read as a point, a rectangle or a color by trying the context's
// conversion and discarding the converted value, and whether a point lies in a rectangle.
void ZKGraphicsEvalIsAPoint(ZKExecutionContext& context, ZKValueRef value, bool& result)
{
    ZKPoint point;
    result = context.convertToPoint(value, point);
}

void ZKGraphicsEvalIsARectangle(ZKExecutionContext& context, ZKValueRef value, bool& result)
{
    ZKRectangle rectangle;
    result = context.convertToRectangle(value, rectangle);
}

void ZKGraphicsEvalIsAColor(ZKExecutionContext& context, ZKValueRef value, bool& result)
{
    ZKColor color;
    result = context.convertToColor(value, color);
}

void ZKGraphicsEvalIsWithin(ZKExecutionContext&, ZKPoint point, ZKRectangle rectangle, bool& result)
{
    // With a right edge at 10, an x of 9 can be within, but 10 can't.
    result = ZKRectangleContainsPoint(rectangle, point.x, point.y);
}
