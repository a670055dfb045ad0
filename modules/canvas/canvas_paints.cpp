// Patterns, gradient stops and gradients of the canvas module. Every change makes a new value and puts it into the
// caller's reference; an operation that fails leaves the reference as it was.
#include "foundation/error.h"
#include "foundation/number.h"
#include "foundation/proper_list.h"
#include "foundation/string.h"
#include "graphics/geometry/plane_geometry.h"
#include "modules/canvas/canvas_functions.h"
#include "modules/canvas/canvas_values.h"

#include <vector>

namespace {

// Boxes a graphics transform as a canvas value. The return value of the create call is not read;
// an empty reference is the sign of failure, so callers test the result before they use it.
ZKRef<ZKValueRef> transformValue(const ZKGAffineTransform& transform)
{
    ZKRef<ZKValueRef> value;
    ZKCanvasTransformCreate(transform, value.out());
    return value;
}

// Patterns

void makePattern(ZKValueRef image, ZKValueRef transform, ZKValueRef* result)
{
    // The image gets a full type check, but the transform is only tested for null. Callers must
    // therefore pass a transform value they made or checked themselves, as
    // ZKCanvasPatternSetTransform does.
    if (!ZKCanvasExpect(image, ZKCanvasType::Image) || !transform)
        return;
    // Both values belong to someone else at this point, so the record is given references of its
    // own.
    ZKCanvasPatternCreate({ZKValueRetain(image), ZKValueRetain(transform)}, *result);
}

// Builds the new pattern in a local and swaps it in only when it exists. The image or the
// transform may come from the old pattern's own record, so the old pattern has to stay in place
// until the new one has retained them.
void replacePattern(ZKValueRef* pattern, ZKValueRef image, ZKValueRef transform)
{
    // makePattern returns nothing, so a null that stays null is how failure shows here.
    ZKValueRef made = nullptr;
    makePattern(image, transform, &made);
    if (made)
        ZKCanvasReplace(pattern, made);
}

// P · M: the new transform acts first, then the pattern's own.
void transformPattern(ZKValueRef* pattern, const ZKGAffineTransform& operation)
{
    if (!ZKCanvasExpect(*pattern, ZKCanvasType::Pattern))
        return;
    // This refers into the old pattern's record, which is why the pattern is read fully before it
    // is replaced.
    const ZKCanvasPatternRecord& record = ZKCanvasPatternOf(*pattern);
    // With the new transform acting first, a pattern moved by (10, 0) and then scaled by 2 sends
    // (1, 0) to (2, 0) and on to (12, 0). The earlier offset stays 10 and is not doubled.
    ZKRef<ZKValueRef> transform =
        transformValue(ZKGAffineTransformConcat(ZKCanvasTransformOf(record.transform), operation));
    if (transform)
        replacePattern(pattern, record.image, transform);
}

// Gradients

bool readRamp(ZKProperListRef ramp)
{
    // A missing ramp and an empty one are the same error, so a ramp that passes has at least one
    // stop.
    if (!ramp || ZKProperListGetLength(ramp) == 0)
        return ZKCanvasThrow(ZKCanvasError::GradientInvalidRamp, nullptr);
    // Starting at 0 means the first stop cannot fail the order test, since the range test has
    // already refused anything lower.
    float previous = 0;
    for (ZKValueRef element : ZKProperListElements(ramp)) {
        if (!ZKCanvasValueIs(element, ZKCanvasType::GradientStop))
            return ZKErrorThrowGeneric(nullptr);
        float offset = ZKCanvasGradientStopOf(element).offset;
        // The test is written as a negated range so that NaN is refused too: both comparisons are
        // false for it. Testing for below 0 or above 1 would let NaN through.
        if (!(offset >= 0 && offset <= 1))
            return ZKCanvasThrow(ZKCanvasError::GradientStopRange, nullptr);
        // Equal offsets are allowed, so 0, 0.5, 0.5, 1 passes, while 0, 0.6, 0.5 throws at the
        // third stop.
        if (offset < previous)
            return ZKCanvasThrow(ZKCanvasError::GradientStopOrder, nullptr);
        previous = offset;
    }
    return true;
}

// Remakes the in-out gradient with its record changed; the new record's ramp and transform are taken retained.
template <typename Change>
void changeGradient(ZKValueRef* gradient, Change change)
{
    if (!ZKCanvasExpect(*gradient, ZKCanvasType::Gradient))
        return;
    // This is a copy, so the callback can edit it freely while the gradient value stays as it was.
    // The ramp and transform in it are still the old gradient's references.
    ZKCanvasGradientRecord record = ZKCanvasGradientOf(*gradient);
    // Nothing has been retained yet, so a callback that returns false needs no cleanup.
    if (!change(record))
        return;
    // Retaining comes after the change so that it covers whatever the record now holds, kept or
    // replaced. A callback must therefore put in plain borrowed values, and must keep a newly made
    // one alive until this point.
    ZKValueRetain(record.ramp);
    ZKValueRetain(record.transform);
    ZKValueRef made = nullptr;
    // The caller's gradient is replaced only after the new one exists, so a failed creation leaves
    // it in place.
    if (ZKCanvasGradientCreate(record, made))
        ZKCanvasReplace(gradient, made);
}

void transformGradient(ZKValueRef* gradient, const ZKGAffineTransform& operation)
{
    // Declared outside the callback because changeGradient retains the transform only after the
    // callback has returned. A reference local to the callback would have let go of the value by
    // then.
    ZKRef<ZKValueRef> transform;
    changeGradient(gradient, [&](ZKCanvasGradientRecord& record) {
        // The operands stand in the same order as in transformPattern, so the new operation acts
        // before the gradient's own transform.
        transform = transformValue(ZKGAffineTransformConcat(ZKCanvasTransformOf(record.transform), operation));
        record.transform = transform;
        // An empty reference turns into false and stops changeGradient before it builds a record
        // without a transform.
        return bool(transform);
    });
}

// From, to and via are the images of (0, 0), (1, 0) and (0, 1); setting one keeps the other two.
struct GradientPoints {
    ZKGPoint from;
    ZKGPoint to;
    ZKGPoint via;
};

// Reads the points straight from the matrix columns, where x' = a·x + c·y + tx and y' = b·x + d·y
// + ty. For {2, 0, 0, 3, 10, 20} from is (10, 20), to is (12, 20) and via is (10, 23).
GradientPoints pointsOf(const ZKGAffineTransform& t)
{
    return {{t.tx, t.ty}, {t.a + t.tx, t.b + t.ty}, {t.c + t.tx, t.d + t.ty}};
}

// The member pointer chooses which of the three points to set, so one body serves the three
// setters.
template <typename Member>
void setGradientPoint(ZKValueRef point, ZKValueRef* gradient, Member member)
{
    if (!ZKCanvasExpect(point, ZKCanvasType::Point))
        return;
    ZKRef<ZKValueRef> transform;
    changeGradient(gradient, [&](ZKCanvasGradientRecord& record) {
        // All three points are worked out from the current transform before one is overwritten;
        // that is what keeps the other two where they were.
        GradientPoints points = pointsOf(ZKCanvasTransformOf(record.transform));
        points.*member = ZKCanvasPointOf(point);
        // The reverse of pointsOf: each axis is its point minus from. With from (10, 20), to (12,
        // 20) and via (10, 23), setting from to (0, 0) gives {12, 20, 10, 23, 0, 0}. A new from
        // thus alters both axes, while a new to or via alters only its own.
        transform =
            transformValue({points.to.x - points.from.x, points.to.y - points.from.y, points.via.x - points.from.x,
                            points.via.y - points.from.y, points.from.x, points.from.y});
        record.transform = transform;
        return bool(transform);
    });
}

// The points are not stored in the gradient; they are derived from its transform on each call, so
// they also follow every scale, rotation or translation.
template <typename Member>
void getGradientPoint(ZKValueRef gradient, Member member, ZKValueRef* result)
{
    if (ZKCanvasExpect(gradient, ZKCanvasType::Gradient))
        ZKCanvasPointCreate(pointsOf(ZKCanvasTransformOf(ZKCanvasGradientOf(gradient).transform)).*member, *result);
}

using PatternVerbs = ZKCanvasTransformVerbs<transformPattern>;
using GradientVerbs = ZKCanvasTransformVerbs<transformGradient>;

} // namespace

