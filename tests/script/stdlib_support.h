// Calling the standard library's handlers from tests: one handler of a test module that calls a foreign handler of a
// built-in module with the arguments given.
#pragma once

#include "foundation/number.h"
#include "foundation/type_info.h"
#include "tests/script/script_support.h"

namespace script_support {

// Calls the built-in module's exported handler through the machine. Out and inout arguments come back in `values`.
inline bool callBuiltin(const char* moduleName, const char* handlerName, std::vector<ZKValueRef>& values,
                        ZKValueRef& result)
{
    ZKScriptModule* module = nullptr;
    if (!ZKScriptLookupModule(name(moduleName), module) || !ZKScriptEnsureModuleIsUsable(module))
        return false;
    ZKScriptDefinition* definition = nullptr;
    if (!ZKScriptLookupExportedDefinition(module, name(handlerName), definition))
        return ZKErrorThrowGeneric(ZKSTR("no such handler"));
    // A re-exported handler has its signature in the module that defines it.
    if (definition->definitionKind() == ZKScriptDefinitionKind::External) {
        const ZKScriptImportedDefinition& imported = module->record.imports[definition->index];
        module = imported.resolvedModule;
        definition = imported.resolvedDefinition;
    }

    // A caller module whose one handler passes its parameters straight on.
    static int serial = 0;
    const std::string callerName = "com.example.caller" + std::to_string(++serial);
    ZKScriptAssembler caller(ZKScriptModuleKind::Library, callerName);
    const uint32_t dependency = caller.dependency(moduleName);
    const uint32_t builtin = caller.dependency("__builtin__");
    const uint32_t any = caller.optional(caller.importType(builtin, "any"));
    const uint32_t target = caller.import(dependency, handlerName, ZKScriptDefinitionKind::Handler);
    const ZKTypeInfoRef signature = module->typeInfo(definition->type);
    const uint32_t count = ZKHandlerTypeInfoGetParameterCount(signature);
    if (count != values.size())
        return ZKErrorThrowGeneric(ZKSTR("wrong number of test arguments"));
    ZKScriptBeginHandlerTypeInModule(caller.builder(), any);
    for (uint32_t index = 0; index < count; ++index)
        ZKScriptContinueHandlerTypeInModule(
            caller.builder(), static_cast<ZKScriptParameterMode>(ZKHandlerTypeInfoGetParameterMode(signature, index)),
            kZKEmptyName, any);
    uint32_t callerSignature = 0;
    ZKScriptEndHandlerTypeInModule(caller.builder(), callerSignature);
    const uint32_t slot = caller.definition();
    ZKScriptBeginHandlerInModule(caller.builder(), ZKScriptHandlerScope::Normal, name("Call"), callerSignature, slot);
    ZKScriptAddExportToModule(caller.builder(), slot);
    ZKScriptBeginInvokeInModule(caller.builder(), target, count);
    for (uint32_t index = 0; index < count; ++index)
        ZKScriptContinueInvokeInModule(caller.builder(), index);
    ZKScriptEmitReturnInModule(caller.builder(), count);
    ZKScriptEndHandlerInModule(caller.builder());
    ModulePtr loaded = load(finish(caller));
    if (!loaded || !ZKScriptEnsureModuleIsUsable(loaded.get()))
        return false;
    InstancePtr instance = instanceOf(loaded.get());
    return ZKScriptCallHandlerOfInstance(instance.get(), name("Call"), values.data(), count, result);
}

inline ZKValueRef integer(int32_t value)
{
    ZKNumberRef number = nullptr;
    ZKNumberCreateWithInteger(value, number);
    return number;
}

inline ZKValueRef real(double value)
{
    ZKNumberRef number = nullptr;
    ZKNumberCreateWithReal(value, number);
    return number;
}

inline ZKValueRef text(const char* chars)
{
    ZKStringRef string = nullptr;
    ZKStringCreateWithBytes(reinterpret_cast<const uint8_t*>(chars), static_cast<uint32_t>(strlen(chars)),
                            kZKStringEncodingUTF8, string);
    return string;
}

// The description of a call's result, or of its last argument when the result is nothing, or the error. Takes the
// values' references.
inline std::string outcome(const char* module, const char* handler, std::vector<ZKValueRef> values)
{
    ZKRef<ZKValueRef> result;
    std::string shown;
    if (!callBuiltin(module, handler, values, result.out())) {
        shown = "error: " + takeError();
    } else {
        ZKRef<ZKStringRef> description;
        ZKValueRef value =
            ZKValueGetTypeCode(result) == ZKValueTypeCode::Null && !values.empty() ? values.back() : result.get();
        shown = value && ZKValueCopyDescription(value, description.out()) ? ZKStringToStdNative(description) : "?";
    }
    for (ZKValueRef value : values)
        ZKValueRelease(value);
    return shown;
}

} // namespace script_support
