// The ways in from outside: calling an exported handler of an instance, reading and setting its properties, and the
// handler values made from its definitions.
#include "foundation/error.h"
#include "foundation/string.h"
#include "foundation/type_info.h"
#include "script/vm/interpreter.h"
#include "script/vm/runtime_errors.h"

#include <algorithm>

namespace {

// Looks definitions up by name in the instance's module, checks arguments against the handler's
// signature and then runs the bytecode through ZKScriptExecuteInstance. Calls by name, property
// access through a handler and calls on handler values all meet in callDefinition, so they get the
// same checks. A handler value carries an instance and a definition in a ZKScriptHandlerContext,
// and kZKScriptHandlerCallbacks leads a call on it back to callDefinition. The values made for an
// instance are cached in its handlerValues, which stays sorted by definition pointer.
ZKNameRef moduleName(ZKScriptInstance* instance)
{
    return instance->module->record.name;
}

// Stops at the first mismatch and throws an error for it. A null entry in `arguments` stands for a
// value that was not given, which is accepted for out parameters alone.
bool checkArguments(ZKScriptInstance* instance, const ZKScriptDefinition* handler, ZKValueRef* arguments,
                    uint32_t count)
{
    ZKScriptModule* module = instance->module;
    const ZKNameRef name = ZKScriptGetNameOfDefinition(module, handler);
    if (handler->scope == static_cast<uint32_t>(ZKScriptHandlerScope::Context))
        return ZKScriptThrow(CannotCallContextHandler, "module", module->record.name, "handler", name);
    const ZKTypeInfoRef signature = module->typeInfo(handler->type);
    // Must come before the loop, which uses one index for both `arguments` and the signature.
    if (count != ZKHandlerTypeInfoGetParameterCount(signature))
        return ZKScriptThrow(WrongNumberOfArguments, "module", module->record.name, "handler", name);
    for (uint32_t index = 0; index < count; ++index) {
        // An out parameter brings no value in, so there is nothing to check.
        if (ZKHandlerTypeInfoGetParameterMode(signature, index) == ZKHandlerTypeFieldMode::Out)
            continue;
        const ZKNameRef parameter = ZKScriptGetNameOfParameter(module, handler, index);
        if (!arguments[index])
            return ZKScriptThrow(InParameterNotDefined, "module", module->record.name, "handler", name, "parameter",
                                 parameter);
        const ZKTypeInfoRef type = ZKHandlerTypeInfoGetParameterType(signature, index);
        if (!ZKTypeInfoConforms(ZKValueGetTypeInfo(arguments[index]), type)) {
            // Clears what the conformance check may have left pending, so that the error thrown
            // next is the one reported.
            ZKErrorReset();
            return ZKScriptThrow(ArgumentValueType, "module", module->record.name, "handler", name, "parameter",
                                 parameter, "type", ZKScriptGetTypeName(type), "value", arguments[index]);
        }
    }
    return true;
}

// Runs bytecode only: a foreign handler found by name has no call path from outside.
bool callDefinition(ZKScriptInstance* instance, const ZKScriptDefinition* handler, ZKValueRef* arguments,
                    uint32_t count, ZKValueRef& result)
{
    if (!handler->isHandler())
        return ZKErrorThrowGeneric(ZKSTR("out-of-frame indirect foreign handler calls not yet supported"));
    // The order matters: bytecode runs only after the arguments have passed.
    return checkArguments(instance, handler, arguments, count) &&
           ZKScriptExecuteInstance(instance, handler, arguments, count, result);
}

bool invokeHandlerValue(void* context, ZKValueRef* arguments, uint32_t count, ZKValueRef& result)
{
    const auto& target = *static_cast<const ZKScriptHandlerContext*>(context);
    if (!target.instance)
        return ZKErrorThrowGeneric(ZKSTR("the module instance of the handler is gone"));
    return callDefinition(target.instance, target.definition, arguments, count, result);
}

bool describeHandlerValue(void* context, ZKStringRef& result)
{
    const auto& target = *static_cast<const ZKScriptHandlerContext*>(context);
    // Unlike a call, a description still succeeds when the instance is gone, so such a value can
    // be printed.
    if (!target.instance)
        return ZKStringFormat(result, "<handler of a gone instance>");
    ZKScriptModule* module = target.instance->module;
    return ZKStringFormat(result, "%@.%@()", module->record.name,
                          ZKScriptGetNameOfDefinition(module, target.definition));
}

// The context holds no reference to the instance, so there is nothing to release.
void releaseHandlerValue(void*) {}

// Success with a null `result` means that the foreign function is not available; false is kept for
// real errors.
bool makeHandlerValue(ZKScriptInstance* instance, const ZKScriptDefinition* definition, ZKHandlerRef& result)
{
    // A definition that already has its function skips the binding. Binding writes the function
    // and its call interface into the definition, hence the const_cast below.
    if (definition->isForeignHandler() && !definition->function) {
        bool available = false;
        if (!ZKScriptBindForeignHandler(instance, const_cast<ZKScriptDefinition*>(definition),
                                        ZKMissingForeignFunction::Answered, available))
            return false;
        if (!available) {
            result = nullptr;
            return true;
        }
    }
    const ZKScriptHandlerContext context = {instance, definition};
    return ZKHandlerCreate(instance->module->typeInfo(definition->type), &kZKScriptHandlerCallbacks, &context, result);
}

} // namespace

