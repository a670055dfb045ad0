// The registry of built-in modules: every module loads and becomes usable, and every foreign handler that a module
// declares binds to a function of the program, but for those that its module lists as not provided.
#include "script/stdlib/startup.h"
#include "script/vm/interpreter.h"
#include "tests/script/script_support.h"

#include <dlfcn.h>

#include <set>

using namespace script_support;

namespace {

// Declared by the module images although the program has no such function.
const std::set<std::string> kAbsent = {
    "ZKCharStoreBeforeCharOf",
    "ZKCharStoreAfterCharOf",
    "ZKCodeunitStoreBeforeCodeunitOf",
    "ZKCodeunitStoreAfterCodeunitOf",
    "ZKStringEvalBeginsWith",
    "ZKStringEvalEndsWith",
    "ZKStringEvalOffset",
    "ZKStringEvalOffsetAfter",
    "ZKStringEvalLastOffset",
    "ZKStringEvalLastOffsetBefore",
    "ZKStringEvalContainsChars",
    "ZKBinaryEvalContainsBytes",
    "ZKByteEvalIsInBytes",
    "ZKSortExecSortListAscendingDateTime",
    "ZKSortExecSortListDescendingDateTime",
};

TEST(Registry, EveryModuleLoadsAndEveryBindingResolves)
{
    for (const ZKBuiltinModuleEntry& entry : ZKBuiltinModuleEntries()) {
        ZKScriptModule* module = nullptr;
        ASSERT_TRUE(ZKScriptLookupModule((ZKNAME)(entry.name), module)) << entry.name << ": " << takeError();
        ASSERT_TRUE(ZKScriptEnsureModuleIsUsable(module)) << entry.name << ": " << takeError();
        InstancePtr instance = instanceOf(module);
        for (uint32_t index = 0; index < module->record.definitionCount; ++index) {
            ZKScriptDefinition* definition = module->record.definitions[index];
            if (!definition->isForeignHandler())
                continue;
            const std::string binding = ZKStringToStdNative(definition->binding);
            bool available = false;
            ASSERT_TRUE(
                ZKScriptBindForeignHandler(instance.get(), definition, ZKMissingForeignFunction::Answered, available))
                << binding;
            EXPECT_EQ(available, !kAbsent.contains(binding)) << entry.name << ": " << binding;
        }
    }
}

TEST(Registry, ModulesAreLoadedOnlyWhenAskedFor)
{
    ZKScriptModule* module = nullptr;
    EXPECT_TRUE(ZKScriptLookupModule(name("com.vexel.logic"), module));
    EXPECT_TRUE(ZKScriptFindLoadedModule(name("com.vexel.logic"), module));
    EXPECT_FALSE(ZKScriptLookupModule(name("com.vexel.nothing"), module));
}

} // namespace
