// What an input method is told of the active field: where the text that it asks about lies in the window, and whether
// the field can be typed into at all.
#include "../controls/button/button_fixture.h"
#include "../display_swap.h"
#include "controls/field/field.h"
#include "desktop/event_handlers.h"

#include <utility>
#include <vector>

namespace {

class TextInputQueries : public ButtonTest {
protected:
    ZKField* field()
    {
        ZKRef<ZKNameRef> key = ZKNameFromString(ZKSTR("Typed"));
        return ZKAsField(m_stack->currentCard()->findControlByName(key, ZKObjectType::Field, ZKObjectType::Undefined));
    }
};

// A stack shown at twice its size shows the text twice as large, so the whole rectangle is scaled, not only its
// corner.
TEST_F(TextInputQueries, TheRectangleOfTextIsScaledWithTheStack)
{
    run("create field \"Typed\"");
    run("set the rect of field \"Typed\" to 20,30,220,80");
    run("put \"some words\" into field \"Typed\"");
    ASSERT_NE(field(), nullptr);
    gZKInput.activeField = field();
    const ZKPlatformRectangle plain = ZKHandleTextInputQueryTextRect(nullptr, {0, 4});
    ASSERT_GT(plain.width, 0u);
    ASSERT_GT(plain.height, 0u);

    run("set the scaleFactor of this stack to 2");
    const ZKPlatformRectangle scaled = ZKHandleTextInputQueryTextRect(nullptr, {0, 4});
    EXPECT_EQ(scaled.x, plain.x * 2);
    EXPECT_EQ(scaled.y, plain.y * 2);
    EXPECT_EQ(scaled.width, plain.width * 2);
    EXPECT_EQ(scaled.height, plain.height * 2);
}

// A screen that keeps what the fields tell its input method, and whether a field was the active one to say it for:
// the real screen tells the window of the active field.
class InputMethodScreen : public ZKDisplayConnection {
public:
    void activateIME(bool activate) override
    {
        calls.push_back(activate);
        forActiveField.push_back(gZKInput.activeField != nullptr);
    }

    std::vector<bool> calls;
    std::vector<bool> forActiveField;
};

class InputMethodSwitching : public TextInputQueries {
protected:
    InputMethodScreen m_screen;
    ZKTestDisplaySwap m_swap{m_screen};
};

// Locking a field that has the keyboard takes the input method away from its typing, unlocking gives it back, and
// setting the lock it already has tells the input method nothing.
TEST_F(InputMethodSwitching, LockingTheFocusedFieldTurnsTheInputMethodOff)
{
    run("create field \"Typed\"");
    run("focus on field \"Typed\"");
    ASSERT_NE(field(), nullptr);
    ASSERT_TRUE(field()->hasState(ZKObjectState::Focused));
    m_screen.calls.clear();

    run("set the lockText of field \"Typed\" to true");
    EXPECT_EQ(m_screen.calls, std::vector<bool>{false});
    run("set the lockText of field \"Typed\" to true");
    EXPECT_EQ(m_screen.calls, std::vector<bool>{false});
    run("set the lockText of field \"Typed\" to false");
    EXPECT_EQ(m_screen.calls, (std::vector<bool>{false, true}));
}

// A combo box that gives the keyboard away turns off the input method of its entry while that is still the field
// that keys go to; after it, the window would keep holding keys for a field that takes none.
TEST_F(InputMethodSwitching, AComboBoxThatLosesTheFocusTurnsItsInputMethodOff)
{
    run("set the lookAndFeel to \"Motif\"");
    run("create button \"Combo\"");
    run("set the style of button \"Combo\" to \"menu\"");
    run("set the menuMode of button \"Combo\" to \"comboBox\"");
    run("set the text of button \"Combo\" to \"one\" & return & \"two\"");
    run("create button \"Other\"");
    run("focus on button \"Combo\"");
    ASSERT_NE(gZKInput.activeField, nullptr);
    m_screen.calls.clear();
    m_screen.forActiveField.clear();

    run("focus on button \"Other\"");
    EXPECT_EQ(m_screen.calls, std::vector<bool>{false});
    EXPECT_EQ(m_screen.forActiveField, std::vector<bool>{true});
}

} // namespace
