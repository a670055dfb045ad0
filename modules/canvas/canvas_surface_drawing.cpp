// Drawing on a canvas: layers, images, the pending path, filling, stroking and clipping, and text. Each operation
// first applies what changed of the canvas's properties.
#include "foundation/error.h"
#include "foundation/string.h"
#include "foundation/value.h"
#include "graphics/context/context.h"
#include "graphics/context/layer_effects.h"
#include "modules/canvas/canvas_functions.h"
#include "modules/canvas/canvas_surface_object.h"
#include "modules/canvas/canvas_values.h"
#include "render/font.h"

#include <algorithm>
#include <cmath>
#include <numbers>

// Layers share the one property stack with saved states.

ZK_EXPORT void ZKCanvasBeginLayer(ZKValueRef canvas)
{
    // Applies the waiting changes first, so that the layer opens with the opacity and blend mode
    // of the record below it.
    ZKCanvasObject* object = ZKCanvasDrawing(canvas);
    if (!object)
        return;
    // The record and the context's layer are pushed together and must be popped together; the
    // noted opening tells the end of a paint which call closes this one.
    ZKCanvasPropertiesPush(*object, ZKCanvasOpening::Layer);
    ZKGContextBegin(object->context.get(), ZKGLayerMaking::Always);
}

ZK_EXPORT void ZKCanvasEndLayer(ZKValueRef canvas)
{
    // Applies no changes: those still waiting belong to the record that is about to be dropped.
    ZKCanvasObject* object = ZKCanvasArgument(canvas);
    // Without an opening there is nothing to end. The call is then ignored without an error, and
    // the bottom record stays.
    if (!ZKCanvasContextOf(object) || object->openings.empty())
        return;
    ZKCanvasPropertiesPop(*object);
    ZKGContextEnd(object->context.get());
}

namespace {

// Turns one effect record into a set of layer effects in which at most one is filled in; a type
// outside the switch gives an empty set.
ZKGLayerEffects layerEffectsOf(const ZKCanvasEffectRecord& effect)
{
    constexpr double kRadiansPerDegree = std::numbers::pi / 180;
    const ZKGColor color = ZKCanvasColorPack(ZKCanvasColorOf(effect.color));
    const auto blend = ZKGBlendMode(effect.blendMode);
    // A spread outside 0 to 1 is pulled to the nearer end: 1.5 becomes 1.
    const float spread = std::clamp(effect.spread, 0.0f, 1.0f);
    const double angle = double(effect.angle) * kRadiansPerDegree;
    // The distance and angle become an offset along the axes: a distance of 10 at 0 degrees gives
    // (10, 0), at 90 degrees (0, 10). The calculation is done in double and narrowed once at the
    // end.
    const auto offsetX = float(double(effect.distance) * std::cos(angle));
    const auto offsetY = float(double(effect.distance) * std::sin(angle));
    ZKGLayerEffects effects;
    switch (effect.type) {
    case ZKCanvasEffectType::ColorOverlay:
        effects.colorOverlay = ZKGColorOverlayEffect{color, blend};
        break;
    case ZKCanvasEffectType::InnerShadow:
        // The last argument is the knockout, which is read from the record only for the outer
        // shadow.
        effects.innerShadow = ZKGShadowEffect{color, blend, effect.size, spread, offsetX, offsetY, false};
        break;
    case ZKCanvasEffectType::OuterShadow:
        effects.dropShadow = ZKGShadowEffect{color, blend, effect.size, spread, offsetX, offsetY, effect.knockout};
        break;
    case ZKCanvasEffectType::InnerGlow:
        effects.innerGlow = ZKGGlowEffect{color, blend, effect.size, spread, effect.source == 0};
        break;
    case ZKCanvasEffectType::OuterGlow:
        effects.outerGlow = ZKGGlowEffect{color, blend, effect.size, spread, false};
        break;
    }
    return effects;
}

} // namespace

ZK_EXPORT void ZKCanvasBeginLayerWithEffect(ZKValueRef effect, ZKValueRef canvas)
{
    // The effect is checked before the canvas is touched, so a wrong value leaves no record
    // pushed.
    if (!ZKCanvasExpect(effect, ZKCanvasType::Effect))
        return;
    ZKCanvasObject* object = ZKCanvasDrawing(canvas);
    if (!object)
        return;
    ZKCanvasPropertiesPush(*object, ZKCanvasOpening::Layer);
    // The layer is limited to the clip bounds as they are just before it opens.
    ZKGContextBeginWithEffects(object->context.get(), layerEffectsOf(ZKCanvasEffectOf(effect)),
                               ZKGContextGetClipBounds(object->context.get()));
}

