// The program's own builder-language modules name the modules that they depend on, in the order of the registry.
#include "foundation/proper_list.h"
#include "tests/script/script_support.h"

#include <string>

namespace {

using namespace script_support;

// Gives the dependencies as one line of text, so that a single comparison covers names, number and
// order.
std::string dependenciesOf(const char* moduleName)
{
    ZKScriptModule* module = nullptr;
    ZKRef<ZKProperListRef> names;
    // The list is asked for only if the module was found. Either failure comes back as text, so it
    // shows up in the comparison with its reason and the other modules are still checked.
    if (!ZKScriptLookupModule(name(moduleName), module) || !ZKScriptListDependenciesOfModule(module, names.out()))
        return "error: " + takeError();
    std::string text;
    for (uint32_t index = 0; index < ZKProperListGetLength(names); ++index) {
        const auto dependency = static_cast<ZKNameRef>(ZKProperListFetchElementAtIndex(names, index));
        // The separator goes before each name but the first, so a module with no dependencies
        // gives an empty text.
        text += (index ? ", " : "") + ZKStringToStdNative(ZKNameGetString(dependency));
    }
    return text;
}

TEST(ModuleDependencies, AreThoseThatTheRegistryLists)
{
    const struct {
        const char* module;
        const char* dependencies;
    } cases[] = {
        {"com.vexel.canvas", "com.vexel.foreign, __builtin__"},
        {"com.vexel.engine", "com.vexel.foreign, __builtin__"},
        {"com.vexel.widget", "com.vexel.foreign, __builtin__, com.vexel.engine, com.vexel.canvas"},
        {"com.vexel.extensions.libbrowser",
         "com.vexel.foreign, __builtin__, com.vexel.engine, com.vexel.list, com.vexel.logic, com.vexel.arithmetic, "
         "com.vexel.binary, com.vexel.string, com.vexel.type, com.vexel.array, com.vexel.byte, com.vexel.char, "
         "com.vexel.codeunit"},
    };
    // Reordering a module's dependencies fails here just as a missing one does.
    for (const auto& test : cases)
        EXPECT_EQ(dependenciesOf(test.module), test.dependencies) << test.module;
}

} // namespace
