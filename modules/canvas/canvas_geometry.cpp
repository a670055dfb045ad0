// Rectangles, points, colours and solid paints of the canvas module, and their list forms.
#include "foundation/error.h"
#include "foundation/proper_list.h"
#include "modules/canvas/canvas_functions.h"
#include "modules/canvas/canvas_values.h"

namespace {

// Replaces the in-out rectangle with one changed by `change`; the reference stays when nothing changed.
template <typename Change>
void updateRectangle(ZKValueRef* rectangle, Change change)
{
    // Stops before the value is read as a rectangle, so change never runs on a value of another
    // type.
    if (!ZKCanvasExpect(*rectangle, ZKCanvasType::Rectangle))
        return;
    // This is a local copy: change can alter it freely while other holders of the old value still
    // see the old numbers.
    ZKGRectangle rect = ZKCanvasRectangleOf(*rectangle);
    change(rect);
    ZKValueRef made = nullptr;
    if (ZKCanvasRectangleCreate(rect, made))
        ZKCanvasReplace(rectangle, made);
}

// The counterpart of updateRectangle for points, with the same steps: check the type, change a
// copy, make a new value and swap it in only if that succeeded.
template <typename Change>
void updatePoint(ZKValueRef* point, Change change)
{
    if (!ZKCanvasExpect(*point, ZKCanvasType::Point))
        return;
    ZKGPoint record = ZKCanvasPointOf(*point);
    change(record);
    ZKValueRef made = nullptr;
    if (ZKCanvasPointCreate(record, made))
        ZKCanvasReplace(point, made);
}

// A colour setter whose component is already the value leaves the reference as it is.
void updateColor(ZKValueRef* color, float ZKCanvasColor::*component, float value)
{
    if (!ZKCanvasExpect(*color, ZKCanvasType::Color))
        return;
    ZKCanvasColor record = ZKCanvasColorOf(*color);
    // The comparison is exact, so the slightest difference makes a new colour. NaN equals nothing,
    // itself included, so setting it makes a new colour each time.
    if (record.*component == value)
        return;
    record.*component = value;
    ZKValueRef made = nullptr;
    if (ZKCanvasColorCreate(record, made))
        ZKCanvasReplace(color, made);
}

// Callers write readRectangle<float> because Value cannot be deduced from a lambda. The lambdas
// also have to stay without captures, or they would not convert to the function pointer. The
// return value tells whether result was written.
template <typename Value>
bool readRectangle(ZKValueRef rectangle, Value (*read)(const ZKGRectangle&), Value* result)
{
    if (!ZKCanvasExpect(rectangle, ZKCanvasType::Rectangle))
        return false;
    *result = read(ZKCanvasRectangleOf(rectangle));
    return true;
}

// The 0 for a wrong type goes straight into the getters' results, so a caller tells it from a real
// 0 by the pending error.
float colorComponent(ZKValueRef color, float ZKCanvasColor::*component)
{
    if (!ZKCanvasExpect(color, ZKCanvasType::Color))
        return 0;
    return ZKCanvasColorOf(color).*component;
}

} // namespace

ZK_EXPORT void ZKCanvasRectangleMakeWithLTRB(float left, float top, float right, float bottom, ZKValueRef* result)
{
    // Edges become an origin and a size: 10, 20, 110, 70 is stored as {10, 20, 100, 50}. The edges
    // are not put in order, so a left of 110 with a right of 10 gives a width of -100.
    ZKCanvasRectangleCreate({left, top, right - left, bottom - top}, *result);
}

ZK_EXPORT void ZKCanvasRectangleMakeWithList(ZKProperListRef list, ZKValueRef* result)
{
    // No count is passed along, so the length of this array states how many numbers are wanted.
    double numbers[4] = {};
    if (!ZKCanvasReadNumbers(list, numbers))
        return void(ZKCanvasThrow(ZKCanvasError::RectangleListFormat, nullptr));
    // The numbers are read as doubles and narrowed here; a float holds whole numbers exactly only
    // up to 16777216, so 16777217 becomes 16777216.
    ZKCanvasRectangleMakeWithLTRB(float(numbers[0]), float(numbers[1]), float(numbers[2]), float(numbers[3]), result);
}

