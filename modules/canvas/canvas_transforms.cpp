// Transforms of the canvas module, their list forms, and their decomposition into scale, rotation, skew and
// translation. T · M is the transform that applies M first and then T.
#include "foundation/error.h"
#include "foundation/proper_list.h"
#include "graphics/geometry/plane_geometry.h"
#include "modules/canvas/canvas_functions.h"
#include "modules/canvas/canvas_values.h"

#include <cmath>
#include <numbers>

namespace {

// Builds, combines and takes apart affine transform values for the canvas module. Makers turn
// numbers or lists into a matrix and wrap it in a new value. Part getters and setters go through
// decompose, and setters then rebuild the matrix with recompose, whose order must stay the reverse
// of decompose. The combining verbs store T · M through apply. In-place changes put a newly
// created value in the caller's slot, and a failed type check, list read or decomposition leaves
// that slot as it was.
constexpr double kDegreesPerRadian = 180 / std::numbers::pi;

// Holds the parts in the order recompose applies them, except rotation: scale, skew, rotation,
// translation. Skews are ratios of matrix entries, not angles.
struct Decomposed {
    float scaleX;
    float scaleY;
    // Radians.
    float rotation;
    float skewX;
    float skewY;
    float translateX;
    float translateY;
};

bool isTransform(ZKValueRef value)
{
    return ZKCanvasExpect(value, ZKCanvasType::Transform);
}

// The rotation of the image of (1, 0), then the scale and skew left once it is turned back.
bool decompose(const ZKGAffineTransform& transform, Decomposed& result)
{
    ZKGAffineTransform linear = transform;
    // The translation is set aside because recompose applies it last, so tx and ty can be carried
    // over unchanged from the input.
    linear.tx = linear.ty = 0;
    const float angle = atan2f(linear.b, linear.a);
    // The rotation maker takes degrees while atan2f answers radians. For a=0, b=2, c=-3, d=0 the
    // angle is 90 degrees, and turning back leaves, up to rounding, a=2 and d=3: scale (2, 3)
    // without skew.
    ZKGAffineTransform turned =
        ZKGAffineTransformConcat(ZKGAffineTransformMakeRotation(float(-double(angle) * kDegreesPerRadian)), linear);
    // Both entries are divisors below. A linear part of zeros ends here too: atan2f(0, 0) is 0 and
    // turned.a stays 0.
    if (turned.a == 0 || turned.d == 0)
        return ZKCanvasThrow(ZKCanvasError::TransformDecompose, nullptr);
    // After turning back, (1, 0) lands on the positive x axis, so scaleX is positive and skewY is
    // 0 up to rounding. A mirror shows up in scaleY: a=-1, d=1 reads as scale (1, -1) rotated by
    // 180 degrees.
    result = {turned.a, turned.d, angle, turned.c / turned.d, turned.b / turned.a, transform.tx, transform.ty};
    return true;
}

ZKGAffineTransform recompose(const Decomposed& parts)
{
    // Each step is put on the left of Concat and so acts after the earlier ones. Scale before skew
    // gives c = skewX · scaleY and b = skewY · scaleX, which is why decompose divides by d and a.
    ZKGAffineTransform transform = ZKGAffineTransformMakeScale(parts.scaleX, parts.scaleY);
    transform = ZKGAffineTransformConcat(ZKGAffineTransformMakeSkew(parts.skewX, parts.skewY), transform);
    transform = ZKGAffineTransformConcat(
        ZKGAffineTransformMakeRotation(float(double(parts.rotation) * kDegreesPerRadian)), transform);
    return ZKGAffineTransformConcat(ZKGAffineTransformMakeTranslation(parts.translateX, parts.translateY), transform);
}

void update(const ZKGAffineTransform& transform, ZKValueRef* target)
{
    // Starts a new value instead of writing into the old one; the slot changes only once creation
    // has succeeded.
    ZKValueRef made = nullptr;
    if (ZKCanvasTransformCreate(transform, made))
        ZKCanvasReplace(target, made);
}

// Replaces T by T · M.
void apply(ZKValueRef* target, const ZKGAffineTransform& operation)
{
    // The operation acts before T, hence in T's own coordinates: if T scales by 2, a translation
    // by (10, 0) adds 20 to tx.
    if (isTransform(*target))
        update(ZKGAffineTransformConcat(ZKCanvasTransformOf(*target), operation), target);
}

// Changes one part of the decomposition; a decompose error wins over a list error.
template <typename Change>
void changePart(ZKValueRef* target, Change change)
{
    // The && chain fixes the order of checks: type, decomposition, then the change, which may
    // throw its own list error by returning false.
    Decomposed parts{};
    if (isTransform(*target) && decompose(ZKCanvasTransformOf(*target), parts) && change(parts))
        update(recompose(parts), target);
}

template <typename Read>
void readParts(ZKValueRef transform, Read read)
{
    Decomposed parts{};
    if (isTransform(transform) && decompose(ZKCanvasTransformOf(transform), parts))
        read(parts);
}

// Writes both outputs or neither, and reports failure under the error the caller names, so one
// reader serves translations and skews.
bool readPair(ZKProperListRef list, ZKCanvasError error, float& first, float& second)
{
    double numbers[2] = {};
    if (!ZKCanvasReadNumbers(list, numbers))
        return ZKCanvasThrow(error, nullptr);
    first = float(numbers[0]);
    second = float(numbers[1]);
    return true;
}

// A single number scales both axes: {2} gives (2, 2), {2, 3} gives (2, 3).
bool readScale(ZKProperListRef list, float& x, float& y)
{
    double numbers[2] = {};
    size_t count = 0;
    if (!ZKCanvasReadNumbersInRange(list, 1, 2, numbers, count))
        return ZKCanvasThrow(ZKCanvasError::ScaleListFormat, nullptr);
    x = float(numbers[0]);
    y = float(count == 2 ? numbers[1] : numbers[0]);
    return true;
}

void answerPair(double first, double second, ZKProperListRef* result)
{
    const double numbers[] = {first, second};
    ZKCanvasMakeNumberList(numbers, *result);
}

using TransformVerbs = ZKCanvasTransformVerbs<apply>;

} // namespace

