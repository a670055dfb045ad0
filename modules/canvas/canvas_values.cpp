// The values of the canvas module "com.vexel.canvas": rectangles, points, colours, transforms, paints, paths and fonts,
// each a custom value that is interned when made, so that equal values made twice are one value; and the module's error
// types, the name tables of its enumerations and its shared defaults.
#include "modules/canvas/canvas_values.h"

#include "controls/image/image_rep.h"
#include "foundation/array.h"
#include "foundation/error.h"
#include "foundation/hash.h"
#include "foundation/name.h"
#include "foundation/number.h"
#include "foundation/proper_list.h"
#include "foundation/string.h"
#include "foundation/type_info.h"
#include "graphics/context/immutable_image.h"
#include "graphics/geometry/path_store.h"
#include "graphics/geometry/vector_path.h"
#include "image/bitmap_raster.h"
#include "render/font.h"
#include "support/global.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstring>
#include <vector>

namespace {

// Each ZK_CANVAS_ERROR row in the .def file expands to "+1", so the sum 0 +1 +1 ... is the number
// of rows. gCanvas.errors is sized by it and grows with the list.
constexpr size_t kErrorCount = 0
#define ZK_CANVAS_ERROR(name, typeName, message) +1
#include "modules/canvas/canvas_errors.def"
#undef ZK_CANVAS_ERROR
    ;

// One row of kErrors. The rows come from the same .def file as the ZKCanvasError enumerators, so
// an error's numeric value is also its index here and in gCanvas.errors.
struct ErrorRow {
    const char* typeName;
    const char* message;
};
constexpr ErrorRow kErrors[] = {
#define ZK_CANVAS_ERROR(name, typeName, message) {typeName, message},
#include "modules/canvas/canvas_errors.def"
#undef ZK_CANVAS_ERROR
};

// The blend modes' names are those of the graphics library's modes; its later modes are legacy inks without one.
constexpr const char* kBlendModes[] = {
    "clear",
    "copy",
    "source over",
    "source in",
    "source out",
    "source atop",
    "destination over",
    "destination in",
    "destination out",
    "destination atop",
    "xor",
    "plus darker",
    "plus lighter",
    "multiply",
    "screen",
    "overlay",
    "darken",
    "lighten",
    "color dodge",
    "color burn",
    "soft light",
    "hard light",
    "difference",
    "exclusion",
    "hue",
    "saturation",
    "color",
    "luminosity",
};
// In this table and the ones below, the position of a name is the number that stands for it, so
// reordering or inserting entries changes what stored numbers mean. "even odd" is 1 here.
constexpr const char* kFillRules[] = {"non zero", "even odd"};
constexpr const char* kJoinStyles[] = {"bevel", "round", "miter"};
constexpr const char* kCapStyles[] = {"butt", "round", "square"};
constexpr const char* kQualities[] = {"none", "low", "medium", "high"};
constexpr const char* kGradientTypes[] = {"linear", "radial", "conical", "diamond", "spiral", "xy", "sqrtxy"};
// These follow the order of ZKCanvasEffectType: "outer shadow" at index 2 is OuterShadow.
constexpr const char* kEffectTypes[] = {"color overlay", "inner shadow", "outer shadow", "inner glow", "outer glow"};
constexpr const char* kEffectProperties[] = {"color",    "blend mode", "size",     "spread",
                                             "distance", "angle",      "knockout", "source"};
constexpr const char* kEffectSources[] = {"edge", "center"};

// Maps an enumeration to its name table. The arrays differ in length, so they are handed out as
// spans that carry their own size, which both lookup directions use as their bound.
std::span<const char* const> table(ZKCanvasNames names)
{
    switch (names) {
    case ZKCanvasNames::BlendModes:
        return kBlendModes;
    case ZKCanvasNames::FillRules:
        return kFillRules;
    case ZKCanvasNames::JoinStyles:
        return kJoinStyles;
    case ZKCanvasNames::CapStyles:
        return kCapStyles;
    case ZKCanvasNames::ImageResizeQualities:
        return kQualities;
    case ZKCanvasNames::GradientTypes:
        return kGradientTypes;
    case ZKCanvasNames::EffectTypes:
        return kEffectTypes;
    case ZKCanvasNames::EffectProperties:
        return kEffectProperties;
    case ZKCanvasNames::EffectSources:
        return kEffectSources;
    }
    // A value outside the enumeration gets an empty span, so a lookup by name finds nothing and a
    // lookup by index fails.
    return {};
}

// The module's shared state. The type entries must be filled before a value is made, since make
// reads them, and they must outlast the values held below them.
struct CanvasModuleState {
    // Indexed by ZKCanvasType. createTypes fills the first thirteen entries, and
    // ZKCanvasCreateCanvasType fills the last one, Canvas.
    std::array<ZKTypeInfoRef, kZKCanvasTypeCount> types{};
    std::array<ZKTypeInfoRef, kErrorCount> errors{};
    ZKRef<ZKValueRef> identity;
    ZKRef<ZKValueRef> defaultColor;
    ZKRef<ZKValueRef> emptyPath;
    // Stays empty until ZKCanvasDefaultFont is first called; the other three defaults are made
    // during initialization.
    ZKRef<ZKValueRef> defaultFont;
};
ZK_GLOBAL CanvasModuleState gCanvas;

// Views the extra bytes of a custom value as its record. The cast is unchecked, so the caller must
// know the value's type: a wrong Record reads unrelated bytes. For paints, paths, fonts and images
// the record is itself a pointer.
template <typename Record>
Record& recordOf(ZKValueRef value)
{
    return *static_cast<Record*>(ZKValueGetExtraBytesPtr(value));
}

// Compares records bit by bit rather than by number: 0.0 and -0.0 count as different, while two
// NaNs with the same bits count as equal. bytesHash reads the same bytes, so records that are
// equal here also hash alike.
template <typename Record>
bool bytesEqual(ZKValueRef left, ZKValueRef right)
{
    return left == right || std::memcmp(&recordOf<Record>(left), &recordOf<Record>(right), sizeof(Record)) == 0;
}

template <typename Record>
ZKHash bytesHash(ZKValueRef value)
{
    return ZKHashBytes(&recordOf<Record>(value), sizeof(Record));
}

// Copying hands back the same value, because equal values are shared and their records are not
// changed after make. With release set, the caller's reference passes to the result; otherwise a
// new one is taken, so the result is counted in both cases.
bool copyRetained(ZKValueRef value, bool release, ZKValueRef& result)
{
    result = release ? value : ZKValueRetain(value);
    return true;
}

// Prints two opposite corners rather than a size: x 10, y 20, width 30 and height 40 give
// "<rectangle (10, 20) - (40, 60)>".
bool describeRectangle(ZKValueRef value, ZKStringRef& result)
{
    const ZKGRectangle& rect = recordOf<ZKGRectangle>(value);
    return ZKStringFormat(result, "<rectangle (%g, %g) - (%g, %g)>", double(rect.x), double(rect.y),
                          double(rect.x + rect.width), double(rect.y + rect.height));
}

bool describePoint(ZKValueRef value, ZKStringRef& result)
{
    const ZKGPoint& point = recordOf<ZKGPoint>(value);
    return ZKStringFormat(result, "(%g, %g)", double(point.x), double(point.y));
}

bool describeColor(ZKValueRef value, ZKStringRef& result)
{
    const ZKCanvasColor& color = recordOf<ZKCanvasColor>(value);
    // Alpha is left out for opaque colours: opaque red prints as "<color: 1, 0, 0>", and at half
    // alpha as "<color: 1, 0, 0, 0.5>".
    if (color.alpha >= 1)
        return ZKStringFormat(result, "<color: %g, %g, %g>", double(color.red), double(color.green),
                              double(color.blue));
    return ZKStringFormat(result, "<color: %g, %g, %g, %g>", double(color.red), double(color.green), double(color.blue),
                          double(color.alpha));
}

// Values that hold a value or a graphics object of their own.
void destroySolidPaint(ZKValueRef value)
{
    // Gives back the reference that ZKCanvasSolidPaintCreate took on the colour.
    ZKValueRelease(recordOf<ZKValueRef>(value));
}

bool solidPaintsEqual(ZKValueRef left, ZKValueRef right)
{
    // The record is the colour's reference, so two paints are equal when their colours are equal,
    // even if those are separate values. solidPaintHash passes on the colour's hash to agree with
    // this.
    return left == right || ZKValueIsEqualTo(recordOf<ZKValueRef>(left), recordOf<ZKValueRef>(right));
}

ZKHash solidPaintHash(ZKValueRef value)
{
    return ZKValueHash(recordOf<ZKValueRef>(value));
}

void destroyPath(ZKValueRef value)
{
    ZKGPathRelease(recordOf<ZKGPathRef>(value));
}

// Compares the contents of the two stores rather than the path pointers. Each path value owns a
// separate copy, so comparing pointers would keep equal paths from being recognized.
bool pathsEqual(ZKValueRef left, ZKValueRef right)
{
    return left == right || recordOf<ZKGPathRef>(left)->store == recordOf<ZKGPathRef>(right)->store;
}

// Hashes the commands, then feeds that hash into the hash of the points, so both the kind of the
// segments and their coordinates count.
ZKHash pathHash(ZKValueRef value)
{
    const ZKGPathStore& store = recordOf<ZKGPathRef>(value)->store;
    ZKHash hash = ZKHashBytes(store.commands().data(), store.commands().size_bytes());
    return ZKHashBytesStream(hash, store.points().data(), store.points().size_bytes());
}

void destroyFont(ZKValueRef value)
{
    ZKFontRelease(recordOf<ZKFont*>(value));
}

// Fonts are compared by the identity of the ZKFont object, not by name, style or size, and
// fontHash hashes the same pointer. The value holds a reference to the font, so the address stays
// taken for as long as the value lives.
bool fontsEqual(ZKValueRef left, ZKValueRef right)
{
    return left == right || recordOf<ZKFont*>(left) == recordOf<ZKFont*>(right);
}

ZKHash fontHash(ZKValueRef value)
{
    return ZKHashPointer(recordOf<ZKFont*>(value));
}

using ImageRepPtr = std::shared_ptr<ZKImageRep>;

// Deletes the heap-allocated shared_ptr made by ZKCanvasImageCreate, which drops this value's
// share. The representation itself goes when its last share does.
void destroyImage(ZKValueRef value)
{
    delete recordOf<ImageRepPtr*>(value);
}

// Each value has its own shared_ptr on the heap, so the comparison goes through to the
// representation. Two values sharing one representation are equal; two representations with the
// same pixels are not.
bool imagesEqual(ZKValueRef left, ZKValueRef right)
{
    return left == right || recordOf<ImageRepPtr*>(left)->get() == recordOf<ImageRepPtr*>(right)->get();
}

ZKHash imageHash(ZKValueRef value)
{
    return ZKHashPointer(recordOf<ImageRepPtr*>(value)->get());
}

bool describeImage(ZKValueRef value, ZKStringRef& result)
{
    uint32_t width = 0;
    uint32_t height = 0;
    // An image whose geometry cannot be read still gets a description, just without its size.
    if (!(*recordOf<ImageRepPtr*>(value))->getGeometry(width, height))
        return ZKStringCreateWithCString("<image>", result);
    return ZKStringFormat(result, "<image %ux%u>", width, height);
}

void destroyPattern(ZKValueRef value)
{
    // Both references were handed over by the creator of the pattern, so the value is their owner
    // and gives them back here.
    ZKValueRelease(recordOf<ZKCanvasPatternRecord>(value).image);
    ZKValueRelease(recordOf<ZKCanvasPatternRecord>(value).transform);
}

bool patternsEqual(ZKValueRef left, ZKValueRef right)
{
    const auto& a = recordOf<ZKCanvasPatternRecord>(left);
    const auto& b = recordOf<ZKCanvasPatternRecord>(right);
    return left == right || (ZKValueIsEqualTo(a.image, b.image) && ZKValueIsEqualTo(a.transform, b.transform));
}

// Combines the hashes of the two parts that patternsEqual compares, so equal patterns hash alike.
ZKHash patternHash(ZKValueRef value)
{
    const auto& pattern = recordOf<ZKCanvasPatternRecord>(value);
    return ZKValueHash(pattern.image) ^ ZKValueHash(pattern.transform);
}

void destroyStop(ZKValueRef value)
{
    ZKValueRelease(recordOf<ZKCanvasGradientStopRecord>(value).color);
}

// A NaN offset is unequal to every other.
bool stopsEqual(ZKValueRef left, ZKValueRef right)
{
    const auto& a = recordOf<ZKCanvasGradientStopRecord>(left);
    const auto& b = recordOf<ZKCanvasGradientStopRecord>(right);
    return left == right || (a.offset == b.offset && ZKValueIsEqualTo(a.color, b.color));
}

ZKHash stopHash(ZKValueRef value)
{
    const auto& stop = recordOf<ZKCanvasGradientStopRecord>(value);
    return ZKValueHash(stop.color) ^ ZKHashBytes(&stop.offset, sizeof stop.offset);
}

void destroyGradient(ZKValueRef value)
{
    ZKValueRelease(recordOf<ZKCanvasGradientRecord>(value).ramp);
    ZKValueRelease(recordOf<ZKCanvasGradientRecord>(value).transform);
}

bool gradientsEqual(ZKValueRef left, ZKValueRef right)
{
    const auto& a = recordOf<ZKCanvasGradientRecord>(left);
    const auto& b = recordOf<ZKCanvasGradientRecord>(right);
    return left == right ||
           (a.function == b.function && a.flags == b.flags && a.repeat == b.repeat && a.filter == b.filter &&
            ZKValueIsEqualTo(a.ramp, b.ramp) && ZKValueIsEqualTo(a.transform, b.transform));
}

// The filter is left out of the hash, although gradientsEqual compares it. Two gradients that
// differ in nothing else share a hash and are told apart by the comparison.
ZKHash gradientHash(ZKValueRef value)
{
    const auto& gradient = recordOf<ZKCanvasGradientRecord>(value);
    // The flags sit above the low byte so that they do not overlap small function numbers: mirror
    // (1) with function 2 gives 1 << 8 | 2 = 258.
    return ZKValueHash(gradient.ramp) ^ ZKValueHash(gradient.transform) ^
           ZKHashBytes(&gradient.repeat, sizeof gradient.repeat) ^ (ZKHash(gradient.flags) << 8 | gradient.function);
}

void destroyEffect(ZKValueRef value)
{
    ZKValueRelease(recordOf<ZKCanvasEffectRecord>(value).color);
}

// Only the fields that the effect's type has are compared.
bool effectsEqual(ZKValueRef left, ZKValueRef right)
{
    const auto& a = recordOf<ZKCanvasEffectRecord>(left);
    const auto& b = recordOf<ZKCanvasEffectRecord>(right);
    // Every field can be compared without looking at the type, because ZKCanvasEffectCreate has
    // already reset those that the type does not have.
    return left == right || (a.type == b.type && a.blendMode == b.blendMode && ZKValueIsEqualTo(a.color, b.color) &&
                             a.size == b.size && a.spread == b.spread && a.distance == b.distance &&
                             a.angle == b.angle && a.knockout == b.knockout && a.source == b.source);
}

// Uses just the colour, type and blend mode. Effects that differ in size, angle or another field
// share a hash, and effectsEqual separates them.
ZKHash effectHash(ZKValueRef value)
{
    const auto& effect = recordOf<ZKCanvasEffectRecord>(value);
    return ZKValueHash(effect.color) ^ (ZKHash(effect.type) << 8 | effect.blendMode);
}

// Transforms, paints, stops, paths, effects and fonts have no description: describing one fails.
bool describeNothing(ZKValueRef, ZKStringRef&)
{
    return false;
}

// One row of kTypes, which must follow the order of ZKCanvasType: createTypes stores the type of
// row n at gCanvas.types[n], and the rest of the module looks it up by enumerator.
struct TypeRow {
    const char* name;
    // The type this one derives from, if any. The base must stand in an earlier row, because
    // createTypes reads its finished type info: Paint comes before SolidPaint, Pattern and
    // Gradient.
    std::optional<ZKCanvasType> base;
    ZKCustomTypeCallbacks callbacks;
};

// The canvas itself is made by the canvas object's own source, which installs its callbacks.
const TypeRow kTypes[] = {
    {"com.vexel.canvas.Rectangle",
     {},
     {.copy = copyRetained,
      .equal = bytesEqual<ZKGRectangle>,
      .hash = bytesHash<ZKGRectangle>,
      .describe = describeRectangle}},
    {"com.vexel.canvas.Point",
     {},
     {.copy = copyRetained, .equal = bytesEqual<ZKGPoint>, .hash = bytesHash<ZKGPoint>, .describe = describePoint}},
    {"com.vexel.canvas.Color",
     {},
     {.copy = copyRetained,
      .equal = bytesEqual<ZKCanvasColor>,
      .hash = bytesHash<ZKCanvasColor>,
      .describe = describeColor}},
    {"com.vexel.canvas.Transform",
     {},
     {.copy = copyRetained,
      .equal = bytesEqual<ZKGAffineTransform>,
      .hash = bytesHash<ZKGAffineTransform>,
      .describe = describeNothing}},
    {"com.vexel.canvas.Paint", {}, {}},
    {"com.vexel.canvas.SolidPaint",
     ZKCanvasType::Paint,
     {.destroy = destroySolidPaint,
      .copy = copyRetained,
      .equal = solidPaintsEqual,
      .hash = solidPaintHash,
      .describe = describeNothing}},
    {"com.vexel.canvas.Path",
     {},
     {.destroy = destroyPath,
      .copy = copyRetained,
      .equal = pathsEqual,
      .hash = pathHash,
      .describe = describeNothing}},
    {"com.vexel.canvas.Font",
     {},
     {.destroy = destroyFont,
      .copy = copyRetained,
      .equal = fontsEqual,
      .hash = fontHash,
      .describe = describeNothing}},
    {"com.vexel.canvas.Image",
     {},
     {.destroy = destroyImage,
      .copy = copyRetained,
      .equal = imagesEqual,
      .hash = imageHash,
      .describe = describeImage}},
    {"com.vexel.canvas.Pattern",
     ZKCanvasType::Paint,
     {.destroy = destroyPattern,
      .copy = copyRetained,
      .equal = patternsEqual,
      .hash = patternHash,
      .describe = describeNothing}},
    {"com.vexel.canvas.Gradient",
     ZKCanvasType::Paint,
     {.destroy = destroyGradient,
      .copy = copyRetained,
      .equal = gradientsEqual,
      .hash = gradientHash,
      .describe = describeNothing}},
    {"com.vexel.canvas.GradientStop",
     {},
     {.destroy = destroyStop,
      .copy = copyRetained,
      .equal = stopsEqual,
      .hash = stopHash,
      .describe = describeNothing}},
    {"com.vexel.canvas.Effect",
     {},
     {.destroy = destroyEffect,
      .copy = copyRetained,
      .equal = effectsEqual,
      .hash = effectHash,
      .describe = describeNothing}},
};

// The common path of the makers: creates a custom value with room for the record, copies the
// record in and interns it. No reference is taken here, so counted references or owned pointers in
// the record must already belong to the new value, whose destroy callback gives them back.
template <typename Record>
bool make(ZKCanvasType type, const Record& record, ZKValueRef& result)
{
    ZKValueRef value = nullptr;
    if (!ZKValueCreateCustom(gCanvas.types[size_t(type)], sizeof(Record), value))
        return false;
    // The record is assigned into raw extra bytes where no object was constructed, so Record has
    // to be a plain type. It must be filled in before interning, which needs the record to tell
    // whether an equal value exists.
    recordOf<Record>(value) = record;
    return ZKValueInterAndRelease(value, result);
}

// Registers one named error type for each row of kErrors, with "com.vexel.canvas." put before the
// row's type name, and stops at the first failure. The strings and names are temporaries released
// at the end of each turn.
bool createErrorTypes()
{
    for (size_t index = 0; index < kErrorCount; ++index) {
        ZKRef<ZKStringRef> name;
        ZKRef<ZKStringRef> message;
        ZKRef<ZKNameRef> typeName;
        if (!ZKStringFormat(name.out(), "com.vexel.canvas.%s", kErrors[index].typeName) ||
            !ZKStringCreateWithCString(kErrors[index].message, message.out()) || !ZKNameCreate(name, typeName.out()) ||
            !ZKNamedErrorTypeInfoCreate(typeName, ZKNAME("canvas"), message, gCanvas.errors[index]))
            return false;
    }
    return true;
}

// Registers the types in table order, so that a row's base is already in gCanvas.types when the
// row is reached.
bool createTypes()
{
    for (size_t index = 0; index < std::size(kTypes); ++index) {
        const TypeRow& row = kTypes[index];
        ZKTypeInfoRef base = row.base ? gCanvas.types[size_t(*row.base)] : kZKNullTypeInfo;
        if (!ZKNamedCustomTypeInfoCreate((ZKNAME)(row.name), base, &row.callbacks, gCanvas.types[index]))
            return false;
    }
    return true;
}

} // namespace

