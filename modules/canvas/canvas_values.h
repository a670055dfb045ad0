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
    Canvas,
};
inline constexpr size_t kZKCanvasTypeCount = 9;

#define ZK_CANVAS_ERROR(name, typeName, message) name,
enum class ZKCanvasError : uint8_t {
#include "modules/canvas/canvas_errors.def"
};
#undef ZK_CANVAS_ERROR

// The enumerations whose values scripts name.
enum class ZKCanvasNames : uint8_t { BlendModes, FillRules, JoinStyles, CapStyles, ImageResizeQualities };

ZKTypeInfoRef ZKCanvasTypeInfoOf(ZKCanvasType type);
bool ZKCanvasValueIs(ZKValueRef value, ZKCanvasType type);
/// Throws the error with "%{name}" fields given as alternating names and values, ended by null.
bool ZKCanvasThrow(ZKCanvasError error, ...) __attribute__((sentinel));
/// Throws the type error of a value that is not of the type wanted.
bool ZKCanvasThrowWrongType(ZKCanvasType wanted);

/// The index of a name in the table, compared without regard to case.
std::optional<uint32_t> ZKCanvasLookupName(ZKCanvasNames table, ZKStringRef name);
/// The name of an index; false for an index beyond the table or a slot without a name.
bool ZKCanvasNameOf(ZKCanvasNames table, uint32_t index, ZKStringRef& result);

// Makers of values from their records.
bool ZKCanvasRectangleCreate(const ZKGRectangle& rect, ZKValueRef& result);
bool ZKCanvasPointCreate(ZKGPoint point, ZKValueRef& result);
bool ZKCanvasColorCreate(const ZKCanvasColor& color, ZKValueRef& result);
bool ZKCanvasTransformCreate(const ZKGAffineTransform& transform, ZKValueRef& result);
bool ZKCanvasSolidPaintCreate(ZKValueRef color, ZKValueRef& result);
/// Takes an immutable copy of the path.
bool ZKCanvasPathCreate(ZKGPathRef path, ZKValueRef& result);
/// Takes its own reference to the font.
bool ZKCanvasFontCreateWithFont(ZKFont* font, ZKValueRef& result);
bool ZKCanvasFontCreate(ZKStringRef name, uint32_t style, uint32_t size, ZKValueRef& result);

// The records of values, which must be of the type.
const ZKGRectangle& ZKCanvasRectangleOf(ZKValueRef value);
ZKGPoint ZKCanvasPointOf(ZKValueRef value);
const ZKCanvasColor& ZKCanvasColorOf(ZKValueRef value);
const ZKGAffineTransform& ZKCanvasTransformOf(ZKValueRef value);
ZKValueRef ZKCanvasSolidPaintColorOf(ZKValueRef value);
ZKGPathRef ZKCanvasPathOf(ZKValueRef value);
ZKFont* ZKCanvasFontOf(ZKValueRef value);

// The shared defaults, borrowed.
ZKValueRef ZKCanvasIdentityTransform();
ZKValueRef ZKCanvasDefaultColor();
ZKValueRef ZKCanvasEmptyPath();
/// "Helvetica", plain, 12 points, made on first use.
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

/// Replaces an in-out reference with a new value, releasing the old one.
void ZKCanvasReplace(ZKValueRef* slot, ZKValueRef value);
