// The canvas's drawing properties, its transform and its saved states. Each property is read from and written to the
// top record of the property stack; the change reaches the context when something is next drawn.
#include "foundation/number.h"
#include "foundation/proper_list.h"
#include "foundation/string.h"
#include "foundation/value.h"
#include "graphics/context/context.h"
#include "graphics/geometry/plane_geometry.h"
#include "modules/canvas/canvas_functions.h"
#include "modules/canvas/canvas_surface_object.h"
#include "modules/canvas/canvas_values.h"

#include <optional>

namespace {

// Reads a plain field of the top record through a member pointer. When the value is not a canvas,
// the error is thrown and the result is left alone. Fields held in a ZKRef go to the overload
// below, which is the more specialized match.
template <typename Value, typename Record>
void getField(ZKValueRef canvas, Record ZKCanvasProperties::*field, Value* result)
{
    if (ZKCanvasObject* object = ZKCanvasArgument(canvas))
        *result = object->top().*field;
}

// A value field: the result holds a reference of its own.
template <typename Handle>
void getField(ZKValueRef canvas, ZKRef<Handle> ZKCanvasProperties::*field, Handle* result)
{
    // The caller has to release this reference; the record keeps its own.
    if (ZKCanvasObject* object = ZKCanvasArgument(canvas))
        *result = ZKValueRetain((object->top().*field).get());
}

// Writes the top record only, so records below keep their value for when this one is popped. The
// value is stored as given and marked even if it equals the old one. No context is needed, so a
// canvas without one still takes properties.
template <typename Value, typename Record>
void setField(ZKValueRef canvas, Record ZKCanvasProperties::*field, Value value, ZKCanvasChange change)
{
    if (ZKCanvasObject* object = ZKCanvasArgument(canvas)) {
        object->top().*field = value;
        object->mark(change);
    }
}

// A name of an enumeration; an unknown name changes nothing and is no error.
template <typename Enumeration>
void setNamed(ZKValueRef canvas, ZKCanvasNames names, ZKStringRef name, Enumeration ZKCanvasProperties::*field,
              ZKCanvasChange change)
{
    ZKCanvasObject* object = ZKCanvasArgument(canvas);
    if (!object)
        return;
    // The index found is cast directly to the enumeration, so the names must stand in the order of
    // its values.
    if (std::optional<uint32_t> index = ZKCanvasLookupName(names, name)) {
        object->top().*field = Enumeration(*index);
        object->mark(change);
    }
}

// The reverse of setNamed: the field's value is used as the index of its name.
template <typename Enumeration>
void getNamed(ZKValueRef canvas, ZKCanvasNames names, Enumeration ZKCanvasProperties::*field, ZKStringRef* result)
{
    if (ZKCanvasObject* object = ZKCanvasArgument(canvas))
        ZKCanvasNameOf(names, uint32_t(object->top().*field), *result);
}

} // namespace

ZK_EXPORT void ZKCanvasGetPaint(ZKValueRef canvas, ZKValueRef* result)
{
    getField(canvas, &ZKCanvasProperties::paint, result);
}

ZK_EXPORT void ZKCanvasSetPaint(ZKValueRef paint, ZKValueRef canvas)
{
    // Accepts a paint of any kind; applyPaint later tells solid paints, patterns and gradients
    // apart.
    if (!ZKCanvasExpect(paint, ZKCanvasType::Paint))
        return;
    if (ZKCanvasObject* object = ZKCanvasArgument(canvas)) {
        object->top().paint.assign(paint);
        // Marked even for the same paint value; nothing is sent until the next drawing, so setting
        // several paints in a row costs one application.
        object->mark(ZKCanvasChange::Paint);
    }
}

ZK_EXPORT void ZKCanvasGetFillRuleAsString(ZKValueRef canvas, ZKStringRef* result)
{
    getNamed(canvas, ZKCanvasNames::FillRules, &ZKCanvasProperties::fillRule, result);
}

ZK_EXPORT void ZKCanvasSetFillRuleAsString(ZKStringRef rule, ZKValueRef canvas)
{
    setNamed(canvas, ZKCanvasNames::FillRules, rule, &ZKCanvasProperties::fillRule, ZKCanvasChange::FillRule);
}

