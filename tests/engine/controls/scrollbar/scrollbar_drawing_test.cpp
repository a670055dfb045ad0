// Scrollbars, scales and progress bars drawn in the native theme and in the three emulated looks, compared with the
// pictures that were looked at and kept. ImageMagick judges the difference, within a tolerance for antialiasing.
#include "../button/button_fixture.h"

#include "../../command.h"
#include "controls/scrollbar/scrollbar.h"
#include "image/bitmap.h"
#include "image/formats.h"
#include "system/io_handle.h"

#include <cstdlib>
#include <filesystem>

namespace {

// Builds cards of scrollbars by script, draws them to PNG files in a temporary folder and has
// ImageMagick count the pixels that differ from the kept pictures. One test draws this sheet in
// each look; the other uses mouse events and the focus to put bars into their states before
// drawing. Both go through the same comparison, once at the card's own size and once at twice that
// size. The sheet's positions and values are part of the kept pictures, so a change here calls for
// new ones.
constexpr const char* kSheet = R"(
set the width of this stack to 440
set the height of this stack to 250
create scrollbar "Vertical"
set the rect of it to 10,10,26,150
set the thumbPosition of it to 20000
create scrollbar "Horizontal"
set the rect of it to 40,10,330,26
set the thumbPosition of it to 30000
create scrollbar "Scale"
set the style of it to "scale"
set the rect of it to 40,40,330,80
set the thumbPosition of it to 40000
create scrollbar "Valued"
set the style of it to "scale"
set the showValue of it to true
set the rect of it to 40,90,100,150
create scrollbar "Progress"
set the style of it to "progress"
set the rect of it to 120,100,330,116
set the thumbPosition of it to 20000
create scrollbar "Full"
set the rect of it to 120,126,330,142
set the thumbSize of it to 65535
create scrollbar "Disabled"
set the rect of it to 350,10,366,150
set the disabled of it to true
create scrollbar "Descending"
set the rect of it to 380,10,396,150
set the startValue of it to 100
set the endValue of it to 0
set the thumbSize of it to 20
set the thumbPosition of it to 80
create scrollbar "Short"
set the rect of it to 410,10,426,40
create scrollbar "Upright"
set the style of it to "scale"
set the rect of it to 410,60,430,150
set the thumbPosition of it to 16000
create scrollbar "Valued across"
set the style of it to "scale"
set the showValue of it to true
set the numberFormat of it to "0.0"
set the endValue of it to 10
set the thumbPosition of it to 7.5
set the rect of it to 10,160,200,200
create scrollbar "Disabled scale"
set the style of it to "scale"
set the disabled of it to true
set the rect of it to 220,160,430,184
set the thumbPosition of it to 50000
create scrollbar "Done"
set the style of it to "progress"
set the rect of it to 10,215,200,231
set the thumbPosition of it to 65535
create scrollbar "Stalled"
set the style of it to "progress"
set the disabled of it to true
set the rect of it to 220,215,430,231
set the thumbPosition of it to 32000
)";

struct Look {
    ZKLookAndFeel look;
    const char* file;
};

constexpr Look kLooks[] = {
    {ZKLookAndFeel::AppearanceManager, "native"},
    {ZKLookAndFeel::Macintosh, "macintosh"},
    {ZKLookAndFeel::Motif, "motif"},
    {ZKLookAndFeel::Windows95, "windows95"},
};

// Tests run in the root of the checkout.
const std::filesystem::path kGoldenFolder = std::filesystem::current_path() / "tests/engine/controls/scrollbar/data";

class ScrollbarDrawingTest : public ButtonTest {
protected:
    void SetUp() override
    {
        ButtonTest::SetUp();
        // The process id keeps runs at the same time from writing over or removing each other's
        // pictures.
        m_folder = std::filesystem::path(testing::TempDir()) / ("scrollbars-" + std::to_string(getpid()));
        std::filesystem::create_directories(m_folder);
    }

    void TearDown() override
    {
        std::filesystem::remove_all(m_folder);
        ButtonTest::TearDown();
    }

    ZKScrollbar* bar(const char* name)
    {
        ZKRef<ZKNameRef> key = ZKNameFromString(ZKStringFromUTF8(name));
        return static_cast<ZKScrollbar*>(
            m_stack->currentCard()->findControlByName(key, ZKObjectType::Scrollbar, ZKObjectType::Undefined));
    }

