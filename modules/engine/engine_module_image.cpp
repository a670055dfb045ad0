// The module image of "com.vexel.engine".
#include "modules/engine/engine_functions.h"
#include "modules/engine/engine_module.h"
#include "script/stdlib/module_table.h"

// The type info crosses as a plain pointer: its accessor hands out no reference.
template <>
struct ZKStdTypeOf<ZKTypeInfoRef> {
    // Stands ahead of the table below because an explicit specialisation has to be declared before
    // the first use that would instantiate it.
    static constexpr ZKStdType value = ZKStdType::Pointer;
};

namespace {

// Each string gives the direction and name of the parameters in order and is empty where there are
// none: ZKEngineRunloopWait takes nothing, while ZKEngineExecLogWithValues takes Format before
// Values.
const ZKStdForeign kFunctions[] = {
    ZK_STD_FOREIGN(ZKEngineScriptObjectTypeInfo, ""),
    ZK_STD_FOREIGN_OPTIONAL(ZKEngineExecResolveScriptObject, "in Reference"),
    ZK_STD_FOREIGN(ZKEngineEvalScriptObjectExists, "in Object, out Exists"),
    ZK_STD_FOREIGN(ZKEngineEvalScriptObjectDoesNotExist, "in Object, out DoesNotExist"),
    ZK_STD_FOREIGN(ZKEngineExecGetPropertyOfScriptObject, "in Property, in Object, out Value"),
    ZK_STD_FOREIGN(ZKEngineExecSetPropertyOfScriptObject, "in Value, in Property, in Object"),
    ZK_STD_FOREIGN(ZKEngineEvalOwnerOfScriptObject, "in Object, out Owner"),
    ZK_STD_FOREIGN(ZKEngineEvalChildrenOfScriptObject, "in Object, out Children"),
    ZK_STD_FOREIGN_OPTIONAL(ZKEngineExecSendToScriptObject, "in IsFunction, in Message, in Target"),
    ZK_STD_FOREIGN_OPTIONAL(ZKEngineExecSendToScriptObjectWithArguments,
                            "in IsFunction, in Message, in Target, in Arguments?"),
    ZK_STD_FOREIGN(ZKEngineExecPostToScriptObject, "in Message, in Target"),
    ZK_STD_FOREIGN(ZKEngineExecPostToScriptObjectWithArguments, "in Message, in Target, in Arguments?"),
    ZK_STD_FOREIGN(ZKEngineEvalMessageWasHandled, "out Handled"),
    ZK_STD_FOREIGN(ZKEngineEvalMessageWasNotHandled, "out NotHandled"),
    ZK_STD_FOREIGN_OPTIONAL(ZKEngineExecExecuteScript, "in Script"),
    ZK_STD_FOREIGN(ZKEngineExecLog, "in Message?"),
    ZK_STD_FOREIGN(ZKEngineExecLogWithValues, "in Format, in Values"),
    ZK_STD_FOREIGN(ZKEngineAddRunloopAction, "in Callback, in Context, out Action"),
    ZK_STD_FOREIGN(ZKEngineRemoveRunloopAction, "in Action"),
    ZK_STD_FOREIGN(ZKEngineRunloopWait, ""),
    ZK_STD_FOREIGN(ZKEngineRunloopBreakWait, ""),
};

// Fills one ZKStdModule in steps, the functions first and then the types and syntaxes that refer
// to them by name, and passes on the answer of finish as its own.
bool buildEngine(ZKDataRef& image)
{
    ZKStdModule module("com.vexel.engine", {"com.vexel.foreign", "__builtin__"});
    module.add(kFunctions);
    // The type comes from the accessor that heads kFunctions, found by its name as a string, so
    // renaming that function means changing this line too.
    module.typeDefinition("ScriptObject", module.foreignType("ZKEngineScriptObjectTypeInfo"));
    // Both run-loop types are defined over the same plain pointer type, so neither says anything
    // about what it points to.
    module.typeDefinition("ZKRunloopActionCallback", module.type(ZKStdType::Pointer));
    module.typeDefinition("ZKRunloopActionRef", module.type(ZKStdType::Pointer));
    // Each pair ties a syntax name to the name of a function in kFunctions. Both are strings, so
    // the compiler does not notice a misspelt one.
    module.syntaxes({
        {"ResolveScriptObject", "ZKEngineExecResolveScriptObject"},
        {"ScriptObjectExists", "ZKEngineEvalScriptObjectExists"},
        {"ScriptObjectDoesNotExist", "ZKEngineEvalScriptObjectDoesNotExist"},
        {"PropertyOfScriptObject", "ZKEngineExecGetPropertyOfScriptObject"},
        {"OwnerOfScriptObject", "ZKEngineEvalOwnerOfScriptObject"},
        {"ChildrenOfScriptObject", "ZKEngineEvalChildrenOfScriptObject"},
        {"SendToScriptObject", "ZKEngineExecSendToScriptObject"},
        {"PostToScriptObject", "ZKEngineExecPostToScriptObject"},
        {"MessageWasHandled", "ZKEngineEvalMessageWasHandled"},
        {"MessageWasNotHandled", "ZKEngineEvalMessageWasNotHandled"},
        {"ExecuteScript", "ZKEngineExecExecuteScript"},
        {"Log", "ZKEngineExecLog"},
    });
    return module.finish(image);
}

} // namespace

// A const object at namespace scope is local to its file by default; the extern declaration in
// engine_module.h is what makes this entry visible elsewhere.
const ZKBuiltinModuleEntry kZKEngineModuleEntry = {"com.vexel.engine", buildEngine, ZKEngineModuleInitialize,
                                                   ZKEngineModuleFinalize};
