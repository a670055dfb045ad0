// A stack of one card, open without a window, that scripts build buttons on; and the log of messages they get.
#pragma once

#include "controls/button/button.h"
#include "foundation/name.h"
#include "foundation/string.h"
#include "lang/execution_context.h"
#include "lang/script_state.h"
#include "object/dispatch.h"
#include "render/font.h"
#include "render/look_and_feel.h"
#include "runloop/display_connection.h"
#include "runloop/input_globals.h"
#include "stack/card.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "stack_file/stack_protection.h"
#include "support/names.h"
#include "support/text_bridge.h"
#include "system/system_globals.h"
#include "system/system_services.h"
#include "tests/engine/stack/stack_services.h"

#include <gtest/gtest.h>

#include <string>

// Gives each test a new main stack, listed with the dispatch, made the default stack and opened
// before the test body runs, so that statements can create buttons on it at once. The engine's
// services last for the whole suite, while the stack and the input state are set up and dropped
// around each test. run and evaluate execute script as that stack, and button finds the C++ object
// behind a name the script used.
class ButtonTest : public testing::Test {
protected:
    static void SetUpTestSuite() { ZKTestStartStackServices(); }

    static void TearDownTestSuite()
    {
        ZKAppearanceReleaseTheme();
        ZKTestStopStackServices();
    }

    void SetUp() override
    {
        // The look is global and tests change it, so each test starts by putting it back.
        ZKAppearanceSetLookAndFeel(ZKLookAndFeel::AppearanceManager);
        m_stack = ZKStackCreate();
        m_stack->storeNameFromString("Buttons");
        m_stack->setOwner(gZKDispatch->ownerForMainStack());
        gZKDispatch->appendStack(m_stack);
        gZKStacks.defaultStack = m_stack;
        m_stack->openInMode(m_stack->rect(), ZKWindowMode::TopLevel);
        gZKInput = {};
    }

    void TearDown() override
    {
        gZKInput = {};
        // The loop walks a copy, since destroying with TakeOut changes the dispatch's own list.
        for (ZKStack* stack : std::vector(gZKDispatch->stacks()))
            gZKDispatch->destroyStack(stack, ZKStackListing::TakeOut);
    }

    // Runs statements as the stack's own; a failure fails the test.
    void run(const std::string& statements)
    {
        // A failed ASSERT returns from run alone; the statements of the test after the call still
        // execute.
        ASSERT_TRUE(m_stack->executeStatements(ZKStringFromUTF8(statements))) << statements;
    }

    std::string evaluate(const std::string& expression)
    {
        ZKExecutionContext context(m_stack);
        ZKRef<ZKValueRef> value;
        m_stack->evaluateExpression(context, ZKStringFromUTF8(expression), value.out());
        ZKRef<ZKStringRef> text;
        // A value with no text form gives "(fails)", which then shows up in the comparison of the
        // test.
        return context.convertToString(value.get(), text) ? ZKStringToStdUTF8(text) : "(fails)";
    }

    ZKButton* button(const char* name)
    {
        ZKRef<ZKNameRef> key = ZKNameFromString(ZKStringFromUTF8(name));
        ZKControl* control =
            m_stack->currentCard()->findControlByName(key, ZKObjectType::Button, ZKObjectType::Undefined);
        return ZKAsButton(control);
    }

    ZKStack* m_stack = nullptr;
};
