// The canvas module through the machine: each call goes from a test module to the exported function by its name.
#include "tests/modules/canvas_calls.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace canvas_calls;

// Arguments end in a nullptr where the handler writes its result, which last() and shownLast()
// read back; make() takes the same arguments without that slot. A setter has no such slot: the
// value it changes is itself an argument and is replaced in place, so it is read back from its own
// position. Arguments give up a reference to the call, hence retained() for a value that the test
// goes on using.
TEST(Canvas, GeometryValuesAndTheirListForms)
{
    EXPECT_EQ(call("ZKCanvasRectangleMakeWithList", {list({10, 20, 30, 50}), nullptr}).shownLast(),
              "<rectangle (10, 20) - (30, 50)>");
    // The width is 30 - 10 = 20, so a right of 100 gives a left of 80, while the top 20 and the
    // bottom 50 stay.
    ZKRef<ZKValueRef> rectangle = make("ZKCanvasRectangleMakeWithList", {list({10, 20, 30, 50})});
    // Setting the right moves the rectangle and keeps its width.
    EXPECT_EQ(call("ZKCanvasRectangleSetRight", {real(100), retained(rectangle)}).shownLast(),
              "<rectangle (80, 20) - (100, 50)>");
    EXPECT_EQ(call("ZKCanvasPointMakeWithList", {list({3, 4}), nullptr}).shownLast(), "(3, 4)");

    struct Failure {
        const char* handler;
        // How many numbers the bad list gets. The value of the numbers is not part of the row.
        double count;
        const char* message;
    };
    // Messages are compared whole, letter case included. The size of a new canvas is read by the
    // rules for a scale, so its last row expects the scale message.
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
        // The numbers are 1.0 throughout, which also lies within the range for a colour component,
        // so a row can fail for its count and for nothing else.
        std::vector<double> numbers(size_t(failure.count), 1.0);
        ZKProperListRef badList = nullptr;
        // The holders in made own the numbers, while values has the bare pointers that the list
        // constructor wants. Growing made moves the holders and not the numbers, so pointers taken
        // earlier stay good. made has to live until ZKProperListCreate has run.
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
    // Three numbers leave the alpha at 1, so the list form and the RGBA form describe the same
    // colour. The comparison below is of pointers: equal colours have to be one object, not two
    // that look alike.
    ZKRef<ZKValueRef> first = make("ZKCanvasColorMakeWithList", {list({1, 0, 0})});
    ZKRef<ZKValueRef> second = make("ZKCanvasColorMakeRGBA", {real(1), real(0), real(0), real(1)});
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(call("ZKCanvasColorMakeWithList", {list({2, 0, 0, 0.5}), nullptr}).shownLast(), "<color: 2, 0, 0, 0.5>");
    // Setting a component to what it is answers the same value.
    Called same = call("ZKCanvasColorSetRed", {real(1), retained(first)});
    EXPECT_EQ(same.last(), first.get());
}

// Geometry, colours and images describe themselves; transforms, paints, paths, effects, fonts and canvases have no
// description, so that a log shows them as unknown rather than as an address.
TEST(Canvas, OnlySomeValuesHaveADescription)
{
    ZKRef<ZKValueRef> described[] = {
        ZKRef<ZKValueRef>::adopt(point(1, 2)),
        ZKRef<ZKValueRef>::adopt(box(0, 0, 1, 1)),
        ZKRef<ZKValueRef>::adopt(colour(1, 0, 0, 1)),
        ZKRef<ZKValueRef>::adopt(opaqueImage(1, 1)),
    };
    // A new holder for each value, so that out() starts from an empty one.
    for (const ZKRef<ZKValueRef>& value : described) {
        ZKRef<ZKStringRef> description;
        EXPECT_TRUE(ZKValueCopyDescription(value, description.out()));
    }
    ZKRef<ZKValueRef> undescribed[] = {
        make("ZKCanvasTransformMakeIdentity", {}),
        make("ZKCanvasSolidPaintMakeWithColor", {colour(1, 0, 0, 1)}),
        make("ZKCanvasPatternMakeWithImage", {opaqueImage(1, 1)}),
        ZKRef<ZKValueRef>::adopt(gradient()),
        make("ZKCanvasGradientStopMake", {real(0), colour(0, 0, 0, 1)}),
        ZKRef<ZKValueRef>::adopt(pathOf("M0 0 L1 1")),
        make("ZKCanvasEffectMake", {integer(1)}),
        make("ZKCanvasFontMake", {text("Helvetica")}),
        make("ZKCanvasNewCanvasWithSize", {list({1})}),
    };
    // Having no description is an answer and not a failure: the copy returns false and must leave
    // no error pending, or the next unrelated check would trip over it.
    for (const ZKRef<ZKValueRef>& value : undescribed) {
        ZKRef<ZKStringRef> description;
        EXPECT_FALSE(ZKValueCopyDescription(value, description.out()));
        EXPECT_FALSE(ZKErrorIsPending());
    }
}

