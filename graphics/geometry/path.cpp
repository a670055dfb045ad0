// The life of a path, its queries and its straight and Bézier elements. Arcs are in path_arcs.cpp.
#include "graphics/geometry/path_store.h"

namespace {

// The members left out take their defaults, so the copy starts valid and with one reference of its
// own. The state of the source isn't carried over, which is why the callers test its validity
// first.
ZKGPathRef duplicate(ZKGPathRef path, bool isMutable)
{
    return new __ZKGPath{.store = path->store, .isMutable = isMutable};
}

// An empty list adds nothing, but the append has been asked for by then, so an immutable path
// still becomes invalid. A single point leaves a lone move, followed by a close when `closed` is
// set.
void addPoints(ZKGPathRef path, std::span<const ZKGPoint> points, bool closed)
{
    ZKGPathStore* store = ZKGPathBeginAppend(path);
    if (!store || points.empty())
        return;
    store->moveTo(points[0]);
    for (ZKGPoint point : points.subspan(1))
        store->lineTo(point);
    if (closed)
        store->close();
}

// Control points count as points here: after a cubic, a distance of 1 gives its second control
// point. `result` is left alone when there are too few points.
bool getPointFromEnd(ZKGPathRef path, size_t distance, ZKGPoint& result)
{
    const std::span<const ZKGPoint> points = path->store.points();
    if (points.size() <= distance)
        return false;
    result = points[points.size() - 1 - distance];
    return true;
}

// Calls visit(command, points), until it answers false, for the elements that contribute to the shape.
template <typename Visitor>
bool forEachRealElement(const ZKGPathStore& store, Visitor visit)
{
    // The walk over the store can't be stopped, so once a visit answers false this flag turns the
    // remaining ones into no-ops.
    bool going = true;
    const ZKGPoint* pendingMove = nullptr;
    store.forEach([&](ZKGPathCommand command, const ZKGPoint* points) {
        if (command == ZKGPathCommand::MoveTo) {
            // A move is held back until a segment of some length follows. A later move replaces
            // it, so moves that lead nowhere are never visited.
            pendingMove = points;
        } else if (command == ZKGPathCommand::CloseSubpath) {
            // With a move still pending, the subpath has drawn nothing, and its close is dropped
            // with it.
            going = going && (pendingMove || visit(command, nullptr));
        } else if (std::any_of(points, points + ZKGPathCommandGetPointCount(command),
                               [&](ZKGPoint point) { return point != points[-1]; })) {
            // The held move goes out just before the first real segment. A segment is dropped only
            // if all its points equal the one it starts from: a line from (3, 4) to (3, 4) goes,
            // while a cubic that returns to its start through other control points stays.
            going = going && (!pendingMove || visit(ZKGPathCommand::MoveTo, pendingMove)) && visit(command, points);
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
    // Invalid paths were turned away above, so this can only keep the flag or clear it, never
    // revive a path.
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

// An immutable path is shared by taking another reference. A mutable one has to be duplicated, or
// later changes to it would show through the copy.
void ZKGPathCopy(ZKGPathRef path, ZKGPathRef& result)
{
    if (!ZKGPathIsValid(path))
        result = nullptr;
    else
        result = path->isMutable ? duplicate(path, false) : ZKGPathRetain(path);
}

void ZKGPathMutableCopy(ZKGPathRef path, ZKGPathRef& result)
{
    result = ZKGPathIsValid(path) ? duplicate(path, true) : nullptr;
}

void ZKGPathCopyAndRelease(ZKGPathRef path, ZKGPathRef& result)
{
    // A sole owner can freeze the path in place. The copy below then only raises the count to 2
    // and the release brings it back to 1, so no points are copied and `result` is the same
    // object.
    if (ZKGPathIsValid(path) && path->references == 1)
        path->isMutable = false;
    ZKGPathCopy(path, result);
    if (result)
        ZKGPathRelease(path);
}

void ZKGPathMutableCopyAndRelease(ZKGPathRef path, ZKGPathRef& result)
{
    // The duplicate has to be complete before the release, which may delete the source.
    ZKGPathMutableCopy(path, result);
    if (result)
        ZKGPathRelease(path);
}

bool ZKGPathIsValid(ZKGPathRef path)
{
    return path && path->isValid;
}

bool ZKGPathIsMutable(ZKGPathRef path)
{
    return path->isMutable;
}

bool ZKGPathIsEmpty(ZKGPathRef path)
{
    return path->store.isEmpty();
}

// Compares the elements and the remembered subpath start, not the flags or the reference count.
// Two null paths are equal by the first test; otherwise neither may be null.
bool ZKGPathIsEqualTo(ZKGPathRef path, ZKGPathRef other)
{
    return path == other || path->store == other->store;
}

bool ZKGPathGetBoundingBox(ZKGPathRef path, ZKGRectangle& result)
{
    if (!ZKGPathIsValid(path))
        return false;
    result = path->store.bounds().rectangle();
    return true;
}

bool ZKGPathGetCurrentPoint(ZKGPathRef path, ZKGPoint& result)
{
    return getPointFromEnd(path, 0, result);
}

// After a curve this is its last control point, so together with the current point it gives the
// direction in which the path arrives.
bool ZKGPathGetPreviousPoint(ZKGPathRef path, ZKGPoint& result)
{
    return getPointFromEnd(path, 1, result);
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
    addPoints(path, {points, count}, true);
}

void ZKGPathAddPolyline(ZKGPathRef path, const ZKGPoint* points, uint32_t count)
{
    addPoints(path, {points, count}, false);
}

void ZKGPathAddPath(ZKGPathRef path, ZKGPathRef other)
{
    ZKGPathStore* store = ZKGPathBeginAppend(path);
    if (!store)
        return;
    // A null or invalid source spoils the destination as well, so that one validity test at the
    // end covers both.
    if (ZKGPathIsValid(other))
        store->append(other->store);
    else
        path->isValid = false;
}

bool ZKGPathTransform(ZKGPathRef path, const ZKGAffineTransform& transform)
{
    // The flags are tested directly because ZKGPathBeginAppend would make an immutable path
    // invalid.
    if (!ZKGPathIsValid(path) || !path->isMutable)
        return false;
    path->store.transform(transform);
    return true;
}

bool ZKGPathGetSubpaths(ZKGPathRef path, int32_t first, int32_t last, ZKGPathRef& result)
{
    if (!ZKGPathIsValid(path))
        return false;

    ZKGPathStore subpaths;
    // Starts before the first subpath, as each reported move adds 1. Moves that lead nowhere
    // aren't reported and so aren't counted.
    int32_t index = -1;
    forEachRealElement(path->store, [&](ZKGPathCommand command, const ZKGPoint* points) {
        index += command == ZKGPathCommand::MoveTo;
        if (index >= first && index <= last)
            subpaths.append(command, points);
        // Stops at the first move past `last`. With `first` and `last` both 1, subpath 0 is
        // skipped, 1 is copied and the move of 2 ends the walk. A range beyond the path gives an
        // empty path, still with true.
        return index <= last;
    });
    result = new __ZKGPath{.store = std::move(subpaths)};
    return true;
}

bool ZKGPathIterate(ZKGPathRef path, ZKGPathIterateCallback callback, void* context)
{
    auto report = [&](ZKGPathCommand command, const ZKGPoint* points) {
        return callback(context, command, points, ZKGPathCommandGetPointCount(command));
    };
    // End is reported only if no earlier call answered false, and its own answer becomes the
    // result. False therefore means an invalid path or a callback that stopped.
    return ZKGPathIsValid(path) && forEachRealElement(path->store, report) && report(ZKGPathCommand::End, nullptr);
}