ZK_EXPORT void ZKCanvasGetAntialias(ZKValueRef canvas, bool* result)
{
    getField(canvas, &ZKCanvasProperties::antialias, result);
}

ZK_EXPORT void ZKCanvasSetAntialias(bool antialias, ZKValueRef canvas)
{
    setField(canvas, &ZKCanvasProperties::antialias, antialias, ZKCanvasChange::Antialias);
}

ZK_EXPORT void ZKCanvasGetOpacity(ZKValueRef canvas, float* result)
{
    getField(canvas, &ZKCanvasProperties::opacity, result);
}

ZK_EXPORT void ZKCanvasSetOpacity(float opacity, ZKValueRef canvas)
{
    setField(canvas, &ZKCanvasProperties::opacity, opacity, ZKCanvasChange::Opacity);
}

ZK_EXPORT void ZKCanvasGetBlendModeAsString(ZKValueRef canvas, ZKStringRef* result)
{
    getNamed(canvas, ZKCanvasNames::BlendModes, &ZKCanvasProperties::blendMode, result);
}

// The bit is set whether the name was found or not.
ZK_EXPORT void ZKCanvasSetBlendModeAsString(ZKStringRef mode, ZKValueRef canvas)
{
    ZKCanvasObject* object = ZKCanvasArgument(canvas);
    if (!object)
        return;
    if (std::optional<uint32_t> index = ZKCanvasLookupName(ZKCanvasNames::BlendModes, mode))
        object->top().blendMode = ZKGBlendMode(*index);
    // For an unknown name this only sends the present mode to the context once more.
    object->mark(ZKCanvasChange::BlendMode);
}

ZK_EXPORT void ZKCanvasGetStippled(ZKValueRef canvas, bool* result)
{
    getField(canvas, &ZKCanvasProperties::stippled, result);
}

ZK_EXPORT void ZKCanvasSetStippled(bool stippled, ZKValueRef canvas)
{
    ZKCanvasObject* object = ZKCanvasArgument(canvas);
    if (!object)
        return;
    // Kept for any paint, though only a solid one uses it. If a solid paint is set later, that
    // marks the paint itself and the stored flag is picked up then.
    object->top().stippled = stippled;
    if (ZKCanvasValueIs(object->top().paint, ZKCanvasType::SolidPaint))
        object->mark(ZKCanvasChange::Paint);
}

ZK_EXPORT void ZKCanvasGetImageResizeQualityAsString(ZKValueRef canvas, ZKStringRef* result)
{
    getNamed(canvas, ZKCanvasNames::ImageResizeQualities, &ZKCanvasProperties::quality, result);
}

// The quality is applied with patterns: a pattern paint is applied again.
ZK_EXPORT void ZKCanvasSetImageResizeQualityAsString(ZKStringRef quality, ZKValueRef canvas)
{
    // Marks None because quality has no bit: images read it from the record each time they are
    // drawn.
    setNamed(canvas, ZKCanvasNames::ImageResizeQualities, quality, &ZKCanvasProperties::quality, ZKCanvasChange::None);
    ZKCanvasObject* object = ZKCanvasArgument(canvas);
    // The pattern was handed to the context together with the old quality, so it has to be set
    // again. With other paints the context holds no quality.
    if (object && ZKCanvasValueIs(object->top().paint, ZKCanvasType::Pattern))
        object->mark(ZKCanvasChange::Paint);
}

ZK_EXPORT void ZKCanvasGetStrokeWidth(ZKValueRef canvas, float* result)
{
    getField(canvas, &ZKCanvasProperties::strokeWidth, result);
}

ZK_EXPORT void ZKCanvasSetStrokeWidth(float width, ZKValueRef canvas)
{
    setField(canvas, &ZKCanvasProperties::strokeWidth, width, ZKCanvasChange::StrokeWidth);
}

ZK_EXPORT void ZKCanvasGetFont(ZKValueRef canvas, ZKValueRef* result)
{
    getField(canvas, &ZKCanvasProperties::font, result);
}

