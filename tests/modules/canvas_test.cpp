// The canvas module through the machine: each call goes from a test module to the exported function by its name.
#include "foundation/array.h"
#include "foundation/data.h"
#include "foundation/list.h"
#include "foundation/number.h"
#include "foundation/proper_list.h"
#include "tests/script/stdlib_support.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace script_support;

// A call's out arguments, or the message of its error.
struct Called {
    std::vector<ZKRef<ZKValueRef>> values;
    ZKRef<ZKValueRef> result;
    std::string error;

    ZKValueRef last() const { return values.back().get(); }
    // A string as it is, any other value as it describes itself.
    std::string shown(size_t index) const
    {
        if (ZKStringRef string = values[index] ? ZKValueAs<ZKStringRef>(values[index]) : nullptr)
            return ZKStringToStdNative(string);
        ZKRef<ZKStringRef> description;
        return values[index] && ZKValueCopyDescription(values[index], description.out())
                   ? ZKStringToStdNative(description)
                   : "?";
    }
    std::string shownLast() const { return shown(values.size() - 1); }
};

// Takes the references of the arguments; a null argument is an out slot.
Called call(const char* handler, std::vector<ZKValueRef> arguments)
{
    for (ZKValueRef& argument : arguments) {
        if (!argument)
            argument = ZKValueRetain(kZKNull);
    }
    Called called;
    if (!callBuiltin("com.vexel.canvas", handler, arguments, called.result.out()))
        called.error = takeError();
    for (ZKValueRef argument : arguments)
        called.values.push_back(ZKRef<ZKValueRef>::adopt(argument));
    return called;
}

