// Brings the library down after the last test, so that a leak checker sees only what was really left.
#include "graphics/library.h"

#include <gtest/gtest.h>

namespace {

class GraphicsEnvironment : public testing::Environment {
    void SetUp() override { ZKGInitialize(); }
    void TearDown() override { ZKGFinalize(); }
};

[[maybe_unused]] const testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new GraphicsEnvironment);

} // namespace
