// The drawing context: a stack of drawing states, a stack of layers and one pending path, over a pixel buffer.
//
// No operation reports failure. One that fails makes the context invalid, after which all operations do nothing, as
// they do on a null context; callers who care test ZKGContextIsValid once at the end. Text is in text/text.h.
#pragma once

#include "graphics/geometry/plane_geometry.h"
#include "graphics/geometry/vector_path.h"
#include "graphics/graphics_ref.h"

struct ZKGLayerEffects;

// The pixels are not cleared.
bool ZKGContextCreate(int32_t width, int32_t height, ZKGContextAlpha alpha, ZKGContextRef& result);
// These draw into the caller's pixels, which must outlive the context. An unpremultiplied raster is copied instead.
bool ZKGContextCreateWithRaster(const ZKGRaster&, ZKGContextRef& result);
bool ZKGContextCreateWithPixels(uint32_t width, uint32_t height, uint32_t stride, void* pixels, ZKGContextAlpha alpha,
                                ZKGContextRef& result);
ZKGContextRef ZKGContextRetain(ZKGContextRef);
void ZKGContextRelease(ZKGContextRef);
bool ZKGContextIsValid(ZKGContextRef);

// The context's own pixels, whatever layers are open, as they were made or given.
void* ZKGContextGetPixelPtr(ZKGContextRef);
uint32_t ZKGContextGetWidth(ZKGContextRef);
uint32_t ZKGContextGetHeight(ZKGContextRef);

// The image shares the pixels of the innermost layer, and so shows later drawing.
bool ZKGContextCopyImage(ZKGContextRef, ZKGImageRef& result);

// State

void ZKGContextSave(ZKGContextRef);
// Without a matching save, this makes the context invalid.
void ZKGContextRestore(ZKGContextRef);

// Applies to images and to layers as they end; fills, strokes and text ignore it.
void ZKGContextSetOpacity(ZKGContextRef, float opacity);
void ZKGContextSetBlendMode(ZKGContextRef, ZKGBlendMode);
void ZKGContextSetShouldAntialias(ZKGContextRef, bool);
void ZKGContextSetFlatness(ZKGContextRef, float);
void ZKGContextSetFillRule(ZKGContextRef, ZKGFillRule);

// Transforms: each applies to user coordinates before the current transform does.

void ZKGContextConcatCTM(ZKGContextRef, const ZKGAffineTransform&);
void ZKGContextRotateCTM(ZKGContextRef, float degrees);
void ZKGContextTranslateCTM(ZKGContextRef, float dx, float dy);
void ZKGContextScaleCTM(ZKGContextRef, float sx, float sy);
void ZKGContextResetCTM(ZKGContextRef);
// From user space to the pixels of the innermost layer.
ZKGAffineTransform ZKGContextGetDeviceTransform(ZKGContextRef);

// Clips: "SetClipTo" replaces the clip and "ClipTo" intersects it.

void ZKGContextSetClipToRect(ZKGContextRef, const ZKGRectangle&);
void ZKGContextClipToRect(ZKGContextRef, const ZKGRectangle&);
void ZKGContextClipToRegion(ZKGContextRef, ZKGRegionRef);
void ZKGContextSetClipToDeviceRegion(ZKGContextRef, ZKGRegionRef);
void ZKGContextClipToDeviceRegion(ZKGContextRef, ZKGRegionRef);
ZKGRectangle ZKGContextGetClipBounds(ZKGContextRef);
// In the pixels of the innermost layer.
ZKGRectangle ZKGContextGetDeviceClipBounds(ZKGContextRef);

// Layers

// Drawing up to the matching end is composited as a whole, with the opacity and blend mode that are current now.
void ZKGContextBegin(ZKGContextRef, ZKGLayerMaking making);
// `bounds` is where the layer's content will be drawn, in user space.
void ZKGContextBeginWithEffects(ZKGContextRef, const ZKGLayerEffects&, const ZKGRectangle& bounds);
void ZKGContextEnd(ZKGContextRef);

// Paints: setting any of these removes the pattern and the gradient. The colour's alpha also applies to those two.

void ZKGContextSetFillRGBAColor(ZKGContextRef, float red, float green, float blue, float alpha);
void ZKGContextSetFillColor(ZKGContextRef, ZKGColor);
void ZKGContextSetFillPattern(ZKGContextRef, ZKGImageRef, ZKGImageFilter, const ZKGAffineTransform&);
// The transform maps (0, 0) to the gradient's origin, (1, 0) to its end and (0, 1) to the end of its second axis.
void ZKGContextSetFillGradient(ZKGContextRef, ZKGGradientFunction, const float* offsets, const ZKGColor* colors,
                               uint32_t count, bool mirror, bool wrap, uint32_t repeats, const ZKGAffineTransform&,
                               ZKGImageFilter);
void ZKGContextSetFillPaintStyle(ZKGContextRef, ZKGPaintStyle);

