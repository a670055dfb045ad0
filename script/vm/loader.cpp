// Reading a module file into the global list, and making a loaded module usable: its dependencies and imports
// resolved, a type info for each of its types, its code validated.
#include "foundation/data.h"
#include "foundation/error.h"
#include "foundation/memory.h"
#include "foundation/name.h"
#include "foundation/stream.h"
#include "foundation/string.h"
#include "foundation/type_info.h"
#include "script/vm/module.h"
#include "script/vm/module_checks.h"

#include <dlfcn.h>

namespace {

constexpr uint8_t kMagic[] = {'V', 'X'};
constexpr uint32_t kHeaderSize = 4;

bool hasValidEnumerations(const ZKScriptModuleRecord& record)
{
    if (record.moduleKind >= kZKScriptModuleKindCount)
        return false;
    for (uint32_t index = 0; index < record.importCount; ++index) {
        if (record.imports[index].kind >= kZKScriptDefinitionKindLimit)
            return false;
    }
    for (uint32_t index = 0; index < record.typeCount; ++index) {
        const ZKScriptType& type = *record.types[index];
        for (uint32_t parameter = 0; parameter < type.parameterCount; ++parameter) {
            if (type.parameters[parameter].mode >= kZKScriptParameterModeCount)
                return false;
        }
    }
    for (uint32_t index = 0; index < record.definitionCount; ++index) {
        const ZKScriptDefinition& definition = *record.definitions[index];
        if (definition.isHandler() && definition.scope >= kZKScriptHandlerScopeCount)
            return false;
    }
    return true;
}

bool readRecord(ZKStreamRef stream, ZKScriptModule& module)
{
    if (ZKPickleRead(stream, &kZKScriptModuleRecordInfo, &module.record) && hasValidEnumerations(module.record))
        return true;
    if (!ZKErrorIsPending())
        ZKErrorThrowGeneric(ZKSTR("error reading module"));
    return false;
}

ZKNameRef dependencyName(const ZKScriptModule& module, uint32_t dependency)
{
    return module.record.dependencies[dependency].name;
}

bool throwNotUsable(const char* message, const ZKScriptModule& module, ZKNameRef dependency,
                    ZKNameRef definition = nullptr)
{
    ZKRef<ZKStringRef> text;
    if (!ZKStringCreateWithCString(message, text.out()))
        return false;
    return ZKErrorThrowGenericWithMessage(text, "name", module.record.name, "dependency", dependency, "definition",
                                          definition, nullptr);
}

bool throwKindMismatch(const ZKScriptModule& module, const ZKScriptImportedDefinition& imported,
                       const ZKScriptDefinition& found)
{
    ZKRef<ZKStringRef> expected;
    ZKRef<ZKStringRef> actual;
    if (!ZKStringCreateWithCString(ZKScriptDescribeDefinitionKind(imported.kind), expected.out()) ||
        !ZKStringCreateWithCString(ZKScriptDescribeDefinitionKind(found.kind), actual.out()))
        return false;
    return ZKErrorThrowGenericWithMessage(
        ZKSTR("%{name} not usable - %{dependency}.%{definition} expected to be %{expected}, but is %{actual}"), "name",
        module.record.name, "dependency", dependencyName(module, imported.module), "definition", imported.name,
        "expected", expected.get(), "actual", actual.get(), nullptr);
}

bool kindsAgree(uint32_t expected, const ZKScriptDefinition& found)
{
    return expected == found.kind ||
           (static_cast<ZKScriptDefinitionKind>(expected) == ZKScriptDefinitionKind::Handler &&
            found.isForeignHandler());
}

bool resolveImport(ZKScriptModule& module, ZKScriptModule& dependency, ZKScriptImportedDefinition& imported)
{
    const ZKScriptExportedDefinition* exported = ZKScriptFindExport(dependency, imported.name);
    ZKScriptDefinition* found = exported ? dependency.definition(exported->index) : nullptr;
    if (!found)
        return throwNotUsable("%{name} not usable - %{dependency}.%{definition} not found", module,
                              dependencyName(module, imported.module), imported.name);
    ZKScriptModule* owner = &dependency;
    if (found->definitionKind() == ZKScriptDefinitionKind::External) {
        // A re-export resolves to what the dependency itself imported.
        const ZKScriptImportedDefinition& inner = dependency.record.imports[found->index];
        owner = inner.resolvedModule;
        found = inner.resolvedDefinition;
    }
    if (!kindsAgree(imported.kind, *found))
        return throwKindMismatch(module, imported, *found);
    imported.resolvedModule = owner;
    imported.resolvedDefinition = found;
    return true;
}

bool resolveDependency(ZKScriptModule& module, uint32_t index)
{
    ZKScriptDependency& dependency = module.record.dependencies[index];
    ZKScriptModule* target = nullptr;
    if (!ZKScriptLookupModule(dependency.name, target))
        return throwNotUsable("%{name} not usable - dependent module not found %{dependency}", module, dependency.name);
    if (target->moduleKind() == ZKScriptModuleKind::Widget)
        return throwNotUsable("%{name} not usable - depends on widget module %{dependency}", module, dependency.name);
    if (!ZKScriptEnsureModuleIsUsable(target))
        return false;
    for (uint32_t import = 0; import < module.record.importCount; ++import) {
        ZKScriptImportedDefinition& imported = module.record.imports[import];
        if (imported.module == index && !resolveImport(module, *target, imported))
            return false;
    }
    ZKScriptReleaseInstance(std::exchange(dependency.instance, nullptr));
    return ZKScriptCreateInstanceOfModule(target, dependency.instance);
}

// The exported name of a definition, or null when no export with a name refers to it.
ZKNameRef exportedNameOf(const ZKScriptModule& module, uint32_t definition)
{
    for (uint32_t index = 0; index < module.record.exportCount; ++index) {
        const ZKScriptExportedDefinition& exported = module.record.exports[index];
        if (exported.index == definition && !ZKNameIsEmpty(exported.name))
            return exported.name;
    }
    return nullptr;
}

bool makeNamedType(const ZKScriptModule& module, ZKNameRef exportedName, ZKTypeInfoRef target, ZKTypeInfoRef& result)
{
    ZKRef<ZKStringRef> text;
    ZKRef<ZKNameRef> name;
    if (!ZKStringFormat(text.out(), "%@.%@", module.record.name, exportedName) || !ZKNameCreate(text, name.out()))
        return false;
    if (ZKTypeInfoIsAlias(target) || ZKTypeInfoIsNamed(target) || ZKTypeInfoIsOptional(target))
        return ZKAliasTypeInfoCreate(name, target, result);
    ZKRef<ZKTypeInfoRef> named;
    if (!ZKNamedTypeInfoCreate(name, named.out()))
        return false;
    // A module that was unloaded and loaded again finds its names bound already.
    if (!ZKNamedTypeInfoIsBound(named) && !ZKNamedTypeInfoBind(named, target))
        return false;
    result = named.release();
    return true;
}

bool makeDefinedType(const ZKScriptModule& module, const ZKScriptType& type, ZKTypeInfoRef& result)
{
    const ZKScriptDefinition& definition = *module.record.definitions[type.index];
    if (definition.definitionKind() == ZKScriptDefinitionKind::External) {
        const ZKScriptImportedDefinition& imported = module.record.imports[definition.index];
        const ZKTypeInfoRef target = imported.resolvedModule->typeInfo(imported.resolvedDefinition->type);
        result = ZKValueRetain(target);
        return true;
    }
    const ZKTypeInfoRef target = module.typeInfo(definition.type);
    if (ZKNameRef exportedName = exportedNameOf(module, type.index))
        return makeNamedType(module, exportedName, target, result);
    return ZKAliasTypeInfoCreate(kZKEmptyName, target, result);
}

bool makeForeignType(const ZKScriptModule& module, const ZKScriptType& type, ZKTypeInfoRef& result)
{
    using TypeFunction = ZKTypeInfoRef (*)();
    ZKBlockPtr<char> symbol;
    if (!ZKStringConvertToCString(type.binding, symbol.out()))
        return false;
    // The function is called as found, so a module that may not reach it cannot name it either.
    void* address = dlsym(RTLD_DEFAULT, symbol.get());
    auto function = ZKScriptMayReachFunction(module, address) ? reinterpret_cast<TypeFunction>(address) : nullptr;
    const ZKTypeInfoRef found = function ? function() : nullptr;
    if (!found)
        return ZKErrorThrowGenericWithMessage(ZKSTR("%{name} not usable - unable to resolve foreign type '%{type}'"),
                                              "name", module.record.name, "type", type.binding, nullptr);
    result = ZKValueRetain(found);
    return true;
}

bool makeRecordType(const ZKScriptModule& module, const ZKScriptType& type, ZKTypeInfoRef& result)
{
    std::vector<ZKRecordTypeFieldInfo> fields;
    for (uint32_t index = 0; index < type.fieldCount; ++index)
        fields.push_back({type.fields[index].name, module.typeInfo(type.fields[index].type)});
    // A record without a base names the undefined type as its base.
    ZKTypeInfoRef base = module.typeInfo(type.baseType);
    ZKResolvedTypeInfo resolved;
    if (ZKTypeInfoResolve(base, resolved) && !ZKTypeInfoIsRecord(resolved.type))
        base = kZKNullTypeInfo;
    return ZKRecordTypeInfoCreate(fields.data(), static_cast<int32_t>(fields.size()), base, result);
}

bool makeHandlerType(const ZKScriptModule& module, const ZKScriptType& type, ZKTypeInfoRef& result)
{
    std::vector<ZKHandlerTypeFieldInfo> parameters;
    for (uint32_t index = 0; index < type.parameterCount; ++index)
        parameters.push_back({module.typeInfo(type.parameters[index].type),
                              static_cast<ZKHandlerTypeFieldMode>(type.parameters[index].mode)});
    const auto count = static_cast<int32_t>(parameters.size());
    if (type.typeKind() == ZKScriptTypeKind::ForeignHandler)
        return ZKForeignHandlerTypeInfoCreate(parameters.data(), count, module.typeInfo(type.returnType), result);
    return ZKHandlerTypeInfoCreate(parameters.data(), count, module.typeInfo(type.returnType), result);
}

bool makeType(const ZKScriptModule& module, const ZKScriptType& type, ZKTypeInfoRef& result)
{
    switch (type.typeKind()) {
    case ZKScriptTypeKind::Defined:
        return makeDefinedType(module, type, result);
    case ZKScriptTypeKind::Foreign:
        return makeForeignType(module, type, result);
    case ZKScriptTypeKind::Optional:
        return ZKOptionalTypeInfoCreate(module.typeInfo(type.index), result);
    case ZKScriptTypeKind::Record:
        return makeRecordType(module, type, result);
    case ZKScriptTypeKind::Handler:
    case ZKScriptTypeKind::ForeignHandler:
        return makeHandlerType(module, type, result);
    }
    return false;
}

bool makeTypes(ZKScriptModule& module)
{
    for (uint32_t index = 0; index < module.record.typeCount; ++index) {
        ZKScriptType& type = *module.record.types[index];
        ZKRef<ZKTypeInfoRef> made;
        if (!makeType(module, type, made.out()))
            return false;
        ZKValueRelease(type.typeInfo);
        type.typeInfo = made.release();
    }
    return true;
}

bool makeUsable(ZKScriptModule& module)
{
    if (!ZKScriptCheckModuleStructure(module))
        return false;
    for (uint32_t index = 0; index < module.record.dependencyCount; ++index) {
        if (!resolveDependency(module, index))
            return false;
    }
    return makeTypes(module) && ZKScriptValidateModule(&module);
}

} // namespace

