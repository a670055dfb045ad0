// What the canvas module draws: its state, its drawing and text operations, and the paths it makes.
#include "tests/modules/canvas_calls.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace canvas_calls;

TEST(Canvas, StateReadsBackWhatWasSet)
{
    // One setter, the value to give it, and the getter that must show that value again.
    struct Case {
        const char* setter;
        // A function, not a value, because call consumes the reference it is given; each run makes
        // a new one.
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
        // A new canvas for each case, so that no setting can reach the next one.
        ZKRef<ZKValueRef> canvas = make("ZKCanvasNewCanvasWithSize", {list({8})});
        // Setters take the canvas last, after the value; getters take it first, before the out
        // slot. It is retained each time because call gives up one reference.
        EXPECT_EQ(call(each.setter, {each.value(), retained(canvas)}).error, "") << each.setter;
        EXPECT_EQ(call(each.getter, {retained(canvas), nullptr}).shownLast(), each.shown) << each.getter;
    }
    // Width and height differ, so a mix-up of the two would show.
    ZKRef<ZKValueRef> canvas = make("ZKCanvasNewCanvasWithSize", {list({8, 6})});
    EXPECT_EQ(call("ZKCanvasGetPixelHeightOfCanvas", {retained(canvas), nullptr}).shownLast(), "6");
    EXPECT_EQ(call("ZKCanvasGetClipBounds", {retained(canvas), nullptr}).shownLast(), "<rectangle (0, 0) - (8, 6)>");
    // The clip lies wholly inside the canvas, so the bounds must shrink from the full 8 by 6 to
    // exactly this rectangle.
    call("ZKCanvasClipToRect", {box(2, 2, 4, 4), retained(canvas)});
    EXPECT_EQ(call("ZKCanvasGetClipBounds", {retained(canvas), nullptr}).shownLast(), "<rectangle (2, 2) - (4, 4)>");
}