// Fills the one entry of gCanvas.types that kTypes has no row for. ZKCanvasValuesFinalize releases
// it along with the others.
bool ZKCanvasCreateCanvasType(const ZKCustomTypeCallbacks& callbacks)
{
    return ZKNamedCustomTypeInfoCreate(ZKNAME("com.vexel.canvas.Canvas"), kZKNullTypeInfo, &callbacks,
                                       gCanvas.types[size_t(ZKCanvasType::Canvas)]);
}

// Error types and value types come first, because the defaults go through make, which reads
// gCanvas.types. A failure at any step ends the chain with false, and nothing made before it is
// undone here.
bool ZKCanvasValuesInitialize()
{
    if (!createErrorTypes() || !createTypes())
        return false;
    // A mutable path serves merely as the source: ZKCanvasPathCreate copies it, and this owner
    // drops the original on return. The default colour beside it is opaque black, from the
    // defaults of ZKCanvasColor.
    ZKGOwnedPath empty;
    return ZKCanvasTransformCreate({}, gCanvas.identity.out()) && ZKCanvasColorCreate({}, gCanvas.defaultColor.out()) &&
           ZKGPathCreateMutable(empty.out()) && ZKCanvasPathCreate(empty.get(), gCanvas.emptyPath.out());
}

// Drops the shared values before the type infos they were made with. Each type slot is set to null
// as it is released, so no released pointer stays in gCanvas.
void ZKCanvasValuesFinalize()
{
    gCanvas.identity.reset();
    gCanvas.defaultColor.reset();
    gCanvas.emptyPath.reset();
    gCanvas.defaultFont.reset();
    for (ZKTypeInfoRef& type : gCanvas.types)
        ZKValueRelease(reinterpret_cast<ZKValueRef>(std::exchange(type, nullptr)));
    for (ZKTypeInfoRef& error : gCanvas.errors)
        ZKValueRelease(reinterpret_cast<ZKValueRef>(std::exchange(error, nullptr)));
}