    // Draws the card, at twice its size when asked, and compares it with the kept picture of that name.
    void expectCardLooksAsKept(const std::string& name, bool doubled)
    {
        SCOPED_TRACE(name);
        ZKRectangle card = m_stack->currentCard()->rect();
        ZKPoint size = ZKPointMake(card.width * 2, card.height * 2);
        std::unique_ptr<ZKImageBitmap> bitmap =
            m_stack->currentCard()->snapshotToBitmap(nullptr, doubled ? &size : nullptr, ZKSnapshotEffects::Omitted);
        // A failed assertion returns from this function only, so the caller still goes on to its
        // next picture.
        ASSERT_TRUE(bitmap);
        std::filesystem::path drawn = m_folder / name;
        {
            // The braces end the handle's life before the picture is copied or compared, as both
            // of those open the file by its path.
            ZKIOHandlePtr file = ZKServicesOpenOrCreateFile(ZKStringFromUTF8(drawn.string()), ZKFileMode::Write);
            uint32_t count = 0;
            ASSERT_TRUE(file && ZKPNGWriteBitmap(*bitmap, nullptr, 2.2, *file, count));
        }
        // Set VEXEL_SCROLLBAR_SNAPSHOTS to a folder to keep the pictures, to look at them or to replace the kept ones.
        if (const char* keep = std::getenv("VEXEL_SCROLLBAR_SNAPSHOTS"))
            std::filesystem::copy_file(drawn, std::filesystem::path(keep) / name,
                                       std::filesystem::copy_options::overwrite_existing);
        // The value's font may render a little differently: a pixel counts when it is off by more than 12 %.
        ZKTestCommandResult result =
            ZKTestRunCommand("compare -metric AE -fuzz 12% " + ZKTestQuote(drawn.string()) + " " +
                             ZKTestQuote((kGoldenFolder / name).string()) + " null: 2>&1");
        // The same allowance holds for both sizes, though the doubled picture has four times the
        // pixels.
        constexpr int kAllowedPixels = 60;
        // The count comes on the standard error stream, which the command joins to its output.
        // Text that doesn't start with a number reads as 0 and would pass here, so the status is
        // checked as well.
        EXPECT_LE(std::atoi(result.output.c_str()), kAllowedPixels) << result.output;
        // The status is 1 for pictures that merely differ, which the count has already judged; 2
        // means that the comparison itself failed, as when a kept picture is missing.
        EXPECT_NE(result.status, 2) << result.output;
    }

    std::filesystem::path m_folder;
};

TEST_F(ScrollbarDrawingTest, EveryStyleInEveryLookLooksAsKept)
{
    run(kSheet);
    for (const Look& look : kLooks) {
        // The controls are made once and drawn again in each look, so the pictures differ by the
        // look alone.
        ZKAppearanceSetLookAndFeel(look.look);
        expectCardLooksAsKept(std::string(look.file) + ".png", false);
        expectCardLooksAsKept(std::string(look.file) + "@2x.png", true);
    }
}

// Under the mouse, held and focused, in our own theme.
TEST_F(ScrollbarDrawingTest, TheThemeShowsEveryState)
{
    // The count already includes the bar just created: the first gets 10 + 24 - 24 = 10 as its top
    // and the fourth 10 + 96 - 24 = 82, each 16 high with a gap of 8.
    run("set the width of this stack to 300\nset the height of this stack to 150\n"
        "repeat for each item tName in \"Hovered,Dragged,Arrow,Focused\"\n"
        "create scrollbar tName\nset the rect of it to 10, 10 + 24 * the number of scrollbars - 24, 290, "
        "26 + 24 * the number of scrollbars - 24\nset the thumbPosition of it to 30000\nend repeat\n"
        "create scrollbar \"Knob\"\nset the style of it to \"scale\"\nset the rect of it to 10,110,140,134\n"
        "set the thumbPosition of it to 30000\n"
        "create scrollbar \"Held knob\"\nset the style of it to \"scale\"\nset the rect of it to 150,110,290,134\n"
        "set the thumbPosition of it to 30000");
    ZKScrollbar* hovered = bar("Hovered");
    ZKRectangle thumb = hovered->getThumbRect(hovered->getThumbPosition());
    hovered->handleMouseMove(int16_t(thumb.x + thumb.width / 2), int16_t(thumb.y + thumb.height / 2));
    ZKScrollbar* dragged = bar("Dragged");
    // The thumb measured on "Hovered" serves here too, as both bars run from 10 to 290 with the
    // same thumbPosition; only the height is this bar's own, 8 being the middle of its 16.
    dragged->handleMouseMove(int16_t(thumb.x + thumb.width / 2), int16_t(dragged->rect().y + 8));
    // A press carries only the button's number, so the move before it has to say where it lands.
    dragged->handleMouseDown(1);
    ZKScrollbar* arrow = bar("Arrow");
    // Eight pixels in from the right end, at x 282, lies on the arrow that increases the value.
    arrow->handleMouseMove(int16_t(arrow->rect().right() - 8), int16_t(arrow->rect().y + 8));
    arrow->handleMouseDown(1);
    ZKScrollbar* knob = bar("Knob");
    thumb = knob->getThumbRect(knob->getThumbPosition());
    knob->handleMouseMove(int16_t(thumb.x + thumb.width / 2), int16_t(thumb.y + thumb.height / 2));
    ZKScrollbar* held = bar("Held knob");
    thumb = held->getThumbRect(held->getThumbPosition());
    held->handleMouseMove(int16_t(thumb.x + thumb.width / 2), int16_t(thumb.y + thumb.height / 2));
    held->handleMouseDown(1);
    // Last, as a press takes the focus.
    m_stack->changeFocus(bar("Focused"));
    // These make sure that the events reached the states meant, so that a wrong picture can be
    // told from a wrong set-up.
    EXPECT_TRUE(dragged->hasState(ZKScrollbarState::DraggingThumb));
    EXPECT_TRUE(held->hasState(ZKScrollbarState::DraggingThumb));
    // The mode is asked of no particular bar, and must still be the one from the arrow's press
    // after the later press on "Held knob".
    EXPECT_EQ(ZKScrollbarTrackingMode(), ZKScrollbarTracking::LineIncrease);
    expectCardLooksAsKept("states.png", false);
    expectCardLooksAsKept("states@2x.png", true);
    // Released only after both pictures, which show the arrow held down.
    arrow->handleMouseUp(1, ZKButtonRelease::Inside);
}

} // namespace
