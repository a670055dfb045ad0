// Calls into the canvas module as builder-language code makes them, and the values the canvas tests build.
#pragma once

#include "foundation/array.h"
#include "foundation/data.h"
#include "foundation/list.h"
#include "foundation/number.h"
#include "foundation/proper_list.h"
#include "graphics/context/context.h"
#include "modules/canvas/canvas_surface.h"
#include "tests/script/stdlib_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace canvas_calls {

using namespace script_support;

// A call's out arguments, or the message of its error.
struct Called {
    // One entry for each argument, in order, as the handler left it. A changed argument is found
    // where it was passed: the path that ZKCanvasPathScale changes is values[0].
    std::vector<ZKRef<ZKValueRef>> values;
    ZKRef<ZKValueRef> result;
    // Empty after a call that succeeded.
    std::string error;

    // Borrowed from this object, and needs at least one argument. In bytesOf(call(...).last()) the
    // temporary lives until the bytes are copied; a pointer kept longer than its Called would
    // dangle.
    ZKValueRef last() const { return values.back().get(); }
    // A string as it is, any other value as it describes itself.
    std::string shown(size_t index) const
    {
        // A null entry gives a null string here and ends as "?" below.
        if (ZKStringRef string = values[index] ? ZKValueAs<ZKStringRef>(values[index]) : nullptr)
            return ZKStringToStdNative(string);
        ZKRef<ZKStringRef> description;
        return values[index] && ZKValueCopyDescription(values[index], description.out())
                   ? ZKStringToStdNative(description)
                   : "?";
    }
    // Suits handlers whose out or changed argument comes last. With no arguments the index would
    // wrap around.
    std::string shownLast() const { return shown(values.size() - 1); }
};

// Takes the references of the arguments; a null argument is an out slot.
inline Called call(const char* handler, std::vector<ZKValueRef> arguments)
{
    for (ZKValueRef& argument : arguments) {
        // Retained because the loop after the call adopts every slot, the filled ones included.
        if (!argument)
            argument = ZKValueRetain(kZKNull);
    }
    Called called;
    if (!callBuiltin("com.vexel.canvas", handler, arguments, called.result.out()))
        called.error = takeError();
    // Done after failures too, so the caller never releases what it passed.
    for (ZKValueRef argument : arguments)
        called.values.push_back(ZKRef<ZKValueRef>::adopt(argument));
    return called;
}

inline ZKValueRef list(std::initializer_list<double> numbers)
{
    // Owns the numbers while the list is being made; values only borrows them. They are released
    // on return, so the list must hold references of its own.
    std::vector<ZKRef<ZKValueRef>> made;
    std::vector<ZKValueRef> values;
    for (double number : numbers) {
        made.push_back(ZKRef<ZKValueRef>::adopt(real(number)));
        values.push_back(made.back().get());
    }
    ZKProperListRef result = nullptr;
    ZKProperListCreate(values.data(), uint32_t(values.size()), result);
    return result;
}

// Borrows its elements, unlike call: the caller still owns them afterwards, as gradient does its
// stop.
inline ZKValueRef listOf(std::initializer_list<ZKValueRef> elements)
{
    ZKProperListRef result = nullptr;
    ZKProperListCreate(elements.begin(), uint32_t(elements.size()), result);
    return result;
}

// For a value that is used again after a call, since call takes one reference for every argument.
inline ZKValueRef retained(ZKValueRef value)
{
    return ZKValueRetain(value);
}

inline ZKValueRef flag(bool value)
{
    return ZKValueRetain(ZKBooleanFromBool(value));
}

// For handlers whose last parameter is the out argument: the slot is added here and its value
// returned. A failure is reported under the handler's name but does not stop the test, which goes
// on with whatever the slot holds.
inline ZKRef<ZKValueRef> make(const char* handler, std::vector<ZKValueRef> arguments)
{
    arguments.push_back(nullptr);
    Called called = call(handler, std::move(arguments));
    EXPECT_EQ(called.error, "") << handler;
    return called.values.back();
}

