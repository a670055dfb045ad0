// Clicks and keys on buttons, as the card hands them on: the messages, the hilites, check boxes, radio families and
// groups, the other mouse buttons, tabs and activation by key.
#include "button_fixture.h"

#include "../../display_swap.h"

#include "controls/field/field.h"
#include "runloop/key_codes.h"
#include "stack/group.h"

namespace {

// Drives buttons through their mouse and key handlers, with the input globals set by hand to
// match, then checks hilites, chosen items and the messages that the buttons' scripts noted in
// uLog. Simple tests call a button directly; menu tests send events to the dispatch's menu object
// while a menu is open, because that object receives them then. The log is text such as "mouseDown
// 1,mouseUp 1," and is emptied when taken, so the order of calls between two takes decides what an
// expectation sees. The last test compares two ways of drawing a scrolled menu on a small screen.
constexpr uint16_t kMain = 1;
constexpr uint16_t kRight = 3;

class ButtonInputTest : public ButtonTest {
protected:
    // Every message of the list that a button gets is noted in the stack's uLog, with its parameters.
    void logMessages(ZKButton& button)
    {
        std::string script;
        // Messages outside this list, such as openField, leave no trace in the log.
        for (const char* message : {"mouseDown", "mouseUp", "mouseRelease", "menuPick"}) {
            // A second parameter is joined to the first with a slash, so menuPick with "Two" and
            // "One" is noted as "menuPick Two/One,". The comma ends each entry and keeps the order
            // readable.
            script += std::string("on ") + message +
                      " a, b\n  if b is not empty then put \"/\" & b after a\n  set the uLog of this stack to the "
                      "uLog of this stack & \"" +
                      message + "\" && a & \",\"\nend " + message + "\n";
        }
        button.setScriptText(ZKStringFromNative(script));
    }

    // Reading also empties the log. Tests call this and drop the result when they want to forget
    // the messages of their preparation.
    std::string takeLog()
    {
        std::string log = evaluate("the uLog of this stack");
        run("set the uLog of this stack to empty");
        return log;
    }

    // The button is looked up again by name, so a test that makes the same name twice deletes the
    // first one before. The default rect holds the point 20,20 that many tests click.
    ZKButton* make(const char* name, const std::string& style, const char* rect = "10,10,110,34")
    {
        run(std::string("create button \"") + name + "\"\nset the style of it to \"" + style +
            "\"\nset the rect of it to " + rect);
        ZKButton* made = button(name);
        logMessages(*made);
        return made;
    }

    // handleMouseDown takes no position, so the move before it is what tells the button where the
    // press falls.
    static void press(ZKButton& button, int16_t x, int16_t y, uint16_t which = kMain)
    {
        button.handleMouseMove(x, y);
        // Button n is bit n - 1 of the mask: button 3 gives 1 << 2, which is 4.
        gZKInput.buttons = static_cast<uint16_t>(1u << (which - 1));
        button.handleMouseDown(which);
    }

    // Inside is passed even after a drag out of the button. Where the mouse was last moved decides
    // between mouseUp and mouseRelease, so tests move it before they call this.
    static void release(ZKButton& button, uint16_t which = kMain)
    {
        gZKInput.buttons = 0;
        button.handleMouseUp(which, ZKButtonRelease::Inside);
    }

    // As the user would click at a point of the card, with the events going to an open menu when there is one.
    void clickAt(int16_t x, int16_t y)
    {
        // The global mouse state is set to agree with the events, which press leaves out because
        // it talks to one button only.
        gZKStacks.mouseStack = m_stack;
        gZKInput.mouse = {x, y};
        // Asked anew before each event, since an event may open or close a menu. The press that
        // opens a pulldown goes to the stack, and the release right after it to the menu object.
        auto target = [&]() -> ZKObject* {
            return gZKDispatch->menuObject() ? gZKDispatch->menuObject() : static_cast<ZKObject*>(m_stack);
        };
        target()->handleMouseMove(x, y);
        gZKInput.buttons = 1;
        target()->handleMouseDown(kMain);
        gZKInput.buttons = 0;
        target()->handleMouseUp(kMain, ZKButtonRelease::Inside);
    }

