// Moving an object along a line or a path of points, over a time or at the moveSpeed.
#include "exec/interface/moves.h"

#include "exec/engine/time_units.h"
#include "lang/execution_context.h"
#include "object/object.h"
#include "object/object_handle.h"
#include "runloop/display_connection.h"
#include "support/exec_errors.h"

#include <vector>

namespace {

// Both commands build a path of points and pass it to one helper, which converts the duration to
// seconds and hands the move to the display. Without waiting, control returns to the script at
// once; otherwise the helper waits and then finishes the move.
constexpr size_t kShortestPath = 2;

ZKPoint centreOf(const ZKObject& object)
{
    const ZKRectangle& rect = object.rect();
    return ZKPointMake(rect.x + rect.width / 2, rect.y + rect.height / 2);
}

void moveObject(ZKExecutionContext& context, ZKObject& object, std::vector<ZKPoint> path, double duration,
                ZKFunctionCode unit, bool waiting, bool messages)
{
    // An empty list of points is ignored without an error.
    if (path.size() < kShortestPath)
        return;
    double seconds = ZKSecondsFromTimeUnit(duration, unit);
    gZKDisplay->addMove(&object, std::move(path), seconds, waiting);
    if (!waiting)
        return;

    // A script may delete the object while the move runs.
    ZKObjectHandle moving(&object);
    // An aborted wait raises the error and leaves before the move is finished here.
    if (gZKDisplay->wait(seconds, {.dispatch = messages}))
        return context.raiseError(ZKExecError::MoveScriptAborted);
    if (ZKObject* arrived = moving.get())
        gZKDisplay->finishMove(arrived);
}

} // namespace

void ZKInterfaceExecMoveObjectBetween(ZKExecutionContext& context, ZKObject& object, ZKPoint start, ZKPoint end,
                                      double duration, ZKFunctionCode unit, bool waiting, bool messages)
{
    moveObject(context, object, {start, end}, duration, unit, waiting, messages);
}

void ZKInterfaceExecMoveObjectAlong(ZKExecutionContext& context, ZKObject& object, std::span<const ZKPoint> points,
                                    bool relative, double duration, ZKFunctionCode unit, bool waiting, bool messages)
{
    std::vector<ZKPoint> path(points.begin(), points.end());
    // With a rectangle at 10,10 of size 20 by 20 the centre is 20,20. The point 5,0 then ends at
    // 25,20 if relative, else at 5,0. Longer paths are used as given, whatever `relative` says.
    if (path.size() == 1) {
        const ZKPoint centre = centreOf(object);
        const ZKPoint end = relative ? ZKPointMake(centre.x + path[0].x, centre.y + path[0].y) : path[0];
        path = {centre, end};
    }
    moveObject(context, object, std::move(path), duration, unit, waiting, messages);
}