ZKValueRef list(std::initializer_list<double> numbers)
{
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

ZKValueRef listOf(std::initializer_list<ZKValueRef> elements)
{
    ZKProperListRef result = nullptr;
    ZKProperListCreate(elements.begin(), uint32_t(elements.size()), result);
    return result;
}

ZKValueRef retained(ZKValueRef value)
{
    return ZKValueRetain(value);
}

ZKValueRef flag(bool value)
{
    return ZKValueRetain(ZKBooleanFromBool(value));
}

ZKRef<ZKValueRef> make(const char* handler, std::vector<ZKValueRef> arguments)
{
    arguments.push_back(nullptr);
    Called called = call(handler, std::move(arguments));
    EXPECT_EQ(called.error, "") << handler;
    return called.values.back();
}

std::vector<uint8_t> bytesOf(ZKValueRef data)
{
    auto* bytes = ZKDataGetBytePtr(reinterpret_cast<ZKDataRef>(data));
    return {bytes, bytes + ZKDataGetLength(reinterpret_cast<ZKDataRef>(data))};
}

TEST(Canvas, GeometryValuesAndTheirListForms)
{
    EXPECT_EQ(call("ZKCanvasRectangleMakeWithList", {list({10, 20, 30, 50}), nullptr}).shownLast(),
              "<rectangle (10, 20) - (30, 50)>");
    ZKRef<ZKValueRef> rectangle = make("ZKCanvasRectangleMakeWithList", {list({10, 20, 30, 50})});
    // Setting the right moves the rectangle and keeps its width.
    EXPECT_EQ(call("ZKCanvasRectangleSetRight", {real(100), retained(rectangle)}).shownLast(),
              "<rectangle (80, 20) - (100, 50)>");
    EXPECT_EQ(call("ZKCanvasPointMakeWithList", {list({3, 4}), nullptr}).shownLast(), "(3, 4)");

    struct Failure {
        const char* handler;
        double count;
        const char* message;
    };
    const Failure failures[] = {
        {"ZKCanvasRectangleMakeWithList", 3, "Rectangle parameter must be a list of 4 numbers."},
        {"ZKCanvasPointMakeWithList", 1, "Point parameter must be a list of 2 numbers."},
        {"ZKCanvasColorMakeWithList", 2, "Color parameter must be a list of 3 or 4 numbers between 0 and 1."},
        {"ZKCanvasTransformMakeScaleWithList", 3, "Scale parameter must be a list of 1 or 2 numbers."},
        {"ZKCanvasTransformMakeSkewWithList", 1, "Skew parameter must be a list of 2 numbers."},
        {"ZKCanvasTransformMakeTranslationWithList", 3, "Translation parameter must be a list of 2 numbers."},
        {"ZKCanvasTransformMakeWithMatrixAsList", 5, "transform matrix parameter must be a list of 6 numbers."},
        {"ZKCanvasNewCanvasWithSize", 3, "Scale parameter must be a list of 1 or 2 numbers."},
    };
    for (const Failure& failure : failures) {
        std::vector<double> numbers(size_t(failure.count), 1.0);
        ZKProperListRef badList = nullptr;
        std::vector<ZKRef<ZKValueRef>> made;
        std::vector<ZKValueRef> values;
        for (double number : numbers) {
            made.push_back(ZKRef<ZKValueRef>::adopt(real(number)));
            values.push_back(made.back());
        }
        ZKProperListCreate(values.data(), uint32_t(values.size()), badList);
        EXPECT_EQ(call(failure.handler, {badList, nullptr}).error, failure.message) << failure.handler;
    }
}

TEST(Canvas, ColoursAreInternedAndNotClamped)
{
    ZKRef<ZKValueRef> first = make("ZKCanvasColorMakeWithList", {list({1, 0, 0})});
    ZKRef<ZKValueRef> second = make("ZKCanvasColorMakeRGBA", {real(1), real(0), real(0), real(1)});
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(call("ZKCanvasColorMakeWithList", {list({2, 0, 0, 0.5}), nullptr}).shownLast(), "<color: 2, 0, 0, 0.5>");
    // Setting a component to what it is answers the same value.
    Called same = call("ZKCanvasColorSetRed", {real(1), retained(first)});
    EXPECT_EQ(same.last(), first.get());
}

TEST(Canvas, TransformsDecompose)
{
    ZKRef<ZKValueRef> rotated = make("ZKCanvasTransformMakeRotation", {real(90)});
    Called rotation = call("ZKCanvasTransformGetRotation", {retained(rotated), nullptr});
    EXPECT_NEAR(ZKNumberFetchAsReal(ZKValueCast<ZKNumberRef>(rotation.last())), 90, 1e-4);
    ZKRef<ZKValueRef> flat = make("ZKCanvasTransformMakeScale", {real(0), real(1)});
    EXPECT_EQ(call("ZKCanvasTransformGetTranslationAsList", {retained(flat), nullptr}).error,
              "Unable to decompose transform matrix.");
    // Scaling a translation scales what comes before it, not the translation.
    ZKRef<ZKValueRef> moved = make("ZKCanvasTransformMakeTranslation", {real(10), real(0)});
    Called scaled = call("ZKCanvasTransformScale", {retained(moved), real(2), real(2)});
    Called matrix = call("ZKCanvasTransformGetMatrixAsList", {retained(scaled.values[0]), nullptr});
    ZKProperListRef entries = ZKValueCast<ZKProperListRef>(matrix.last());
    const double expected[] = {2, 0, 0, 2, 10, 0};
    for (uint32_t index = 0; index < 6; ++index)
        EXPECT_EQ(ZKNumberFetchAsReal(ZKValueCast<ZKNumberRef>(ZKProperListFetchElementAtIndex(entries, index))),
                  expected[index]);
}

TEST(Canvas, PathDataParsesAndWritesBack)
{
    struct Case {
        const char* data;
        const char* written; // Or the error.
    };
    const Case cases[] = {
        {"M10,10 20,20", "M10.000000 10.000000L20.000000 20.000000"},
        {"m10 10 5 0", "M10.000000 10.000000L15.000000 10.000000"},
        {"M0 0 L10 0 L10 -5 Z", "M0.000000 0.000000L10.000000 0.000000 10.000000-5.000000Z"},
        {"M1e1 .5 +2-3", "M10.000000 0.500000L2.000000-3.000000"},
        {"M0 0 Z  ", "M0.000000 0.000000Z"},
        {"L 10 10", "Unable to parse path data: \"Path must begin with moveto command\" at position 2"},
        {"  L 10 10", "Unable to parse path data: \"Path must begin with moveto command\" at position 4"},
        {"10 10", "Unable to parse path data: \"Path must begin with moveto command\" at position 1"},
        {"M0 0 L", "Unable to parse path data: \"Expected number value\" at position 7"},
        {"M0 0 Z 5 5", "Unable to parse path data: \"Path command character expected\" at position 8"},
    };
    for (const Case& each : cases) {
        Called made = call("ZKCanvasPathMakeWithInstructionsAsString", {text(each.data), nullptr});
        if (!made.error.empty()) {
            EXPECT_EQ(made.error, each.written) << each.data;
            continue;
        }
        Called written = call("ZKCanvasPathGetInstructionsAsString", {retained(made.last()), nullptr});
        EXPECT_EQ(written.shownLast(), each.written) << each.data;
    }
    // A relative arc ends at an offset from where it starts.
    Called arc = call("ZKCanvasPathMakeWithInstructionsAsString", {text("M10 10 a5 5 0 0 1 5 0"), nullptr});
    Called box = call("ZKCanvasPathGetBoundingBox", {retained(arc.last()), nullptr});
    EXPECT_EQ(box.error, "");
    Called points = call("ZKCanvasPathMakeWithPoints", {flag(true), listOf({retained(kZKEmptyString)}), nullptr});
    EXPECT_EQ(points.error, "Invalid value in list of points.");
    EXPECT_EQ(call("ZKCanvasPathMakeWithEllipseWithRadiiAsList",
                   {make("ZKCanvasPointMake", {real(0), real(0)}).release(), list({1}), nullptr})
                  .error,
              "Radii parameter must be a list of 2 numbers.");
}

TEST(Canvas, SubpathsAndTangentArcs)
{
    ZKRef<ZKValueRef> two = make("ZKCanvasPathMakeWithInstructionsAsString", {text("M0 0 L10 0 M20 20 L30 20")});
    Called second = call("ZKCanvasPathGetSubpath", {integer(1), retained(two), nullptr});
    Called written = call("ZKCanvasPathGetInstructionsAsString", {retained(second.last()), nullptr});
    EXPECT_EQ(written.shownLast(), "M20.000000 20.000000L30.000000 20.000000");

    // A corner of (10, 0) between the current point (0, 0) and (10, 10), rounded with a radius of 5: a line to (5, 0),
    // then an arc that ends at (10, 5).
    ZKRef<ZKValueRef> start = make("ZKCanvasPathMakeWithInstructionsAsString", {text("M0 0")});
    Called rounded = call("ZKCanvasPathArcTo",
                          {make("ZKCanvasPointMake", {real(10), real(0)}).release(),
                           make("ZKCanvasPointMake", {real(10), real(10)}).release(), real(5), retained(start)});
    ASSERT_EQ(rounded.error, "");
    Called box = call("ZKCanvasPathGetBoundingBox", {retained(rounded.last()), nullptr});
    EXPECT_EQ(box.shownLast(), "<rectangle (0, 0) - (10, 5)>");
}

TEST(Canvas, GradientRampsAreChecked)
{
    ZKRef<ZKValueRef> black = make("ZKCanvasColorMakeRGBA", {real(0), real(0), real(0), real(1)});
    auto stop = [&](double offset) { return make("ZKCanvasGradientStopMake", {real(offset), retained(black)}); };
    auto ramp = [&](std::initializer_list<double> offsets) {
        std::vector<ZKRef<ZKValueRef>> stops;
        std::vector<ZKValueRef> values;
        for (double offset : offsets) {
            stops.push_back(stop(offset));
            values.push_back(stops.back());
        }
        ZKProperListRef result = nullptr;
        ZKProperListCreate(values.data(), uint32_t(values.size()), result);
        return reinterpret_cast<ZKValueRef>(result);
    };
    EXPECT_EQ(call("ZKCanvasGradientMakeWithRamp", {integer(0), ramp({0, 0.5, 0.5, 1}), nullptr}).error, "");
    EXPECT_EQ(call("ZKCanvasGradientMakeWithRamp", {integer(0), ramp({0, 0.6, 0.3}), nullptr}).error,
              "Gradient stops must be provided in order of increasing offset.");
    EXPECT_EQ(call("ZKCanvasGradientMakeWithRamp", {integer(0), ramp({1.5}), nullptr}).error,
              "Gradient stop offset must be between 0 and 1.");
    EXPECT_EQ(call("ZKCanvasGradientMakeWithRamp", {integer(0), ramp({}), nullptr}).error,
              "Gradient ramps must have at least one stop.");

    ZKRef<ZKValueRef> gradient = make("ZKCanvasGradientMakeWithRamp", {integer(0), ramp({0, 0.3, 0.7, 1})});
    Called added = call("ZKCanvasGradientAddStop", {stop(0.5).release(), retained(gradient)});
    Called stops = call("ZKCanvasGradientGetRamp", {retained(added.values[1]), nullptr});
    ZKValueRef third = ZKProperListFetchElementAtIndex(ZKValueCast<ZKProperListRef>(stops.last()), 2);
    Called offset = call("ZKCanvasGradientStopGetOffset", {retained(third), nullptr});
    EXPECT_FLOAT_EQ(float(ZKNumberFetchAsReal(ZKValueCast<ZKNumberRef>(offset.last()))), 0.5f);
    EXPECT_EQ(call("ZKCanvasGradientAddStop", {stop(1.2).release(), retained(gradient)}).error,
              "Gradient stop offset must be between 0 and 1.");
    // Setting the end point keeps the start and the second axis.
    Called moved =
        call("ZKCanvasGradientSetTo", {make("ZKCanvasPointMake", {real(100), real(0)}).release(), retained(gradient)});
    Called to = call("ZKCanvasGradientGetTo", {retained(moved.values[1]), nullptr});
    EXPECT_EQ(to.shownLast(), "(100, 0)");
    EXPECT_EQ(call("ZKCanvasGradientSetTypeAsString", {text("wavy"), retained(gradient)}).error,
              "Unrecognised gradient type.");
}

TEST(Canvas, EffectsHaveTheFieldsOfTheirType)
{
    ZKRef<ZKValueRef> overlay = make("ZKCanvasEffectMake", {integer(0)});
    EXPECT_EQ(call("ZKCanvasEffectGetSize", {retained(overlay), nullptr}).error,
              "Property \"size\" not valid for effect type color overlay");
    ZKRef<ZKValueRef> shadow = make("ZKCanvasEffectMake", {integer(2)});
    Called knockout = call("ZKCanvasEffectGetKnockOut", {retained(shadow), nullptr});
    EXPECT_EQ(knockout.last(), reinterpret_cast<ZKValueRef>(kZKTrue));
    ZKRef<ZKValueRef> glow = make("ZKCanvasEffectMake", {integer(3)});
    EXPECT_EQ(call("ZKCanvasEffectSetSourceAsString", {text("center"), retained(glow)}).error, "");
    ZKRef<ZKValueRef> outerGlow = make("ZKCanvasEffectMake", {integer(4)});
    EXPECT_EQ(call("ZKCanvasEffectSetSourceAsString", {text("center"), retained(outerGlow)}).error,
              "Property \"source\" not valid for effect type outer glow");
    ZKArrayRef properties = nullptr;
    ZKArrayCreateMutable(properties);
    ZKArrayStoreValue(properties, false, name("BLEND MODE"), ZKRef<ZKValueRef>::adopt(text("multiply")));
    EXPECT_EQ(call("ZKCanvasEffectMakeWithPropertyArray", {integer(1), retained(properties), nullptr}).error, "");
    ZKArrayStoreValue(properties, false, name("shine"), ZKRef<ZKValueRef>::adopt(integer(1)));
    EXPECT_EQ(call("ZKCanvasEffectMakeWithPropertyArray", {integer(1), properties, nullptr}).error,
              "Unrecognised effect property \"shine\".");
}

TEST(Canvas, ImagesFromPixels)
{
    const uint8_t red[] = {255, 255, 0, 0};
    ZKDataRef pixels = nullptr;
    ZKDataCreateWithBytes(red, sizeof red, pixels);
    ZKRef<ZKValueRef> image = make("ZKCanvasImageMakeWithPixelsWithSizeAsList", {list({1, 1}), retained(pixels)});
    EXPECT_EQ(call("ZKCanvasImageGetPixels", {retained(image), nullptr}).last() != nullptr, true);
    EXPECT_EQ(bytesOf(call("ZKCanvasImageGetPixels", {retained(image), nullptr}).last()),
              std::vector<uint8_t>(red, red + 4));
    // A size of 0 or less is refused, as the message says.
    EXPECT_EQ(call("ZKCanvasImageMakeWithPixelsWithSizeAsList", {list({0, 3}), retained(pixels), nullptr}).error,
              "image size parameter must be a list of 2 integers greater than 0.");
    EXPECT_EQ(call("ZKCanvasImageMakeWithPixelsWithSizeAsList", {list({2}), pixels, nullptr}).error,
              "image size parameter must be a list of 2 integers greater than 0.");
    // Data that is no image makes an image whose size cannot be had.
    ZKDataRef junk = nullptr;
    ZKDataCreateWithBytes("junk", 4, junk);
    ZKRef<ZKValueRef> broken = make("ZKCanvasImageMakeWithData", {junk});
    EXPECT_EQ(call("ZKCanvasImageGetWidth", {retained(broken), nullptr}).error, "Unable to get image geometry.");
}

TEST(Canvas, ANewCanvasIsClearAndPaintsOpaqueBlack)
{
    ZKRef<ZKValueRef> canvas = make("ZKCanvasNewCanvasWithSize", {list({10.2})});
    Called width = call("ZKCanvasGetPixelWidthOfCanvas", {retained(canvas), nullptr});
    EXPECT_EQ(width.shownLast(), "11");
    // Nothing is drawn yet: every byte is zero.
    std::vector<uint8_t> before = bytesOf(call("ZKCanvasGetPixelDataOfCanvas", {retained(canvas), nullptr}).last());
    EXPECT_EQ(before, std::vector<uint8_t>(11 * 11 * 4, 0));

    ZKRef<ZKValueRef> rectangle = make("ZKCanvasRectangleMakeWithList", {list({0, 0, 11, 11})});
    ZKRef<ZKValueRef> path = make("ZKCanvasPathMakeWithRectangle", {retained(rectangle)});
    EXPECT_EQ(call("ZKCanvasFillPath", {retained(path), retained(canvas)}).error, "");
    std::vector<uint8_t> after = bytesOf(call("ZKCanvasGetPixelDataOfCanvas", {retained(canvas), nullptr}).last());
    EXPECT_EQ(std::vector<uint8_t>(after.begin(), after.begin() + 4), (std::vector<uint8_t>{255, 0, 0, 0}));
    // Restoring or ending a layer at the bottom record does nothing.
    EXPECT_EQ(call("ZKCanvasRestoreState", {retained(canvas)}).error, "");
    EXPECT_EQ(call("ZKCanvasEndLayer", {retained(canvas)}).error, "");
    // An unknown blend mode keeps the mode; "Multiply" in any case is mode 13.
    EXPECT_EQ(call("ZKCanvasSetBlendModeAsString", {text("smudge"), retained(canvas)}).error, "");
    EXPECT_EQ(call("ZKCanvasGetBlendModeAsString", {retained(canvas), nullptr}).shownLast(), "source over");
    call("ZKCanvasSetBlendModeAsString", {text("MULTIPLY"), retained(canvas)});
    EXPECT_EQ(call("ZKCanvasGetBlendModeAsString", {retained(canvas), nullptr}).shownLast(), "multiply");
    EXPECT_EQ(call("ZKCanvasThisCanvas", {nullptr}).error, "no current canvas");
}

// Path data filled by the canvas and by rsvg-convert cover the same pixels, within the rounding of their edges.
class SvgComparison : public testing::TestWithParam<const char*> {};

std::vector<uint8_t> alphaOfCanvas(const char* data, uint32_t size)
{
    ZKRef<ZKValueRef> canvas = make("ZKCanvasNewCanvasWithSize", {list({double(size)})});
    ZKRef<ZKValueRef> path = make("ZKCanvasPathMakeWithInstructionsAsString", {text(data)});
    call("ZKCanvasFillPath", {retained(path), retained(canvas)});
    std::vector<uint8_t> argb = bytesOf(call("ZKCanvasGetPixelDataOfCanvas", {retained(canvas), nullptr}).last());
    std::vector<uint8_t> alpha;
    for (size_t index = 0; index < argb.size(); index += 4)
        alpha.push_back(argb[index]);
    return alpha;
}

std::vector<uint8_t> alphaOfRsvg(const char* data, uint32_t size)
{
    // Tests run side by side: each process draws into files of its own.
    const std::string stem = testing::TempDir() + "/path-" + std::to_string(getpid());
    const std::string svg = stem + ".svg";
    const std::string png = stem + ".png";
    std::ofstream(svg) << "<svg xmlns='http://www.w3.org/2000/svg' width='" << size << "' height='" << size
                       << "'><path fill='black' d='" << data << "'/></svg>";
    const std::string render = "rsvg-convert -w " + std::to_string(size) + " -h " + std::to_string(size) + " -o " +
                               png + " " + svg + " && convert " + png + " -alpha extract gray:-";
    std::vector<uint8_t> alpha;
    FILE* pipe = popen(render.c_str(), "r");
    if (!pipe)
        return alpha;
    for (int byte; (byte = std::fgetc(pipe)) != EOF;)
        alpha.push_back(uint8_t(byte));
    pclose(pipe);
    std::remove(svg.c_str());
    std::remove(png.c_str());
    return alpha;
}

TEST_P(SvgComparison, CoversWhatRsvgCovers)
{
    constexpr uint32_t kSize = 64;
    // An edge pixel may differ by its antialiasing; a pixel that differs by more is a difference in the shape.
    constexpr int kEdgeTolerance = 96;
    constexpr size_t kMostEdgePixels = 8;
    std::vector<uint8_t> ours = alphaOfCanvas(GetParam(), kSize);
    std::vector<uint8_t> theirs = alphaOfRsvg(GetParam(), kSize);
    ASSERT_EQ(theirs.size(), ours.size()) << "rsvg-convert and ImageMagick's convert are needed";
    size_t different = 0;
    for (size_t index = 0; index < ours.size(); ++index)
        different += std::abs(int(ours[index]) - int(theirs[index])) > kEdgeTolerance;
    EXPECT_LE(different, kMostEdgePixels) << GetParam();
}

// The module declares five handlers that the program does not have: they fail when called, not when loaded.
TEST(Canvas, DeclaredButMissingHandlersFailWhenCalled)
{
    ZKRef<ZKValueRef> identity = make("ZKCanvasTransformMakeIdentity", {});
    Called multiplied = call("ZKCanvasTransformMultiply", {retained(identity), retained(identity), nullptr});
    EXPECT_NE(multiplied.error, "");
}

// The judge is not blind: a square and a smaller square differ in many pixels.
TEST(Canvas, TheComparisonSeesADifferentShape)
{
    std::vector<uint8_t> ours = alphaOfCanvas("M4 4 H60 V60 H4 Z", 64);
    std::vector<uint8_t> theirs = alphaOfRsvg("M4 4 H40 V40 H4 Z", 64);
    ASSERT_EQ(theirs.size(), ours.size());
    size_t different = 0;
    for (size_t index = 0; index < ours.size(); ++index)
        different += ours[index] != theirs[index];
    EXPECT_GT(different, 1000u);
}

// S and T follow the canvas's rules where SVG's differ (after a command that is no curve), so they follow curves here.
INSTANTIATE_TEST_SUITE_P(Canvas, SvgComparison,
                         testing::Values("M4 4 H60 V60 H4 Z", "M10 10 l40 5 l-20 40 z",
                                         "M4 32 C4 4 60 4 60 32 S4 60 4 32", "M8 8 Q56 8 56 56 T8 56 Z",
                                         "M32 4 A28 28 0 1 1 31.9 4 Z", "M10 30 a20 12 30 0 0 40 0 Z",
                                         "M4 4 h20 v20 h-20 z M40 40 h20 v20 h-20 z",
                                         "M8,8 56,8 32,56z M20 20 h24 v10 h-24 Z"));

ZKValueRef point(double x, double y)
{
    return make("ZKCanvasPointMake", {real(x), real(y)}).release();
}

ZKValueRef box(double left, double top, double right, double bottom)
{
    return make("ZKCanvasRectangleMakeWithLTRB", {real(left), real(top), real(right), real(bottom)}).release();
}

ZKValueRef colour(double red, double green, double blue, double alpha)
{
    return make("ZKCanvasColorMakeRGBA", {real(red), real(green), real(blue), real(alpha)}).release();
}

ZKValueRef pathOf(const char* data)
{
    return make("ZKCanvasPathMakeWithInstructionsAsString", {text(data)}).release();
}

ZKValueRef opaqueImage(int32_t width, int32_t height)
{
    std::vector<uint8_t> pixels(size_t(width * height) * 4, 255);
    ZKDataRef data = nullptr;
    ZKDataCreateWithBytes(pixels.data(), uint32_t(pixels.size()), data);
    return make("ZKCanvasImageMakeWithPixels", {integer(width), integer(height), data}).release();
}

// Left, top, right and bottom, as the rectangle's getters answer them.
std::vector<double> edgesOf(ZKValueRef rectangle)
{
    std::vector<double> values;
    for (const char* edge : {"ZKCanvasRectangleGetLeft", "ZKCanvasRectangleGetTop", "ZKCanvasRectangleGetRight",
                             "ZKCanvasRectangleGetBottom"})
        values.push_back(std::stod(call(edge, {retained(rectangle), nullptr}).shownLast()));
    return values;
}

// One call and what its last argument, an out slot or an in-out value, holds afterwards.
struct Reached {
    const char* handler;
    std::function<std::vector<ZKValueRef>()> arguments;
    const char* shown;
};

void expectEach(const std::vector<Reached>& cases)
{
    for (const Reached& each : cases) {
        Called called = call(each.handler, each.arguments());
        EXPECT_EQ(called.error, "") << each.handler;
        if (called.error.empty())
            EXPECT_EQ(called.shownLast(), each.shown) << each.handler;
    }
}

TEST(Canvas, GeometryAndColourFieldsReadAndWrite)
{
    auto frame = [] { return box(10, 20, 30, 50); };
    auto grey = [] { return colour(0.25, 0.5, 0.75, 0.125); };
    expectEach({
        {"ZKCanvasRectangleGetLeft",
         [&] {
             return std::vector<ZKValueRef>{frame(), nullptr};
         },
         "10.000000"},
        {"ZKCanvasRectangleGetTop",
         [&] {
             return std::vector<ZKValueRef>{frame(), nullptr};
         },
         "20.000000"},
        {"ZKCanvasRectangleGetRight",
         [&] {
             return std::vector<ZKValueRef>{frame(), nullptr};
         },
         "30.000000"},
        {"ZKCanvasRectangleGetBottom",
         [&] {
             return std::vector<ZKValueRef>{frame(), nullptr};
         },
         "50.000000"},
        {"ZKCanvasRectangleGetWidth",
         [&] {
             return std::vector<ZKValueRef>{frame(), nullptr};
         },
         "20.000000"},
        {"ZKCanvasRectangleGetHeight",
         [&] {
             return std::vector<ZKValueRef>{frame(), nullptr};
         },
         "30.000000"},
        // Setting an edge moves the rectangle and keeps its size; setting a size keeps its top-left.
        {"ZKCanvasRectangleSetLeft",
         [&] {
             return std::vector<ZKValueRef>{real(0), frame()};
         },
         "<rectangle (0, 20) - (20, 50)>"},
        {"ZKCanvasRectangleSetTop",
         [&] {
             return std::vector<ZKValueRef>{real(0), frame()};
         },
         "<rectangle (10, 0) - (30, 30)>"},
        {"ZKCanvasRectangleSetBottom",
         [&] {
             return std::vector<ZKValueRef>{real(100), frame()};
         },
         "<rectangle (10, 70) - (30, 100)>"},
        {"ZKCanvasRectangleSetWidth",
         [&] {
             return std::vector<ZKValueRef>{real(5), frame()};
         },
         "<rectangle (10, 20) - (15, 50)>"},
        {"ZKCanvasRectangleSetHeight",
         [&] {
             return std::vector<ZKValueRef>{real(5), frame()};
         },
         "<rectangle (10, 20) - (30, 25)>"},
        {"ZKCanvasPointGetX",
         [] {
             return std::vector<ZKValueRef>{point(3, 4), nullptr};
         },
         "3.000000"},
        {"ZKCanvasPointGetY",
         [] {
             return std::vector<ZKValueRef>{point(3, 4), nullptr};
         },
         "4.000000"},
        {"ZKCanvasPointSetX",
         [] {
             return std::vector<ZKValueRef>{real(7), point(3, 4)};
         },
         "(7, 4)"},
        {"ZKCanvasPointSetY",
         [] {
             return std::vector<ZKValueRef>{real(7), point(3, 4)};
         },
         "(3, 7)"},
        {"ZKCanvasColorGetRed",
         [&] {
             return std::vector<ZKValueRef>{grey(), nullptr};
         },
         "0.250000"},
        {"ZKCanvasColorGetGreen",
         [&] {
             return std::vector<ZKValueRef>{grey(), nullptr};
         },
         "0.500000"},
        {"ZKCanvasColorGetBlue",
         [&] {
             return std::vector<ZKValueRef>{grey(), nullptr};
         },
         "0.750000"},
        {"ZKCanvasColorGetAlpha",
         [&] {
             return std::vector<ZKValueRef>{grey(), nullptr};
         },
         "0.125000"},
        {"ZKCanvasColorSetGreen",
         [&] {
             return std::vector<ZKValueRef>{real(1), grey()};
         },
         "<color: 0.25, 1, 0.75, 0.125>"},
        {"ZKCanvasColorSetBlue",
         [&] {
             return std::vector<ZKValueRef>{real(1), grey()};
         },
         "<color: 0.25, 0.5, 1, 0.125>"},
        {"ZKCanvasColorSetAlpha",
         [&] {
             return std::vector<ZKValueRef>{real(1), grey()};
         },
         "<color: 0.25, 0.5, 0.75>"},
        {"ZKCanvasSolidPaintGetColor",
         [&] {
             return std::vector<ZKValueRef>{make("ZKCanvasSolidPaintMakeWithColor", {grey()}).release(), nullptr};
         },
         "<color: 0.25, 0.5, 0.75, 0.125>"},
    });
}

TEST(Canvas, StateReadsBackWhatWasSet)
{
    struct Case {
        const char* setter;
        std::function<ZKValueRef()> value;
        const char* getter;
        const char* shown;
    };
    const Case cases[] = {
        {"ZKCanvasSetFillRuleAsString", [] { return text("even odd"); }, "ZKCanvasGetFillRuleAsString", "even odd"},
        {"ZKCanvasSetAntialias", [] { return flag(false); }, "ZKCanvasGetAntialias", "false"},
        {"ZKCanvasSetOpacity", [] { return real(0.5); }, "ZKCanvasGetOpacity", "0.500000"},
        {"ZKCanvasSetStippled", [] { return flag(true); }, "ZKCanvasGetStippled", "true"},
        {"ZKCanvasSetImageResizeQualityAsString", [] { return text("high"); }, "ZKCanvasGetImageResizeQualityAsString",
         "high"},
        {"ZKCanvasSetStrokeWidth", [] { return real(3); }, "ZKCanvasGetStrokeWidth", "3.000000"},
        {"ZKCanvasSetJoinStyleAsString", [] { return text("round"); }, "ZKCanvasGetJoinStyleAsString", "round"},
        {"ZKCanvasSetCapStyleAsString", [] { return text("square"); }, "ZKCanvasGetCapStyleAsString", "square"},
        {"ZKCanvasSetMiterLimit", [] { return real(4); }, "ZKCanvasGetMiterLimit", "4.000000"},
        {"ZKCanvasSetDashes",
         [] {
             return list({4, 2});
         },
         "ZKCanvasGetDashes", "[4.000000, 2.000000]"},
        {"ZKCanvasSetDashPhase", [] { return real(1.5); }, "ZKCanvasGetDashPhase", "1.500000"},
    };
    for (const Case& each : cases) {
        ZKRef<ZKValueRef> canvas = make("ZKCanvasNewCanvasWithSize", {list({8})});
        EXPECT_EQ(call(each.setter, {each.value(), retained(canvas)}).error, "") << each.setter;
        EXPECT_EQ(call(each.getter, {retained(canvas), nullptr}).shownLast(), each.shown) << each.getter;
    }
    ZKRef<ZKValueRef> canvas = make("ZKCanvasNewCanvasWithSize", {list({8, 6})});
    EXPECT_EQ(call("ZKCanvasGetPixelHeightOfCanvas", {retained(canvas), nullptr}).shownLast(), "6");
    EXPECT_EQ(call("ZKCanvasGetClipBounds", {retained(canvas), nullptr}).shownLast(), "<rectangle (0, 0) - (8, 6)>");
    call("ZKCanvasClipToRect", {box(2, 2, 4, 4), retained(canvas)});
    EXPECT_EQ(call("ZKCanvasGetClipBounds", {retained(canvas), nullptr}).shownLast(), "<rectangle (2, 2) - (4, 4)>");
}

// Each case draws on a clear canvas of 20 by 20; a probe is a pixel and the alpha it must have, within rounding.
TEST(Canvas, DrawingOperationsCoverWhatTheyShould)
{
    struct Probe {
        uint32_t x, y;
        int alpha;
    };
    struct Case {
        const char* name;
        std::function<void(ZKValueRef canvas)> draw;
        std::vector<Probe> probes;
    };
    constexpr uint32_t kSize = 20;
    constexpr int kRounding = 3;
    auto on = [](const char* handler, std::vector<ZKValueRef> arguments) {
        EXPECT_EQ(call(handler, std::move(arguments)).error, "") << handler;
    };
    auto fillSquare = [&](ZKValueRef canvas) {
        on("ZKCanvasFillPath", {pathOf("M0 0 H10 V10 H0 Z"), retained(canvas)});
    };
    const Case cases[] = {
        {"stroke of a line",
         [&](ZKValueRef canvas) {
             on("ZKCanvasSetStrokeWidth", {real(4), retained(canvas)});
             on("ZKCanvasMoveTo", {point(0, 10), retained(canvas)});
             on("ZKCanvasLineTo", {point(20, 10), retained(canvas)});
             on("ZKCanvasStroke", {retained(canvas)});
         },
         {{10, 10, 255}, {10, 2, 0}}},
        {"fill of a closed triangle",
         [&](ZKValueRef canvas) {
             on("ZKCanvasMoveTo", {point(2, 2), retained(canvas)});
             on("ZKCanvasLineTo", {point(18, 2), retained(canvas)});
             on("ZKCanvasLineTo", {point(18, 18), retained(canvas)});
             on("ZKCanvasClosePath", {retained(canvas)});
             on("ZKCanvasFill", {retained(canvas)});
         },
         {{15, 5, 255}, {5, 15, 0}}},
        {"added path",
         [&](ZKValueRef canvas) {
             on("ZKCanvasAddPath", {pathOf("M0 0 H10 V10 H0 Z"), retained(canvas)});
             on("ZKCanvasFill", {retained(canvas)});
         },
         {{5, 5, 255}, {15, 15, 0}}},
        {"stroked path",
         [&](ZKValueRef canvas) {
             on("ZKCanvasSetStrokeWidth", {real(4), retained(canvas)});
             on("ZKCanvasStrokePath", {pathOf("M0 10 H20"), retained(canvas)});
         },
         {{10, 10, 255}, {10, 2, 0}}},
        {"dashes",
         [&](ZKValueRef canvas) {
             on("ZKCanvasSetStrokeWidth", {real(4), retained(canvas)});
             on("ZKCanvasSetDashes", {list({4, 4}), retained(canvas)});
             on("ZKCanvasStrokePath", {pathOf("M0 10 H20"), retained(canvas)});
         },
         {{2, 10, 255}, {6, 10, 0}, {10, 10, 255}}},
        {"clip",
         [&](ZKValueRef canvas) {
             on("ZKCanvasClipToRect", {box(0, 0, 5, 20), retained(canvas)});
             fillSquare(canvas);
         },
         {{2, 5, 255}, {7, 5, 0}}},
        {"translation",
         [&](ZKValueRef canvas) {
             on("ZKCanvasTranslate", {retained(canvas), real(10), real(10)});
             fillSquare(canvas);
         },
         {{15, 15, 255}, {5, 5, 0}}},
        {"translation as a list",
         [&](ZKValueRef canvas) {
             on("ZKCanvasTranslateWithList", {retained(canvas), list({10, 0})});
             fillSquare(canvas);
         },
         {{15, 5, 255}, {5, 5, 0}}},
        {"scale",
         [&](ZKValueRef canvas) {
             on("ZKCanvasScale", {retained(canvas), real(2), real(1)});
             fillSquare(canvas);
         },
         {{15, 5, 255}, {15, 15, 0}}},
        {"scale as a list of one factor",
         [&](ZKValueRef canvas) {
             on("ZKCanvasScaleWithList", {retained(canvas), list({2})});
             fillSquare(canvas);
         },
         {{15, 15, 255}}},
        {"rotation",
         [&](ZKValueRef canvas) {
             on("ZKCanvasRotate", {retained(canvas), real(90)});
             on("ZKCanvasFillPath", {pathOf("M0 -10 H10 V0 H0 Z"), retained(canvas)});
         },
         {{5, 5, 255}, {15, 15, 0}}},
        {"transform",
         [&](ZKValueRef canvas) {
             on("ZKCanvasTransform",
                {retained(canvas), make("ZKCanvasTransformMakeTranslation", {real(0), real(10)}).release()});
             fillSquare(canvas);
         },
         {{5, 15, 255}, {5, 5, 0}}},
        {"image",
         [&](ZKValueRef canvas) {
             on("ZKCanvasDrawImage", {opaqueImage(4, 4), box(10, 10, 20, 20), retained(canvas)});
         },
         {{15, 15, 255}, {5, 5, 0}}},
        {"part of an image",
         [&](ZKValueRef canvas) {
             on("ZKCanvasDrawRectOfImage", {box(0, 0, 2, 2), opaqueImage(4, 4), box(0, 0, 10, 10), retained(canvas)});
         },
         {{5, 5, 255}, {15, 15, 0}}},
        {"opacity",
         [&](ZKValueRef canvas) {
             on("ZKCanvasSetOpacity", {real(0.5), retained(canvas)});
             fillSquare(canvas);
         },
         {{5, 5, 128}}},
        {"no antialiasing",
         [&](ZKValueRef canvas) {
             on("ZKCanvasSetAntialias", {flag(false), retained(canvas)});
             on("ZKCanvasFillPath", {pathOf("M0 0 H10.3 V10 H0 Z"), retained(canvas)});
         },
         {{9, 5, 255}, {10, 5, 0}}},
        {"even odd",
         [&](ZKValueRef canvas) {
             on("ZKCanvasSetFillRuleAsString", {text("even odd"), retained(canvas)});
             on("ZKCanvasFillPath", {pathOf("M0 0 H20 V20 H0 Z M5 5 H15 V15 H5 Z"), retained(canvas)});
         },
         {{2, 2, 255}, {10, 10, 0}}},
        {"pattern",
         [&](ZKValueRef canvas) {
             on("ZKCanvasSetPaint",
                {make("ZKCanvasPatternMakeWithImage", {opaqueImage(2, 2)}).release(), retained(canvas)});
             fillSquare(canvas);
         },
         {{5, 5, 255}, {15, 15, 0}}},
        {"layer with an effect",
         [&](ZKValueRef canvas) {
             on("ZKCanvasBeginLayerWithEffect", {make("ZKCanvasEffectMake", {integer(0)}).release(), retained(canvas)});
             fillSquare(canvas);
             on("ZKCanvasEndLayer", {retained(canvas)});
         },
         {{5, 5, 255}, {15, 15, 0}}},
    };
    for (const Case& each : cases) {
        ZKRef<ZKValueRef> canvas = make("ZKCanvasNewCanvasWithSize", {list({double(kSize)})});
        each.draw(canvas);
        std::vector<uint8_t> argb = bytesOf(call("ZKCanvasGetPixelDataOfCanvas", {retained(canvas), nullptr}).last());
        for (const Probe& probe : each.probes)
            EXPECT_NEAR(argb[(probe.y * kSize + probe.x) * 4], probe.alpha, kRounding)
                << each.name << " at " << probe.x << ", " << probe.y;
    }
}

TEST(Canvas, TextIsDrawnAndMeasured)
{
    ZKRef<ZKValueRef> canvas = make("ZKCanvasNewCanvasWithSize", {list({40})});
    call("ZKCanvasSetFont",
         {make("ZKCanvasFontMakeWithSize", {text("Sans"), flag(false), flag(false), integer(20)}).release(),
          retained(canvas)});
    EXPECT_EQ(call("ZKCanvasFillText", {text("W"), point(2, 30), retained(canvas)}).error, "");
    std::vector<uint8_t> argb = bytesOf(call("ZKCanvasGetPixelDataOfCanvas", {retained(canvas), nullptr}).last());
    size_t covered = 0;
    for (size_t index = 0; index < argb.size(); index += 4)
        covered += argb[index] != 0;
    EXPECT_GT(covered, 20u);
    // The marks of a glyph lie inside the line's ascent, descent and advance, above the baseline.
    auto edges = [](const Called& called) { return edgesOf(called.last()); };
    std::vector<double> marks =
        edges(call("ZKCanvasFontMeasureTextImageBoundsOnCanvas", {text("W"), retained(canvas), nullptr}));
    std::vector<double> line =
        edges(call("ZKCanvasFontMeasureTextTypographicBoundsOnCanvas", {text("W"), retained(canvas), nullptr}));
    EXPECT_LT(marks[1], -10);
    EXPECT_LE(marks[3], 0.5);
    EXPECT_GE(marks[0], line[0]);
    EXPECT_LE(marks[2], line[2]);
    EXPECT_LT(line[1], marks[1]);
    EXPECT_GT(line[3], 0);
    EXPECT_EQ(call("ZKCanvasMeasureText", {text("W"), retained(canvas)}).error, "");

    ZKRef<ZKValueRef> font = call("ZKCanvasGetFont", {retained(canvas), nullptr}).values.back();
    EXPECT_EQ(call("ZKCanvasFontGetName", {retained(font), nullptr}).shownLast(), "Sans");
    EXPECT_EQ(call("ZKCanvasFontGetBold", {retained(font), nullptr}).shownLast(), "false");
    EXPECT_EQ(call("ZKCanvasFontGetSize", {retained(font), nullptr}).shownLast(), "20");
    // A font is a value: changing the one read back leaves the canvas's font as it was.
    Called bolder = call("ZKCanvasFontSetBold", {flag(true), retained(font)});
    EXPECT_EQ(call("ZKCanvasFontGetBold", {retained(bolder.last()), nullptr}).shownLast(), "true");
    ZKRef<ZKValueRef> again = call("ZKCanvasGetFont", {retained(canvas), nullptr}).values.back();
    EXPECT_EQ(call("ZKCanvasFontGetBold", {retained(again), nullptr}).shownLast(), "false");
    // Measuring with a font alone gives what measuring on a canvas with that font gives.
    std::vector<double> alone =
        edges(call("ZKCanvasFontMeasureTextTypographicBounds", {text("W"), retained(again), nullptr}));
    EXPECT_EQ(alone, line);

    ZKRef<ZKValueRef> paint = make("ZKCanvasSolidPaintMakeWithColor", {colour(1, 0, 0, 1)});
    call("ZKCanvasSetPaint", {retained(paint), retained(canvas)});
    Called read = call("ZKCanvasGetPaint", {retained(canvas), nullptr});
    EXPECT_EQ(call("ZKCanvasSolidPaintGetColor", {retained(read.last()), nullptr}).shownLast(), "<color: 1, 0, 0>");
}

// Paths made and changed by the module, judged by their bounding boxes.
TEST(Canvas, PathMakersAndStepsBoundWhatTheyDraw)
{
    // Left, top, right and bottom. The box of a curve is the box of its control points.
    using Bounds = std::array<double, 4>;
    struct Case {
        const char* handler;
        std::function<std::vector<ZKValueRef>()> arguments;
        size_t path; // The argument that holds the path afterwards.
        Bounds bounds;
    };
    auto square = [] { return pathOf("M0 0 H10 V10 H0 Z"); };
    const Case cases[] = {
        {"ZKCanvasPathMakeWithCircle",
         [] {
             return std::vector<ZKValueRef>{point(10, 10), real(5), nullptr};
         },
         2,
         {5, 5, 15, 15}},
        {"ZKCanvasPathMakeWithEllipse",
         [] {
             return std::vector<ZKValueRef>{point(10, 10), real(5), real(2), nullptr};
         },
         3,
         {5, 8, 15, 12}},
        {"ZKCanvasPathMakeWithLine",
         [] {
             return std::vector<ZKValueRef>{point(1, 2), point(5, 8), nullptr};
         },
         2,
         {1, 2, 5, 8}},
        {"ZKCanvasPathMakeWithRoundedRectangleWithRadii",
         [] {
             return std::vector<ZKValueRef>{box(0, 0, 20, 10), real(2), real(3), nullptr};
         },
         3,
         {0, 0, 20, 10}},
        {"ZKCanvasPathMakeWithRoundedRectangleWithRadiiAsList",
         [] {
             return std::vector<ZKValueRef>{box(0, 0, 20, 10), list({2, 3}), nullptr};
         },
         2,
         {0, 0, 20, 10}},
        {"ZKCanvasPathMakeWithArcWithRadius",
         [] {
             return std::vector<ZKValueRef>{point(0, 0), real(10), real(0), real(90), nullptr};
         },
         4,
         {0, 0, 10, 10}},
        {"ZKCanvasPathMakeWithSectorWithRadius",
         [] {
             return std::vector<ZKValueRef>{point(0, 0), real(10), real(0), real(90), nullptr};
         },
         4,
         {0, 0, 10, 10}},
        {"ZKCanvasPathMakeWithSegmentWithRadius",
         [] {
             return std::vector<ZKValueRef>{point(0, 0), real(10), real(0), real(90), nullptr};
         },
         4,
         {0, 0, 10, 10}},
        {"ZKCanvasPathMakeWithArcWithRadiiAsList",
         [] {
             return std::vector<ZKValueRef>{point(0, 0), list({10, 5}), real(0), real(90), nullptr};
         },
         4,
         {0, 0, 10, 5}},
        {"ZKCanvasPathMakeWithSectorWithRadiiAsList",
         [] {
             return std::vector<ZKValueRef>{point(0, 0), list({10, 5}), real(0), real(90), nullptr};
         },
         4,
         {0, 0, 10, 5}},
        {"ZKCanvasPathMakeWithSegmentWithRadiiAsList",
         [] {
             return std::vector<ZKValueRef>{point(0, 0), list({10, 5}), real(0), real(90), nullptr};
         },
         4,
         {0, 0, 10, 5}},
        {"ZKCanvasPathTransform",
         [&] {
             return std::vector<ZKValueRef>{square(),
                                            make("ZKCanvasTransformMakeTranslation", {real(5), real(0)}).release()};
         },
         0,
         {5, 0, 15, 10}},
        {"ZKCanvasPathScale",
         [&] {
             return std::vector<ZKValueRef>{square(), real(2), real(3)};
         },
         0,
         {0, 0, 20, 30}},
        {"ZKCanvasPathScaleWithList",
         [&] {
             return std::vector<ZKValueRef>{square(), list({2})};
         },
         0,
         {0, 0, 20, 20}},
        {"ZKCanvasPathRotate",
         [&] {
             return std::vector<ZKValueRef>{square(), real(180)};
         },
         0,
         {-10, -10, 0, 0}},
        {"ZKCanvasPathTranslate",
         [&] {
             return std::vector<ZKValueRef>{square(), real(1), real(2)};
         },
         0,
         {1, 2, 11, 12}},
        {"ZKCanvasPathTranslateWithList",
         [&] {
             return std::vector<ZKValueRef>{square(), list({1, 2})};
         },
         0,
         {1, 2, 11, 12}},
        {"ZKCanvasPathAddPath",
         [&] {
             return std::vector<ZKValueRef>{pathOf("M20 20 H30 V30 Z"), square()};
         },
         1,
         {0, 0, 30, 30}},
        {"ZKCanvasPathMoveTo",
         [&] {
             return std::vector<ZKValueRef>{point(-5, -5), square()};
         },
         1,
         {-5, -5, 10, 10}},
        {"ZKCanvasPathLineTo",
         [&] {
             return std::vector<ZKValueRef>{point(20, 5), square()};
         },
         1,
         {0, 0, 20, 10}},
        {"ZKCanvasPathCurveThroughPoint",
         [&] {
             return std::vector<ZKValueRef>{point(10, 20), point(20, 0), pathOf("M0 0")};
         },
         2,
         {0, 0, 20, 20}},
        {"ZKCanvasPathCurveThroughPoints",
         [&] {
             return std::vector<ZKValueRef>{point(0, 20), point(20, 20), point(20, 0), pathOf("M0 0")};
         },
         3,
         {0, 0, 20, 20}},
        {"ZKCanvasPathEllipticArcToWithFlagsWithRadiiAsList",
         [&] {
             return std::vector<ZKValueRef>{point(20, 0), list({10, 10}), real(0),
                                            flag(false),  flag(true),     pathOf("M0 0")};
         },
         5,
         {0, -10, 20, 0}},
        {"ZKCanvasPathEllipticArcToWithRadiiAsList",
         [&] {
             return std::vector<ZKValueRef>{point(20, 0), list({10, 10}), real(0), pathOf("M0 0")};
         },
         3,
         {0, -10, 20, 0}},
    };
    for (const Case& each : cases) {
        Called called = call(each.handler, each.arguments());
        ASSERT_EQ(called.error, "") << each.handler;
        Called bounds = call("ZKCanvasPathGetBoundingBox", {retained(called.values[each.path]), nullptr});
        std::vector<double> found = edgesOf(bounds.last());
        for (size_t edge = 0; edge < each.bounds.size(); ++edge)
            EXPECT_NEAR(found[edge], each.bounds[edge], 1e-4) << each.handler << " edge " << edge;
    }
    Called closed = call("ZKCanvasPathClosePath", {pathOf("M0 0 L10 0")});
    EXPECT_EQ(call("ZKCanvasPathGetInstructionsAsString", {retained(closed.last()), nullptr}).shownLast(),
              "M0.000000 0.000000L10.000000 0.000000Z");
    ZKRef<ZKValueRef> empty = make("ZKCanvasPathMakeEmpty", {});
    EXPECT_EQ(call("ZKCanvasPathGetInstructionsAsString", {retained(empty), nullptr}).shownLast(), "");
    Called subpaths =
        call("ZKCanvasPathGetSubpaths", {integer(1), integer(2), pathOf("M0 0 L1 1 M5 5 L6 6 M9 9 L8 8"), nullptr});
    EXPECT_EQ(call("ZKCanvasPathGetBoundingBox", {retained(subpaths.last()), nullptr}).shownLast(),
              "<rectangle (5, 5) - (9, 9)>");
}
} // namespace