ZK_EXPORT void ZKCanvasRectangleGetLeft(ZKValueRef rectangle, float* result)
{
    readRectangle<float>(
        rectangle, [](const ZKGRectangle& rect) { return rect.x; }, result);
}

ZK_EXPORT void ZKCanvasRectangleGetTop(ZKValueRef rectangle, float* result)
{
    readRectangle<float>(
        rectangle, [](const ZKGRectangle& rect) { return rect.y; }, result);
}

ZK_EXPORT void ZKCanvasRectangleGetRight(ZKValueRef rectangle, float* result)
{
    // Computed on each call, so after setting the right edge the answer can differ from the value
    // set by a rounding step.
    readRectangle<float>(
        rectangle, [](const ZKGRectangle& rect) { return rect.x + rect.width; }, result);
}

ZK_EXPORT void ZKCanvasRectangleGetBottom(ZKValueRef rectangle, float* result)
{
    readRectangle<float>(
        rectangle, [](const ZKGRectangle& rect) { return rect.y + rect.height; }, result);
}

ZK_EXPORT void ZKCanvasRectangleGetWidth(ZKValueRef rectangle, float* result)
{
    // The stored width as it is, which is negative when the rectangle was made with its right edge
    // left of its left one.
    readRectangle<float>(
        rectangle, [](const ZKGRectangle& rect) { return rect.width; }, result);
}

ZK_EXPORT void ZKCanvasRectangleGetHeight(ZKValueRef rectangle, float* result)
{
    readRectangle<float>(
        rectangle, [](const ZKGRectangle& rect) { return rect.height; }, result);
}

// Left and top move the rectangle; so do right and bottom, keeping the size. Width and height keep the origin.
ZK_EXPORT void ZKCanvasRectangleSetLeft(float value, ZKValueRef* rectangle)
{
    updateRectangle(rectangle, [&](ZKGRectangle& rect) { rect.x = value; });
}

ZK_EXPORT void ZKCanvasRectangleSetTop(float value, ZKValueRef* rectangle)
{
    updateRectangle(rectangle, [&](ZKGRectangle& rect) { rect.y = value; });
}

ZK_EXPORT void ZKCanvasRectangleSetRight(float value, ZKValueRef* rectangle)
{
    // With {10, 20, 100, 50}, a right edge of 150 gives x 50 and leaves the width at 100.
    updateRectangle(rectangle, [&](ZKGRectangle& rect) { rect.x = value - rect.width; });
}

ZK_EXPORT void ZKCanvasRectangleSetBottom(float value, ZKValueRef* rectangle)
{
    // With {10, 20, 100, 50}, a bottom of 100 gives y 50 and leaves the height at 50.
    updateRectangle(rectangle, [&](ZKGRectangle& rect) { rect.y = value - rect.height; });
}

ZK_EXPORT void ZKCanvasRectangleSetWidth(float value, ZKValueRef* rectangle)
{
    // With x 10 and width 100, a new width of 30 brings the right edge from 110 to 40.
    updateRectangle(rectangle, [&](ZKGRectangle& rect) { rect.width = value; });
}

ZK_EXPORT void ZKCanvasRectangleSetHeight(float value, ZKValueRef* rectangle)
{
    updateRectangle(rectangle, [&](ZKGRectangle& rect) { rect.height = value; });
}

ZK_EXPORT void ZKCanvasPointMake(float x, float y, ZKValueRef* result)
{
    ZKCanvasPointCreate({x, y}, *result);
}

ZK_EXPORT void ZKCanvasPointMakeWithList(ZKProperListRef list, ZKValueRef* result)
{
    double numbers[2] = {};
    if (!ZKCanvasReadNumbers(list, numbers))
        return void(ZKCanvasThrow(ZKCanvasError::PointListFormat, nullptr));
    ZKCanvasPointMake(float(numbers[0]), float(numbers[1]), result);
}

ZK_EXPORT void ZKCanvasPointGetX(ZKValueRef point, float* result)
{
    // A wrong type leaves result as the caller had it, so it should hold a value before the call
    // if it is read afterwards.
    if (!ZKCanvasExpect(point, ZKCanvasType::Point))
        return;
    *result = ZKCanvasPointOf(point).x;
}

ZK_EXPORT void ZKCanvasPointGetY(ZKValueRef point, float* result)
{
    if (!ZKCanvasExpect(point, ZKCanvasType::Point))
        return;
    *result = ZKCanvasPointOf(point).y;
}