TEST(Canvas, TransformsDecompose)
{
    // Angles are in degrees. The angle comes back out of the sines and cosines of a matrix, hence
    // the tolerance.
    ZKRef<ZKValueRef> rotated = make("ZKCanvasTransformMakeRotation", {real(90)});
    Called rotation = call("ZKCanvasTransformGetRotation", {retained(rotated), nullptr});
    EXPECT_NEAR(ZKNumberFetchAsReal(ZKValueCast<ZKNumberRef>(rotation.last())), 90, 1e-4);
    // A horizontal scale of 0 gives a determinant of 0 * 1 = 0. Such a matrix cannot be split into
    // its parts, so even asking for its plain translation fails.
    ZKRef<ZKValueRef> flat = make("ZKCanvasTransformMakeScale", {real(0), real(1)});
    EXPECT_EQ(call("ZKCanvasTransformGetTranslationAsList", {retained(flat), nullptr}).error,
              "Unable to decompose transform matrix.");
    // Scaling a translation scales what comes before it, not the translation.
    ZKRef<ZKValueRef> moved = make("ZKCanvasTransformMakeTranslation", {real(10), real(0)});
    // The transform is the first argument here, so the changed one is read from values[0] and not
    // from last().
    Called scaled = call("ZKCanvasTransformScale", {retained(moved), real(2), real(2)});
    Called matrix = call("ZKCanvasTransformGetMatrixAsList", {retained(scaled.values[0]), nullptr});
    ZKProperListRef entries = ZKValueCast<ZKProperListRef>(matrix.last());
    // The order is a, b, c, d, tx, ty. The translation by 10 keeps its tx of 10; were the scale
    // applied after it, tx would be 20.
    const double expected[] = {2, 0, 0, 2, 10, 0};
    for (uint32_t index = 0; index < 6; ++index)
        EXPECT_EQ(ZKNumberFetchAsReal(ZKValueCast<ZKNumberRef>(ZKProperListFetchElementAtIndex(entries, index))),
                  expected[index]);
}

