// Start-up of the builder language: the registry of built-in modules, whose images are made on first demand, and the
// builtin module.
#include "script/stdlib/startup.h"

#include "foundation/data.h"
#include "foundation/name.h"
#include "script/vm/module.h"
#include "script/vm/runtime_errors.h"

namespace {

struct StartupState {
    // The modules that start-up loaded, each with one reference.
    std::vector<ZKScriptModule*> modules;
    bool initialized = false;
};

StartupState& startup()
{
    static StartupState state;
    return state;
}

bool loadImage(bool (*build)(ZKDataRef&), ZKScriptModule*& result)
{
    ZKRef<ZKDataRef> image;
    if (!build(image.out()) || !ZKScriptCreateModuleFromData(image, result))
        return false;
    result->trusted = true;
    startup().modules.push_back(result);
    return true;
}

// Loads a built-in module the first time that its name is looked up, so that a run that uses none pays for none.
bool provideModule(ZKNameRef name, ZKScriptModule*& result)
{
    for (const ZKBuiltinModuleEntry& entry : ZKBuiltinModuleEntries()) {
        if (ZKNameIsEqualToCaseless(name, (ZKNAME)(entry.name)))
            return loadImage(entry.build, result);
    }
    return false;
}

} // namespace

bool ZKModulesInitialize()
{
    for (const ZKBuiltinModuleEntry& entry : ZKBuiltinModuleEntries()) {
        if (entry.initialize && !entry.initialize())
            return false;
    }
    return true;
}

void ZKModulesFinalize()
{
    const std::span<const ZKBuiltinModuleEntry> entries = ZKBuiltinModuleEntries();
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        if (entry->finalize)
            entry->finalize();
    }
}

bool ZKScriptInitialize()
{
    if (startup().initialized)
        return true;
    ZKScriptModule* builtin = nullptr;
    if (!loadImage(ZKScriptBuildBuiltinModule, builtin) || !ZKScriptCreateErrorTypes())
        return false;
    ZKScriptSetModuleProvider(provideModule);
    ZKScriptSetLoadLibraryCallback(nullptr);
    startup().initialized = true;
    return true;
}

void ZKScriptFinalize()
{
    ZKScriptSetModuleProvider(nullptr);
    for (ZKScriptModule* module : startup().modules)
        ZKScriptReleaseModule(module);
    startup().modules.clear();
    ZKScriptReleaseErrorTypes();
    startup().initialized = false;
}