// Each case draws on a clear canvas of 20 by 20; a probe is a pixel and the alpha it must have, within rounding.
TEST(Canvas, DrawingOperationsCoverWhatTheyShould)
{
    // The alpha is expected on the scale of a byte: 255 is covered, 0 is untouched.
    struct Probe {
        uint32_t x, y;
        int alpha;
    };
    struct Case {
        const char* name;
        // The canvas is borrowed, so each operation inside retains it for its own call.
        std::function<void(ZKValueRef canvas)> draw;
        std::vector<Probe> probes;
    };
    constexpr uint32_t kSize = 20;
    // Half opacity is 127.5 on a scale of 255; the probe asks for 128, and anything from 125 to
    // 131 passes.
    constexpr int kRounding = 3;
    // Reports a failed operation by its handler and carries on, so that the probes are still
    // compared.
    auto on = [](const char* handler, std::vector<ZKValueRef> arguments) {
        EXPECT_EQ(call(handler, std::move(arguments)).error, "") << handler;
    };
    // A square from (0, 0) to (10, 10) in the canvas's current coordinates. Under a clip or a
    // transform, the probes show where it went.
    auto fillSquare = [&](ZKValueRef canvas) {
        on("ZKCanvasFillPath", {pathOf("M0 0 H10 V10 H0 Z"), retained(canvas)});
    };
    const Case cases[] = {
        {"stroke of a line",
         [&](ZKValueRef canvas) {
             // A width of 4 around y = 10 covers y from 8 to 12, so row 10 is drawn and row 2 is
             // not.
             on("ZKCanvasSetStrokeWidth", {real(4), retained(canvas)});
             on("ZKCanvasMoveTo", {point(0, 10), retained(canvas)});
             on("ZKCanvasLineTo", {point(20, 10), retained(canvas)});
             on("ZKCanvasStroke", {retained(canvas)});
         },
         {{10, 10, 255}, {10, 2, 0}}},
        {"fill of a closed triangle",
         [&](ZKValueRef canvas) {
             // The closing edge runs along the diagonal y = x. The triangle lies above it, so (15,
             // 5) is inside and (5, 15) outside.
             on("ZKCanvasMoveTo", {point(2, 2), retained(canvas)});
             on("ZKCanvasLineTo", {point(18, 2), retained(canvas)});
             on("ZKCanvasLineTo", {point(18, 18), retained(canvas)});
             on("ZKCanvasClosePath", {retained(canvas)});
             on("ZKCanvasFill", {retained(canvas)});
         },
         {{15, 5, 255}, {5, 15, 0}}},
        {"added path",
         [&](ZKValueRef canvas) {
             // Only adds to the canvas's current path; the fill that follows draws it.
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
             // Four on and four off covers x from 0 to 4, 8 to 12 and 16 to 20. The probe at 6
             // falls in the first gap.
             on("ZKCanvasSetDashes", {list({4, 4}), retained(canvas)});
             on("ZKCanvasStrokePath", {pathOf("M0 10 H20"), retained(canvas)});
         },
         {{2, 10, 255}, {6, 10, 0}, {10, 10, 255}}},
        {"clip",
         [&](ZKValueRef canvas) {
             // The clip ends at x = 5. The pixel at x = 7 belongs to the square but must stay
             // clear.
             on("ZKCanvasClipToRect", {box(0, 0, 5, 20), retained(canvas)});
             fillSquare(canvas);
         },
         {{2, 5, 255}, {7, 5, 0}}},
        {"translation",
         [&](ZKValueRef canvas) {
             // The transforming operations take the canvas first, unlike the drawing ones. The
             // square moves to (10, 10) - (20, 20), which leaves its old place empty.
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
             // Only x is doubled: the square reaches 20 across but still 10 down, so (15, 15)
             // stays clear.
             on("ZKCanvasScale", {retained(canvas), real(2), real(1)});
             fillSquare(canvas);
         },
         {{15, 5, 255}, {15, 15, 0}}},
        {"scale as a list of one factor",
         [&](ZKValueRef canvas) {
             // A single factor applies to both axes: (15, 15) is covered only if y is doubled
             // along with x.
             on("ZKCanvasScaleWithList", {retained(canvas), list({2})});
             fillSquare(canvas);
         },
         {{15, 15, 255}}},
        {"rotation",
         [&](ZKValueRef canvas) {
             // With y pointing down, a turn of 90 degrees takes (x, y) to (-y, x). The middle of
             // the path, (5, -5), lands on (5, 5); a turn the other way would put it at (-5, -5),
             // off the canvas.
             on("ZKCanvasRotate", {retained(canvas), real(90)});
             on("ZKCanvasFillPath", {pathOf("M0 -10 H10 V0 H0 Z"), retained(canvas)});
         },
         {{5, 5, 255}, {15, 15, 0}}},
        {"transform",
         [&](ZKValueRef canvas) {
             // Moves the square down by 10 and leaves x alone, so it covers (5, 15) and no longer
             // (5, 5).
             on("ZKCanvasTransform",
                {retained(canvas), make("ZKCanvasTransformMakeTranslation", {real(0), real(10)}).release()});
             fillSquare(canvas);
         },
         {{5, 15, 255}, {5, 5, 0}}},
        {"curve through a point",
         [&](ZKValueRef canvas) {
             on("ZKCanvasMoveTo", {point(0, 20), retained(canvas)});
             // The curve does not reach its control point. Halfway along, y is 20/4 - 20/2 + 20/4
             // = 0, so the top of the shape just touches the canvas's upper edge and (10, 5) is
             // inside.
             on("ZKCanvasCurveThroughPoint", {point(10, -20), point(20, 20), retained(canvas)});
             on("ZKCanvasFill", {retained(canvas)});
         },
         {{10, 5, 255}, {2, 2, 0}}},
        {"curve through two points",
         [&](ZKValueRef canvas) {
             on("ZKCanvasMoveTo", {point(0, 20), retained(canvas)});
             // The control points are chosen for the same top: halfway along, y is (20 - 20 - 20 +
             // 20) / 8 = 0. Near x = 1 the curve is still below y = 10, so (1, 1) stays clear.
             on("ZKCanvasCurveThroughPoints",
                {point(0, -20.0 / 3), point(20, -20.0 / 3), point(20, 20), retained(canvas)});
             on("ZKCanvasFill", {retained(canvas)});
         },
         {{10, 5, 255}, {1, 1, 0}}},
        {"image",
         [&](ZKValueRef canvas) {
             // The image of 4 by 4 is stretched to fill the box of 10 by 10, so its middle at (15,
             // 15) is covered.
             on("ZKCanvasDrawImage", {opaqueImage(4, 4), box(10, 10, 20, 20), retained(canvas)});
         },
         {{15, 15, 255}, {5, 5, 0}}},
        {"an empty image",
         [&](ZKValueRef canvas) {
             // An image without pixels is no error: the call must succeed and draw nothing.
             on("ZKCanvasDrawImage", {opaqueImage(0, 0), box(10, 10, 20, 20), retained(canvas)});
         },
         {{15, 15, 0}}},
        {"part of an image",
         [&](ZKValueRef canvas) {
             // The first box is the part taken from the image, the second is where it goes on the
             // canvas. The 2 by 2 part is enlarged to 10 by 10.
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
             // The right edge ends inside column 10. Antialiasing would give that column about 0.3
             // of 255, some 77; without it the pixel must be fully clear.
             on("ZKCanvasFillPath", {pathOf("M0 0 H10.3 V10 H0 Z"), retained(canvas)});
         },
         {{9, 5, 255}, {10, 5, 0}}},
        {"even odd",
         [&](ZKValueRef canvas) {
             on("ZKCanvasSetFillRuleAsString", {text("even odd"), retained(canvas)});
             // Both squares run in the same direction, so a nonzero rule would fill the inner one
             // too. Even odd counts two crossings at (10, 10) and leaves a hole.
             on("ZKCanvasFillPath", {pathOf("M0 0 H20 V20 H0 Z M5 5 H15 V15 H5 Z"), retained(canvas)});
         },
         {{2, 2, 255}, {10, 10, 0}}},
        {"pattern",
         [&](ZKValueRef canvas) {
             // The image is only 2 by 2, so the pattern has to repeat to cover the square of 10 by
             // 10. The paint must not spread beyond the path that is filled.
             on("ZKCanvasSetPaint",
                {make("ZKCanvasPatternMakeWithImage", {opaqueImage(2, 2)}).release(), retained(canvas)});
             fillSquare(canvas);
         },
         {{5, 5, 255}, {15, 15, 0}}},
        {"layer with an effect",
         [&](ZKValueRef canvas) {
             on("ZKCanvasBeginLayerWithEffect", {make("ZKCanvasEffectMake", {integer(0)}).release(), retained(canvas)});
             fillSquare(canvas);
             // The layer has to be ended before the pixels are read, since what was drawn in it is
             // put on the canvas at its end.
             on("ZKCanvasEndLayer", {retained(canvas)});
         },
         {{5, 5, 255}, {15, 15, 0}}},
    };
    for (const Case& each : cases) {
        // A new canvas for each case, as clips, transforms and settings would otherwise carry
        // over.
        ZKRef<ZKValueRef> canvas = clearCanvas(kSize, kSize);
        each.draw(canvas);
        std::vector<uint8_t> argb = bytesOf(call("ZKCanvasGetPixelDataOfCanvas", {retained(canvas), nullptr}).last());
        // Pixels are four bytes each, alpha first, in rows of kSize without padding. The alpha of
        // (15, 5) is therefore at (5 * 20 + 15) * 4 = 460.
        for (const Probe& probe : each.probes)
            EXPECT_NEAR(argb[(probe.y * kSize + probe.x) * 4], probe.alpha, kRounding)
                << each.name << " at " << probe.x << ", " << probe.y;
    }
}