    static void click(ZKButton& button, int16_t x, int16_t y, uint16_t which = kMain)
    {
        press(button, x, y, which);
        release(button, which);
    }
};

TEST_F(ButtonInputTest, APushButtonHilitesWhilePressedAndSendsItsMessages)
{
    for (ZKLookAndFeel look : {ZKLookAndFeel::AppearanceManager, ZKLookAndFeel::Motif}) {
        ZKAppearanceSetLookAndFeel(look);
        ZKButton* push = make("Push", "standard");
        press(*push, 20, 20);
        EXPECT_TRUE(push->isHilited());
        // Dragging out and back in follows the mouse.
        push->handleMouseMove(200, 200);
        EXPECT_FALSE(push->isHilited());
        push->handleMouseMove(20, 20);
        EXPECT_TRUE(push->isHilited());
        release(*push);
        EXPECT_FALSE(push->isHilited());
        EXPECT_EQ(evaluate("the visited of button \"Push\""), "true");
        EXPECT_EQ(takeLog(), "mouseDown 1,mouseUp 1,");

        // The same press, let go at 200,200 outside the rect 10,10,110,34, ends in mouseRelease
        // instead of mouseUp.
        press(*push, 20, 20);
        push->handleMouseMove(200, 200);
        release(*push);
        EXPECT_FALSE(push->isHilited());
        EXPECT_EQ(takeLog(), "mouseDown 1,mouseRelease 1,");
        // The next look makes a button of the same name, and the lookup by name must find that
        // one.
        run("delete button \"Push\"");
    }
}

TEST_F(ButtonInputTest, OtherMouseButtonsLeaveTheHiliteAlone)
{
    ZKButton* push = make("Push", "standard");
    // The message carries the number of the mouse button, so the log shows 3 where a main click
    // shows 1.
    click(*push, 20, 20, kRight);
    EXPECT_FALSE(push->isHilited());
    EXPECT_EQ(takeLog(), "mouseDown 3,mouseUp 3,");
}

TEST_F(ButtonInputTest, ACheckBoxTogglesOnlyWithAutoHilite)
{
    for (ZKLookAndFeel look : {ZKLookAndFeel::AppearanceManager, ZKLookAndFeel::Motif, ZKLookAndFeel::Windows95}) {
        ZKAppearanceSetLookAndFeel(look);
        ZKButton* check = make("Check", "checkbox");
        click(*check, 20, 20);
        EXPECT_EQ(evaluate("the hilite of button \"Check\""), "true");
        click(*check, 20, 20);
        EXPECT_EQ(evaluate("the hilite of button \"Check\""), "false");
        // A mixed box becomes checked.
        run("set the hilite of button \"Check\" to \"mixed\"");
        click(*check, 20, 20);
        EXPECT_EQ(evaluate("the hilite of button \"Check\""), "true");
        // Released outside, it keeps what it had.
        press(*check, 20, 20);
        check->handleMouseMove(300, 300);
        release(*check);
        EXPECT_EQ(evaluate("the hilite of button \"Check\""), "true");
        // Without autoHilite a click still reaches the button but no longer toggles it, so the
        // hilite stays true from the step before.
        run("set the autoHilite of button \"Check\" to false");
        click(*check, 20, 20);
        EXPECT_EQ(evaluate("the hilite of button \"Check\""), "true");
        run("delete button \"Check\"");
        // The log belongs to the stack and outlives the deleted button, so it is emptied for the
        // next look.
        takeLog();
    }
}

TEST_F(ButtonInputTest, ARadioButtonUnhilitesTheRestOfItsFamily)
{
    ZKButton* first = make("A", "radiobutton", "10,10,110,30");
    ZKButton* second = make("B", "radiobutton", "10,40,110,60");
    ZKButton* other = make("C", "radiobutton", "10,70,110,90");
    // A and B share family 1 while C is given none. Both A and C start hilited, so the click on B
    // shows which of them it affects.
    run("set the family of button \"A\" to 1\nset the family of button \"B\" to 1\nset the hilite of button \"A\" to "
        "true\nset the hilite of button \"C\" to true");
    click(*second, 20, 50);
    EXPECT_TRUE(second->isHilited());
    EXPECT_FALSE(first->isHilited());
    // Not in the family.
    EXPECT_TRUE(other->isHilited());
    // Clicked again, it stays.
    click(*second, 20, 50);
    EXPECT_TRUE(second->isHilited());
    // Only the two clicks on B are noted; setting hilites by script and losing one to another
    // button sent none of the logged messages.
    EXPECT_EQ(takeLog(), "mouseDown 1,mouseUp 1,mouseDown 1,mouseUp 1,");
}

TEST_F(ButtonInputTest, AGroupWithRadioBehaviourKeepsOneRadioButtonHilited)
{
    ZKButton* first = make("A", "radiobutton", "10,10,110,30");
    ZKButton* second = make("B", "radiobutton", "10,40,110,60");
    // Neither button is given a family here; being in one group with radioBehavior is what ties
    // them.
    run("group button \"A\" and button \"B\"\nset the radioBehavior of group 1 to true\nset the hilite of button \"A\" "
        "to true");
    click(*second, 20, 50);
    EXPECT_TRUE(second->isHilited());
    EXPECT_FALSE(first->isHilited());
    EXPECT_EQ(evaluate("the hilite of button \"A\""), "false");
    // The rule holds for a hilite set by script as well as for one set by a click.
    run("set the hilite of button \"A\" to true");
    EXPECT_FALSE(second->isHilited());
}

TEST_F(ButtonInputTest, SpaceClicksAFocusedButton)
{
    ZKButton* push = make("Push", "standard");
    // The key gives mouseUp with no mouseDown before it, and counts as a visit. The return value
    // tells whether the button used the key.
    EXPECT_TRUE(push->handleKeyDown(ZKSTR(" "), kZKKeySpace));
    EXPECT_FALSE(push->isHilited());
    EXPECT_EQ(evaluate("the visited of button \"Push\""), "true");
    EXPECT_EQ(takeLog(), "mouseUp 1,");
    // Return only clicks a button that is armed or shows the default look.
    EXPECT_FALSE(push->handleKeyDown(ZKSTR("\r"), kZKKeyReturn));
    run("set the armed of button \"Push\" to true");
    EXPECT_TRUE(push->handleKeyDown(ZKSTR("\r"), kZKKeyReturn));
    EXPECT_EQ(takeLog(), "mouseUp 1,");

    ZKButton* check = make("Check", "checkbox", "10,40,110,60");
    // For a check box the same key also toggles the hilite, as a click would.
    check->handleKeyDown(ZKSTR(" "), kZKKeySpace);
    EXPECT_EQ(evaluate("the hilite of button \"Check\""), "true");
}

TEST_F(ButtonInputTest, AClickOnATabChoosesIt)
{
    for (ZKLookAndFeel look : {ZKLookAndFeel::AppearanceManager, ZKLookAndFeel::Motif}) {
        ZKAppearanceSetLookAndFeel(look);
        ZKButton* tabs = make("Tabs", "menu", "0,0,400,200");
        // The opening parenthesis marks an item as disabled, so "(Three" makes a tab that can be
        // found but not chosen.
        run("set the menuMode of button \"Tabs\" to \"tabbed\"\nset the text of button \"Tabs\" to \"One\" & return & "
            "\"Two\" & return & \"(Three\"");
        ZKFont* font = tabs->font();
        ASSERT_NE(font, nullptr);
        // Find the tabs by asking where each one is.
        int16_t row = 4;
        // -1 stands for a tab not found yet; the assertions after the loop stop the test before it
        // clicks at such a place.
        int16_t second = -1, third = -1;
        for (int16_t x = 0; x < 400; ++x) {
            // findTabAt counts from 0, so 1 is "Two" and 2 is "Three", while menuHistory counts
            // from 1 and becomes 2 for "Two". The first x that hits a tab is its left end, and 2
            // more pixels put the click inside it.
            uint16_t tab = tabs->findTabAt(x, row);
            if (tab == 1 && second < 0)
                second = x + 2;
            if (tab == 2 && third < 0)
                third = x + 2;
        }
        ASSERT_GT(second, 0);
        ASSERT_GT(third, 0);
        click(*tabs, second, row);
        EXPECT_EQ(tabs->menuHistory(), 2);
        // The parameters are the new tab and the one it replaces, and the choice is reported
        // between the press and the release.
        EXPECT_EQ(takeLog(), "mouseDown 1,menuPick Two/One,mouseUp 1,");
        // The third is disabled.
        click(*tabs, third, row);
        EXPECT_EQ(tabs->menuHistory(), 2);
        EXPECT_EQ(takeLog(), "mouseDown 1,mouseUp 1,");
        // Below the row of tabs is the pane.
        EXPECT_FALSE(tabs->intersectsRect({10, 150, 1, 1}));
        run("delete button \"Tabs\"");
    }
}

TEST_F(ButtonInputTest, AMenuButtonForAnotherMouseButtonTakesAnOrdinaryClick)
{
    ZKButton* menu = make("Menu", "menu");
    run("set the menuMode of button \"Menu\" to \"pulldown\"\nset the text of button \"Menu\" to \"a\"\nset the "
        "menuMouseButton of button \"Menu\" to 3");
    // The menu answers to button 3, so this click with button 1 opens nothing, and its release
    // arrives as a plain mouseUp.
    click(*menu, 20, 20);
    EXPECT_EQ(takeLog(), "mouseDown 1,mouseUp 1,");
}

TEST_F(ButtonInputTest, AChoiceDeepInACascadeReportsItsPath)
{
    make("Menu", "menu");
    // Leading tabs nest an item under the one before it. In "PDF/P|pdf" the label is followed by
    // the accelerator after the slash and the tag after the bar; the tag replaces the label in the
    // reported path.
    run("set the menuMode of button \"Menu\" to \"pulldown\"\nset the text of button \"Menu\" to \"File\" & return & "
        "tab & \"Export\" & return & tab & tab & \"PDF/P|pdf\" & return & \"Quit\"");
    // The history counts lines through all levels: File 1, Export 2, PDF 3, Quit 4. Item 3 is
    // therefore reported with its parents as File|Export|pdf.
    run("set the menuHistory of button \"Menu\" to 3");
    EXPECT_EQ(takeLog(), "menuPick File|Export|pdf,");
    // Again, though it has not changed.
    run("set the menuHistory of button \"Menu\" to 3");
    EXPECT_EQ(takeLog(), "menuPick File|Export|pdf,");
    run("set the menuHistory of button \"Menu\" to 4");
    EXPECT_EQ(takeLog(), "menuPick Quit,");

    ZKButton* option = make("Option", "menu", "10,40,110,60");
    run("set the menuMode of button \"Option\" to \"option\"\nset the text of button \"Option\" to \"a\" & return & "
        "\"b\"");
    // An option menu has a current choice, so the message names the new item and then the old one.
    run("set the menuHistory of button \"Option\" to 2");
    EXPECT_EQ(takeLog(), "menuPick b/a,");
    // Choosing the current item again sends nothing here, unlike the pulldown above.
    run("set the menuHistory of button \"Option\" to 2");
    EXPECT_EQ(takeLog(), "");
    EXPECT_EQ(ZKStringToStdUTF8(option->getSelectedChunk()), "char 3 to 3 of button 2");
    EXPECT_EQ(ZKStringToStdUTF8(option->getSelectedLine()), "line 2 of button 2");
}

} // namespace

