// Brings the foundation up before the first engine test and down after the last.
#include "foundation/base.h"
#include "foundation/system/system.h"

#include <gtest/gtest.h>

namespace {

class EngineEnvironment : public testing::Environment {
    void SetUp() override { ASSERT_TRUE(ZKInitialize() && ZKSInitialize()); }

    void TearDown() override
    {
        ZKSFinalize();
        ZKFinalize();
    }
};

[[maybe_unused]] const testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new EngineEnvironment);

} // namespace