// Each argument is checked, not only the first: a later one of the wrong type fails the call with its own type.
TEST(Canvas, EveryArgumentOfTheWrongTypeFailsTheCall)
{
    struct Case {
        const char* handler;
        // Makes new arguments for the one call that consumes them; the canvas is borrowed and must
        // be retained where it is used.
        std::function<std::vector<ZKValueRef>(ZKValueRef canvas)> arguments;
        const char* error;
    };
    const Case cases[] = {
        {"ZKCanvasCurveThroughPoint",
         [](ZKValueRef canvas) {
             // The number stands where the second point belongs, after a valid first one, so the
             // failure can only come from the later check.
             return std::vector{point(0, 0), real(1), retained(canvas)};
         },
         "expected a value of type com.vexel.canvas.Point"},
        {"ZKCanvasCurveThroughPoints",
         [](ZKValueRef canvas) {
             return std::vector{point(0, 0), real(1), point(1, 1), retained(canvas)};
         },
         "expected a value of type com.vexel.canvas.Point"},
        {"ZKCanvasCurveThroughPoints",
         [](ZKValueRef canvas) {
             // The third point is wrong here and the second in the case before, so each position
             // is tested by itself.
             return std::vector{point(0, 0), point(1, 1), real(1), retained(canvas)};
         },
         "expected a value of type com.vexel.canvas.Point"},
        {"ZKCanvasDrawRectOfImage",
         [](ZKValueRef canvas) {
             // The source rectangle and the image are valid; the number takes the place of the
             // destination.
             return std::vector{box(0, 0, 2, 2), opaqueImage(4, 4), real(1), retained(canvas)};
         },
         "expected a value of type com.vexel.canvas.Rectangle"},
        {"ZKCanvasSolidPaintSetColor",
         [](ZKValueRef) {
             // The canvas is not needed, as the number stands in for the paint. The error names
             // the paint's type and not the colour's, which shows which argument was refused.
             return std::vector{colour(0, 0, 1, 1), real(1)};
         },
         "expected a value of type com.vexel.canvas.SolidPaint"},
    };
    for (const Case& each : cases) {
        ZKRef<ZKValueRef> canvas = clearCanvas(4, 4);
        EXPECT_EQ(call(each.handler, each.arguments(canvas.get())).error, each.error) << each.handler;
    }
}

