// Every style of graphic drawn with fills, strokes, dashes, arrowheads, markers, gradients and a label, compared with
// the picture that was looked at and kept. ImageMagick judges the difference, within a tolerance for antialiasing.
#include "../button/button_fixture.h"

#include "../../command.h"
#include "controls/graphic/graphic.h"
#include "image/bitmap.h"
#include "image/formats.h"
#include "system/io_handle.h"

#include <cstdlib>
#include <filesystem>

namespace {

// Runs one script that fills a card with graphics, then draws that card under each look in kLooks,
// at its own size and at twice it. Each picture is written as a PNG to a temporary folder, and
// ImageMagick's compare counts the pixels in which it differs from the kept file of the same name.
// The script runs once, so the pictures share the same controls and only the look and the size
// change between them. Any change to the script therefore shows in every kept picture.
constexpr const char* kSheet = R"(
set the width of this stack to 480
set the height of this stack to 360
create graphic "Rectangle"
set the rect of it to 10,10,110,80
set the lineSize of it to 3
set the filled of it to true
set the backgroundColor of it to "orange"
set the showName of it to true
create graphic "RoundRect"
set the style of it to "roundrect"
set the rect of it to 125,10,225,80
set the lineSize of it to 2
set the dashes of it to "8,4"
create graphic "Oval"
set the style of it to "oval"
set the rect of it to 240,10,340,80
set the filled of it to true
set the fillGradient["type"] of it to "radial"
create graphic "Arc"
set the style of it to "arc"
set the rect of it to 355,10,455,80
set the startAngle of it to 45
set the filled of it to true
set the backgroundColor of it to "skyblue"
create graphic "Regular"
set the style of it to "regular"
set the polySides of it to 5
set the angle of it to 270
set the rect of it to 10,100,110,190
set the lineSize of it to 4
set the joinStyle of it to "miter"
create graphic "Polygon"
set the style of it to "polygon"
set the points of it to "130,110" & return & "220,130" & return & "170,190" & return & "140,160"
set the filled of it to true
set the markerPoints of it to "-3,-3" & return & "3,-3" & return & "3,3" & return & "-3,3"
set the markerFilled of it to true
set the backgroundColor of it to "pink"
create graphic "Curve"
set the style of it to "curve"
set the points of it to "250,110" & return & "280,180" & return & "310,120" & return & "340,185"
set the lineSize of it to 2
set the foregroundColor of it to "darkgreen"
create graphic "Line"
set the style of it to "line"
set the points of it to "370,180" & return & "450,110"
set the lineSize of it to 2
set the startArrow of it to true
set the endArrow of it to true
create graphic "Parts"
set the style of it to "line"
set the points of it to "20,220" & return & "100,220" & return & return & "20,250" & return & "100,280"
set the lineSize of it to 6
set the capStyle of it to "square"
create graphic "Bordered"
set the rect of it to 125,210,225,290
set the showBorder of it to true
set the borderWidth of it to 2
set the filled of it to true
set the backgroundColor of it to "lightgray"
create graphic "EvenOdd"
set the style of it to "polygon"
set the fillRule of it to "evenodd"
set the backgroundColor of it to "steelblue"
set the filled of it to true
set the points of it to "250,210" & return & "340,210" & return & "340,300" & return & "250,300" & return & return & "270,230" & return & "320,230" & return & "320,280" & return & "270,280"
create graphic "Two lines"
set the rect of it to 360,210,470,250
set the lineSize of it to 0
set the showName of it to true
set the label of it to "Two lines" & return & "of label"
create graphic "Disabled"
set the style of it to "text"
set the rect of it to 360,260,470,290
set the label of it to "Disabled"
set the disabled of it to true
create graphic "Handles"
set the style of it to "polygon"
set the points of it to "30,310" & return & "120,300" & return & "90,350" & return & "30,310"
set the editMode of it to "polygon"
create graphic "Gradient handles"
set the rect of it to 140,305,330,350
set the filled of it to true
set the fillGradient["from"] of it to "160,327"
set the fillGradient["to"] of it to "310,327"
set the fillGradient["via"] of it to "160,345"
set the editMode of it to "fillGradient"
create graphic "Pie"
set the style of it to "oval"
set the rect of it to 360,300,410,350
set the startAngle of it to 30
set the arcAngle of it to 270
set the filled of it to true
set the lineSize of it to 2
set the backgroundColor of it to "gold"
)";

