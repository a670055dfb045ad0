// Brings the foundation and the builder language up before the first test and down after the last.
#include "foundation/base.h"
#include "foundation/system/system.h"
#include "script/stdlib/startup.h"

#include <gtest/gtest.h>

namespace {

class ScriptEnvironment : public testing::Environment {
    void SetUp() override
    {
        ASSERT_TRUE(ZKInitialize() && ZKSInitialize() && ZKModulesInitialize() && ZKScriptInitialize());
    }

    // The system layer stays up: finishing it closes standard output, which the test runner still reports on.
    void TearDown() override
    {
        ZKScriptFinalize();
        ZKModulesFinalize();
    }
};

[[maybe_unused]] const testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new ScriptEnvironment);

} // namespace
