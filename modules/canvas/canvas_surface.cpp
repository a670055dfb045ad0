// The canvas: the drawing surface of builder-language code, a value over one graphics-library context with a stack of
// drawing-property records above it.
#include "modules/canvas/canvas_surface.h"

#include "foundation/data.h"
#include "foundation/error.h"
#include "foundation/number.h"
#include "foundation/proper_list.h"
#include "foundation/string.h"
#include "foundation/value.h"
#include "graphics/context/context.h"
#include "graphics/context/immutable_image.h"
#include "graphics/context/layer_effects.h"
#include "graphics/geometry/plane_geometry.h"
#include "modules/canvas/canvas_functions.h"
#include "modules/canvas/canvas_values.h"
#include "render/font.h"
#include "support/global.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace {

enum Changed : uint16_t {
    kPaint = 1 << 0,
    kFillRule = 1 << 1,
    kAntialias = 1 << 2,
    kOpacity = 1 << 3,
    kBlendMode = 1 << 4,
    kStrokeWidth = 1 << 5,
    kJoinStyle = 1 << 6,
    kCapStyle = 1 << 7,
    kMiterLimit = 1 << 8,
    kDashes = 1 << 9,
    kEverything = (1 << 10) - 1,
};

struct Properties {
    ZKRef<ZKValueRef> paint;
    ZKGFillRule fillRule = ZKGFillRule::NonZero;
    bool antialias = true;
    float opacity = 1;
    ZKGBlendMode blendMode = ZKGBlendMode::SourceOver;
    bool stippled = false;
    ZKGImageFilter quality = ZKGImageFilter::Medium;
    ZKRef<ZKValueRef> font;
    float strokeWidth = 0;
    ZKGJoinStyle joinStyle = ZKGJoinStyle::Bevel;
    ZKGCapStyle capStyle = ZKGCapStyle::Butt;
    float miterLimit = 0;
    ZKRef<ZKProperListRef> dashes;
    float dashPhase = 0;
};

// What opened a record above the bottom one: a save restores, a layer ends.
enum class Opening : uint8_t { Save, Layer };

struct CanvasObject {
    uint16_t changed = kEverything;
    std::vector<Properties> properties;
    std::vector<Opening> openings;
    // Counted.
    ZKGContextRef context = nullptr;

    Properties& top() { return properties.back(); }
};

struct CanvasState {
    // Counted.
    ZKValueRef current = nullptr;
};
ZK_GLOBAL CanvasState gCanvasState;

CanvasObject*& objectOf(ZKValueRef canvas)
{
    return *static_cast<CanvasObject**>(ZKValueGetExtraBytesPtr(canvas));
}

void destroyCanvas(ZKValueRef canvas)
{
    CanvasObject* object = objectOf(canvas);
    if (object)
        ZKGContextRelease(object->context);
    delete object;
}

bool copyCanvas(ZKValueRef value, bool release, ZKValueRef& result)
{
    result = release ? value : ZKValueRetain(value);
    return true;
}

// The canvas argument, or null with the type error thrown.
CanvasObject* canvasArgument(ZKValueRef canvas)
{
    if (!ZKCanvasExpect(canvas, ZKCanvasType::Canvas))
        return nullptr;
    return objectOf(canvas);
}

// The context to draw into; null when the canvas has none, as when no copy of it could be made after its paint.
ZKGContextRef contextOf(CanvasObject* object)
{
    return object ? object->context : nullptr;
}

Properties defaults()
{
    Properties record;
    ZKCanvasSolidPaintCreate(ZKCanvasDefaultColor(), record.paint.out());
    record.font.assign(ZKCanvasDefaultFont());
    ZKProperListCreate(nullptr, 0, record.dashes.out());
    return record;
}

bool makeCanvas(ZKGContextRef context, ZKValueRef& result)
{
    ZKRef<ZKValueRef> canvas;
    if (!ZKValueCreateCustom(ZKCanvasTypeInfoOf(ZKCanvasType::Canvas), sizeof(CanvasObject*), canvas.out()))
        return false;
    auto* object = new CanvasObject;
    objectOf(canvas) = object;
    object->properties.push_back(defaults());
    if (!object->top().paint || !object->top().font || !object->top().dashes)
        return ZKErrorIsPending() || ZKErrorThrowOutOfMemory(), false;
    object->context = ZKGContextRetain(context);
    result = canvas.release();
    return true;
}

void applySolidPaint(CanvasObject& object, ZKValueRef paint)
{
    const ZKCanvasColor& color = ZKCanvasColorOf(ZKCanvasSolidPaintColorOf(paint));
    ZKGContextSetFillRGBAColor(object.context, color.red, color.green, color.blue, color.alpha);
    ZKGContextSetStrokeRGBAColor(object.context, color.red, color.green, color.blue, color.alpha);
    ZKGPaintStyle style = object.top().stippled ? ZKGPaintStyle::Stippled : ZKGPaintStyle::Solid;
    ZKGContextSetFillPaintStyle(object.context, style);
    ZKGContextSetStrokePaintStyle(object.context, style);
}

