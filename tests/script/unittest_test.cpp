// The unit-test modules' lines, as a TAP consumer reads them.
#include "tests/script/stdlib_support.h"

using namespace script_support;

namespace {

// What the handler writes to standard output.
std::string printed(const char* module, const char* handler, std::vector<ZKValueRef> values)
{
    testing::internal::CaptureStdout();
    const std::string result = outcome(module, handler, std::move(values));
    // The capture has to end after an error too, or later output of the test program would stay
    // captured.
    const std::string output = testing::internal::GetCapturedStdout();
    // rfind from position 0 tests for a prefix only. An error takes the place of whatever was
    // printed.
    return result.rfind("error: ", 0) == 0 ? result : output;
}

TEST(UnitTest, WritesTheLinesOfTheProtocol)
{
    const char* const unittest = "com.vexel.unittest";
    EXPECT_EQ(printed(unittest, "ZKUnitPlan", {integer(3)}), "1..3\n");
    // The fraction of a real count is dropped: 3.5 plans 3 tests.
    EXPECT_EQ(printed(unittest, "ZKUnitPlan", {real(3.5)}), "1..3\n");
    EXPECT_EQ(printed(unittest, "ZKUnitTestDescription", {text("adds"), ZKValueRetain(kZKFalse)}), "not ok - adds\n");
    EXPECT_EQ(printed(unittest, "ZKUnitTestSkipReason", {text("why")}), "ok # SKIP why\n");
    EXPECT_EQ(printed(unittest, "ZKUnitTestFailsReason", {ZKValueRetain(kZKTrue), text("later")}), "ok # TODO later\n");
    EXPECT_EQ(printed(unittest, "ZKUnitDiagnostic", {integer(12)}), "# 12\n");
    // Each line of a diagnostic needs its own "# ", or a TAP consumer would not take the second
    // line for a comment. Text comes out in quotes, the number 12 does not.
    EXPECT_EQ(printed(unittest, "ZKUnitDiagnostic", {text("two\nlines")}), "# \"two\n# lines\"\n");
}

TEST(UnitTest, AnEmptyMessageIsAnError)
{
    EXPECT_EQ(printed("com.vexel.unittest.__IMPL", "ZKUnitOutput", {text("")}), "error: chunk index out of range");
}

} // namespace
