// A polygon painted on an image keeps the pointer from its first corner to its last, wherever it goes in between.
#include "../../display_swap.h"
#include "../button/button_fixture.h"

#include "controls/image/image.h"

namespace {

// Counts what the images ask of the pointer.
class PointerDisplay final : public ZKDisplayConnection {
public:
    void grabPointer(ZKPlatformWindow*) override { ++grabs; }
    void ungrabPointer() override { ++ungrabs; }

    int grabs = 0;
    int ungrabs = 0;
};

class PolygonPointerTest : public ButtonTest {
protected:
    void TearDown() override
    {
        run("choose browse tool");
        ButtonTest::TearDown();
    }

    ZKImage* image()
    {
        ZKRef<ZKNameRef> key = ZKNameFromString(ZKStringFromUTF8("P"));
        return ZKAsImage(m_stack->currentCard()->findControlByName(key, ZKObjectType::Image, ZKObjectType::Undefined));
    }

    // A press and a release at the point, straight to the image.
    void clickAt(int16_t x, int16_t y)
    {
        ZKImage* painted = image();
        ASSERT_NE(painted, nullptr);
        painted->handleMouseMove(x, y);
        painted->handleMouseDown(1);
        painted->handleMouseUp(1, ZKButtonRelease::Inside);
    }

    PointerDisplay m_display;
    ZKTestDisplaySwap m_swap{m_display};
};

TEST_F(PolygonPointerTest, ThePointerIsHeldFromTheFirstCornerToTheLast)
{
    run("create image \"P\"\n"
        "set the rect of image \"P\" to 10,10,60,60\n"
        "choose polygon tool");
    clickAt(12, 12);
    EXPECT_EQ(m_display.grabs, 1);
    EXPECT_EQ(m_display.ungrabs, 0);
    // Further corners hold on to it; a click on the first corner closes the polygon and lets it go.
    clickAt(50, 12);
    clickAt(50, 50);
    EXPECT_EQ(m_display.grabs, 1);
    EXPECT_EQ(m_display.ungrabs, 0);
    clickAt(12, 12);
    EXPECT_EQ(m_display.ungrabs, 1);

    // Another tool ends a polygon that is still open, and lets the pointer go with it.
    clickAt(20, 20);
    clickAt(40, 20);
    run("choose browse tool");
    EXPECT_EQ(m_display.grabs, 2);
    EXPECT_EQ(m_display.ungrabs, 2);
}

} // namespace
