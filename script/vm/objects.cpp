// Modules and instances: their references, their destruction and what others may ask of them.
#include "foundation/error.h"
#include "foundation/handler_value.h"
#include "foundation/name.h"
#include "foundation/proper_list.h"
#include "foundation/string.h"
#include "foundation/type_info.h"
#include "script/vm/module.h"

#include <algorithm>

namespace {

// State shared by all modules. The list and the context slots hold plain pointers without a
// reference, so destroyModule must take a dying module out of both.
struct ModuleState {
    ZKScriptModule* head = nullptr;
    ZKScriptModuleProvider provider = nullptr;
    std::vector<ZKScriptModule*> contextSlots;
};

// The state is built on the first call, so it is ready even for code that runs while other static
// objects are being initialised.
ModuleState& state()
{
    static ModuleState modules;
    return modules;
}

// Drops what was attached to the record after loading and is not described by the pickle tables.
// It has to run before ZKPickleRelease, since it walks the record's own arrays.
void releaseRunTimeFields(ZKScriptModule& module)
{
    ZKScriptModuleRecord& record = module.record;
    // Each pointer is set to null before its reference is dropped. The release may destroy the
    // other instance and then its module, and code reached that way finds no stale pointer here.
    for (uint32_t index = 0; index < record.dependencyCount; ++index)
        ZKScriptReleaseInstance(std::exchange(record.dependencies[index].instance, nullptr));
    for (uint32_t index = 0; index < record.typeCount; ++index)
        ZKValueRelease(std::exchange(record.types[index]->typeInfo, nullptr));
}

void unlink(ZKScriptModule* module)
{
    // Walks the links themselves rather than the modules, so the head needs no special case. To
    // remove B from A, B, C, link ends up at A's next member, which is then set to C. A module
    // that is not in the list leaves it unchanged.
    for (ZKScriptModule** link = &state().head; *link; link = &(*link)->next) {
        if (*link == module) {
            *link = module->next;
            return;
        }
    }
}

// Runs when the last reference goes. The record is released only after the run-time fields and the
// list are dealt with, and the module itself is deleted last.
void destroyModule(ZKScriptModule* module)
{
    releaseRunTimeFields(*module);
    // The slot is emptied rather than erased, so the positions of the other modules in the vector
    // stay as they were.
    std::replace(state().contextSlots.begin(), state().contextSlots.end(), module,
                 static_cast<ZKScriptModule*>(nullptr));
    unlink(module);
    ZKPickleRelease(&kZKScriptModuleRecordInfo, &module->record);
    delete module;
}

void destroyInstance(ZKScriptInstance* instance)
{
    // A handler value may outlive the instance if someone else holds it. Its context points back
    // without owning, so the pointer is cleared here while the instance still exists.
    for (auto& [definition, handler] : instance->handlerValues) {
        if (handler)
            static_cast<ZKScriptHandlerContext*>(ZKHandlerGetContext(handler))->instance = nullptr;
    }
    instance->handlerValues.clear();
    instance->slots.clear();
    // Kept in a local because it is needed after the instance has been deleted.
    ZKScriptModule* module = instance->module;
    // The module does not own its shared instance. Clearing the pointer makes the next
    // ZKScriptCreateInstanceOfModule build a new one instead of retaining freed memory.
    if (module->sharedInstance == instance)
        module->sharedInstance = nullptr;
    delete instance;
    // Comes last because it may drop the final reference and destroy the module, whose
    // sharedInstance was touched just above.
    ZKScriptReleaseModule(module);
}

// Scans the exports in order and takes the first whose name matches and whose kind is accepted. A
// match of the wrong kind does not end the search: with a type and a handler both exported as
// "run", a handler lookup passes over the type and finds the handler. The definition is borrowed
// from the module, and result is left alone on failure.
bool lookupExport(ZKScriptModule* module, ZKNameRef name, bool (*accepts)(ZKScriptDefinitionKind),
                  ZKScriptDefinition*& result)
{
    if (!module)
        return false;
    const ZKScriptModuleRecord& record = module->record;
    for (uint32_t index = 0; index < record.exportCount; ++index) {
        const ZKScriptExportedDefinition& exported = record.exports[index];
        if (!ZKNameIsEqualToCaseless(exported.name, name))
            continue;
        ZKScriptDefinition* definition = module->definition(exported.index);
        if (definition && accepts(definition->definitionKind())) {
            result = definition;
            return true;
        }
    }
    return false;
}

bool isAnyKind(ZKScriptDefinitionKind)
{
    return true;
}

// Both kinds have a handler signature as their type, so callers may treat them alike when they ask
// for it.
bool isHandlerKind(ZKScriptDefinitionKind kind)
{
    return kind == ZKScriptDefinitionKind::Handler || kind == ZKScriptDefinitionKind::ForeignHandler;
}

bool isPropertyKind(ZKScriptDefinitionKind kind)
{
    return kind == ZKScriptDefinitionKind::Property;
}

bool isEventKind(ZKScriptDefinitionKind kind)
{
    return kind == ZKScriptDefinitionKind::Event;
}

// Collects names in export order. The kind must match exactly, so asking for Handler leaves out
// foreign handlers. If a push fails, the partly filled list is dropped by its ZKRef.
bool listExportNames(ZKScriptModule* module, ZKScriptDefinitionKind kind, ZKProperListRef& result)
{
    ZKRef<ZKProperListRef> list;
    if (!ZKProperListCreateMutable(list.out()))
        return false;
    const ZKScriptModuleRecord& record = module->record;
    for (uint32_t index = 0; index < record.exportCount; ++index) {
        const ZKScriptDefinition* definition = module->definition(record.exports[index].index);
        if (definition && definition->definitionKind() == kind &&
            !ZKProperListPushElementOntoBack(list, record.exports[index].name))
            return false;
    }
    return list.consume(ZKProperListCopyAndRelease, result);
}

// The type of a property's getter or setter: a variable's type, or that of the handler's result or first parameter.
enum class Accessor : bool { Setter, Getter };

// Answers null when there is no accessor, when it is neither a variable nor a handler, or when a
// setter handler takes no parameter. The type is borrowed.
ZKTypeInfoRef accessorType(ZKScriptModule* module, uint32_t accessor, Accessor kind)
{
    // Accessors are stored one higher than the index: 0 means none, and 3 means definition 2.
    // Testing for 0 first also keeps the subtraction from wrapping round.
    const ZKScriptDefinition* definition = accessor ? module->definition(accessor - 1) : nullptr;
    if (!definition)
        return nullptr;
    if (definition->definitionKind() == ZKScriptDefinitionKind::Variable)
        return module->typeInfo(definition->type);
    if (!definition->isHandler() && !definition->isForeignHandler())
        return nullptr;
    const ZKTypeInfoRef signature = module->typeInfo(definition->type);
    if (kind == Accessor::Getter)
        return ZKHandlerTypeInfoGetReturnType(signature);
    return ZKHandlerTypeInfoGetParameterCount(signature) ? ZKHandlerTypeInfoGetParameterType(signature, 0) : nullptr;
}

} // namespace

