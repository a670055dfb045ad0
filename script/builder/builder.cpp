// The module builder's records: dependencies, constants, types, definitions, exports and imports, and the writing of
// the module file.
#include "foundation/array.h"
#include "foundation/name.h"
#include "foundation/number.h"
#include "foundation/proper_list.h"
#include "foundation/stream.h"
#include "foundation/string.h"
#include "script/builder/builder_state.h"

#include <algorithm>

namespace {

using Builder = ZKScriptModuleBuilder;
using Kind = ZKScriptDefinitionKind;

// Calls on a null or failed builder do nothing and leave their output arguments as they were, so a
// caller should set those beforehand. After the first failure a long run of calls can go on
// without checks and be judged once at the end.
bool usable(Builder* builder)
{
    return builder && builder->valid;
}

// A reserved slot that is still empty.
bool slotIsFree(Builder* builder, uint32_t slot)
{
    return slot < builder->definitions.size() && !builder->definitions[slot];
}

// Turns a reserved slot into a definition of the given kind and returns its record for the caller
// to complete. A slot out of range or already filled fails the builder, so a definition can't be
// overwritten. Use the returned pointer at once: adding definitions later may move the records.
ZKBuilderDefinition* fill(Builder* builder, uint32_t slot, Kind kind, ZKNameRef name)
{
    if (!usable(builder))
        return nullptr;
    if (!slotIsFree(builder, slot)) {
        builder->fail();
        return nullptr;
    }
    builder->definitions[slot].emplace();
    builder->definitions[slot]->kind = kind;
    // Groups pass a null name, which is stored as the empty name.
    builder->definitionNames[slot].assign(name ? name : kZKEmptyName);
    return &*builder->definitions[slot];
}

// Equal constants of different kinds, or integers and reals, stay apart.
bool sameConstant(ZKValueRef left, ZKValueRef right)
{
    if (ZKValueGetTypeCode(left) != ZKValueGetTypeCode(right))
        return false;
    // The type codes are equal by now, so if the left value is a number the right one is too, and
    // the cast holds.
    if (auto number = ZKValueAs<ZKNumberRef>(left);
        number && ZKNumberIsReal(number) != ZKNumberIsReal(ZKValueCast<ZKNumberRef>(right)))
        return false;
    return ZKValueIsEqualTo(left, right);
}

// Parameter names are left out of the comparison. Two signatures that differ only in them share
// one type, which keeps the names it was first made with. The kind is compared, so a foreign
// handler type never merges with a script one.
bool sameHandlerType(const ZKBuilderType& left, const ZKBuilderType& right)
{
    if (left.kind != right.kind || left.returnType != right.returnType ||
        left.parameters.size() != right.parameters.size())
        return false;
    for (size_t index = 0; index < left.parameters.size(); ++index) {
        if (left.parameters[index].mode != right.parameters[index].mode ||
            left.parameters[index].type != right.parameters[index].type)
            return false;
    }
    return true;
}

// Here the field names do count, without regard to case, and so does their order: fields x, y and
// fields y, x make two types.
bool sameRecordType(const ZKBuilderType& left, const ZKBuilderType& right)
{
    if (left.kind != right.kind || left.baseType != right.baseType || left.fields.size() != right.fields.size())
        return false;
    for (size_t index = 0; index < left.fields.size(); ++index) {
        if (!ZKNameIsEqualToCaseless(left.fields[index].first, right.fields[index].first) ||
            left.fields[index].second != right.fields[index].second)
            return false;
    }
    return true;
}

// Returns the index of the first type that the predicate accepts, or appends the new one. Types
// are only added at the end, so an index handed out earlier keeps its meaning. The predicate must
// compare the kind as well as the fields that matter for it, since the search runs over types of
// every kind.
template <typename Same>
uint32_t findOrAddType(Builder* builder, ZKBuilderType type, Same same)
{
    for (uint32_t index = 0; index < builder->types.size(); ++index) {
        if (same(builder->types[index], type))
            return index;
    }
    builder->types.push_back(std::move(type));
    return static_cast<uint32_t>(builder->types.size() - 1);
}

// Equal constants share one index. With 5 and "a" stored at 0 and 1, adding 5 again gives 0 and
// adding "b" gives 2. The value is retained only when it is new; on a match the stored one is kept
// and the caller's is left alone.
void addConstant(Builder* builder, ZKValueRef value, uint32_t& index)
{
    for (uint32_t existing = 0; existing < builder->values.size(); ++existing) {
        if (sameConstant(builder->values[existing], value)) {
            index = existing;
            return;
        }
    }
    builder->values.push_back(ZKRef<ZKValueRef>::retain(value));
    index = static_cast<uint32_t>(builder->values.size() - 1);
}

} // namespace