// Filled by position: the context size, then the release, invoke and describe callbacks.
const ZKHandlerCallbacks kZKScriptHandlerCallbacks = {
    sizeof(ZKScriptHandlerContext),
    releaseHandlerValue,
    invokeHandlerValue,
    describeHandlerValue,
};

// Returns the cached value or makes and caches one. The cache keeps the reference, so the caller
// gets a borrowed pointer that it must not release.
bool ZKScriptGetHandlerValueOfInstance(ZKScriptInstance* instance, const ZKScriptDefinition* definition,
                                       ZKHandlerRef& result)
{
    auto& values = instance->handlerValues;
    // Finds the first entry not below `definition`. It is either the entry sought or the place
    // where inserting keeps the order that this search depends on.
    auto place =
        std::lower_bound(values.begin(), values.end(), definition,
                         [](const auto& entry, const ZKScriptDefinition* wanted) { return entry.first < wanted; });
    if (place != values.end() && place->first == definition) {
        result = place->second;
        return true;
    }
    ZKRef<ZKHandlerRef> handler;
    // A definition of any other kind leaves `handler` empty. That null is cached too, as is the
    // null of an unavailable foreign function, so neither is tried again. An error returns before
    // the insert, so the next request starts over.
    if ((definition->isHandler() || definition->isForeignHandler()) &&
        !makeHandlerValue(instance, definition, handler.out()))
        return false;
    // Must precede the insert, which moves the reference out of `handler`.
    result = handler;
    values.insert(place, {definition, std::move(handler)});
    return true;
}

bool ZKScriptCallHandlerOfInstance(ZKScriptInstance* instance, ZKNameRef name, ZKValueRef* arguments, uint32_t count,
                                   ZKValueRef& result)
{
    ZKScriptDefinition* handler = nullptr;
    if (!ZKScriptLookupHandlerDefinition(instance->module, name, handler))
        return ZKScriptThrow(HandlerNotFound, "module", moduleName(instance), "handler", name);
    return callDefinition(instance, handler, arguments, count, result);
}

// Differs from the call above only when the name is not found: it then answers kZKNull and
// succeeds. A handler that is found can still fail.
bool ZKScriptCallHandlerOfInstanceIfFound(ZKScriptInstance* instance, ZKNameRef name, ZKValueRef* arguments,
                                          uint32_t count, ZKValueRef& result)
{
    ZKScriptDefinition* handler = nullptr;
    if (!ZKScriptLookupHandlerDefinition(instance->module, name, handler)) {
        result = ZKValueRetain(kZKNull);
        return true;
    }
    return callDefinition(instance, handler, arguments, count, result);
}

bool ZKScriptGetPropertyOfInstance(ZKScriptInstance* instance, ZKNameRef name, ZKValueRef& result)
{
    ZKScriptDefinition* property = nullptr;
    if (!ZKScriptLookupPropertyDefinition(instance->module, name, property))
        return ZKScriptThrow(PropertyNotFound, "module", moduleName(instance), "property", name);
    // The getter is stored as an index plus one, with 0 for none: a stored 5 means definition 4.
    const ZKScriptDefinition* getter = property->getter ? instance->module->definition(property->getter - 1) : nullptr;
    if (getter && getter->isHandler())
        return callDefinition(instance, getter, nullptr, 0, result);
    if (getter && getter->definitionKind() == ZKScriptDefinitionKind::Variable) {
        // A variable is read straight from its slot without running code. The retain gives the
        // caller a reference of its own, as a getter's result would.
        result = ZKValueRetain(instance->slots[getter->slotIndex].get());
        return true;
    }
    return ZKErrorThrowGeneric(ZKSTR("property cannot be read"));
}

bool ZKScriptSetPropertyOfInstance(ZKScriptInstance* instance, ZKNameRef name, ZKValueRef value)
{
    ZKScriptModule* module = instance->module;
    ZKScriptDefinition* property = nullptr;
    if (!ZKScriptLookupPropertyDefinition(module, name, property))
        return ZKScriptThrow(PropertyNotFound, "module", module->record.name, "property", name);
    // Coded like the getter: 0 means that the property is read-only, and 3 means definition 2.
    const ZKScriptDefinition* setter = property->setter ? module->definition(property->setter - 1) : nullptr;
    if (!setter)
        return ZKScriptThrow(CannotSetReadOnlyProperty, "module", module->record.name, "property", name);
    const bool isVariable = setter->definitionKind() == ZKScriptDefinitionKind::Variable;
    if (!isVariable && !setter->isHandler())
        return true;
    const ZKTypeInfoRef signature = module->typeInfo(setter->type);
    // The variable's own type, or that of the setter's first parameter. A setter without
    // parameters leaves this null and is refused by the check below.
    const ZKTypeInfoRef type = isVariable ? signature
                               : ZKHandlerTypeInfoGetParameterCount(signature)
                                   ? ZKHandlerTypeInfoGetParameterType(signature, 0)
                                   : nullptr;
    // Checked here although callDefinition checks again, so that the error names the property
    // rather than a parameter of its setter.
    if (!type || !ZKTypeInfoConforms(ZKValueGetTypeInfo(value), type)) {
        ZKErrorReset();
        return ZKScriptThrow(PropertyValueType, "module", module->record.name, "property", name, "type",
                             ZKScriptGetTypeName(type), "value", value);
    }
    if (isVariable) {
        instance->slots[setter->slotIndex].assign(value);
        return true;
    }
    // Takes whatever the setter returns and drops it at the end of the scope.
    ZKRef<ZKValueRef> result;
    return callDefinition(instance, setter, &value, 1, result.out());
}
