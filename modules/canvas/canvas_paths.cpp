// Paths of the canvas module: made from shapes or from SVG path data, extended, transformed and written back as
// path data. A path value holds an immutable graphics path.
#include "foundation/error.h"
#include "foundation/memory.h"
#include "foundation/number.h"
#include "foundation/proper_list.h"
#include "foundation/string.h"
#include "graphics/geometry/box.h"
#include "graphics/geometry/path_store.h"
#include "graphics/geometry/vector_path.h"
#include "modules/canvas/canvas_functions.h"
#include "modules/canvas/canvas_values.h"
#include "modules/canvas/svg_path.h"

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Adds a shape to a new path and answers its value; an invalid path gives none, and no error.
template <typename Add>
void makePath(ZKValueRef* result, Add add)
{
    // The path belongs to this function and is let go on every way out, including when no value is
    // made from it.
    ZKGOwnedPath path;
    if (!ZKGPathCreateMutable(path.out()))
        return;
    add(path.get());
    // The add callback reports nothing, so validity is tested once after it has run. An invalid
    // path leaves the result unwritten.
    if (ZKGPathIsValid(path.get()))
        ZKCanvasPathCreate(path.get(), *result);
}

// Changes a copy of the in-out path; nothing changes when the copy becomes invalid.
template <typename Change>
void changePath(ZKValueRef* path, Change change)
{
    if (!ZKCanvasExpect(*path, ZKCanvasType::Path))
        return;
    ZKGOwnedPath copy;
    // The path inside a value is immutable and other holders may share it, so the change is made
    // on a mutable copy.
    ZKGPathMutableCopy(ZKCanvasPathOf(*path), copy.out());
    // The order counts: the copy must exist before it is tested, and must be valid before it is
    // changed. The callbacks in this code all return true, so the last validity test is what
    // catches an operation that spoiled the copy.
    if (!copy || !ZKGPathIsValid(copy.get()) || !change(copy.get()) || !ZKGPathIsValid(copy.get()))
        return;
    ZKValueRef made = nullptr;
    // The caller's reference moves to the new value only once that value has been made.
    if (ZKCanvasPathCreate(copy.get(), made))
        ZKCanvasReplace(path, made);
}

bool isPoint(ZKValueRef value)
{
    return ZKCanvasExpect(value, ZKCanvasType::Point);
}

// The first number is the x radius and the second the y radius, so a list of 30 and 20 gives width
// 30 and height 20. On failure the radii are not written, so callers may use them only after true.
bool readRadii(ZKProperListRef list, ZKGSize& radii)
{
    double numbers[2] = {};
    if (!ZKCanvasReadNumbers(list, numbers))
        return ZKCanvasThrow(ZKCanvasError::RadiiListFormat, nullptr);
    radii = {float(numbers[0]), float(numbers[1])};
    return true;
}

// Says how the curve is finished: an Arc stays open, a Sector is joined through the center, and a
// Segment is closed by a straight chord.
enum class ArcShape : uint8_t { Arc, Sector, Segment };

void makeArc(ZKValueRef center, ZKGSize radii, float start, float end, ArcShape shape, ZKValueRef* result)
{
    if (!isPoint(center))
        return;
    ZKGPoint middle = ZKCanvasPointOf(center);
    makePath(result, [&](ZKGPathRef path) {
        ZKGPathAddArc(path, middle, radii, 0, start, end);
        // A sector first draws a line from the end of the arc to the center; closing it then draws
        // the other side, back to where the arc began. A segment skips that line, so closing it
        // draws the chord.
        if (shape == ArcShape::Sector)
            ZKGPathLineTo(path, middle);
        if (shape != ArcShape::Arc)
            ZKGPathCloseSubpath(path);
    });
}

// A path has no transform of its own; its points are changed directly, so operations act in the
// order of the calls. Moving by (10, 0) and then scaling by 2 sends (1, 0) to (11, 0) and on to
// (22, 0), where a pattern would give (12, 0).
void transformPath(ZKValueRef* path, const ZKGAffineTransform& transform)
{
    changePath(path, [&](ZKGPathRef copy) {
        ZKGPathBeginAppend(copy)->transform(transform);
        return true;
    });
}