// Images: the source rectangle is in image points, and the frame is chosen for the density of the device.
ZK_EXPORT void ZKCanvasDrawRectOfImage(ZKValueRef source, ZKValueRef image, ZKValueRef destination, ZKValueRef canvas)
{
    // All arguments are checked before the frame is locked, so no early return has to unlock it.
    if (!ZKCanvasExpect(source, ZKCanvasType::Rectangle) || !ZKCanvasExpect(destination, ZKCanvasType::Rectangle))
        return;
    if (!ZKCanvasExpect(image, ZKCanvasType::Image))
        return;
    ZKCanvasObject* object = ZKCanvasDrawing(canvas);
    if (!object)
        return;
    ZKCanvasImageFrame frame;
    // Asks for a frame that suits the present transform, so an image drawn under a larger scale
    // can use a denser one. If none can be locked, nothing is drawn.
    if (!ZKCanvasImageLockFrame(image, ZKCanvasDensityOf(ZKGContextGetDeviceTransform(object->context.get())), frame))
        return;
    const ZKGRectangle& from = ZKCanvasRectangleOf(source);
    // Only the source is converted to the frame's pixels: {10, 10, 20, 20} at a frame scale of 2
    // becomes {20, 20, 40, 40}. The destination stays in canvas coordinates.
    ZKGContextDrawRectOfImage(
        object->context.get(), frame.image,
        {from.x * frame.scaleX, from.y * frame.scaleY, from.width * frame.scaleX, from.height * frame.scaleY},
        ZKCanvasRectangleOf(destination), object->top().quality);
    ZKCanvasImageUnlockFrame(frame);
}

// Draws the whole image by making a source rectangle of its full size in image points. The
// destination and the canvas are checked by ZKCanvasDrawRectOfImage.
ZK_EXPORT void ZKCanvasDrawImage(ZKValueRef image, ZKValueRef destination, ZKValueRef canvas)
{
    if (!ZKCanvasExpect(image, ZKCanvasType::Image))
        return;
    uint32_t width = 0;
    uint32_t height = 0;
    if (!ZKCanvasImageGetGeometry(image, width, height))
        return void(ZKCanvasThrow(ZKCanvasError::ImageRepGetGeometry, nullptr));
    ZKRef<ZKValueRef> source;
    if (ZKCanvasRectangleCreate({0, 0, float(width), float(height)}, source.out()))
        ZKCanvasDrawRectOfImage(source, image, destination, canvas);
}

// Text measured with the canvas's font under its device transform.
ZK_EXPORT void ZKCanvasFontMeasureTextTypographicBoundsOnCanvas(ZKStringRef text, ZKValueRef canvas, ZKValueRef* result)
{
    *result = ZKCanvasMeasureText(text, canvas);
}

// The result is left as it was when the canvas has no context or the measuring fails, whereas the
// typographic variant writes null for a canvas without a context.
ZK_EXPORT void ZKCanvasFontMeasureTextImageBoundsOnCanvas(ZKStringRef text, ZKValueRef canvas, ZKValueRef* result)
{
    ZKCanvasObject* object = ZKCanvasArgument(canvas);
    ZKGRectangle bounds;
    if (ZKCanvasContextOf(object) &&
        ZKFontMeasureTextImageBounds(ZKCanvasFontOf(object->top().font), text,
                                     ZKGContextGetDeviceTransform(object->context.get()), bounds))
        ZKCanvasRectangleCreate(bounds, *result);
}

// The pending path

ZK_EXPORT void ZKCanvasMoveTo(ZKValueRef point, ZKValueRef canvas)
{
    if (!ZKCanvasExpect(point, ZKCanvasType::Point))
        return;
    // Path calls go straight to the context and leave changed properties waiting; those matter
    // only once the path is filled or stroked.
    if (ZKGContextRef context = ZKCanvasContextOf(ZKCanvasArgument(canvas)))
        ZKGContextMoveTo(context, ZKCanvasPointOf(point));
}

ZK_EXPORT void ZKCanvasLineTo(ZKValueRef point, ZKValueRef canvas)
{
    if (!ZKCanvasExpect(point, ZKCanvasType::Point))
        return;
    if (ZKGContextRef context = ZKCanvasContextOf(ZKCanvasArgument(canvas)))
        ZKGContextLineTo(context, ZKCanvasPointOf(point));
}

