// How a control follows the pointer tool: its selection handles, and resizing by them with the modifier keys, past
// the opposite edge, about the centre and from a size of nothing.
#include "../controls/button/button_fixture.h"

#include "image/paint_globals.h"
#include "object/selection_list.h"
#include "runloop/input_globals.h"

#include <array>

namespace {

using enum ZKControlState;

// Moves and resizes a button as the pointer tool would and compares the rectangle and the messages
// it leaves behind. SetUp makes a button of 100 by 50, gives it handlers that log to the stack's
// uLog, and selects it; drag then plays a whole gesture from press to release through the global
// input state. A second fixture further down checks when an idle message queues the next one.
// Input, paint and selection are globals shared between tests, so the helpers and TearDown put
// back what they change.
class ControlGesturesTest : public ButtonTest {
protected:
    void SetUp() override
    {
        ButtonTest::SetUp();
        // Scripts give a rect as left, top, right and bottom, while rect() below prints x, y,
        // width and height: this one reads back as "100,100,100,50".
        run("create button \"B\"\nset the rect of it to 100,100,200,150\nchoose pointer tool\nset the grid to false");
        m_button = button("B");
        std::string script;
        // Each handler appends its name, its parameter and a comma, so one string shows which
        // messages came, in what order and how often.
        for (const char* message : {"resizeControl", "moveControl", "mouseDoubleUp", "mouseUp"})
            script += std::string("on ") + message + " p\n  set the uLog of this stack to the uLog of this stack & \"" +
                      message + "\" && p & \",\"\nend " + message + "\n";
        m_button->setScriptText(ZKStringFromNative(script));
        gZKSelection.selectOnly(m_button);
    }

    void TearDown() override
    {
        // Left on, this would make the drags of later tests resize about the centre.
        gZKPaint.centered = false;
        gZKSelection.clearSilently();
        run("choose browse tool");
        ButtonTest::TearDown();
    }

    // Presses on the handle at the point and drags it to each of the points after it, with these keys held.
    void drag(std::initializer_list<ZKPoint> points, uint16_t modifiers = 0)
    {
        const ZKPoint start = *points.begin();
        // The pointer is brought to the handle before the button goes down, so that the press
        // finds the handle under it. The list must hold at least this one point.
        m_button->handleMouseMove(start.x, start.y);
        gZKInput.buttons = 1;
        gZKInput.modifiers = modifiers;
        m_button->beginEditGesture(ZKEditGesture::Press);
        for (const ZKPoint* point = points.begin() + 1; point != points.end(); ++point)
            m_button->handleMouseMove(point->x, point->y);
        gZKInput.buttons = 0;
        // The button is already up in the global state when the gesture is finished, and the
        // modifiers are cleared only afterwards, so they hold for the whole drag.
        m_button->finishMoveOrResize(ZKGestureEnd::MouseUp);
        gZKInput.modifiers = 0;
    }

    std::string rect() const
    {
        const ZKRectangle r = m_button->rect();
        return std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.width) + "," +
               std::to_string(r.height);
    }

    ZKButton* m_button = nullptr;
};

TEST_F(ControlGesturesTest, HandlesSitOnTheCornersAndMiddlesOfTheEdges)
{
    run("set the rect of button \"B\" to 100,100,150,120");
    std::array<ZKRectangle, 8> handles;
    m_button->getSelectionHandleRects(handles);
    // Each handle is 8 by 8 and centred on its point, so it starts 4 before it. The button is 50
    // by 20: across, 100 - 4 = 96, 125 - 4 = 121 and 150 - 4 = 146; down, 96, 110 - 4 = 106 and
    // 120 - 4 = 116.
    const ZKPoint corners[] = {{96, 96},   {121, 96}, {146, 96},  {96, 106},
                               {146, 106}, {96, 116}, {121, 116}, {146, 116}};
    for (size_t index = 0; index < handles.size(); ++index) {
        EXPECT_EQ(handles[index], ZKRectangleMake(corners[index].x, corners[index].y, 8, 8)) << "handle " << index;
    }
}