TEST(Canvas, TextIsDrawnAndMeasured)
{
    ZKRef<ZKValueRef> canvas = clearCanvas(40, 40);
    call("ZKCanvasSetFont",
         {make("ZKCanvasFontMakeWithSize", {text("Sans"), flag(false), flag(false), integer(20)}).release(),
          retained(canvas)});
    // The point is the left end of the baseline. At y = 30 on a canvas of 40, a letter of size 20
    // has room above and below.
    EXPECT_EQ(call("ZKCanvasFillText", {text("W"), point(2, 30), retained(canvas)}).error, "");
    std::vector<uint8_t> argb = bytesOf(call("ZKCanvasGetPixelDataOfCanvas", {retained(canvas), nullptr}).last());
    size_t covered = 0;
    // Steps over whole pixels and looks at the first byte of each, its alpha. Partly covered edge
    // pixels count as well.
    for (size_t index = 0; index < argb.size(); index += 4)
        covered += argb[index] != 0;
    EXPECT_GT(covered, 20u);
    // The marks of a glyph lie inside the line's ascent, descent and advance, above the baseline.
    auto edges = [](const Called& called) { return edgesOf(called.last()); };
    std::vector<double> marks =
        edges(call("ZKCanvasFontMeasureTextImageBoundsOnCanvas", {text("W"), retained(canvas), nullptr}));
    std::vector<double> line =
        edges(call("ZKCanvasFontMeasureTextTypographicBoundsOnCanvas", {text("W"), retained(canvas), nullptr}));
    // The bounds are relative to the baseline at 0 with y pointing down, so what is above it is
    // negative. At size 20 the letter must rise by more than 10.
    EXPECT_LT(marks[1], -10);
    // The letter W has no part below the baseline; half a unit is allowed for its edge.
    EXPECT_LE(marks[3], 0.5);
    EXPECT_GE(marks[0], line[0]);
    EXPECT_LE(marks[2], line[2]);
    // The line's box reaches higher than the marks and, by the next check, below the baseline,
    // because it comes from the font and not from this one letter.
    EXPECT_LT(line[1], marks[1]);
    EXPECT_GT(line[3], 0);
    EXPECT_EQ(call("ZKCanvasMeasureText", {text("W"), retained(canvas)}).error, "");

    // Copies the reference out of the temporary Called, which is gone at the end of the statement.
    ZKRef<ZKValueRef> font = call("ZKCanvasGetFont", {retained(canvas), nullptr}).values.back();
    EXPECT_EQ(call("ZKCanvasFontGetName", {retained(font), nullptr}).shownLast(), "Sans");
    EXPECT_EQ(call("ZKCanvasFontGetBold", {retained(font), nullptr}).shownLast(), "false");
    EXPECT_EQ(call("ZKCanvasFontGetSize", {retained(font), nullptr}).shownLast(), "20");
    // A font is a value: changing the one read back leaves the canvas's font as it was.
    Called bolder = call("ZKCanvasFontSetBold", {flag(true), retained(font)});
    EXPECT_EQ(call("ZKCanvasFontGetBold", {retained(bolder.last()), nullptr}).shownLast(), "true");
    // Read from the canvas anew, since only that can show whether the change got through to it.
    ZKRef<ZKValueRef> again = call("ZKCanvasGetFont", {retained(canvas), nullptr}).values.back();
    EXPECT_EQ(call("ZKCanvasFontGetBold", {retained(again), nullptr}).shownLast(), "false");
    // Measuring with a font alone gives what measuring on a canvas with that font gives.
    std::vector<double> alone =
        edges(call("ZKCanvasFontMeasureTextTypographicBounds", {text("W"), retained(again), nullptr}));
    // Compared exactly: both sides are parsed from shown text and must agree in all four edges.
    EXPECT_EQ(alone, line);
    std::vector<double> marksAlone =
        edges(call("ZKCanvasFontMeasureTextImageBounds", {text("W"), retained(again), nullptr}));
    EXPECT_EQ(marksAlone, marks);

    ZKRef<ZKValueRef> paint = make("ZKCanvasSolidPaintMakeWithColor", {colour(1, 0, 0, 1)});
    call("ZKCanvasSetPaint", {retained(paint), retained(canvas)});
    Called read = call("ZKCanvasGetPaint", {retained(canvas), nullptr});
    // The description leaves out the alpha of 1 that the colour was made with.
    EXPECT_EQ(call("ZKCanvasSolidPaintGetColor", {retained(read.last()), nullptr}).shownLast(), "<color: 1, 0, 0>");
}

