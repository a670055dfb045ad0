// Brings the library up before the first test and down after the last, so that a leak checker sees what was left.
#include "foundation/base.h"
#include "foundation/system/system.h"

#include <gtest/gtest.h>

namespace {

class FoundationEnvironment : public testing::Environment {
    void SetUp() override { ASSERT_TRUE(ZKInitialize() && ZKSInitialize()); }

    void TearDown() override
    {
        ZKSFinalize();
        ZKFinalize();
    }
};

[[maybe_unused]] const testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new FoundationEnvironment);

} // namespace