// The caller owns the new builder. Whatever the reference held before is overwritten without being
// looked at.
void ZKScriptBeginModule(ZKScriptModuleKind kind, ZKNameRef name, ZKScriptModuleBuilder*& builder)
{
    builder = new ZKScriptModuleBuilder();
    builder->kind = kind;
    builder->name.assign(name);
}

bool ZKScriptIsBuilderValid(ZKScriptModuleBuilder* builder)
{
    return usable(builder);
}

// The first spelling of a name is the one kept; a later one that differs only in case gets the
// same index.
void ZKScriptAddDependencyToModule(Builder* builder, ZKNameRef name, uint32_t& index)
{
    if (!usable(builder))
        return;
    for (uint32_t existing = 0; existing < builder->dependencies.size(); ++existing) {
        if (ZKNameIsEqualToCaseless(builder->dependencies[existing], name)) {
            index = existing;
            return;
        }
    }
    builder->dependencies.push_back(ZKRef<ZKNameRef>::retain(name));
    index = static_cast<uint32_t>(builder->dependencies.size() - 1);
}

// definitions and definitionNames run in parallel, one entry for each slot, so both must grow
// together. The empty optional marks the slot as reserved but not filled, which is what fill looks
// for.
void ZKScriptAddDefinitionToModule(Builder* builder, uint32_t& index)
{
    if (!usable(builder))
        return;
    builder->definitions.emplace_back();
    builder->definitionNames.push_back(ZKRef<ZKNameRef>::retain(kZKEmptyName));
    index = static_cast<uint32_t>(builder->definitions.size() - 1);
}

void ZKScriptAddExportToModule(Builder* builder, uint32_t definition)
{
    if (!usable(builder))
        return;
    if (definition >= builder->definitions.size() || !builder->definitions[definition]) {
        builder->fail();
        return;
    }
    // The name is taken from the slot as it stands now, which is one more reason why the
    // definition has to be filled before it is exported.
    builder->exports.emplace_back(builder->definitionNames[definition], definition);
    // Exporting a type also makes sure that the type table has an entry referring to the
    // definition. The index isn't needed here, and an entry that exists already is reused.
    if (builder->definitions[definition]->kind == Kind::Type) {
        uint32_t type = 0;
        ZKScriptAddDefinedTypeToModule(builder, definition, type);
    }
}

void ZKScriptAddImportToModule(Builder* builder, uint32_t dependency, ZKNameRef name, uint32_t kind,
                               uint32_t& definition)
{
    if (!usable(builder))
        return;
    if (dependency >= builder->dependencies.size() || kind >= kZKScriptDefinitionKindLimit) {
        builder->fail();
        return;
    }
    // The search goes through the definitions and not the imports, because the caller needs a
    // definition index. An external definition's index field leads to its import record.
    for (uint32_t index = 0; index < builder->definitions.size(); ++index) {
        const auto& existing = builder->definitions[index];
        if (!existing || existing->kind != Kind::External)
            continue;
        const ZKBuilderImport& imported = builder->imports[existing->index];
        if (imported.module == dependency && imported.kind == kind && ZKNameIsEqualToCaseless(imported.name, name)) {
            definition = index;
            return;
        }
    }
    // The import record goes in first, so that its position, the new size less one, can be written
    // into the definition.
    builder->imports.push_back({dependency, kind, ZKRef<ZKNameRef>::retain(name)});
    ZKScriptAddDefinitionToModule(builder, definition);
    // fill can't return null here: the builder was found usable above, and the slot has only just
    // been added and is still empty.
    fill(builder, definition, Kind::External, name)->index = static_cast<uint32_t>(builder->imports.size() - 1);
}

void ZKScriptAddValueToModule(Builder* builder, ZKValueRef value, uint32_t& index)
{
    if (usable(builder))
        addConstant(builder, value, index);
}

// One list is built at a time, and its elements are constants already in the module. To nest a
// list, finish the inner one first and pass its index as an element of the outer.
void ZKScriptBeginListValueInModule(Builder* builder)
{
    if (usable(builder) && !ZKProperListCreateMutable(builder->currentList.out()))
        builder->fail();
}

void ZKScriptContinueListValueInModule(Builder* builder, uint32_t value)
{
    if (!usable(builder))
        return;
    // The tests run left to right, so the index is known to be in range before the element is
    // read.
    if (!builder->currentList || value >= builder->values.size() ||
        !ZKProperListPushElementOntoBack(builder->currentList, builder->values[value]))
        builder->fail();
}

