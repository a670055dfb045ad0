// The life of a path, its queries and its straight and Bézier elements. Arcs are in path_arcs.cpp.
#include "graphics/geometry/path_store.h"

#include <algorithm>

namespace {

// Manages shared, reference-counted paths and appends straight and curved elements to their
// stores. Appending goes through ZKGPathBeginAppend, which hands out the store or, for an
// immutable path, marks the path invalid so that later appends do nothing. Copying turns a mutable
// path into an immutable one, duplicating the store only where the path cannot simply be shared or
// frozen. Iteration and the extraction of subpaths both read the store through forEachReported, so
// they agree on which elements count.
enum class Mutability : bool { Immutable, Mutable };

ZKGPathRef duplicate(ZKGPathRef path, Mutability mutability)
{
    // Copies the elements into a separate record, so later changes to the source do not reach the
    // duplicate.
    return new __ZKGPath{.store = path->store, .isMutable = mutability == Mutability::Mutable};
}

enum class Contour : bool { Open, Closed };

void addPoints(ZKGPathRef path, std::span<const ZKGPoint> points, Contour contour)
{
    // Comes before the test for no points, so even an empty list makes an immutable path invalid.
    ZKGPathStore* store = ZKGPathBeginAppend(path);
    if (!store || points.empty())
        return;
    store->moveTo(points[0]);
    for (ZKGPoint point : points.subspan(1))
        store->lineTo(point);
    if (contour == Contour::Closed)
        store->close();
}

// Calls visit(command, points), until it answers false, for the elements that iteration reports: a move only when a
// segment follows it, and a segment only when it leaves the point where the last one ended.
template <typename Visitor>
bool forEachReported(const ZKGPathStore& store, Visitor visit)
{
    bool going = true;
    // The latest move not yet reported. A further move replaces it, so of several in a row only
    // the last can be seen.
    const ZKGPoint* pendingMove = nullptr;
    store.forEach([&](ZKGPathCommand command, const ZKGPoint* points) {
        // The store's own walk cannot be broken off, so the remaining elements are passed over
        // once the visitor has answered false.
        if (!going)
            return;
        if (command == ZKGPathCommand::MoveTo) {
            pendingMove = points;
        } else if (command == ZKGPathCommand::CloseSubpath) {
            // While a move is pending no segment of the subpath has been reported, so its close is
            // dropped too and the walk goes on.
            going = pendingMove || visit(command, nullptr);
        } else if (std::any_of(points, points + ZKGPathCommandGetPointCount(command),
                               [&](ZKGPoint point) { return point != points[-1]; })) {
            // points[-1] is the point stored just before this segment's own, where the previous
            // element ended. A curve that returns to its start is still reported if a control
            // point lies elsewhere. After a move to (0, 0), a line to (0, 0) is dropped, and a
            // line to (5, 0) then brings out the move and itself.
            going = (!pendingMove || visit(ZKGPathCommand::MoveTo, pendingMove)) && visit(command, points);
            pendingMove = nullptr;
        }
    });
    return going;
}

} // namespace

ZKGPathStore* ZKGPathBeginAppend(ZKGPathRef path)
{
    if (!ZKGPathIsValid(path))
        return nullptr;
    // Appending to an immutable path clears its validity for every holder of a reference, and
    // nothing is written to the store.
    path->isValid = path->isMutable;
    return path->isValid ? &path->store : nullptr;
}

bool ZKGPathCreateMutable(ZKGPathRef& result)
{
    result = new __ZKGPath;
    return true;
}

ZKGPathRef ZKGPathRetain(ZKGPathRef path)
{
    if (path)
        ++path->references;
    return path;
}

void ZKGPathRelease(ZKGPathRef path)
{
    if (path && --path->references == 0)
        delete path;
}

void ZKGPathCopy(ZKGPathRef path, ZKGPathRef& result)
{
    // A mutable path is duplicated because its owner may go on changing it; an immutable one just
    // gains a reference.
    if (!ZKGPathIsValid(path))
        result = nullptr;
    else
        result = path->isMutable ? duplicate(path, Mutability::Immutable) : ZKGPathRetain(path);
}

void ZKGPathMutableCopy(ZKGPathRef path, ZKGPathRef& result)
{
    result = ZKGPathIsValid(path) ? duplicate(path, Mutability::Mutable) : nullptr;
}

bool ZKGPathIsValid(ZKGPathRef path)
{
    return path && path->isValid;
}

void ZKGPathCopyAndRelease(ZKGPathRef path, ZKGPathRef& result)
{
    if (!ZKGPathIsValid(path)) {
        result = nullptr;
    } else if (path->isMutable && path->references == 1) {
        // The caller holds the only reference, so the path can be frozen in place without copying
        // its elements.
        path->isMutable = false;
        result = path;
    } else if (!path->isMutable) {
        // The caller's reference passes to the result, so the count stays the same.
        result = path;
    } else {
        // Other holders may still append to this path, so it stays mutable, and only the caller's
        // reference is given up.
        result = duplicate(path, Mutability::Immutable);
        ZKGPathRelease(path);
    }
}

void ZKGPathMutableCopyAndRelease(ZKGPathRef path, ZKGPathRef& result)
{
    ZKGPathMutableCopy(path, result);
    // Testing the result, not the path, keeps the caller's reference whenever no copy was made.
    if (ZKGPathIsValid(result))
        ZKGPathRelease(path);
}