ZK_EXPORT void ZKCanvasPatternMakeWithImage(ZKValueRef image, ZKValueRef* result)
{
    // The identity value is passed on without a retain here, since makePattern adds the one that
    // the record needs.
    makePattern(image, ZKCanvasIdentityTransform(), result);
}

ZK_EXPORT void ZKCanvasPatternMakeWithTransformedImage(ZKValueRef image, const ZKGAffineTransform& transform,
                                                       ZKValueRef* result)
{
    // This reference is dropped on return; the pattern has its own by then.
    ZKRef<ZKValueRef> value = transformValue(transform);
    if (value)
        makePattern(image, value, result);
}

ZK_EXPORT void ZKCanvasPatternMakeWithScaledImage(ZKValueRef image, float x, float y, ZKValueRef* result)
{
    ZKCanvasPatternMakeWithTransformedImage(image, ZKGAffineTransformMakeScale(x, y), result);
}

ZK_EXPORT void ZKCanvasPatternMakeWithImageScaledWithList(ZKValueRef image, ZKProperListRef scale, ZKValueRef* result)
{
    float x = 0;
    float y = 0;
    // When the list cannot be read, no pattern is made and the result is not written.
    if (ZKCanvasReadScaleList(scale, x, y))
        ZKCanvasPatternMakeWithScaledImage(image, x, y, result);
}

