// The in-memory form of a module file: the records that the file stores, in its order, and what the machine adds to
// them once the module is usable. The builder, the loader and the interpreter share these.
#pragma once

#include "foundation/handler_value.h"
#include "foundation/pickle.h"
#include "foundation/ref.h"
#include "foundation/type_info.h"
#include "script/vm/script.h"

#include <unordered_map>
#include <vector>

enum class ZKScriptObjectKind : uint32_t { Package = 1, Module, Instance };

enum class ZKScriptTypeKind : uint32_t { Defined, Foreign, Optional, Handler, Record, ForeignHandler };
inline constexpr uint32_t kZKScriptTypeKindCount = 6;

enum class ZKScriptDefinitionKind : uint32_t {
    External = 1,
    Type,
    Constant,
    Variable,
    Handler,
    ForeignHandler,
    Property,
    Event,
    Syntax,
    Group,
    ContextVariable,
};
// The kinds are numbered below this.
inline constexpr uint32_t kZKScriptDefinitionKindLimit = 12;

enum class ZKScriptParameterMode : uint32_t { In, Out, InOut };
inline constexpr uint32_t kZKScriptParameterModeCount = 3;

enum class ZKScriptHandlerScope : uint32_t { Normal, Context };
inline constexpr uint32_t kZKScriptHandlerScopeCount = 2;
inline constexpr uint32_t kZKScriptModuleKindCount = 4;

struct ZKScriptDependency {
    ZKNameRef name;
    uint32_t version;
    // Counted; filled when the module becomes usable.
    ZKScriptInstance* instance;
};

struct ZKScriptParameter {
    uint32_t mode;
    uint32_t type;
};

struct ZKScriptField {
    ZKNameRef name;
    uint32_t type;
};

// One record for every kind; each kind's pickle description names the fields that it stores.
struct ZKScriptType {
    uint32_t kind;
    // Defined: a definition. Optional: the underlying type.
    uint32_t index;
    ZKStringRef binding;
    ZKScriptParameter* parameters;
    uint32_t parameterCount;
    uint32_t returnType;
    ZKNameRef* parameterNames;
    uint32_t parameterNameCount;
    uint32_t baseType;
    ZKScriptField* fields;
    uint32_t fieldCount;

    // Owned; made when the module becomes usable.
    ZKTypeInfoRef typeInfo;

    ZKScriptTypeKind typeKind() const { return static_cast<ZKScriptTypeKind>(kind); }
};

struct ZKScriptExportedDefinition {
    ZKNameRef name;
    uint32_t index;
};

struct ZKScriptImportedDefinition {
    uint32_t module;
    uint32_t kind;
    ZKNameRef name;
    ZKScriptModule* resolvedModule;
    ZKScriptDefinition* resolvedDefinition;
};

struct ZKScriptSyntaxMethod {
    uint32_t handler;
    uint32_t* arguments;
    uint32_t argumentCount;
};

// One record for every kind, as for types.
struct ZKScriptDefinition {
    uint32_t kind;
    // External: the imported definition.
    uint32_t index;
    uint32_t type;
    // Constant: the value. Context variable: the default value.
    uint32_t value;
    uint32_t* localTypes;
    uint32_t localTypeCount;
    ZKNameRef* localNames;
    uint32_t localNameCount;
    uint32_t startAddress;
    uint32_t finishAddress;
    uint32_t scope;
    ZKStringRef binding;
    // A definition index plus one, or 0 for none; so is the setter.
    uint32_t getter;
    uint32_t setter;
    uint32_t variableCount;
    ZKScriptSyntaxMethod* methods;
    uint32_t methodCount;
    uint32_t* handlers;
    uint32_t handlerCount;

    // What the machine adds.
    // The definition's own index in the module.
    uint32_t selfIndex;
    uint32_t slotIndex;
    uint32_t registerCount;
    // A bound foreign handler.
    void* function;
    // Its ffi_cif, owned by the signature's type info.
    void* callInterface;

    ZKScriptDefinitionKind definitionKind() const { return static_cast<ZKScriptDefinitionKind>(kind); }
    bool isHandler() const { return definitionKind() == ZKScriptDefinitionKind::Handler; }
    bool isForeignHandler() const { return definitionKind() == ZKScriptDefinitionKind::ForeignHandler; }
};

struct ZKScriptPosition {
    uint32_t address;
    uint32_t file;
    uint32_t line;
};

// The fields of the module file, in its order.
struct ZKScriptModuleRecord {
    uint32_t moduleKind;
    ZKNameRef name;
    ZKScriptDependency* dependencies;
    uint32_t dependencyCount;
    ZKValueRef* values;
    uint32_t valueCount;
    ZKScriptType** types;
    uint32_t typeCount;
    ZKScriptExportedDefinition* exports;
    uint32_t exportCount;
    ZKScriptImportedDefinition* imports;
    uint32_t importCount;
    ZKScriptDefinition** definitions;
    uint32_t definitionCount;
    uint8_t* bytecode;
    uint32_t bytecodeSize;
    ZKNameRef* definitionNames;
    uint32_t definitionNameCount;
    ZKNameRef* sourceFiles;
    uint32_t sourceFileCount;
    ZKScriptPosition* positions;
    uint32_t positionCount;
};

// The description of the module record for the pickle service, shared by the loader and the builder.
extern const ZKPickleInfo kZKScriptModuleRecordInfo;

