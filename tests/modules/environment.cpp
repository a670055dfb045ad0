// Brings the foundation, the engine's system services, the fonts and the builder language with the program's modules
// up before the first test, as the program does: the canvas module reads images through the engine's files.
#include "foundation/base.h"
#include "foundation/system/system.h"
#include "graphics/library.h"
#include "modules/builder_modules.h"
#include "render/font.h"
#include "script/stdlib/startup.h"
#include "support/names.h"
#include "system/system_services.h"

#include <gtest/gtest.h>

namespace {

class ModulesEnvironment : public testing::Environment {
    void SetUp() override
    {
        ASSERT_TRUE(ZKInitialize() && ZKSInitialize());
        ZKGInitialize();
        ASSERT_TRUE(ZKServicesCreate());
        ZKInitializeNames();
        ZKFontInitialize();
        ZKProgramModulesInstall();
        ASSERT_TRUE(ZKModulesInitialize() && ZKScriptInitialize());
    }

    // The system layer stays up: finishing it closes standard output, which the test runner still reports on.
    void TearDown() override
    {
        ZKScriptFinalize();
        ZKModulesFinalize();
        ZKServicesFinalize();
    }
};

[[maybe_unused]] const testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new ModulesEnvironment);

} // namespace