TEST(Canvas, PathDataParsesAndWritesBack)
{
    // One row serves both outcomes. If data that should fail is parsed, its written form is
    // compared with the error text and the row fails, and the other way round.
    struct Case {
        const char* data;
        const char* written; // Or the error.
    };
    // Output has six decimals, absolute coordinates, no letter for a repeated command and no space
    // before a minus sign. Pairs after a first move are lines, relative after "m": from 10 10, "5
    // 0" leads to 15 10. In "+2-3" the sign alone ends the number before it. A value that rounds
    // to zero is written without its minus. Error positions count from 1 and stand after a command
    // letter that was read: the L of "  L 10 10" is character 3, so the position is 4. "M0 0 L"
    // has six characters, so a missing number is at 7.
    const Case cases[] = {
        {"M10,10 20,20", "M10.000000 10.000000L20.000000 20.000000"},
        {"m10 10 5 0", "M10.000000 10.000000L15.000000 10.000000"},
        {"M0 0 L10 0 L10 -5 Z", "M0.000000 0.000000L10.000000 0.000000 10.000000-5.000000Z"},
        {"M1e1 .5 +2-3", "M10.000000 0.500000L2.000000-3.000000"},
        {"M0 0 Z  ", "M0.000000 0.000000Z"},
        // Every move has its letter: numbers after a move would draw a line.
        {"M 50 2M10 6", "M50.000000 2.000000M10.000000 6.000000"},
        {"M0 0 L1 -0.0000001", "M0.000000 0.000000L1.000000 0.000000"},
        {"L 10 10", "Unable to parse path data: \"Path must begin with moveto command\" at position 2"},
        {"  L 10 10", "Unable to parse path data: \"Path must begin with moveto command\" at position 4"},
        {"10 10", "Unable to parse path data: \"Path must begin with moveto command\" at position 1"},
        {"M0 0 L", "Unable to parse path data: \"Expected number value\" at position 7"},
        {"M0 0 Z 5 5", "Unable to parse path data: \"Path command character expected\" at position 8"},
    };
    for (const Case& each : cases) {
        Called made = call("ZKCanvasPathMakeWithInstructionsAsString", {text(each.data), nullptr});
        // Rows that expect an error end here, since there is no path to write back.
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
    // The element is a string where a point is wanted. The list must be refused as a whole rather
    // than the element skipped.
    Called points = call("ZKCanvasPathMakeWithPoints", {flag(true), listOf({retained(kZKEmptyString)}), nullptr});
    EXPECT_EQ(points.error, "Invalid value in list of points.");
    // One number is not taken to stand for both radii, unlike the scale parameter, which accepts a
    // single number. release() hands the reference of the new point over to the call.
    EXPECT_EQ(call("ZKCanvasPathMakeWithEllipseWithRadiiAsList",
                   {make("ZKCanvasPointMake", {real(0), real(0)}).release(), list({1}), nullptr})
                  .error,
              "Radii parameter must be a list of 2 numbers.");
}

TEST(Canvas, SubpathsAndTangentArcs)
{
    ZKRef<ZKValueRef> two = make("ZKCanvasPathMakeWithInstructionsAsString", {text("M0 0 L10 0 M20 20 L30 20")});
    // Subpaths count from 0, so index 1 is the one that starts at (20, 20).
    Called second = call("ZKCanvasPathGetSubpath", {integer(1), retained(two), nullptr});
    Called written = call("ZKCanvasPathGetInstructionsAsString", {retained(second.last()), nullptr});
    EXPECT_EQ(written.shownLast(), "M20.000000 20.000000L30.000000 20.000000");

    // A move that another follows starts no subpath, and a line of no length is left out.
    ZKRef<ZKValueRef> lone = make("ZKCanvasPathMakeWithInstructionsAsString", {text("M0 0 L0 0 L5 5 M1 1 M2 2 L3 3")});
    // "M1 1" is followed directly by "M2 2" and is dropped, so the second subpath starts at (2,
    // 2). Were it counted, index 1 would be an empty subpath at (1, 1).
    Called after = call("ZKCanvasPathGetSubpath", {integer(1), retained(lone), nullptr});
    EXPECT_EQ(call("ZKCanvasPathGetInstructionsAsString", {retained(after.last()), nullptr}).shownLast(),
              "M2.000000 2.000000L3.000000 3.000000");
    // "L0 0" goes from (0, 0) to itself and vanishes, which leaves the line to (5, 5).
    Called first = call("ZKCanvasPathGetSubpath", {integer(0), retained(lone), nullptr});
    EXPECT_EQ(call("ZKCanvasPathGetInstructionsAsString", {retained(first.last()), nullptr}).shownLast(),
              "M0.000000 0.000000L5.000000 5.000000");

    // A corner of (10, 0) between the current point (0, 0) and (10, 10), rounded with a radius of 5: a line to (5, 0),
    // an arc that ends at (10, 5), and a line on to the end point.
    ZKRef<ZKValueRef> start = make("ZKCanvasPathMakeWithInstructionsAsString", {text("M0 0")});
    Called rounded = call("ZKCanvasPathArcTo",
                          {make("ZKCanvasPointMake", {real(10), real(0)}).release(),
                           make("ZKCanvasPointMake", {real(10), real(10)}).release(), real(5), retained(start)});
    // Stops the test here on an error, since the next call reads the path out of the result.
    ASSERT_EQ(rounded.error, "");
    Called corner = call("ZKCanvasPathGetInstructionsAsString", {retained(rounded.last()), nullptr});
    // The quarter circle is written as one cubic curve. Its control points lie about 0.552285 * 5
    // = 2.761424 from the ends of the arc, which gives 5 + 2.761424 = 7.761424 for x and 5 -
    // 2.761424 = 2.238576 for y.
    EXPECT_EQ(corner.shownLast(), "M0.000000 0.000000L5.000000 0.000000C7.761424 0.000000 10.000000 2.238576 10.000000 "
                                  "5.000000L10.000000 10.000000");
}

TEST(Canvas, GradientRampsAreChecked)
{
    ZKRef<ZKValueRef> black = make("ZKCanvasColorMakeRGBA", {real(0), real(0), real(0), real(1)});
    auto stop = [&](double offset) { return make("ZKCanvasGradientStopMake", {real(offset), retained(black)}); };
    // Builds a list of black stops at the given offsets, in the order given and unchecked, so that
    // bad ramps reach the handler. The caller gets the reference to the list and passes it on to
    // the call. The holders in stops end with the lambda, after the list has been made.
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
    // Two stops may share an offset, which gives a hard edge between their colours. So
    // "increasing" means that an offset may not be less than the one before: 0.5 after 0.5 passes,
    // 0.3 after 0.6 does not.
    EXPECT_EQ(call("ZKCanvasGradientMakeWithRamp", {integer(0), ramp({0, 0.5, 0.5, 1}), nullptr}).error, "");
    EXPECT_EQ(call("ZKCanvasGradientMakeWithRamp", {integer(0), ramp({0, 0.6, 0.3}), nullptr}).error,
              "Gradient stops must be provided in order of increasing offset.");
    EXPECT_EQ(call("ZKCanvasGradientMakeWithRamp", {integer(0), ramp({1.5}), nullptr}).error,
              "Gradient stop offset must be between 0 and 1.");
    EXPECT_EQ(call("ZKCanvasGradientMakeWithRamp", {integer(0), ramp({}), nullptr}).error,
              "Gradient ramps must have at least one stop.");

    ZKRef<ZKValueRef> gradient = make("ZKCanvasGradientMakeWithRamp", {integer(0), ramp({0, 0.3, 0.7, 1})});
    // The gradient is the second argument, so the changed one is in values[1]. The new stop is put
    // in by its offset and not at the end: 0, 0.3, 0.5, 0.7, 1 has it at index 2.
    Called added = call("ZKCanvasGradientAddStop", {stop(0.5).release(), retained(gradient)});
    Called stops = call("ZKCanvasGradientGetRamp", {retained(added.values[1]), nullptr});
    // The element is borrowed from the list that stops holds, so it is retained before it goes
    // into the next call.
    ZKValueRef third = ZKProperListFetchElementAtIndex(ZKValueCast<ZKProperListRef>(stops.last()), 2);
    Called offset = call("ZKCanvasGradientStopGetOffset", {retained(third), nullptr});
    EXPECT_FLOAT_EQ(float(ZKNumberFetchAsReal(ZKValueCast<ZKNumberRef>(offset.last()))), 0.5f);
    EXPECT_EQ(call("ZKCanvasGradientAddStop", {stop(1.2).release(), retained(gradient)}).error,
              "Gradient stop offset must be between 0 and 1.");
    // Setting the end point keeps the start and the second axis.
    Called moved =
        call("ZKCanvasGradientSetTo", {make("ZKCanvasPointMake", {real(100), real(0)}).release(), retained(gradient)});
    // The setter changes the gradient in its last argument, and the getter reads the end point
    // back from there.
    Called to = call("ZKCanvasGradientGetTo", {retained(moved.values[1]), nullptr});
    EXPECT_EQ(to.shownLast(), "(100, 0)");
    EXPECT_EQ(call("ZKCanvasGradientSetTypeAsString", {text("wavy"), retained(gradient)}).error,
              "Unrecognised gradient type.");
}

TEST(Canvas, EffectsHaveTheFieldsOfTheirType)
{
    // The message names the type in words, which ties the number 0 to "color overlay".
    ZKRef<ZKValueRef> overlay = make("ZKCanvasEffectMake", {integer(0)});
    EXPECT_EQ(call("ZKCanvasEffectGetSize", {retained(overlay), nullptr}).error,
              "Property \"size\" not valid for effect type color overlay");
    // A type beyond the named ones is made, but has only the fields of every type.
    ZKRef<ZKValueRef> unnamed = make("ZKCanvasEffectMake", {integer(9)});
    EXPECT_EQ(call("ZKCanvasEffectGetSize", {retained(unnamed), nullptr}).error,
              "Property \"size\" not valid for effect type ");
    // A new effect of this type starts with its knockout on. Booleans are shared constants, so
    // comparing pointers is enough.
    ZKRef<ZKValueRef> shadow = make("ZKCanvasEffectMake", {integer(2)});
    Called knockout = call("ZKCanvasEffectGetKnockOut", {retained(shadow), nullptr});
    EXPECT_EQ(knockout.last(), reinterpret_cast<ZKValueRef>(kZKTrue));
    // Type 3 has a source and type 4, the outer glow, has none, so the same call succeeds on one
    // and fails on the other.
    ZKRef<ZKValueRef> glow = make("ZKCanvasEffectMake", {integer(3)});
    EXPECT_EQ(call("ZKCanvasEffectSetSourceAsString", {text("center"), retained(glow)}).error, "");
    ZKRef<ZKValueRef> outerGlow = make("ZKCanvasEffectMake", {integer(4)});
    EXPECT_EQ(call("ZKCanvasEffectSetSourceAsString", {text("center"), retained(outerGlow)}).error,
              "Property \"source\" not valid for effect type outer glow");
    ZKArrayRef properties = nullptr;
    ZKArrayCreateMutable(properties);
    // The property is found although its key is stored in capitals: names of effect properties
    // match without regard to case.
    ZKArrayStoreValue(properties, ZKKeyCase::Insensitive, name("BLEND MODE"),
                      ZKRef<ZKValueRef>::adopt(text("multiply")));
    EXPECT_EQ(call("ZKCanvasEffectMakeWithPropertyArray", {integer(1), retained(properties), nullptr}).error, "");
    // The blend mode from before is still in the array, so the unknown key alone turns a good
    // array into a refused one. This is the last use of the array, and the call takes over the
    // test's own reference.
    ZKArrayStoreValue(properties, ZKKeyCase::Insensitive, name("shine"), ZKRef<ZKValueRef>::adopt(integer(1)));
    EXPECT_EQ(call("ZKCanvasEffectMakeWithPropertyArray", {integer(1), properties, nullptr}).error,
              "Unrecognised effect property \"shine\".");
}

TEST(Canvas, ImagesFromPixels)
{
    // One pixel as four bytes in the order alpha, red, green, blue: opaque red. The same bytes
    // must come back from the image.
    const uint8_t red[] = {255, 255, 0, 0};
    ZKDataRef pixels = nullptr;
    ZKDataCreateWithBytes(red, sizeof red, pixels);
    ZKRef<ZKValueRef> image = make("ZKCanvasImageMakeWithPixelsWithSizeAsList", {list({1, 1}), retained(pixels)});
    EXPECT_EQ(call("ZKCanvasImageGetPixels", {retained(image), nullptr}).last() != nullptr, true);
    EXPECT_EQ(bytesOf(call("ZKCanvasImageGetPixels", {retained(image), nullptr}).last()),
              std::vector<uint8_t>(red, red + 4));
    // A side of 0 makes an empty image, which has no pixels; a negative side is refused.
    ZKRef<ZKValueRef> empty = make("ZKCanvasImageMakeWithPixelsWithSizeAsList", {list({0, 3}), retained(pixels)});
    EXPECT_EQ(call("ZKCanvasImageGetWidth", {retained(empty), nullptr}).shownLast(), "0");
    EXPECT_EQ(call("ZKCanvasImageGetHeight", {retained(empty), nullptr}).shownLast(), "3");
    EXPECT_EQ(bytesOf(call("ZKCanvasImageGetPixels", {retained(empty), nullptr}).last()), std::vector<uint8_t>());
    EXPECT_EQ(call("ZKCanvasImageMakeWithPixelsWithSizeAsList", {list({-1, 3}), retained(pixels), nullptr}).error,
              "image size parameter must be a list of 2 integers greater than 0.");
    // The form with separate width and height shares the check and the message of the list form.
    EXPECT_EQ(call("ZKCanvasImageMakeWithPixels", {integer(2), integer(-2), retained(pixels), nullptr}).error,
              "image size parameter must be a list of 2 integers greater than 0.");
    // A single number does not make a square here, unlike the size of a canvas. The pixels are
    // used for the last time, so the reference goes with the call.
    EXPECT_EQ(call("ZKCanvasImageMakeWithPixelsWithSizeAsList", {list({2}), pixels, nullptr}).error,
              "image size parameter must be a list of 2 integers greater than 0.");
    // Data that is no image makes an image whose size cannot be had.
    ZKDataRef junk = nullptr;
    ZKDataCreateWithBytes("junk", 4, junk);
    // Making the image must succeed: bad data is reported when the geometry is asked for, not when
    // the image is made.
    ZKRef<ZKValueRef> broken = make("ZKCanvasImageMakeWithData", {junk});
    EXPECT_EQ(call("ZKCanvasImageGetWidth", {retained(broken), nullptr}).error, "Unable to get image geometry.");
}

TEST(Canvas, ANewCanvasIsOpaqueAndPaintsBlack)
{
    // One number gives both sides, and a fraction is rounded up: 10.2 becomes 11, so no part of
    // the requested area is cut off.
    ZKRef<ZKValueRef> canvas = make("ZKCanvasNewCanvasWithSize", {list({10.2})});
    Called width = call("ZKCanvasGetPixelWidthOfCanvas", {retained(canvas), nullptr});
    EXPECT_EQ(width.shownLast(), "11");
    // A canvas of its own has no transparency: nothing is drawn yet, and every pixel is opaque black.
    std::vector<uint8_t> opaqueBlack;
    // 11 * 11 = 121 pixels of four bytes, 484 bytes in all, compared in one go.
    for (int pixel = 0; pixel < 11 * 11; ++pixel)
        opaqueBlack.insert(opaqueBlack.end(), {255, 0, 0, 0});
    EXPECT_EQ(bytesOf(call("ZKCanvasGetPixelDataOfCanvas", {retained(canvas), nullptr}).last()), opaqueBlack);

    ZKRef<ZKValueRef> rectangle = make("ZKCanvasRectangleMakeWithList", {list({0, 0, 11, 11})});
    ZKRef<ZKValueRef> path = make("ZKCanvasPathMakeWithRectangle", {retained(rectangle)});
    ZKRef<ZKValueRef> paint = make("ZKCanvasSolidPaintMakeWithColor", {colour(1, 1, 1, 0.5)});
    // A canvas is an object that calls change in place, so the test goes on with its own reference
    // and ignores what the call leaves in its arguments. The paint set here is the one the fill
    // below uses.
    call("ZKCanvasSetPaint", {retained(paint), retained(canvas)});
    EXPECT_EQ(call("ZKCanvasFillPath", {retained(path), retained(canvas)}).error, "");
    std::vector<uint8_t> after = bytesOf(call("ZKCanvasGetPixelDataOfCanvas", {retained(canvas), nullptr}).last());
    // Half white over black stays opaque.
    EXPECT_EQ(after[0], 255);
    // 0.5 * 255 = 127.5 may come out as 127 or 128 depending on the rounding, hence the tolerance
    // of 1.
    EXPECT_NEAR(after[1], 128, 1);
    // The first shape of a canvas over a context that it was given is drawn in opaque black.
    ZKRef<ZKValueRef> given = clearCanvas(2, 1);
    // The path reaches to (11, 11), far beyond the 2 by 1 canvas. It is clipped to the two pixels
    // there are, and no paint was set on this canvas.
    call("ZKCanvasFillPath", {retained(path), retained(given)});
    EXPECT_EQ(bytesOf(call("ZKCanvasGetPixelDataOfCanvas", {retained(given), nullptr}).last()),
              (std::vector<uint8_t>{255, 0, 0, 0, 255, 0, 0, 0}));
    // Restoring or ending a layer at the bottom record does nothing.
    EXPECT_EQ(call("ZKCanvasRestoreState", {retained(canvas)}).error, "");
    EXPECT_EQ(call("ZKCanvasEndLayer", {retained(canvas)}).error, "");
    // An unknown blend mode keeps the mode; "Multiply" in any case is mode 13.
    EXPECT_EQ(call("ZKCanvasSetBlendModeAsString", {text("smudge"), retained(canvas)}).error, "");
    // "source over" is also the mode a canvas starts with, so this shows that the unknown name
    // changed nothing.
    EXPECT_EQ(call("ZKCanvasGetBlendModeAsString", {retained(canvas), nullptr}).shownLast(), "source over");
    call("ZKCanvasSetBlendModeAsString", {text("MULTIPLY"), retained(canvas)});
    EXPECT_EQ(call("ZKCanvasGetBlendModeAsString", {retained(canvas), nullptr}).shownLast(), "multiply");
    // No ZKCanvasScope is open in this test, so there is no canvas to answer with, although two
    // canvases exist.
    EXPECT_EQ(call("ZKCanvasThisCanvas", {nullptr}).error, "no current canvas");
}

// Code that keeps the canvas of a paint goes on drawing with it afterwards, with the transform it had, into pixels of
// its own: those of the paint belong to whoever lent them, which draws on without it.
TEST(Canvas, ACanvasKeptAfterItsPaintStillDraws)
{
    constexpr int32_t kSide = 4;
    // One word for each pixel, initially clear. The vector is declared before the context that
    // draws into it and so is destroyed after it; the other order would leave the context with
    // freed memory.
    std::vector<uint32_t> lent(kSide * kSide, 0);
    ZKGOwnedContext context;
    ASSERT_TRUE(
        ZKGContextCreateWithPixels(kSide, kSide, kSide * 4, lent.data(), ZKGContextAlpha::Transparent, context.out()));
    ZKRef<ZKValueRef> pixel = make("ZKCanvasPathMakeWithRectangle", {box(0, 0, 1, 1)});
    ZKRef<ZKValueRef> kept;
    {
        // Makes a canvas over the lent context the current one until the block ends.
        // ZKCanvasThisCanvas has to be called inside it.
        ZKCanvasScope paint(context.get());
        kept = make("ZKCanvasThisCanvas", {});
        call("ZKCanvasFillPath", {retained(pixel), retained(kept)});
        // The translation is the last thing done during the paint, so a fill that lands at (2, 2)
        // later proves that the transform outlived the scope.
        call("ZKCanvasTranslate", {retained(kept), real(2), real(2)});
    }
    // The same path as before, now drawn after the scope has ended: the unit square at the origin
    // moves to (2, 2).
    EXPECT_EQ(call("ZKCanvasFillPath", {retained(pixel), retained(kept)}).error, "");
    std::vector<uint8_t> argb = bytesOf(call("ZKCanvasGetPixelDataOfCanvas", {retained(kept), nullptr}).last());
    ASSERT_EQ(argb.size(), size_t(kSide * kSide * 4));
    // The alpha is the first of the four bytes of a pixel. For (2, 2) the index is (2 * 4 + 2) * 4
    // = 40.
    auto alphaAt = [&](int x, int y) { return argb[size_t(y * kSide + x) * 4]; };
    // (0, 0) was drawn during the paint and has to be carried over into the canvas's own pixels,
    // (2, 2) was drawn afterwards, and (1, 1) was not touched and stays clear.
    EXPECT_EQ(alphaAt(0, 0), 255);
    EXPECT_EQ(alphaAt(2, 2), 255);
    EXPECT_EQ(alphaAt(1, 1), 0);
    // The lent pixels show the drawing of the paint at (0, 0) and nothing of the later one: word 2
    // * 4 + 2 = 10 is still 0.
    EXPECT_NE(lent[0], 0u);
    EXPECT_EQ(lent[2 * kSide + 2], 0u);
}

// Path data filled by the canvas and by rsvg-convert cover the same pixels, within the rounding of their edges.
class SvgComparison : public testing::TestWithParam<const char*> {};

// Fills the path on a clear canvas with the paint a canvas starts with, opaque black, so that the
// alpha of a pixel is its coverage. Returns size * size bytes, row by row, the layout that
// alphaOfRsvg returns as well.
std::vector<uint8_t> alphaOfCanvas(const char* data, uint32_t size)
{
    ZKRef<ZKValueRef> canvas = clearCanvas(int32_t(size), int32_t(size));
    ZKRef<ZKValueRef> path = make("ZKCanvasPathMakeWithInstructionsAsString", {text(data)});
    call("ZKCanvasFillPath", {retained(path), retained(canvas)});
    std::vector<uint8_t> argb = bytesOf(call("ZKCanvasGetPixelDataOfCanvas", {retained(canvas), nullptr}).last());
    std::vector<uint8_t> alpha;
    for (size_t index = 0; index < argb.size(); index += 4)
        alpha.push_back(argb[index]);
    return alpha;
}

// Draws the same data with the outside tools and returns the alpha of the picture, a byte for each
// pixel. When a tool is missing or fails, the result is empty or short, which callers notice by
// comparing sizes. The data is put between single quotes in the SVG, so it must not contain one.
std::vector<uint8_t> alphaOfRsvg(const char* data, uint32_t size)
{
    // Tests run side by side: each process draws into files of its own.
    const std::string stem = testing::TempDir() + "/path-" + std::to_string(getpid());
    const std::string svg = stem + ".svg";
    const std::string png = stem + ".png";
    // The stream is a temporary: it is destroyed at the end of this statement, which flushes and
    // closes the file before the renderer opens it.
    std::ofstream(svg) << "<svg xmlns='http://www.w3.org/2000/svg' width='" << size << "' height='" << size
                       << "'><path fill='black' d='" << data << "'/></svg>";
    // The second command runs if the first succeeded. It turns the alpha channel into raw grey
    // bytes on standard output, with no header to skip.
    const std::string render = "rsvg-convert -w " + std::to_string(size) + " -h " + std::to_string(size) + " -o " +
                               png + " " + svg + " && convert " + png + " -alpha extract gray:-";
    std::vector<uint8_t> alpha;
    FILE* pipe = popen(render.c_str(), "r");
    if (!pipe)
        return alpha;
    // The byte is kept as an int, since EOF must stay distinct from 255, the value of a fully
    // covered pixel.
    for (int byte; (byte = std::fgetc(pipe)) != EOF;)
        alpha.push_back(uint8_t(byte));
    // Waits for the commands to end, so the files are removed after their last reader.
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
    // Of 64 * 64 = 4096 pixels, this many may exceed the tolerance before the shapes count as
    // different.
    constexpr size_t kMostEdgePixels = 8;
    std::vector<uint8_t> ours = alphaOfCanvas(GetParam(), kSize);
    std::vector<uint8_t> theirs = alphaOfRsvg(GetParam(), kSize);
    // Has to come before the loop, which uses the size of one vector to index both. It also keeps
    // a machine without the tools from failing with a misleading pixel count.
    ASSERT_EQ(theirs.size(), ours.size()) << "rsvg-convert and ImageMagick's convert are needed";
    size_t different = 0;
    // The comparison adds 0 or 1. A difference of 96 still counts as an edge, 97 does not.
    for (size_t index = 0; index < ours.size(); ++index)
        different += std::abs(int(ours[index]) - int(theirs[index])) > kEdgeTolerance;
    EXPECT_LE(different, kMostEdgePixels) << GetParam();
}

// The module declares five handlers that the program does not have: they fail when called, not when loaded.
TEST(Canvas, DeclaredButMissingHandlersFailWhenCalled)
{
    // Making the identity goes through the same module and succeeds, which shows that the module
    // loads although some of its handlers are missing.
    ZKRef<ZKValueRef> identity = make("ZKCanvasTransformMakeIdentity", {});
    Called multiplied = call("ZKCanvasTransformMultiply", {retained(identity), retained(identity), nullptr});
    // The wording of the error is left open; what matters is that the call reports one.
    EXPECT_NE(multiplied.error, "");
}

// The judge is not blind: a square and a smaller square differ in many pixels.
TEST(Canvas, TheComparisonSeesADifferentShape)
{
    // The squares have sides of 60 - 4 = 56 and 40 - 4 = 36, so 3136 - 1296 = 1840 pixels differ,
    // well above the 1000 asked for. Their edges lie on whole coordinates, so antialiasing adds
    // nothing. Two blank pictures would agree everywhere and fail this test, though they would
    // pass the comparison above.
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

} // namespace
