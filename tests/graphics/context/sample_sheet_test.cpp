// One sheet with every paint, cap, join, gradient, blend mode and layer effect, and text in four scripts. It is kept
// in tests/graphics/data/ after it has been looked at; the test redraws it and compares. After a change that is meant
// to alter the picture, run the test with ZKG_UPDATE_SAMPLE_SHEET=1, look at the new sheet, and commit it.
#include "graphics/context/immutable_image.h"
#include "graphics/context/layer_effects.h"
#include "graphics/text/platform_font.h"
#include "graphics/text/text.h"
#include "tests/graphics/canvas_fixture.h"

#include <cstdlib>
#include <string>

namespace {

// Twelve columns of 60 from a left margin of 6 end at 726. The kept sheet must have exactly this
// width and height, so changing either calls for a new one.
constexpr uint32_t kWidth = 760;
constexpr uint32_t kHeight = 780;
constexpr float kCell = 60;
constexpr float kInset = 8;
// The path is relative, so the test has to run from the directory that holds tests/.
constexpr const char* kSheetPath = "tests/graphics/data/sample_sheet.png";

// Carries what each section needs to draw. The context is only borrowed, while the label font is
// owned here and must be created before the first label.
struct Sheet {
    ZKGContextRef context;
    ZKGOwnedPlatformFont labelFont;

    // Leaves the fill colour at dark grey. Since cell and heading come through here, a section has
    // to set its own fill colour after calling them, and anything filled without doing so comes
    // out in the label's grey.
    void label(float x, float y, const std::u16string& text)
    {
        ZKGContextSetFillColor(context, 0xFF303030);
        ZKGContextDrawPlatformText(context, text.data(), uint32_t(text.size() * 2), {labelFont.get(), 9}, {x, y});
    }

    void heading(float y, const std::u16string& text) { label(6, y + 12, text); }

    // The cell's drawing area, below its label.
    ZKGRectangle cell(float row, int column, const std::u16string& name)
    {
        // Column 3 starts at x = 186 and gives a box at 188, 52 wide and 38 high. The box ends 70
        // below the top of the section, inside the 76 that the shortest sections are given.
        const float x = 6 + column * kCell;
        label(x, row + 28, name);
        return {x + 2, row + 32, kCell - kInset, kCell - kInset - 14};
    }
};

// Decimal digits have the same codes in char and char16_t, so copying them one by one is a full
// conversion.
std::u16string number(uint32_t value)
{
    const std::string text = std::to_string(value);
    return {text.begin(), text.end()};
}

ZKGOwnedImage checkerImage()
{
    // Static storage keeps the pixels alive after the function returns, for as long as the image
    // may refer to them.
    static uint32_t pixels[8 * 8];
    // x / 4 + y / 4 is even or odd by blocks of four: pixel 0,0 gives 0 and the translucent blue,
    // pixel 4,0 gives 1 and the opaque red. In premultiplied pixels no colour may exceed the
    // alpha, and the blue's largest, 0x80, just equals it.
    for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x = 0; x < 8; ++x)
            pixels[y * 8 + x] = (x / 4 + y / 4) % 2 ? 0xFFC03030 : 0x80203080;
    ZKGOwnedImage image;
    // An expectation and not an assertion, because ASSERT_TRUE can only be used in a function that
    // returns void.
    EXPECT_TRUE(ZKGImageCreateWithRaster({ZKGRasterFormat::Premultiplied, 8, 8, 32, pixels}, image.out()));
    return image;
}