bool ZKCanvasReadScaleList(ZKProperListRef list, float& x, float& y)
{
    return readScale(list, x, y);
}

bool ZKCanvasReadTranslationList(ZKProperListRef list, float& x, float& y)
{
    return readPair(list, ZKCanvasError::TranslationListFormat, x, y);
}

// The identity is not created here, so the retain gives the caller a reference of its own to
// release.
ZK_EXPORT void ZKCanvasTransformMakeIdentity(ZKValueRef* result)
{
    *result = ZKValueRetain(ZKCanvasIdentityTransform());
}

ZK_EXPORT void ZKCanvasTransformMakeScale(float x, float y, ZKValueRef* result)
{
    ZKCanvasTransformCreate(ZKGAffineTransformMakeScale(x, y), *result);
}

// On a malformed list the error is thrown and *result is not written.
ZK_EXPORT void ZKCanvasTransformMakeScaleWithList(ZKProperListRef scale, ZKValueRef* result)
{
    float x = 0;
    float y = 0;
    if (readScale(scale, x, y))
        ZKCanvasTransformMakeScale(x, y, result);
}

ZK_EXPORT void ZKCanvasTransformMakeRotation(float degrees, ZKValueRef* result)
{
    ZKCanvasTransformCreate(ZKGAffineTransformMakeRotation(degrees), *result);
}

ZK_EXPORT void ZKCanvasTransformMakeTranslation(float x, float y, ZKValueRef* result)
{
    ZKCanvasTransformCreate(ZKGAffineTransformMakeTranslation(x, y), *result);
}

ZK_EXPORT void ZKCanvasTransformMakeTranslationWithList(ZKProperListRef offset, ZKValueRef* result)
{
    float x = 0;
    float y = 0;
    if (readPair(offset, ZKCanvasError::TranslationListFormat, x, y))
        ZKCanvasTransformMakeTranslation(x, y, result);
}

ZK_EXPORT void ZKCanvasTransformMakeSkew(float x, float y, ZKValueRef* result)
{
    ZKCanvasTransformCreate(ZKGAffineTransformMakeSkew(x, y), *result);
}

ZK_EXPORT void ZKCanvasTransformMakeSkewWithList(ZKProperListRef skew, ZKValueRef* result)
{
    float x = 0;
    float y = 0;
    if (readPair(skew, ZKCanvasError::SkewListFormat, x, y))
        ZKCanvasTransformMakeSkew(x, y, result);
}

ZK_EXPORT void ZKCanvasTransformMakeWithMatrixValues(float a, float b, float c, float d, float tx, float ty,
                                                     ZKValueRef* result)
{
    ZKCanvasTransformCreate({a, b, c, d, tx, ty}, *result);
}

// The order is a, b, c, d, tx, ty, the same as the matrix getter's, so its lists can be fed back.
// {2, 0, 0, 3, 10, 20} scales by (2, 3) and then moves by (10, 20).
ZK_EXPORT void ZKCanvasTransformMakeWithMatrixAsList(ZKProperListRef matrix, ZKValueRef* result)
{
    double numbers[6] = {};
    if (!ZKCanvasReadNumbers(matrix, numbers))
        return void(ZKCanvasThrow(ZKCanvasError::TransformMatrixListFormat, nullptr));
    ZKCanvasTransformCreate({float(numbers[0]), float(numbers[1]), float(numbers[2]), float(numbers[3]),
                             float(numbers[4]), float(numbers[5])},
                            *result);
}

ZK_EXPORT void ZKCanvasTransformGetMatrixAsList(ZKValueRef transform, ZKProperListRef* result)
{
    if (!isTransform(transform))
        return;
    const ZKGAffineTransform& matrix = ZKCanvasTransformOf(transform);
    const double numbers[] = {matrix.a, matrix.b, matrix.c, matrix.d, matrix.tx, matrix.ty};
    ZKCanvasMakeNumberList(numbers, *result);
}

