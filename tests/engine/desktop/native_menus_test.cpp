// The desktop's menu bar, made from the pulldown buttons of a group: its menus, their items and the messages that
// choosing one sends.
#include "../controls/button/button_fixture.h"
#include "desktop/native_menus.h"
#include "platform/core/menu.h"
#include "runloop/key_codes.h"
#include "stack/group.h"

namespace {

std::string text(ZKStringRef string)
{
    return string ? ZKStringToStdUTF8(string) : "";
}

class NativeMenusTest : public ButtonTest {
protected:
    void SetUp() override
    {
        ButtonTest::SetUp();
        run("create group \"Bar\"");
        gZKStacks.menuBar = m_stack->findBackgroundByName(ZKNameFromString(ZKSTR("Bar")));
        ASSERT_NE(gZKStacks.menuBar, nullptr);
    }

    void TearDown() override
    {
        ZKNativeMenusFinalize();
        gZKStacks.menuBar = nullptr;
        gZKStacks.defaultMenuBar = nullptr;
        ButtonTest::TearDown();
    }

    // A pulldown in the group whose choices are kept in its property "uPicked", each followed by ";".
    void addMenu(const std::string& name, const std::string& text)
    {
        const std::string button = "button \"" + name + "\"";
        run("create " + button + " in group \"Bar\"");
        run("set the style of " + button + " to \"menu\"");
        run("set the menuMode of " + button + " to \"pulldown\"");
        run("set the text of " + button + " to " + text);
        run("set the script of " + button +
            " to \"on menuPick p\" & return & \"set the uPicked of me to the uPicked of me & p & \" & quote & \";\" & "
            "quote & return & \"end menuPick\"");
    }

    static ZKPlatformMenu* menuAt(uint32_t index) { return ZKPlatformGetSubmenu(ZKNativeMenubar(), index); }
};

TEST_F(NativeMenusTest, ListsTheVisibleButtonsWithALabel)
{
    addMenu("File", "\"New\"");
    addMenu("Edit", "\"Undo\"");
    addMenu("Hidden", "\"Gone\"");
    addMenu("Unnamed", "\"Gone\"");
    run("disable button \"Edit\"");
    run("hide button \"Hidden\"");
    run("set the label of button \"Unnamed\" to \"\"");
    run("set the name of button \"Unnamed\" to \"\"");
    ZKNativeMenubarUpdate();

    ZKPlatformMenu* bar = ZKNativeMenubar();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(ZKPlatformCountMenuItems(bar), 2u);
    EXPECT_EQ(text(ZKPlatformGetMenuItem(bar, 0).title), "File");
    EXPECT_TRUE(ZKPlatformGetMenuItem(bar, 0).enabled);
    // A disabled button keeps its menu, which cannot be opened.
    EXPECT_EQ(text(ZKPlatformGetMenuItem(bar, 1).title), "Edit");
    EXPECT_FALSE(ZKPlatformGetMenuItem(bar, 1).enabled);
    EXPECT_EQ(text(ZKPlatformGetMenuTitle(menuAt(1))), "Edit");
    // With no current menu bar the default one, which the first update kept, stays.
    gZKStacks.menuBar = nullptr;
    ZKNativeMenubarUpdate();
    EXPECT_EQ(ZKPlatformCountMenuItems(ZKNativeMenubar()), 2u);
    // Without the group, which a group that is destroyed forgets, there is no bar.
    gZKStacks.defaultMenuBar = nullptr;
    ZKNativeMenubarUpdate();
    EXPECT_EQ(ZKNativeMenubar(), nullptr);
}

TEST_F(NativeMenusTest, ItemsCarryMarksKeysAndRoles)
{
    addMenu("Edit", "\"(Cut\" & return & \"-\" & return & \"!cWrap/W\" & return & \"!rBig\" & return & "
                    "\"Everything/|select all\" & return & \"Preferences...\" & return & \"Help/f1\"");
    ZKNativeMenubarUpdate();
    ZKPlatformMenu* edit = menuAt(0);
    ASSERT_NE(edit, nullptr);
    ASSERT_EQ(ZKPlatformCountMenuItems(edit), 7u);

    EXPECT_FALSE(ZKPlatformGetMenuItem(edit, 0).enabled);
    EXPECT_TRUE(ZKPlatformGetMenuItem(edit, 1).isSeparator);
    const ZKPlatformMenuItem& wrap = ZKPlatformGetMenuItem(edit, 2);
    EXPECT_EQ(wrap.check, ZKPlatformMenuItemCheck::Checked);
    EXPECT_EQ(wrap.accelerator, (ZKPlatformAccelerator{'w', kZKPlatformModifierCommand}));
    EXPECT_EQ(ZKPlatformGetMenuItem(edit, 3).check, ZKPlatformMenuItemCheck::Radio);
    // A role is known by its tag in any case, or by the label in the menu where it belongs, which names the tag.
    EXPECT_EQ(ZKPlatformGetMenuItem(edit, 4).action, ZKPlatformMenuItemAction::SelectAll);
    EXPECT_EQ(text(ZKPlatformGetMenuItem(edit, 4).tag), "select all");
    EXPECT_EQ(ZKPlatformGetMenuItem(edit, 5).action, ZKPlatformMenuItemAction::Preferences);
    EXPECT_EQ(text(ZKPlatformGetMenuItem(edit, 5).tag), "Preferences");
    EXPECT_EQ(ZKPlatformGetMenuItem(edit, 6).accelerator.symbol, kZKKeyF1);
    EXPECT_EQ(ZKPlatformGetMenuItem(edit, 6).action, ZKPlatformMenuItemAction::None);
}

TEST_F(NativeMenusTest, ChoosingSendsThePathToTheButton)
{
    addMenu("File", "\"New\" & return & \"Export\" & return & tab & \"Picture\" & return & tab & \"Text/|plain\"");
    ZKNativeMenubarUpdate();
    ZKPlatformMenu* file = menuAt(0);
    ASSERT_NE(file, nullptr);
    ZKHandleMenuSelect(file, 0);
    ZKPlatformMenu* exports = ZKPlatformGetSubmenu(file, 1);
    ASSERT_NE(exports, nullptr);
    ZKHandleMenuSelect(exports, 1);
    EXPECT_EQ(evaluate("the uPicked of button \"File\""), "New;Export|plain;");
    EXPECT_EQ(evaluate("the menuHistory of button \"File\""), "2");
}

TEST_F(NativeMenusTest, OpeningAMenuReadsItsTextAgain)
{
    addMenu("File", "\"New\"");
    run("set the script of group \"Bar\" to \"on mouseDown p\" & return & "
        "\"set the text of button \" & quote & \"File\" & quote & \" to \" & quote & \"Old\" & quote & return & "
        "\"end mouseDown\"");
    ZKNativeMenubarUpdate();
    ZKPlatformMenu* file = menuAt(0);
    ZKHandleMenuUpdate(file);
    ASSERT_EQ(ZKPlatformCountMenuItems(file), 1u);
    EXPECT_EQ(text(ZKPlatformGetMenuItem(file, 0).title), "Old");
    // A button deleted since the bar was made is passed over.
    run("delete button \"File\"");
    ZKHandleMenuSelect(file, 0);
    ZKHandleMenuUpdate(file);
}

} // namespace