ZKGAffineTransform rotation(float degrees)
{
    // The angle is converted and its sine and cosine are taken in double, and only the results are
    // narrowed to float.
    const double radians = double(degrees) * M_PI / 180;
    const auto cosine = float(std::cos(radians));
    const auto sine = float(std::sin(radians));
    // Gives x' = x·cos − y·sin and y' = x·sin + y·cos, so 90 degrees sends (1, 0) to about (0, 1).
    // The last two entries are 0, so the turn is about the origin.
    return {cosine, sine, -sine, cosine, 0, 0};
}

// What was written just before a number. After a letter no separator is needed; after a number
// something must keep the two apart.
enum class Follows : bool { Number, Letter };

// "%f", with a space before every number but the first after a letter, unless its sign stands there.
// Numbers are written with six decimals; one that rounds to none of them is written without a sign, as it reads back.
void appendNumber(std::string& text, float value, Follows follows)
{
    const bool afterLetter = follows == Follows::Letter;
    constexpr double kHalfOfLastDecimal = 0.0000005;
    // Replaces tiny values and negative zero with a plain 0. Otherwise -0.0000001 would print as
    // "-0.000000", and its sign would also take the place of the separating space.
    const double shown = std::fabs(value) < kHalfOfLastDecimal ? 0 : double(value);
    // The longest finite float needs 39 digits before the point; with sign, point, six decimals
    // and the final null that makes 48 characters, so 64 is enough.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%f", shown);
    // A minus sign separates numbers by itself: 10 then -5 becomes "10.000000-5.000000", while 10
    // then 5 becomes "10.000000 5.000000".
    if (!afterLetter && buffer[0] != '-' && !std::isnan(value))
        text += ' ';
    text += buffer;
}

// The letters are all capitals because the stored points are absolute; in SVG path data small
// letters mean relative coordinates.
char letterOf(ZKGPathCommand command)
{
    switch (command) {
    case ZKGPathCommand::MoveTo:
        return 'M';
    case ZKGPathCommand::LineTo:
        return 'L';
    case ZKGPathCommand::QuadraticTo:
        return 'Q';
    case ZKGPathCommand::CubicTo:
        return 'C';
    case ZKGPathCommand::CloseSubpath:
        return 'Z';
    // The end marker has no letter in path data, so it leaves the switch and gives 0.
    case ZKGPathCommand::End:
        break;
    }
    return 0;
}

} // namespace

bool ZKCanvasPathWriteInstructions(ZKGPathRef path, ZKStringRef& result)
{
    std::string text;
    // Starts without a value, so the first command differs from it and gets its letter.
    std::optional<ZKGPathCommand> last;
    path->store.forEach([&](ZKGPathCommand command, const ZKGPoint* points) {
        // A move that follows a move takes its letter again: numbers after a move would draw a line.
        Follows follows = command != last || command == ZKGPathCommand::MoveTo ? Follows::Letter : Follows::Number;
        // A repeated command leaves its letter out. A move to (0, 0) with lines to (10, 0) and
        // (10, -5) gives "M0.000000 0.000000L10.000000 0.000000 10.000000-5.000000".
        if (follows == Follows::Letter)
            text += letterOf(command);
        last = command;
        for (uint32_t index = 0; index < ZKGPathCommandGetPointCount(command); ++index) {
            appendNumber(text, points[index].x, follows);
            appendNumber(text, points[index].y, Follows::Number);
            // Only the first number of a command can stand right after a letter; the later points
            // of a curve need their separator.
            follows = Follows::Number;
        }
    });
    return ZKStringCreateWithNativeChars(reinterpret_cast<const ZKNativeChar*>(text.data()), uint32_t(text.size()),
                                         result);
}

// Adds a reference to the value from ZKCanvasEmptyPath instead of building a path. Later drawing
// works on a copy, so that value is not altered by it.
ZK_EXPORT void ZKCanvasPathMakeEmpty(ZKValueRef* result)
{
    *result = ZKValueRetain(ZKCanvasEmptyPath());
}

ZK_EXPORT void ZKCanvasPathMakeWithInstructionsAsString(ZKStringRef instructions, ZKValueRef* result)
{
    ZKGOwnedPath path;
    // The instructions are read straight into the new path. If that fails, the part already built
    // is dropped with it and the result is not written.
    if (!ZKGPathCreateMutable(path.out()) || !ZKCanvasPathBuildFromInstructions(instructions, path.get()))
        return;
    if (ZKGPathIsValid(path.get()))
        ZKCanvasPathCreate(path.get(), *result);
}

