// Text that is no part of any script, run or evaluated for an object.
#include "../controls/button/button_fixture.h"

namespace {

using TemporaryHandlersTest = ButtonTest;

// An expression evaluated for an object keeps the caller's "me"; only the target is that object.
TEST_F(TemporaryHandlersTest, AnExpressionKeepsTheCallersMe)
{
    run("create button \"Other\"");
    ZKExecutionContext context(m_stack);
    ZKRef<ZKValueRef> value;
    button("Other")->evaluateExpression(
        context, ZKStringFromUTF8("the short name of me && the short name of the target"), value.out());
    ZKRef<ZKStringRef> text;
    ASSERT_TRUE(context.convertToString(value.get(), text));
    EXPECT_EQ(ZKStringToStdUTF8(text), "Buttons Other");
    EXPECT_EQ(context.status(), ZKExecStatus::Normal);
}

} // namespace