// Aligned text lies in the corner or the middle that its two parts name, judged by the middle of its marks.
TEST(Canvas, AlignedTextLandsWhereItsAlignmentSays)
{
    constexpr int32_t kSize = 60;
    struct Case {
        // From -1 to 1: left, centre and right across, and top, middle and bottom down.
        int32_t horizontal, vertical;
        double lowX, highX, lowY, highY;
    };
    // The canvas of 60 is divided into thirds of 20, and the text's middle must fall in the named
    // one. The last case has two different parts, so it would catch them being swapped.
    constexpr Case kCases[] = {
        {-1, -1, 0, 20, 0, 20},
        {0, 0, 20, 40, 20, 40},
        {1, 1, 40, 60, 40, 60},
        {1, -1, 40, 60, 0, 20},
    };
    for (const Case& each : kCases) {
        ZKRef<ZKValueRef> canvas = clearCanvas(kSize, kSize);
        call("ZKCanvasSetFont",
             {make("ZKCanvasFontMakeWithSize", {text("Sans"), flag(false), flag(false), integer(12)}).release(),
              retained(canvas)});
        Called alignment =
            call("ZKCanvasAlignmentEvaluate", {integer(each.horizontal), integer(each.vertical), nullptr});
        EXPECT_EQ(call("ZKCanvasFillTextAligned",
                       {text("W"), retained(alignment.last()), box(0, 0, kSize, kSize), retained(canvas)})
                      .error,
                  "");
        std::vector<uint8_t> argb = bytesOf(call("ZKCanvasGetPixelDataOfCanvas", {retained(canvas), nullptr}).last());
        // Sums for the average position of the marks, weighted by alpha so that faint edge pixels
        // count for less. Two pixels of equal alpha at x = 10 and x = 12 give a middle of 11.
        double sumX = 0, sumY = 0, covered = 0;
        for (int32_t y = 0; y < kSize; ++y) {
            for (int32_t x = 0; x < kSize; ++x) {
                const double alpha = argb[size_t(y * kSize + x) * 4];
                sumX += alpha * x, sumY += alpha * y, covered += alpha;
            }
        }
        // Stops the test if nothing was drawn, since the averages below divide by this sum.
        ASSERT_GT(covered, 0) << each.horizontal << ", " << each.vertical;
        const double middleX = sumX / covered, middleY = sumY / covered;
        EXPECT_TRUE(middleX > each.lowX && middleX < each.highX && middleY > each.lowY && middleY < each.highY)
            << each.horizontal << ", " << each.vertical << ": " << middleX << ", " << middleY;
    }
}

