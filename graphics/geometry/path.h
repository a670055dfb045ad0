// Vector paths. A path is mutable while it is built and immutable once copied, after which it can be shared.
//
// Appending to a null or invalid path does nothing, and appending to an immutable one makes it invalid, so a caller
// may issue a whole sequence of calls and test ZKGPathIsValid once. Angles are in degrees, clockwise on the screen.
#pragma once

#include "graphics/geometry/geometry.h"
#include "graphics/ref.h"

bool ZKGPathCreateMutable(ZKGPathRef& result);
ZKGPathRef ZKGPathRetain(ZKGPathRef);
void ZKGPathRelease(ZKGPathRef);

// The result is null for a null or invalid path; the "AndRelease" forms then leave the caller its reference.
void ZKGPathCopy(ZKGPathRef, ZKGPathRef& result);
void ZKGPathMutableCopy(ZKGPathRef, ZKGPathRef& result);
void ZKGPathCopyAndRelease(ZKGPathRef, ZKGPathRef& result);
void ZKGPathMutableCopyAndRelease(ZKGPathRef, ZKGPathRef& result);

bool ZKGPathIsValid(ZKGPathRef);
bool ZKGPathIsMutable(ZKGPathRef);
bool ZKGPathIsEmpty(ZKGPathRef);
bool ZKGPathIsEqualTo(ZKGPathRef, ZKGPathRef);
// Includes the control points. A path with fewer than two points has the zero rectangle.
bool ZKGPathGetBoundingBox(ZKGPathRef, ZKGRectangle& result);
bool ZKGPathGetCurrentPoint(ZKGPathRef, ZKGPoint& result);
bool ZKGPathGetPreviousPoint(ZKGPathRef, ZKGPoint& result);

void ZKGPathMoveTo(ZKGPathRef, ZKGPoint);
void ZKGPathLineTo(ZKGPathRef, ZKGPoint);
void ZKGPathQuadraticTo(ZKGPathRef, ZKGPoint control, ZKGPoint end);
void ZKGPathCubicTo(ZKGPathRef, ZKGPoint control1, ZKGPoint control2, ZKGPoint end);
void ZKGPathCloseSubpath(ZKGPathRef);

void ZKGPathAddLine(ZKGPathRef, ZKGPoint from, ZKGPoint to);
void ZKGPathAddRectangle(ZKGPathRef, const ZKGRectangle&);
void ZKGPathAddRoundedRectangle(ZKGPathRef, const ZKGRectangle&, ZKGSize cornerRadii);
void ZKGPathAddEllipse(ZKGPathRef, ZKGPoint center, ZKGSize radii, float rotation);
void ZKGPathAddArc(ZKGPathRef, ZKGPoint center, ZKGSize radii, float rotation, float startAngle, float endAngle);
// A sector is a slice of pie and a segment is cut off by a chord. `size` is the oval's full width and height.
void ZKGPathAddSector(ZKGPathRef, ZKGPoint center, ZKGSize size, float rotation, float startAngle, float endAngle);
void ZKGPathAddSegment(ZKGPathRef, ZKGPoint center, ZKGSize size, float rotation, float startAngle, float endAngle);
void ZKGPathAddPolygon(ZKGPathRef, const ZKGPoint* points, uint32_t count);
void ZKGPathAddPolyline(ZKGPathRef, const ZKGPoint* points, uint32_t count);
void ZKGPathAddPath(ZKGPathRef, ZKGPathRef other);

// The elliptical arc of SVG, from the current point.
void ZKGPathEllipticArcToWithFlags(ZKGPathRef, bool largeArc, bool sweep, ZKGSize radii, float rotation, ZKGPoint end);
// The elliptical arc that best continues the direction of travel.
void ZKGPathEllipticArcToWithRadii(ZKGPathRef, ZKGSize radii, float rotation, ZKGPoint end);
// Lines to `tangent` and on to `end`, with the corner between them rounded.
void ZKGPathArcTo(ZKGPathRef, ZKGPoint tangent, ZKGPoint end, float radius);

// False, with the path unchanged, unless it is valid and mutable.
bool ZKGPathTransform(ZKGPathRef, const ZKGAffineTransform&);
// A new mutable path with the subpaths `first` to `last`, counted from 0.
bool ZKGPathGetSubpaths(ZKGPathRef, int32_t first, int32_t last, ZKGPathRef& result);

enum class ZKGPathCommand : uint32_t { End, MoveTo, LineTo, CubicTo, QuadraticTo, CloseSubpath };

// Answers true to go on.
using ZKGPathIterateCallback = bool (*)(void* context, ZKGPathCommand, const ZKGPoint* points, uint32_t pointCount);

// Reports each element, leaving out those of no length and moves that lead nowhere, and then ZKGPathCommand::End.
bool ZKGPathIterate(ZKGPathRef, ZKGPathIterateCallback, void* context);
