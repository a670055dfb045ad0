// Opening the JavaScript plug-in on first use and making an interpreter through it.
#include "platform/core/javascript.h"

#include "foundation/system/plug_ins.h"

namespace {

struct Loaded {
    ZKJavaScriptCreateFunction* create = nullptr;
    std::string failure;
};

// The plug-in lies beside the program. It stays mapped: the interpreter keeps threads of its own.
Loaded load()
{
    Loaded loaded;
    loaded.create = reinterpret_cast<ZKJavaScriptCreateFunction*>(
        ZKSPlugInOpen(kZKJavaScriptFileName, kZKJavaScriptCreateName, loaded.failure));
    return loaded;
}

} // namespace

std::unique_ptr<ZKJavaScriptEnvironment> ZKPlatformCreateScriptEnvironment(double timeLimit, std::string& failure)
{
    [[clang::no_destroy]] static const Loaded loaded = load();
    failure = loaded.failure;
    if (!loaded.create)
        return nullptr;
    std::unique_ptr<ZKJavaScriptEnvironment> environment(loaded.create(timeLimit));
    if (!environment)
        failure = "the JavaScript interpreter did not start";
    return environment;
}
