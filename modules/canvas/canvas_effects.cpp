// Effects of the canvas module: a colour overlay, shadows and glows that a layer is composited with. Each type has
// only some of the fields; reading or writing another is an error.
#include "foundation/array.h"
#include "foundation/error.h"
#include "foundation/name.h"
#include "foundation/number.h"
#include "foundation/string.h"
#include "modules/canvas/canvas_functions.h"
#include "modules/canvas/canvas_values.h"

namespace {

using Type = ZKCanvasEffectType;

// The values are positions in the EffectProperties name table, used both to find a property by
// name and to name it in an error. The order here has to follow that table: Size, for instance, is
// entry 2.
enum class Property : uint32_t { Color, BlendMode, Size, Spread, Distance, Angle, Knockout, Source };

constexpr float kDefaultSize = 5;
constexpr float kDefaultDistance = 5;
constexpr float kDefaultAngle = 60;
// A position in the BlendModes name table, since a record holds its blend mode as an index.
constexpr uint32_t kSourceOver = 2;

// The shadows and the glows; an effect made with a type of no name has none of their fields.
bool hasSize(Type type)
{
    return type == Type::InnerShadow || type == Type::OuterShadow || type == Type::InnerGlow || type == Type::OuterGlow;
}

bool hasDistance(Type type)
{
    return type == Type::InnerShadow || type == Type::OuterShadow;
}

// The one place that says which type has which property; getters, setters and the property array
// all rely on it. An inner glow, for example, has size, spread and source, but no distance, angle
// or knockout.
bool available(Type type, Property property)
{
    switch (property) {
    case Property::Color:
    case Property::BlendMode:
        return true;
    case Property::Size:
    case Property::Spread:
        return hasSize(type);
    case Property::Distance:
    case Property::Angle:
        return hasDistance(type);
    case Property::Knockout:
        return type == Type::OuterShadow;
    case Property::Source:
        return type == Type::InnerGlow;
    }
    return false;
}

// Gives the caller a reference of its own. A type arrives as an unchecked integer and may have no
// name, so the fallback lets an error still carry a string where it would otherwise carry a null.
ZKRef<ZKStringRef> nameOf(ZKCanvasNames table, uint32_t index)
{
    ZKRef<ZKStringRef> name;
    if (!ZKCanvasNameOf(table, index, name.out()))
        name.assign(kZKEmptyString);
    return name;
}

// Answers with the result of the throw, so that a bool function can report the error and return in
// one statement. The details are pairs of key and value, closed by the nullptr.
bool notAvailable(Type type, Property property)
{
    ZKRef<ZKStringRef> propertyName = nameOf(ZKCanvasNames::EffectProperties, uint32_t(property));
    ZKRef<ZKStringRef> typeName = nameOf(ZKCanvasNames::EffectTypes, uint32_t(type));
    return ZKCanvasThrow(ZKCanvasError::EffectPropertyNotAvailable, "property",
                         reinterpret_cast<ZKValueRef>(propertyName.get()), "type",
                         reinterpret_cast<ZKValueRef>(typeName.get()), nullptr);
}

bool invalidValue(Property property, ZKValueRef value)
{
    ZKRef<ZKStringRef> propertyName = nameOf(ZKCanvasNames::EffectProperties, uint32_t(property));
    return ZKCanvasThrow(ZKCanvasError::EffectPropertyInvalidValue, "property",
                         reinterpret_cast<ZKValueRef>(propertyName.get()), "value", value, nullptr);
}

// The defaults of the fields that the type has; the others are zero.
// A made effect has every field's default; one made from properties only those that its type uses.
enum class Fields : bool { OfItsType, Every };

// For an inner glow, OfItsType gives size 5, distance 0, angle 0 and knockout off, while Every
// gives size 5, distance 5, angle 60 and knockout on. Spread and source start at zero either way.
ZKCanvasEffectRecord defaults(Type type, Fields fields)
{
    const bool everyField = fields == Fields::Every;
    ZKCanvasEffectRecord record{type, kSourceOver, ZKCanvasDefaultColor(), 0, 0, 0, 0, false, 0};
    if (everyField || hasSize(type))
        record.size = kDefaultSize;
    if (everyField || hasDistance(type)) {
        record.distance = kDefaultDistance;
        record.angle = kDefaultAngle;
    }
    record.knockout = everyField || type == Type::OuterShadow;
    return record;
}

// The pointer leads into the effect itself and is good only as long as the effect lives. Null
// means that the value is not an effect, and the callers then return without touching their
// result.
const ZKCanvasEffectRecord* effectArgument(ZKValueRef effect)
{
    if (!ZKCanvasExpect(effect, ZKCanvasType::Effect))
        return nullptr;
    return &ZKCanvasEffectOf(effect);
}

// A field of the effect for reading, when its type has it.
const ZKCanvasEffectRecord* readable(ZKValueRef effect, Property property)
{
    const ZKCanvasEffectRecord* record = effectArgument(effect);
    // The comma throws first and then yields null, so a caller has one test for both a wrong value
    // and a property that the type lacks.
    if (record && !available(record->type, property))
        return notAvailable(record->type, property), nullptr;
    return record;
}

// The common path of all setters. The effect is not altered in place, since other holders may
// share it: the record is copied, `apply` changes the copy, and a new effect made from it takes
// the old one's place.
template <typename Change>
void change(ZKValueRef* effect, Property property, Change apply)
{
    const ZKCanvasEffectRecord* record = readable(*effect, property);
    if (!record)
        return;
    ZKCanvasEffectRecord copy = *record;
    // `apply` returns false after raising its own error, and the variable then keeps its old
    // effect.
    if (!apply(copy))
        return;
    ZKValueRef made = nullptr;
    // The replacement waits for the new effect to exist, so a failed creation also leaves the
    // variable as it was.
    if (ZKCanvasEffectCreate(copy, made))
        ZKCanvasReplace(effect, made);
}

// Turns the table index straight into a Property, which holds only while both have the same order.
// An unknown name gives nothing, and the caller raises the error.
std::optional<Property> propertyNamed(ZKStringRef name)
{
    std::optional<uint32_t> index = ZKCanvasLookupName(ZKCanvasNames::EffectProperties, name);
    return index ? std::optional(Property(*index)) : std::nullopt;
}

// One entry of the property array: the kind of value first, then whether the type has the property.
bool applyEntry(ZKCanvasEffectRecord& record, Property property, ZKValueRef value)
{
    switch (property) {
    case Property::Color:
        // Colour and blend mode skip the availability test because every type has them.
        if (!ZKCanvasValueIs(value, ZKCanvasType::Color))
            return invalidValue(property, value);
        // No reference is taken here. The record is a temporary, and the caller's value has to
        // live until the effect has been created from it.
        record.color = value;
        return true;
    case Property::BlendMode: {
        ZKStringRef name = ZKValueAs<ZKStringRef>(value);
        // A value that is not a string and a string that names no mode end in the same error.
        std::optional<uint32_t> mode = name ? ZKCanvasLookupName(ZKCanvasNames::BlendModes, name) : std::nullopt;
        if (!mode)
            return invalidValue(property, value);
        record.blendMode = *mode;
        return true;
    }
    case Property::Size:
    case Property::Spread:
    case Property::Distance:
    case Property::Angle: {
        ZKNumberRef number = ZKValueAs<ZKNumberRef>(value);
        if (!number)
            return invalidValue(property, value);
        if (!available(record.type, property))
            return notAvailable(record.type, property);
        // The real is narrowed to a float, and the chain of conditions below picks the field that
        // it is assigned to. Angle is the last branch, so a further numeric property would need a
        // condition of its own.
        float field = float(ZKNumberFetchAsReal(number));
        (property == Property::Size       ? record.size
         : property == Property::Spread   ? record.spread
         : property == Property::Distance ? record.distance
                                          : record.angle) = field;
        return true;
    }
    case Property::Knockout:
        // Only a boolean value will do; a string such as "true" is refused. Being a boolean, it
        // can then be compared by identity with kZKTrue.
        if (!ZKValueIs<ZKBooleanRef>(value))
            return invalidValue(property, value);
        if (!available(record.type, property))
            return notAvailable(record.type, property);
        record.knockout = value == reinterpret_cast<ZKValueRef>(kZKTrue);
        return true;
    case Property::Source: {
        ZKStringRef name = ZKValueAs<ZKStringRef>(value);
        // The order of the tests decides the error. For an outer shadow, a number as source is an
        // invalid value, whereas any string is reported as a property that is not available, even
        // one that names no source.
        if (!name)
            return invalidValue(property, value);
        if (!available(record.type, property))
            return notAvailable(record.type, property);
        std::optional<uint32_t> source = ZKCanvasLookupName(ZKCanvasNames::EffectSources, name);
        if (!source)
            return invalidValue(property, value);
        record.source = *source;
        return true;
    }
    }
    return false;
}

} // namespace

