// The life of a path, its queries and its straight and Bézier elements. Arcs are in path_arcs.cpp.
#include "graphics/geometry/path_store.h"

namespace {

enum class Mutability : bool { Immutable, Mutable };

ZKGPathRef duplicate(ZKGPathRef path, Mutability mutability)
{
    return new __ZKGPath{.store = path->store, .isMutable = mutability == Mutability::Mutable};
}

enum class Contour : bool { Open, Closed };

void addPoints(ZKGPathRef path, std::span<const ZKGPoint> points, Contour contour)
{
    ZKGPathStore* store = ZKGPathBeginAppend(path);
    if (!store || points.empty())
        return;
    store->moveTo(points[0]);
    for (ZKGPoint point : points.subspan(1))
        store->lineTo(point);
    if (contour == Contour::Closed)
        store->close();
}

} // namespace

ZKGPathStore* ZKGPathBeginAppend(ZKGPathRef path)
{
    if (!ZKGPathIsValid(path))
        return nullptr;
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
