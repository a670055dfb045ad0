// The engine module's image: the functions that builder-language code binds by name.
#include "foundation/foreign.h"
#include "modules/engine/engine_functions.h"
#include "script/vm/module.h"
#include "tests/modules/canvas_calls.h"

namespace {

using namespace canvas_calls;

TEST(EngineModule, EveryExportedFunctionIsAHandlerBoundToItsName)
{
    ZKScriptModule* module = nullptr;
    // The definitions are looked up in the module only after it has been found and made usable;
    // without it nothing below could be checked, so a failure ends the test.
    ASSERT_TRUE(ZKScriptLookupModule(name("com.vexel.engine"), module) && ZKScriptEnsureModuleIsUsable(module));
    for (const char* function : {"ZKEngineScriptObjectTypeInfo",
                                 "ZKEngineExecResolveScriptObject",
                                 "ZKEngineEvalScriptObjectExists",
                                 "ZKEngineEvalScriptObjectDoesNotExist",
                                 "ZKEngineExecGetPropertyOfScriptObject",
                                 "ZKEngineExecSetPropertyOfScriptObject",
                                 "ZKEngineEvalOwnerOfScriptObject",
                                 "ZKEngineEvalChildrenOfScriptObject",
                                 "ZKEngineExecSendToScriptObject",
                                 "ZKEngineExecSendToScriptObjectWithArguments",
                                 "ZKEngineExecPostToScriptObject",
                                 "ZKEngineExecPostToScriptObjectWithArguments",
                                 "ZKEngineEvalMessageWasHandled",
                                 "ZKEngineEvalMessageWasNotHandled",
                                 "ZKEngineExecExecuteScript",
                                 "ZKEngineExecLog",
                                 "ZKEngineExecLogWithValues",
                                 "ZKEngineAddRunloopAction",
                                 "ZKEngineRemoveRunloopAction",
                                 "ZKEngineRunloopWait",
                                 "ZKEngineRunloopBreakWait"}) {
        ZKScriptDefinition* definition = nullptr;
        // An assertion, because the next lines read through the definition, which stays null if
        // the name is not exported.
        ASSERT_TRUE(ZKScriptLookupExportedDefinition(module, name(function), definition)) << function;
        EXPECT_TRUE(definition->isForeignHandler()) << function;
        // The binding must be the function's own name and nothing more, with no library or calling
        // convention around it.
        EXPECT_EQ(ZKStringToStdNative(definition->binding), function);
    }

    // The type info comes back as the pointer that it is.
    std::vector<ZKValueRef> none;
    ZKRef<ZKValueRef> answer;
    ASSERT_TRUE(callBuiltin("com.vexel.engine", "ZKEngineScriptObjectTypeInfo", none, answer.out())) << takeError();
    // The answer arrives as a general value, so its type is checked before its contents are read
    // as a pointer.
    auto* pointer = ZKValueAs<ZKForeignValueRef>(answer.get());
    ASSERT_TRUE(pointer);
    // The contents pointer is the address where the foreign value keeps its pointer, hence the
    // cast to void** and one step through it.
    EXPECT_EQ(*static_cast<void**>(ZKForeignValueGetContentsPtr(pointer)), ZKEngineScriptObjectTypeInfo());
    // Rules out that the comparison above held only because both sides were null.
    EXPECT_NE(ZKEngineScriptObjectTypeInfo(), nullptr);
}

} // namespace