void ZKGContextSetStrokeRGBAColor(ZKGContextRef, float red, float green, float blue, float alpha);
void ZKGContextSetStrokeColor(ZKGContextRef, ZKGColor);
void ZKGContextSetStrokePattern(ZKGContextRef, ZKGImageRef, ZKGImageFilter, const ZKGAffineTransform&);
void ZKGContextSetStrokeGradient(ZKGContextRef, ZKGGradientFunction, const float* offsets, const ZKGColor* colors,
                                 uint32_t count, bool mirror, bool wrap, uint32_t repeats, const ZKGAffineTransform&,
                                 ZKGImageFilter);
void ZKGContextSetStrokePaintStyle(ZKGContextRef, ZKGPaintStyle);

// A width of 0 is a hairline: one device pixel wide under any transform.
void ZKGContextSetStrokeWidth(ZKGContextRef, float);
void ZKGContextSetStrokeMiterLimit(ZKGContextRef, float);
void ZKGContextSetStrokeJoinStyle(ZKGContextRef, ZKGJoinStyle);
void ZKGContextSetStrokeCapStyle(ZKGContextRef, ZKGCapStyle);
// Alternating on and off lengths; a count of 0 ends dashing.
void ZKGContextSetStrokeDashes(ZKGContextRef, const float* lengths, uint32_t count, float phase);

// The pending path. It is begun when first needed; the operations are those of geometry/vector_path.h.

// With a path already pending, this makes the context invalid.
void ZKGContextBeginPath(ZKGContextRef);
void ZKGContextCopyPath(ZKGContextRef, ZKGPathRef& result);

void ZKGContextMoveTo(ZKGContextRef, ZKGPoint);
void ZKGContextLineTo(ZKGContextRef, ZKGPoint);
void ZKGContextQuadraticTo(ZKGContextRef, ZKGPoint control, ZKGPoint end);
void ZKGContextCubicTo(ZKGContextRef, ZKGPoint control1, ZKGPoint control2, ZKGPoint end);
void ZKGContextEllipticArcToWithFlags(ZKGContextRef, ZKGArcFlags flags, ZKGSize radii, float rotation, ZKGPoint end);
void ZKGContextCloseSubpath(ZKGContextRef);
void ZKGContextAddRectangle(ZKGContextRef, const ZKGRectangle&);
void ZKGContextAddRoundedRectangle(ZKGContextRef, const ZKGRectangle&, ZKGSize cornerRadii);
void ZKGContextAddEllipse(ZKGContextRef, ZKGPoint center, ZKGSize radii, float rotation);
void ZKGContextAddArc(ZKGContextRef, ZKGPoint center, ZKGSize radii, float rotation, float startAngle, float endAngle);
void ZKGContextAddSector(ZKGContextRef, ZKGPoint center, ZKGSize size, float rotation, float startAngle,
                         float endAngle);
void ZKGContextAddSegment(ZKGContextRef, ZKGPoint center, ZKGSize size, float rotation, float startAngle,
                          float endAngle);
void ZKGContextAddLine(ZKGContextRef, ZKGPoint from, ZKGPoint to);
void ZKGContextAddPolygon(ZKGContextRef, const ZKGPoint* points, uint32_t count);
void ZKGContextAddPolyline(ZKGContextRef, const ZKGPoint* points, uint32_t count);
void ZKGContextAddPath(ZKGContextRef, ZKGPathRef);
// A square a quarter of a unit wide, with the point as its top-left corner.
void ZKGContextAddDot(ZKGContextRef, ZKGPoint);

// Each of these uses the pending path up, and does nothing when there is none.
void ZKGContextFill(ZKGContextRef);
void ZKGContextStroke(ZKGContextRef);
void ZKGContextFillAndStroke(ZKGContextRef);
void ZKGContextClipToPath(ZKGContextRef);

// Images. An 8-bit image is a mask, painted with the fill paint. Source rectangles are in the image's pixels.

void ZKGContextDrawImage(ZKGContextRef, ZKGImageRef, const ZKGRectangle& destination, ZKGImageFilter);
void ZKGContextDrawRectOfImage(ZKGContextRef, ZKGImageRef, const ZKGRectangle& source, const ZKGRectangle& destination,
                               ZKGImageFilter);
// The centre stretches, and the border around it keeps its size.
void ZKGContextDrawImageWithCenter(ZKGContextRef, ZKGImageRef, const ZKGRectangle& center,
                                   const ZKGRectangle& destination, ZKGImageFilter);
void ZKGContextDrawPixels(ZKGContextRef, const ZKGRaster&, const ZKGRectangle& destination, ZKGImageFilter);

// Saves the context's state for the length of a scope.
class ZKGScopedState {
public:
    explicit ZKGScopedState(ZKGContextRef context) : m_context(context) { ZKGContextSave(context); }
    ~ZKGScopedState() { ZKGContextRestore(m_context); }
    ZKGScopedState(const ZKGScopedState&) = delete;
    ZKGScopedState& operator=(const ZKGScopedState&) = delete;

private:
    ZKGContextRef m_context;
};