ZK_EXPORT void ZKCanvasPatternMakeWithRotatedImage(ZKValueRef image, float degrees, ZKValueRef* result)
{
    ZKCanvasPatternMakeWithTransformedImage(image, ZKGAffineTransformMakeRotation(degrees), result);
}

ZK_EXPORT void ZKCanvasPatternMakeWithTranslatedImage(ZKValueRef image, float x, float y, ZKValueRef* result)
{
    ZKCanvasPatternMakeWithTransformedImage(image, ZKGAffineTransformMakeTranslation(x, y), result);
}

ZK_EXPORT void ZKCanvasPatternMakeWithImageTranslatedWithList(ZKValueRef image, ZKProperListRef offset,
                                                              ZKValueRef* result)
{
    float x = 0;
    float y = 0;
    if (ZKCanvasReadTranslationList(offset, x, y))
        ZKCanvasPatternMakeWithTranslatedImage(image, x, y, result);
}

ZK_EXPORT void ZKCanvasPatternGetImage(ZKValueRef pattern, ZKValueRef* result)
{
    // The caller gets a reference of its own, so the image can outlive the pattern.
    if (ZKCanvasExpect(pattern, ZKCanvasType::Pattern))
        *result = ZKValueRetain(ZKCanvasPatternOf(pattern).image);
}

ZK_EXPORT void ZKCanvasPatternGetTransform(ZKValueRef pattern, ZKValueRef* result)
{
    if (ZKCanvasExpect(pattern, ZKCanvasType::Pattern))
        *result = ZKValueRetain(ZKCanvasPatternOf(pattern).transform);
}

ZK_EXPORT void ZKCanvasPatternSetImage(ZKValueRef image, ZKValueRef* pattern)
{
    // The pattern must be checked before its record is read for the old transform. The new image
    // is checked later, in makePattern.
    if (ZKCanvasExpect(*pattern, ZKCanvasType::Pattern))
        replacePattern(pattern, image, ZKCanvasPatternOf(*pattern).transform);
}

ZK_EXPORT void ZKCanvasPatternSetTransform(ZKValueRef transform, ZKValueRef* pattern)
{
    // The transform needs its type check here because makePattern would accept any value that is
    // not null.
    if (ZKCanvasExpect(*pattern, ZKCanvasType::Pattern) && ZKCanvasExpect(transform, ZKCanvasType::Transform))
        replacePattern(pattern, ZKCanvasPatternOf(*pattern).image, transform);
}

ZK_EXPORT void ZKCanvasPatternTransform(ZKValueRef* pattern, ZKValueRef transform)
{
    // PatternVerbs and GradientVerbs are one shared template, bound to transformPattern and
    // transformGradient, so a change to that template affects both kinds of paint.
    PatternVerbs::transform(pattern, transform);
}

