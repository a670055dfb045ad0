// The pending path, and the operations that use it up.
#include "graphics/context/context_state.h"

namespace {

// Null for a context that is not valid, which the path operations accept.
ZKGPathRef pendingPath(ZKGContextRef context)
{
    // The pointer goes straight into the ZKGPath functions, so one validity test here serves the
    // wrappers below.
    if (!ZKGContextIsValid(context))
        return nullptr;
    // An old value of false means that the store still holds a path already used up. It is cleared
    // here, not in takePath, because takePath hands out a pointer into this same store.
    if (!std::exchange(context->hasPendingPath, true))
        context->path.store.clear();
    return &context->path;
}

// Gives the pending path, if there is one, and leaves none pending.
const ZKGPathStore* takePath(ZKGContextRef context)
{
    // The flag is tested and lowered only on a valid context, since && stops early. The segments
    // stay in the store, so the pointer holds good until the next path operation clears them. A
    // second fill straight after the first gets null and draws nothing.
    return ZKGContextIsValid(context) && std::exchange(context->hasPendingPath, false) ? &context->path.store : nullptr;
}

// Values that mean nothing leave the kit's defaults.
ZKGStrokeStyle strokeStyle(const ZKGContextState& state)
{
    // A smooth stroke one unit wide is drawn a little wider; existing pictures depend on it.
    constexpr float kSmoothUnitWidth = 1.01f;

    ZKGStrokeStyle style;
    // A width that is zero, negative or NaN fails this test. With antialiasing, 1 becomes 1.01
    // while 2 stays 2; without it, 1 stays 1.
    if (state.strokeWidth > 0)
        style.width = state.strokeWidth == 1 && state.antialias ? kSmoothUnitWidth : state.strokeWidth;
    // Zero is accepted here, unlike for the width; NaN is not.
    if (state.miterLimit >= 0)
        style.miterLimit = state.miterLimit;
    if (state.join <= ZKGJoinStyle::Miter)
        style.join = state.join;
    if (state.cap <= ZKGCapStyle::Square)
        style.cap = state.cap;
    // Without dashes both fields keep their defaults, so the phase is never set on its own.
    if (state.dashes) {
        style.dashes = state.dashes->lengths;
        style.dashPhase = state.dashes->phase;
    }
    return style;
}

void fill(ZKGContextRef context, const ZKGPathStore& path)
{
    const ZKGContextState& state = context->state();
    // The temporary paint lives until the end of this statement, so the shader it owns outlasts
    // the drawing call. The rule and the paint are those of the current state, not of the time
    // when the path was built.
    context->canvas().fillPath(path, state.fillRule, ZKGResolvedPaint(context, state.fill).paint);
}

void stroke(ZKGContextRef context, const ZKGPathStore& path)
{
    const ZKGContextState& state = context->state();
    context->canvas().strokePath(path, strokeStyle(state), ZKGResolvedPaint(context, state.stroke).paint);
}

} // namespace

void ZKGContextBeginPath(ZKGContextRef context)
{
    // A begin while a path is still pending marks the context as not valid and does not empty the
    // store.
    if (ZKGContextIsValid(context) && context->hasPendingPath)
        context->isValid = false;
    // With nothing pending, this clears the store and leaves an empty path pending.
    pendingPath(context);
}

void ZKGContextCopyPath(ZKGContextRef context, ZKGPathRef& result)
{
    if (!ZKGContextIsValid(context))
        return;
    // Copying does not use the path up: it stays pending for a later fill or stroke. With none
    // pending, null is copied.
    ZKGPathCopy(context->hasPendingPath ? &context->path : nullptr, result);
    // A copy that failed shows in the context, whose validity now follows the result's.
    context->isValid = ZKGPathIsValid(result);
}

void ZKGContextMoveTo(ZKGContextRef context, ZKGPoint point)
{
    // If no path is pending, this starts one, as do the other operations that add to the path; an
    // explicit begin is optional.
    ZKGPathMoveTo(pendingPath(context), point);
}

void ZKGContextLineTo(ZKGContextRef context, ZKGPoint point)
{
    ZKGPathLineTo(pendingPath(context), point);
}

void ZKGContextQuadraticTo(ZKGContextRef context, ZKGPoint control, ZKGPoint end)
{
    ZKGPathQuadraticTo(pendingPath(context), control, end);
}