void ZKScriptEndListValueInModule(Builder* builder, uint32_t& index)
{
    ZKRef<ZKProperListRef> list;
    if (!usable(builder))
        return;
    // release gives the mutable list up to the copying call and leaves currentList empty, so a
    // second End without a new Begin fails the builder.
    if (!builder->currentList || !ZKProperListCopyAndRelease(builder->currentList.release(), list.out())) {
        builder->fail();
        return;
    }
    // The finished list is treated like other constants, so one equal to an earlier list gets that
    // list's index.
    addConstant(builder, list, index);
}

void ZKScriptBeginArrayValueInModule(Builder* builder)
{
    if (usable(builder) && !ZKArrayCreateMutable(builder->currentArray.out()))
        builder->fail();
}

// Both arguments are constant indices. The key must refer to a string, from which a name is made,
// and keys are matched without regard to case.
void ZKScriptContinueArrayValueInModule(Builder* builder, uint32_t key, uint32_t value)
{
    if (!usable(builder))
        return;
    ZKRef<ZKNameRef> name;
    // An index out of range and a constant that isn't a string both give null here, so the one
    // test below covers the two cases.
    auto string = key < builder->values.size() ? ZKValueAs<ZKStringRef>(builder->values[key]) : nullptr;
    if (!builder->currentArray || !string || value >= builder->values.size() || !ZKNameCreate(string, name.out()) ||
        !ZKArrayStoreValue(builder->currentArray, ZKKeyCase::Insensitive, name, builder->values[value]))
        builder->fail();
}

void ZKScriptEndArrayValueInModule(Builder* builder, uint32_t& index)
{
    ZKRef<ZKArrayRef> array;
    if (!usable(builder))
        return;
    if (!builder->currentArray || !ZKArrayCopyAndRelease(builder->currentArray.release(), array.out())) {
        builder->fail();
        return;
    }
    addConstant(builder, array, index);
}

// The entry refers to the definition by index and keeps the default kind of ZKBuilderType. The
// definition is not looked up, so this can be called while its slot is still empty.
void ZKScriptAddDefinedTypeToModule(Builder* builder, uint32_t definition, uint32_t& index)
{
    if (!usable(builder))
        return;
    ZKBuilderType type;
    type.index = definition;
    index = findOrAddType(builder, std::move(type), [](const ZKBuilderType& left, const ZKBuilderType& right) {
        return left.kind == right.kind && left.index == right.index;
    });
}

void ZKScriptAddForeignTypeToModule(Builder* builder, ZKStringRef binding, uint32_t& index)
{
    if (!usable(builder))
        return;
    ZKBuilderType type;
    type.kind = ZKScriptTypeKind::Foreign;
    type.binding.assign(binding);
    index = findOrAddType(builder, std::move(type), [](const ZKBuilderType& left, const ZKBuilderType& right) {
        return left.kind == right.kind && ZKStringIsEqualTo(left.binding, right.binding, kZKStringOptionCompareExact);
    });
}

void ZKScriptAddOptionalTypeToModule(Builder* builder, uint32_t type, uint32_t& index)
{
    if (!usable(builder))
        return;
    if (type >= builder->types.size()) {
        builder->fail();
        return;
    }
    // An optional of an optional is the same type. If type 4 is the optional of type 2, asking for
    // the optional of 4 gives 4 back, and asking again for that of 2 also gives 4.
    if (builder->types[type].kind == ZKScriptTypeKind::Optional) {
        index = type;
        return;
    }
    ZKBuilderType optional;
    optional.kind = ZKScriptTypeKind::Optional;
    optional.index = type;
    index = findOrAddType(builder, std::move(optional), [](const ZKBuilderType& left, const ZKBuilderType& right) {
        return left.kind == right.kind && left.index == right.index;
    });
}

static void beginHandlerType(Builder* builder, ZKScriptTypeKind kind, uint32_t returnType)
{
    if (!usable(builder))
        return;
    // Handler and record types share currentType, so beginning either one discards a type that was
    // not ended.
    builder->currentType.emplace();
    builder->currentType->kind = kind;
    builder->currentType->returnType = returnType;
}

void ZKScriptBeginHandlerTypeInModule(Builder* builder, uint32_t returnType)
{
    beginHandlerType(builder, ZKScriptTypeKind::Handler, returnType);
}

void ZKScriptBeginForeignHandlerTypeInModule(Builder* builder, uint32_t returnType)
{
    beginHandlerType(builder, ZKScriptTypeKind::ForeignHandler, returnType);
}