ZK_EXPORT void ZKCanvasPathMakeWithRectangle(ZKValueRef rectangle, ZKValueRef* result)
{
    // The rectangle is checked before makePath, because the callback reads it without a test of
    // its own.
    if (!ZKCanvasExpect(rectangle, ZKCanvasType::Rectangle))
        return;
    makePath(result, [&](ZKGPathRef path) { ZKGPathAddRectangle(path, ZKCanvasRectangleOf(rectangle)); });
}

ZK_EXPORT void ZKCanvasPathMakeWithRoundedRectangleWithRadii(ZKValueRef rectangle, float x, float y, ZKValueRef* result)
{
    if (!ZKCanvasExpect(rectangle, ZKCanvasType::Rectangle))
        return;
    makePath(result, [&](ZKGPathRef path) {
        ZKGPathAddRoundedRectangle(path, ZKCanvasRectangleOf(rectangle), {x, y});
    });
}

ZK_EXPORT void ZKCanvasPathMakeWithRoundedRectangle(ZKValueRef rectangle, float radius, ZKValueRef* result)
{
    ZKCanvasPathMakeWithRoundedRectangleWithRadii(rectangle, radius, radius, result);
}

ZK_EXPORT void ZKCanvasPathMakeWithRoundedRectangleWithRadiiAsList(ZKValueRef rectangle, ZKProperListRef radii,
                                                                   ZKValueRef* result)
{
    ZKGSize size;
    // The size has no values until readRadii succeeds, so it is read only inside this branch.
    if (readRadii(radii, size))
        ZKCanvasPathMakeWithRoundedRectangleWithRadii(rectangle, size.width, size.height, result);
}

ZK_EXPORT void ZKCanvasPathMakeWithEllipse(ZKValueRef center, float x, float y, ZKValueRef* result)
{
    if (isPoint(center))
        makePath(result, [&](ZKGPathRef path) { ZKGPathAddEllipse(path, ZKCanvasPointOf(center), {x, y}, 0); });
}

ZK_EXPORT void ZKCanvasPathMakeWithEllipseWithRadiiAsList(ZKValueRef center, ZKProperListRef radii, ZKValueRef* result)
{
    ZKGSize size;
    if (readRadii(radii, size))
        ZKCanvasPathMakeWithEllipse(center, size.width, size.height, result);
}

ZK_EXPORT void ZKCanvasPathMakeWithCircle(ZKValueRef center, float radius, ZKValueRef* result)
{
    // A circle is an ellipse with equal radii, and the check of the center is left to the ellipse
    // function.
    ZKCanvasPathMakeWithEllipse(center, radius, radius, result);
}

ZK_EXPORT void ZKCanvasPathMakeWithLine(ZKValueRef from, ZKValueRef to, ZKValueRef* result)
{
    if (isPoint(from) && isPoint(to))
        makePath(result, [&](ZKGPathRef path) { ZKGPathAddLine(path, ZKCanvasPointOf(from), ZKCanvasPointOf(to)); });
}

ZK_EXPORT void ZKCanvasPathMakeWithPoints(bool closed, ZKProperListRef points, ZKValueRef* result)
{
    std::vector<ZKGPoint> corners;
    // All elements are checked and collected before a path is created, so one that is not a point
    // throws without leaving a half-built shape.
    for (ZKValueRef element : ZKProperListElements(points)) {
        if (!ZKCanvasValueIs(element, ZKCanvasType::Point))
            return void(ZKCanvasThrow(ZKCanvasError::PathPointListFormat, nullptr));
        corners.push_back(ZKCanvasPointOf(element));
    }
    makePath(result, [&](ZKGPathRef path) {
        // With no points neither function is called and the path stays empty; the validity test in
        // makePath then decides whether a value is made.
        if (corners.empty())
            return;
        (closed ? ZKGPathAddPolygon : ZKGPathAddPolyline)(path, corners.data(), uint32_t(corners.size()));
    });
}

ZK_EXPORT void ZKCanvasPathMakeWithArcWithRadius(ZKValueRef center, float radius, float start, float end,
                                                 ZKValueRef* result)
{
    // A single radius is used for both axes, so this arc is part of a circle.
    makeArc(center, {radius, radius}, start, end, ArcShape::Arc, result);
}

ZK_EXPORT void ZKCanvasPathMakeWithArcWithRadiiAsList(ZKValueRef center, ZKProperListRef radii, float start, float end,
                                                      ZKValueRef* result)
{
    ZKGSize size;
    if (readRadii(radii, size))
        makeArc(center, size, start, end, ArcShape::Arc, result);
}