namespace {

class ButtonMenuTest : public ButtonInputTest {
protected:
    // The text is a script expression and not the plain items, so it brings its own quotes and
    // joins its lines with return.
    ZKButton* makeMenu(const char* name, const char* mode, const std::string& text, const char* rect = "10,10,110,34")
    {
        ZKButton* made = make(name, "menu", rect);
        run(std::string("set the menuMode of button \"") + name + "\" to \"" + mode + "\"\nset the text of button \"" +
            name + "\" to " + text);
        return made;
    }

    // The middle of an item of an open menu, in card coordinates.
    ZKPoint itemCenter(ZKStack& menu, size_t index)
    {
        const ZKRectangle& item = menu.controls()[index]->rect();
        // Item rects are relative to the menu's stack, whose own rect is global. An item at y 20
        // and 18 high, in a menu at y 100, has its middle at 100 + 20 + 9 = 129, which is then
        // turned into card coordinates.
        ZKPoint global{static_cast<int16_t>(menu.rect().x + item.x + item.width / 2),
                       static_cast<int16_t>(menu.rect().y + item.y + item.height / 2)};
        return m_stack->globalToCardPoint(global);
    }

    // Needs an open menu, since the menu object is used without a check. The point is in card
    // coordinates even when it lies over the menu, as itemCenter gives it.
    void moveTo(ZKPoint point)
    {
        gZKStacks.mouseStack = m_stack;
        gZKInput.mouse = point;
        gZKDispatch->menuObject()->handleMouseMove(point.x, point.y);
    }

