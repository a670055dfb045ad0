// A small assembler over the module builder: names instead of slots, labels for jumps, and one call for each
// instruction.
#include "script/builder/assembler.h"

#include "foundation/data.h"
#include "foundation/name.h"
#include "foundation/number.h"
#include "foundation/stream.h"
#include "foundation/string.h"

#include <cstdlib>

namespace {

// The begin function decides between a script handler type and a foreign one; the steps after it
// are the same for both. The name made for a parameter is released at the end of its pass, which
// works because the builder retains a reference of its own. When a name can't be made the empty
// name is used, so the parameter itself is still added and the count stays right.
template <typename Emit>
uint32_t handlerTypeOf(ZKScriptModuleBuilder* builder, uint32_t returnType,
                       std::span<const ZKScriptAssembler::Parameter> parameters, Emit begin)
{
    begin(builder, returnType);
    for (const auto& parameter : parameters) {
        ZKRef<ZKNameRef> name;
        ZKNameCreateWithNativeChars(parameter.name, name.out());
        ZKScriptContinueHandlerTypeInModule(builder, parameter.mode, name ? name.get() : kZKEmptyName, parameter.type);
    }
    // End leaves the index untouched when the builder refuses the type, so the 0 set here is what
    // the caller then gets.
    uint32_t index = 0;
    ZKScriptEndHandlerTypeInModule(builder, index);
    return index;
}

} // namespace

// This object owns the new builder until finish hands it on. The call to name works here because
// members are constructed before the constructor body runs.
ZKScriptAssembler::ZKScriptAssembler(ZKScriptModuleKind kind, std::string_view moduleName)
{
    ZKScriptBeginModule(kind, name(moduleName), m_builder);
}

// finish leaves m_builder null, so a builder is ended once, either there or here.
ZKScriptAssembler::~ZKScriptAssembler()
{
    // A builder that was never ended is freed by ending it into nothing.
    if (m_builder)
        ZKScriptEndModule(m_builder, nullptr);
}

// The methods that return an index start it at 0 and return that 0 when the builder refuses the
// call, which looks just like a real index. Test here after a run of calls to tell the two apart.
// The answer is also false once finish has taken the builder, because the pointer is then null.
bool ZKScriptAssembler::isValid() const
{
    return ZKScriptIsBuilderValid(m_builder);
}

// The returned reference is borrowed: m_names owns it until the assembler is destroyed, so callers
// pass it on without releasing it. Each successful call adds an entry, even for text seen before.
ZKNameRef ZKScriptAssembler::name(std::string_view text)
{
    ZKRef<ZKNameRef> made;
    if (!ZKNameCreateWithNativeChars(text, made.out()))
        return kZKEmptyName;
    m_names.push_back(std::move(made));
    return m_names.back();
}

// The builder compares dependency names without regard to case, so asking for "Counter" and then
// "counter" returns one index.
uint32_t ZKScriptAssembler::dependency(std::string_view dependencyName)
{
    uint32_t index = 0;
    ZKScriptAddDependencyToModule(m_builder, name(dependencyName), index);
    return index;
}

// The result is a definition index, and repeating the same import returns the same one. The kind
// is part of the match, so one name imported as two kinds gets two definitions.
uint32_t ZKScriptAssembler::import(uint32_t dependency, std::string_view importName, ZKScriptDefinitionKind kind)
{
    uint32_t index = 0;
    ZKScriptAddImportToModule(m_builder, dependency, name(importName), static_cast<uint32_t>(kind), index);
    return index;
}

// Definitions and types are numbered separately. import returns a definition index and definedType
// turns it into a type index; using the first where a type is expected would refer to some
// unrelated type.
uint32_t ZKScriptAssembler::importType(uint32_t dependency, std::string_view typeName)
{
    return definedType(import(dependency, typeName, ZKScriptDefinitionKind::Type));
}

