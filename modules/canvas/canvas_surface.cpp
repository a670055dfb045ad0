// The canvas: the drawing surface of builder-language code, a value over one graphics-library context with a stack of
// drawing-property records above it. Here canvases are made, their properties reach the context, and the current one
// is kept; setting properties, drawing and reading pixels have files of their own.
#include "modules/canvas/canvas_surface.h"

#include "foundation/error.h"
#include "foundation/number.h"
#include "foundation/proper_list.h"
#include "foundation/string.h"
#include "foundation/value.h"
#include "graphics/context/context.h"
#include "graphics/context/immutable_image.h"
#include "graphics/geometry/plane_geometry.h"
#include "modules/canvas/canvas_functions.h"
#include "modules/canvas/canvas_surface_object.h"
#include "modules/canvas/canvas_values.h"
#include "support/global.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Holds the one reference that keeps the current canvas alive. Push fills it and pop replaces it;
// it is empty outside a paint, or when the push could not make a canvas.
struct CanvasState {
    ZKRef<ZKValueRef> current;
};
ZK_GLOBAL CanvasState gCanvasState;

// The value's extra bytes hold just a pointer to the canvas object. It is returned by reference so
// that makeCanvas can fill it in and the other functions can read it. The value must already be
// known to be a canvas.
ZKCanvasObject*& objectOf(ZKValueRef canvas)
{
    return *static_cast<ZKCanvasObject**>(ZKValueGetExtraBytesPtr(canvas));
}

void destroyCanvas(ZKValueRef canvas)
{
    delete objectOf(canvas);
}

// A copy of a canvas is the same canvas: both share one context and one property stack. With
// release set the value is passed on as it is, otherwise it gains a reference for the result.
bool copyCanvas(ZKValueRef value, bool release, ZKValueRef& result)
{
    result = release ? value : ZKValueRetain(value);
    return true;
}

// Builds the bottom record of a new canvas. Failures are not reported here: a value that could not
// be made stays null, and makeCanvas looks for that.
ZKCanvasProperties defaults()
{
    ZKCanvasProperties record;
    ZKCanvasSolidPaintCreate(ZKCanvasDefaultColor(), record.paint.out());
    record.font.assign(ZKCanvasDefaultFont());
    ZKProperListCreate(nullptr, 0, record.dashes.out());
    return record;
}

bool makeCanvas(ZKGContextRef context, ZKValueRef& result)
{
    ZKRef<ZKValueRef> canvas;
    if (!ZKValueCreateCustom(ZKCanvasTypeInfoOf(ZKCanvasType::Canvas), sizeof(ZKCanvasObject*), canvas.out()))
        return false;
    auto* object = new ZKCanvasObject;
    // Stored at once, so that an early return below destroys the object together with the value,
    // through destroyCanvas.
    objectOf(canvas) = object;
    object->properties.push_back(defaults());
    // The comma makes the result false in either case; before that, an out-of-memory error is
    // thrown unless one of the creations already left an error pending.
    if (!object->top().paint || !object->top().font || !object->top().dashes)
        return ZKErrorIsPending() || ZKErrorThrowOutOfMemory(), false;
    object->context = ZKGOwnedContext::retain(context);
    // The result is written only here, so on failure the caller's variable keeps what it had.
    result = canvas.release();
    return true;
}

// Fill and stroke share one paint, so both get the same colour and style. Stippling is sent along
// with the colour, which is why a change of it is marked as a change of paint.
void applySolidPaint(ZKCanvasObject& object, ZKValueRef paint)
{
    const ZKCanvasColor& color = ZKCanvasColorOf(ZKCanvasSolidPaintColorOf(paint));
    ZKGContextSetFillRGBAColor(object.context.get(), color.red, color.green, color.blue, color.alpha);
    ZKGContextSetStrokeRGBAColor(object.context.get(), color.red, color.green, color.blue, color.alpha);
    ZKGPaintStyle style = object.top().stippled ? ZKGPaintStyle::Stippled : ZKGPaintStyle::Solid;
    ZKGContextSetFillPaintStyle(object.context.get(), style);
    ZKGContextSetStrokePaintStyle(object.context.get(), style);
}

// The image's frame at the density that the pattern and the device transform ask for, mapped back to image points.
void applyPattern(ZKCanvasObject& object, ZKValueRef paint)
{
    const ZKCanvasPatternRecord& pattern = ZKCanvasPatternOf(paint);
    const ZKGAffineTransform& transform = ZKCanvasTransformOf(pattern.transform);
    ZKGAffineTransform device = ZKGAffineTransformConcat(transform, ZKGContextGetDeviceTransform(object.context.get()));
    ZKCanvasImageFrame frame;
    // Without a frame the context keeps the paint that it had.
    if (!ZKCanvasImageLockFrame(pattern.image, ZKCanvasDensityOf(device), frame))
        return;
    // A frame may have more pixels than the image has points. At a frame scale of 2, a pattern
    // pixel is drawn at 1 / 2 = 0.5 of a point, so the pattern keeps its size whichever frame was
    // chosen.
    ZKGAffineTransform placed =
        ZKGAffineTransformConcat(transform, ZKGAffineTransformMakeScale(1 / frame.scaleX, 1 / frame.scaleY));
    ZKGContextSetFillPattern(object.context.get(), frame.image, object.top().quality, placed);
    ZKGContextSetStrokePattern(object.context.get(), frame.image, object.top().quality, placed);
    ZKCanvasImageUnlockFrame(frame);
}

