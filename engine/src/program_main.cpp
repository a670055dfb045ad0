// The program's run: the libraries that builder modules and scripts need, then the platform's own main loop.
#include "program_main.h"

#include "app/engine_main.h"
#include "modules/builder_modules.h"
#include "platform/core/application.h"
#include "script/stdlib/startup.h"
#include "system/elevated_helper.h"

namespace {

bool initializeLibraries()
{
    ZKProgramModulesInstall();
    return ZKModulesInitialize() && ZKScriptInitialize();
}

void finalizeLibraries()
{
    ZKScriptFinalize();
    ZKModulesFinalize();
}

constexpr ZKPlatformApplication kApplication = {
    .runElevatedHelper = ZKElevatedHelperMain,
    .initializeLibraries = initializeLibraries,
    .finalizeLibraries = finalizeLibraries,
    .startup = ZKHandleApplicationStartup,
    .run = ZKHandleApplicationRun,
    .shutdownRequest = ZKHandleApplicationShutdownRequest,
    .shutdown = ZKHandleApplicationShutdown,
};

} // namespace

int ZKProgramMain(int argumentCount, char** arguments, char** environment)
{
    return ZKPlatformMain(argumentCount, arguments, environment, kApplication);
}