// What the interpreter needs of a handler, worked out once when the module becomes usable.
struct ZKScriptHandlerInfo {
    // Borrowed from the module's types.
    ZKTypeInfoRef signature = nullptr;
    uint32_t parameterCount = 0;
    bool hasOutParameters = false;
    // The declared type of each parameter and local, borrowed; temporaries have none.
    std::vector<ZKTypeInfoRef> registerTypes;
    // Whether reading an unset register of that type is an error: it has a type that is not optional.
    std::vector<bool> registerNeedsValue;
    // Of a foreign handler: its parameter and return types resolved, when all of them could be.
    std::vector<ZKResolvedTypeInfo> resolvedParameters;
    ZKResolvedTypeInfo resolvedReturn;
    bool isResolved = false;
};

enum ZKScriptModuleFlag : uint32_t {
    kZKScriptModuleUsable = 1u << 0,
    kZKScriptModuleBeingMadeUsable = 1u << 1,
};

struct ZKScriptObject {
    uint32_t references = 1;
    ZKScriptObjectKind kind;
};

struct ZKScriptModule : ZKScriptObject {
    ZKScriptModuleRecord record = {};

    uint32_t flags = 0;
    uint32_t variableCount = 0;
    // Carried in the program: its foreign handlers may reach any function, even in secure mode.
    bool trusted = false;
    // Not counted; the instance clears it when it goes.
    ZKScriptInstance* sharedInstance = nullptr;
    ZKScriptModule* next = nullptr;

    // The first export of each name, by the caseless search key of the name.
    std::unordered_map<uintptr_t, uint32_t> exportIndex;
    // One entry per definition; filled for handlers when the module becomes usable.
    std::vector<ZKScriptHandlerInfo> handlerInfos;

    bool isUsable() const { return (flags & kZKScriptModuleUsable) != 0; }
    ZKScriptModuleKind moduleKind() const { return static_cast<ZKScriptModuleKind>(record.moduleKind); }
    ZKScriptDefinition* definition(uint32_t index) const
    {
        return index < record.definitionCount ? record.definitions[index] : nullptr;
    }
    // The index of a definition record of this module, or UINT32_MAX.
    uint32_t indexOf(const ZKScriptDefinition* definition) const;
    ZKTypeInfoRef typeInfo(uint32_t index) const
    {
        return index < record.typeCount ? record.types[index]->typeInfo : nullptr;
    }
    const ZKScriptHandlerInfo& handlerInfo(const ZKScriptDefinition* definition) const;
};

struct ZKScriptInstance : ZKScriptObject {
    // Counted.
    ZKScriptModule* module = nullptr;
    std::vector<ZKRef<ZKValueRef>> slots;
    // Handler values made from definitions, sorted by the address of the definition.
    std::vector<std::pair<const ZKScriptDefinition*, ZKRef<ZKHandlerRef>>> handlerValues;
};

// Constructs the export index; the loader and the builtin module call it.
void ZKScriptIndexExports(ZKScriptModule& module);
// The first export of that name, or null.
const ZKScriptExportedDefinition* ZKScriptFindExport(const ZKScriptModule& module, ZKNameRef name);

ZKNameRef ZKScriptGetNameOfDefinition(const ZKScriptModule* module, const ZKScriptDefinition* definition);
ZKNameRef ZKScriptGetNameOfParameter(const ZKScriptModule* module, const ZKScriptDefinition* handler, uint32_t index);
ZKNameRef ZKScriptGetNameOfRegister(const ZKScriptModule* module, const ZKScriptDefinition* handler, uint32_t index);
ZKNameRef ZKScriptGetNameOfModuleVariable(const ZKScriptModule* module, uint32_t index);
const char* ZKScriptDescribeDefinitionKind(uint32_t kind);

bool ZKScriptLookupExportedDefinition(ZKScriptModule* module, ZKNameRef name, ZKScriptDefinition*& result);
bool ZKScriptLookupPropertyDefinition(ZKScriptModule* module, ZKNameRef name, ZKScriptDefinition*& result);
bool ZKScriptLookupEventDefinition(ZKScriptModule* module, ZKNameRef name, ZKScriptDefinition*& result);
bool ZKScriptLookupHandlerDefinition(ZKScriptModule* module, ZKNameRef name, ZKScriptDefinition*& result);

// The cached handler value of a definition of the instance, borrowed; null for a definition that has none.
bool ZKScriptGetHandlerValueOfInstance(ZKScriptInstance* instance, const ZKScriptDefinition* definition,
                                       ZKHandlerRef& result);
extern const ZKHandlerCallbacks kZKScriptHandlerCallbacks;

// The context of a handler value made from a definition. The instance is not counted: it owns its handler values and
// clears this when it goes, so that a later call fails instead of reaching a freed instance.
struct ZKScriptHandlerContext {
    ZKScriptInstance* instance;
    const ZKScriptDefinition* definition;
};

// Assigns slots and checks every handler's code.
bool ZKScriptValidateModule(ZKScriptModule* module);

// Offers a module that is not loaded yet when its name is looked up; answers false when it has none of that name.
using ZKScriptModuleProvider = bool (*)(ZKNameRef name, ZKScriptModule*& result);
void ZKScriptSetModuleProvider(ZKScriptModuleProvider provider);
// The loaded module of that name, without asking the provider.
bool ZKScriptFindLoadedModule(ZKNameRef name, ZKScriptModule*& result);

// The head of the global module list.
ZKScriptModule*& ZKScriptModuleListHead();
// The context slot table: the module that owns each context slot, or null for a free one.
std::vector<ZKScriptModule*>& ZKScriptContextSlots();