// Reserves an empty slot. It has to be filled through the builder before it is exported, and the
// naming methods below can't fill it, since they reserve slots of their own.
uint32_t ZKScriptAssembler::definition()
{
    uint32_t index = 0;
    ZKScriptAddDefinitionToModule(m_builder, index);
    return index;
}

void ZKScriptAssembler::exportDefinition(uint32_t definition)
{
    ZKScriptAddExportToModule(m_builder, definition);
}

uint32_t ZKScriptAssembler::value(ZKValueRef constant)
{
    uint32_t index = 0;
    ZKScriptAddValueToModule(m_builder, constant, index);
    return index;
}

// The length is passed along, so the text needs no terminating null. The local reference is
// dropped on return, after the builder has retained the value.
uint32_t ZKScriptAssembler::string(std::string_view text)
{
    ZKRef<ZKStringRef> made;
    ZKStringCreateWithNativeChars(reinterpret_cast<const ZKNativeChar*>(text.data()),
                                  static_cast<uint32_t>(text.size()), made.out());
    return value(made.getOr(kZKEmptyString));
}

uint32_t ZKScriptAssembler::integer(int32_t number)
{
    ZKRef<ZKNumberRef> made;
    ZKNumberCreateWithInteger(number, made.out());
    return value(made.getOr(kZKZero));
}

// Reals and integers are separate constants even when equal: integer(2) and real(2.0) return
// different indices, while a second integer(2) returns the first one again.
uint32_t ZKScriptAssembler::real(double number)
{
    ZKRef<ZKNumberRef> made;
    ZKNumberCreateWithReal(number, made.out());
    return value(made.getOr(kZKZero));
}

// Bindings are compared exactly, so unlike names, two that differ in case make two types.
uint32_t ZKScriptAssembler::foreignType(std::string_view binding)
{
    ZKRef<ZKStringRef> text;
    ZKStringCreateWithNativeChars(reinterpret_cast<const ZKNativeChar*>(binding.data()),
                                  static_cast<uint32_t>(binding.size()), text.out());
    uint32_t index = 0;
    ZKScriptAddForeignTypeToModule(m_builder, text.getOr(kZKEmptyString), index);
    return index;
}

uint32_t ZKScriptAssembler::optional(uint32_t type)
{
    uint32_t index = 0;
    ZKScriptAddOptionalTypeToModule(m_builder, type, index);
    return index;
}

uint32_t ZKScriptAssembler::definedType(uint32_t definition)
{
    uint32_t index = 0;
    ZKScriptAddDefinedTypeToModule(m_builder, definition, index);
    return index;
}

// The span looks into the list's own storage, which lasts until the caller's full expression ends.
// The overload it forwards to must therefore use it up before returning and not keep it.
uint32_t ZKScriptAssembler::handlerType(uint32_t returnType, std::initializer_list<Parameter> parameters)
{
    return handlerType(returnType, std::span<const Parameter>(parameters.begin(), parameters.size()));
}

uint32_t ZKScriptAssembler::handlerType(uint32_t returnType, std::span<const Parameter> parameters)
{
    const uint32_t type = handlerTypeOf(m_builder, returnType, parameters, ZKScriptBeginHandlerTypeInModule);
    // beginHandler needs this count to give the parameters their registers. Making an equal
    // signature twice records its type index twice, but with the same count both times, because
    // the builder merges handler types only when their parameter lists have equal length.
    m_parameterCounts.emplace_back(type, static_cast<uint32_t>(parameters.size()));
    return type;
}

uint32_t ZKScriptAssembler::foreignHandlerType(uint32_t returnType, std::initializer_list<Parameter> parameters)
{
    return foreignHandlerType(returnType, std::span<const Parameter>(parameters.begin(), parameters.size()));
}

// No parameter count is recorded, so a type made here is not one for beginHandler, which would
// find no entry for it and add no parameters.
uint32_t ZKScriptAssembler::foreignHandlerType(uint32_t returnType, std::span<const Parameter> parameters)
{
    return handlerTypeOf(m_builder, returnType, parameters, ZKScriptBeginForeignHandlerTypeInModule);
}