ZKTypeInfoRef ZKCanvasTypeInfoOf(ZKCanvasType type)
{
    return gCanvas.types[size_t(type)];
}

ZKTypeInfoRef ZKCanvasErrorTypeInfoOf(ZKCanvasError error)
{
    return gCanvas.errors[size_t(error)];
}

// Tests for the exact type; null is of no type. The registered base is not consulted, so Paint is
// handled by listing its three kinds, and a new kind of paint has to be added here as well as to
// kTypes.
bool ZKCanvasValueIs(ZKValueRef value, ZKCanvasType type)
{
    if (!value)
        return false;
    ZKTypeInfoRef info = ZKValueGetTypeInfo(value);
    if (type == ZKCanvasType::Paint)
        return info == ZKCanvasTypeInfoOf(ZKCanvasType::SolidPaint) ||
               info == ZKCanvasTypeInfoOf(ZKCanvasType::Pattern) || info == ZKCanvasTypeInfoOf(ZKCanvasType::Gradient);
    return info == ZKCanvasTypeInfoOf(type);
}

// Gathers the name and value pairs into an array and throws an error of the given type carrying
// it. The answer is false on every path, so a caller can write "return ZKCanvasThrow(...)".
bool ZKCanvasThrow(ZKCanvasError error, ...)
{
    ZKRef<ZKArrayRef> info;
    if (!ZKArrayCreateMutable(info.out()))
        return false;
    va_list fields;
    va_start(fields, error);
    // Just the name position is tested for the end, so the arguments must come in strict pairs
    // with a null pointer where the next name would be. Each must have the exact type read here,
    // since variadic arguments are not converted.
    while (const char* name = va_arg(fields, const char*)) {
        ZKValueRef value = va_arg(fields, ZKValueRef);
        ZKArrayStoreValue(info, ZKKeyCase::Insensitive, (ZKNAME)(name), value);
    }
    va_end(fields);
    ZKRef<ZKErrorRef> thrown;
    // The final "&& false" turns even a successful throw into a false answer.
    return ZKErrorCreate(gCanvas.errors[size_t(error)], info, thrown.out()) && ZKErrorThrow(thrown) && false;
}