ZK_EXPORT void ZKCanvasCurveThroughPoint(ZKValueRef control, ZKValueRef end, ZKValueRef canvas)
{
    if (!ZKCanvasExpect(control, ZKCanvasType::Point) || !ZKCanvasExpect(end, ZKCanvasType::Point))
        return;
    if (ZKGContextRef context = ZKCanvasContextOf(ZKCanvasArgument(canvas)))
        ZKGContextQuadraticTo(context, ZKCanvasPointOf(control), ZKCanvasPointOf(end));
}

ZK_EXPORT void ZKCanvasCurveThroughPoints(ZKValueRef first, ZKValueRef second, ZKValueRef end, ZKValueRef canvas)
{
    if (!ZKCanvasExpect(first, ZKCanvasType::Point) || !ZKCanvasExpect(second, ZKCanvasType::Point) ||
        !ZKCanvasExpect(end, ZKCanvasType::Point))
        return;
    if (ZKGContextRef context = ZKCanvasContextOf(ZKCanvasArgument(canvas)))
        ZKGContextCubicTo(context, ZKCanvasPointOf(first), ZKCanvasPointOf(second), ZKCanvasPointOf(end));
}

ZK_EXPORT void ZKCanvasClosePath(ZKValueRef canvas)
{
    if (ZKGContextRef context = ZKCanvasContextOf(ZKCanvasArgument(canvas)))
        ZKGContextCloseSubpath(context);
}

ZK_EXPORT void ZKCanvasAddPath(ZKValueRef path, ZKValueRef canvas)
{
    if (!ZKCanvasExpect(path, ZKCanvasType::Path))
        return;
    if (ZKGContextRef context = ZKCanvasContextOf(ZKCanvasArgument(canvas)))
        ZKGContextAddPath(context, ZKCanvasPathOf(path));
}

// Filling and stroking: a layer opens only when the opacity or the blend mode needs one.

ZK_EXPORT void ZKCanvasFill(ZKValueRef canvas)
{
    if (ZKCanvasObject* object = ZKCanvasDrawing(canvas)) {
        // The changes are already applied here, so the context can judge by the current opacity
        // and blend mode whether it needs a layer. The begin and the end stay paired in both
        // cases.
        ZKGContextBegin(object->context.get(), ZKGLayerMaking::WhenNeeded);
        ZKGContextFill(object->context.get());
        ZKGContextEnd(object->context.get());
    }
}

ZK_EXPORT void ZKCanvasStroke(ZKValueRef canvas)
{
    if (ZKCanvasObject* object = ZKCanvasDrawing(canvas)) {
        ZKGContextBegin(object->context.get(), ZKGLayerMaking::WhenNeeded);
        ZKGContextStroke(object->context.get());
        ZKGContextEnd(object->context.get());
    }
}

ZK_EXPORT void ZKCanvasFillPath(ZKValueRef path, ZKValueRef canvas)
{
    // The path joins whatever is already pending, so segments added earlier are filled with it.
    ZKCanvasAddPath(path, canvas);
    // ZKCanvasAddPath returns nothing, so a wrong path or canvas shows only as a pending error;
    // filling regardless would fill the older pending path alone.
    if (!ZKErrorIsPending())
        ZKCanvasFill(canvas);
}

ZK_EXPORT void ZKCanvasStrokePath(ZKValueRef path, ZKValueRef canvas)
{
    ZKCanvasAddPath(path, canvas);
    if (!ZKErrorIsPending())
        ZKCanvasStroke(canvas);
}

ZK_EXPORT void ZKCanvasClipToRect(ZKValueRef rectangle, ZKValueRef canvas)
{
    if (!ZKCanvasExpect(rectangle, ZKCanvasType::Rectangle))
        return;
    // The clip is held by the context and has no field in the property record, so nothing is
    // marked.
    if (ZKGContextRef context = ZKCanvasContextOf(ZKCanvasArgument(canvas)))
        ZKGContextClipToRect(context, ZKCanvasRectangleOf(rectangle));
}

// Text

namespace {

// An aligned text's place in its rectangle: on each axis -1, 0 or 1 (left, centre, right; top, middle, bottom), kept
// plus one in a field of two bits, the horizontal one lowest. A field of 3 is none of the three and aligns as -1.
enum class AlignmentSide : int32_t { Start = -1, Middle = 0, End = 1 };
// Shifts -1, 0 and 1 to 0, 1 and 2, so that no field has to hold a sign.
constexpr int32_t kAlignmentBias = 1;
constexpr int32_t kAlignmentFieldBits = 2;
// Two bits give (1 << 2) - 1 = 3.
constexpr int32_t kAlignmentFieldMask = (1 << kAlignmentFieldBits) - 1;

// The side held in the lowest field of the bits.
AlignmentSide alignmentSide(int32_t bits)
{
    // The mask drops the fields above, so the caller only shifts the wanted field down. For 9,
    // binary 1001, the lowest field is 1 and gives Middle; shifted right by two, it is 2 and gives
    // End.
    return AlignmentSide((bits & kAlignmentFieldMask) - kAlignmentBias);
}

} // namespace