// The builder holds one unfinished type at a time. The field types are passed as finished indices,
// so nothing begins another type between Begin and End and replaces this one.
uint32_t ZKScriptAssembler::recordType(uint32_t baseType,
                                       std::initializer_list<std::pair<std::string_view, uint32_t>> fields)
{
    ZKScriptBeginRecordTypeInModule(m_builder, baseType);
    for (const auto& [fieldName, type] : fields)
        ZKScriptContinueRecordTypeInModule(m_builder, name(fieldName), type);
    uint32_t index = 0;
    ZKScriptEndRecordTypeInModule(m_builder, index);
    return index;
}

// define reserves the slot, runs the lambda and then exports. The lambda is called before define
// returns and isn't kept, so it can capture the arguments by reference.
uint32_t ZKScriptAssembler::typeDefinition(std::string_view typeName, uint32_t type, ZKScriptVisibility visibility)
{
    return define(visibility, [&](uint32_t slot) { ZKScriptAddTypeToModule(m_builder, name(typeName), type, slot); });
}

// constantValue is the index of a constant, not the constant itself: if integer(7) returned 3,
// pass 3 here.
uint32_t ZKScriptAssembler::constant(std::string_view constantName, uint32_t constantValue,
                                     ZKScriptVisibility visibility)
{
    return define(visibility, [&](uint32_t slot) {
        ZKScriptAddConstantToModule(m_builder, name(constantName), constantValue, slot);
    });
}

uint32_t ZKScriptAssembler::variable(std::string_view variableName, uint32_t type, ZKScriptVisibility visibility)
{
    return define(visibility,
                  [&](uint32_t slot) { ZKScriptAddVariableToModule(m_builder, name(variableName), type, slot); });
}

uint32_t ZKScriptAssembler::contextVariable(std::string_view variableName, uint32_t type, uint32_t defaultValue,
                                            ZKScriptVisibility visibility)
{
    return define(visibility, [&](uint32_t slot) {
        ZKScriptAddContextVariableToModule(m_builder, name(variableName), type, defaultValue, slot);
    });
}

uint32_t ZKScriptAssembler::foreignHandler(std::string_view handlerName, uint32_t signature, std::string_view binding,
                                           ZKScriptVisibility visibility)
{
    // Held outside the lambda so that the string is still alive when define calls it.
    ZKRef<ZKStringRef> text;
    ZKStringCreateWithNativeChars(reinterpret_cast<const ZKNativeChar*>(binding.data()),
                                  static_cast<uint32_t>(binding.size()), text.out());
    return define(visibility, [&](uint32_t slot) {
        ZKScriptAddForeignHandlerToModule(m_builder, name(handlerName), signature, text.getOr(kZKEmptyString), slot);
    });
}

uint32_t ZKScriptAssembler::event(std::string_view eventName, uint32_t signature, ZKScriptVisibility visibility)
{
    return define(visibility,
                  [&](uint32_t slot) { ZKScriptAddEventToModule(m_builder, name(eventName), signature, slot); });
}

uint32_t ZKScriptAssembler::property(std::string_view propertyName, uint32_t getter, uint32_t setter,
                                     ZKScriptVisibility visibility)
{
    return define(visibility, [&](uint32_t slot) {
        ZKScriptAddPropertyToModule(m_builder, name(propertyName), getter, setter, slot);
    });
}

// A group has no name and is not exported here. The index may belong to an earlier group: {4, 6,
// 4} and {4, 6} give the same one, because repeats are dropped, but {6, 4} gives another, because
// order counts.
uint32_t ZKScriptAssembler::group(std::initializer_list<uint32_t> handlers)
{
    ZKScriptBeginDefinitionGroupInModule(m_builder);
    for (const uint32_t handler : handlers)
        ZKScriptContinueDefinitionGroupInModule(m_builder, handler);
    uint32_t index = 0;
    ZKScriptEndDefinitionGroupInModule(m_builder, index);
    return index;
}