// Tests run in the root of the checkout.
const std::filesystem::path kGoldenFolder = std::filesystem::current_path() / "tests/engine/controls/graphic/data";

struct Look {
    ZKLookAndFeel look;
    const char* file;
};

// Four looks at two sizes need eight kept pictures. A new entry here needs two more files in
// kGoldenFolder, or compare has nothing to read for it.
constexpr Look kLooks[] = {
    {ZKLookAndFeel::AppearanceManager, "graphics"},
    {ZKLookAndFeel::Macintosh, "graphics-macintosh"},
    {ZKLookAndFeel::Motif, "graphics-motif"},
    {ZKLookAndFeel::Windows95, "graphics-windows95"},
};

class GraphicDrawingTest : public ButtonTest {};

// A picture that differs fails an EXPECT, so the loops go on and one run reports every mismatch. A
// snapshot or a file that can't be made fails an ASSERT and ends the test, since nothing would be
// left to compare.
TEST_F(GraphicDrawingTest, EveryStyleLooksAsKept)
{
    run(kSheet);
    // The process id keeps runs that go on at the same time from writing over each other's
    // pictures.
    std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / ("graphics-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    // Read after the script has run, because its first lines set the size of the stack.
    ZKRectangle card = m_stack->currentCard()->rect();
    // A point used as a size: a card of 480 by 360 gives 960 by 720.
    ZKPoint doubled = ZKPointMake(card.width * 2, card.height * 2);
    for (const Look& look : kLooks) {
        // Set before the snapshot, which draws the existing controls again under the new look.
        ZKAppearanceSetLookAndFeel(look.look);
        for (bool twice : {false, true}) {
            std::string name = std::string(look.file) + (twice ? "@2x.png" : ".png");
            // Names the picture in every failure below; the assertions don't say which look or
            // size they were checking.
            SCOPED_TRACE(name);
            std::unique_ptr<ZKImageBitmap> bitmap = m_stack->currentCard()->snapshotToBitmap(
                nullptr, twice ? &doubled : nullptr, ZKSnapshotEffects::Omitted);
            ASSERT_TRUE(bitmap);
            std::filesystem::path drawn = folder / name;
            {
                // The handle lives only in this block, so it is gone before copy_file and compare
                // read the picture.
                ZKIOHandlePtr file = ZKServicesOpenOrCreateFile(ZKStringFromUTF8(drawn.string()), ZKFileMode::Write);
                uint32_t count = 0;
                ASSERT_TRUE(file && ZKPNGWriteBitmap(*bitmap, nullptr, 2.2, *file, count));
            }
            // Set VEXEL_GRAPHIC_SNAPSHOTS to a folder to keep the pictures, to look at them or to replace the kept
            // ones.
            if (const char* keep = std::getenv("VEXEL_GRAPHIC_SNAPSHOTS"))
                std::filesystem::copy_file(drawn, std::filesystem::path(keep) / name,
                                           std::filesystem::copy_options::overwrite_existing);
            // Antialiased edges and the label's font may differ a little: a pixel counts when it is off by more
            // than 12 %.
            ZKTestCommandResult result =
                ZKTestRunCommand("compare -metric AE -fuzz 12% " + ZKTestQuote(drawn.string()) + " " +
                                 ZKTestQuote((kGoldenFolder / name).string()) + " null: 2>&1");
            // A count of pixels, not a share. For a card of 480 by 360 it is about 0.06 % of
            // 172800 pixels, and at twice the size about 0.014 % of 691200, so the larger picture
            // is held to a stricter share.
            constexpr int kAllowedPixels = 100;
            // The metric goes to standard error, which the command joins to its output, and atoi
            // reads the number it starts with: "37" passes and "250" fails.
            EXPECT_LE(std::atoi(result.output.c_str()), kAllowedPixels) << result.output;
            // compare exits with 0 or 1 when it could compare the pictures and with 2 on an error.
            // The check is needed because an error message without a leading number reads as 0
            // above.
            EXPECT_NE(result.status, 2) << result.output;
        }
    }
    // Reached after a failed EXPECT too, so the pictures of a mismatch outlast the test only
    // through VEXEL_GRAPHIC_SNAPSHOTS.
    std::filesystem::remove_all(folder);
}

} // namespace