// The answer is a mask of the edges that would move: two for a corner, one for a middle handle,
// zero for none.
TEST_F(ControlGesturesTest, APointJustOutsideAHandleHitsItUnlessTheLocationIsLocked)
{
    // The bottom-right handle covers 196..203 by 146..153.
    EXPECT_EQ(m_button->hitSelectionHandle(204, 154), ZKBits(ResizingRight, ResizingBottom).mask);
    // The top-left handle starts at 96, so 95 is one pixel outside and still hits.
    EXPECT_EQ(m_button->hitSelectionHandle(95, 95), ZKBits(ResizingLeft, ResizingTop).mask);
    EXPECT_EQ(m_button->hitSelectionHandle(150, 95), ZKBits(ResizingTop).mask);
    EXPECT_EQ(m_button->hitSelectionHandle(150, 125), 0u);
    // Two pixels beyond 203 and 153 is too far.
    EXPECT_EQ(m_button->hitSelectionHandle(205, 155), 0u);
    run("set the lockLocation of button \"B\" to true");
    // This point is well inside the handle, so only the lock can be the cause of the zero.
    EXPECT_EQ(m_button->hitSelectionHandle(200, 150), 0u);
}

TEST_F(ControlGesturesTest, DraggingAHandleResizesAndSendsResizeControl)
{
    drag({{200, 150}, {230, 170}});
    // The corner moves by 30 and 20, so 100 by 50 becomes 130 by 70 and the origin stays.
    EXPECT_EQ(rect(), "100,100,130,70");
    EXPECT_EQ(evaluate("the uLog of this stack"), "resizeControl ,mouseUp 1,");
    EXPECT_FALSE(m_button->hasState(kZKResizingStates));
}

TEST_F(ControlGesturesTest, ModifierKeysKeepTheShapeOrMakeASquare)
{
    // 100 by 50: shift keeps the ratio of one half.
    drag({{200, 150}, {260, 200}}, kZKModifierShift);
    // The pointer asks for 160 by 100; the height follows the width at one half, which gives 80.
    EXPECT_EQ(rect(), "100,100,160,80");
    run("set the rect of button \"B\" to 100,100,200,150");
    drag({{200, 150}, {260, 200}}, kZKModifierOption);
    // Of the 160 by 100 asked for, the smaller side makes the square.
    EXPECT_EQ(rect(), "100,100,100,100");
    // The sides are compared, not their ratio: a width of nothing leaves a height of nothing.
    run("set the rect of button \"B\" to 100,100,200,101");
    // The button is 100 by 1 here, and the drag brings its right edge onto the left one at 100.
    drag({{200, 101}, {100, 101}}, kZKModifierOption);
    EXPECT_EQ(rect(), "100,100,0,0");
}

TEST_F(ControlGesturesTest, DraggingAnEdgePastTheOtherSwitchesToIt)
{
    drag({{200, 125}, {80, 125}});
    // A single move past the left edge stops the right one there, at a width of zero, and the
    // button does not flip over.
    EXPECT_EQ(rect(), "100,100,0,50");
    // Within one gesture the left edge is dragged from then on, from where the right one stopped.
    run("set the rect of button \"B\" to 100,100,200,150");
    // The first move stops the right edge at 100 and hands over to the left one; the second takes
    // that to 60, so the width is 100 - 60 = 40.
    drag({{200, 125}, {80, 125}, {60, 125}});
    const ZKRectangle moved = m_button->rect();
    EXPECT_EQ(moved.x, 60);
    EXPECT_EQ(moved.width, 40);
}

TEST_F(ControlGesturesTest, WithCenteredTheCentreStays)
{
    gZKPaint.centered = true;
    drag({{200, 150}, {220, 160}});
    // The corner moves out by 20 and 10 and the opposite one does the same, so the button spans
    // 80,90 to 220,160 and its centre remains at 150,125.
    EXPECT_EQ(rect(), "80,90,140,70");
}