void applyGradient(ZKCanvasObject& object, ZKValueRef paint)
{
    const ZKCanvasGradientRecord& gradient = ZKCanvasGradientOf(paint);
    std::vector<float> offsets;
    std::vector<ZKGColor> colors;
    // The two vectors run in parallel: the offset and the colour of a stop share an index, and the
    // one size passed below stands for both.
    for (ZKValueRef element : ZKProperListElements(gradient.ramp)) {
        const ZKCanvasGradientStopRecord& stop = ZKCanvasGradientStopOf(element);
        offsets.push_back(stop.offset);
        colors.push_back(ZKCanvasColorPack(ZKCanvasColorOf(stop.color)));
    }
    const bool mirror = (gradient.flags & kZKCanvasGradientMirror) != 0;
    const bool wrap = (gradient.flags & kZKCanvasGradientWrap) != 0;
    const auto function = ZKGGradientFunction(gradient.function);
    // A negative repeat becomes 0 before the conversion; without that, -1 would turn into
    // 4294967295 repeats.
    const auto repeats = uint32_t(std::max(gradient.repeat, 0));
    const ZKGAffineTransform& transform = ZKCanvasTransformOf(gradient.transform);
    const auto filter = ZKGImageFilter(gradient.filter);
    ZKGContextSetFillGradient(object.context.get(), function, offsets.data(), colors.data(), uint32_t(offsets.size()),
                              mirror, wrap, repeats, transform, filter);
    ZKGContextSetStrokeGradient(object.context.get(), function, offsets.data(), colors.data(), uint32_t(offsets.size()),
                                mirror, wrap, repeats, transform, filter);
}

// Chooses by the concrete type of the paint value. A paint of none of these types leaves the
// context's paint as it is.
void applyPaint(ZKCanvasObject& object)
{
    ZKValueRef paint = object.top().paint;
    if (ZKCanvasValueIs(paint, ZKCanvasType::SolidPaint))
        applySolidPaint(object, paint);
    else if (ZKCanvasValueIs(paint, ZKCanvasType::Pattern))
        applyPattern(object, paint);
    else if (ZKCanvasValueIs(paint, ZKCanvasType::Gradient))
        applyGradient(object, paint);
}

void applyDashes(ZKCanvasObject& object)
{
    const ZKCanvasProperties& record = object.top();
    std::vector<float> lengths;
    for (ZKValueRef element : ZKProperListElements(record.dashes)) {
        ZKNumberRef number = ZKValueAs<ZKNumberRef>(element);
        // One element that is not a number empties the whole list, so the context never gets half
        // a pattern. ZKCanvasSetDashes already refuses such lists.
        if (!number) {
            lengths.clear();
            break;
        }
        lengths.push_back(float(ZKNumberFetchAsReal(number)));
    }
    // Lengths and phase go to the context in one call, so a change of either is marked with the
    // same bit.
    ZKGContextSetStrokeDashes(object.context.get(), lengths.data(), uint32_t(lengths.size()), record.dashPhase);
}

} // namespace

ZKCanvasObject* ZKCanvasArgument(ZKValueRef canvas)
{
    // The type check has to come before objectOf, which reads the value's extra bytes as a pointer
    // without looking at the type.
    if (!ZKCanvasExpect(canvas, ZKCanvasType::Canvas))
        return nullptr;
    return objectOf(canvas);
}

// Takes null so that it can be wrapped directly around ZKCanvasArgument; callers then need one
// test for a wrong value and for a canvas without a context.
ZKGContextRef ZKCanvasContextOf(ZKCanvasObject* object)
{
    return object ? object->context.get() : nullptr;
}

float ZKCanvasDensityOf(const ZKGAffineTransform& transform)
{
    // Absolute values keep flips and rotations from cancelling out. A scale of 2 by -3 has a = 2
    // and d = -3 and gives max(2, 3) = 3.
    return std::max(std::fabs(transform.a) + std::fabs(transform.c), std::fabs(transform.b) + std::fabs(transform.d));
}

