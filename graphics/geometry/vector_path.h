// Vector paths. A path is mutable while it is built and immutable once copied, after which it can be shared.
//
// Appending to a null or invalid path does nothing, and appending to an immutable one makes it invalid, so a caller
// may issue a whole sequence of calls and test ZKGPathIsValid once. Angles are in degrees, clockwise on the screen.
#pragma once

#include "graphics/geometry/plane_geometry.h"
#include "graphics/graphics_ref.h"

bool ZKGPathCreateMutable(ZKGPathRef& result);
ZKGPathRef ZKGPathRetain(ZKGPathRef);
void ZKGPathRelease(ZKGPathRef);

// The result is null for a null or invalid path; the "AndRelease" forms then leave the caller its reference.
void ZKGPathCopy(ZKGPathRef, ZKGPathRef& result);
void ZKGPathMutableCopy(ZKGPathRef, ZKGPathRef& result);

bool ZKGPathIsValid(ZKGPathRef);
// These take over the caller's reference when they give a valid copy.
void ZKGPathCopyAndRelease(ZKGPathRef, ZKGPathRef& result);
void ZKGPathMutableCopyAndRelease(ZKGPathRef, ZKGPathRef& result);

// The path must not be null for these.
bool ZKGPathIsMutable(ZKGPathRef);
// A lone move makes a path not empty.
bool ZKGPathIsEmpty(ZKGPathRef);
bool ZKGPathIsEqualTo(ZKGPathRef, ZKGPathRef other);
// The last point, and the one before it.
bool ZKGPathGetCurrentPoint(ZKGPathRef, ZKGPoint& result);
bool ZKGPathGetPreviousPoint(ZKGPathRef, ZKGPoint& result);

// Of all the points, the control points included; 0 by 0 at the origin for fewer than two points.
bool ZKGPathGetBoundingBox(ZKGPathRef, ZKGRectangle& result);
// Only a valid mutable path can be transformed; an immutable one is left as it is, and stays valid.
bool ZKGPathTransform(ZKGPathRef, const ZKGAffineTransform&);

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

// The two flags of SVG's elliptical arc: which of the two arcs that fit, and which way it turns.
struct ZKGArcFlags {
    bool largeArc = false;
    bool sweep = false;
};

// The elliptical arc of SVG, from the current point.
void ZKGPathEllipticArcToWithFlags(ZKGPathRef, ZKGArcFlags flags, ZKGSize radii, float rotation, ZKGPoint end);
// The same arc with the flags chosen so that it goes on in the direction in which the path arrived.
void ZKGPathEllipticArcToWithRadii(ZKGPathRef, ZKGSize radii, float rotation, ZKGPoint end);
// A line towards `tangent`, a circular arc of the radius that turns the corner there, and a line to `end`.
void ZKGPathArcTo(ZKGPathRef, ZKGPoint tangent, ZKGPoint end, float radius);

enum class ZKGPathCommand : uint32_t { End, MoveTo, LineTo, CubicTo, QuadraticTo, CloseSubpath };

// Answers true to go on.
using ZKGPathIterateCallback = bool (*)(void* context, ZKGPathCommand, const ZKGPoint* points, uint32_t pointCount);

// Reports each element, leaving out segments of no length and moves that lead nowhere, and then
// ZKGPathCommand::End, whose answer is the result. False when the callback stops it.
bool ZKGPathIterate(ZKGPathRef, ZKGPathIterateCallback, void* context);
// A new mutable path with the subpaths `first` to `last`, both included and counted from 0, as iteration reports them.
bool ZKGPathGetSubpaths(ZKGPathRef, int32_t first, int32_t last, ZKGPathRef& result);