// Paths made and changed by the module, judged by their bounding boxes.
TEST(Canvas, PathMakersAndStepsBoundWhatTheyDraw)
{
    // Left, top, right and bottom. The box of a curve is the box of its control points.
    using Bounds = std::array<double, 4>;
    struct Case {
        const char* handler;
        // A function, so that the argument references are made only when the case runs and are
        // consumed by that one call.
        std::function<std::vector<ZKValueRef>()> arguments;
        // Makers fill an out slot at the end, while steps change the path they were given, which
        // may be the first argument or the last.
        size_t path; // The argument that holds the path afterwards.
        Bounds bounds;
    };
    // Makes a new path at every call, so a step that changes its square cannot affect another
    // case.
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
             // Two different radii show which axis each belongs to: 10 - 5 to 10 + 5 across, and
             // 10 - 2 to 10 + 2 down.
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
             // Rounding only cuts the corners; the sides still touch all four edges, so the radii
             // do not change the box.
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
             // From 0 to 90 degrees with y pointing down, the arc runs from (10, 0) to (0, 10),
             // hence a box in the positive quarter.
             return std::vector<ZKValueRef>{point(0, 0), real(10), real(0), real(90), nullptr};
         },
         4,
         {0, 0, 10, 10}},
        {"ZKCanvasPathMakeWithSectorWithRadius",
         [] {
             // The sector adds the centre at (0, 0), which is already a corner of the arc's box.
             return std::vector<ZKValueRef>{point(0, 0), real(10), real(0), real(90), nullptr};
         },
         4,
         {0, 0, 10, 10}},
        {"ZKCanvasPathMakeWithSegmentWithRadius",
         [] {
             // The chord between the arc's two ends lies inside the same box.
             return std::vector<ZKValueRef>{point(0, 0), real(10), real(0), real(90), nullptr};
         },
         4,
         {0, 0, 10, 10}},
        {"ZKCanvasPathMakeWithArcWithRadiiAsList",
         [] {
             // The list gives the radius across, then the one down, so the quarter ends at (0, 5).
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
             // The single factor applies to both axes, as with the canvas's own scale.
             return std::vector<ZKValueRef>{square(), list({2})};
         },
         0,
         {0, 0, 20, 20}},
        {"ZKCanvasPathRotate",
         [&] {
             // The turn is about the origin and not the middle of the square: (10, 10) goes to
             // (-10, -10).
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
             // The first path is added to the second, so the result is in slot 1 and bounds both
             // shapes.
             return std::vector<ZKValueRef>{pathOf("M20 20 H30 V30 Z"), square()};
         },
         1,
         {0, 0, 30, 30}},
        {"ZKCanvasPathMoveTo",
         [&] {
             // A move draws nothing, yet its point counts towards the box.
             return std::vector<ZKValueRef>{point(-5, -5), square()};
         },
         1,
         {-5, -5, 10, 10}},
        {"ZKCanvasPathLineTo",
         [&] {
             // Only the right edge moves, since y = 5 is already within the square.
             return std::vector<ZKValueRef>{point(20, 5), square()};
         },
         1,
         {0, 0, 20, 10}},
        {"ZKCanvasPathCurveThroughPoint",
         [&] {
             // The curve itself goes no lower than y = 10, halfway to its control point; the box
             // still reaches the control point's 20.
             return std::vector<ZKValueRef>{point(10, 20), point(20, 0), pathOf("M0 0")};
         },
         2,
         {0, 0, 20, 20}},
        {"ZKCanvasPathCurveThroughPoints",
         [&] {
             // The curve gets down to 0.75 * 20 = 15, and the box again counts the control points
             // at 20.
             return std::vector<ZKValueRef>{point(0, 20), point(20, 20), point(20, 0), pathOf("M0 0")};
         },
         3,
         {0, 0, 20, 20}},
        {"ZKCanvasPathEllipticArcToWithFlagsWithRadiiAsList",
         [&] {
             // The ends are 20 apart, exactly two radii, so the arc is a half circle around (10,
             // 0). With these flags it passes above, through (10, -10).
             return std::vector<ZKValueRef>{point(20, 0), list({10, 10}), real(0),
                                            flag(false),  flag(true),     pathOf("M0 0")};
         },
         5,
         {0, -10, 20, 0}},
        {"ZKCanvasPathEllipticArcToWithRadiiAsList",
         [&] {
             // Without flags the arc must take the same upper way round as in the case before.
             return std::vector<ZKValueRef>{point(20, 0), list({10, 10}), real(0), pathOf("M0 0")};
         },
         3,
         {0, -10, 20, 0}},
    };
    for (const Case& each : cases) {
        Called called = call(each.handler, each.arguments());
        // Stops at a failed call, because the path read next would mean nothing.
        ASSERT_EQ(called.error, "") << each.handler;
        Called bounds = call("ZKCanvasPathGetBoundingBox", {retained(called.values[each.path]), nullptr});
        std::vector<double> found = edgesOf(bounds.last());
        // The tolerance takes up rounding in curves and rotations, such as the turn by 180
        // degrees.
        for (size_t edge = 0; edge < each.bounds.size(); ++edge)
            EXPECT_NEAR(found[edge], each.bounds[edge], 1e-4) << each.handler << " edge " << edge;
    }
    // The path is the only argument and is changed in its slot; closing it adds the final Z to its
    // instructions.
    Called closed = call("ZKCanvasPathClosePath", {pathOf("M0 0 L10 0")});
    EXPECT_EQ(call("ZKCanvasPathGetInstructionsAsString", {retained(closed.last()), nullptr}).shownLast(),
              "M0.000000 0.000000L10.000000 0.000000Z");
    ZKRef<ZKValueRef> empty = make("ZKCanvasPathMakeEmpty", {});
    EXPECT_EQ(call("ZKCanvasPathGetInstructionsAsString", {retained(empty), nullptr}).shownLast(), "");
    // Subpaths count from 0, so 1 and 2 are the second and third. The first, from (0, 0) to (1,
    // 1), must be missing from the box.
    Called subpaths =
        call("ZKCanvasPathGetSubpaths", {integer(1), integer(2), pathOf("M0 0 L1 1 M5 5 L6 6 M9 9 L8 8"), nullptr});
    EXPECT_EQ(call("ZKCanvasPathGetBoundingBox", {retained(subpaths.last()), nullptr}).shownLast(),
              "<rectangle (5, 5) - (9, 9)>");
}

