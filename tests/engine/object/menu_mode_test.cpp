// An object that shows a stack as its popup menu: the press and release that choose an item in the menu's window.
#include "../controls/button/button_fixture.h"

#include "object/menu_state.h"

namespace {

class MenuModeTest : public ButtonTest {
protected:
    void SetUp() override
    {
        ButtonTest::SetUp();
        run("create button \"Opener\"; set the rect of button 1 to 10,10,100,30");
        run("create stack \"Menu\"; set the defaultStack to \"Menu\"");
        run("create button \"Item\"; set the rect of button 1 to 0,20,80,40; set the defaultStack to \"Buttons\"");
        for (ZKStack* stack : gZKDispatch->stacks())
            m_menu = stack != m_stack ? stack : m_menu;
        ZKRef<ZKNameRef> item = ZKNameFromString(ZKStringFromUTF8("Item"));
        m_menu->currentCard()
            ->findControlByName(item, ZKObjectType::Button, ZKObjectType::Undefined)
            ->setScriptText(ZKStringFromUTF8("on mouseUp\n set the uChosen of stack \"Buttons\" to the short name "
                                             "of me\nend mouseUp"));
    }

    void TearDown() override
    {
        gZKStacks.mouseStack = nullptr;
        ButtonTest::TearDown();
    }

    ZKStack* m_menu = nullptr;
};

// Over the menu's window the mouse is in the menu's coordinates, not in those of the opener's stack.
TEST_F(MenuModeTest, AClickInTheMenusWindowChoosesTheItemUnderTheMouse)
{
    ZKButton* opener = button("Opener");
    m_menu->close();
    gZKInput.mouse = {150, 150};
    ASSERT_TRUE(opener->ZKObject::openMenu(m_menu));
    m_menu->openInMode(m_menu->rect(), ZKWindowMode::Popup);
    run("set the rect of stack \"Menu\" to 200,200,300,300");

    gZKStacks.mouseStack = m_menu;
    gZKInput.mouse = {40, 30};
    ZKPoint inOpener = m_menu->mapPointToStack(gZKInput.mouse, m_stack);
    opener->handleMouseMove(inOpener.x, inOpener.y);
    EXPECT_TRUE(opener->handleMouseDown(1));
    EXPECT_TRUE(opener->handleMouseUp(1, ZKButtonRelease::Inside));
    EXPECT_FALSE(gZKMenus.popup);
    EXPECT_EQ(evaluate("the uChosen of this stack"), "Item");
}

} // namespace