// Sends only the marked properties; a new canvas starts with all of them marked. Image quality and
// font have no bit of their own, because the quality is passed along with each image or pattern
// and the font with each text. The context must not be null.
void ZKCanvasApplyChanges(ZKCanvasObject& object)
{
    ZKGContextRef context = object.context.get();
    const ZKCanvasProperties& record = object.top();
    if (object.hasChanged(ZKCanvasChange::Paint))
        applyPaint(object);
    if (object.hasChanged(ZKCanvasChange::FillRule))
        ZKGContextSetFillRule(context, record.fillRule);
    if (object.hasChanged(ZKCanvasChange::Antialias))
        ZKGContextSetShouldAntialias(context, record.antialias);
    if (object.hasChanged(ZKCanvasChange::Opacity))
        ZKGContextSetOpacity(context, record.opacity);
    if (object.hasChanged(ZKCanvasChange::BlendMode))
        ZKGContextSetBlendMode(context, record.blendMode);
    if (object.hasChanged(ZKCanvasChange::StrokeWidth))
        ZKGContextSetStrokeWidth(context, record.strokeWidth);
    if (object.hasChanged(ZKCanvasChange::JoinStyle))
        ZKGContextSetStrokeJoinStyle(context, record.joinStyle);
    if (object.hasChanged(ZKCanvasChange::CapStyle))
        ZKGContextSetStrokeCapStyle(context, record.capStyle);
    if (object.hasChanged(ZKCanvasChange::MiterLimit))
        ZKGContextSetStrokeMiterLimit(context, record.miterLimit);
    if (object.hasChanged(ZKCanvasChange::Dashes))
        applyDashes(object);
    object.changed = uint16_t(ZKCanvasChange::None);
}

ZKCanvasObject* ZKCanvasDrawing(ZKValueRef canvas)
{
    ZKCanvasObject* object = ZKCanvasArgument(canvas);
    if (!ZKCanvasContextOf(object))
        return nullptr;
    ZKCanvasApplyChanges(*object);
    return object;
}

// Needs no mark, since the new top record equals the old one and changes still waiting stay
// marked. There is always one record more than there are openings: after one save, two records and
// one opening. Growing the vector can move the records, so a reference taken from top() before
// this must not be used after it.
void ZKCanvasPropertiesPush(ZKCanvasObject& object, ZKCanvasOpening opening)
{
    object.properties.push_back(object.top());
    object.openings.push_back(opening);
}

// Callers check that openings is not empty, which also keeps the bottom record in place.
// Everything is marked because the context may now hold values that differ from the record below:
// an opacity set before a save but first applied inside it is lost from the context at the
// restore, and has to be sent again.
void ZKCanvasPropertiesPop(ZKCanvasObject& object)
{
    object.properties.pop_back();
    object.openings.pop_back();
    object.mark(ZKCanvasChange::Everything);
}

namespace {

// Ends what the canvas's code left saved or open, newest first.
void unwind(ZKValueRef canvas)
{
    ZKCanvasObject* object = objectOf(canvas);
    while (!object->openings.empty()) {
        // Read before the pop, which removes it. With a save and then a layer open, the layer is
        // ended first and the save restored after it.
        ZKCanvasOpening opening = object->openings.back();
        ZKCanvasPropertiesPop(*object);
        if (object->context)
            (opening == ZKCanvasOpening::Save ? ZKGContextRestore : ZKGContextEnd)(object->context.get());
    }
}

// A context of its own with the pixels and the transform of the given one; false when none can be made.
bool copyContext(ZKGContextRef context, ZKGOwnedContext& copy)
{
    ZKGOwnedImage picture;
    ZKGRaster raster;
    if (!ZKGContextCopyImage(context, picture.out()) || !ZKGImageGetRaster(picture.get(), raster) ||
        !ZKGContextCreate(int32_t(raster.width), int32_t(raster.height), ZKGContextAlpha::Transparent, copy.out()))
        return false;
    // Copy replaces the new context's pixels, alpha included, instead of blending the picture over
    // them.
    ZKGContextSetBlendMode(copy.get(), ZKGBlendMode::Copy);
    ZKGContextDrawImage(copy.get(), picture.get(), {0, 0, float(raster.width), float(raster.height)},
                        ZKGImageFilter::None);
    ZKGContextSetBlendMode(copy.get(), ZKGBlendMode::SourceOver);
    // The transform comes last because the picture is placed in pixels, from 0, 0 to the raster's
    // width and height, and must not be transformed itself.
    ZKGContextConcatCTM(copy.get(), ZKGContextGetDeviceTransform(context));
    return ZKGContextIsValid(copy.get());
}

// A canvas that its code keeps after the paint goes on drawing, and being read, as its one reference to a context
// promises. The paint's context draws into pixels that its lender owns, which may be gone or drawn over by then, so
// the kept canvas is given a copy of it, pixels and transform, and every property is applied to that again.
void keepDrawing(ZKValueRef canvas)
{
    ZKCanvasObject* object = objectOf(canvas);
    ZKGOwnedContext copy;
    // A copy that failed partway is dropped as well, which leaves the canvas without a context.
    // Drawing on it then does nothing.
    if (!object->context || !copyContext(object->context.get(), copy))
        copy.reset();
    object->context = std::move(copy);
    // The new context has received none of the canvas's properties yet.
    object->mark(ZKCanvasChange::Everything);
}

} // namespace

