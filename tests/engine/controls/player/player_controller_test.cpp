// The parts of a player's controller bar: where each stands for the bar's width, which one a point hits, and what
// presses on them and in the popups of the bar set.
#include "../button/button_fixture.h"

#include "controls/player/player.h"
#include "controls/player/player_popups.h"
#include "render/raster_context.h"
#include "runloop/key_codes.h"
#include "support/names.h"
#include "tests/engine/command.h"

#include <chrono>
#include <filesystem>
#include <thread>
#include <unistd.h>

namespace {

class PlayerControllerTest : public ButtonTest {
protected:
    ZKPlayer* make(const char* name, const char* rect)
    {
        run(std::string("create player \"") + name + "\"\nset the rect of it to " + rect +
            "\nset the showBorder of it to false\nset the showController of it to true");
        ZKRef<ZKNameRef> key = ZKNameFromString(ZKStringFromUTF8(name));
        return static_cast<ZKPlayer*>(
            m_stack->currentCard()->findControlByName(key, ZKObjectType::Player, ZKObjectType::Undefined));
    }
};

TEST_F(PlayerControllerTest, TheWellAndTheStepButtonsFollowTheWidth)
{
    struct Case {
        const char* rect;
        ZKRectangle well;
        ZKRectangle stepForward;
    };
    const Case cases[] = {
        // Too narrow for a well.
        {"0,0,77,100", {}, {}},
        {"0,0,78,100", ZKRectangleMake(52, 74, 26, 26), {}},
        {"0,0,155,100", ZKRectangleMake(52, 74, 103, 26), {}},
        // Wide enough for the step buttons, which take from the well.
        {"0,0,156,100", ZKRectangleMake(52, 74, 52, 26), ZKRectangleMake(130, 74, 26, 26)},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.rect);
        ZKPlayer* player = make("Movie", each.rect);
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(player->partRect(ZKPlayerPart::Well), each.well);
        EXPECT_EQ(player->partRect(ZKPlayerPart::StepForward), each.stepForward);
        run("delete player \"Movie\"");
    }
}

TEST_F(PlayerControllerTest, PointsHitTheirParts)
{
    ZKPlayer* player = make("Movie", "10,10,210,110");
    ASSERT_NE(player, nullptr);
    struct Case {
        int16_t x, y;
        ZKPlayerPart part;
    };
    const Case cases[] = {
        {10, 84, ZKPlayerPart::VolumeButton},
        {36, 84, ZKPlayerPart::PlayPause},
        {62, 100, ZKPlayerPart::Well},
        {184, 90, ZKPlayerPart::StepForward},
        {158, 90, ZKPlayerPart::StepBackward},
        {100, 50, ZKPlayerPart::None},
        // The loudness of 100 puts the knob at the top of its track, above the bar.
        {20, 20, ZKPlayerPart::VolumeKnob},
        {20, 40, ZKPlayerPart::VolumeTrack},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(std::to_string(each.x) + "," + std::to_string(each.y));
        EXPECT_EQ(player->hitTestController(each.x, each.y), each.part);
    }
}

// Presses through the player's own handlers, as the card hands them on.
void press(ZKPlayer& player, int16_t x, int16_t y)
{
    gZKInput.mouse = {x, y};
    player.handleMouseMove(x, y);
    player.handleMouseDown(1);
}

void release(ZKPlayer& player)
{
    player.handleMouseUp(1, ZKButtonRelease::Inside);
}

TEST_F(PlayerControllerTest, TheVolumeButtonOpensItsPopupAndThePopupSetsTheLoudness)
{
    ZKPlayer* player = make("Movie", "10,10,210,110");
    ASSERT_NE(player, nullptr);
    press(*player, 12, 90);
    release(*player);
    auto* popup = ZKPlayerVolumePopup::made();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isOpen());
    EXPECT_EQ(popup->player(), player);
    // The popup is 26 by 80: its track runs from 10 pixels below its top to 10 above its bottom.
    struct Case {
        int16_t y;
        uint16_t loudness;
    };
    const Case cases[] = {{70, 0}, {40, 50}, {10, 100}, {0, 100}, {79, 0}};
    for (const Case& each : cases) {
        SCOPED_TRACE(each.y);
        EXPECT_EQ(popup->loudnessAt(each.y), each.loudness);
    }
    gZKInput.mouse = {13, 40};
    popup->handleMouseDown(1);
    popup->handleMouseUp(1, ZKButtonRelease::Inside);
    EXPECT_EQ(evaluate("the playLoudness of player \"Movie\""), "50");
    // A second press on the button closes it again.
    press(*player, 12, 90);
    release(*player);
    EXPECT_FALSE(popup->isOpen());
}