// A canvas over transparent pixels, all of them clear, which show what is drawn by their alpha alone; a canvas of its
// own size is opaque.
inline ZKRef<ZKValueRef> clearCanvas(int32_t width, int32_t height)
{
    ZKGOwnedContext context;
    EXPECT_TRUE(ZKGContextCreate(width, height, ZKGContextAlpha::Transparent, context.out()));
    // Filling in this mode brings every pixel to alpha 0.
    ZKGContextSetBlendMode(context.get(), ZKGBlendMode::Clear);
    ZKGContextAddRectangle(context.get(), {0, 0, float(width), float(height)});
    ZKGContextFill(context.get());
    // Must be put back before the canvas is made, or the tests' own drawing would erase instead of
    // paint.
    ZKGContextSetBlendMode(context.get(), ZKGBlendMode::SourceOver);
    ZKRef<ZKValueRef> canvas;
    ZKCanvasCreate(context.get(), &canvas.out());
    EXPECT_TRUE(canvas);
    return canvas;
}

// Copies the bytes, so the result outlives the data value. The cast is unchecked: the argument
// must be a data value.
inline std::vector<uint8_t> bytesOf(ZKValueRef data)
{
    auto* bytes = ZKDataGetBytePtr(reinterpret_cast<ZKDataRef>(data));
    return {bytes, bytes + ZKDataGetLength(reinterpret_cast<ZKDataRef>(data))};
}

// Like the makers below, returns a reference that the caller owns, ready to be passed straight to
// call or make.
inline ZKValueRef point(double x, double y)
{
    return make("ZKCanvasPointMake", {real(x), real(y)}).release();
}

// Takes edges, not a size: box(10, 10, 20, 20) is 10 wide and 10 high.
inline ZKValueRef box(double left, double top, double right, double bottom)
{
    return make("ZKCanvasRectangleMakeWithLTRB", {real(left), real(top), real(right), real(bottom)}).release();
}

inline ZKValueRef colour(double red, double green, double blue, double alpha)
{
    return make("ZKCanvasColorMakeRGBA", {real(red), real(green), real(blue), real(alpha)}).release();
}

inline ZKValueRef pathOf(const char* data)
{
    return make("ZKCanvasPathMakeWithInstructionsAsString", {text(data)}).release();
}

inline ZKValueRef opaqueImage(int32_t width, int32_t height)
{
    // Every byte is 255, so the pixels are opaque whatever the order of the channels. A size of 0
    // by 0 gives no bytes at all.
    std::vector<uint8_t> pixels(size_t(width * height) * 4, 255);
    ZKDataRef data = nullptr;
    ZKDataCreateWithBytes(pixels.data(), uint32_t(pixels.size()), data);
    return make("ZKCanvasImageMakeWithPixels", {integer(width), integer(height), data}).release();
}

// Left, top, right and bottom, as the rectangle's getters answer them.
inline std::vector<double> edgesOf(ZKValueRef rectangle)
{
    // Filled in the order that callers index: 0 left, 1 top, 2 right, 3 bottom. Each number is
    // parsed from its shown text, so it is as precise as that text. The rectangle is only borrowed
    // and is retained again for each of the four calls.
    std::vector<double> values;
    for (const char* edge : {"ZKCanvasRectangleGetLeft", "ZKCanvasRectangleGetTop", "ZKCanvasRectangleGetRight",
                             "ZKCanvasRectangleGetBottom"})
        values.push_back(std::stod(call(edge, {retained(rectangle), nullptr}).shownLast()));
    return values;
}

// The numbers of a list value, as a script would read them.
inline std::vector<double> numbersOf(ZKValueRef value)
{
    // The value is borrowed, and must be a list that holds nothing but numbers.
    std::vector<double> numbers;
    auto* list = ZKValueCast<ZKProperListRef>(value);
    for (uint32_t index = 0; index < ZKProperListGetLength(list); ++index)
        numbers.push_back(ZKNumberFetchAsReal(ZKValueCast<ZKNumberRef>(ZKProperListFetchElementAtIndex(list, index))));
    return numbers;
}

inline ZKValueRef transformOf(std::initializer_list<double> matrix)
{
    return make("ZKCanvasTransformMakeWithMatrixAsList", {list(matrix)}).release();
}

inline ZKValueRef gradient()
{
    // Kept in a reference of its own because listOf only borrows it.
    ZKRef<ZKValueRef> stop = make("ZKCanvasGradientStopMake", {real(0), colour(0, 0, 0, 1)});
    return make("ZKCanvasGradientMakeWithRamp", {integer(0), listOf({stop})}).release();
}

} // namespace canvas_calls