ZK_EXPORT void ZKCanvasFillText(ZKStringRef text, ZKValueRef point, ZKValueRef canvas)
{
    if (!ZKCanvasExpect(point, ZKCanvasType::Point))
        return;
    ZKCanvasObject* object = ZKCanvasDrawing(canvas);
    if (!object)
        return;
    // The point is where the baseline of the text starts, not its top left corner.
    ZKGPoint at = ZKCanvasPointOf(point);
    ZKFontDrawText(object->context.get(), text, ZKRangeMake(0, ZKStringGetLength(text)),
                   ZKCanvasFontOf(object->top().font), {}, at.x, at.y);
}

// Packs the two sides: 0 and 1 give (0 + 1) | ((1 + 1) << 2) = 9. Both must lie within -1 to 1,
// since a larger horizontal value would reach into the vertical field.
ZK_EXPORT void ZKCanvasAlignmentEvaluate(int32_t horizontal, int32_t vertical, int32_t* result)
{
    *result = (horizontal + kAlignmentBias) | ((vertical + kAlignmentBias) << kAlignmentFieldBits);
}

ZK_EXPORT void ZKCanvasFillTextAligned(ZKStringRef text, int32_t alignment, ZKValueRef rectangle, ZKValueRef canvas)
{
    if (!ZKCanvasExpect(rectangle, ZKCanvasType::Rectangle))
        return;
    ZKCanvasObject* object = ZKCanvasArgument(canvas);
    if (!ZKCanvasContextOf(object))
        return;
    const ZKFont* font = ZKCanvasFontOf(object->top().font);
    const ZKGRectangle& rect = ZKCanvasRectangleOf(rectangle);
    const AlignmentSide horizontal = alignmentSide(alignment);
    const AlignmentSide vertical = alignmentSide(alignment >> kAlignmentFieldBits);
    // Measured under the device transform, the same one that the text is then drawn with.
    const float width = float(ZKFontMeasureText(font, text, ZKGContextGetDeviceTransform(object->context.get())));
    const float ascent = ZKFontGetAscent(font);
    const float descent = ZKFontGetDescent(font);
    // Offsets within the rectangle: for a width of 200 and a text of 80, End gives 120 and Middle
    // 60. A text wider than the rectangle gets a negative offset and sticks out, on both sides
    // when centred.
    float x = horizontal == AlignmentSide::End      ? rect.width - width
              : horizontal == AlignmentSide::Middle ? (rect.width - width) * 0.5f
                                                    : 0;
    // Places the baseline. With a height of 100, an ascent of 12 and a descent of 4, Start gives
    // 12, Middle (100 - 16) * 0.5 + 12 = 54 and End 96.
    float y = vertical == AlignmentSide::Middle ? (rect.height - (ascent + descent)) * 0.5f + ascent
              : vertical == AlignmentSide::End  ? rect.height - descent
                                                : ascent;
    // Measuring needs only the font and the transform, so the changes can wait until just before
    // the drawing. The context was checked above, as this call requires.
    ZKCanvasApplyChanges(*object);
    // The cast cuts the offsets to whole units towards zero, 60.5 to 60; the rectangle's own
    // origin is added afterwards and keeps its fraction.
    ZKFontDrawText(object->context.get(), text, ZKRangeMake(0, ZKStringGetLength(text)), font, {},
                   rect.x + float(int32_t(x)), rect.y + float(int32_t(y)));
}

ZK_EXPORT ZKValueRef ZKCanvasMeasureText(ZKStringRef text, ZKValueRef canvas)
{
    ZKCanvasObject* object = ZKCanvasArgument(canvas);
    if (!ZKCanvasContextOf(object))
        return nullptr;
    const ZKFont* font = ZKCanvasFontOf(object->top().font);
    float width = ZKFontMeasureTextFloat(font, text, ZKGContextGetDeviceTransform(object->context.get()));
    float ascent = ZKFontGetAscent(font);
    ZKValueRef result = nullptr;
    // The rectangle is relative to the start of the baseline, so its top is negative: an ascent of
    // 12, a descent of 4 and a width of 80 give {0, -12, 80, 16}.
    ZKCanvasRectangleCreate({0, -ascent, width, ascent + ZKFontGetDescent(font)}, result);
    return result;
}
