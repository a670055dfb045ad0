// The values of the canvas module "com.vexel.canvas": rectangles, points, colours, transforms, paints, paths and
// fonts, each a custom value that is interned when made, so that equal values made twice are one value; and the
// module's error types, the name tables of its enumerations and its shared defaults.
//
// Functions that hand out values give one reference; they report failure through the pending error and answer
// false, and leave an in-out reference as it was.
#pragma once

#include "foundation/ref.h"
#include "graphics/geometry/plane_geometry.h"
#include "graphics/types.h"

#include <memory>
#include <optional>
#include <span>
#include <string_view>

class ZKFont;

struct ZKCanvasColor {
    float red = 0;
    float green = 0;
    float blue = 0;
    float alpha = 1;
};

enum class ZKCanvasType : uint8_t {
    Rectangle,
    Point,
    Color,
    Transform,
    Paint,
    SolidPaint,
    Path,
    Font,
    Image,
    Pattern,
    Gradient,
    GradientStop,
    Effect,
    Canvas,
};
inline constexpr size_t kZKCanvasTypeCount = 14;

#define ZK_CANVAS_ERROR(name, typeName, message) name,
enum class ZKCanvasError : uint8_t {
#include "modules/canvas/canvas_errors.def"
};
#undef ZK_CANVAS_ERROR

// The enumerations whose values scripts name.
enum class ZKCanvasNames : uint8_t {
    BlendModes,
    FillRules,
    JoinStyles,
    CapStyles,
    ImageResizeQualities,
    GradientTypes,
    EffectTypes,
    EffectProperties,
    EffectSources,
};

struct ZKCanvasPatternRecord {
    // Counted.
    ZKValueRef image;
    // Counted.
    ZKValueRef transform;
};

struct ZKCanvasGradientStopRecord {
    float offset;
    // Counted.
    ZKValueRef color;
};

enum ZKCanvasGradientFlag : uint8_t {
    kZKCanvasGradientMirror = 1 << 0,
    kZKCanvasGradientWrap = 1 << 1,
};

struct ZKCanvasGradientRecord {
    uint32_t function;
    // Counted: gradient stops in the order of their offsets.
    ZKProperListRef ramp;
    uint8_t flags;
    int32_t repeat;
    // Counted.
    ZKValueRef transform;
    uint32_t filter;
};

enum class ZKCanvasEffectType : uint32_t { ColorOverlay, InnerShadow, OuterShadow, InnerGlow, OuterGlow };

struct ZKCanvasEffectRecord {
    ZKCanvasEffectType type;
    uint32_t blendMode;
    // Counted.
    ZKValueRef color;
    float size;
    float spread;
    float distance;
    float angle;
    bool knockout;
    uint32_t source;
};

class ZKImageRep;

ZKTypeInfoRef ZKCanvasTypeInfoOf(ZKCanvasType type);
ZKTypeInfoRef ZKCanvasErrorTypeInfoOf(ZKCanvasError error);
bool ZKCanvasValueIs(ZKValueRef value, ZKCanvasType type);
// Throws the error with "%{name}" fields given as alternating names and values, ended by null.
bool ZKCanvasThrow(ZKCanvasError error, ...) __attribute__((sentinel));
// Throws the type error of a value that is not of the type wanted, and answers false.
bool ZKCanvasThrowWrongType(ZKCanvasType wanted);
// Whether the value is of the type; where it is not, throws the type error first.
bool ZKCanvasExpect(ZKValueRef value, ZKCanvasType type);

// The index of a name in the table, compared without regard to case.
std::optional<uint32_t> ZKCanvasLookupName(ZKCanvasNames table, ZKStringRef name);
// The name of an index; false for an index beyond the table or a slot without a name.
bool ZKCanvasNameOf(ZKCanvasNames table, uint32_t index, ZKStringRef& result);

// Makers of values from their records.
bool ZKCanvasRectangleCreate(const ZKGRectangle& rect, ZKValueRef& result);
bool ZKCanvasPointCreate(ZKGPoint point, ZKValueRef& result);
bool ZKCanvasColorCreate(const ZKCanvasColor& color, ZKValueRef& result);
bool ZKCanvasTransformCreate(const ZKGAffineTransform& transform, ZKValueRef& result);
bool ZKCanvasSolidPaintCreate(ZKValueRef color, ZKValueRef& result);
// Takes an immutable copy of the path.
bool ZKCanvasPathCreate(ZKGPathRef path, ZKValueRef& result);
// Takes its own reference to the font.
bool ZKCanvasFontCreateWithFont(ZKFont* font, ZKValueRef& result);
bool ZKCanvasFontCreate(ZKStringRef name, uint32_t style, uint32_t size, ZKValueRef& result);
// Shares the representation.
bool ZKCanvasImageCreate(std::shared_ptr<ZKImageRep> rep, ZKValueRef& result);