void drawPaints(Sheet& sheet, float row)
{
    ZKGContextRef c = sheet.context;
    sheet.heading(row, u"Paints, images and the pending path");
    ZKGContextSetShouldAntialias(c, true);
    const ZKGOwnedImage checker = checkerImage();

    ZKGRectangle box = sheet.cell(row, 0, u"solid");
    ZKGContextSetFillColor(c, 0xFF2A7AB0);
    ZKGContextAddEllipse(c, {box.x + box.width / 2, box.y + box.height / 2}, {box.width / 2, box.height / 2}, 0);
    ZKGContextFill(c);

    box = sheet.cell(row, 1, u"stipple");
    ZKGContextSetFillPaintStyle(c, ZKGPaintStyle::Stippled);
    ZKGContextSetFillColor(c, 0xFF206020);
    ZKGContextAddRoundedRectangle(c, box, {8, 8});
    ZKGContextFill(c);
    // Back to solid before the next cell, whose label is drawn with the same fill state.
    ZKGContextSetFillPaintStyle(c, ZKGPaintStyle::Solid);

    box = sheet.cell(row, 2, u"pattern");
    ZKGContextSetFillPattern(c, checker.get(), ZKGImageFilter::None, ZKGAffineTransformMakeRotation(20));
    ZKGContextAddSector(c, {box.x + box.width / 2, box.y + box.height / 2}, {box.width, box.height}, 0, 30, 300);
    ZKGContextFill(c);

    box = sheet.cell(row, 3, u"stroke pat.");
    ZKGContextSetStrokePattern(c, checker.get(), ZKGImageFilter::Low, ZKGAffineTransformMakeScale(1.5f, 1.5f));
    ZKGContextSetStrokeWidth(c, 9);
    // The radii are 5 less than half the box because half of the 9 wide stroke, 4.5, falls outside
    // the ellipse: 26 - 5 + 4.5 = 25.5 still fits in 26.
    ZKGContextAddEllipse(c, {box.x + box.width / 2, box.y + box.height / 2}, {box.width / 2 - 5, box.height / 2 - 5},
                         0);
    ZKGContextStroke(c);

    box = sheet.cell(row, 4, u"image");
    ZKGContextDrawImage(c, checker.get(), box, ZKGImageFilter::None);
    box = sheet.cell(row, 5, u"smooth img");
    ZKGContextDrawImage(c, checker.get(), box, ZKGImageFilter::High);
    box = sheet.cell(row, 6, u"nine-part");
    // The centre piece starts at 3 and is 2 wide, which splits the 8 pixels into 3, 2 and 3 each
    // way.
    ZKGContextDrawImageWithCenter(c, checker.get(), {3, 3, 2, 2}, box, ZKGImageFilter::None);
    box = sheet.cell(row, 7, u"opacity .5");
    ZKGContextSetOpacity(c, 0.5f);
    // The source is the left half of the checker, which still has both colours, one block above
    // the other.
    ZKGContextDrawRectOfImage(c, checker.get(), {0, 0, 4, 8}, box, ZKGImageFilter::None);
    ZKGContextSetOpacity(c, 1);

    box = sheet.cell(row, 8, u"even-odd");
    ZKGContextSetFillRule(c, ZKGFillRule::EvenOdd);
    ZKGContextSetFillColor(c, 0xFF904090);
    // The five points are visited in star order, so the edges cross and wind twice around the
    // middle. The even-odd rule leaves that middle empty, where the non-zero rule would fill it.
    const ZKGPoint star[] = {{box.x + box.width / 2, box.y},
                             {box.x + box.width * 0.8f, box.y + box.height},
                             {box.x, box.y + box.height * 0.35f},
                             {box.x + box.width, box.y + box.height * 0.35f},
                             {box.x + box.width * 0.2f, box.y + box.height}};
    ZKGContextAddPolygon(c, star, 5);
    ZKGContextFill(c);
    ZKGContextSetFillRule(c, ZKGFillRule::NonZero);

    box = sheet.cell(row, 9, u"aliased");
    ZKGContextSetShouldAntialias(c, false);
    // The pending path is in user space, and the transform that is current when it is filled places it.
    ZKGContextAddPolygon(c, star, 5);
    // The star still has the coordinates of column 8, and a shift of one cell brings it to column
    // 9. It is filled in the label's grey, now by the non-zero rule, so its middle is solid.
    ZKGContextTranslateCTM(c, kCell, 0);
    ZKGContextFill(c);
    ZKGContextTranslateCTM(c, -kCell, 0);
    ZKGContextSetShouldAntialias(c, true);

    box = sheet.cell(row, 10, u"arcs, dots");
    ZKGContextSetStrokeColor(c, 0xFF000000);
    ZKGContextSetStrokeWidth(c, 2);
    ZKGContextMoveTo(c, {box.x, box.y + box.height});
    // The ends are 52 apart but the longer radius is only 16, so an ellipse of this size cannot
    // reach both. The cell shows how radii that are too small are dealt with.
    ZKGContextEllipticArcToWithFlags(c, {.largeArc = true, .sweep = true}, {16, 10}, 30,
                                     {box.x + box.width, box.y + box.height});
    ZKGContextStroke(c);
    // Dots are painted by the fill, not by the stroke. The eighth is at 4 + 7 * 6 = 46, inside the
    // box's 52.
    for (int i = 0; i < 8; ++i)
        ZKGContextAddDot(c, {box.x + 4 + i * 6.0f, box.y + 4});
    ZKGContextFill(c);
}