// Builds the message from the registered name of the wanted type, such as
// "com.vexel.canvas.Color", so the type infos must exist by then.
bool ZKCanvasThrowWrongType(ZKCanvasType wanted)
{
    ZKRef<ZKStringRef> reason;
    ZKStringFormat(reason.out(), "expected a value of type %@",
                   ZKNameGetString(ZKNamedTypeInfoGetName(ZKCanvasTypeInfoOf(wanted))));
    return ZKErrorThrowGeneric(reason);
}

bool ZKCanvasExpect(ZKValueRef value, ZKCanvasType type)
{
    return ZKCanvasValueIs(value, type) || ZKCanvasThrowWrongType(type);
}

// Searches the table in order and answers the position of the first match, which is the number of
// the enumeration's value: "Source Over" among the blend modes gives 2.
std::optional<uint32_t> ZKCanvasLookupName(ZKCanvasNames names, ZKStringRef name)
{
    std::span<const char* const> rows = table(names);
    for (uint32_t index = 0; index < rows.size(); ++index) {
        if (ZKStringIsEqualToCString(name, rows[index], kZKStringOptionCompareFolded))
            return index;
    }
    return std::nullopt;
}

bool ZKCanvasNameOf(ZKCanvasNames names, uint32_t index, ZKStringRef& result)
{
    std::span<const char* const> rows = table(names);
    // The bound is checked before the row is read. Among the join styles, index 2 gives "miter"
    // and index 3 gives false.
    return index < rows.size() && ZKStringCreateWithCString(rows[index], result);
}

