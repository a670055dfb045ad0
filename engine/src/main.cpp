#include "app/application.h"
#include "platform/core/application.h"
#include "support/unavailable.h"
#include "system/elevated_helper.h"

namespace {

bool initializeLibraries()
{
    // Scripts run without it.
    ZKUnavailable("the builder language");
    return true;
}

void finalizeLibraries() {}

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

int main(int argumentCount, char** arguments, char** environment)
{
    return ZKPlatformMain(argumentCount, arguments, environment, kApplication);
}