void drawStrokes(Sheet& sheet, float row)
{
    ZKGContextRef c = sheet.context;
    sheet.heading(row, u"Caps by joins, dashes and hairlines");
    ZKGContextSetShouldAntialias(c, true);
    // Both name tables are indexed by the numbers later cast to ZKGCapStyle and ZKGJoinStyle, so
    // their order must follow the enumerators.
    constexpr const char16_t* kCaps[] = {u"butt", u"round", u"square"};
    constexpr const char16_t* kJoins[] = {u"bevel", u"round", u"miter"};
    int column = 0;
    // The column runs on through both loops, so it equals join * 3 + cap and fills columns 0 to 8.
    for (uint32_t join = 0; join < 3; ++join) {
        for (uint32_t cap = 0; cap < 3; ++cap, ++column) {
            const ZKGRectangle box = sheet.cell(row, column, std::u16string(kCaps[cap]) + u"/" + kJoins[join]);
            ZKGContextSetStrokeColor(c, 0xFF1F4F8F);
            ZKGContextSetStrokeWidth(c, 8);
            ZKGContextSetStrokeCapStyle(c, ZKGCapStyle(cap));
            ZKGContextSetStrokeJoinStyle(c, ZKGJoinStyle(join));
            ZKGContextSetStrokeMiterLimit(c, 10);
            const ZKGPoint zigzag[] = {{box.x + 6, box.y + box.height - 6},
                                       {box.x + box.width / 3, box.y + 6},
                                       {box.x + box.width * 2 / 3, box.y + box.height - 6},
                                       {box.x + box.width - 6, box.y + 10}};
            ZKGContextAddPolyline(c, zigzag, 4);
            ZKGContextStroke(c);
            // The same line is added and stroked again as a white hairline, which marks the path
            // along the middle of the 8 wide stroke and makes the reach of caps and joins visible.
            ZKGContextSetStrokeColor(c, 0xFFFFFFFF);
            ZKGContextSetStrokeWidth(c, 0);
            ZKGContextAddPolyline(c, zigzag, 4);
            ZKGContextStroke(c);
        }
    }
    // The loop ends with square caps. On the dashes below they would add 1.5 at each end and
    // shrink the gaps from 4 to 1.
    ZKGContextSetStrokeCapStyle(c, ZKGCapStyle::Butt);
    ZKGContextSetStrokeJoinStyle(c, ZKGJoinStyle::Miter);

    ZKGRectangle box = sheet.cell(row, 9, u"dashes");
    const float dashes[] = {9, 4, 2, 4};
    ZKGContextSetStrokeDashes(c, dashes, 4, 0);
    ZKGContextSetStrokeColor(c, 0xFF8F2F1F);
    ZKGContextSetStrokeWidth(c, 3);
    ZKGContextAddEllipse(c, {box.x + box.width / 2, box.y + box.height / 2}, {box.width / 2 - 2, box.height / 2 - 2},
                         0);
    ZKGContextStroke(c);
    // The dash pattern is still set here, so the hairlines are dashed too. It is cleared only
    // afterwards, to give the last cell a solid outline.
    box = sheet.cell(row, 10, u"hairlines");
    ZKGContextSetStrokeWidth(c, 0);
    ZKGContextSetStrokeColor(c, 0xFF000000);
    for (int i = 0; i < 6; ++i)
        ZKGContextAddLine(c, {box.x, box.y + i * 6.0f}, {box.x + box.width, box.y + i * 8.0f});
    ZKGContextStroke(c);
    ZKGContextSetStrokeDashes(c, nullptr, 0, 0);
    box = sheet.cell(row, 11, u"fill+stroke");
    ZKGContextSetStrokeWidth(c, 3);
    ZKGContextSetFillColor(c, 0xFFF0C040);
    ZKGContextAddRoundedRectangle(c, box, {10, 6});
    ZKGContextFillAndStroke(c);
}