bool ZKCanvasRectangleCreate(const ZKGRectangle& rect, ZKValueRef& result)
{
    return make(ZKCanvasType::Rectangle, rect, result);
}

bool ZKCanvasPointCreate(ZKGPoint point, ZKValueRef& result)
{
    return make(ZKCanvasType::Point, point, result);
}

bool ZKCanvasColorCreate(const ZKCanvasColor& color, ZKValueRef& result)
{
    return make(ZKCanvasType::Color, color, result);
}

bool ZKCanvasTransformCreate(const ZKGAffineTransform& transform, ZKValueRef& result)
{
    return make(ZKCanvasType::Transform, transform, result);
}

// Takes its own reference to the colour, so the caller keeps the one it has. The record stored is
// the bare reference.
bool ZKCanvasSolidPaintCreate(ZKValueRef color, ZKValueRef& result)
{
    return make(ZKCanvasType::SolidPaint, ZKValueRetain(color), result);
}

// Copies the path so that later changes to the caller's path cannot alter an interned value, whose
// hash and equality depend on its contents.
bool ZKCanvasPathCreate(ZKGPathRef path, ZKValueRef& result)
{
    ZKGPathRef copy = nullptr;
    ZKGPathCopy(path, copy);
    // A copy that failed or is not valid is given up before a value exists. Past this point the
    // copy's reference belongs to the value, and destroyPath releases it.
    if (!copy || !ZKGPathIsValid(copy)) {
        ZKGPathRelease(copy);
        return false;
    }
    return make(ZKCanvasType::Path, copy, result);
}

