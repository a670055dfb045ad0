// The graphic's edit tools under the mouse: dragging vertices and gradient points, and what scripts may change while a
// drag goes on. Also the shape mirrored by a resize that crosses the opposite edge.
#include "../button/button_fixture.h"

#include "controls/graphic/graphic.h"
#include "stack/tool.h"
#include "support/point_list.h"

namespace {

class GraphicEditTest : public ButtonTest {
protected:
    void SetUp() override
    {
        ButtonTest::SetUp();
        run("create graphic \"G\"\n"
            "set the style of it to \"polygon\"\n"
            "set the points of it to \"20,20\" & return & \"120,20\" & return & \"120,100\" & return & \"20,20\"");
        ZKRef<ZKNameRef> key = ZKNameFromString(ZKStringFromUTF8("G"));
        m_graphic = static_cast<ZKGraphic*>(
            m_stack->currentCard()->findControlByName(key, ZKObjectType::Graphic, ZKObjectType::Undefined));
        ASSERT_TRUE(m_graphic);
        ASSERT_TRUE(m_graphic->isOpen());
    }

    void press(int16_t x, int16_t y)
    {
        m_graphic->handleMouseMove(x, y);
        m_graphic->handleMouseDown(1);
    }

    void dragTo(int16_t x, int16_t y) { m_graphic->handleMouseMove(x, y); }
    void release() { m_graphic->handleMouseUp(1, ZKButtonRelease::Inside); }

    std::string points() { return evaluate("the points of graphic \"G\""); }

    ZKGraphic* m_graphic = nullptr;
};

TEST_F(GraphicEditTest, TheFirstVertexOfAClosedPartTakesItsClosingPointAlong)
{
    run("set the editMode of graphic \"G\" to \"polygon\"");
    EXPECT_EQ(evaluate("the editMode of graphic \"G\""), "polygon");
    // The press lands 2 pixels off the vertex; the vertex keeps that offset from the mouse.
    press(22, 21);
    dragTo(42, 51);
    release();
    EXPECT_EQ(points(), "40,50\n120,20\n120,100\n40,50");
    // The rectangle follows the points.
    ZKRectangle bounds = m_graphic->rect();
    EXPECT_LE(bounds.x, 40);
    EXPECT_LE(bounds.y, 20);
}

TEST_F(GraphicEditTest, APressOffEveryHandleIsNotTaken)
{
    run("set the editMode of graphic \"G\" to \"polygon\"\nset the uLog of this stack to empty\n"
        "set the script of graphic \"G\" to \"on mouseUp\" & return & \"set the uLog of this stack to 7\" & "
        "return & \"end mouseUp\"");
    press(70, 60);
    dragTo(90, 80);
    release();
    EXPECT_EQ(points(), "20,20\n120,20\n120,100\n20,20");
    EXPECT_EQ(evaluate("the uLog of this stack"), "7");
}

TEST_F(GraphicEditTest, HandlesStandOutOfTheRectangleAndAreRedrawn)
{
    ZKRectangle before = m_graphic->getDirtyRect();
    run("set the editMode of graphic \"G\" to \"polygon\"");
    ZKRectangle handles = m_graphic->getDirtyRect();
    EXPECT_LE(handles.x, 20 - gZKAppearance.selectionHandleSize / 2);
    EXPECT_TRUE(ZKRectangleUnion(handles, before) == handles);
    // A click on the outer half of a corner handle finds the graphic.
    EXPECT_TRUE(m_graphic->intersectsRect(ZKRectangleMake(17, 17, 1, 1)));
    run("set the editMode of graphic \"G\" to \"none\"");
    EXPECT_FALSE(m_graphic->intersectsRect(ZKRectangleMake(17, 17, 1, 1)));
}

// The points may be replaced by a handler while the vertex is held: the drag lets go instead of writing past them.
TEST_F(GraphicEditTest, PointsReplacedDuringADragEndIt)
{
    run("set the editMode of graphic \"G\" to \"polygon\"");
    press(120, 100);
    run("set the points of graphic \"G\" to \"10,10\" & return & \"30,30\"");
    dragTo(60, 60);
    release();
    EXPECT_EQ(points(), "10,10\n30,30");
}

class GradientEditTest : public GraphicEditTest {
protected:
    void SetUp() override
    {
        GraphicEditTest::SetUp();
        run("set the style of graphic \"G\" to \"rectangle\"\n"
            "set the rect of graphic \"G\" to 0,0,200,200\n"
            "set the fillGradient[\"from\"] of graphic \"G\" to \"100,100\"\n"
            "set the fillGradient[\"to\"] of graphic \"G\" to \"150,100\"\n"
            "set the fillGradient[\"via\"] of graphic \"G\" to \"100,140\"\n"
            "set the editMode of graphic \"G\" to \"fillGradient\"");
        ASSERT_EQ(evaluate("the editMode of graphic \"G\""), "fillgradient");
    }

