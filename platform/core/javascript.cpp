// Opening the JavaScript plug-in on first use and making an interpreter through it.
#include "platform/core/javascript.h"

#include <dlfcn.h>
#include <filesystem>

namespace {

struct Loaded {
    ZKJavaScriptCreateFunction* create = nullptr;
    std::string failure;
};

// The plug-in lies beside the program. It stays mapped: the interpreter keeps threads of its own.
Loaded load()
{
    std::error_code error;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    void* library = dlopen((program.parent_path() / kZKJavaScriptFileName).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return {nullptr, dlerror()};
    auto* create = reinterpret_cast<ZKJavaScriptCreateFunction*>(dlsym(library, kZKJavaScriptCreateName));
    if (!create)
        return {nullptr, dlerror()};
    return {create, {}};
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