void drawGradients(Sheet& sheet, float row)
{
    ZKGContextRef c = sheet.context;
    sheet.heading(row, u"Gradients; then mirrored, repeated, wrapped and oversampled");
    // The names follow the numbering of ZKGGradientFunction from 0 to 6, since the loop uses one
    // index for both.
    constexpr const char16_t* kNames[] = {u"linear", u"radial", u"conical", u"diamond", u"spiral", u"xy", u"sqrt xy"};
    const float offsets[] = {0, 0.5f, 1};
    const ZKGColor colors[] = {0xFFE03020, 0xFFF0E040, 0xC02040C0};
    for (uint32_t function = 0; function < 7; ++function) {
        for (uint32_t variant = 0; variant < 2; ++variant) {
            // Seven functions in two variants make 14 cells for 12 columns. Cells 12 and 13, both
            // of the last function, wrap to columns 0 and 1 of a second row 66 lower, which ends
            // at 152 + 66 + 70 = 288, just above the next section at 290.
            const int column = int(function * 2 + variant) % 12;
            const float top = row + (function * 2 + variant >= 12 ? kCell + 6 : 0);
            const ZKGRectangle box = sheet.cell(top, column, kNames[function] + std::u16string(variant ? u"*" : u""));
            const bool centred = function != uint32_t(ZKGGradientFunction::Linear);
            // A linear gradient runs from the left edge over the full width of 52. The others
            // start at the middle of the box, so they get half the size, 26 by 19, and an origin
            // moved by the same amounts.
            const ZKGAffineTransform transform = {box.width / (centred ? 2 : 1),
                                                  0,
                                                  0,
                                                  box.height / (centred ? 2 : 1),
                                                  box.x + (centred ? box.width / 2 : 0),
                                                  box.y + (centred ? box.height / 2 : 0)};
            // The starred variant changes the first flag, the count and the filter together, so a
            // difference in that cell does not say which of them caused it.
            ZKGContextSetFillGradient(c, ZKGGradientFunction(function), offsets, colors, 3, variant, false,
                                      variant ? 3 : 1, transform,
                                      variant ? ZKGImageFilter::High : ZKGImageFilter::None);
            ZKGContextAddRectangle(c, box);
            ZKGContextFill(c);
        }
    }
}

void drawBlendModes(Sheet& sheet, float row)
{
    ZKGContextRef c = sheet.context;
    sheet.heading(row, u"Blend modes 0 to 53 over stripes, a circle of orange at 80% each");
    ZKGContextSetShouldAntialias(c, true);
    // The heading spells out the range, so it has to change along with the count. The section has
    // room for five rows of twelve, and a sixth would start at 290 + 5 * 48 = 530 and run into the
    // effects.
    for (uint32_t mode = 0; mode < kZKGBlendModeCount; ++mode) {
        // The division is between integers and gives a whole row: mode 25 is in row 2, column 1,
        // so its top is 290 + 96 = 386 and its x is 66.
        const float top = row + (mode / 12) * (kCell - 12);
        const float x = 6 + (mode % 12) * kCell;
        sheet.label(x, top + 28, number(mode));
        const ZKGRectangle box = {x + 14, top + 18, kCell - kInset - 14, kCell - kInset - 14};
        // Undone at the end of each round, so that neither the clip nor the blend mode reaches the
        // next label and its stripes.
        ZKGScopedState state(c);
        ZKGContextClipToRect(c, box);
        for (int stripe = 0; stripe < 4; ++stripe) {
            constexpr ZKGColor kStripes[] = {0xFF2060C0, 0xFF30A040, 0x80FFFFFF, 0xFF000000};
            ZKGContextSetFillColor(c, kStripes[stripe]);
            ZKGContextAddRectangle(c, {box.x + stripe * box.width / 4, box.y, box.width / 4, box.height});
            ZKGContextFill(c);
        }
        // Set only after the stripes, which are the backdrop and are painted in the mode the
        // section started with.
        ZKGContextSetBlendMode(c, ZKGBlendMode(mode));
        ZKGContextSetFillColor(c, 0xCCF08020);
        // With radii of a third of the box the circle runs from about 6 to 32 of 38, so it touches
        // all four stripes and leaves some of each bare for comparison.
        ZKGContextAddEllipse(c, {box.x + box.width / 2, box.y + box.height / 2}, {box.width / 3, box.height / 3}, 0);
        ZKGContextFill(c);
    }
}

