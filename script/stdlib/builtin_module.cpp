// The builtin module "__builtin__" that every compiled module depends on: the basic types, and the handlers that
// compiled repeat loops and throw statements call.
#include "foundation/error.h"
#include "script/builder/assembler.h"
#include "script/stdlib/startup.h"

namespace {

// Assembles the module by turning each row of kTypes into a type definition over a foreign type,
// then registering the functions below as foreign handlers whose signatures use those types.
// Function and handler are tied by the name string given to foreignHandler, so renaming a function
// or changing its parameters means changing ZKScriptBuildBuiltinModule too. The types come first
// because every handler signature refers to them by index. The functions keep no state: a loop's
// count or counter belongs to the caller.
struct BuiltinType {
    const char* name;
    const char* binding;
};

constexpr BuiltinType kTypes[] = {
    {"any", "ZKAnyTypeInfo"},
    {"undefined", "ZKNullTypeInfo"},
    {"boolean", "ZKBooleanTypeInfo"},
    {"number", "ZKNumberTypeInfo"},
    {"string", "ZKStringTypeInfo"},
    {"data", "ZKDataTypeInfo"},
    {"array", "ZKArrayTypeInfo"},
    {"list", "ZKProperListTypeInfo"},
    {"bool", "ZKForeignBoolTypeInfo"},
    {"int", "ZKForeignIntTypeInfo"},
    {"uint", "ZKForeignUIntTypeInfo"},
    {"float", "ZKForeignFloatTypeInfo"},
    {"double", "ZKForeignDoubleTypeInfo"},
    {"pointer", "ZKForeignPointerTypeInfo"},
};

// Positions in kTypes, counted from 0, so a row added or moved above one of these shifts its
// value: String is 4 because four rows come before it.
enum BuiltinTypeIndex : uint32_t { Undefined = 1, String = 4, Bool = 8, UInt = 10, Double = 12 };

} // namespace

bool ZKScriptBuiltinRepeatCounted(uint32_t* count)
{
    // Tested before the decrement, as an unsigned 0 would wrap. A count of 2 gives true, true,
    // false and then stays at 0.
    if (*count == 0)
        return false;
    --*count;
    return true;
}

bool ZKScriptBuiltinRepeatUpToCondition(double counter, double limit)
{
    return counter <= limit;
}

double ZKScriptBuiltinRepeatUpToIterate(double counter, double step)
{
    return counter + step;
}

bool ZKScriptBuiltinRepeatDownToCondition(double counter, double limit)
{
    return counter >= limit;
}

// The step is added here too, so counting down takes a negative step: 5 with step -1 gives 4.
double ZKScriptBuiltinRepeatDownToIterate(double counter, double step)
{
    return counter + step;
}

bool ZKScriptBuiltinThrow(ZKStringRef reason)
{
    // The reason is the message as it stands: a "%" in it is text, not the start of a field.
    return ZKErrorThrowGeneric(reason);
}

bool ZKScriptBuildBuiltinModule(ZKDataRef& result)
{
    using enum ZKScriptParameterMode;
    ZKScriptAssembler module(ZKScriptModuleKind::Module, "__builtin__");
    uint32_t types[std::size(kTypes)];
    for (size_t index = 0; index < std::size(kTypes); ++index)
        types[index] = module.typeDefinition(kTypes[index].name, module.foreignType(kTypes[index].binding));
    const uint32_t boolType = module.definedType(types[Bool]);
    const uint32_t uintType = module.definedType(types[UInt]);
    const uint32_t doubleType = module.definedType(types[Double]);
    const uint32_t undefinedType = module.definedType(types[Undefined]);
    const uint32_t stringType = module.definedType(types[String]);

    // InOut because the function writes the reduced count back through its pointer.
    const uint32_t counted = module.foreignHandlerType(boolType, {{InOut, "count", uintType}});
    const uint32_t condition =
        module.foreignHandlerType(boolType, {{In, "counter", doubleType}, {In, "limit", doubleType}});
    const uint32_t iterate =
        module.foreignHandlerType(doubleType, {{In, "counter", doubleType}, {In, "step", doubleType}});
    const uint32_t thrower = module.foreignHandlerType(undefinedType, {{In, "reason", stringType}});
    module.foreignHandler("RepeatCounted", counted, "ZKScriptBuiltinRepeatCounted");
    module.foreignHandler("RepeatUpToCondition", condition, "ZKScriptBuiltinRepeatUpToCondition");
    module.foreignHandler("RepeatUpToIterate", iterate, "ZKScriptBuiltinRepeatUpToIterate");
    module.foreignHandler("RepeatDownToCondition", condition, "ZKScriptBuiltinRepeatDownToCondition");
    module.foreignHandler("RepeatDownToIterate", iterate, "ZKScriptBuiltinRepeatDownToIterate");
    module.foreignHandler("Throw", thrower, "ZKScriptBuiltinThrow");
    return module.finish(result);
}