ZK_EXPORT void ZKCanvasPointSetX(float value, ZKValueRef* point)
{
    updatePoint(point, [&](ZKGPoint& record) { record.x = value; });
}

ZK_EXPORT void ZKCanvasPointSetY(float value, ZKValueRef* point)
{
    updatePoint(point, [&](ZKGPoint& record) { record.y = value; });
}

// Colours are not clamped: the range that the list's message names is not checked.
ZK_EXPORT void ZKCanvasColorMakeRGBA(float red, float green, float blue, float alpha, ZKValueRef* result)
{
    ZKCanvasColorCreate({red, green, blue, alpha}, *result);
}

ZK_EXPORT void ZKCanvasColorMakeWithList(ZKProperListRef list, ZKValueRef* result)
{
    // The last entry is the alpha used when the list has only three numbers: 1, 0.5, 0 becomes {1,
    // 0.5, 0, 1}.
    double numbers[4] = {0, 0, 0, 1};
    size_t count = 0;
    // Three and four are the least and greatest lengths accepted. The count is not needed
    // afterwards, as the preset alpha covers the shorter form.
    if (!ZKCanvasReadNumbersInRange(list, 3, 4, numbers, count))
        return void(ZKCanvasThrow(ZKCanvasError::ColorListFormat, nullptr));
    ZKCanvasColorMakeRGBA(float(numbers[0]), float(numbers[1]), float(numbers[2]), float(numbers[3]), result);
}

ZK_EXPORT void ZKCanvasColorGetRed(ZKValueRef color, float* result)
{
    *result = colorComponent(color, &ZKCanvasColor::red);
}

ZK_EXPORT void ZKCanvasColorGetGreen(ZKValueRef color, float* result)
{
    *result = colorComponent(color, &ZKCanvasColor::green);
}

ZK_EXPORT void ZKCanvasColorGetBlue(ZKValueRef color, float* result)
{
    *result = colorComponent(color, &ZKCanvasColor::blue);
}

ZK_EXPORT void ZKCanvasColorGetAlpha(ZKValueRef color, float* result)
{
    *result = colorComponent(color, &ZKCanvasColor::alpha);
}

ZK_EXPORT void ZKCanvasColorSetRed(float value, ZKValueRef* color)
{
    updateColor(color, &ZKCanvasColor::red, value);
}

ZK_EXPORT void ZKCanvasColorSetGreen(float value, ZKValueRef* color)
{
    updateColor(color, &ZKCanvasColor::green, value);
}

ZK_EXPORT void ZKCanvasColorSetBlue(float value, ZKValueRef* color)
{
    updateColor(color, &ZKCanvasColor::blue, value);
}

ZK_EXPORT void ZKCanvasColorSetAlpha(float value, ZKValueRef* color)
{
    updateColor(color, &ZKCanvasColor::alpha, value);
}

ZK_EXPORT void ZKCanvasSolidPaintMakeWithColor(ZKValueRef color, ZKValueRef* result)
{
    // Keeps values of other types out of a paint, so what ZKCanvasSolidPaintGetColor hands out can
    // be used as a colour.
    if (!ZKCanvasExpect(color, ZKCanvasType::Color))
        return;
    ZKCanvasSolidPaintCreate(color, *result);
}

// The colour is retained because the paint keeps its own reference while the caller gets another.
ZK_EXPORT void ZKCanvasSolidPaintGetColor(ZKValueRef paint, ZKValueRef* result)
{
    if (!ZKCanvasExpect(paint, ZKCanvasType::SolidPaint))
        return;
    *result = ZKValueRetain(ZKCanvasSolidPaintColorOf(paint));
}

ZK_EXPORT void ZKCanvasSolidPaintSetColor(ZKValueRef color, ZKValueRef* paint)
{
    // Both types are checked before anything is made. The colour comes first, so when both are
    // wrong only the colour's check runs.
    if (!ZKCanvasExpect(color, ZKCanvasType::Color) || !ZKCanvasExpect(*paint, ZKCanvasType::SolidPaint))
        return;
    ZKValueRef made = nullptr;
    // The new paint is built from the colour alone; nothing is carried over from the old one,
    // which stays in place if creation fails.
    if (ZKCanvasSolidPaintCreate(color, made))
        ZKCanvasReplace(paint, made);
}