void drawEffects(Sheet& sheet, float row)
{
    ZKGContextRef c = sheet.context;
    sheet.heading(row, u"Layer effects");
    ZKGContextSetShouldAntialias(c, true);
    constexpr const char16_t* kNames[] = {u"overlay", u"inner glow", u"inner shad.", u"outer glow", u"drop shadow",
                                          u"spread",  u"knockout",   u"all",         u"layer .5"};
    for (int column = 0; column < 9; ++column) {
        const ZKGRectangle box = sheet.cell(row, column, kNames[column]);
        // Made afresh for each column, so an effect never carries over. Column 7 collects all
        // five, and column 8 has none and shows only the opacity.
        ZKGLayerEffects effects;
        if (column == 0 || column == 7)
            effects.colorOverlay = ZKGColorOverlayEffect{0x8020C020, ZKGBlendMode::SourceOver};
        if (column == 1 || column == 7)
            effects.innerGlow = ZKGGlowEffect{0xFFFFFF80, ZKGBlendMode::Screen, 6, 0, column == 7};
        if (column == 2 || column == 7)
            effects.innerShadow = ZKGShadowEffect{0xC0000000, ZKGBlendMode::Multiply, 4, 0, 3, 3, false};
        if (column == 3 || column == 7)
            effects.outerGlow = ZKGGlowEffect{0xFFFFA000, ZKGBlendMode::SourceOver, 6, 0, false};
        if (column == 4 || column == 5 || column == 6 || column == 7)
            effects.dropShadow =
                ZKGShadowEffect{0xA0000000, ZKGBlendMode::SourceOver, 5, column == 5 ? 0.8f : 0, 4, 4, column == 6};
        if (column == 8)
            ZKGContextSetOpacity(c, 0.5f);
        // The opacity is set before the layer begins and reset after it ends, so it is the same at
        // both ends of the layer.
        ZKGContextBeginWithEffects(c, effects, box);
        // The knockout cell has a half transparent body, because a shadow left beneath an opaque
        // one could not be seen.
        ZKGContextSetFillColor(c, column == 6 ? 0x803050C0 : 0xFF3050C0);
        // Leaves 10 free on the right and 8 at the bottom, against 8 and 4 on the other sides, as
        // the shadows fall that way by 4.
        ZKGContextAddRoundedRectangle(c, {box.x + 8, box.y + 4, box.width - 18, box.height - 12}, {6, 6});
        ZKGContextFill(c);
        ZKGContextSetFillColor(c, 0xFFE0E0E0);
        ZKGContextAddEllipse(c, {box.x + box.width / 2, box.y + box.height / 2}, {6, 6}, 0);
        ZKGContextFill(c);
        ZKGContextEnd(c);
        ZKGContextSetOpacity(c, 1);
    }
}

void drawText(Sheet& sheet, float row)
{
    ZKGContextRef c = sheet.context;
    sheet.heading(row, u"Text: Latin, Arabic and Hebrew right to left, Chinese, and a line that falls back");
    struct Line {
        const char* font;
        float size;
        std::u16string text;
        // Used twice: to set the line against the right margin and as the direction passed to the
        // drawing call.
        bool rightToLeft;
        ZKGColor color;
    };
    const Line lines[] = {
        {"DejaVu Serif", 20, u"Quick fjords vex AVAWAY \u00E9t\u00E9 \u2014 1\u00BD", false, 0xFF000000},
        {"DejaVu Sans", 20, u"\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645", true,
         0xFF00602A},
        {"DejaVu Sans", 20, u"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD", true, 0xFF202080},
        {"WenQuanYi Micro Hei", 20, u"\u4F60\u597D\uFF0C\u4E16\u754C\u3002\u6C49\u5B57", false, 0xFF801010},
        {"Liberation Sans", 17, u"Fallback: \u4E2D\u6587 \u05E2\u05D1\u05E8\u05D9\u05EA \u0639\u0631\u0628\u064A",
         false, 0xFF404040},
    };
    float y = row + 40;
    for (const Line& line : lines) {
        ZKGOwnedPlatformFont font;
        // A font that cannot be created ends this section at once, so the later lines and the
        // turned text are not drawn either.
        ASSERT_TRUE(ZKGPlatformFontCreate(line.font, line.size, {}, font.out()));
        // The cast drops any fraction. The sizes in the table are whole numbers, so the
        // description agrees with the size the font was created at.
        const ZKGFont description{font.get(), uint32_t(line.size)};
        const uint32_t bytes = uint32_t(line.text.size() * 2);
        const float width = ZKGContextMeasurePlatformText(c, line.text.data(), bytes, description, {});
        ZKGContextSetFillColor(c, line.color);
        // Right-to-left lines are set against the right margin, as a field would.
        const float x = line.rightToLeft ? 360 - width : 10;
        ZKGContextDrawPlatformText(c, line.text.data(), bytes, description, {x, y}, line.rightToLeft);
        y += 26;
    }
    ZKGScopedState state(c);
    // Points are scaled first, then turned, then moved, so the text turns about its own origin,
    // which ends up at 420 and 60 below the top of the section.
    ZKGContextTranslateCTM(c, 420, row + 60);
    ZKGContextRotateCTM(c, -12);
    ZKGContextScaleCTM(c, 1.8f, 1.8f);
    ZKGContextSetFillColor(c, 0xFF8030A0);
    const std::u16string turned = u"turned & scaled";
    ZKGContextDrawPlatformText(c, turned.data(), uint32_t(turned.size() * 2), {sheet.labelFont.get(), 9}, {0, 0});
    // Flips x within the turned and scaled frame. Starting at -80 therefore places the word at +80
    // there, and it runs back towards the origin.
    ZKGContextScaleCTM(c, -1, 1);
    const std::u16string mirrored = u"mirrored";
    ZKGContextDrawPlatformText(c, mirrored.data(), uint32_t(mirrored.size() * 2), {sheet.labelFont.get(), 9},
                               {-80, 30});
}