TEST_F(PlayerControllerTest, AShiftClickOnAStepButtonOpensTheRatePopup)
{
    ZKPlayer* player = make("Movie", "10,10,210,110");
    ASSERT_NE(player, nullptr);
    gZKInput.modifiers = kZKModifierShift;
    press(*player, 190, 90);
    release(*player);
    gZKInput.modifiers = 0;
    auto* popup = ZKPlayerRatePopup::made();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isOpen());
    // 52 wide: the centre line stands 26 pixels in, and 21 pixels to either side is the fastest rate.
    struct Case {
        int16_t x;
        double rate;
    };
    const Case cases[] = {{26, 0}, {47, 3}, {5, -3}, {51, 3}, {33, 1}};
    for (const Case& each : cases) {
        SCOPED_TRACE(each.x);
        EXPECT_EQ(popup->rateAt(each.x), each.rate);
    }
    // Pressing outside it closes it.
    gZKInput.mouse = {200, 200};
    popup->handleMouseDown(1);
    EXPECT_FALSE(popup->isOpen());
}

TEST_F(PlayerControllerTest, AReleaseAfterADragTellsTheRateOnlyOnceThePopupHasBeenUsed)
{
    ZKPlayer* player = make("Movie", "10,10,210,110");
    ASSERT_NE(player, nullptr);
    run("set the script of player \"Movie\" to \"on playRateChanged\" & return & "
        "\"set the uRates of me to the uRates of me + 1\" & return & \"end playRateChanged\"");
    gZKInput.modifiers = kZKModifierShift;
    press(*player, 190, 90);
    gZKInput.modifiers = 0;
    auto* popup = ZKPlayerRatePopup::made();
    ASSERT_NE(popup, nullptr);
    // The release of the shift-click that opened it says nothing; the next press and release do.
    popup->handleMouseUp(1, ZKButtonRelease::Inside);
    gZKInput.mouse = {47, 13};
    popup->handleMouseDown(1);
    popup->handleMouseUp(1, ZKButtonRelease::Inside);
    EXPECT_EQ(evaluate("the playRate of player \"Movie\""), "3");
    EXPECT_EQ(evaluate("the uRates of player \"Movie\""), "1");
    popup->close();
}

// A popup takes the mouse from the press that opens it, so the player never hears that release: it must not go on
// waiting for it, deaf to every later press.
TEST_F(PlayerControllerTest, APopupEndsThePressThatOpenedIt)
{
    ZKPlayer* player = make("Movie", "10,10,210,110");
    ASSERT_NE(player, nullptr);
    struct Case {
        const char* popup;
        int16_t x;
        uint16_t modifiers;
    };
    const Case cases[] = {{"volume", 12, 0}, {"rate", 190, kZKModifierShift}};
    for (const Case& each : cases) {
        SCOPED_TRACE(each.popup);
        gZKInput.modifiers = each.modifiers;
        press(*player, each.x, 90);
        gZKInput.modifiers = 0;
        ZKPlayerPopup* popup = each.modifiers ? static_cast<ZKPlayerPopup*>(ZKPlayerRatePopup::made())
                                              : static_cast<ZKPlayerPopup*>(ZKPlayerVolumePopup::made());
        ASSERT_NE(popup, nullptr);
        ASSERT_TRUE(popup->isOpen());
        popup->handleMouseUp(1, ZKButtonRelease::Inside);
        gZKInput.mouse = {200, 200};
        popup->handleMouseDown(1);
        EXPECT_FALSE(popup->isOpen());
        gZKInput.mouse = {100, 90};
        player->handleMouseMove(100, 90);
        EXPECT_TRUE(player->handleMouseDown(1));
        release(*player);
    }
}