// Returns the pointer by reference, so that a caller can put a new module at the front of the
// list.
ZKScriptModule*& ZKScriptModuleListHead()
{
    return state().head;
}

std::vector<ZKScriptModule*>& ZKScriptContextSlots()
{
    return state().contextSlots;
}

// Compares addresses, not contents, in time proportional to the number of definitions. UINT32_MAX
// stands for not found and fails the bounds check of callers such as ZKScriptGetNameOfDefinition.
uint32_t ZKScriptModule::indexOf(const ZKScriptDefinition* wanted) const
{
    for (uint32_t index = 0; index < record.definitionCount; ++index) {
        if (record.definitions[index] == wanted)
            return index;
    }
    return UINT32_MAX;
}

// Makes no checks: the definition must belong to this module, with selfIndex set and handlerInfos
// already filled.
const ZKScriptHandlerInfo& ZKScriptModule::handlerInfo(const ZKScriptDefinition* definition) const
{
    return handlerInfos[definition->selfIndex];
}

// Rebuilds the map from scratch, so it may be called again after the exports change. try_emplace
// keeps an existing entry: if exports 2 and 5 differ only in case, the name leads to 2.
void ZKScriptIndexExports(ZKScriptModule& module)
{
    module.exportIndex.clear();
    for (uint32_t index = 0; index < module.record.exportCount; ++index)
        module.exportIndex.try_emplace(ZKNameGetCaselessSearchKey(module.record.exports[index].name), index);
}

// Needs ZKScriptIndexExports to have run. Unlike lookupExport it does not look at the kind, so
// only the first export of a name can be found. The pointer leads into the record and lasts no
// longer than that array.
const ZKScriptExportedDefinition* ZKScriptFindExport(const ZKScriptModule& module, ZKNameRef name)
{
    const auto found = module.exportIndex.find(ZKNameGetCaselessSearchKey(name));
    return found == module.exportIndex.end() ? nullptr : &module.record.exports[found->second];
}

// The module must not be null, whereas ZKScriptReleaseModule accepts null.
ZKScriptModule* ZKScriptRetainModule(ZKScriptModule* module)
{
    ++module->references;
    return module;
}

