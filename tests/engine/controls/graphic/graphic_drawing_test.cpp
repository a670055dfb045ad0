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
)";

// Tests run in the root of the checkout.
const std::filesystem::path kGolden =
    std::filesystem::current_path() / "tests/engine/controls/graphic/data/graphics.png";

class GraphicDrawingTest : public ButtonTest {};

TEST_F(GraphicDrawingTest, EveryStyleLooksAsKept)
{
    run(kSheet);
    std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / ("graphics-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::filesystem::path drawn = folder / "graphics.png";
    std::unique_ptr<ZKImageBitmap> bitmap = m_stack->currentCard()->snapshotToBitmap(nullptr, nullptr, false);
    ASSERT_TRUE(bitmap);
    {
        ZKIOHandlePtr file = ZKServicesOpenOrCreateFile(ZKStringFromUTF8(drawn.string()), ZKFileMode::Write);
        uint32_t count = 0;
        ASSERT_TRUE(file && ZKPNGWriteBitmap(*bitmap, nullptr, 2.2, *file, count));
    }
    // Set VEXEL_GRAPHIC_SNAPSHOTS to a folder to keep the picture, to look at it or to replace the kept one.
    if (const char* keep = std::getenv("VEXEL_GRAPHIC_SNAPSHOTS"))
        std::filesystem::copy_file(drawn, std::filesystem::path(keep) / "graphics.png",
                                   std::filesystem::copy_options::overwrite_existing);
    // Antialiased edges and the label's font may differ a little: a pixel counts when it is off by more than 12 %.
    ZKTestCommandResult result = ZKTestRunCommand("compare -metric AE -fuzz 12% " + ZKTestQuote(drawn.string()) + " " +
                                                  ZKTestQuote(kGolden.string()) + " null: 2>&1");
    constexpr int kAllowedPixels = 100;
    EXPECT_LE(std::atoi(result.output.c_str()), kAllowedPixels) << result.output;
    EXPECT_NE(result.status, 2) << result.output;
    std::filesystem::remove_all(folder);
}

} // namespace