// The groove, the bands and the popups' tracks are thin: their ends are round, not drawn out to points by a corner
// wider than they are high.
TEST(PlayerBand, AThinBandHasRoundEnds)
{
    constexpr uint32_t kWidth = 60;
    constexpr uint32_t kHeight = 6;
    constexpr uint32_t kOpaque = 0xFF;
    std::vector<uint32_t> pixels(size_t(kWidth) * kHeight, 0);
    ZKRasterContext context(kWidth, kHeight, kWidth * 4, pixels.data(), ZKGContextAlpha::Transparent);
    context.setForeground(kZKColorBlack);
    ZKPlayerFillBand(context, ZKRectangleMake(0, 0, kWidth, kHeight), 30);
    auto alphaAt = [&](uint32_t x, uint32_t y) { return pixels[y * kWidth + x] >> 24; };
    // Past its round end the band is whole, top to bottom; its corners themselves are not.
    for (uint32_t y = 0; y < kHeight; ++y)
        EXPECT_EQ(alphaAt(kHeight, y), kOpaque) << "row " << y;
    EXPECT_LT(alphaAt(0, 0), kOpaque);
    EXPECT_EQ(alphaAt(0, kHeight / 2), kOpaque);
}

// The thumb and the popups' knobs are shaded grey at their top and bottom, white across their middle.
TEST(PlayerKnob, AKnobIsShadedGreyWhiteGrey)
{
    constexpr uint32_t kSide = 24;
    constexpr uint32_t kEdgeGrey = 183;
    constexpr uint32_t kWhite = 255;
    std::vector<uint32_t> pixels(size_t(kSide) * kSide, 0);
    ZKRasterContext context(kSide, kSide, kSide * 4, pixels.data(), ZKGContextAlpha::Transparent);
    context.setForeground(kZKColorBlack);
    ZKPlayerFillKnob(context, ZKRectangleMake(0, 0, kSide, kSide), 0, kSide);
    auto greenAt = [&](uint32_t y) { return (pixels[y * kSide + kSide / 2] >> 8) & 0xFF; };
    EXPECT_NEAR(greenAt(kSide / 2), kWhite, 12);
    EXPECT_NEAR(greenAt(1), kEdgeGrey, 12);
    EXPECT_NEAR(greenAt(kSide - 2), kEdgeGrey, 12);
}

// A second of frames at 30 a second, in a QuickTime movie whose time scale is 1000.
class PlayerMovieTest : public PlayerControllerTest {
protected:
    void SetUp() override
    {
        PlayerControllerTest::SetUp();
        m_folder = std::filesystem::temp_directory_path() / ("player_movie_test." + std::to_string(getpid()));
        std::filesystem::create_directories(m_folder);
        m_movie = (m_folder / "frames.mov").string();
        ZKTestRunCommand("gst-launch-1.0 -e -q videotestsrc num-buffers=30 ! video/x-raw,width=320,height=80,"
                         "framerate=30/1 ! videoconvert ! jpegenc ! qtmux movie-timescale=1000 ! filesink location=" +
                         ZKTestQuote(m_movie) + " 2>&1");
    }
    void TearDown() override
    {
        PlayerControllerTest::TearDown();
        std::filesystem::remove_all(m_folder);
    }

    // Waits, for as long as a busy machine may take to start the movie, until its current time is past this one.
    bool waitForTimePast(int time)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::stoi(evaluate("the currenttime of player \"Movie\"")) <= time) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

    // A player of the movie, the size of the movie with its bar below, at the card's top left.
    ZKPlayer* load()
    {
        ZKPlayer* player = make("Movie", "0,0,320,106");
        run("set the lockLocation of player \"Movie\" to true\nset the filename of player \"Movie\" to \"" + m_movie +
            "\"");
        return player;
    }

    std::filesystem::path m_folder;
    std::string m_movie;
};