    // Sends the key code with empty text, which is enough for arrows, Return, Escape and
    // mnemonics; typing into an entry needs the text too.
    void key(ZKObject& object, uint32_t code) { object.handleKeyDown(ZKSTR(""), code); }
};

// By line the items are Open 1, Save 2, Export 3, PDF 4 and PNG 5, the last two nested under
// Export. "PNG/|png" leaves the accelerator empty and still gives a tag.
constexpr const char* kFileMenu =
    "\"Open\" & return & \"Save/S\" & return & \"Export\" & return & tab & \"PDF\" & return & "
    "tab & \"PNG/|png\"";

TEST_F(ButtonMenuTest, APulldownStaysOpenAfterItsClickAndTheNextClickChooses)
{
    ZKButton* menu = makeMenu("Menu", "pulldown", kFileMenu);
    clickAt(20, 20);
    ZKStack* stack = menu->menuStack();
    ASSERT_TRUE(stack && stack->isOpen());
    EXPECT_TRUE(stack->isMenu());
    // PDF and PNG are not counted, as they belong to the submenu of Export.
    EXPECT_EQ(stack->controls().size(), 3u);
    ZKPoint save = itemCenter(*stack, 1);
    clickAt(save.x, save.y);
    EXPECT_FALSE(stack->isOpen());
    EXPECT_EQ(menu->menuHistory(), 2);
    // The release of the opening click went to the menu and left it open, so no mouseUp is noted.
    // A pulldown keeps no current choice and reports the item alone.
    EXPECT_EQ(takeLog(), "mouseDown 1,menuPick Save,");
    // The accelerator of the item is known to the stack list, and its text is shown.
    EXPECT_EQ(ZKStringToStdUTF8(ZKAsButton(stack->controls()[1])->acceleratorText()), "Cmd+S");
    // A second click on the button closes the menu that its first left open, as a click on it.
    clickAt(20, 20);
    ASSERT_TRUE(stack->isOpen());
    // Drops the mouseDown of the click that opened the menu, so that only the closing click is
    // compared.
    takeLog();
    clickAt(20, 20);
    EXPECT_FALSE(stack->isOpen());
    EXPECT_EQ(takeLog(), "mouseUp 1,");
    EXPECT_EQ(evaluate("the visited of button \"Menu\""), "true");
}

TEST_F(ButtonMenuTest, ItemsHaveRoomForTheirLabelAndAccelerator)
{
    // A button made in one style and then given another takes the font of its new kind, which its items share.
    ZKButton* menu =
        makeMenu("Menu", "pulldown", "\"Open\" & return & \"Save As Something/S\" & return & \"Select All/A\"");
    clickAt(20, 20);
    ZKStack* stack = menu->menuStack();
    ASSERT_TRUE(stack && stack->isOpen());
    const ZKMargins& margins = menu->margins();
    for (ZKControl* control : stack->controls()) {
        ZKButton* item = ZKAsButton(control);
        ASSERT_TRUE(item && item->font());
        // Names the item in a failure, since the same check runs for each item of the menu.
        SCOPED_TRACE(ZKStringToStdUTF8(item->label()));
        // Label and accelerator share one line between the margins. With texts of 60 and 30 and
        // margins of 4 on each side, 98 is needed and the item must be at least 99 wide, which
        // keeps the two texts apart.
        int32_t needed = ZKFontMeasureText(item->font(), item->label()) +
                         ZKFontMeasureText(item->font(), item->acceleratorText()) + margins.left + margins.right;
        EXPECT_GT(item->rect().width, needed);
    }
}

TEST_F(ButtonMenuTest, AChoiceInACascadeArrivesAtTheTopAsOnePath)
{
    ZKButton* menu = makeMenu("Menu", "pulldown", kFileMenu);
    clickAt(20, 20);
    ZKStack* stack = menu->menuStack();
    ASSERT_TRUE(stack);
    // Resting the mouse on a cascade item is enough to open its submenu; no click is needed.
    moveTo(itemCenter(*stack, 2));
    ZKButton* exportItem = ZKAsButton(stack->controls()[2]);
    ASSERT_TRUE(exportItem->isCascade());
    ZKStack* submenu = exportItem->menuStack();
    ASSERT_TRUE(submenu && submenu->isOpen());
    ZKPoint png = itemCenter(*submenu, 1);
    // Choosing may delete these stacks, so the plain pointers must not be used after the click. A
    // handle tests false once its object is gone, and the checks below accept either a deleted or
    // a closed menu.
    ZKObjectHandle submenuHandle(submenu);
    ZKObjectHandle stackHandle(stack);
    clickAt(png.x, png.y);
    // Both menus closed; a closed menu lets its submenus go, and makes them again when it next opens.
    EXPECT_FALSE(submenuHandle && submenuHandle.getAs<ZKStack>()->isOpen());
    EXPECT_FALSE(stackHandle && stackHandle.getAs<ZKStack>()->isOpen());
    // The message waits in the queue, and comes once.
    EXPECT_EQ(takeLog(), "mouseDown 1,");
    // Lets the queued message be delivered. Taking the log before and after this shows that it
    // comes later, and only once.
    run("wait 0 with messages");
    EXPECT_EQ(takeLog(), "menuPick Export|png,");
}

TEST_F(ButtonMenuTest, MenusOpenAndChooseByKey)
{
    // Our theme has the Macintosh look, which gives option menus the focus all the same.
    ZKButton* option = makeMenu("Option", "option", "\"Small\" & return & \"Medium\" & return & \"Large\"");
    // Keys open the menu from a focused button, so the focus comes first.
    m_stack->changeFocus(option);
    ASSERT_TRUE(option->hasState(ZKObjectState::Focused));
    key(*option, kZKKeyDown);
    ZKStack* stack = option->menuStack();
    ASSERT_TRUE(stack && stack->isOpen());
    ZKObject* receiver = gZKDispatch->menuObject();
    // The button itself receives the keys while its menu is open, not the menu's stack.
    ASSERT_EQ(receiver, option);
    // The menu opens at "Small", so one step down reaches "Medium".
    key(*receiver, kZKKeyDown);
    key(*receiver, kZKKeyReturn);
    EXPECT_FALSE(stack->isOpen());
    EXPECT_EQ(ZKStringToStdUTF8(option->label()), "Medium");
    EXPECT_EQ(option->menuHistory(), 2);
    EXPECT_EQ(takeLog(), "menuPick Medium,");

    // Escape closes the menu and chooses nothing.
    key(*option, kZKKeyDown);
    ASSERT_TRUE(stack->isOpen());
    key(*gZKDispatch->menuObject(), kZKKeyEscape);
    EXPECT_FALSE(stack->isOpen());
    EXPECT_EQ(takeLog(), "");
}

TEST_F(ButtonMenuTest, AnAcceleratorFindsItsItemThroughTheCascades)
{
    ZKButton* menu = makeMenu("Menu", "pulldown", "\"Open\" & return & \"Export\" & return & tab & \"PDF/P\"");
    // Opening the menu gives the button the stack that is searched below.
    clickAt(20, 20);
    ZKStack* stack = menu->menuStack();
    ASSERT_TRUE(stack);
    // getMenuPath is given only the key and takes the modifiers from the input globals, so Command
    // must be set there before the call. With no modifier the same key finds nothing.
    gZKInput.modifiers = kZKModifierCommand;
    // Starts as true so that the check for false proves the call wrote it.
    bool disabled = true;
    EXPECT_EQ(ZKStringToStdUTF8(stack->getMenuPath('p', disabled)), "Export|PDF");
    EXPECT_FALSE(disabled);
    gZKInput.modifiers = 0;
    EXPECT_EQ(ZKStringToStdUTF8(stack->getMenuPath('p', disabled)), "");
}

TEST_F(ButtonMenuTest, AnOpenMenuMovesAlongARowOfPulldowns)
{
    ZKButton* file = makeMenu("File", "pulldown", "\"Open\" & return & \"Close\"", "10,10,110,34");
    ZKButton* edit = makeMenu("Edit", "pulldown", "\"Copy\" & return & \"Paste\"", "120,10,220,34");
    ZKButton* help = makeMenu("Help", "pulldown", "\"About\"", "230,10,330,34");
    // Help stays in the row but cannot open, so the arrow keys have something to skip.
    run("disable button \"Help\"");
    clickAt(20, 20);
    ASSERT_TRUE(file->hasState(ZKButtonState::MenuOpen));
    takeLog();
    // The mouse goes over the next pulldown.
    moveTo({130, 20});
    EXPECT_FALSE(file->hasState(ZKButtonState::MenuOpen));
    ASSERT_TRUE(edit->hasState(ZKButtonState::MenuOpen));
    EXPECT_EQ(gZKDispatch->menuObject(), edit);
    // Moving onto Edit sends it a mouseDown, as a press on it would; the one File got was dropped
    // above.
    EXPECT_EQ(takeLog(), "mouseDown 1,");
    // The arrow keys go round the row, past the disabled one.
    key(*gZKDispatch->menuObject(), kZKKeyRight);
    EXPECT_TRUE(file->hasState(ZKButtonState::MenuOpen));
    EXPECT_FALSE(help->hasState(ZKButtonState::MenuOpen));
    // Left from File wraps to the end of the row, skips Help and lands on Edit.
    key(*gZKDispatch->menuObject(), kZKKeyLeft);
    EXPECT_TRUE(edit->hasState(ZKButtonState::MenuOpen));
    // With Alt, the mnemonic of another menu's button moves there.
    run("set the mnemonic of button \"File\" to 1");
    gZKInput.modifiers = kZKModifierOption;
    // Mnemonic 1 is the first character of the name, and a small f matches the F of "File".
    key(*gZKDispatch->menuObject(), 'f');
    gZKInput.modifiers = 0;
    EXPECT_TRUE(file->hasState(ZKButtonState::MenuOpen));
    EXPECT_FALSE(edit->hasState(ZKButtonState::MenuOpen));
    key(*gZKDispatch->menuObject(), kZKKeyEscape);
    EXPECT_FALSE(file->hasState(ZKButtonState::MenuOpen));
    EXPECT_EQ(gZKDispatch->menuObject(), nullptr);
    // They are the card's menus; a button of another kind is not.
    make("Plain", "standard", "10,100,110,124");
    ZKCard* card = m_stack->currentCard();
    // The disabled Help counts as well, and number 2 is Edit by the order in which they were made.
    EXPECT_EQ(card->countControls(ZKObjectType::Menu), 3u);
    EXPECT_EQ(card->findControlByNumber(2, ZKObjectType::Menu), edit);
}

TEST_F(ButtonMenuTest, AnOptionMenuOpensOverTheButtonWithItsChoiceHilited)
{
    ZKButton* option =
        makeMenu("Option", "option", "\"Small\" & return & \"Medium\" & return & \"Large\"", "10,10,170,34");
    // The choice is the second item, so a menu that merely opened at its top would arm the wrong
    // one.
    run("set the menuHistory of button \"Option\" to 2");
    gZKStacks.mouseStack = m_stack;
    gZKInput.mouse = {60, 20};
    option->handleMouseMove(60, 20);
    gZKInput.buttons = 1;
    option->handleMouseDown(kMain);
    ZKStack* stack = option->menuStack();
    ASSERT_TRUE(stack && stack->isOpen());
    // The chosen item lies under the mouse and shows it before the mouse moves again.
    ZKButton* medium = ZKAsButton(stack->controls()[1]);
    EXPECT_TRUE(medium->hasState(ZKButtonState::Armed));
    EXPECT_FALSE(ZKAsButton(stack->controls()[0])->hasState(ZKButtonState::Armed));
    // The items cover the button but for its arrows.
    EXPECT_GE(stack->rect().width, option->rect().width - option->rect().height);
    // The arrows are allowed a square as wide as the button is high. The button is 160 by 24, so
    // the menu must be at least 136 wide and its items at least 132.
    EXPECT_GE(medium->rect().width, option->rect().width - option->rect().height - 4);
    // The press is never released, so the state is cleared by hand and Escape closes the menu
    // without a choice.
    gZKInput.buttons = 0;
    key(*gZKDispatch->menuObject(), kZKKeyEscape);
}

TEST_F(ButtonMenuTest, AComboBoxTakesTypingAndChoosesFromItsList)
{
    ZKButton* combo = makeMenu("Combo", "combobox", "\"Red\" & return & \"Green\" & return & \"Blue\"", "10,10,170,34");
    ZKField* entry = combo->entryField();
    ASSERT_TRUE(entry && entry->isOpen());
    EXPECT_EQ(evaluate("the label of button \"Combo\""), "Red");
    // Typed text goes into the entry, and the label follows it.
    m_stack->changeFocus(combo);
    // Each letter goes in as a key of its own. With the focus the insertion point is at the end of
    // "Red", so "dish" makes "Reddish".
    for (char letter : std::string("dish"))
        combo->handleKeyDown(ZKStringFromNative(std::string(1, letter)), static_cast<uint32_t>(letter));
    EXPECT_EQ(evaluate("the label of button \"Combo\""), "Reddish");
    EXPECT_EQ(ZKStringToStdUTF8(combo->getSelectedText()), "Reddish");

    // A press on the arrow opens the list; the release on a line chooses it.
    gZKStacks.mouseStack = m_stack;
    // The button ends at x 170, so 160 falls on the arrow at its right and not in the entry.
    gZKInput.mouse = {160, 20};
    combo->handleMouseMove(160, 20);
    gZKInput.buttons = 1;
    combo->handleMouseDown(kMain);
    ZKStack* list = combo->menuStack();
    ASSERT_TRUE(list && list->isOpen());
    // The list is a single field with a paragraph for each item, where the other menus have a
    // button for each.
    ZKField* lines = ZKAsField(list->controls()[0]);
    ASSERT_TRUE(lines);
    ZKRectangle area = lines->getVisibleTextRect();
    // Adds the place of the third paragraph, at(2) counting from 0, to the list's global position.
    // The extra 10 across and 3 down put the point inside the line and not on its edge.
    ZKPoint blue = m_stack->globalToCardPoint(
        {static_cast<int16_t>(list->rect().x + area.x + 10),
         static_cast<int16_t>(list->rect().y + lines->getTextTop() +
                              lines->getParagraphY(*lines->getParagraphsOfPart(0).at(2)) + 3)});
    // Drops what the press on the arrow sent, so that only the choice is compared.
    takeLog();
    moveTo(blue);
    gZKInput.buttons = 0;
    gZKDispatch->menuObject()->handleMouseUp(kMain, ZKButtonRelease::Inside);
    EXPECT_FALSE(list->isOpen());
    EXPECT_EQ(takeLog(), "menuPick Blue,");
    // The choice replaces the typed "Reddish" in the entry as well as in the label.
    EXPECT_EQ(ZKStringToStdUTF8(entry->getParagraphsOfPart(0).text()), "Blue");
    EXPECT_EQ(combo->menuHistory(), 3);

    // By key: Down opens the list at the choice, Up moves, Return chooses.
    key(*combo, kZKKeyDown);
    ASSERT_TRUE(list->isOpen());
    // The list opened at "Blue", the third line, so one step up gives "Green".
    key(*gZKDispatch->menuObject(), kZKKeyUp);
    key(*gZKDispatch->menuObject(), kZKKeyReturn);
    EXPECT_FALSE(list->isOpen());
    EXPECT_EQ(takeLog(), "menuPick Green,");
    EXPECT_EQ(evaluate("the label of button \"Combo\""), "Green");

    // After a choice, typing goes on in the entry; a copy takes what was typed.
    combo->handleKeyDown(ZKSTR("!"), '!');
    // The copy belongs to the caller, so the unique_ptr deletes it. It is made while "!" has only
    // been typed, which shows that cloning takes the text of the entry.
    std::unique_ptr<ZKControl> copy(combo->clone(ZKCloneOwner::Caller));
    EXPECT_EQ(ZKStringToStdUTF8(ZKAsButton(copy.get())->label()), "Green!");

    // The text typed last is what the stack keeps, after the field is gone.
    run("set the style of button \"Combo\" to \"standard\"");
    // The change of style removes the entry, so the pointer taken at the start must not be used
    // from here on.
    EXPECT_EQ(combo->entryField(), nullptr);
    EXPECT_EQ(evaluate("the label of button \"Combo\""), "Green!");
}

TEST_F(ButtonMenuTest, TheArrowKeysChooseTabs)
{
    ZKButton* tabs = makeMenu("Tabs", "tabbed", "\"One\" & return & \"Two\" & return & \"(Off\" & return & \"Four\"",
                              "10,10,300,120");
    m_stack->changeFocus(tabs);
    ASSERT_TRUE(tabs->hasState(ZKObjectState::Focused));
    key(*tabs, kZKKeyRight);
    // Goes from "Two" over the disabled "(Off" to "Four", which is item 4.
    key(*tabs, kZKKeyRight);
    EXPECT_EQ(tabs->menuHistory(), 4);
    // At the last tab Right does nothing: it does not wrap and sends no message, so four keys
    // leave three entries in the log.
    key(*tabs, kZKKeyRight);
    key(*tabs, kZKKeyLeft);
    EXPECT_EQ(takeLog(), "menuPick Two/One,menuPick Four/Two,menuPick Two/Four,");
}

TEST_F(ButtonMenuTest, ALongListScrollsToItsChoice)
{
    ZKButton* combo = makeMenu("Combo", "combobox",
                               "\"one\" & return & \"two\" & return & \"three\" & return & \"four\" & return & "
                               "\"five\" & return & \"six\"",
                               "10,10,170,34");
    // The list shows 3 of its 6 lines, and the fifth is not among the first three, so it must
    // scroll to show the choice.
    run("set the menuLines of button \"Combo\" to 3\nset the menuHistory of button \"Combo\" to 5");
    m_stack->changeFocus(combo);
    key(*combo, kZKKeyDown);
    ZKStack* list = combo->menuStack();
    ASSERT_TRUE(list && list->isOpen());
    EXPECT_TRUE(combo->hasState(ZKButtonState::ListScrollbar));
    ZKField* lines = ZKAsField(list->controls()[0]);
    ASSERT_TRUE(lines);
    EXPECT_GT(lines->getVScrollOffset(), 0);
    takeLog();
    // One step down from "five" gives "six"; from the top of the list it would give "two".
    key(*gZKDispatch->menuObject(), kZKKeyDown);
    key(*gZKDispatch->menuObject(), kZKKeyReturn);
    EXPECT_EQ(takeLog(), "menuPick six,");
}

TEST_F(ButtonMenuTest, AHandlerMayTakeAComboBoxsEntryAwayAsItTakesTheFocus)
{
    ZKButton* combo = makeMenu("Combo", "combobox", "\"Red\" & return & \"Green\"", "10,10,170,34");
    // This replaces the logging script. The handler runs while the press is still being handled,
    // so the entry disappears under the code that was giving it the focus.
    combo->setScriptText(ZKSTR("on openField\n  set the style of me to \"standard\"\nend openField\n"));
    // 40 lies in the entry, well left of the arrow, so the press gives the focus instead of
    // opening the list.
    gZKInput.mouse = {40, 20};
    combo->handleMouseMove(40, 20);
    gZKInput.buttons = 1;
    combo->handleMouseDown(kMain);
    gZKInput.buttons = 0;
    combo->handleMouseUp(kMain, ZKButtonRelease::Inside);
    EXPECT_EQ(combo->entryField(), nullptr);
    EXPECT_EQ(evaluate("the style of button \"Combo\""), "standard");
    // The label survives the loss of the entry that was showing it.
    EXPECT_EQ(evaluate("the label of button \"Combo\""), "Red");
}

TEST_F(ButtonMenuTest, TheArrowKeysGoOnFromTheItemUnderTheMouse)
{
    ZKButton* menu = makeMenu("Menu", "pulldown", "\"A\" & return & \"B\" & return & \"C\"");
    clickAt(20, 20);
    ZKStack* stack = menu->menuStack();
    ASSERT_TRUE(stack && stack->isOpen());
    moveTo(itemCenter(*stack, 1));
    // The mouse moves the menu's focus along with it, and the arrow keys start from the focused
    // item. Down from "B" therefore gives "C".
    EXPECT_EQ(stack->currentCard()->getFocusedControl(), stack->controls()[1]);
    takeLog();
    key(*gZKDispatch->menuObject(), kZKKeyDown);
    key(*gZKDispatch->menuObject(), kZKKeyReturn);
    EXPECT_EQ(takeLog(), "menuPick C,");
}

} // namespace

