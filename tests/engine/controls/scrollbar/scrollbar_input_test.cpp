// Keys and Shift-clicks on a scrollbar: where they move the thumb, and what they say.
#include "../button/button_fixture.h"

#include "controls/scrollbar/scrollbar.h"
#include "runloop/key_codes.h"

namespace {

// These tests build a real scrollbar by script on the current card, hand keys and mouse events
// straight to the control, and compare the thumb position and the stack's uLog with what is
// expected. SetUp runs before each test and gives a range from 100 to 1100 with the thumb at 600,
// so a move to either side shows. The script's handlers append their parameter to uLog, which
// therefore records the messages in the order they came. Tests that change properties and then
// read the log empty it again first.
class ScrollbarInputTest : public ButtonTest {
protected:
    void SetUp() override
    {
        ButtonTest::SetUp();
        // Each handler adds its parameter and a comma: the position for the scrollbar messages,
        // the button number for mouseUp. The rectangle is 200 wide and 16 high, and the clicks
        // below count on these numbers.
        run("create scrollbar \"S\"\n"
            "set the rect of it to 10,10,210,26\n"
            "set the script of it to \"on scrollbarBeginning a\" & return & \"set the uLog of this stack to the uLog "
            "of this stack & a & comma\" & return & "
            "\"end scrollbarBeginning\" & return & \"on scrollbarLineInc a\" & return & "
            "\"set the uLog of this stack to the uLog of this stack & a & comma\" & return & \"end scrollbarLineInc\" "
            "& return & \"on mouseUp a\" & return & "
            "\"set the uLog of this stack to the uLog of this stack & a & comma\" & return & \"end mouseUp\"\n"
            "set the startValue of it to 100\n"
            "set the endValue of it to 1100\n"
            "set the thumbSize of it to 100\n"
            "set the thumbPosition of it to 600\n"
            "set the uLog of this stack to empty");
        ZKRef<ZKNameRef> key = ZKNameFromString(ZKStringFromUTF8("S"));
        // The lookup asks for a scrollbar, which is what makes the unchecked downcast right. A
        // failed lookup stays null through the cast and is caught by the assertion below, which
        // also keeps the test body from running.
        m_bar = static_cast<ZKScrollbar*>(
            m_stack->currentCard()->findControlByName(key, ZKObjectType::Scrollbar, ZKObjectType::Undefined));
        ASSERT_TRUE(m_bar);
        ASSERT_TRUE(m_bar->isOpen());
        ASSERT_EQ(m_bar->currentTool(), ZKTool::Browse);
    }

    std::string log() { return evaluate("the uLog of this stack"); }

    ZKScrollbar* m_bar = nullptr;
};

// Of a descending range too, where the start is its largest value.
TEST_F(ScrollbarInputTest, HomeGoesToTheStartOfTheRange)
{
    EXPECT_TRUE(m_bar->handleKeyDown(nullptr, kZKKeyHome));
    EXPECT_EQ(m_bar->getThumbPosition(), 100);
    // The key reports like a click: the new position from scrollbarBeginning, then the 1 from
    // mouseUp.
    EXPECT_EQ(log(), "100,1,");
    run("set the startValue of scrollbar \"S\" to 1100\nset the endValue of scrollbar \"S\" to 100\n"
        "set the thumbPosition of scrollbar \"S\" to 600\nset the uLog of this stack to empty");
    EXPECT_TRUE(m_bar->handleKeyDown(nullptr, kZKKeyHome));
    EXPECT_EQ(m_bar->getThumbPosition(), 1100);
}

TEST_F(ScrollbarInputTest, ShiftClickOnTheFirstArrowGoesToTheStartOfTheRange)
{
    // The click carries no modifiers of its own; they are taken from the shared input state, so
    // they are set before the button goes down.
    gZKInput.modifiers = kZKModifierShift;
    // handleMouseDown gets a button but no place, so the move has to come first. The point lies 4
    // pixels inside the left edge, on the first arrow.
    m_bar->handleMouseMove(14, 18);
    EXPECT_TRUE(m_bar->handleMouseDown(1));
    EXPECT_TRUE(m_bar->handleMouseUp(1, ZKButtonRelease::Inside));
    EXPECT_EQ(m_bar->getThumbPosition(), 100);
    EXPECT_EQ(log(), "100,1,");
}

TEST_F(ScrollbarInputTest, TheDownKeyOfADescendingRangeMovesTowardsItsEnd)
{
    run("set the startValue of scrollbar \"S\" to 100\nset the endValue of scrollbar \"S\" to 0\n"
        "set the thumbSize of scrollbar \"S\" to 10\nset the thumbPosition of scrollbar \"S\" to 50\nset the "
        "lineIncrement of scrollbar \"S\" to 5");
    // The increment was set as 5 and reads back as -5, since its sign follows the direction of the
    // range. One step down from 50 thus gives 45.
    EXPECT_EQ(evaluate("the lineIncrement of scrollbar \"S\""), "-5");
    EXPECT_TRUE(m_bar->handleKeyDown(nullptr, kZKKeyDown));
    EXPECT_EQ(m_bar->getThumbPosition(), 45);
}

TEST_F(ScrollbarInputTest, AnArrowHeldAtTheEndKeepsReporting)
{
    run("set the thumbPosition of scrollbar \"S\" to 1100\nset the uLog of this stack to empty");
    // The position is read back, not assumed to be 1100, so the test holds wherever the thumb
    // comes to rest at the end.
    double end = m_bar->getThumbPosition();
    m_bar->handleMouseMove(205, 18);
    EXPECT_TRUE(m_bar->handleMouseDown(1));
    EXPECT_TRUE(m_bar->handleMouseUp(1, ZKButtonRelease::Inside));
    EXPECT_EQ(m_bar->getThumbPosition(), end);
    EXPECT_EQ(log(), std::to_string(int(end)) + ",1,");
    // A key at the end moves nothing and says nothing but its mouseUp.
    run("set the uLog of this stack to empty");
    EXPECT_TRUE(m_bar->handleKeyDown(nullptr, kZKKeyRight));
    EXPECT_EQ(log(), "1,");
}

} // namespace