TEST_F(PlayerMovieTest, AHeldStepButtonStepsThenScansUntilTheMouseLeavesIt)
{
    ZKPlayer* player = load();
    ASSERT_NE(player, nullptr);
    ASSERT_EQ(evaluate("the duration of player \"Movie\"") != "0", true);
    // The step forward button is the last 26 pixels of the bar.
    press(*player, 310, 90);
    EXPECT_EQ(evaluate("the currenttime of player \"Movie\""), "33");
    EXPECT_TRUE(player->isPaused());
    // The repeat, when the blink rate has passed, scans forward at twice the speed.
    player->handleTimerMessage(kZKNameInternal, nullptr);
    EXPECT_FALSE(player->isPaused());
    EXPECT_TRUE(waitForTimePast(200));
    // Out of the button the scan stops; the release leaves the movie paused, as it was before the press.
    player->handleMouseMove(200, 90);
    player->handleTimerMessage(kZKNameInternal, nullptr);
    EXPECT_TRUE(player->isPaused());
    release(*player);
    EXPECT_TRUE(player->isPaused());
}

TEST_F(PlayerMovieTest, DraggingTheSelectionHandlesKeepsThemInOrder)
{
    ZKPlayer* player = load();
    ASSERT_NE(player, nullptr);
    run("set the showSelection of player \"Movie\" to true\nset the starttime of player \"Movie\" to 200\n"
        "set the endtime of player \"Movie\" to 600");
    // The well runs from 52 to 268; a time of t lies at 52 + 203 * t / duration.
    ZKRectangle end = player->partRect(ZKPlayerPart::SelectionEnd);
    press(*player, int16_t(end.x + 10), 90);
    // Dragged left of the well, the end meets the start.
    player->handleMouseMove(10, 90);
    release(*player);
    EXPECT_EQ(evaluate("the endtime of player \"Movie\""), "200");
    EXPECT_EQ(evaluate("the starttime of player \"Movie\""), "200");
}

TEST_F(PlayerMovieTest, KeysPlayPauseAndStep)
{
    ZKPlayer* player = load();
    ASSERT_NE(player, nullptr);
    run("set the script of player \"Movie\" to \"on mouseUp\" & return & \"set the uUps of me to 1\" & return & "
        "\"end mouseUp\"");
    player->handleKeyDown(ZKSTR(" "), kZKKeySpace);
    EXPECT_FALSE(player->isPaused());
    player->handleKeyDown(ZKSTR("\r"), kZKKeyReturn);
    EXPECT_TRUE(player->isPaused());
    // Playing and pausing by key is no click, and a player takes no key as it comes up.
    EXPECT_EQ(evaluate("the uUps of player \"Movie\""), "");
    run("set the script of player \"Movie\" to \"on keyUp\" & return & \"set the uKeyUps of me to 1\" & return & "
        "\"end keyUp\"");
    EXPECT_FALSE(player->handleKeyUp(ZKSTR("a"), 'a'));
    EXPECT_EQ(evaluate("the uKeyUps of player \"Movie\""), "");
    run("set the currenttime of player \"Movie\" to 500");
    player->handleKeyDown(kZKEmptyString, kZKKeyRight);
    EXPECT_EQ(evaluate("the currenttime of player \"Movie\""), "533");
    player->handleKeyDown(kZKEmptyString, kZKKeyLeft);
    EXPECT_EQ(evaluate("the currenttime of player \"Movie\""), "500");
}

TEST_F(PlayerMovieTest, TheThumbFollowsADragAndAShiftClickSelects)
{
    ZKPlayer* player = load();
    ASSERT_NE(player, nullptr);
    ZKRectangle well = player->partRect(ZKPlayerPart::Well);
    ZKRectangle thumb = player->partRect(ZKPlayerPart::Thumb);
    press(*player, int16_t(thumb.x + 3), 90);
    // Half way along the well is half the movie.
    player->handleMouseMove(int16_t(well.x + well.width / 2), 90);
    release(*player);
    int32_t middle = std::stoi(evaluate("the currenttime of player \"Movie\""));
    EXPECT_NEAR(middle, 500, 5);
    // With the selection shown, a shift-click on the well past the middle of an empty selection makes one from the
    // current time to there.
    run("set the showSelection of player \"Movie\" to true");
    gZKInput.modifiers = kZKModifierShift;
    press(*player, int16_t(well.x + well.width * 3 / 4), 90);
    release(*player);
    gZKInput.modifiers = 0;
    EXPECT_EQ(evaluate("the starttime of player \"Movie\""), std::to_string(middle));
    EXPECT_NEAR(std::stoi(evaluate("the endtime of player \"Movie\"")), 750, 5);
}

} // namespace
