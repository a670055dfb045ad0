// The tooltip window: whose it is and how small it may be.
#include "../controls/button/button_fixture.h"

#include "desktop/tooltip.h"
#include "object/editing_settings.h"

namespace {

class TooltipTest : public ButtonTest {
protected:
    void TearDown() override
    {
        gZKStacks.tooltip->cancel();
        ButtonTest::TearDown();
    }
};

TEST_F(TooltipTest, TheTipBelongsToTheEngineAndFitsAShortText)
{
    // A palette shows tips whether or not it has the focus.
    m_stack->close();
    m_stack->openInMode(m_stack->rect(), ZKWindowMode::Palette);
    run("create button \"B\"\nset the rect of it to 10,10,110,34");
    ASSERT_EQ(m_stack->windowMode(), ZKWindowMode::Palette);
    ZKTooltip* tooltip = gZKStacks.tooltip;
    tooltip->setTip(ZKSTR("A"));
    tooltip->mouseMove(20, 20, button("B"));
    tooltip->openTip();
    ASSERT_TRUE(tooltip->isOpen());
    EXPECT_EQ(tooltip->owner(), gZKDispatch);
    EXPECT_LT(tooltip->rect().width, kZKMinimumStackWidth);
    // Closed, it lets the text go.
    tooltip->cancel();
    EXPECT_FALSE(tooltip->isOpen());
}

} // namespace