ZK_EXPORT void ZKCanvasPatternScale(ZKValueRef* pattern, float x, float y)
{
    PatternVerbs::scale(pattern, x, y);
}

ZK_EXPORT void ZKCanvasPatternScaleWithList(ZKValueRef* pattern, ZKProperListRef scale)
{
    PatternVerbs::scaleWithList(pattern, scale);
}

ZK_EXPORT void ZKCanvasPatternRotate(ZKValueRef* pattern, float degrees)
{
    PatternVerbs::rotate(pattern, degrees);
}

ZK_EXPORT void ZKCanvasPatternTranslate(ZKValueRef* pattern, float x, float y)
{
    PatternVerbs::translate(pattern, x, y);
}

ZK_EXPORT void ZKCanvasPatternTranslateWithList(ZKValueRef* pattern, ZKProperListRef offset)
{
    PatternVerbs::translateWithList(pattern, offset);
}

// Gradient stops: the offset is held to 0..1 only when the stop goes into a ramp.

ZK_EXPORT void ZKCanvasGradientStopMake(float offset, ZKValueRef color, ZKValueRef* result)
{
    // Unlike the members of pattern and gradient records, the color is passed to the create call
    // without a retain.
    if (ZKCanvasExpect(color, ZKCanvasType::Color))
        ZKCanvasGradientStopCreate(offset, color, *result);
}

ZK_EXPORT void ZKCanvasGradientStopGetOffset(ZKValueRef stop, float* result)
{
    if (ZKCanvasExpect(stop, ZKCanvasType::GradientStop))
        *result = ZKCanvasGradientStopOf(stop).offset;
}

ZK_EXPORT void ZKCanvasGradientStopSetOffset(float offset, ZKValueRef* stop)
{
    ZKValueRef made = nullptr;
    // The order of the conditions matters: the old color may be read only once the value is known
    // to be a gradient stop.
    if (ZKCanvasExpect(*stop, ZKCanvasType::GradientStop) &&
        ZKCanvasGradientStopCreate(offset, ZKCanvasGradientStopOf(*stop).color, made))
        ZKCanvasReplace(stop, made);
}

ZK_EXPORT void ZKCanvasGradientStopGetColor(ZKValueRef stop, ZKValueRef* result)
{
    if (ZKCanvasExpect(stop, ZKCanvasType::GradientStop))
        *result = ZKValueRetain(ZKCanvasGradientStopOf(stop).color);
}

ZK_EXPORT void ZKCanvasGradientStopSetColor(ZKValueRef color, ZKValueRef* stop)
{
    ZKValueRef made = nullptr;
    // Both values are checked before the old offset is read, and the offset is carried over
    // unchanged.
    if (ZKCanvasExpect(*stop, ZKCanvasType::GradientStop) && ZKCanvasExpect(color, ZKCanvasType::Color) &&
        ZKCanvasGradientStopCreate(ZKCanvasGradientStopOf(*stop).offset, color, made))
        ZKCanvasReplace(stop, made);
}

// Gradients

ZK_EXPORT void ZKCanvasGradientMakeWithRamp(int32_t type, ZKProperListRef ramp, ZKValueRef* result)
{
    // The ramp is checked before anything is retained, so returning here leaves no reference
    // behind.
    if (!readRamp(ramp))
        return;
    // The record gets its own references to the ramp and the transform. The identity transform
    // puts from at (0, 0), to at (1, 0) and via at (0, 1) until they are set.
    ZKCanvasGradientCreate({uint32_t(type), ZKValueRetain(ramp), 0, 1, ZKValueRetain(ZKCanvasIdentityTransform()), 0},
                           *result);
}

ZK_EXPORT void ZKCanvasGradientEvaluateType(int32_t type, int32_t* result)
{
    *result = type;
}

ZK_EXPORT void ZKCanvasGradientGetRamp(ZKValueRef gradient, ZKProperListRef* result)
{
    if (ZKCanvasExpect(gradient, ZKCanvasType::Gradient))
        *result = ZKValueRetain(ZKCanvasGradientOf(gradient).ramp);
}