void ZKScriptReleaseModule(ZKScriptModule* module)
{
    if (module && --module->references == 0)
        destroyModule(module);
}

ZKScriptInstance* ZKScriptRetainInstance(ZKScriptInstance* instance)
{
    ++instance->references;
    return instance;
}

void ZKScriptReleaseInstance(ZKScriptInstance* instance)
{
    if (instance && --instance->references == 0)
        destroyInstance(instance);
}

uint32_t ZKScriptGetReferenceCountOfModule(ZKScriptModule* module)
{
    return module ? module->references : 0;
}

ZKScriptModule* ZKScriptGetModuleOfInstance(ZKScriptInstance* instance)
{
    return instance->module;
}

ZKNameRef ZKScriptGetNameOfModule(ZKScriptModule* module)
{
    return module->record.name;
}

bool ZKScriptIsModuleALibrary(ZKScriptModule* module)
{
    return module->moduleKind() == ZKScriptModuleKind::Library;
}

bool ZKScriptIsModuleAWidget(ZKScriptModule* module)
{
    return module->moduleKind() == ZKScriptModuleKind::Widget;
}

bool ZKScriptIsModuleUsable(ZKScriptModule* module)
{
    return module->isUsable();
}

void ZKScriptSetModuleProvider(ZKScriptModuleProvider provider)
{
    state().provider = provider;
}

// Loaded modules take precedence, and the provider is asked only when none has the name. Without a
// provider the answer is simply false.
bool ZKScriptLookupModule(ZKNameRef name, ZKScriptModule*& result)
{
    if (ZKScriptFindLoadedModule(name, result))
        return true;
    return state().provider && state().provider(name, result);
}

// Searches from the head of the list, and does not retain the module that it finds.
bool ZKScriptFindLoadedModule(ZKNameRef name, ZKScriptModule*& result)
{
    for (ZKScriptModule* module = state().head; module; module = module->next) {
        if (ZKNameIsEqualToCaseless(module->record.name, name)) {
            result = module;
            return true;
        }
    }
    return false;
}

// A widget gets a new instance on each call. For other kinds the first call creates the instance
// and later calls retain it, for as long as it lives.
bool ZKScriptCreateInstanceOfModule(ZKScriptModule* module, ZKScriptInstance*& result)
{
    if (!module->isUsable())
        return false;
    const bool isWidget = module->moduleKind() == ZKScriptModuleKind::Widget;
    if (!isWidget && module->sharedInstance) {
        result = ZKScriptRetainInstance(module->sharedInstance);
        return true;
    }
    auto* instance = new ZKScriptInstance();
    instance->kind = ZKScriptObjectKind::Instance;
    instance->module = ZKScriptRetainModule(module);
    // Variables start out holding the null value rather than a null pointer.
    instance->slots.resize(module->variableCount, ZKRef<ZKValueRef>::retain(kZKNull));
    // Stored without a retain. The instance already owns a reference to the module, and a
    // reference back would form a cycle in which neither count could reach zero.
    if (!isWidget)
        module->sharedInstance = instance;
    result = instance;
    return true;
}

bool ZKScriptLookupExportedDefinition(ZKScriptModule* module, ZKNameRef name, ZKScriptDefinition*& result)
{
    return lookupExport(module, name, isAnyKind, result);
}

bool ZKScriptLookupPropertyDefinition(ZKScriptModule* module, ZKNameRef name, ZKScriptDefinition*& result)
{
    return lookupExport(module, name, isPropertyKind, result);
}

bool ZKScriptLookupEventDefinition(ZKScriptModule* module, ZKNameRef name, ZKScriptDefinition*& result)
{
    return lookupExport(module, name, isEventKind, result);
}

bool ZKScriptLookupHandlerDefinition(ZKScriptModule* module, ZKNameRef name, ZKScriptDefinition*& result)
{
    return lookupExport(module, name, isHandlerKind, result);
}

// Asks for a usable module first, because the type infos are made when a module becomes usable.
bool ZKScriptQueryHandlerSignatureOfModule(ZKScriptModule* module, ZKNameRef name, ZKTypeInfoRef& result)
{
    ZKScriptDefinition* definition = nullptr;
    if (!module->isUsable() || !ZKScriptLookupHandlerDefinition(module, name, definition))
        return false;
    result = module->typeInfo(definition->type);
    return true;
}

// Success means that the property exists. Either type may still be null, for instance the setter
// of a property that stores 0 for it, so callers must test each one.
bool ZKScriptQueryPropertyOfModule(ZKScriptModule* module, ZKNameRef name, ZKTypeInfoRef& getter, ZKTypeInfoRef& setter)
{
    ZKScriptDefinition* property = nullptr;
    if (!module->isUsable() || !ZKScriptLookupPropertyDefinition(module, name, property))
        return false;
    getter = accessorType(module, property->getter, Accessor::Getter);
    setter = accessorType(module, property->setter, Accessor::Setter);
    return true;
}