bool ZKCanvasTypeCreate()
{
    static const ZKCustomTypeCallbacks kCallbacks = {
        .flags = kZKCustomTypeFlagUnique,
        .destroy = destroyCanvas,
        .copy = copyCanvas,
        // A canvas has no description.
        .describe = [](ZKValueRef, ZKStringRef&) { return false; },
    };
    return ZKCanvasCreateCanvasType(kCallbacks);
}

ZKCanvasScope::ZKCanvasScope(ZKGContextRef context)
{
    // The previous canvas is taken over even when the new one cannot be made, so the destructor
    // has to pop whether or not the scope is valid.
    m_valid = ZKCanvasPushCurrentCanvas(context, &m_previous);
}

// Can be called ahead of the destructor; the flag makes every later call return at once. It must
// run while the scope's canvas is still the current one, because that is where it finds it.
void ZKCanvasScope::finish()
{
    ZKValueRef canvas = gCanvasState.current.get();
    if (std::exchange(m_finished, true) || !canvas)
        return;
    // Unwinding comes before the copy, so that a kept canvas starts from its bottom record, with
    // the layers' drawing already ended into the paint's context.
    unwind(canvas);
    // The current canvas holds one reference; any other is the code's, which kept it.
    if (ZKValueGetRetainCount(canvas) > 1)
        keepDrawing(canvas);
}

ZKCanvasScope::~ZKCanvasScope()
{
    // Has to come before the pop, which drops the scope's reference to the canvas.
    finish();
    ZKCanvasPopCurrentCanvas(m_previous);
}

ZK_EXPORT bool ZKCanvasPushCurrentCanvas(ZKGContextRef context, ZKValueRef* previous)
{
    *previous = gCanvasState.current.release();
    // On failure no canvas is current, and the previous one is still handed back for the pop.
    return makeCanvas(context, gCanvasState.current.out());
}

ZK_EXPORT void ZKCanvasPopCurrentCanvas(ZKValueRef previous)
{
    // Adopts the reference that the push gave away, without retaining it again. The assignment
    // drops the reference to the pushed canvas, which lives on only if code kept it.
    gCanvasState.current = ZKRef<ZKValueRef>::adopt(previous);
}

ZK_EXPORT void ZKCanvasThisCanvas(ZKValueRef* result)
{
    if (!gCanvasState.current)
        return void(ZKErrorThrowGeneric(ZKSTR("no current canvas")));
    *result = gCanvasState.current.retained();
}

// Does nothing: the current canvas changes only through push and pop.
ZK_EXPORT void ZKCanvasPretendToAssignToThisCanvas(ZKValueRef) {}

ZK_EXPORT void ZKCanvasCreate(ZKGContextRef context, ZKValueRef* result)
{
    makeCanvas(context, *result);
}

// A canvas of its own pixels, without transparency, cleared.
ZK_EXPORT void ZKCanvasNewCanvasWithSize(ZKProperListRef size, ZKValueRef* result)
{
    double sides[2] = {};
    size_t count = 0;
    // One number makes a square, two give width and height.
    if (!ZKCanvasReadNumbersInRange(size, 1, 2, sides, count))
        return void(ZKCanvasThrow(ZKCanvasError::ScaleListFormat, nullptr));
    // A part of a pixel gets a whole one: 10.2 by 5 becomes 11 by 5.
    double width = std::ceil(sides[0]);
    double height = std::ceil(count == 2 ? sides[1] : sides[0]);
    ZKGOwnedContext context;
    // Written as a negated condition so that a NaN, for which each comparison is false, is refused
    // too. The upper bounds keep the conversions to int32_t in range.
    if (!(width > 0 && height > 0 && width <= INT32_MAX && height <= INT32_MAX) ||
        !ZKGContextCreate(int32_t(width), int32_t(height), ZKGContextAlpha::Opaque, context.out()))
        return void(ZKErrorThrowGeneric(ZKSTR("could not create gcontext")));
    {
        // The scope puts the blend mode back after the clearing, so that Clear does not stay
        // behind for the canvas's own drawing.
        ZKGScopedState state(context.get());
        ZKGContextSetBlendMode(context.get(), ZKGBlendMode::Clear);
        ZKGContextAddRectangle(context.get(), {0, 0, float(width), float(height)});
        ZKGContextFill(context.get());
    }
    // The canvas retains the context, so it outlives the local reference that ends here.
    makeCanvas(context.get(), *result);
}