void drawSheet(ZKGTestCanvas& canvas)
{
    // The white goes on first as the backdrop for everything translucent and for the blend modes.
    canvas.fill(kZKGColorWhite);
    ZKGOwnedContext context = canvas.context(ZKGContextAlpha::Opaque);
    Sheet sheet{context.get(), {}};
    ASSERT_TRUE(ZKGPlatformFontCreate("DejaVu Sans", 9, {}, sheet.labelFont.out()));
    // Each number is the top of a section, and the gap to the next is all the height it has.
    // Moving one changes the picture, so the kept sheet must be drawn anew.
    const std::pair<void (*)(Sheet&, float), float> sections[] = {{drawPaints, 0},      {drawStrokes, 76},
                                                                  {drawGradients, 152}, {drawBlendModes, 290},
                                                                  {drawEffects, 534},   {drawText, 610}};
    for (const auto& [draw, row] : sections) {
        // Patterns, widths, caps and transforms left behind by a section end with it, so no
        // section depends on the one before.
        ZKGScopedState state(context.get());
        draw(sheet, row);
    }
    EXPECT_TRUE(ZKGContextIsValid(context.get()));
}

TEST(SampleSheet, MatchesTheSheetThatWasLookedAt)
{
    ZKGTestCanvas canvas(kWidth, kHeight);
    drawSheet(canvas);
    const std::string drawn = testing::TempDir() + "sample_sheet.png";
    // Written before the comparison, so that the new sheet is there to look at when the test
    // fails.
    ASSERT_TRUE(canvas.writePng(drawn));
    // Only the presence of the variable counts, so even a value of 0 replaces the kept sheet. The
    // comparison below then reads back what was just written.
    if (std::getenv("ZKG_UPDATE_SAMPLE_SHEET"))
        ASSERT_TRUE(canvas.writePng(kSheetPath));

    cairo_surface_t* kept = cairo_image_surface_create_from_png(kSheetPath);
    // Cairo reports a missing or damaged file through the surface's status and not by a null
    // pointer. A sheet of another size counts as not loaded, since the loops below would read
    // beyond its pixels.
    const bool loaded = cairo_surface_status(kept) == CAIRO_STATUS_SUCCESS &&
                        cairo_image_surface_get_width(kept) == int(kWidth) &&
                        cairo_image_surface_get_height(kept) == int(kHeight);
    uint32_t differing = 0;
    for (uint32_t y = 0; loaded && y < kHeight; ++y) {
        // The stride is in bytes and may exceed four times the width, so the row is found with
        // byte arithmetic before the cast.
        const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(kept) +
                                                            y * cairo_image_surface_get_stride(kept));
        for (uint32_t x = 0; x < kWidth; ++x)
            differing += ZKGPixelDistance(row[x], canvas.at(x, y)) > 2;
    }
    // Comes before the assertion, which returns from the test on failure and would otherwise leak
    // the surface.
    cairo_surface_destroy(kept);
    ASSERT_TRUE(loaded) << kSheetPath;
    EXPECT_EQ(differing, 0u) << "the sheet drawn now is " << drawn;
}

} // namespace