// The font is read whenever text is drawn, so no change is marked.
ZK_EXPORT void ZKCanvasSetFont(ZKValueRef font, ZKValueRef canvas)
{
    if (!ZKCanvasExpect(font, ZKCanvasType::Font))
        return;
    if (ZKCanvasObject* object = ZKCanvasArgument(canvas))
        object->top().font.assign(font);
}

ZK_EXPORT void ZKCanvasGetJoinStyleAsString(ZKValueRef canvas, ZKStringRef* result)
{
    getNamed(canvas, ZKCanvasNames::JoinStyles, &ZKCanvasProperties::joinStyle, result);
}

ZK_EXPORT void ZKCanvasSetJoinStyleAsString(ZKStringRef style, ZKValueRef canvas)
{
    setNamed(canvas, ZKCanvasNames::JoinStyles, style, &ZKCanvasProperties::joinStyle, ZKCanvasChange::JoinStyle);
}

ZK_EXPORT void ZKCanvasGetCapStyleAsString(ZKValueRef canvas, ZKStringRef* result)
{
    getNamed(canvas, ZKCanvasNames::CapStyles, &ZKCanvasProperties::capStyle, result);
}

ZK_EXPORT void ZKCanvasSetCapStyleAsString(ZKStringRef style, ZKValueRef canvas)
{
    setNamed(canvas, ZKCanvasNames::CapStyles, style, &ZKCanvasProperties::capStyle, ZKCanvasChange::CapStyle);
}

ZK_EXPORT void ZKCanvasGetMiterLimit(ZKValueRef canvas, float* result)
{
    getField(canvas, &ZKCanvasProperties::miterLimit, result);
}

ZK_EXPORT void ZKCanvasSetMiterLimit(float limit, ZKValueRef canvas)
{
    setField(canvas, &ZKCanvasProperties::miterLimit, limit, ZKCanvasChange::MiterLimit);
}

// Hands out the stored list itself with a reference added, not a list rebuilt from the context.
ZK_EXPORT void ZKCanvasGetDashes(ZKValueRef canvas, ZKProperListRef* result)
{
    getField(canvas, &ZKCanvasProperties::dashes, result);
}

// A list with anything but numbers in it changes nothing and is no error.
ZK_EXPORT void ZKCanvasSetDashes(ZKProperListRef dashes, ZKValueRef canvas)
{
    ZKCanvasObject* object = ZKCanvasArgument(canvas);
    if (!object)
        return;
    // The whole list is checked before anything is stored, so a refused list leaves the old dashes
    // in force. An empty list passes and takes the dashes away.
    for (ZKValueRef element : ZKProperListElements(dashes)) {
        if (!ZKValueAs<ZKNumberRef>(element))
            return;
    }
    object->top().dashes.assign(dashes);
    object->mark(ZKCanvasChange::Dashes);
}

ZK_EXPORT void ZKCanvasGetDashPhase(ZKValueRef canvas, float* result)
{
    getField(canvas, &ZKCanvasProperties::dashPhase, result);
}

ZK_EXPORT void ZKCanvasSetDashPhase(float phase, ZKValueRef canvas)
{
    // The phase shares the bit of the dashes, since applyDashes sends both together.
    setField(canvas, &ZKCanvasProperties::dashPhase, phase, ZKCanvasChange::Dashes);
}

ZK_EXPORT void ZKCanvasGetClipBounds(ZKValueRef canvas, ZKValueRef* result)
{
    // Asked of the context, as the property record has no clip. The result is left alone when
    // there is no context.
    if (ZKGContextRef context = ZKCanvasContextOf(ZKCanvasArgument(canvas)))
        ZKCanvasRectangleCreate(ZKGContextGetClipBounds(context), *result);
}

// Transforms live in the context, which saves and restores them.