// The density that a transform asks of an image: the longer of the two images of the unit square's sides.
float densityOf(const ZKGAffineTransform& transform)
{
    return std::max(std::fabs(transform.a) + std::fabs(transform.c), std::fabs(transform.b) + std::fabs(transform.d));
}

// The image's frame at the density that the pattern and the device transform ask for, mapped back to image points.
void applyPattern(CanvasObject& object, ZKValueRef paint)
{
    const ZKCanvasPatternRecord& pattern = ZKCanvasPatternOf(paint);
    const ZKGAffineTransform& transform = ZKCanvasTransformOf(pattern.transform);
    ZKGAffineTransform device = ZKGAffineTransformConcat(transform, ZKGContextGetDeviceTransform(object.context));
    ZKCanvasImageFrame frame;
    if (!ZKCanvasImageLockFrame(pattern.image, densityOf(device), frame))
        return;
    ZKGAffineTransform placed =
        ZKGAffineTransformConcat(transform, ZKGAffineTransformMakeScale(1 / frame.scaleX, 1 / frame.scaleY));
    ZKGContextSetFillPattern(object.context, frame.image, object.top().quality, placed);
    ZKGContextSetStrokePattern(object.context, frame.image, object.top().quality, placed);
    ZKCanvasImageUnlockFrame(frame);
}

void applyGradient(CanvasObject& object, ZKValueRef paint)
{
    const ZKCanvasGradientRecord& gradient = ZKCanvasGradientOf(paint);
    std::vector<float> offsets;
    std::vector<ZKGColor> colors;
    for (ZKValueRef element : ZKProperListElements(gradient.ramp)) {
        const ZKCanvasGradientStopRecord& stop = ZKCanvasGradientStopOf(element);
        offsets.push_back(stop.offset);
        colors.push_back(ZKCanvasColorPack(ZKCanvasColorOf(stop.color)));
    }
    const bool mirror = (gradient.flags & kZKCanvasGradientMirror) != 0;
    const bool wrap = (gradient.flags & kZKCanvasGradientWrap) != 0;
    const auto function = ZKGGradientFunction(gradient.function);
    const auto repeats = uint32_t(std::max(gradient.repeat, 0));
    const ZKGAffineTransform& transform = ZKCanvasTransformOf(gradient.transform);
    const auto filter = ZKGImageFilter(gradient.filter);
    ZKGContextSetFillGradient(object.context, function, offsets.data(), colors.data(), uint32_t(offsets.size()), mirror,
                              wrap, repeats, transform, filter);
    ZKGContextSetStrokeGradient(object.context, function, offsets.data(), colors.data(), uint32_t(offsets.size()),
                                mirror, wrap, repeats, transform, filter);
}

void applyPaint(CanvasObject& object)
{
    ZKValueRef paint = object.top().paint;
    if (ZKCanvasValueIs(paint, ZKCanvasType::SolidPaint))
        applySolidPaint(object, paint);
    else if (ZKCanvasValueIs(paint, ZKCanvasType::Pattern))
        applyPattern(object, paint);
    else if (ZKCanvasValueIs(paint, ZKCanvasType::Gradient))
        applyGradient(object, paint);
}

void applyDashes(CanvasObject& object)
{
    const Properties& record = object.top();
    std::vector<float> lengths;
    for (ZKValueRef element : ZKProperListElements(record.dashes)) {
        ZKNumberRef number = ZKValueAs<ZKNumberRef>(element);
        if (!number) {
            lengths.clear();
            break;
        }
        lengths.push_back(float(ZKNumberFetchAsReal(number)));
    }
    ZKGContextSetStrokeDashes(object.context, lengths.data(), uint32_t(lengths.size()), record.dashPhase);
}

// Applies what changed since the last drawing, in a fixed order.
void applyChanges(CanvasObject& object)
{
    ZKGContextRef context = object.context;
    const Properties& record = object.top();
    auto changed = [&](uint16_t bit) { return (object.changed & bit) != 0; };
    if (changed(kPaint))
        applyPaint(object);
    if (changed(kFillRule))
        ZKGContextSetFillRule(context, record.fillRule);
    if (changed(kAntialias))
        ZKGContextSetShouldAntialias(context, record.antialias);
    if (changed(kOpacity))
        ZKGContextSetOpacity(context, record.opacity);
    if (changed(kBlendMode))
        ZKGContextSetBlendMode(context, record.blendMode);
    if (changed(kStrokeWidth))
        ZKGContextSetStrokeWidth(context, record.strokeWidth);
    if (changed(kJoinStyle))
        ZKGContextSetStrokeJoinStyle(context, record.joinStyle);
    if (changed(kCapStyle))
        ZKGContextSetStrokeCapStyle(context, record.capStyle);
    if (changed(kMiterLimit))
        ZKGContextSetStrokeMiterLimit(context, record.miterLimit);
    if (changed(kDashes))
        applyDashes(object);
    object.changed = 0;
}