ZK_EXPORT void ZKCanvasGradientSetRamp(ZKProperListRef ramp, ZKValueRef* gradient)
{
    changeGradient(gradient, [&](ZKCanvasGradientRecord& record) {
        // The record is only a copy, so a ramp that readRamp refuses is dropped along with it and
        // the gradient keeps its old one.
        record.ramp = ramp;
        return readRamp(ramp);
    });
}

ZK_EXPORT void ZKCanvasGradientGetTypeAsString(ZKValueRef gradient, ZKStringRef* result)
{
    // The record stores the type as an index into the GradientTypes names, which is turned back
    // into text here.
    if (ZKCanvasExpect(gradient, ZKCanvasType::Gradient))
        ZKCanvasNameOf(ZKCanvasNames::GradientTypes, ZKCanvasGradientOf(gradient).function, *result);
}

ZK_EXPORT void ZKCanvasGradientSetTypeAsString(ZKStringRef type, ZKValueRef* gradient)
{
    // The name is looked up before the gradient is touched, so an unknown name throws whatever the
    // gradient is.
    std::optional<uint32_t> index = ZKCanvasLookupName(ZKCanvasNames::GradientTypes, type);
    if (!index)
        return void(ZKCanvasThrow(ZKCanvasError::GradientType, nullptr));
    changeGradient(gradient, [&](ZKCanvasGradientRecord& record) {
        record.function = *index;
        return true;
    });
}

ZK_EXPORT void ZKCanvasGradientGetRepeat(ZKValueRef gradient, int32_t* result)
{
    if (ZKCanvasExpect(gradient, ZKCanvasType::Gradient))
        *result = ZKCanvasGradientOf(gradient).repeat;
}

ZK_EXPORT void ZKCanvasGradientSetRepeat(int32_t repeat, ZKValueRef* gradient)
{
    changeGradient(gradient, [&](ZKCanvasGradientRecord& record) {
        record.repeat = repeat;
        return true;
    });
}

ZK_EXPORT void ZKCanvasGradientGetWrap(ZKValueRef gradient, bool* result)
{
    if (ZKCanvasExpect(gradient, ZKCanvasType::Gradient))
        *result = (ZKCanvasGradientOf(gradient).flags & kZKCanvasGradientWrap) != 0;
}

ZK_EXPORT void ZKCanvasGradientSetWrap(bool wrap, ZKValueRef* gradient)
{
    changeGradient(gradient, [&](ZKCanvasGradientRecord& record) {
        // Only the wrap bit changes and the mirror bit is kept. The cast is needed because the bit
        // operators widen the flags to int.
        record.flags = uint8_t(wrap ? record.flags | kZKCanvasGradientWrap : record.flags & ~kZKCanvasGradientWrap);
        return true;
    });
}

ZK_EXPORT void ZKCanvasGradientGetMirror(ZKValueRef gradient, bool* result)
{
    if (ZKCanvasExpect(gradient, ZKCanvasType::Gradient))
        *result = (ZKCanvasGradientOf(gradient).flags & kZKCanvasGradientMirror) != 0;
}

ZK_EXPORT void ZKCanvasGradientSetMirror(bool mirror, ZKValueRef* gradient)
{
    changeGradient(gradient, [&](ZKCanvasGradientRecord& record) {
        // Works like the wrap setter, leaving the other flags alone.
        record.flags =
            uint8_t(mirror ? record.flags | kZKCanvasGradientMirror : record.flags & ~kZKCanvasGradientMirror);
        return true;
    });
}

ZK_EXPORT void ZKCanvasGradientGetFrom(ZKValueRef gradient, ZKValueRef* result)
{
    getGradientPoint(gradient, &GradientPoints::from, result);
}

ZK_EXPORT void ZKCanvasGradientGetTo(ZKValueRef gradient, ZKValueRef* result)
{
    getGradientPoint(gradient, &GradientPoints::to, result);
}

ZK_EXPORT void ZKCanvasGradientGetVia(ZKValueRef gradient, ZKValueRef* result)
{
    getGradientPoint(gradient, &GradientPoints::via, result);
}

ZK_EXPORT void ZKCanvasGradientSetFrom(ZKValueRef point, ZKValueRef* gradient)
{
    setGradientPoint(point, gradient, &GradientPoints::from);
}

