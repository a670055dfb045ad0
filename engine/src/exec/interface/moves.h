// Moving an object along a line or a path of points, over a time or at the moveSpeed.
#pragma once

#include "lang/codes.h"
#include "support/geometry.h"

#include <span>

class ZKExecutionContext;
class ZKObject;

// A duration of 0 moves at the moveSpeed. With `waiting` the script waits for the object to arrive, dispatching
// messages only with `messages`; without it the object is sent "moveStopped" when it gets there.
void ZKInterfaceExecMoveObjectBetween(ZKExecutionContext& context, ZKObject& object, ZKPoint start, ZKPoint end,
                                      double duration, ZKFunctionCode unit, bool waiting, bool messages);
// One point is a line from the object's centre: to the point, or with `relative` by it.
void ZKInterfaceExecMoveObjectAlong(ZKExecutionContext& context, ZKObject& object, std::span<const ZKPoint> points,
                                    bool relative, double duration, ZKFunctionCode unit, bool waiting, bool messages);
