// Start-up of the builder language: the registry of built-in modules, whose images are made on first demand, and the
// builtin module.
#pragma once

#include "script/vm/script.h"

#include <span>

// One built-in module: how to make its module file, and the routines of its native half.
struct ZKBuiltinModuleEntry {
    const char* name;
    bool (*build)(ZKDataRef& image);
    bool (*initialize)();
    void (*finalize)();
};

// In registry order, which is a dependency order.
std::span<const ZKBuiltinModuleEntry> ZKBuiltinModuleEntries();
// Appends modules of the program's own, which depend only on those before them, ahead of ZKModulesInitialize.
void ZKModulesAddEntries(std::span<const ZKBuiltinModuleEntry> entries);

// Runs the native halves' initialise routines in registry order, stopping at the first that fails.
ZK_EXPORT bool ZKModulesInitialize();
// Runs every finalise routine, in the opposite order.
ZK_EXPORT void ZKModulesFinalize();

bool ZKScriptBuildBuiltinModule(ZKDataRef& result);

ZK_EXPORT bool ZKScriptBuiltinRepeatCounted(uint32_t* count);
ZK_EXPORT bool ZKScriptBuiltinRepeatUpToCondition(double counter, double limit);
ZK_EXPORT double ZKScriptBuiltinRepeatUpToIterate(double counter, double step);
ZK_EXPORT bool ZKScriptBuiltinRepeatDownToCondition(double counter, double limit);
ZK_EXPORT double ZKScriptBuiltinRepeatDownToIterate(double counter, double step);
ZK_EXPORT bool ZKScriptBuiltinThrow(ZKStringRef reason);