void ZKScriptContinueHandlerTypeInModule(Builder* builder, ZKScriptParameterMode mode, ZKNameRef name, uint32_t type)
{
    if (!usable(builder))
        return;
    if (!builder->currentType) {
        builder->fail();
        return;
    }
    // Modes and types are kept apart from the names in two lists that grow together, so a
    // parameter has the same position in both.
    builder->currentType->parameters.push_back({static_cast<uint32_t>(mode), type});
    builder->currentType->parameterNames.push_back(ZKRef<ZKNameRef>::retain(name ? name : kZKEmptyName));
}

void ZKScriptEndHandlerTypeInModule(Builder* builder, uint32_t& index)
{
    if (!usable(builder))
        return;
    if (!builder->currentType) {
        builder->fail();
        return;
    }
    index = findOrAddType(builder, std::move(*builder->currentType), sameHandlerType);
    // Moving from the type leaves the optional engaged. Without the reset, a Continue after End
    // would be accepted and add to the emptied type.
    builder->currentType.reset();
}

void ZKScriptBeginRecordTypeInModule(Builder* builder, uint32_t baseType)
{
    if (!usable(builder))
        return;
    builder->currentType.emplace();
    builder->currentType->kind = ZKScriptTypeKind::Record;
    builder->currentType->baseType = baseType;
}

void ZKScriptContinueRecordTypeInModule(Builder* builder, ZKNameRef name, uint32_t type)
{
    if (!usable(builder))
        return;
    if (!builder->currentType) {
        builder->fail();
        return;
    }
    // Fields are kept in the order they are added.
    builder->currentType->fields.emplace_back(ZKRef<ZKNameRef>::retain(name), type);
}

void ZKScriptEndRecordTypeInModule(Builder* builder, uint32_t& index)
{
    if (!usable(builder))
        return;
    if (!builder->currentType) {
        builder->fail();
        return;
    }
    index = findOrAddType(builder, std::move(*builder->currentType), sameRecordType);
    builder->currentType.reset();
}

// The definition points to the type it names, while a defined type points back to a definition. If
// definition 2 names type 0, adding the defined type for 2 makes a separate entry, say type 1,
// whose index is 2.
void ZKScriptAddTypeToModule(Builder* builder, ZKNameRef name, uint32_t type, uint32_t slot)
{
    if (ZKBuilderDefinition* definition = fill(builder, slot, Kind::Type, name))
        definition->type = type;
}

void ZKScriptAddConstantToModule(Builder* builder, ZKNameRef name, uint32_t value, uint32_t slot)
{
    if (ZKBuilderDefinition* definition = fill(builder, slot, Kind::Constant, name))
        definition->value = value;
}

void ZKScriptAddVariableToModule(Builder* builder, ZKNameRef name, uint32_t type, uint32_t slot)
{
    if (ZKBuilderDefinition* definition = fill(builder, slot, Kind::Variable, name))
        definition->type = type;
}

// The default value is the index of a constant in the module, kept in the same field that a
// constant definition uses.
void ZKScriptAddContextVariableToModule(Builder* builder, ZKNameRef name, uint32_t type, uint32_t defaultValue,
                                        uint32_t slot)
{
    if (ZKBuilderDefinition* definition = fill(builder, slot, Kind::ContextVariable, name)) {
        definition->type = type;
        definition->value = defaultValue;
    }
}

void ZKScriptAddForeignHandlerToModule(Builder* builder, ZKNameRef name, uint32_t signature, ZKStringRef binding,
                                       uint32_t slot)
{
    if (ZKBuilderDefinition* definition = fill(builder, slot, Kind::ForeignHandler, name)) {
        definition->type = signature;
        definition->binding.assign(binding);
    }
}

void ZKScriptAddEventToModule(Builder* builder, ZKNameRef name, uint32_t signature, uint32_t slot)
{
    if (ZKBuilderDefinition* definition = fill(builder, slot, Kind::Event, name))
        definition->type = signature;
}

// The addition is unsigned and wraps: an index of 0 is stored as 1, and UINT32_MAX becomes 0.
// Whoever reads the fields has to take the one off again.
void ZKScriptAddPropertyToModule(Builder* builder, ZKNameRef name, uint32_t getter, uint32_t setter, uint32_t slot)
{
    if (ZKBuilderDefinition* definition = fill(builder, slot, Kind::Property, name)) {
        // Stored plus one, so that none becomes 0.
        definition->getter = getter + 1;
        definition->setter = setter + 1;
    }
}

void ZKScriptBeginDefinitionGroupInModule(Builder* builder)
{
    if (usable(builder))
        builder->currentGroup.emplace();
}