uint32_t ZKScriptAssembler::syntax(std::string_view syntaxName, uint32_t handler, uint32_t argumentCount,
                                   ZKScriptVisibility visibility)
{
    const uint32_t slot = definition();
    ZKScriptBeginSyntaxInModule(m_builder, name(syntaxName), slot);
    ZKScriptBeginSyntaxMethodInModule(m_builder, handler);
    // An argumentCount of 3 adds arguments 0, 1 and 2, in that order; a count of 0 leaves the
    // method without arguments.
    for (uint32_t argument = 0; argument < argumentCount; ++argument)
        ZKScriptAddSyntaxInputArgumentToModule(m_builder, argument);
    ZKScriptEndSyntaxMethodInModule(m_builder);
    ZKScriptEndSyntaxInModule(m_builder);
    // The export has to come after the slot is filled, because the builder fails when asked to
    // export an empty one.
    if (visibility == ZKScriptVisibility::Exported)
        exportDefinition(slot);
    return slot;
}

// The signature must come from handlerType on this same assembler, since the parameters are found
// by looking it up in m_parameterCounts.
uint32_t ZKScriptAssembler::beginHandler(std::string_view handlerName, uint32_t signature,
                                         ZKScriptVisibility visibility, ZKScriptHandlerScope scope)
{
    const uint32_t slot = definition();
    ZKScriptBeginHandlerInModule(m_builder, scope, name(handlerName), signature, slot);
    // The parameters take the first registers, before any local.
    for (const auto& [type, count] : m_parameterCounts) {
        if (type != signature)
            continue;
        for (uint32_t parameter = 0; parameter < count; ++parameter) {
            uint32_t reg = 0;
            ZKScriptAddParameterToHandlerInModule(m_builder, kZKEmptyName, 0, reg);
        }
        // A signature made more than once has several entries. Without this break its parameters
        // would be added once for each entry, and the locals would land in later registers than
        // expected.
        break;
    }
    if (visibility == ZKScriptVisibility::Exported)
        exportDefinition(slot);
    return slot;
}

// Call this between beginHandler and endHandler. After a handler with two parameters, the first
// local takes the third register.
uint32_t ZKScriptAssembler::local(std::string_view localName, uint32_t type)
{
    uint32_t reg = 0;
    ZKScriptAddVariableToHandlerInModule(m_builder, name(localName), type, reg);
    return reg;
}

void ZKScriptAssembler::endHandler()
{
    ZKScriptEndHandlerInModule(m_builder);
}

// A label can be jumped to before its position is known. To skip a block, make a label, emit
// jumpIfFalse to it, emit the block, then call place.
uint32_t ZKScriptAssembler::label()
{
    uint32_t made = 0;
    ZKScriptDeferLabelForBytecodeInModule(m_builder, made);
    return made;
}

void ZKScriptAssembler::place(uint32_t label)
{
    ZKScriptResolveLabelForBytecodeInModule(m_builder, label);
}

void ZKScriptAssembler::position(std::string_view file, uint32_t line)
{
    // The file name goes through name, so every call stores one more entry in m_names, even when
    // the file is unchanged.
    ZKScriptEmitPositionInModule(m_builder, name(file), line);
}

void ZKScriptAssembler::jump(uint32_t label)
{
    ZKScriptEmitJumpInModule(m_builder, label);
}

void ZKScriptAssembler::jumpIfFalse(uint32_t reg, uint32_t label)
{
    ZKScriptEmitJumpIfFalseInModule(m_builder, reg, label);
}

void ZKScriptAssembler::jumpIfTrue(uint32_t reg, uint32_t label)
{
    ZKScriptEmitJumpIfTrueInModule(m_builder, reg, label);
}

void ZKScriptAssembler::assignConstant(uint32_t reg, uint32_t constantValue)
{
    ZKScriptEmitAssignConstantInModule(m_builder, reg, constantValue);
}

void ZKScriptAssembler::assign(uint32_t destination, uint32_t source)
{
    ZKScriptEmitAssignInModule(m_builder, destination, source);
}