bool ZKScriptCreateModuleFromStream(ZKStreamRef stream, ZKScriptModule*& result)
{
    uint8_t header[kHeaderSize];
    if (!ZKStreamRead(stream, header, kHeaderSize))
        return false;
    if (header[0] != kMagic[0] || header[1] != kMagic[1])
        return ZKErrorThrowGeneric(ZKSTR("not a module"));
    if (header[2] != 0 || header[3] != 0)
        return ZKErrorThrowGeneric(ZKSTR("module format not supported"));

    auto* module = new ZKScriptModule();
    module->kind = ZKScriptObjectKind::Module;
    if (!readRecord(stream, *module)) {
        ZKPickleRelease(&kZKScriptModuleRecordInfo, &module->record);
        delete module;
        return false;
    }
    ZKScriptModule* existing = nullptr;
    if (ZKScriptFindLoadedModule(module->record.name, existing)) {
        ZKPickleRelease(&kZKScriptModuleRecordInfo, &module->record);
        delete module;
        return ZKErrorThrowGeneric(ZKSTR("module already loaded"));
    }
    for (uint32_t index = 0; index < module->record.definitionCount; ++index)
        module->record.definitions[index]->selfIndex = index;
    ZKScriptIndexExports(*module);
    module->next = ZKScriptModuleListHead();
    ZKScriptModuleListHead() = module;
    result = module;
    return true;
}

bool ZKScriptCreateModuleFromData(ZKDataRef data, ZKScriptModule*& result)
{
    ZKRef<ZKStreamRef> stream;
    return ZKMemoryInputStreamCreate(ZKDataGetBytePtr(data), ZKDataGetLength(data), stream.out()) &&
           ZKScriptCreateModuleFromStream(stream, result);
}

bool ZKScriptEnsureModuleIsUsable(ZKScriptModule* module)
{
    if (module->isUsable())
        return true;
    if (module->flags & kZKScriptModuleBeingMadeUsable)
        return ZKErrorThrowGeneric(ZKSTR("cyclic module dependency"));
    module->flags |= kZKScriptModuleBeingMadeUsable;
    const bool made = makeUsable(*module);
    module->flags &= ~kZKScriptModuleBeingMadeUsable;
    if (made)
        module->flags |= kZKScriptModuleUsable;
    return made;
}
