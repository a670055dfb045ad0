// The module record as the pickle service reads and writes it. The order of the fields is the file format.
#include "script/vm/module.h"

namespace {

using Type = ZKScriptType;
using Definition = ZKScriptDefinition;

// Each field table ends with an empty entry because ZKPickleInfo holds only a record size and a
// pointer to the table, with no count. A new field goes before that entry, and its place among the
// others decides its place in the file. The run-time instance pointer of a dependency is not
// listed here, so it is not part of the format and releaseRunTimeFields has to drop it.
constexpr ZKPickleField kDependencyFields[] = {
    ZK_PICKLE_FIELD(Name, ZKScriptDependency, name), ZK_PICKLE_FIELD(UInt32, ZKScriptDependency, version), {}};
constexpr ZKPickleInfo kDependencyInfo = {sizeof(ZKScriptDependency), kDependencyFields};

constexpr ZKPickleField kParameterFields[] = {
    ZK_PICKLE_FIELD(Enum, ZKScriptParameter, mode), ZK_PICKLE_FIELD(UInt32, ZKScriptParameter, type), {}};
constexpr ZKPickleInfo kParameterInfo = {sizeof(ZKScriptParameter), kParameterFields};

constexpr ZKPickleField kFieldFields[] = {
    ZK_PICKLE_FIELD(Name, ZKScriptField, name), ZK_PICKLE_FIELD(UInt32, ZKScriptField, type), {}};
constexpr ZKPickleInfo kFieldInfo = {sizeof(ZKScriptField), kFieldFields};

// Shared by the Defined and Optional kinds, which both store a single index. The typeInfo member
// that all type kinds carry is left out of these tables because it is made at run time.
constexpr ZKPickleField kDefinedTypeFields[] = {ZK_PICKLE_FIELD(UInt32, Type, index), {}};
constexpr ZKPickleField kForeignTypeFields[] = {ZK_PICKLE_FIELD(String, Type, binding), {}};
// The parameter names have a count of their own, separate from parameterCount, so a signature may
// carry fewer names than parameters. Code that looks up a name must check parameterNameCount, as
// ZKScriptGetNameOfParameter does.
constexpr ZKPickleField kHandlerTypeFields[] = {
    ZK_PICKLE_ARRAY(RecordArray, Type, parameters, parameterCount, &kParameterInfo),
    ZK_PICKLE_FIELD(UInt32, Type, returnType),
    ZK_PICKLE_ARRAY(NameArray, Type, parameterNames, parameterNameCount, nullptr),
    {},
};
constexpr ZKPickleField kRecordTypeFields[] = {
    ZK_PICKLE_FIELD(UInt32, Type, baseType),
    ZK_PICKLE_ARRAY(RecordArray, Type, fields, fieldCount, &kFieldInfo),
    {},
};
// The four infos give the same size because all type kinds live in one C++ struct. Only the choice
// of members that are stored differs from kind to kind.
constexpr ZKPickleInfo kDefinedTypeInfo = {sizeof(Type), kDefinedTypeFields};
constexpr ZKPickleInfo kForeignTypeInfo = {sizeof(Type), kForeignTypeFields};
constexpr ZKPickleInfo kHandlerTypeInfo = {sizeof(Type), kHandlerTypeFields};
constexpr ZKPickleInfo kRecordTypeInfo = {sizeof(Type), kRecordTypeFields};

// The variant tables hold their tags as int32_t, and a scoped enumeration does not convert by
// itself.
constexpr int32_t typeKind(ZKScriptTypeKind kind)
{
    return static_cast<int32_t>(kind);
}

// Maps the kind of a type to the members stored for it. Optional uses the layout of Defined, and
// ForeignHandler that of Handler, so a change to either table changes the format of both kinds. A
// new kind needs an entry before the empty one, whose info pointer is null.
constexpr ZKPickleVariant kTypeVariants[] = {
    {typeKind(ZKScriptTypeKind::Defined), &kDefinedTypeInfo},
    {typeKind(ZKScriptTypeKind::Foreign), &kForeignTypeInfo},
    {typeKind(ZKScriptTypeKind::Optional), &kDefinedTypeInfo},
    {typeKind(ZKScriptTypeKind::Handler), &kHandlerTypeInfo},
    {typeKind(ZKScriptTypeKind::Record), &kRecordTypeInfo},
    {typeKind(ZKScriptTypeKind::ForeignHandler), &kHandlerTypeInfo},
    {},
};
// The offset tells the pickle service where in a type the kind sits, so the tag that picks the
// variant is an ordinary member of the struct.
constexpr ZKPickleVariantTable kTypeTable = {offsetof(Type, kind), kTypeVariants};

// The index is a position in the module's definitions array; lookupExport passes it straight to
// ZKScriptModule::definition.
constexpr ZKPickleField kExportFields[] = {ZK_PICKLE_FIELD(Name, ZKScriptExportedDefinition, name),
                                           ZK_PICKLE_FIELD(UInt32, ZKScriptExportedDefinition, index),
                                           {}};
constexpr ZKPickleInfo kExportInfo = {sizeof(ZKScriptExportedDefinition), kExportFields};

constexpr ZKPickleField kImportFields[] = {
    ZK_PICKLE_FIELD(UInt32, ZKScriptImportedDefinition, module),
    ZK_PICKLE_FIELD(Enum, ZKScriptImportedDefinition, kind),
    ZK_PICKLE_FIELD(Name, ZKScriptImportedDefinition, name),
    {},
};
constexpr ZKPickleInfo kImportInfo = {sizeof(ZKScriptImportedDefinition), kImportFields};

constexpr ZKPickleField kMethodFields[] = {
    ZK_PICKLE_FIELD(UInt32, ZKScriptSyntaxMethod, handler),
    ZK_PICKLE_ARRAY(UInt32Array, ZKScriptSyntaxMethod, arguments, argumentCount, nullptr),
    {},
};
constexpr ZKPickleInfo kMethodInfo = {sizeof(ZKScriptSyntaxMethod), kMethodFields};

constexpr ZKPickleField kExternalFields[] = {ZK_PICKLE_FIELD(UInt32, Definition, index), {}};
// Serves Type, Variable and Event definitions, for which the type index is all that is stored.
constexpr ZKPickleField kTypedFields[] = {ZK_PICKLE_FIELD(UInt32, Definition, type), {}};
constexpr ZKPickleField kConstantFields[] = {ZK_PICKLE_FIELD(UInt32, Definition, value), {}};
// Types and names of the locals are two arrays with separate counts, so names may be missing while
// the types are there. Local names follow the parameters in register order, which
// ZKScriptGetNameOfRegister relies on.
constexpr ZKPickleField kHandlerFields[] = {
    ZK_PICKLE_FIELD(UInt32, Definition, type),
    ZK_PICKLE_ARRAY(UInt32Array, Definition, localTypes, localTypeCount, nullptr),
    ZK_PICKLE_ARRAY(NameArray, Definition, localNames, localNameCount, nullptr),
    ZK_PICKLE_FIELD(UInt32, Definition, startAddress),
    ZK_PICKLE_FIELD(UInt32, Definition, finishAddress),
    ZK_PICKLE_FIELD(Enum, Definition, scope),
    {},
};
constexpr ZKPickleField kForeignHandlerFields[] = {
    ZK_PICKLE_FIELD(UInt32, Definition, type), ZK_PICKLE_FIELD(String, Definition, binding), {}};
// Both numbers are stored one higher than the definition's index, so that 0 can mean that there is
// no accessor. A getter of 5 names definitions[4]; accessorType undoes the shift.
constexpr ZKPickleField kPropertyFields[] = {
    ZK_PICKLE_FIELD(UInt32, Definition, getter), ZK_PICKLE_FIELD(UInt32, Definition, setter), {}};
constexpr ZKPickleField kSyntaxFields[] = {
    ZK_PICKLE_FIELD(UInt32, Definition, variableCount),
    ZK_PICKLE_ARRAY(RecordArray, Definition, methods, methodCount, &kMethodInfo),
    {},
};
constexpr ZKPickleField kGroupFields[] = {ZK_PICKLE_ARRAY(UInt32Array, Definition, handlers, handlerCount, nullptr),
                                          {}};
constexpr ZKPickleField kContextVariableFields[] = {
    ZK_PICKLE_FIELD(UInt32, Definition, type), ZK_PICKLE_FIELD(UInt32, Definition, value), {}};

// As with types, all definition kinds share one struct and hence one size. Members that a kind
// does not list are not part of its stored form, so a new member must be added to the table of
// each kind that needs it.
constexpr ZKPickleInfo kExternalInfo = {sizeof(Definition), kExternalFields};
constexpr ZKPickleInfo kTypedInfo = {sizeof(Definition), kTypedFields};
constexpr ZKPickleInfo kConstantInfo = {sizeof(Definition), kConstantFields};
constexpr ZKPickleInfo kHandlerInfo = {sizeof(Definition), kHandlerFields};
constexpr ZKPickleInfo kForeignHandlerInfo = {sizeof(Definition), kForeignHandlerFields};
constexpr ZKPickleInfo kPropertyInfo = {sizeof(Definition), kPropertyFields};
constexpr ZKPickleInfo kSyntaxInfo = {sizeof(Definition), kSyntaxFields};
constexpr ZKPickleInfo kGroupInfo = {sizeof(Definition), kGroupFields};
constexpr ZKPickleInfo kContextVariableInfo = {sizeof(Definition), kContextVariableFields};

constexpr int32_t definitionKind(ZKScriptDefinitionKind kind)
{
    return static_cast<int32_t>(kind);
}

// Type, Variable and Event lead to the same info, and the kind alone tells them apart after
// reading. Changing kTypedFields for one of them changes the stored form of the other two.
constexpr ZKPickleVariant kDefinitionVariants[] = {
    {definitionKind(ZKScriptDefinitionKind::External), &kExternalInfo},
    {definitionKind(ZKScriptDefinitionKind::Type), &kTypedInfo},
    {definitionKind(ZKScriptDefinitionKind::Constant), &kConstantInfo},
    {definitionKind(ZKScriptDefinitionKind::Variable), &kTypedInfo},
    {definitionKind(ZKScriptDefinitionKind::Handler), &kHandlerInfo},
    {definitionKind(ZKScriptDefinitionKind::ForeignHandler), &kForeignHandlerInfo},
    {definitionKind(ZKScriptDefinitionKind::Property), &kPropertyInfo},
    {definitionKind(ZKScriptDefinitionKind::Event), &kTypedInfo},
    {definitionKind(ZKScriptDefinitionKind::Syntax), &kSyntaxInfo},
    {definitionKind(ZKScriptDefinitionKind::Group), &kGroupInfo},
    {definitionKind(ZKScriptDefinitionKind::ContextVariable), &kContextVariableInfo},
    {},
};
constexpr ZKPickleVariantTable kDefinitionTable = {offsetof(Definition, kind), kDefinitionVariants};

constexpr ZKPickleField kPositionFields[] = {
    ZK_PICKLE_FIELD(UInt32, ZKScriptPosition, address),
    ZK_PICKLE_FIELD(UInt32, ZKScriptPosition, file),
    ZK_PICKLE_FIELD(UInt32, ZKScriptPosition, line),
    {},
};
constexpr ZKPickleInfo kPositionInfo = {sizeof(ZKScriptPosition), kPositionFields};

using Module = ZKScriptModuleRecord;

// Moving, adding or removing a line here changes the file format. Types and definitions are
// variant arrays, whose elements are reached through pointers and laid out by their own kind; the
// other record arrays have one fixed layout. Each array names its count member next to it, and the
// two must belong together.
constexpr ZKPickleField kModuleFields[] = {
    ZK_PICKLE_FIELD(Enum, Module, moduleKind),
    ZK_PICKLE_FIELD(Name, Module, name),
    ZK_PICKLE_ARRAY(RecordArray, Module, dependencies, dependencyCount, &kDependencyInfo),
    ZK_PICKLE_ARRAY(ValueArray, Module, values, valueCount, nullptr),
    ZK_PICKLE_ARRAY(VariantArray, Module, types, typeCount, &kTypeTable),
    ZK_PICKLE_ARRAY(RecordArray, Module, exports, exportCount, &kExportInfo),
    ZK_PICKLE_ARRAY(RecordArray, Module, imports, importCount, &kImportInfo),
    ZK_PICKLE_ARRAY(VariantArray, Module, definitions, definitionCount, &kDefinitionTable),
    ZK_PICKLE_ARRAY(ByteArray, Module, bytecode, bytecodeSize, nullptr),
    ZK_PICKLE_ARRAY(NameArray, Module, definitionNames, definitionNameCount, nullptr),
    ZK_PICKLE_ARRAY(NameArray, Module, sourceFiles, sourceFileCount, nullptr),
    ZK_PICKLE_ARRAY(RecordArray, Module, positions, positionCount, &kPositionInfo),
    {},
};

} // namespace

// Stands outside the unnamed namespace because other sources use it: destroyModule passes it to
// ZKPickleRelease to give up what the record holds. Anything kept in the record but absent from
// these tables has to be released separately beforehand.
const ZKPickleInfo kZKScriptModuleRecordInfo = {sizeof(ZKScriptModuleRecord), kModuleFields};