void ZKScriptAssembler::ret(uint32_t reg)
{
    ZKScriptEmitReturnInModule(m_builder, reg);
}

void ZKScriptAssembler::ret()
{
    ZKScriptEmitReturnNothingInModule(m_builder);
}

void ZKScriptAssembler::invoke(uint32_t target, uint32_t result, std::initializer_list<uint32_t> arguments)
{
    invoke(target, result, std::span<const uint32_t>(arguments.begin(), arguments.size()));
}

// The arguments are passed on in the order given; an empty list gives a Begin followed directly by
// End.
void ZKScriptAssembler::invoke(uint32_t target, uint32_t result, std::span<const uint32_t> arguments)
{
    ZKScriptBeginInvokeInModule(m_builder, target, result);
    for (const uint32_t argument : arguments)
        ZKScriptContinueInvokeInModule(m_builder, argument);
    ZKScriptEndInvokeInModule(m_builder);
}

// Differs from invoke only in the Begin call; the arguments and the End are shared.
void ZKScriptAssembler::invokeIndirect(uint32_t handler, uint32_t result, std::initializer_list<uint32_t> arguments)
{
    ZKScriptBeginInvokeIndirectInModule(m_builder, handler, result);
    for (const uint32_t argument : arguments)
        ZKScriptContinueInvokeInModule(m_builder, argument);
    ZKScriptEndInvokeInModule(m_builder);
}

void ZKScriptAssembler::fetch(uint32_t reg, uint32_t target)
{
    ZKScriptEmitFetchInModule(m_builder, reg, target, 0);
}

void ZKScriptAssembler::store(uint32_t reg, uint32_t target)
{
    ZKScriptEmitStoreInModule(m_builder, reg, target, 0);
}

void ZKScriptAssembler::assignList(uint32_t reg, std::initializer_list<uint32_t> elements)
{
    assignList(reg, std::span<const uint32_t>(elements.begin(), elements.size()));
}

void ZKScriptAssembler::assignList(uint32_t reg, std::span<const uint32_t> elements)
{
    ZKScriptBeginAssignListInModule(m_builder, reg);
    for (const uint32_t element : elements)
        ZKScriptContinueAssignListInModule(m_builder, element);
    ZKScriptEndAssignListInModule(m_builder);
}

void ZKScriptAssembler::assignArray(uint32_t reg, std::initializer_list<uint32_t> keysAndValues)
{
    assignArray(reg, std::span<const uint32_t>(keysAndValues.begin(), keysAndValues.size()));
}

void ZKScriptAssembler::assignArray(uint32_t reg, std::span<const uint32_t> keysAndValues)
{
    ZKScriptBeginAssignArrayInModule(m_builder, reg);
    for (const uint32_t element : keysAndValues)
        ZKScriptContinueAssignArrayInModule(m_builder, element);
    ZKScriptEndAssignArrayInModule(m_builder);
}

// On false, result may not have been set. If the stream can't be created the builder is not
// touched, and the destructor still ends it.
bool ZKScriptAssembler::finish(ZKDataRef& result)
{
    ZKRef<ZKStreamRef> stream;
    // The exchange clears m_builder before ZKScriptEndModule runs, so whether that call succeeds
    // or not, the destructor won't end the same builder again.
    if (!ZKMemoryOutputStreamCreate(stream.out()) || !ZKScriptEndModule(std::exchange(m_builder, nullptr), stream))
        return false;
    void* bytes = nullptr;
    size_t size = 0;
    return ZKMemoryOutputStreamFinish(stream, bytes, size) &&
           ZKDataCreateWithBytesAndRelease(bytes, static_cast<uint32_t>(size), result);
}

// The module is created only if finish succeeds; otherwise result is left as it was. The written
// data is held just for the length of this call.
bool ZKScriptAssembler::load(ZKScriptModule*& result)
{
    ZKRef<ZKDataRef> data;
    return finish(data.out()) && ZKScriptCreateModuleFromData(data, result);
}