void ZKGContextCubicTo(ZKGContextRef context, ZKGPoint control1, ZKGPoint control2, ZKGPoint end)
{
    ZKGPathCubicTo(pendingPath(context), control1, control2, end);
}

void ZKGContextEllipticArcToWithFlags(ZKGContextRef context, ZKGArcFlags flags, ZKGSize radii, float rotation,
                                      ZKGPoint end)
{
    ZKGPathEllipticArcToWithFlags(pendingPath(context), flags, radii, rotation, end);
}

void ZKGContextCloseSubpath(ZKGContextRef context)
{
    ZKGPathCloseSubpath(pendingPath(context));
}

void ZKGContextAddRectangle(ZKGContextRef context, const ZKGRectangle& rect)
{
    ZKGPathAddRectangle(pendingPath(context), rect);
}

void ZKGContextAddRoundedRectangle(ZKGContextRef context, const ZKGRectangle& rect, ZKGSize cornerRadii)
{
    ZKGPathAddRoundedRectangle(pendingPath(context), rect, cornerRadii);
}

void ZKGContextAddEllipse(ZKGContextRef context, ZKGPoint center, ZKGSize radii, float rotation)
{
    ZKGPathAddEllipse(pendingPath(context), center, radii, rotation);
}

void ZKGContextAddArc(ZKGContextRef context, ZKGPoint center, ZKGSize radii, float rotation, float startAngle,
                      float endAngle)
{
    ZKGPathAddArc(pendingPath(context), center, radii, rotation, startAngle, endAngle);
}

void ZKGContextAddSector(ZKGContextRef context, ZKGPoint center, ZKGSize size, float rotation, float startAngle,
                         float endAngle)
{
    ZKGPathAddSector(pendingPath(context), center, size, rotation, startAngle, endAngle);
}

void ZKGContextAddSegment(ZKGContextRef context, ZKGPoint center, ZKGSize size, float rotation, float startAngle,
                          float endAngle)
{
    ZKGPathAddSegment(pendingPath(context), center, size, rotation, startAngle, endAngle);
}

void ZKGContextAddLine(ZKGContextRef context, ZKGPoint from, ZKGPoint to)
{
    ZKGPathAddLine(pendingPath(context), from, to);
}

void ZKGContextAddPolygon(ZKGContextRef context, const ZKGPoint* points, uint32_t count)
{
    ZKGPathAddPolygon(pendingPath(context), points, count);
}

void ZKGContextAddPolyline(ZKGContextRef context, const ZKGPoint* points, uint32_t count)
{
    ZKGPathAddPolyline(pendingPath(context), points, count);
}

void ZKGContextAddPath(ZKGContextRef context, ZKGPathRef other)
{
    // The test is needed because the context itself is written to below, and it may be null.
    if (ZKGPathRef path = pendingPath(context)) {
        ZKGPathAddPath(path, other);
        context->isValid = ZKGPathIsValid(path);
    }
}

void ZKGContextAddDot(ZKGContextRef context, ZKGPoint point)
{
    // The point is the dot's corner, not its centre: at (10, 10) the square runs from 10 to 10.25
    // on both axes.
    constexpr float kDotSize = 0.25f;
    ZKGContextAddRectangle(context, {point.x, point.y, kDotSize, kDotSize});
}

void ZKGContextFill(ZKGContextRef context)
{
    if (const ZKGPathStore* path = takePath(context))
        fill(context, *path);
}

void ZKGContextStroke(ZKGContextRef context)
{
    if (const ZKGPathStore* path = takePath(context))
        stroke(context, *path);
}

void ZKGContextFillAndStroke(ZKGContextRef context)
{
    // The path is taken once for both, since a separate stroke after a fill would find none
    // pending. The stroke comes second and so covers the fill where the two overlap.
    if (const ZKGPathStore* path = takePath(context)) {
        fill(context, *path);
        stroke(context, *path);
    }
}

void ZKGContextClipToPath(ZKGContextRef context)
{
    // Clipping uses the path up like painting does, so a path to be clipped to and then drawn must
    // be built twice.
    if (const ZKGPathStore* path = takePath(context))
        context->canvas().clipToPath(*path, context->state().fillRule, context->state().antialias);
}