    std::string gradient(const char* key)
    {
        return evaluate(std::string("the fillGradient[\"") + key + "\"] of graphic \"G\"");
    }
};

TEST_F(GradientEditTest, ThePrimaryPointTurnsAndScalesTheSecondary)
{
    // A quarter turn and twice the length: the secondary point turns a quarter and doubles its distance.
    press(150, 100);
    dragTo(100, 200);
    release();
    EXPECT_EQ(gradient("to"), "100,200");
    EXPECT_EQ(gradient("via"), "20,100");
}

TEST_F(GradientEditTest, ShiftHoldsTheAxesWhileTheOriginMoves)
{
    press(100, 100);
    dragTo(110, 90);
    gZKInput.modifiers = kZKModifierShift;
    dragTo(120, 80);
    release();
    EXPECT_EQ(gradient("from"), "120,80");
    EXPECT_EQ(gradient("to"), "160,90");
    EXPECT_EQ(gradient("via"), "110,130");
}

// The tool looks the gradient up each time, so a script that replaces or deletes it leaves nothing dangling.
TEST_F(GradientEditTest, AGradientDeletedDuringADragIsNotWritten)
{
    press(150, 100);
    run("set the backgroundColor of graphic \"G\" to \"red\"");
    dragTo(160, 110);
    release();
    EXPECT_EQ(evaluate("the fillGradient of graphic \"G\""), "");
    run("set the fillGradient[\"to\"] of graphic \"G\" to \"10,10\"");
    EXPECT_TRUE(m_graphic->getDirtyRect().x <= 10 - gZKAppearance.selectionHandleSize / 2);
}

TEST_F(GradientEditTest, AGradientClearsTheColourItStandsFor)
{
    run("set the backgroundColor of graphic \"G\" to \"red\"");
    EXPECT_EQ(evaluate("the fillGradient of graphic \"G\""), "");
    run("set the fillGradient[\"to\"] of graphic \"G\" to \"10,10\"");
    EXPECT_EQ(evaluate("the backgroundColor of graphic \"G\""), "");
    // A missing gradient gives no tool.
    run("set the editMode of graphic \"G\" to \"strokeGradient\"");
    EXPECT_EQ(evaluate("the editMode of graphic \"G\""), "none");
}

// Dragging the left edge past the right one mirrors the shape; the points stay inside the new rectangle.
TEST_F(GraphicEditTest, AResizeThatCrossesAnEdgeMirrorsTheShape)
{
    run("set the points of graphic \"G\" to \"20,20\" & return & \"120,20\" & return & \"20,100\"");
    ZKRectangle before = m_graphic->rect();
    m_graphic->flipHorizontalDuringResize();
    m_graphic->setRect(ZKRectangleMake(before.x, before.y, before.width, before.height));
    ZKRectangle same = m_graphic->rect();
    std::vector<ZKPoint> mirrored = m_graphic->points();
    ASSERT_EQ(mirrored.size(), 3u);
    // Setting the same rectangle does not rescale; a resize does.
    EXPECT_EQ(same.width, before.width);
    m_graphic->setRect(ZKRectangleMake(before.x, before.y, before.width * 2, before.height));
    mirrored = m_graphic->points();
    EXPECT_GT(mirrored[0].x, mirrored[1].x);
    EXPECT_GT(mirrored[2].x, mirrored[1].x);
    EXPECT_EQ(mirrored[0].y, mirrored[1].y);
}

// The gradient turns over with the shape.
TEST_F(GradientEditTest, AResizeThatCrossesAnEdgeMirrorsTheGradient)
{
    ZKRectangle before = m_graphic->rect();
    m_graphic->flipHorizontalDuringResize();
    m_graphic->setRect(ZKRectangleMake(before.x, before.y, before.width / 2, before.height));
    ZKRectangle area = m_graphic->getPointsRect(m_graphic->rect());
    ZKGradientFill* gradient = m_graphic->getGradient(ZKGraphicEditMode::FillGradient);
    ASSERT_TRUE(gradient);
    // The origin stood in the middle and the primary point to its right; now the primary point is to its left.
    EXPECT_NEAR(gradient->from.x, area.x + area.width / 2, 1);
    EXPECT_LT(gradient->to.x, gradient->from.x);
    EXPECT_EQ(gradient->via.x, gradient->from.x);
    EXPECT_GT(gradient->via.y, gradient->from.y);
}

} // namespace