bool ZKCanvasFontCreateWithFont(ZKFont* font, ZKValueRef& result)
{
    return make(ZKCanvasType::Font, ZKFontRetain(font), result);
}

bool ZKCanvasFontCreate(ZKStringRef name, uint32_t style, uint32_t size, ZKValueRef& result)
{
    ZKRef<ZKNameRef> interned;
    ZKFont* font = nullptr;
    if (!ZKNameCreate(name, interned.out()) || !ZKFontCreate(interned, style, size, font))
        return false;
    bool made = ZKCanvasFontCreateWithFont(font, result);
    // The value has taken its own reference, so the one from ZKFontCreate is given back whether or
    // not the value was made.
    ZKFontRelease(font);
    return made;
}

bool ZKCanvasImageCreate(std::shared_ptr<ZKImageRep> rep, ZKValueRef& result)
{
    // A value without a representation must not exist, since ZKCanvasImageRepOf and describeImage
    // dereference it without a check.
    if (!rep)
        return false;
    // The shared_ptr goes on the heap and the record keeps a plain pointer to it, because make
    // assigns into raw bytes and a shared_ptr needs a constructed object there.
    return make(ZKCanvasType::Image, new ImageRepPtr(std::move(rep)), result);
}

bool ZKCanvasPatternCreate(const ZKCanvasPatternRecord& pattern, ZKValueRef& result)
{
    // The record is stored as it is, without a retain, unlike the colour of a solid paint or a
    // gradient stop. A caller that still needs the image or the transform must hold a reference of
    // its own.
    return make(ZKCanvasType::Pattern, pattern, result);
}