bool ZKGPathIsMutable(ZKGPathRef path)
{
    return path->isMutable;
}

bool ZKGPathIsEmpty(ZKGPathRef path)
{
    return path->store.isEmpty();
}

bool ZKGPathIsEqualTo(ZKGPathRef path, ZKGPathRef other)
{
    // Compares only the elements; mutability and validity play no part.
    return path == other || path->store == other->store;
}

bool ZKGPathGetCurrentPoint(ZKGPathRef path, ZKGPoint& result)
{
    const std::span<const ZKGPoint> points = path->store.points();
    if (points.empty())
        return false;
    result = points.back();
    return true;
}

bool ZKGPathGetPreviousPoint(ZKGPathRef path, ZKGPoint& result)
{
    const std::span<const ZKGPoint> points = path->store.points();
    if (points.size() < 2)
        return false;
    result = points[points.size() - 2];
    return true;
}

bool ZKGPathGetBoundingBox(ZKGPathRef path, ZKGRectangle& result)
{
    if (!ZKGPathIsValid(path))
        return false;
    // The edges are points of the path, and their distances are taken in the points' own precision.
    const ZKGExtent bounds = path->store.bounds();
    const auto left = static_cast<float>(bounds.left);
    const auto top = static_cast<float>(bounds.top);
    result = {left, top, static_cast<float>(bounds.right) - left, static_cast<float>(bounds.bottom) - top};
    return true;
}

bool ZKGPathIterate(ZKGPathRef path, ZKGPathIterateCallback callback, void* context)
{
    auto report = [&](ZKGPathCommand command, const ZKGPoint* points) {
        return callback(context, command, points, ZKGPathCommandGetPointCount(command));
    };
    // End is reported only if no earlier call answered false. A valid path without elements
    // reports End alone.
    return ZKGPathIsValid(path) && forEachReported(path->store, report) && report(ZKGPathCommand::End, nullptr);
}

bool ZKGPathGetSubpaths(ZKGPathRef path, int32_t first, int32_t last, ZKGPathRef& result)
{
    if (!ZKGPathIsValid(path))
        return false;
    ZKGPathStore subpaths;
    // Each reported move starts the next subpath, so the first one gets index 0. With first = 1
    // and last = 2, subpath 0 is skipped, 1 and 2 are appended, and the move of subpath 3 ends the
    // walk.
    int32_t index = -1;
    forEachReported(path->store, [&](ZKGPathCommand command, const ZKGPoint* points) {
        index += command == ZKGPathCommand::MoveTo ? 1 : 0;
        if (index > last)
            return false;
        if (index >= first)
            subpaths.append(command, points);
        return true;
    });
    // Stopping early is normal here, so the walk's answer is not used. A range beyond the last
    // subpath gives an empty path and still true.
    result = new __ZKGPath{.store = std::move(subpaths)};
    return true;
}

bool ZKGPathTransform(ZKGPathRef path, const ZKGAffineTransform& transform)
{
    // Does not use ZKGPathBeginAppend, which would make an immutable path invalid instead of just
    // refusing.
    if (!ZKGPathIsValid(path) || !path->isMutable)
        return false;
    path->store.transform(transform);
    return true;
}

void ZKGPathMoveTo(ZKGPathRef path, ZKGPoint point)
{
    if (ZKGPathStore* store = ZKGPathBeginAppend(path))
        store->moveTo(point);
}

void ZKGPathLineTo(ZKGPathRef path, ZKGPoint point)
{
    if (ZKGPathStore* store = ZKGPathBeginAppend(path))
        store->lineTo(point);
}

void ZKGPathQuadraticTo(ZKGPathRef path, ZKGPoint control, ZKGPoint end)
{
    if (ZKGPathStore* store = ZKGPathBeginAppend(path))
        store->quadraticTo(control, end);
}

void ZKGPathCubicTo(ZKGPathRef path, ZKGPoint control1, ZKGPoint control2, ZKGPoint end)
{
    if (ZKGPathStore* store = ZKGPathBeginAppend(path))
        store->cubicTo(control1, control2, end);
}

void ZKGPathCloseSubpath(ZKGPathRef path)
{
    if (ZKGPathStore* store = ZKGPathBeginAppend(path))
        store->close();
}

void ZKGPathAddLine(ZKGPathRef path, ZKGPoint from, ZKGPoint to)
{
    // Both calls check the path themselves: on an immutable one the move makes it invalid and the
    // line then does nothing.
    ZKGPathMoveTo(path, from);
    ZKGPathLineTo(path, to);
}

void ZKGPathAddRectangle(ZKGPathRef path, const ZKGRectangle& rect)
{
    if (ZKGPathStore* store = ZKGPathBeginAppend(path))
        store->addRectangle(rect);
}

void ZKGPathAddPolygon(ZKGPathRef path, const ZKGPoint* points, uint32_t count)
{
    addPoints(path, {points, count}, Contour::Closed);
}

void ZKGPathAddPolyline(ZKGPathRef path, const ZKGPoint* points, uint32_t count)
{
    addPoints(path, {points, count}, Contour::Open);
}

void ZKGPathAddPath(ZKGPathRef path, ZKGPathRef other)
{
    ZKGPathStore* store = ZKGPathBeginAppend(path);
    if (!store)
        return;
    if (ZKGPathIsValid(other))
        store->append(other->store);
    else
        path->isValid = false;
}