ZK_EXPORT void ZKCanvasGradientSetTo(ZKValueRef point, ZKValueRef* gradient)
{
    setGradientPoint(point, gradient, &GradientPoints::to);
}

ZK_EXPORT void ZKCanvasGradientSetVia(ZKValueRef point, ZKValueRef* gradient)
{
    setGradientPoint(point, gradient, &GradientPoints::via);
}

ZK_EXPORT void ZKCanvasGradientGetTransform(ZKValueRef gradient, ZKValueRef* result)
{
    if (ZKCanvasExpect(gradient, ZKCanvasType::Gradient))
        *result = ZKValueRetain(ZKCanvasGradientOf(gradient).transform);
}

ZK_EXPORT void ZKCanvasGradientSetTransform(ZKValueRef transform, ZKValueRef* gradient)
{
    // changeGradient checks only the gradient, so the type of the transform has to be checked
    // before it goes into the record.
    if (!ZKCanvasExpect(transform, ZKCanvasType::Transform))
        return;
    changeGradient(gradient, [&](ZKCanvasGradientRecord& record) {
        record.transform = transform;
        return true;
    });
}

// The stop goes after every stop whose offset is lower or equal to its own.
ZK_EXPORT void ZKCanvasGradientAddStop(ZKValueRef stop, ZKValueRef* gradient)
{
    if (!ZKCanvasExpect(stop, ZKCanvasType::GradientStop))
        return;
    const float offset = ZKCanvasGradientStopOf(stop).offset;
    // The merged ramp does not pass through readRamp, so the range is tested here. As there, the
    // negated form also refuses NaN.
    if (!(offset >= 0 && offset <= 1))
        return void(ZKCanvasThrow(ZKCanvasError::GradientStopRange, nullptr));
    // Keeps the new list alive until changeGradient has retained it.
    ZKRef<ZKProperListRef> ramp;
    changeGradient(gradient, [&](ZKCanvasGradientRecord& record) {
        std::vector<ZKValueRef> stops;
        bool placed = false;
        for (ZKValueRef element : ZKProperListElements(record.ramp)) {
            if (!ZKCanvasValueIs(element, ZKCanvasType::GradientStop))
                return ZKErrorThrowGeneric(nullptr);
            // The stop goes in before the first higher one: adding 0.5 to 0, 0.5, 1 places it
            // between 0.5 and 1. Without the placed flag, adding 0.2 would insert it twice, before
            // 0.5 and again before 1.
            if (!placed && ZKCanvasGradientStopOf(element).offset > offset) {
                stops.push_back(stop);
                placed = true;
            }
            stops.push_back(element);
        }
        // No existing stop is higher, as when the new offset is 1, so the stop goes last.
        if (!placed)
            stops.push_back(stop);
        // The old stops keep their order around the new one, so a ramp that was sorted stays
        // sorted.
        if (!ZKProperListCreate(stops.data(), uint32_t(stops.size()), ramp.out()))
            return false;
        record.ramp = ramp;
        return true;
    });
}

ZK_EXPORT void ZKCanvasGradientTransform(ZKValueRef* gradient, ZKValueRef transform)
{
    GradientVerbs::transform(gradient, transform);
}

ZK_EXPORT void ZKCanvasGradientScale(ZKValueRef* gradient, float x, float y)
{
    GradientVerbs::scale(gradient, x, y);
}

ZK_EXPORT void ZKCanvasGradientScaleWithList(ZKValueRef* gradient, ZKProperListRef scale)
{
    GradientVerbs::scaleWithList(gradient, scale);
}

ZK_EXPORT void ZKCanvasGradientRotate(ZKValueRef* gradient, float degrees)
{
    GradientVerbs::rotate(gradient, degrees);
}

ZK_EXPORT void ZKCanvasGradientTranslate(ZKValueRef* gradient, float x, float y)
{
    GradientVerbs::translate(gradient, x, y);
}

ZK_EXPORT void ZKCanvasGradientTranslateWithList(ZKValueRef* gradient, ZKProperListRef offset)
{
    GradientVerbs::translateWithList(gradient, offset);
}