bool ZKCanvasGradientStopCreate(float offset, ZKValueRef color, ZKValueRef& result)
{
    // The colour is retained here, so the caller's reference is untouched; destroyStop releases
    // the value's.
    return make(ZKCanvasType::GradientStop, ZKCanvasGradientStopRecord{offset, ZKValueRetain(color)}, result);
}

// Takes over the caller's references to the ramp and the transform, as ZKCanvasPatternCreate does
// with its own: nothing is retained here, and destroyGradient releases both.
bool ZKCanvasGradientCreate(const ZKCanvasGradientRecord& gradient, ZKValueRef& result)
{
    return make(ZKCanvasType::Gradient, gradient, result);
}

// Resets the fields that do not apply to the type before interning. A colour overlay passed with
// size 5 and distance 3 has both set to 0, so it becomes the same value as one passed with zeros.
bool ZKCanvasEffectCreate(const ZKCanvasEffectRecord& effect, ZKValueRef& result)
{
    // The fields that the type does not have are never read, and must not tell two effects apart.
    ZKCanvasEffectRecord record = effect;
    const bool hasSize = effect.type != ZKCanvasEffectType::ColorOverlay;
    const bool hasDistance =
        effect.type == ZKCanvasEffectType::InnerShadow || effect.type == ZKCanvasEffectType::OuterShadow;
    if (!hasSize)
        record.size = record.spread = 0;
    if (!hasDistance)
        record.distance = record.angle = 0;
    if (effect.type != ZKCanvasEffectType::OuterShadow)
        record.knockout = false;
    if (effect.type != ZKCanvasEffectType::InnerGlow)
        record.source = 0;
    // The colour is retained for the new value, so this maker, unlike those of patterns and
    // gradients, leaves the caller's reference with the caller.
    record.color = ZKValueRetain(effect.color);
    return make(ZKCanvasType::Effect, record, result);
}

ZKImageRep& ZKCanvasImageRepOf(ZKValueRef value)
{
    // Two steps: the record points to the shared_ptr, and that points to the representation. The
    // reference gives no share of its own, so the value has to stay alive while it is used.
    return **recordOf<ImageRepPtr*>(value);
}

// This and the other accessors that answer a reference point straight into the value's own bytes.
// The result is valid while the value lives and must not be written through, as the value may be
// shared.
const ZKCanvasPatternRecord& ZKCanvasPatternOf(ZKValueRef value)
{
    return recordOf<ZKCanvasPatternRecord>(value);
}

const ZKCanvasGradientStopRecord& ZKCanvasGradientStopOf(ZKValueRef value)
{
    return recordOf<ZKCanvasGradientStopRecord>(value);
}

const ZKCanvasGradientRecord& ZKCanvasGradientOf(ZKValueRef value)
{
    return recordOf<ZKCanvasGradientRecord>(value);
}

const ZKCanvasEffectRecord& ZKCanvasEffectOf(ZKValueRef value)
{
    return recordOf<ZKCanvasEffectRecord>(value);
}

// Alpha goes in the top byte, then red, green and blue. Opaque with red 0.5 and no green or blue
// gives 0xFF7F0000, as 127.5 is cut to 127.
ZKGColor ZKCanvasColorPack(const ZKCanvasColor& color)
{
    constexpr float kByte = 255;
    // Clamping comes before the conversion because turning a negative or too large float into an
    // unsigned integer is undefined in C++.
    auto byte = [&](float component) { return uint32_t(std::clamp(component * kByte, 0.0f, kByte)); };
    return byte(color.alpha) << 24 | byte(color.red) << 16 | byte(color.green) << 8 | byte(color.blue);
}

bool ZKCanvasImageGetGeometry(ZKValueRef image, uint32_t& width, uint32_t& height)
{
    return ZKCanvasImageRepOf(image).getGeometry(width, height);
}