// The canvas ready to draw, with its changes applied; null when there is nothing to draw into.
CanvasObject* drawing(ZKValueRef canvas)
{
    CanvasObject* object = canvasArgument(canvas);
    if (!contextOf(object))
        return nullptr;
    applyChanges(*object);
    return object;
}

void pushProperties(CanvasObject& object, Opening opening)
{
    object.properties.push_back(object.top());
    object.openings.push_back(opening);
}

void popProperties(CanvasObject& object)
{
    object.properties.pop_back();
    object.openings.pop_back();
    object.changed = kEverything;
}

// Ends what the canvas's code left saved or open, newest first.
void unwind(ZKValueRef canvas)
{
    CanvasObject* object = objectOf(canvas);
    while (!object->openings.empty()) {
        Opening opening = object->openings.back();
        popProperties(*object);
        if (object->context)
            (opening == Opening::Save ? ZKGContextRestore : ZKGContextEnd)(object->context);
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
    ZKGContextSetBlendMode(copy.get(), ZKGBlendMode::Copy);
    ZKGContextDrawImage(copy.get(), picture.get(), {0, 0, float(raster.width), float(raster.height)},
                        ZKGImageFilter::None);
    ZKGContextSetBlendMode(copy.get(), ZKGBlendMode::SourceOver);
    ZKGContextConcatCTM(copy.get(), ZKGContextGetDeviceTransform(context));
    return ZKGContextIsValid(copy.get());
}

// A canvas that its code keeps after the paint goes on drawing, and being read, as its one reference to a context
// promises. The paint's context draws into pixels that its lender owns, which may be gone or drawn over by then, so
// the kept canvas is given a copy of it, pixels and transform, and every property is applied to that again.
void keepDrawing(ZKValueRef canvas)
{
    CanvasObject* object = objectOf(canvas);
    ZKGOwnedContext copy;
    if (!object->context || !copyContext(object->context, copy))
        copy.reset();
    ZKGContextRelease(std::exchange(object->context, copy.take()));
    object->changed = kEverything;
}

template <typename Value, typename Record>
void setField(ZKValueRef canvas, Record Properties::*field, Value value, uint16_t bit)
{
    if (CanvasObject* object = canvasArgument(canvas)) {
        object->top().*field = value;
        object->changed |= bit;
    }
}

// A name of an enumeration; an unknown name changes nothing and is no error.
template <typename Enumeration>
void setNamed(ZKValueRef canvas, ZKCanvasNames names, ZKStringRef name, Enumeration Properties::*field, uint16_t bit)
{
    CanvasObject* object = canvasArgument(canvas);
    if (!object)
        return;
    if (std::optional<uint32_t> index = ZKCanvasLookupName(names, name)) {
        object->top().*field = Enumeration(*index);
        object->changed |= bit;
    }
}

template <typename Enumeration>
void getNamed(ZKValueRef canvas, ZKCanvasNames names, Enumeration Properties::*field, ZKStringRef* result)
{
    if (CanvasObject* object = canvasArgument(canvas))
        ZKCanvasNameOf(names, uint32_t(object->top().*field), *result);
}

void setPaintChanged(CanvasObject& object)
{
    object.changed |= kPaint;
}

} // namespace

bool ZKCanvasTypeCreate()
{
    static const ZKCustomTypeCallbacks kCallbacks = {
        .flags = kZKCustomTypeFlagUnique,
        .destroy = destroyCanvas,
        .copy = copyCanvas,
    };
    return ZKCanvasCreateCanvasType(kCallbacks);
}

ZKCanvasScope::ZKCanvasScope(ZKGContextRef context)
{
    m_valid = ZKCanvasPushCurrentCanvas(context, &m_previous);
}

void ZKCanvasScope::finish()
{
    ZKValueRef canvas = gCanvasState.current;
    if (std::exchange(m_finished, true) || !canvas)
        return;
    unwind(canvas);
    // The current canvas holds one reference; any other is the code's, which kept it.
    if (ZKValueGetRetainCount(canvas) > 1)
        keepDrawing(canvas);
}

ZKCanvasScope::~ZKCanvasScope()
{
    finish();
    ZKCanvasPopCurrentCanvas(m_previous);
}

ZK_EXPORT bool ZKCanvasPushCurrentCanvas(ZKGContextRef context, ZKValueRef* previous)
{
    *previous = std::exchange(gCanvasState.current, nullptr);
    return makeCanvas(context, gCanvasState.current);
}