#include "graphics/context/context.h"
#include "graphics/geometry/region.h"
#include "platform/core/surface.h"
#include "render/tile_cache.h"

namespace {

// A screen of a few hundred pixels, on which long menus are cut short and scroll.
class SmallScreen : public ZKDisplayConnection {
protected:
    std::vector<ZKDisplayInfo> fetchDisplays(bool) override
    {
        // The work area is the whole screen, so menus may use its full height of 400.
        const ZKRectangle screen = ZKRectangleMake(0, 0, 640, 400);
        return {ZKDisplayInfo{.viewport = screen, .workArea = screen}};
    }
};

class SmallScreenTest : public ButtonMenuTest {
protected:
    // The screen is declared before the swap that refers to it, so it is built first and destroyed
    // last. Both exist before SetUp opens the stack and until after TearDown destroys it.
    SmallScreen m_screen;
    ZKTestDisplaySwap m_swap{m_screen};
};

TEST_F(SmallScreenTest, AScrolledMenuShowsNoItemUnderItsScrollMarks)
{
    std::string text = "\"Item 1\"";
    // Two hundred items cannot fit in a height of 400, so the menu has to scroll.
    for (int item = 2; item <= 200; ++item)
        text += " & return & \"Item " + std::to_string(item) + "\"";
    ZKButton* menu = makeMenu("Long", "pulldown", text);
    clickAt(20, 20);
    ZKStack* stack = menu->menuStack();
    ASSERT_TRUE(stack && stack->isOpen());
    ASSERT_TRUE(stack->menuScrolls());
    // The text of the second item half under the top mark.
    constexpr int32_t kPartOfAnItem = 18;
    // The redraw is left to the caller because the test draws the menu itself, twice, from this
    // one scroll position.
    stack->scrollMenu(-kPartOfAnItem, ZKScrollRedraw::LeftToCaller);

    // Through the tiles, the window shows what drawing the menu afresh shows: the marks over the items.
    const int32_t width = stack->rect().width, height = stack->rect().height;
    constexpr uint32_t kUnpainted = 0xFFFF00FF;
    // Both buffers start with the same fill, so a pixel that neither way paints counts as equal
    // and one that a single way misses can show up.
    std::vector<uint32_t> drawn(size_t(width) * height, kUnpainted);
    {
        ZKGOwnedContext context;
        // The context draws straight into the vector, with 4 bytes for each pixel of a row.
        ZKGContextCreateWithPixels(uint32_t(width), uint32_t(height), uint32_t(width * 4), drawn.data(),
                                   ZKGContextAlpha::Opaque, context.out());
        stack->renderView(context.get(), ZKRectangleMake(0, 0, width, height));
    }
    // Turned on only after the plain drawing above, which therefore went without tiles. The tiles
    // must be rendered before they are composited.
    stack->setAcceleratedRendering(true);
    stack->renderTiles();
    std::vector<uint32_t> composited(size_t(width) * height, kUnpainted);
    ZKGOwnedRegion region;
    ZKGRegionCreate(region.out());
    ZKGRegionSetRect(region.get(), {0, 0, uint32_t(width), uint32_t(height)});
    // The surface writes into the second buffer, and its region covers the whole menu so that
    // nothing is clipped away.
    ZKPlatformSurface surface(
        {ZKGRasterFormat::Opaque, uint32_t(width), uint32_t(height), uint32_t(width * 4), composited.data()}, 1,
        region.get());
    ASSERT_TRUE(ZKTileCacheComposite(stack->tileCache(), surface, region.get()));
    // Inside the menu's edge, which the two draw alike.
    constexpr int32_t kMarkHeight = 16;
    constexpr int32_t kEdge = 3;
    // One band at the top and one at the bottom. In a menu 400 high they start at 0 and 384, and
    // without the edge rows 3 to 12 and 387 to 396 are compared.
    for (int32_t top : {0, height - kMarkHeight}) {
        SCOPED_TRACE(top);
        int32_t differ = 0;
        for (int32_t y = top + kEdge; y < top + kMarkHeight - kEdge; ++y) {
            for (int32_t x = kEdge; x < width - kEdge; ++x) {
                size_t at = size_t(y) * width + x;
                // Adds 1 for each pixel that differs, so a failure gives one count for the band
                // instead of a report for each pixel.
                differ += drawn[at] != composited[at];
            }
        }
        EXPECT_EQ(differ, 0);
    }
}

} // namespace