// One density serves every request: frame 0 as it decodes, with the scale of its pixels to the image's size.
bool ZKCanvasImageLockFrame(ZKValueRef image, float, ZKCanvasImageFrame& frame)
{
    ZKImageRep& rep = ZKCanvasImageRepOf(image);
    uint32_t width = 0;
    uint32_t height = 0;
    // The frame is asked for only when the geometry could be read, so a null bitmap stands for
    // either failure.
    const ZKImageBitmap* bitmap = rep.getGeometry(width, height) ? rep.getBitmapFrame(0) : nullptr;
    // A zero width or height is refused before the divisions below. On success frame.image holds a
    // reference that ZKCanvasImageUnlockFrame must give back.
    if (!bitmap || width == 0 || height == 0 ||
        !ZKGImageCreateWithRaster(ZKImageBitmapToRaster(*bitmap, ZKAlphaForm::Premultiplied), frame.image))
        return false;
    // Bitmap pixels per unit of the image's size: a bitmap 200 pixels wide for an image 100 wide
    // gives 2. The two axes are worked out separately and may differ.
    frame.scaleX = float(bitmap->width) / float(width);
    frame.scaleY = float(bitmap->height) / float(height);
    return true;
}

void ZKCanvasImageUnlockFrame(ZKCanvasImageFrame& frame)
{
    // Empties the slot while releasing, so the frame does not keep a pointer to an image it no
    // longer owns.
    ZKGImageRelease(std::exchange(frame.image, nullptr));
}

const ZKGRectangle& ZKCanvasRectangleOf(ZKValueRef value)
{
    return recordOf<ZKGRectangle>(value);
}

ZKGPoint ZKCanvasPointOf(ZKValueRef value)
{
    return recordOf<ZKGPoint>(value);
}

const ZKCanvasColor& ZKCanvasColorOf(ZKValueRef value)
{
    return recordOf<ZKCanvasColor>(value);
}

const ZKGAffineTransform& ZKCanvasTransformOf(ZKValueRef value)
{
    return recordOf<ZKGAffineTransform>(value);
}

// The colour is borrowed from the paint: retain it to keep it beyond the paint's life.
ZKValueRef ZKCanvasSolidPaintColorOf(ZKValueRef value)
{
    return recordOf<ZKValueRef>(value);
}

ZKGPathRef ZKCanvasPathOf(ZKValueRef value)
{
    return recordOf<ZKGPathRef>(value);
}

ZKFont* ZKCanvasFontOf(ZKValueRef value)
{
    return recordOf<ZKFont*>(value);
}

ZKValueRef ZKCanvasIdentityTransform()
{
    return gCanvas.identity;
}

ZKValueRef ZKCanvasDefaultColor()
{
    return gCanvas.defaultColor;
}

ZKValueRef ZKCanvasEmptyPath()
{
    return gCanvas.emptyPath;
}

ZKValueRef ZKCanvasDefaultFont()
{
    constexpr uint32_t kDefaultSize = 12;
    // The slot is tested on each call, so a font that could not be made is tried again next time.
    // The module keeps the reference and callers borrow it.
    if (!gCanvas.defaultFont)
        ZKCanvasFontCreate(ZKSTR("Helvetica"), 0, kDefaultSize, gCanvas.defaultFont.out());
    return gCanvas.defaultFont;
}

// Reads a list whose length may vary between two bounds, such as 2 to 4 numbers. On failure count
// may already be set and the first numbers already written, so the outputs are to be used only
// after a true answer.
bool ZKCanvasReadNumbersInRange(ZKProperListRef list, size_t least, size_t most, std::span<double> numbers,
                                size_t& count)
{
    if (!list)
        return false;
    count = ZKProperListGetLength(list);
    // The size of the span is a bound of its own: a most larger than the buffer cannot lead to a
    // write past its end.
    if (count < least || count > most || count > numbers.size())
        return false;
    for (size_t index = 0; index < count; ++index) {
        ZKNumberRef number = ZKValueAs<ZKNumberRef>(ZKProperListFetchElementAtIndex(list, uint32_t(index)));
        // One element that is not a number fails the whole list.
        if (!number)
            return false;
        numbers[index] = ZKNumberFetchAsReal(number);
    }
    return true;
}

// Passing the span's size as both bounds demands the exact length: a span of 6 refuses a list of 5
// or 7.
bool ZKCanvasReadNumbers(ZKProperListRef list, std::span<double> numbers)
{
    size_t count = 0;
    return ZKCanvasReadNumbersInRange(list, numbers.size(), numbers.size(), numbers, count);
}

bool ZKCanvasMakeNumberList(std::span<const double> numbers, ZKProperListRef& result)
{
    // Owns the numbers until the list has been built, while values holds the same pointers
    // uncounted for the call. If one number cannot be made, the early return releases those made
    // so far.
    std::vector<ZKRef<ZKNumberRef>> made(numbers.size());
    std::vector<ZKValueRef> values;
    for (size_t index = 0; index < numbers.size(); ++index) {
        if (!ZKNumberCreateWithReal(numbers[index], made[index].out()))
            return false;
        values.push_back(reinterpret_cast<ZKValueRef>(made[index].get()));
    }
    return ZKProperListCreate(values.data(), uint32_t(values.size()), result);
}

// The slot takes over the caller's reference to the new value without a retain. The new value is
// stored before the old one is released, so the slot never holds a released value.
void ZKCanvasReplace(ZKValueRef* slot, ZKValueRef value)
{
    ZKValueRelease(std::exchange(*slot, value));
}