ZK_EXPORT void ZKCanvasPopCurrentCanvas(ZKValueRef previous)
{
    ZKValueRelease(std::exchange(gCanvasState.current, previous));
}

ZK_EXPORT void ZKCanvasThisCanvas(ZKValueRef* result)
{
    if (!gCanvasState.current)
        return void(ZKErrorThrowGeneric(ZKSTR("no current canvas")));
    *result = ZKValueRetain(gCanvasState.current);
}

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
    if (!ZKCanvasReadNumbersInRange(size, 1, 2, sides, count))
        return void(ZKCanvasThrow(ZKCanvasError::ScaleListFormat, nullptr));
    double width = std::ceil(sides[0]);
    double height = std::ceil(count == 2 ? sides[1] : sides[0]);
    ZKGOwnedContext context;
    if (!(width > 0 && height > 0 && width <= INT32_MAX && height <= INT32_MAX) ||
        !ZKGContextCreate(int32_t(width), int32_t(height), ZKGContextAlpha::Opaque, context.out()))
        return void(ZKErrorThrowGeneric(ZKSTR("could not create gcontext")));
    {
        ZKGScopedState state(context.get());
        ZKGContextSetBlendMode(context.get(), ZKGBlendMode::Clear);
        ZKGContextAddRectangle(context.get(), {0, 0, float(width), float(height)});
        ZKGContextFill(context.get());
    }
    makeCanvas(context.get(), *result);
}

// Properties

ZK_EXPORT void ZKCanvasGetPaint(ZKValueRef canvas, ZKValueRef* result)
{
    if (CanvasObject* object = canvasArgument(canvas))
        *result = ZKValueRetain(object->top().paint.get());
}

ZK_EXPORT void ZKCanvasSetPaint(ZKValueRef paint, ZKValueRef canvas)
{
    if (!ZKCanvasExpect(paint, ZKCanvasType::Paint))
        return;
    if (CanvasObject* object = canvasArgument(canvas)) {
        object->top().paint.assign(paint);
        setPaintChanged(*object);
    }
}

ZK_EXPORT void ZKCanvasGetFillRuleAsString(ZKValueRef canvas, ZKStringRef* result)
{
    getNamed(canvas, ZKCanvasNames::FillRules, &Properties::fillRule, result);
}

ZK_EXPORT void ZKCanvasSetFillRuleAsString(ZKStringRef rule, ZKValueRef canvas)
{
    setNamed(canvas, ZKCanvasNames::FillRules, rule, &Properties::fillRule, kFillRule);
}

ZK_EXPORT void ZKCanvasGetAntialias(ZKValueRef canvas, bool* result)
{
    if (CanvasObject* object = canvasArgument(canvas))
        *result = object->top().antialias;
}

ZK_EXPORT void ZKCanvasSetAntialias(bool antialias, ZKValueRef canvas)
{
    setField(canvas, &Properties::antialias, antialias, kAntialias);
}

ZK_EXPORT void ZKCanvasGetOpacity(ZKValueRef canvas, float* result)
{
    if (CanvasObject* object = canvasArgument(canvas))
        *result = object->top().opacity;
}

ZK_EXPORT void ZKCanvasSetOpacity(float opacity, ZKValueRef canvas)
{
    setField(canvas, &Properties::opacity, opacity, kOpacity);
}

ZK_EXPORT void ZKCanvasGetBlendModeAsString(ZKValueRef canvas, ZKStringRef* result)
{
    getNamed(canvas, ZKCanvasNames::BlendModes, &Properties::blendMode, result);
}

// The bit is set whether the name was found or not.
ZK_EXPORT void ZKCanvasSetBlendModeAsString(ZKStringRef mode, ZKValueRef canvas)
{
    CanvasObject* object = canvasArgument(canvas);
    if (!object)
        return;
    if (std::optional<uint32_t> index = ZKCanvasLookupName(ZKCanvasNames::BlendModes, mode))
        object->top().blendMode = ZKGBlendMode(*index);
    object->changed |= kBlendMode;
}

ZK_EXPORT void ZKCanvasGetStippled(ZKValueRef canvas, bool* result)
{
    if (CanvasObject* object = canvasArgument(canvas))
        *result = object->top().stippled;
}

ZK_EXPORT void ZKCanvasSetStippled(bool stippled, ZKValueRef canvas)
{
    CanvasObject* object = canvasArgument(canvas);
    if (!object)
        return;
    object->top().stippled = stippled;
    if (ZKCanvasValueIs(object->top().paint, ZKCanvasType::SolidPaint))
        setPaintChanged(*object);
}

ZK_EXPORT void ZKCanvasGetImageResizeQualityAsString(ZKValueRef canvas, ZKStringRef* result)
{
    getNamed(canvas, ZKCanvasNames::ImageResizeQualities, &Properties::quality, result);
}

