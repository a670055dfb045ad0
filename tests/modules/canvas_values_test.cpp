// The canvas module's geometry, colour, transform, paint, effect and font values: each field read back after it is set.
#include "tests/modules/canvas_calls.h"

#include <array>
#include <functional>
#include <vector>

namespace {

using namespace canvas_calls;

// One call and what its last argument, an out slot or an in-out value, holds afterwards.
struct Reached {
    // Name by which call finds the handler; it also labels the failure messages.
    const char* handler;
    // Builds the arguments only when the case runs, so each case starts from fresh values and no
    // setter's change reaches another case. A null entry is the empty out slot that the handler
    // fills. The references in the list are handed over with it, which is why made values go in
    // through release().
    std::function<std::vector<ZKValueRef>()> arguments;
    // Text expected from shownLast(): reals carry six decimals, a rectangle is written as two
    // corners, and a colour leaves out an alpha of 1.
    const char* shown;
};

// Runs the cases in turn with expectations rather than assertions, so a failing handler is
// reported by name and the rest still run.
void expectEach(const std::vector<Reached>& cases)
{
    for (const Reached& each : cases) {
        Called called = call(each.handler, each.arguments());
        EXPECT_EQ(called.error, "") << each.handler;
        // After a failed call only the error is reported, since the last argument then holds no
        // result worth comparing.
        if (called.error.empty())
            EXPECT_EQ(called.shownLast(), each.shown) << each.handler;
    }
}

TEST(Canvas, GeometryAndColourFieldsReadAndWrite)
{
    // The four numbers are left, top, right and bottom, not a position and a size: the width is 30
    // - 10 = 20 and the height 50 - 20 = 30.
    auto frame = [] { return box(10, 20, 30, 50); };
    // The components all differ, so a getter or setter that touches the wrong one shows. They are
    // binary fractions, which a float holds exactly, and the alpha is below 1 so that it appears
    // in the text.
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
             // A setter takes the new value first and the changed object last, so the last
             // argument is the rectangle afterwards. With the width of 20 kept, the right edge
             // goes from 30 to 20.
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
             // The top follows the bottom: 100 less the height of 30 gives 70.
             return std::vector<ZKValueRef>{real(100), frame()};
         },
         "<rectangle (10, 70) - (30, 100)>"},
        {"ZKCanvasRectangleSetWidth",
         [&] {
             // Here the left edge stays at 10 and the right one moves to 10 + 5 = 15.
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
             // An alpha of 1 is dropped from the text, so the expected colour has three numbers
             // instead of four.
             return std::vector<ZKValueRef>{real(1), grey()};
         },
         "<color: 0.25, 0.5, 0.75>"},
        {"ZKCanvasSolidPaintGetColor",
         [&] {
             // The paint has to give back all four components, the alpha of 0.125 included.
             return std::vector<ZKValueRef>{make("ZKCanvasSolidPaintMakeWithColor", {grey()}).release(), nullptr};
         },
         "<color: 0.25, 0.5, 0.75, 0.125>"},
    });
}

