// What an unfinished part of the engine does when it is called, with and without a script.
#include "support/unavailable.h"

#include "foundation/scope_guard.h"
#include "foundation/string.h"
#include "lang/execution_context.h"
#include "lang/script_state.h"
#include "support/error_list.h"

#include <gtest/gtest.h>

namespace {

// Checks that an unavailable feature answers false in both situations, and that it raises an
// error, carrying the position and the name of the feature, only when a script context is running.
std::string executionErrors()
{
    ZKRef<ZKStringRef> text = gZKExecErrors.text();
    return text ? ZKStringToStdUTF8(text) : std::string();
}

TEST(Unavailable, WithoutAScriptItOnlyAnswersFalse)
{
    ASSERT_EQ(gZKScript.runningContext, nullptr);
    ASSERT_EQ(gZKScript.currentContext, nullptr);
    gZKExecErrors.clear();
    EXPECT_FALSE(ZKUnavailable("recording sound"));
    EXPECT_TRUE(gZKExecErrors.isEmpty());
}

TEST(Unavailable, FailsTheRunningStatementWithWhatIsMissing)
{
    gZKExecErrors.clear();
    ZKExecutionContext context;
    context.setPosition({12, 4});
    {
        // The global points at a local context, so it is set for this block alone and does not
        // outlast the object.
        const ZKScopedValue running(gZKScript.runningContext, &context);
        EXPECT_FALSE(ZKUnavailable("recording sound"));
    }
    EXPECT_TRUE(context.hasFailed());
    EXPECT_EQ(executionErrors(), "241,12,4,recording sound");
    gZKExecErrors.clear();
}

} // namespace