// The type is cast without a range check. A number with no matching type still goes on to
// creation, and such an effect would have just its colour and blend mode accessible.
ZK_EXPORT void ZKCanvasEffectMake(int32_t type, ZKValueRef* result)
{
    ZKCanvasEffectCreate(defaults(Type(type), Fields::Every), *result);
}

ZK_EXPORT void ZKCanvasEffectMakeWithPropertyArray(int32_t type, ZKArrayRef properties, ZKValueRef* result)
{
    // Starts from the defaults, so a property missing from the array keeps its default value.
    ZKCanvasEffectRecord record = defaults(Type(type), Fields::OfItsType);
    // Entries are applied in turn to the local record, and the first bad one ends the call.
    // `result` is written only after all have passed, so no half-configured effect gets out.
    for (auto [key, value] : ZKArrayElements(properties)) {
        std::optional<Property> property = propertyNamed(ZKNameGetString(key));
        if (!property)
            return void(ZKCanvasThrow(ZKCanvasError::EffectInvalidProperty, "property",
                                      reinterpret_cast<ZKValueRef>(ZKNameGetString(key)), nullptr));
        if (!applyEntry(record, *property, value))
            return;
    }
    ZKCanvasEffectCreate(record, *result);
}

// The number of a type is already the value that a script works with, so it passes through
// unchanged.
ZK_EXPORT void ZKCanvasEffectEvaluateType(int32_t type, int32_t* result)
{
    *result = type;
}