// A new operation acts on coordinates before the transform that is there: T becomes T · M.
TEST(Canvas, TransformsOfTransformsPatternsAndGradientsCompose)
{
    // One operation on a transform, pattern or gradient, with the matrix it must leave. Handlers
    // differ in where they put their result, so each case names the argument to look at.
    struct Case {
        const char* handler;
        std::function<std::vector<ZKValueRef>()> arguments;
        size_t value;       // The argument that holds the changed or made value afterwards.
        const char* reader; // What reads its transform, or null for a transform.
        // Six numbers a, b, c, d, tx, ty, which take a point to x' = a·x + c·y + tx and y' = b·x +
        // d·y + ty.
        std::vector<double> matrix;
    };
    // The two starting transforms make the order of composition visible: a scale applied after
    // this translation would turn the 10 into a larger number, while one applied before it leaves
    // the 10 alone.
    auto moved = [] { return transformOf({1, 0, 0, 1, 10, 0}); };
    // Unequal factors show which axis a number belongs to, and whether a translation was scaled on
    // its way in.
    auto scaled = [] { return transformOf({2, 0, 0, 3, 0, 0}); };
    auto image = [] { return opaqueImage(2, 2); };
    // Starts with a translation of (10, 0), so that the cases can tell combining with the present
    // transform from replacing it.
    auto pattern = [&] {
        return make("ZKCanvasPatternMakeWithTranslatedImage", {image(), real(10), real(0)}).release();
    };
    // The gradient's counterpart of pattern. It is built with ZKCanvasGradientTranslate, so the
    // gradient cases below also depend on that handler.
    auto shifted = [&] {
        Called called = call("ZKCanvasGradientTranslate", {gradient(), real(10), real(0)});
        // The changed gradient is in the first argument. Releasing it hands the reference to the
        // caller, since called and the references it still holds go away on return.
        return called.values[0].release();
    };
    const char* kPattern = "ZKCanvasPatternGetTransform";
    const char* kGradient = "ZKCanvasGradientGetTransform";
    const Case cases[] = {
        {"ZKCanvasTransformMakeWithMatrixValues",
         [] { return std::vector<ZKValueRef>{real(1), real(2), real(3), real(4), real(5), real(6), nullptr}; },
         6,
         nullptr,
         {1, 2, 3, 4, 5, 6}},
        {"ZKCanvasTransformMakeSkew",
         [] {
             // The horizontal skew comes first but lands in the third entry: x' = x + 2y and y' =
             // 3x + y give {1, 3, 2, 1, 0, 0}.
             return std::vector<ZKValueRef>{real(2), real(3), nullptr};
         },
         2,
         nullptr,
         {1, 3, 2, 1, 0, 0}},
        {"ZKCanvasTransformTranslate",
         [&] {
             // The offset passes through the scale that is already there: 5 · 2 = 10 and 1 · 3 =
             // 3.
             return std::vector<ZKValueRef>{scaled(), real(5), real(1)};
         },
         0,
         nullptr,
         {2, 0, 0, 3, 10, 3}},
        {"ZKCanvasTransformTranslateWithList",
         [&] {
             return std::vector<ZKValueRef>{scaled(), list({5, 1})};
         },
         0,
         nullptr,
         {2, 0, 0, 3, 10, 3}},
        {"ZKCanvasTransformScaleWithList",
         [&] {
             // A list of one number gives both factors. The 10 stays because the scale acts before
             // the translation; in the other order it would be 30.
             return std::vector<ZKValueRef>{moved(), list({3})};
         },
         0,
         nullptr,
         {3, 0, 0, 3, 10, 0}},
        {"ZKCanvasTransformRotate",
         [&] {
             // Angles are in degrees. A quarter turn takes (1, 0) to (0, 1) and (0, 1) to (-1, 0),
             // which are the first two pairs of the matrix.
             return std::vector<ZKValueRef>{moved(), real(90)};
         },
         0,
         nullptr,
         {0, 1, -1, 0, 10, 0}},
        {"ZKCanvasTransformSkew",
         [&] {
             return std::vector<ZKValueRef>{moved(), real(2), real(3)};
         },
         0,
         nullptr,
         {1, 3, 2, 1, 10, 0}},
        {"ZKCanvasTransformSkewWithList",
         [&] {
             return std::vector<ZKValueRef>{moved(), list({2, 3})};
         },
         0,
         nullptr,
         {1, 3, 2, 1, 10, 0}},
        {"ZKCanvasTransformConcat",
         [&] {
             // The second transform acts first: the origin moves to (1, 1) and is then scaled to
             // (2, 3).
             return std::vector<ZKValueRef>{scaled(), transformOf({1, 0, 0, 1, 1, 1})};
         },
         0,
         nullptr,
         {2, 0, 0, 3, 2, 3}},
        {"ZKCanvasTransformGetInverse",
         [] {
             // Undoing x' = 2x + 6 gives x = 0.5x' - 3, and undoing y' = 4y + 8 gives y = 0.25y' -
             // 2.
             return std::vector<ZKValueRef>{transformOf({2, 0, 0, 4, 6, 8}), nullptr};
         },
         1,
         nullptr,
         {0.5, 0, 0, 0.25, -3, -2}},
        {"ZKCanvasTransformSetMatrixAsList",
         [&] {
             // In the setters the transform is the second argument, hence the value index of 1.
             // The whole matrix is replaced and nothing of the old translation is left.
             return std::vector<ZKValueRef>{list({1, 2, 3, 4, 5, 6}), moved()};
         },
         1,
         nullptr,
         {1, 2, 3, 4, 5, 6}},
        // The setters keep the other components: a scale, then a skew, then a rotation, then a translation.
        {"ZKCanvasTransformSetRotation",
         [&] {
             // The scale still acts before the new rotation: (1, 0) becomes (2, 0) and then (0,
             // 2), while (0, 1) becomes (0, 3) and then (-3, 0). Appending a rotation, as
             // ZKCanvasTransformRotate does, would give {0, 3, -2, 0, 0, 0} instead.
             return std::vector<ZKValueRef>{real(90), scaled()};
         },
         1,
         nullptr,
         {0, 2, -3, 0, 0, 0}},
        {"ZKCanvasTransformSetScaleAsList",
         [&] {
             return std::vector<ZKValueRef>{list({5}), moved()};
         },
         1,
         nullptr,
         {5, 0, 0, 5, 10, 0}},
        {"ZKCanvasTransformSetTranslationAsList",
         [&] {
             // The translation is stored as given. ZKCanvasTransformTranslate with the same
             // numbers would pass them through the scale and leave (6, 12).
             return std::vector<ZKValueRef>{list({3, 4}), scaled()};
         },
         1,
         nullptr,
         {2, 0, 0, 3, 3, 4}},
        {"ZKCanvasTransformSetSkewAsList",
         [&] {
             // Only the horizontal skew is set, so the 2 goes to the third entry and the second
             // stays 0; the translation of 10 is kept.
             return std::vector<ZKValueRef>{list({2, 0}), moved()};
         },
         1,
         nullptr,
         {1, 0, 2, 1, 10, 0}},
        // The transform value reaches the maker as the matrix that it holds.
        {"ZKCanvasPatternMakeWithTransformedImage",
         [&] {
             // Six different numbers show that no entry is swapped or lost between the transform
             // and the pattern. The pattern comes back in the out slot, at index 2.
             return std::vector<ZKValueRef>{image(), transformOf({1, 2, 3, 4, 5, 6}), nullptr};
         },
         2,
         kPattern,
         {1, 2, 3, 4, 5, 6}},
        {"ZKCanvasPatternMakeWithScaledImage",
         [&] {
             return std::vector<ZKValueRef>{image(), real(2), real(3), nullptr};
         },
         3,
         kPattern,
         {2, 0, 0, 3, 0, 0}},
        {"ZKCanvasPatternMakeWithImageScaledWithList",
         [&] {
             return std::vector<ZKValueRef>{image(), list({2}), nullptr};
         },
         2,
         kPattern,
         {2, 0, 0, 2, 0, 0}},
        {"ZKCanvasPatternMakeWithRotatedImage",
         [&] {
             return std::vector<ZKValueRef>{image(), real(90), nullptr};
         },
         2,
         kPattern,
         {0, 1, -1, 0, 0, 0}},
        {"ZKCanvasPatternMakeWithImageTranslatedWithList",
         [&] {
             return std::vector<ZKValueRef>{image(), list({1, 2}), nullptr};
         },
         2,
         kPattern,
         {1, 0, 0, 1, 1, 2}},
        {"ZKCanvasPatternTransform",
         [&] {
             // The pattern composes as a transform does: the scale goes in before the translation,
             // so the 10 is not doubled.
             return std::vector<ZKValueRef>{pattern(), scaled()};
         },
         0,
         kPattern,
         {2, 0, 0, 3, 10, 0}},
        {"ZKCanvasPatternScale",
         [&] {
             return std::vector<ZKValueRef>{pattern(), real(2), real(3)};
         },
         0,
         kPattern,
         {2, 0, 0, 3, 10, 0}},
        {"ZKCanvasPatternScaleWithList",
         [&] {
             return std::vector<ZKValueRef>{pattern(), list({2, 3})};
         },
         0,
         kPattern,
         {2, 0, 0, 3, 10, 0}},
        {"ZKCanvasPatternRotate",
         [&] {
             return std::vector<ZKValueRef>{pattern(), real(90)};
         },
         0,
         kPattern,
         {0, 1, -1, 0, 10, 0}},
        {"ZKCanvasPatternTranslate",
         [&] {
             // Two translations add up: 10 + 1 = 11 and 0 + 2 = 2.
             return std::vector<ZKValueRef>{pattern(), real(1), real(2)};
         },
         0,
         kPattern,
         {1, 0, 0, 1, 11, 2}},
        {"ZKCanvasPatternTranslateWithList",
         [&] {
             return std::vector<ZKValueRef>{pattern(), list({1, 2})};
         },
         0,
         kPattern,
         {1, 0, 0, 1, 11, 2}},
        {"ZKCanvasPatternSetTransform",
         [&] {
             // Setting replaces instead of composing, so the pattern's translation of 10 is gone,
             // unlike in the ZKCanvasPatternTransform case.
             return std::vector<ZKValueRef>{scaled(), pattern()};
         },
         1,
         kPattern,
         {2, 0, 0, 3, 0, 0}},
        {"ZKCanvasGradientTransform",
         [&] {
             // The gradient cases expect the same matrices as the pattern ones, so both kinds of
             // paint must compose in the same order.
             return std::vector<ZKValueRef>{shifted(), scaled()};
         },
         0,
         kGradient,
         {2, 0, 0, 3, 10, 0}},
        {"ZKCanvasGradientScale",
         [&] {
             return std::vector<ZKValueRef>{shifted(), real(2), real(3)};
         },
         0,
         kGradient,
         {2, 0, 0, 3, 10, 0}},
        {"ZKCanvasGradientScaleWithList",
         [&] {
             return std::vector<ZKValueRef>{shifted(), list({2, 3})};
         },
         0,
         kGradient,
         {2, 0, 0, 3, 10, 0}},
        {"ZKCanvasGradientRotate",
         [&] {
             return std::vector<ZKValueRef>{shifted(), real(90)};
         },
         0,
         kGradient,
         {0, 1, -1, 0, 10, 0}},
        {"ZKCanvasGradientTranslateWithList",
         [&] {
             return std::vector<ZKValueRef>{shifted(), list({1, 2})};
         },
         0,
         kGradient,
         {1, 0, 0, 1, 11, 2}},
        {"ZKCanvasGradientSetTransform",
         [&] {
             // As with the pattern, the earlier shift of 10 must not survive a set.
             return std::vector<ZKValueRef>{scaled(), shifted()};
         },
         1,
         kGradient,
         {2, 0, 0, 3, 0, 0}},
    };
    // Each result is brought to a plain list of six numbers, whether it began as a transform, a
    // pattern or a gradient, so one comparison serves all the cases.
    for (const Case& each : cases) {
        Called called = call(each.handler, each.arguments());
        // Ends the test at a failed handler, because the lines below read a result that would not
        // be there.
        ASSERT_EQ(called.error, "") << each.handler;
        // Holds the pattern or gradient at first; the reader below then swaps it for its
        // transform.
        ZKRef<ZKValueRef> transform = called.values[each.value];
        // The call takes over the references in its argument list, so a value that the test still
        // holds goes in through retained().
        if (each.reader)
            transform = call(each.reader, {retained(transform), nullptr}).values.back();
        std::vector<double> found =
            numbersOf(call("ZKCanvasTransformGetMatrixAsList", {retained(transform), nullptr}).last());
        // The loop below indexes both lists by the length of the found one, so the lengths have to
        // agree first.
        ASSERT_EQ(found.size(), each.matrix.size()) << each.handler;
        // The tolerance is for rotations, where the cosine of 90 degrees comes out as a tiny
        // number and not as exactly 0.
        for (size_t entry = 0; entry < found.size(); ++entry)
            EXPECT_NEAR(found[entry], each.matrix[entry], 1e-5) << each.handler << " entry " << entry;
    }

    // Reads a single component out of a matrix, which the getter has to separate from the others.
    struct Decomposed {
        const char* getter;
        std::function<ZKValueRef()> transform;
        std::vector<double> numbers;
    };
    const Decomposed parts[] = {
        {"ZKCanvasTransformGetScaleAsList",
         [] {
             // The translation of (7, 8) is there to be ignored; only the factors 2 and 3 may come
             // back.
             return transformOf({2, 0, 0, 3, 7, 8});
         },
         {2, 3}},
        {"ZKCanvasTransformGetSkewAsList",
         [] {
             // The list gives the horizontal skew first, although the matrix holds it in the third
             // entry.
             return transformOf({1, 0, 0.5, 1, 0, 0});
         },
         {0.5, 0}},
        {"ZKCanvasTransformGetTranslationAsList",
         [] {
             // The translation is the last pair as it stands, not divided by the scale.
             return transformOf({2, 0, 0, 3, 7, 8});
         },
         {7, 8}},
    };
    for (const Decomposed& each : parts) {
        std::vector<double> found = numbersOf(call(each.getter, {each.transform(), nullptr}).last());
        ASSERT_EQ(found.size(), each.numbers.size()) << each.getter;
        for (size_t entry = 0; entry < found.size(); ++entry)
            EXPECT_NEAR(found[entry], each.numbers[entry], 1e-5) << each.getter;
    }
}