// The quality is applied with patterns: a pattern paint is applied again.
ZK_EXPORT void ZKCanvasSetImageResizeQualityAsString(ZKStringRef quality, ZKValueRef canvas)
{
    setNamed(canvas, ZKCanvasNames::ImageResizeQualities, quality, &Properties::quality, 0);
    CanvasObject* object = canvasArgument(canvas);
    if (object && ZKCanvasValueIs(object->top().paint, ZKCanvasType::Pattern))
        setPaintChanged(*object);
}

ZK_EXPORT void ZKCanvasGetStrokeWidth(ZKValueRef canvas, float* result)
{
    if (CanvasObject* object = canvasArgument(canvas))
        *result = object->top().strokeWidth;
}

ZK_EXPORT void ZKCanvasSetStrokeWidth(float width, ZKValueRef canvas)
{
    setField(canvas, &Properties::strokeWidth, width, kStrokeWidth);
}

ZK_EXPORT void ZKCanvasGetFont(ZKValueRef canvas, ZKValueRef* result)
{
    if (CanvasObject* object = canvasArgument(canvas))
        *result = ZKValueRetain(object->top().font.get());
}

// The font is read whenever text is drawn, so no change is marked.
ZK_EXPORT void ZKCanvasSetFont(ZKValueRef font, ZKValueRef canvas)
{
    if (!ZKCanvasExpect(font, ZKCanvasType::Font))
        return;
    if (CanvasObject* object = canvasArgument(canvas))
        object->top().font.assign(font);
}

ZK_EXPORT void ZKCanvasGetJoinStyleAsString(ZKValueRef canvas, ZKStringRef* result)
{
    getNamed(canvas, ZKCanvasNames::JoinStyles, &Properties::joinStyle, result);
}

ZK_EXPORT void ZKCanvasSetJoinStyleAsString(ZKStringRef style, ZKValueRef canvas)
{
    setNamed(canvas, ZKCanvasNames::JoinStyles, style, &Properties::joinStyle, kJoinStyle);
}

ZK_EXPORT void ZKCanvasGetCapStyleAsString(ZKValueRef canvas, ZKStringRef* result)
{
    getNamed(canvas, ZKCanvasNames::CapStyles, &Properties::capStyle, result);
}

ZK_EXPORT void ZKCanvasSetCapStyleAsString(ZKStringRef style, ZKValueRef canvas)
{
    setNamed(canvas, ZKCanvasNames::CapStyles, style, &Properties::capStyle, kCapStyle);
}

ZK_EXPORT void ZKCanvasGetMiterLimit(ZKValueRef canvas, float* result)
{
    if (CanvasObject* object = canvasArgument(canvas))
        *result = object->top().miterLimit;
}

ZK_EXPORT void ZKCanvasSetMiterLimit(float limit, ZKValueRef canvas)
{
    setField(canvas, &Properties::miterLimit, limit, kMiterLimit);
}

ZK_EXPORT void ZKCanvasGetDashes(ZKValueRef canvas, ZKProperListRef* result)
{
    if (CanvasObject* object = canvasArgument(canvas))
        *result = ZKValueRetain(object->top().dashes.get());
}

// A list with anything but numbers in it changes nothing and is no error.
ZK_EXPORT void ZKCanvasSetDashes(ZKProperListRef dashes, ZKValueRef canvas)
{
    CanvasObject* object = canvasArgument(canvas);
    if (!object)
        return;
    for (ZKValueRef element : ZKProperListElements(dashes)) {
        if (!ZKValueAs<ZKNumberRef>(element))
            return;
    }
    object->top().dashes.assign(dashes);
    object->changed |= kDashes;
}

ZK_EXPORT void ZKCanvasGetDashPhase(ZKValueRef canvas, float* result)
{
    if (CanvasObject* object = canvasArgument(canvas))
        *result = object->top().dashPhase;
}

ZK_EXPORT void ZKCanvasSetDashPhase(float phase, ZKValueRef canvas)
{
    setField(canvas, &Properties::dashPhase, phase, kDashes);
}

ZK_EXPORT void ZKCanvasGetClipBounds(ZKValueRef canvas, ZKValueRef* result)
{
    if (ZKGContextRef context = contextOf(canvasArgument(canvas)))
        ZKCanvasRectangleCreate(ZKGContextGetClipBounds(context), *result);
}

// Transforms live in the context, which saves and restores them.

// The density of a pattern's bitmap follows the device transform, so a pattern is applied again after a change.
ZK_EXPORT void ZKCanvasTransformWithMatrix(ZKValueRef canvas, const ZKGAffineTransform& matrix)
{
    CanvasObject* object = canvasArgument(canvas);
    if (!contextOf(object))
        return;
    ZKGContextConcatCTM(object->context, matrix);
    if (ZKCanvasValueIs(object->top().paint, ZKCanvasType::Pattern))
        setPaintChanged(*object);
}