void ZKScriptContinueDefinitionGroupInModule(Builder* builder, uint32_t handler)
{
    if (!usable(builder))
        return;
    if (!builder->currentGroup) {
        builder->fail();
        return;
    }
    // A handler that is already in the group is skipped, so adding 4, 6 and 4 leaves 4 and 6 in
    // the order of their first appearance.
    if (std::find(builder->currentGroup->begin(), builder->currentGroup->end(), handler) ==
        builder->currentGroup->end())
        builder->currentGroup->push_back(handler);
}

void ZKScriptEndDefinitionGroupInModule(Builder* builder, uint32_t& index)
{
    if (!usable(builder))
        return;
    if (!builder->currentGroup) {
        builder->fail();
        return;
    }
    // The group is closed before the search, so it ends whether an equal group is found or a new
    // definition is added.
    std::vector<uint32_t> handlers = std::move(*builder->currentGroup);
    builder->currentGroup.reset();
    for (uint32_t existing = 0; existing < builder->definitions.size(); ++existing) {
        const auto& definition = builder->definitions[existing];
        // The lists must match in order as well as content. A slot that is reserved but not filled
        // is passed over by the first test.
        if (definition && definition->kind == Kind::Group && definition->handlers == handlers) {
            index = existing;
            return;
        }
    }
    ZKScriptAddDefinitionToModule(builder, index);
    // The slot was added by the line above, so fill finds it free and returns its record.
    fill(builder, index, Kind::Group, nullptr)->handlers = std::move(handlers);
}

void ZKScriptBeginSyntaxInModule(Builder* builder, ZKNameRef name, uint32_t slot)
{
    // The open syntax is remembered by slot number and not by pointer, so it stays right if the
    // definitions move as more are added. When fill refuses the slot, currentSyntax is left
    // unchanged.
    if (fill(builder, slot, Kind::Syntax, name))
        builder->currentSyntax = slot;
}

// Finds the method that new arguments belong to, the last one begun in the open syntax. Adding an
// argument with no syntax open, or before its first method, fails the builder, and the null
// returned tells the caller to add nothing.
static ZKBuilderMethod* lastMethod(Builder* builder)
{
    if (!usable(builder))
        return nullptr;
    if (!builder->currentSyntax || builder->definitions[*builder->currentSyntax]->methods.empty()) {
        builder->fail();
        return nullptr;
    }
    return &builder->definitions[*builder->currentSyntax]->methods.back();
}

void ZKScriptBeginSyntaxMethodInModule(Builder* builder, uint32_t handler)
{
    if (!usable(builder))
        return;
    if (!builder->currentSyntax) {
        builder->fail();
        return;
    }
    // The new method starts with no arguments and becomes the one that lastMethod returns. Methods
    // stay in the order they were begun.
    builder->definitions[*builder->currentSyntax]->methods.push_back({handler, {}});
}

void ZKScriptAddSyntaxArgumentToModule(Builder* builder, uint32_t argument)
{
    if (ZKBuilderMethod* method = lastMethod(builder))
        method->arguments.push_back(2 * argument + 2);
}

void ZKScriptAddSyntaxConstantArgumentToModule(Builder* builder, ZKValueRef value)
{
    if (ZKBuilderMethod* method = lastMethod(builder)) {
        uint32_t index = 0;
        // This may grow the list of constants but doesn't touch the methods, so the pointer from
        // lastMethod still holds afterwards.
        addConstant(builder, value, index);
        method->arguments.push_back(2 * index + 4);
    }
}

void ZKScriptAddSyntaxInputArgumentToModule(Builder* builder, uint32_t argument)
{
    if (ZKBuilderMethod* method = lastMethod(builder))
        method->arguments.push_back(4 * argument);
}

void ZKScriptAddIndexedSyntaxArgumentToModule(Builder* builder, uint32_t argument, uint32_t index)
{
    if (ZKBuilderMethod* method = lastMethod(builder))
        method->arguments.push_back(16 * argument + 4 * (index % 4) + 2);
}

// There is no state to close for a method; this only checks that a syntax is open. The method
// stays the target for arguments until another begins or the syntax ends.
void ZKScriptEndSyntaxMethodInModule(Builder* builder)
{
    if (usable(builder) && !builder->currentSyntax)
        builder->fail();
}

void ZKScriptEndSyntaxInModule(Builder* builder)
{
    if (!usable(builder))
        return;
    if (!builder->currentSyntax)
        builder->fail();
    // From here on, argument and method calls fail until another syntax is begun. Resetting an
    // optional that is already empty does nothing, so the failing path can run through it too.
    builder->currentSyntax.reset();
}
