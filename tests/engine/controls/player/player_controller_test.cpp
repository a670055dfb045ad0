// The parts of a player's controller bar: where each stands for the bar's width, and which one a point hits.
#include "../button/button_fixture.h"

#include "controls/player/player.h"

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

} // namespace