TEST_F(ControlGesturesTest, ADoubleClickEndsTheGestureWithoutAMove)
{
    // The middle of the button is clear of the handles, so the press starts a move and not a
    // resize.
    m_button->handleMouseMove(150, 125);
    gZKInput.buttons = 1;
    m_button->beginEditGesture(ZKEditGesture::Press);
    EXPECT_TRUE(m_button->hasState(Moving));
    gZKInput.buttons = 0;
    EXPECT_TRUE(m_button->handleDoubleUp(1));
    EXPECT_FALSE(m_button->hasState(Moving));
    // Neither "moveControl" nor "mouseUp" is in the log: the double click replaces the usual end.
    EXPECT_EQ(evaluate("the uLog of this stack"), "mouseDoubleUp 1,");
    EXPECT_EQ(rect(), "100,100,100,50");
}

// A control of no width or no height has a ratio that cannot be divided by.
TEST_F(ControlGesturesTest, ResizingFromNothingKeepsASize)
{
    // In turn: no size at all, no height, and no width. Shift is held because it is the key that
    // keeps the ratio.
    for (const char* flat : {"100,100,100,100", "100,100,200,100", "100,100,100,150"}) {
        SCOPED_TRACE(flat);
        run(std::string("set the rect of button \"B\" to ") + flat);
        const ZKRectangle start = m_button->rect();
        const ZKPoint corner = {static_cast<int16_t>(start.x + start.width),
                                static_cast<int16_t>(start.y + start.height)};
        drag({corner, {static_cast<int16_t>(corner.x + 40), static_cast<int16_t>(corner.y + 30)}}, kZKModifierShift);
        const ZKRectangle resized = m_button->rect();
        EXPECT_GE(resized.width, 0);
        // The result is held to limits and not to one size: a side may grow by no more than the
        // pointer travelled.
        EXPECT_LE(resized.width, 40 + start.width);
        EXPECT_LE(resized.height, 30 + start.height);
    }
}

} // namespace

namespace {

// Checks whether handling an idle message queues another. That is seen only from the display's
// queue of pending messages, so the queue is emptied around each turn.
class ControlIdleTest : public ButtonTest {
protected:
    void SetUp() override
    {
        ButtonTest::SetUp();
        run("create button \"B\"\nset the rect of it to 10,10,110,34");
        m_button = button("B");
    }

    void TearDown() override
    {
        // Done before the base class tears down, so that no pending message for the button
        // outlasts the test.
        gZKDisplay->cancelMessages(m_button);
        ButtonTest::TearDown();
    }

    // One idle turn with the pointer at the point: whether another was queued.
    bool idleRenews(int16_t x, int16_t y)
    {
        m_button->handleMouseMove(x, y);
        // Whatever the pointer move queued is dropped first, so a message pending after the idle
        // turn was queued by that turn.
        gZKDisplay->cancelMessages(m_button);
        m_button->handleTimerMessage(kZKNameIdle, nullptr);
        const bool renewed = gZKDisplay->hasPendingMessages();
        gZKDisplay->cancelMessages(m_button);
        return renewed;
    }

    static std::string count(const std::string& message)
    {
        return "on " + message + "\n  set the uCount of this stack to the uCount of this stack + 1\nend " + message;
    }

    ZKButton* m_button = nullptr;
};

TEST_F(ControlIdleTest, IdleGoesOnWhileThePointerIsInsideOrAnIdleHandlerRuns)
{
    m_button->setScriptText(ZKStringFromNative(count("mouseWithin")));
    ASSERT_TRUE(m_button->reparseScript(true));
    run("set the uCount of this stack to 0");
    EXPECT_TRUE(idleRenews(20, 20));
    EXPECT_EQ(evaluate("the uCount of this stack"), "1");
    // The pointer is outside and the script has no idle handler, so the chain ends and
    // "mouseWithin" is not sent.
    EXPECT_FALSE(idleRenews(300, 300));
    EXPECT_EQ(evaluate("the uCount of this stack"), "1");

    m_button->setScriptText(ZKStringFromNative(count("idle")));
    ASSERT_TRUE(m_button->reparseScript(true));
    // The same point outside the button now renews, because the script handles "idle". The counter
    // was not reset, so it goes from 1 to 2.
    EXPECT_TRUE(idleRenews(300, 300));
    EXPECT_EQ(evaluate("the uCount of this stack"), "2");
}

} // namespace