bool ZKScriptQueryEventOfModule(ZKScriptModule* module, ZKNameRef name, ZKTypeInfoRef& result)
{
    ZKScriptDefinition* event = nullptr;
    if (!module->isUsable() || !ZKScriptLookupEventDefinition(module, name, event))
        return false;
    result = module->typeInfo(event->type);
    return true;
}

bool ZKScriptListDependenciesOfModule(ZKScriptModule* module, ZKProperListRef& result)
{
    ZKRef<ZKProperListRef> list;
    if (!ZKProperListCreateMutable(list.out()))
        return false;
    for (uint32_t index = 0; index < module->record.dependencyCount; ++index) {
        if (!ZKProperListPushElementOntoBack(list, module->record.dependencies[index].name))
            return false;
    }
    return list.consume(ZKProperListCopyAndRelease, result);
}

bool ZKScriptListHandlerNamesOfModule(ZKScriptModule* module, ZKProperListRef& result)
{
    return listExportNames(module, ZKScriptDefinitionKind::Handler, result);
}

bool ZKScriptListPropertyNamesOfModule(ZKScriptModule* module, ZKProperListRef& result)
{
    return listExportNames(module, ZKScriptDefinitionKind::Property, result);
}

bool ZKScriptListEventNamesOfModule(ZKScriptModule* module, ZKProperListRef& result)
{
    return listExportNames(module, ZKScriptDefinitionKind::Event, result);
}

// A getter takes nothing and must return something; a return type of kZKNullTypeInfo rules it out.
bool ZKScriptIsGetterSignature(ZKTypeInfoRef signature)
{
    return ZKHandlerTypeInfoGetParameterCount(signature) == 0 &&
           ZKHandlerTypeInfoGetReturnType(signature) != kZKNullTypeInfo;
}

// Exactly one parameter, passed in. The return type is not considered.
bool ZKScriptIsSetterSignature(ZKTypeInfoRef signature)
{
    return ZKHandlerTypeInfoGetParameterCount(signature) == 1 &&
           ZKHandlerTypeInfoGetParameterMode(signature, 0) == ZKHandlerTypeFieldMode::In;
}

ZKNameRef ZKScriptGetNameOfDefinition(const ZKScriptModule* module, const ZKScriptDefinition* definition)
{
    const uint32_t index = module->indexOf(definition);
    return index < module->record.definitionNameCount ? module->record.definitionNames[index] : kZKEmptyName;
}

// Names belong to the signature's type, not to the handler, so handlers that share a type share
// parameter names. An index without a stored name gives the empty name.
ZKNameRef ZKScriptGetNameOfParameter(const ZKScriptModule* module, const ZKScriptDefinition* handler, uint32_t index)
{
    if (handler->type >= module->record.typeCount)
        return kZKEmptyName;
    const ZKScriptType& signature = *module->record.types[handler->type];
    return index < signature.parameterNameCount ? signature.parameterNames[index] : kZKEmptyName;
}

// Registers number the parameters first and then the locals. With two parameters, register 1 is
// the second parameter and register 3 is local 1.
ZKNameRef ZKScriptGetNameOfRegister(const ZKScriptModule* module, const ZKScriptDefinition* handler, uint32_t index)
{
    const uint32_t parameterCount =
        handler->type < module->record.typeCount ? module->record.types[handler->type]->parameterCount : 0;
    if (index < parameterCount)
        return ZKScriptGetNameOfParameter(module, handler, index);
    // Cannot wrap round, since smaller indexes have returned above.
    const uint32_t local = index - parameterCount;
    return local < handler->localNameCount ? handler->localNames[local] : kZKEmptyName;
}

ZKNameRef ZKScriptGetNameOfModuleVariable(const ZKScriptModule* module, uint32_t index)
{
    return index < module->record.definitionNameCount ? module->record.definitionNames[index] : kZKEmptyName;
}

// The position in the table is the numeric kind, so the order must follow ZKScriptDefinitionKind.
// Kinds 5 and 6 both read "handler", and 12 or more falls back to "unknown".
const char* ZKScriptDescribeDefinitionKind(uint32_t kind)
{
    static constexpr const char* kNames[] = {
        "unknown", "external", "type",  "constant", "variable", "handler",
        "handler", "property", "event", "syntax",   "group",    "context variable",
    };
    return kind < std::size(kNames) ? kNames[kind] : kNames[0];
}