ZK_EXPORT void ZKCanvasPathMakeWithSectorWithRadius(ZKValueRef center, float radius, float start, float end,
                                                    ZKValueRef* result)
{
    makeArc(center, {radius, radius}, start, end, ArcShape::Sector, result);
}

ZK_EXPORT void ZKCanvasPathMakeWithSectorWithRadiiAsList(ZKValueRef center, ZKProperListRef radii, float start,
                                                         float end, ZKValueRef* result)
{
    ZKGSize size;
    if (readRadii(radii, size))
        makeArc(center, size, start, end, ArcShape::Sector, result);
}

ZK_EXPORT void ZKCanvasPathMakeWithSegmentWithRadius(ZKValueRef center, float radius, float start, float end,
                                                     ZKValueRef* result)
{
    makeArc(center, {radius, radius}, start, end, ArcShape::Segment, result);
}

ZK_EXPORT void ZKCanvasPathMakeWithSegmentWithRadiiAsList(ZKValueRef center, ZKProperListRef radii, float start,
                                                          float end, ZKValueRef* result)
{
    ZKGSize size;
    if (readRadii(radii, size))
        makeArc(center, size, start, end, ArcShape::Segment, result);
}

ZK_EXPORT void ZKCanvasPathGetBoundingBox(ZKValueRef path, ZKValueRef* result)
{
    if (!ZKCanvasExpect(path, ZKCanvasType::Path))
        return;
    ZKGRectangle bounds;
    // The box is read only when the call succeeds; otherwise the result is left as it was.
    if (ZKGPathGetBoundingBox(ZKCanvasPathOf(path), bounds))
        ZKCanvasRectangleCreate(bounds, *result);
}

ZK_EXPORT void ZKCanvasPathGetInstructionsAsString(ZKValueRef path, ZKStringRef* result)
{
    if (!ZKCanvasExpect(path, ZKCanvasType::Path))
        return;
    ZKCanvasPathWriteInstructions(ZKCanvasPathOf(path), *result);
}

ZK_EXPORT void ZKCanvasPathTransform(ZKValueRef* path, ZKValueRef transform)
{
    if (!ZKCanvasExpect(transform, ZKCanvasType::Transform))
        return;
    transformPath(path, ZKCanvasTransformOf(transform));
}

ZK_EXPORT void ZKCanvasPathScale(ZKValueRef* path, float x, float y)
{
    // The scale is about the origin, so a shape that lies away from it also moves: factors 2 and 3
    // send (10, 10) to (20, 30).
    transformPath(path, {x, 0, 0, y, 0, 0});
}

ZK_EXPORT void ZKCanvasPathScaleWithList(ZKValueRef* path, ZKProperListRef scale)
{
    double factors[2] = {};
    size_t count = 0;
    // One or two factors are accepted, and the count tells afterwards which form was given.
    if (!ZKCanvasReadNumbersInRange(scale, 1, 2, factors, count))
        return void(ZKCanvasThrow(ZKCanvasError::ScaleListFormat, nullptr));
    // A single factor serves both axes: a list of 2 scales by 2 and 2, and a list of 2 and 3
    // scales x by 2 and y by 3.
    ZKCanvasPathScale(path, float(factors[0]), float(count == 2 ? factors[1] : factors[0]));
}

ZK_EXPORT void ZKCanvasPathRotate(ZKValueRef* path, float degrees)
{
    transformPath(path, rotation(degrees));
}

ZK_EXPORT void ZKCanvasPathTranslate(ZKValueRef* path, float x, float y)
{
    // The linear part is the identity, so the offset is simply added to each point.
    transformPath(path, {1, 0, 0, 1, x, y});
}

ZK_EXPORT void ZKCanvasPathTranslateWithList(ZKValueRef* path, ZKProperListRef offset)
{
    double numbers[2] = {};
    if (!ZKCanvasReadNumbers(offset, numbers))
        return void(ZKCanvasThrow(ZKCanvasError::TranslationListFormat, nullptr));
    ZKCanvasPathTranslate(path, float(numbers[0]), float(numbers[1]));
}

ZK_EXPORT void ZKCanvasPathAddPath(ZKValueRef added, ZKValueRef* path)
{
    if (!ZKCanvasExpect(added, ZKCanvasType::Path))
        return;
    // The added path is read while only the copy grows, so a path can also be added to itself.
    changePath(path, [&](ZKGPathRef copy) {
        ZKGPathAddPath(copy, ZKCanvasPathOf(added));
        return true;
    });
}

