// The key messages that an object sends for each key, and the fallbacks when no handler takes them: help for F1 and
// the editing shortcuts.
#include "../controls/button/button_fixture.h"

#include "runloop/key_codes.h"

namespace {

class DefaultKeysTest : public ButtonTest {
protected:
    void SetUp() override
    {
        ButtonTest::SetUp();
        card().setScriptText(ZKStringFromNative(handlers()));
        gZKInputSettings.emacsKeyBindings = false;
    }

    void TearDown() override
    {
        gZKInputSettings.emacsKeyBindings = false;
        ButtonTest::TearDown();
    }

    ZKCard& card() { return *m_stack->currentCard(); }

    // The card notes each message it gets with its parameter, and passes it unless the stack's uTake names it.
    static std::string handlers()
    {
        std::string script;
        for (const char* message : {"rawKeyDown", "keyDown", "commandKeyDown", "optionKeyDown", "controlKeyDown",
                                    "functionKey", "help", "tabKey", "returnKey", "arrowKey", "backspaceKey",
                                    "deleteKey", "undoKey", "cutKey", "copyKey", "pasteKey", "rawKeyUp", "keyUp"}) {
            script += std::string("on ") + message + " p\n  set the uLog of this stack to the uLog of this stack & \"" +
                      message + "\" && p & \",\"\n  if \"" + message + "\" is among the items of the uTake of " +
                      "this stack then exit " + message + "\n  pass " + message + "\nend " + message + "\n";
        }
        return script;
    }

    std::string press(const char* text, uint32_t key, uint16_t modifiers = 0)
    {
        gZKInput.modifiers = modifiers;
        card().ZKObject::handleKeyDown(ZKStringFromUTF8(text), key);
        gZKInput.modifiers = 0;
        std::string log = evaluate("the uLog of this stack");
        run("set the uLog of this stack to empty");
        return log;
    }
};

TEST_F(DefaultKeysTest, EachKeySendsItsMessagesInOrder)
{
    struct Case {
        const char* text;
        uint32_t key;
        uint16_t modifiers;
        const char* log;
    };
    const Case cases[] = {
        {"a", 'a', 0, "rawKeyDown 97,keyDown a,"},
        {"a", 'a', kZKModifierCommand, "rawKeyDown 97,commandKeyDown a,"},
        {"a", 'a', kZKModifierOption, "rawKeyDown 97,optionKeyDown a,"},
        {"a", 'a', kZKModifierControl, "rawKeyDown 97,controlKeyDown a,"},
        // With command the text is the character of the symbol's low byte, Latin-1 below 256.
        {"\xC3\xA9", 0xE9, kZKModifierCommand, "rawKeyDown 233,commandKeyDown \xC3\xA9,"},
        {"", kZKKeyReturn, 0, "rawKeyDown 65293,returnKey ,"},
        {"", kZKKeyBackspace, 0, "rawKeyDown 65288,backspaceKey ,"},
        {"", kZKKeyBackspace, kZKModifierOption, "rawKeyDown 65288,undoKey ,"},
        {"", kZKKeyDelete, kZKModifierShift, "rawKeyDown 65535,cutKey ,"},
        {"", kZKKeyInsert, kZKModifierCommand, "rawKeyDown 65379,copyKey ,"},
        {"", kZKKeyInsert, kZKModifierShift, "rawKeyDown 65379,pasteKey ,"},
        {"", kZKKeyLeft, 0, "rawKeyDown 65361,arrowKey left,"},
        {"", kZKKeyDown, 0, "rawKeyDown 65364,arrowKey down,"},
        {"", kZKKeyF1 + 4, 0, "rawKeyDown 65474,functionKey 5,"},
        // F1 not taken as a function key asks for help with the key's text, and then is an ordinary key.
        {"x", kZKKeyF1, 0, "rawKeyDown 65470,functionKey 1,help x,keyDown x,"},
        // Command and a letter are the editing shortcuts when no handler takes the key.
        {"v", 'v', kZKModifierCommand, "rawKeyDown 118,commandKeyDown v,pasteKey ,"},
        {"Z", 'Z', kZKModifierCommand, "rawKeyDown 90,commandKeyDown Z,undoKey ,"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.log);
        EXPECT_EQ(press(test.text, test.key, test.modifiers), test.log);
    }
}

TEST_F(DefaultKeysTest, AHandledMessageEndsTheKey)
{
    run("set the uTake of this stack to \"rawKeyDown\"");
    EXPECT_EQ(press("a", 'a'), "rawKeyDown 97,");
    EXPECT_EQ(press("", kZKKeyLeft), "rawKeyDown 65361,");
    run("set the uTake of this stack to \"functionKey\"");
    EXPECT_EQ(press("x", kZKKeyF1), "rawKeyDown 65470,functionKey 1,");
}

TEST_F(DefaultKeysTest, EmacsKeyBindingsLeaveCommandLettersAlone)
{
    gZKInputSettings.emacsKeyBindings = true;
    EXPECT_EQ(press("v", 'v', kZKModifierCommand), "rawKeyDown 118,commandKeyDown v,");
}

TEST_F(DefaultKeysTest, KeyUpSkipsArrowsAndControlCharacters)
{
    card().ZKObject::handleKeyUp(ZKStringFromUTF8("a"), 'a');
    card().ZKObject::handleKeyUp(ZKStringFromUTF8(""), kZKKeyLeft);
    card().ZKObject::handleKeyUp(ZKStringFromUTF8("\t"), kZKKeyTab);
    EXPECT_EQ(evaluate("the uLog of this stack"), "rawKeyUp 97,keyUp a,rawKeyUp 65361,rawKeyUp 65289,");
}

} // namespace