// The density of a pattern's bitmap follows the device transform, so a pattern is applied again after a change.
ZK_EXPORT void ZKCanvasTransformWithMatrix(ZKValueRef canvas, const ZKGAffineTransform& matrix)
{
    ZKCanvasObject* object = ZKCanvasArgument(canvas);
    if (!ZKCanvasContextOf(object))
        return;
    // Takes effect at once instead of waiting for the next drawing, so the order of transform
    // calls among path, clip and drawing calls counts.
    ZKGContextConcatCTM(object->context.get(), matrix);
    // Solid paints and gradients are applied without looking at the device transform, so they need
    // no new application.
    if (ZKCanvasValueIs(object->top().paint, ZKCanvasType::Pattern))
        object->mark(ZKCanvasChange::Paint);
}

// Checks the transform value and then uses the same path as the other transform calls, so the
// handling of patterns stays in one place.
ZK_EXPORT void ZKCanvasTransform(ZKValueRef canvas, ZKValueRef transform)
{
    if (!ZKCanvasExpect(transform, ZKCanvasType::Transform))
        return;
    ZKCanvasTransformWithMatrix(canvas, ZKCanvasTransformOf(transform));
}

ZK_EXPORT void ZKCanvasScale(ZKValueRef canvas, float x, float y)
{
    // The scale factors are the first and fourth members of the matrix; the last two, the offset,
    // stay 0.
    ZKCanvasTransformWithMatrix(canvas, {x, 0, 0, y, 0, 0});
}

ZK_EXPORT void ZKCanvasScaleWithList(ZKValueRef canvas, ZKProperListRef scale)
{
    double factors[2] = {};
    size_t count = 0;
    // Accepts one or two numbers; any other list throws before the transform is touched.
    if (!ZKCanvasReadNumbersInRange(scale, 1, 2, factors, count))
        return void(ZKCanvasThrow(ZKCanvasError::ScaleListFormat, nullptr));
    // The count decides, because with a single number the second element is still 0 and would
    // flatten everything: (2) scales by 2 and 2, (2 3) by 2 and 3.
    ZKCanvasScale(canvas, float(factors[0]), float(count == 2 ? factors[1] : factors[0]));
}

ZK_EXPORT void ZKCanvasRotate(ZKValueRef canvas, float degrees)
{
    ZKCanvasTransformWithMatrix(canvas, ZKGAffineTransformMakeRotation(degrees));
}

ZK_EXPORT void ZKCanvasTranslate(ZKValueRef canvas, float x, float y)
{
    // The identity matrix with the offset in its last two members.
    ZKCanvasTransformWithMatrix(canvas, {1, 0, 0, 1, x, y});
}

ZK_EXPORT void ZKCanvasTranslateWithList(ZKValueRef canvas, ZKProperListRef offset)
{
    double numbers[2] = {};
    // Unlike a scale, an offset has no form with a single number, so no count is asked for.
    if (!ZKCanvasReadNumbers(offset, numbers))
        return void(ZKCanvasThrow(ZKCanvasError::TranslationListFormat, nullptr));
    ZKCanvasTranslate(canvas, float(numbers[0]), float(numbers[1]));
}

// A saved state is a record of the property stack; layers, which share the stack, are opened in the drawing file.

ZK_EXPORT void ZKCanvasSaveState(ZKValueRef canvas)
{
    ZKCanvasObject* object = ZKCanvasArgument(canvas);
    // Without a context nothing is pushed either, so the property stack and the context's saved
    // states stay level.
    if (!ZKCanvasContextOf(object))
        return;
    // The record noted as Save stands for the context save that follows. At the end of a paint
    // each one still open is answered with one restore.
    ZKCanvasPropertiesPush(*object, ZKCanvasOpening::Save);
    ZKGContextSave(object->context.get());
}

ZK_EXPORT void ZKCanvasRestoreState(ZKValueRef canvas)
{
    ZKCanvasObject* object = ZKCanvasArgument(canvas);
    // A restore without anything open is ignored without an error, and the bottom record stays in
    // place.
    if (!ZKCanvasContextOf(object) || object->openings.empty())
        return;
    // Drops the top record with any changes that never reached the context, and marks everything,
    // so the next drawing sends the properties of the record below to the restored context.
    ZKCanvasPropertiesPop(*object);
    ZKGContextRestore(object->context.get());
}
