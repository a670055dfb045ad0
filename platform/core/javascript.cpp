// Opening the JavaScript plug-in on first use and making an interpreter through it.
#include "platform/core/javascript.h"

#include "foundation/system/plug_ins.h"

std::unique_ptr<ZKJavaScriptEnvironment> ZKPlatformCreateScriptEnvironment(double timeLimit, std::string& failure)
{
    // The plug-in stays mapped: the interpreter keeps threads of its own.
    [[clang::no_destroy]] static const auto create =
        ZKSPlugInFind<ZKJavaScriptCreateFunction>(kZKJavaScriptFileName, kZKJavaScriptCreateName);
    failure = create.failure;
    if (!create.address)
        return nullptr;
    std::unique_ptr<ZKJavaScriptEnvironment> environment(create.address(timeLimit));
    if (!environment)
        failure = "the JavaScript interpreter did not start";
    return environment;
}