ZK_EXPORT void ZKCanvasEffectGetTypeAsString(ZKValueRef effect, ZKStringRef* result)
{
    if (const ZKCanvasEffectRecord* record = effectArgument(effect))
        ZKCanvasNameOf(ZKCanvasNames::EffectTypes, uint32_t(record->type), *result);
}

ZK_EXPORT void ZKCanvasEffectGetColor(ZKValueRef effect, ZKValueRef* result)
{
    // The caller receives a reference of its own beside the one the effect relies on, so it may
    // release the colour freely.
    if (const ZKCanvasEffectRecord* record = effectArgument(effect))
        *result = ZKValueRetain(record->color);
}

ZK_EXPORT void ZKCanvasEffectSetColor(ZKValueRef color, ZKValueRef* effect)
{
    // The colour is tested before the effect, so when both are wrong the error is about the
    // colour.
    if (!ZKCanvasExpect(color, ZKCanvasType::Color))
        return;
    change(effect, Property::Color, [&](ZKCanvasEffectRecord& record) { return record.color = color, true; });
}

ZK_EXPORT void ZKCanvasEffectGetBlendModeAsString(ZKValueRef effect, ZKStringRef* result)
{
    // Uses effectArgument() and not readable(), because there is no type without a blend mode.
    if (const ZKCanvasEffectRecord* record = effectArgument(effect))
        ZKCanvasNameOf(ZKCanvasNames::BlendModes, record->blendMode, *result);
}

ZK_EXPORT void ZKCanvasEffectSetBlendModeAsString(ZKStringRef mode, ZKValueRef* effect)
{
    change(effect, Property::BlendMode, [&](ZKCanvasEffectRecord& record) {
        // Goes through applyEntry() so that an unknown mode raises the same error here as in a
        // property array. The false it returns makes change() keep the old effect.
        return applyEntry(record, Property::BlendMode, reinterpret_cast<ZKValueRef>(mode));
    });
}

// Makes the getter and setter of one float field: Size gives ZKCanvasEffectGetSize and
// ZKCanvasEffectSetSize. Both check through readable() that the type has the property, the setter
// by way of change(). The number is stored as given, and the lambda's comma yields the true that
// change() needs.
#define ZK_EFFECT_FLOAT(Name, field, property)                                                                         \
    ZK_EXPORT void ZKCanvasEffectGet##Name(ZKValueRef effect, float* result)                                           \
    {                                                                                                                  \
        if (const ZKCanvasEffectRecord* record = readable(effect, property))                                           \
            *result = record->field;                                                                                   \
    }                                                                                                                  \
    ZK_EXPORT void ZKCanvasEffectSet##Name(float value, ZKValueRef* effect)                                            \
    {                                                                                                                  \
        change(effect, property, [&](ZKCanvasEffectRecord& record) { return record.field = value, true; });            \
    }
ZK_EFFECT_FLOAT(Size, size, Property::Size)
ZK_EFFECT_FLOAT(Spread, spread, Property::Spread)
ZK_EFFECT_FLOAT(Distance, distance, Property::Distance)
ZK_EFFECT_FLOAT(Angle, angle, Property::Angle)
#undef ZK_EFFECT_FLOAT

ZK_EXPORT void ZKCanvasEffectGetKnockOut(ZKValueRef effect, bool* result)
{
    // When the type has no knockout, the error is raised and `result` stays unwritten.
    if (const ZKCanvasEffectRecord* record = readable(effect, Property::Knockout))
        *result = record->knockout;
}

ZK_EXPORT void ZKCanvasEffectSetKnockOut(bool knockout, ZKValueRef* effect)
{
    change(effect, Property::Knockout, [&](ZKCanvasEffectRecord& record) { return record.knockout = knockout, true; });
}

ZK_EXPORT void ZKCanvasEffectGetSourceAsString(ZKValueRef effect, ZKStringRef* result)
{
    if (const ZKCanvasEffectRecord* record = readable(effect, Property::Source))
        ZKCanvasNameOf(ZKCanvasNames::EffectSources, record->source, *result);
}

ZK_EXPORT void ZKCanvasEffectSetSourceAsString(ZKStringRef source, ZKValueRef* effect)
{
    change(effect, Property::Source, [&](ZKCanvasEffectRecord& record) {
        // change() has already made sure that the type has a source, so the same test inside
        // applyEntry() passes. What can still fail here is the name.
        return applyEntry(record, Property::Source, reinterpret_cast<ZKValueRef>(source));
    });
}