ZK_EXPORT void ZKCanvasTransform(ZKValueRef canvas, ZKValueRef transform)
{
    if (!ZKCanvasExpect(transform, ZKCanvasType::Transform))
        return;
    ZKCanvasTransformWithMatrix(canvas, ZKCanvasTransformOf(transform));
}

ZK_EXPORT void ZKCanvasScale(ZKValueRef canvas, float x, float y)
{
    ZKCanvasTransformWithMatrix(canvas, {x, 0, 0, y, 0, 0});
}

ZK_EXPORT void ZKCanvasScaleWithList(ZKValueRef canvas, ZKProperListRef scale)
{
    double factors[2] = {};
    size_t count = 0;
    if (!ZKCanvasReadNumbersInRange(scale, 1, 2, factors, count))
        return void(ZKCanvasThrow(ZKCanvasError::ScaleListFormat, nullptr));
    ZKCanvasScale(canvas, float(factors[0]), float(count == 2 ? factors[1] : factors[0]));
}

ZK_EXPORT void ZKCanvasRotate(ZKValueRef canvas, float degrees)
{
    ZKCanvasTransformWithMatrix(canvas, ZKGAffineTransformMakeRotation(degrees));
}

ZK_EXPORT void ZKCanvasTranslate(ZKValueRef canvas, float x, float y)
{
    ZKCanvasTransformWithMatrix(canvas, {1, 0, 0, 1, x, y});
}

ZK_EXPORT void ZKCanvasTranslateWithList(ZKValueRef canvas, ZKProperListRef offset)
{
    double numbers[2] = {};
    if (!ZKCanvasReadNumbers(offset, numbers))
        return void(ZKCanvasThrow(ZKCanvasError::TranslationListFormat, nullptr));
    ZKCanvasTranslate(canvas, float(numbers[0]), float(numbers[1]));
}

// States and layers share the one property stack.

ZK_EXPORT void ZKCanvasSaveState(ZKValueRef canvas)
{
    CanvasObject* object = canvasArgument(canvas);
    if (!contextOf(object))
        return;
    pushProperties(*object, Opening::Save);
    ZKGContextSave(object->context);
}

ZK_EXPORT void ZKCanvasRestoreState(ZKValueRef canvas)
{
    CanvasObject* object = canvasArgument(canvas);
    if (!contextOf(object) || object->openings.empty())
        return;
    popProperties(*object);
    ZKGContextRestore(object->context);
}

ZK_EXPORT void ZKCanvasBeginLayer(ZKValueRef canvas)
{
    CanvasObject* object = drawing(canvas);
    if (!object)
        return;
    pushProperties(*object, Opening::Layer);
    ZKGContextBegin(object->context, ZKGLayerMaking::Always);
}

ZK_EXPORT void ZKCanvasEndLayer(ZKValueRef canvas)
{
    CanvasObject* object = canvasArgument(canvas);
    if (!contextOf(object) || object->openings.empty())
        return;
    popProperties(*object);
    ZKGContextEnd(object->context);
}