// An image made from a file by its full path, and one that no module's resources hold.
TEST(Canvas, ImagesFromFiles)
{
    // The process id keeps test runs at the same time from sharing a file.
    const std::string file = testing::TempDir() + "/canvas-image-" + std::to_string(getpid()) + ".png";
    ASSERT_EQ(std::system(("convert -size 3x2 xc:red " + file).c_str()), 0) << "ImageMagick's convert is needed";
    Called made = call("ZKCanvasImageMakeWithPath", {text(file.c_str()), nullptr});
    ASSERT_EQ(made.error, "");
    // The sides of 3 and 2 differ, so swapped dimensions would fail.
    EXPECT_EQ(call("ZKCanvasImageGetWidth", {retained(made.last()), nullptr}).shownLast(), "3");
    EXPECT_EQ(call("ZKCanvasImageGetHeight", {retained(made.last()), nullptr}).shownLast(), "2");
    // Removed only after the image was made and both its sides were read.
    std::remove(file.c_str());
    // Representations are cached by path, so the file that is gone is another name.
    const std::string missing = file + ".missing.png";
    EXPECT_EQ(call("ZKCanvasImageMakeWithPath", {text(missing.c_str()), nullptr}).error,
              "Unable to create image from reference.");
    // A bare file name instead of a full path; failing to find it gives the same message as the
    // missing file above.
    EXPECT_EQ(call("ZKCanvasImageMakeWithResourceFile", {text("missing.png"), nullptr}).error,
              "Unable to create image from reference.");
}

} // namespace