// Each case sets a field on a new value and reads it back from the changed value.
TEST(Canvas, FieldsOfGradientsEffectsFontsAndPatternsReadBack)
{
    // The value and the field are functions, so that each case makes its own; a shared gradient or
    // font would carry one case's change into the next.
    struct Case {
        std::function<ZKValueRef()> value;
        const char* setter; // Or null to read the new value as it is.
        // Null together with the setter, in which case it is never called.
        std::function<ZKValueRef()> field;
        const char* getter;
        const char* shown;
    };
    // Returns a maker and not an effect, so effect(kShadow) in the table creates nothing until its
    // case runs. The inner function copies the type, since the parameter is gone by then.
    auto effect = [](int32_t type) { return [type] { return make("ZKCanvasEffectMake", {integer(type)}).release(); }; };
    // The offset of 0.25 and the opaque black differ from what the stop cases set, so a setter
    // without effect would be noticed.
    auto stop = [] { return make("ZKCanvasGradientStopMake", {real(0.25), colour(0, 0, 0, 1)}).release(); };
    auto font = [] { return make("ZKCanvasFontMake", {text("Serif")}).release(); };
    auto pattern = [] { return make("ZKCanvasPatternMakeWithImage", {opaqueImage(2, 2)}).release(); };
    // Type numbers as ZKCanvasEffectMake takes them; the two cases without a setter tie 0 to
    // "color overlay" and 2 to "outer shadow".
    const int32_t kOverlay = 0;
    const int32_t kShadow = 2;
    const int32_t kInnerGlow = 3;
    const Case cases[] = {
        {gradient, "ZKCanvasGradientSetRepeat", [] { return integer(3); }, "ZKCanvasGradientGetRepeat", "3"},
        {gradient, "ZKCanvasGradientSetWrap", [] { return flag(true); }, "ZKCanvasGradientGetWrap", "true"},
        {gradient, "ZKCanvasGradientSetMirror", [] { return flag(true); }, "ZKCanvasGradientGetMirror", "true"},
        {gradient, "ZKCanvasGradientSetFrom", [] { return point(1, 2); }, "ZKCanvasGradientGetFrom", "(1, 2)"},
        {gradient, "ZKCanvasGradientSetVia", [] { return point(3, 4); }, "ZKCanvasGradientGetVia", "(3, 4)"},
        {gradient, "ZKCanvasGradientSetTypeAsString", [] { return text("radial"); }, "ZKCanvasGradientGetTypeAsString",
         "radial"},
        {stop, "ZKCanvasGradientStopSetOffset", [] { return real(0.5); }, "ZKCanvasGradientStopGetOffset", "0.500000"},
        {stop, "ZKCanvasGradientStopSetColor", [] { return colour(1, 0, 0, 1); }, "ZKCanvasGradientStopGetColor",
         "<color: 1, 0, 0>"},
        {effect(kOverlay), nullptr, nullptr, "ZKCanvasEffectGetTypeAsString", "color overlay"},
        {effect(kShadow), nullptr, nullptr, "ZKCanvasEffectGetTypeAsString", "outer shadow"},
        {effect(kOverlay), "ZKCanvasEffectSetColor", [] { return colour(0, 1, 0, 1); }, "ZKCanvasEffectGetColor",
         "<color: 0, 1, 0>"},
        {effect(kOverlay), "ZKCanvasEffectSetBlendModeAsString", [] { return text("multiply"); },
         "ZKCanvasEffectGetBlendModeAsString", "multiply"},
        {effect(kShadow), "ZKCanvasEffectSetKnockOut", [] { return flag(false); }, "ZKCanvasEffectGetKnockOut",
         "false"},
        {effect(kShadow), "ZKCanvasEffectSetSize", [] { return real(6); }, "ZKCanvasEffectGetSize", "6.000000"},
        {effect(kShadow), "ZKCanvasEffectSetSpread", [] { return real(0.5); }, "ZKCanvasEffectGetSpread", "0.500000"},
        {effect(kShadow), "ZKCanvasEffectSetDistance", [] { return real(4); }, "ZKCanvasEffectGetDistance", "4.000000"},
        {effect(kShadow), "ZKCanvasEffectSetAngle", [] { return real(45); }, "ZKCanvasEffectGetAngle", "45.000000"},
        {effect(kInnerGlow), "ZKCanvasEffectSetSourceAsString", [] { return text("center"); },
         "ZKCanvasEffectGetSourceAsString", "center"},
        {font, nullptr, nullptr, "ZKCanvasFontGetName", "Serif"},
        {font, "ZKCanvasFontSetName", [] { return text("Mono"); }, "ZKCanvasFontGetName", "Mono"},
        {font, "ZKCanvasFontSetItalic", [] { return flag(true); }, "ZKCanvasFontGetItalic", "true"},
        {font, "ZKCanvasFontSetSize", [] { return integer(30); }, "ZKCanvasFontGetSize", "30"},
        {[] {
             // The two flags differ, so the expected true can only come from the last one.
             return make("ZKCanvasFontMakeWithStyle", {text("Serif"), flag(false), flag(true)}).release();
         },
         nullptr, nullptr, "ZKCanvasFontGetItalic", "true"},
        {[] { return make("ZKCanvasSolidPaintMakeWithColor", {colour(0, 0, 0, 1)}).release(); },
         "ZKCanvasSolidPaintSetColor", [] { return colour(0, 0, 1, 1); }, "ZKCanvasSolidPaintGetColor",
         "<color: 0, 0, 1>"},
    };
    for (const Case& each : cases) {
        // The maker returns a reference that the caller owns, and adopt takes it over without
        // adding another.
        ZKRef<ZKValueRef> value = ZKRef<ZKValueRef>::adopt(each.value());
        if (each.setter) {
            // The field goes in first and the value last, in the in-out slot. The test keeps its
            // own reference through retained().
            Called set = call(each.setter, {each.field(), retained(value)});
            ASSERT_EQ(set.error, "") << each.setter;
            // Goes on with what the slot holds after the call, so the check does not depend on the
            // setter changing the object in place.
            value = set.values.back();
        }
        EXPECT_EQ(call(each.getter, {retained(value), nullptr}).shownLast(), each.shown) << each.getter;
    }

    // A pattern's image can be replaced; the new one is what it answers.
    Called replaced = call("ZKCanvasPatternSetImage", {opaqueImage(3, 5), pattern()});
    ZKRef<ZKValueRef> image = call("ZKCanvasPatternGetImage", {retained(replaced.last()), nullptr}).values.back();
    // A height of 5 can only be the new image's, as the pattern was made with one of 2 by 2.
    EXPECT_EQ(call("ZKCanvasImageGetHeight", {retained(image), nullptr}).shownLast(), "5");
    // A ramp set whole replaces the stops.
    Called ramped = call("ZKCanvasGradientSetRamp",
                         {listOf({ZKRef<ZKValueRef>::adopt(stop()), ZKRef<ZKValueRef>::adopt(stop())}), gradient()});
    // The two stops have the same offset and colour, and the length of 2 shows that equal stops
    // are not merged.
    EXPECT_EQ(ZKProperListGetLength(ZKValueCast<ZKProperListRef>(
                  call("ZKCanvasGradientGetRamp", {retained(ramped.last()), nullptr}).last())),
              2u);
    // Enumerated words evaluate to their index; an alignment packs its two parts.
    EXPECT_EQ(call("ZKCanvasGradientEvaluateType", {integer(2), nullptr}).shownLast(), "2");
    EXPECT_EQ(call("ZKCanvasEffectEvaluateType", {integer(4), nullptr}).shownLast(), "4");
    // Both results fit each part raised by one, with the second part above the two low bits: (1 +
    // 1) + 4 · (-1 + 1) = 2 here, and (0 + 1) + 4 · (1 + 1) = 9 below.
    EXPECT_EQ(call("ZKCanvasAlignmentEvaluate", {integer(1), integer(-1), nullptr}).shownLast(), "2");
    EXPECT_EQ(call("ZKCanvasAlignmentEvaluate", {integer(0), integer(1), nullptr}).shownLast(), "9");
}

} // namespace