namespace {

ZKGLayerEffects layerEffectsOf(const ZKCanvasEffectRecord& effect)
{
    constexpr double kRadiansPerDegree = std::numbers::pi / 180;
    const ZKGColor color = ZKCanvasColorPack(ZKCanvasColorOf(effect.color));
    const auto blend = ZKGBlendMode(effect.blendMode);
    const float spread = std::clamp(effect.spread, 0.0f, 1.0f);
    const double angle = double(effect.angle) * kRadiansPerDegree;
    const auto offsetX = float(double(effect.distance) * std::cos(angle));
    const auto offsetY = float(double(effect.distance) * std::sin(angle));
    ZKGLayerEffects effects;
    switch (effect.type) {
    case ZKCanvasEffectType::ColorOverlay:
        effects.colorOverlay = ZKGColorOverlayEffect{color, blend};
        break;
    case ZKCanvasEffectType::InnerShadow:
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
    if (!ZKCanvasExpect(effect, ZKCanvasType::Effect))
        return;
    CanvasObject* object = drawing(canvas);
    if (!object)
        return;
    pushProperties(*object, Opening::Layer);
    ZKGContextBeginWithEffects(object->context, layerEffectsOf(ZKCanvasEffectOf(effect)),
                               ZKGContextGetClipBounds(object->context));
}

// Images: the source rectangle is in image points, and the frame is chosen for the density of the device.
ZK_EXPORT void ZKCanvasDrawRectOfImage(ZKValueRef source, ZKValueRef image, ZKValueRef destination, ZKValueRef canvas)
{
    if (!ZKCanvasExpect(source, ZKCanvasType::Rectangle) || !ZKCanvasValueIs(destination, ZKCanvasType::Rectangle))
        return;
    if (!ZKCanvasExpect(image, ZKCanvasType::Image))
        return;
    CanvasObject* object = drawing(canvas);
    if (!object)
        return;
    ZKCanvasImageFrame frame;
    if (!ZKCanvasImageLockFrame(image, densityOf(ZKGContextGetDeviceTransform(object->context)), frame))
        return;
    const ZKGRectangle& from = ZKCanvasRectangleOf(source);
    ZKGContextDrawRectOfImage(
        object->context, frame.image,
        {from.x * frame.scaleX, from.y * frame.scaleY, from.width * frame.scaleX, from.height * frame.scaleY},
        ZKCanvasRectangleOf(destination), object->top().quality);
    ZKCanvasImageUnlockFrame(frame);
}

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

ZK_EXPORT void ZKCanvasFontMeasureTextImageBoundsOnCanvas(ZKStringRef text, ZKValueRef canvas, ZKValueRef* result)
{
    CanvasObject* object = canvasArgument(canvas);
    ZKGRectangle bounds;
    if (contextOf(object) && ZKFontMeasureTextImageBounds(ZKCanvasFontOf(object->top().font), text,
                                                          ZKGContextGetDeviceTransform(object->context), bounds))
        ZKCanvasRectangleCreate(bounds, *result);
}

// The pending path

ZK_EXPORT void ZKCanvasMoveTo(ZKValueRef point, ZKValueRef canvas)
{
    if (!ZKCanvasExpect(point, ZKCanvasType::Point))
        return;
    if (ZKGContextRef context = contextOf(canvasArgument(canvas)))
        ZKGContextMoveTo(context, ZKCanvasPointOf(point));
}

ZK_EXPORT void ZKCanvasLineTo(ZKValueRef point, ZKValueRef canvas)
{
    if (!ZKCanvasExpect(point, ZKCanvasType::Point))
        return;
    if (ZKGContextRef context = contextOf(canvasArgument(canvas)))
        ZKGContextLineTo(context, ZKCanvasPointOf(point));
}

ZK_EXPORT void ZKCanvasCurveThroughPoint(ZKValueRef control, ZKValueRef end, ZKValueRef canvas)
{
    if (!ZKCanvasExpect(control, ZKCanvasType::Point) || !ZKCanvasValueIs(end, ZKCanvasType::Point))
        return;
    if (ZKGContextRef context = contextOf(canvasArgument(canvas)))
        ZKGContextQuadraticTo(context, ZKCanvasPointOf(control), ZKCanvasPointOf(end));
}

ZK_EXPORT void ZKCanvasCurveThroughPoints(ZKValueRef first, ZKValueRef second, ZKValueRef end, ZKValueRef canvas)
{
    if (!ZKCanvasExpect(first, ZKCanvasType::Point) || !ZKCanvasValueIs(second, ZKCanvasType::Point) ||
        !ZKCanvasValueIs(end, ZKCanvasType::Point))
        return;
    if (ZKGContextRef context = contextOf(canvasArgument(canvas)))
        ZKGContextCubicTo(context, ZKCanvasPointOf(first), ZKCanvasPointOf(second), ZKCanvasPointOf(end));
}

ZK_EXPORT void ZKCanvasClosePath(ZKValueRef canvas)
{
    if (ZKGContextRef context = contextOf(canvasArgument(canvas)))
        ZKGContextCloseSubpath(context);
}

ZK_EXPORT void ZKCanvasAddPath(ZKValueRef path, ZKValueRef canvas)
{
    if (!ZKCanvasExpect(path, ZKCanvasType::Path))
        return;
    if (ZKGContextRef context = contextOf(canvasArgument(canvas)))
        ZKGContextAddPath(context, ZKCanvasPathOf(path));
}

// Filling and stroking: a layer opens only when the opacity or the blend mode needs one.

ZK_EXPORT void ZKCanvasFill(ZKValueRef canvas)
{
    if (CanvasObject* object = drawing(canvas)) {
        ZKGContextBegin(object->context, ZKGLayerMaking::WhenNeeded);
        ZKGContextFill(object->context);
        ZKGContextEnd(object->context);
    }
}

ZK_EXPORT void ZKCanvasStroke(ZKValueRef canvas)
{
    if (CanvasObject* object = drawing(canvas)) {
        ZKGContextBegin(object->context, ZKGLayerMaking::WhenNeeded);
        ZKGContextStroke(object->context);
        ZKGContextEnd(object->context);
    }
}

ZK_EXPORT void ZKCanvasFillPath(ZKValueRef path, ZKValueRef canvas)
{
    ZKCanvasAddPath(path, canvas);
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
    if (ZKGContextRef context = contextOf(canvasArgument(canvas)))
        ZKGContextClipToRect(context, ZKCanvasRectangleOf(rectangle));
}

// Text

ZK_EXPORT void ZKCanvasFillText(ZKStringRef text, ZKValueRef point, ZKValueRef canvas)
{
    if (!ZKCanvasExpect(point, ZKCanvasType::Point))
        return;
    CanvasObject* object = drawing(canvas);
    if (!object)
        return;
    ZKGPoint at = ZKCanvasPointOf(point);
    ZKFontDrawText(object->context, text, ZKRangeMake(0, ZKStringGetLength(text)), ZKCanvasFontOf(object->top().font),
                   {}, at.x, at.y);
}

ZK_EXPORT void ZKCanvasAlignmentEvaluate(int32_t horizontal, int32_t vertical, int32_t* result)
{
    *result = (horizontal + 1) | ((vertical + 1) << 2);
}

ZK_EXPORT void ZKCanvasFillTextAligned(ZKStringRef text, int32_t alignment, ZKValueRef rectangle, ZKValueRef canvas)
{
    if (!ZKCanvasExpect(rectangle, ZKCanvasType::Rectangle))
        return;
    CanvasObject* object = canvasArgument(canvas);
    if (!contextOf(object))
        return;
    const ZKFont* font = ZKCanvasFontOf(object->top().font);
    const ZKGRectangle& rect = ZKCanvasRectangleOf(rectangle);
    const int32_t horizontal = (alignment & 3) - 1;
    const int32_t vertical = ((alignment >> 2) & 3) - 1;
    const float width = float(ZKFontMeasureText(font, text, ZKGContextGetDeviceTransform(object->context)));
    const float ascent = ZKFontGetAscent(font);
    const float descent = ZKFontGetDescent(font);
    float x = horizontal == 1 ? rect.width - width : horizontal == 0 ? (rect.width - width) * 0.5f : 0;
    float y = vertical == 0   ? (rect.height - (ascent + descent)) * 0.5f + ascent
              : vertical == 1 ? rect.height - descent
                              : ascent;
    applyChanges(*object);
    ZKFontDrawText(object->context, text, ZKRangeMake(0, ZKStringGetLength(text)), font, {}, rect.x + float(int32_t(x)),
                   rect.y + float(int32_t(y)));
}

ZK_EXPORT ZKValueRef ZKCanvasMeasureText(ZKStringRef text, ZKValueRef canvas)
{
    CanvasObject* object = canvasArgument(canvas);
    if (!contextOf(object))
        return nullptr;
    const ZKFont* font = ZKCanvasFontOf(object->top().font);
    float width = ZKFontMeasureTextFloat(font, text, ZKGContextGetDeviceTransform(object->context));
    float ascent = ZKFontGetAscent(font);
    ZKValueRef result = nullptr;
    ZKCanvasRectangleCreate({0, -ascent, width, ascent + ZKFontGetDescent(font)}, result);
    return result;
}

// Pixels

namespace {

bool rasterOf(ZKValueRef canvas, ZKGOwnedImage& image, ZKGRaster& raster)
{
    ZKGContextRef context = contextOf(canvasArgument(canvas));
    return context && ZKGContextCopyImage(context, image.out()) && ZKGImageGetRaster(image.get(), raster);
}

} // namespace

ZK_EXPORT void ZKCanvasGetPixelWidthOfCanvas(ZKValueRef canvas, uint32_t* result)
{
    ZKGOwnedImage image;
    ZKGRaster raster;
    if (rasterOf(canvas, image, raster))
        *result = raster.width;
}

ZK_EXPORT void ZKCanvasGetPixelHeightOfCanvas(ZKValueRef canvas, uint32_t* result)
{
    ZKGOwnedImage image;
    ZKGRaster raster;
    if (rasterOf(canvas, image, raster))
        *result = raster.height;
}

// Each premultiplied pixel as the bytes alpha, red, green and blue.
ZK_EXPORT void ZKCanvasGetPixelDataOfCanvas(ZKValueRef canvas, ZKDataRef* result)
{
    ZKGOwnedImage image;
    ZKGRaster raster;
    if (!rasterOf(canvas, image, raster))
        return;
    std::vector<uint8_t> bytes(size_t(raster.width) * raster.height * 4);
    for (uint32_t row = 0; row < raster.height; ++row) {
        const auto* pixels =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(raster.pixels) + size_t(row) * raster.stride);
        for (uint32_t column = 0; column < raster.width; ++column) {
            uint32_t pixel = pixels[column];
            uint8_t* out = &bytes[(size_t(row) * raster.width + column) * 4];
            out[0] = uint8_t(pixel >> 24);
            out[1] = uint8_t(pixel >> 16);
            out[2] = uint8_t(pixel >> 8);
            out[3] = uint8_t(pixel);
        }
    }
    ZKDataCreateWithBytes(bytes.data(), uint32_t(bytes.size()), *result);
}