ZK_EXPORT void ZKCanvasPathMoveTo(ZKValueRef point, ZKValueRef* path)
{
    // The comma operator drops whatever the move returns and answers true, leaving the verdict to
    // the validity test in changePath. The line, curve and close functions do the same.
    if (isPoint(point))
        changePath(path, [&](ZKGPathRef copy) { return ZKGPathMoveTo(copy, ZKCanvasPointOf(point)), true; });
}

ZK_EXPORT void ZKCanvasPathLineTo(ZKValueRef point, ZKValueRef* path)
{
    if (isPoint(point))
        changePath(path, [&](ZKGPathRef copy) { return ZKGPathLineTo(copy, ZKCanvasPointOf(point)), true; });
}

ZK_EXPORT void ZKCanvasPathCurveThroughPoint(ZKValueRef control, ZKValueRef end, ZKValueRef* path)
{
    // Both points are checked before the path is copied. The control point shapes the curve, which
    // ends at the second point.
    if (isPoint(control) && isPoint(end))
        changePath(path, [&](ZKGPathRef copy) {
            return ZKGPathQuadraticTo(copy, ZKCanvasPointOf(control), ZKCanvasPointOf(end)), true;
        });
}

ZK_EXPORT void ZKCanvasPathCurveThroughPoints(ZKValueRef first, ZKValueRef second, ZKValueRef end, ZKValueRef* path)
{
    if (isPoint(first) && isPoint(second) && isPoint(end))
        changePath(path, [&](ZKGPathRef copy) {
            return ZKGPathCubicTo(copy, ZKCanvasPointOf(first), ZKCanvasPointOf(second), ZKCanvasPointOf(end)), true;
        });
}

ZK_EXPORT void ZKCanvasPathClosePath(ZKValueRef* path)
{
    changePath(path, [](ZKGPathRef copy) { return ZKGPathCloseSubpath(copy), true; });
}

ZK_EXPORT void ZKCanvasPathEllipticArcToWithFlagsWithRadiiAsList(ZKValueRef end, ZKProperListRef radii, float rotation,
                                                                 bool largeArc, bool sweep, ZKValueRef* path)
{
    if (!isPoint(end))
        return;
    // changePath makes this check as well, but doing it here means a value that is not a path
    // stops the call before the radii list is read and can throw.
    if (!ZKCanvasExpect(*path, ZKCanvasType::Path))
        return;
    ZKGSize size;
    if (!readRadii(radii, size))
        return;
    changePath(path, [&](ZKGPathRef copy) {
        return ZKGPathEllipticArcToWithFlags(copy, {.largeArc = largeArc, .sweep = sweep}, size, rotation,
                                             ZKCanvasPointOf(end)),
               true;
    });
}

ZK_EXPORT void ZKCanvasPathArcTo(ZKValueRef tangent, ZKValueRef end, float radius, ZKValueRef* path)
{
    if (isPoint(tangent) && isPoint(end))
        changePath(path, [&](ZKGPathRef copy) {
            ZKGPathArcTo(copy, ZKCanvasPointOf(tangent), ZKCanvasPointOf(end), radius);
            return true;
        });
}

// Without flags the arc is the shorter of the two that join the points, drawn clockwise.
ZK_EXPORT void ZKCanvasPathEllipticArcToWithRadiiAsList(ZKValueRef end, ZKProperListRef radii, float rotation,
                                                        ZKValueRef* path)
{
    ZKCanvasPathEllipticArcToWithFlagsWithRadiiAsList(end, radii, rotation, false, true, path);
}

ZK_EXPORT void ZKCanvasPathGetSubpaths(int32_t first, int32_t last, ZKValueRef path, ZKValueRef* result)
{
    if (!ZKCanvasExpect(path, ZKCanvasType::Path))
        return;
    // The chosen subpaths are gathered in a new path, so the source value is not changed.
    ZKGOwnedPath subpaths;
    if (ZKGPathGetSubpaths(ZKCanvasPathOf(path), first, last, subpaths.out()))
        ZKCanvasPathCreate(subpaths.get(), *result);
}

ZK_EXPORT void ZKCanvasPathGetSubpath(int32_t index, ZKValueRef path, ZKValueRef* result)
{
    // Passing the same index as first and last asks for a range of one, which relies on the last
    // index being included.
    ZKCanvasPathGetSubpaths(index, index, path, result);
}