// The stack whose widget's handler runs, borrowed, or null where none runs: an image's relative path is read from the
// folder of that stack's file. The widget library, which stands on the canvas, answers it once it is loaded.
class ZKStack;
using ZKCanvasRunningStackSource = ZKStack* (*)();
void ZKCanvasSetRunningStackSource(ZKCanvasRunningStackSource source);
// Takes the caller's references to the image and the transform.
bool ZKCanvasPatternCreate(const ZKCanvasPatternRecord& pattern, ZKValueRef& result);
bool ZKCanvasGradientStopCreate(float offset, ZKValueRef color, ZKValueRef& result);
bool ZKCanvasGradientCreate(const ZKCanvasGradientRecord& gradient, ZKValueRef& result);
bool ZKCanvasEffectCreate(const ZKCanvasEffectRecord& effect, ZKValueRef& result);

// The records of values, which must be of the type.
const ZKGRectangle& ZKCanvasRectangleOf(ZKValueRef value);
ZKGPoint ZKCanvasPointOf(ZKValueRef value);
const ZKCanvasColor& ZKCanvasColorOf(ZKValueRef value);
const ZKGAffineTransform& ZKCanvasTransformOf(ZKValueRef value);
ZKValueRef ZKCanvasSolidPaintColorOf(ZKValueRef value);
ZKGPathRef ZKCanvasPathOf(ZKValueRef value);
ZKFont* ZKCanvasFontOf(ZKValueRef value);
ZKImageRep& ZKCanvasImageRepOf(ZKValueRef value);
const ZKCanvasPatternRecord& ZKCanvasPatternOf(ZKValueRef value);
const ZKCanvasGradientStopRecord& ZKCanvasGradientStopOf(ZKValueRef value);
const ZKCanvasGradientRecord& ZKCanvasGradientOf(ZKValueRef value);
const ZKCanvasEffectRecord& ZKCanvasEffectOf(ZKValueRef value);

// A colour as the graphics library's 32-bit word: each component times 255, held to 0..255 and truncated.
ZKGColor ZKCanvasColorPack(const ZKCanvasColor& color);

// The frame bitmap of an image as a graphics image of its own pixels, with the scale of its pixels to the image's
// points. False when the image cannot be decoded.
struct ZKCanvasImageFrame {
    // Counted.
    ZKGImageRef image = nullptr;
    float scaleX = 1;
    float scaleY = 1;
};
bool ZKCanvasImageLockFrame(ZKValueRef image, float density, ZKCanvasImageFrame& frame);
void ZKCanvasImageUnlockFrame(ZKCanvasImageFrame& frame);
bool ZKCanvasImageGetGeometry(ZKValueRef image, uint32_t& width, uint32_t& height);

// The shared defaults, borrowed.
ZKValueRef ZKCanvasIdentityTransform();
ZKValueRef ZKCanvasDefaultColor();
ZKValueRef ZKCanvasEmptyPath();
// "Helvetica", plain, 12 points, made on first use.
ZKValueRef ZKCanvasDefaultFont();

// Lists of numbers. Each reads exactly the count (or, for the ranges, a count within them), every element a number.
bool ZKCanvasReadNumbers(ZKProperListRef list, std::span<double> numbers);
bool ZKCanvasReadNumbersInRange(ZKProperListRef list, size_t least, size_t most, std::span<double> numbers,
                                size_t& count);
bool ZKCanvasMakeNumberList(std::span<const double> numbers, ZKProperListRef& result);

// Between the module's sources: the values' types, and the canvas type, whose callbacks its own source has.
bool ZKCanvasValuesInitialize();
void ZKCanvasValuesFinalize();
struct ZKCustomTypeCallbacks;
bool ZKCanvasCreateCanvasType(const ZKCustomTypeCallbacks& callbacks);

bool ZKCanvasReadScaleList(ZKProperListRef list, float& x, float& y);
bool ZKCanvasReadTranslationList(ZKProperListRef list, float& x, float& y);

// The verbs that change a value with a transform of its own (a transform, a pattern, a gradient) by one more
// transformation: another transform, or a scale, a rotation or a translation given as numbers or as a list. `Apply`
// adds the transformation to the value, and leaves a value of another type as it was.
template <void (*Apply)(ZKValueRef*, const ZKGAffineTransform&)>
struct ZKCanvasTransformVerbs {
    static void transform(ZKValueRef* target, ZKValueRef transform)
    {
        if (ZKCanvasExpect(transform, ZKCanvasType::Transform))
            Apply(target, ZKCanvasTransformOf(transform));
    }

    static void scale(ZKValueRef* target, float x, float y) { Apply(target, ZKGAffineTransformMakeScale(x, y)); }

    static void scaleWithList(ZKValueRef* target, ZKProperListRef factors)
    {
        float x = 0;
        float y = 0;
        if (ZKCanvasReadScaleList(factors, x, y))
            scale(target, x, y);
    }

    static void rotate(ZKValueRef* target, float degrees) { Apply(target, ZKGAffineTransformMakeRotation(degrees)); }

    static void translate(ZKValueRef* target, float x, float y)
    {
        Apply(target, ZKGAffineTransformMakeTranslation(x, y));
    }

    static void translateWithList(ZKValueRef* target, ZKProperListRef offset)
    {
        float x = 0;
        float y = 0;
        if (ZKCanvasReadTranslationList(offset, x, y))
            translate(target, x, y);
    }
};

// Replaces an in-out reference with a new value, releasing the old one.
void ZKCanvasReplace(ZKValueRef* slot, ZKValueRef value);