ZK_EXPORT void ZKCanvasTransformSetMatrixAsList(ZKProperListRef matrix, ZKValueRef* transform)
{
    // The maker returns nothing, so a null left in made is the sign that it failed.
    ZKValueRef made = nullptr;
    ZKCanvasTransformMakeWithMatrixAsList(matrix, &made);
    if (made)
        ZKCanvasReplace(transform, made);
}

// A singular transform gives entries that are not finite, and no error.
ZK_EXPORT void ZKCanvasTransformGetInverse(ZKValueRef transform, ZKValueRef* result)
{
    if (isTransform(transform))
        ZKCanvasTransformCreate(ZKGAffineTransformInvert(ZKCanvasTransformOf(transform)), *result);
}

ZK_EXPORT void ZKCanvasTransformGetScaleAsList(ZKValueRef transform, ZKProperListRef* result)
{
    readParts(transform, [&](const Decomposed& parts) { answerPair(parts.scaleX, parts.scaleY, result); });
}

// Keeps rotation, skew and translation. A scale of 0 is accepted, but the result can no longer be
// decomposed, so later part getters and setters throw the decompose error.
ZK_EXPORT void ZKCanvasTransformSetScaleAsList(ZKProperListRef scale, ZKValueRef* transform)
{
    changePart(transform, [&](Decomposed& parts) { return readScale(scale, parts.scaleX, parts.scaleY); });
}

ZK_EXPORT void ZKCanvasTransformGetRotation(ZKValueRef transform, float* result)
{
    // atan2f limits the answer to -180 to 180 degrees, so a rotation set to 270 reads back as
    // about -90.
    readParts(transform, [&](const Decomposed& parts) { *result = float(double(parts.rotation) * kDegreesPerRadian); });
}

ZK_EXPORT void ZKCanvasTransformSetRotation(float degrees, ZKValueRef* transform)
{
    changePart(transform, [&](Decomposed& parts) {
        // Parts hold radians; recompose turns them back into degrees for the maker.
        parts.rotation = float(double(degrees) / kDegreesPerRadian);
        return true;
    });
}

ZK_EXPORT void ZKCanvasTransformGetSkewAsList(ZKValueRef transform, ZKProperListRef* result)
{
    readParts(transform, [&](const Decomposed& parts) { answerPair(parts.skewX, parts.skewY, result); });
}

// A y skew does not read back as set. On the identity, {0, 1} gives a=1, b=1, c=0, d=1, which
// decomposes into a rotation of 45 degrees, scale of about (1.414, 0.707) and skew (1, 0).
ZK_EXPORT void ZKCanvasTransformSetSkewAsList(ZKProperListRef skew, ZKValueRef* transform)
{
    changePart(transform, [&](Decomposed& parts) {
        return readPair(skew, ZKCanvasError::SkewListFormat, parts.skewX, parts.skewY);
    });
}

ZK_EXPORT void ZKCanvasTransformGetTranslationAsList(ZKValueRef transform, ZKProperListRef* result)
{
    // Although tx and ty are copied straight from the matrix, this still goes through decompose
    // and so fails where that fails.
    readParts(transform, [&](const Decomposed& parts) { answerPair(parts.translateX, parts.translateY, result); });
}

ZK_EXPORT void ZKCanvasTransformSetTranslationAsList(ZKProperListRef offset, ZKValueRef* transform)
{
    changePart(transform, [&](Decomposed& parts) {
        return readPair(offset, ZKCanvasError::TranslationListFormat, parts.translateX, parts.translateY);
    });
}

ZK_EXPORT void ZKCanvasTransformConcat(ZKValueRef* transform, ZKValueRef other)
{
    // TransformVerbs is the shared verb template bound to apply, so other acts before the
    // transform already in the slot.
    TransformVerbs::transform(transform, other);
}

ZK_EXPORT void ZKCanvasTransformScale(ZKValueRef* transform, float x, float y)
{
    TransformVerbs::scale(transform, x, y);
}

ZK_EXPORT void ZKCanvasTransformScaleWithList(ZKValueRef* transform, ZKProperListRef scale)
{
    TransformVerbs::scaleWithList(transform, scale);
}

ZK_EXPORT void ZKCanvasTransformRotate(ZKValueRef* transform, float degrees)
{
    TransformVerbs::rotate(transform, degrees);
}

ZK_EXPORT void ZKCanvasTransformTranslate(ZKValueRef* transform, float x, float y)
{
    TransformVerbs::translate(transform, x, y);
}

ZK_EXPORT void ZKCanvasTransformTranslateWithList(ZKValueRef* transform, ZKProperListRef offset)
{
    TransformVerbs::translateWithList(transform, offset);
}

ZK_EXPORT void ZKCanvasTransformSkew(ZKValueRef* transform, float x, float y)
{
    // Skew calls apply directly instead of going through TransformVerbs.
    apply(transform, ZKGAffineTransformMakeSkew(x, y));
}

ZK_EXPORT void ZKCanvasTransformSkewWithList(ZKValueRef* transform, ZKProperListRef skew)
{
    float x = 0;
    float y = 0;
    if (readPair(skew, ZKCanvasError::SkewListFormat, x, y))
        ZKCanvasTransformSkew(transform, x, y);
}
