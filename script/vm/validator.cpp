// Validation: every index of a module checked against what is there, every handler's code decoded to its end, every
// jump landing on an instruction of its own handler, and the slots of variables and context variables assigned.
#include "foundation/error.h"
#include "foundation/string.h"
#include "foundation/type_info.h"
#include "script/vm/bytecode.h"
#include "script/vm/module_checks.h"

#include <algorithm>

namespace {

using Op = ZKScriptBytecodeOp;
using Kind = ZKScriptDefinitionKind;

// Tests the range before it reads the table, so callers may pass an index straight from the
// module. Only a type that is itself a handler or foreign handler passes; a defined type that
// leads to one does not.
bool isHandlerType(const ZKScriptModuleRecord& record, uint32_t type)
{
    if (type >= record.typeCount)
        return false;
    const ZKScriptTypeKind kind = record.types[type]->typeKind();
    return kind == ZKScriptTypeKind::Handler || kind == ZKScriptTypeKind::ForeignHandler;
}

// The kind that a definition stands for: its own, or for an external one the kind that it imports.
Kind effectiveKind(const ZKScriptModuleRecord& record, const ZKScriptDefinition& definition)
{
    if (definition.definitionKind() != Kind::External)
        return definition.definitionKind();
    // An external definition whose import is not there stands for nothing; its own check refuses it.
    return definition.index < record.importCount ? static_cast<Kind>(record.imports[definition.index].kind)
                                                 : Kind::External;
}

// An imported type counts as well, since the kind is taken through effectiveKind.
bool isTypeDefinition(const ZKScriptModuleRecord& record, uint32_t index)
{
    return index < record.definitionCount && effectiveKind(record, *record.definitions[index]) == Kind::Type;
}

// Called for types in index order. A type may refer only to types below its own index, so no chain
// of types can form a cycle, and self being in range makes every accepted reference in range too.
// Type 3 may use types 0 to 2, while type 0 can only be foreign or defined by an external
// definition.
bool typeIsSound(const ZKScriptModuleRecord& record, uint32_t self)
{
    const ZKScriptType& type = *record.types[self];
    switch (type.typeKind()) {
    case ZKScriptTypeKind::Defined:
        // The definition's own type must come first, so that types resolve in index order.
        return isTypeDefinition(record, type.index) &&
               (record.definitions[type.index]->definitionKind() == Kind::External ||
                record.definitions[type.index]->type < self);
    // There is no other type to check here, but a foreign type needs its native binding in place
    // before it can be used.
    case ZKScriptTypeKind::Foreign:
        return type.binding != nullptr;
    case ZKScriptTypeKind::Optional:
        return type.index < self;
    case ZKScriptTypeKind::Record:
        return type.baseType < self && std::all_of(type.fields, type.fields + type.fieldCount,
                                                   [self](const ZKScriptField& field) { return field.type < self; });
    case ZKScriptTypeKind::Handler:
    case ZKScriptTypeKind::ForeignHandler:
        return type.returnType < self &&
               std::all_of(type.parameters, type.parameters + type.parameterCount,
                           [self](const ZKScriptParameter& parameter) { return parameter.type < self; });
    }
    // Reached when the stored kind matches none of the cases, and such a type is refused.
    return false;
}

// Handlers and foreign handlers count, whether they are the module's own or imported.
bool isCallable(const ZKScriptModuleRecord& record, uint32_t index)
{
    if (index >= record.definitionCount)
        return false;
    const Kind kind = effectiveKind(record, *record.definitions[index]);
    return kind == Kind::Handler || kind == Kind::ForeignHandler;
}

// Zero means that there is no accessor, and the rest count from one, which is why the upper bound
// is inclusive. With 5 definitions, 0 to 5 pass and 6 fails.
bool accessorIsSound(const ZKScriptModuleRecord& record, uint32_t accessor)
{
    return accessor == 0 || accessor <= record.definitionCount;
}

// Checks the definition's own kind, not the effective one: an external definition needs only its
// import, since its other fields are not consulted here.
bool definitionIsSound(const ZKScriptModuleRecord& record, const ZKScriptDefinition& definition)
{
    switch (definition.definitionKind()) {
    case Kind::External:
        return definition.index < record.importCount;
    case Kind::Type:
    case Kind::Variable:
        return definition.type < record.typeCount;
    case Kind::Constant:
        return definition.value < record.valueCount;
    // The code range is half open and must hold at least one byte, so a handler that ends exactly
    // at the end of the bytecode passes and an empty one fails. The decoding in HandlerValidator
    // starts from this range and does not test it again.
    case Kind::Handler:
        return isHandlerType(record, definition.type) &&
               std::all_of(definition.localTypes, definition.localTypes + definition.localTypeCount,
                           [&](uint32_t type) { return type < record.typeCount; }) &&
               definition.startAddress < definition.finishAddress && definition.finishAddress <= record.bytecodeSize;
    case Kind::ForeignHandler:
        return isHandlerType(record, definition.type) && definition.binding != nullptr;
    case Kind::Event:
        return isHandlerType(record, definition.type);
    case Kind::Property:
        return accessorIsSound(record, definition.getter) && accessorIsSound(record, definition.setter);
    case Kind::Syntax:
        return true;
    // Members may be imported handlers, so isCallable looks through external definitions.
    case Kind::Group:
        return std::all_of(definition.handlers, definition.handlers + definition.handlerCount,
                           [&](uint32_t handler) { return isCallable(record, handler); });
    case Kind::ContextVariable:
        return definition.type < record.typeCount && definition.value < record.valueCount;
    }
    return false;
}

// Runs on tables whose contents are still unchecked, so each check tests an index before following
// it. The type checks read definitions that have not been checked yet, which works because they
// look only at the kind and at the type index, and compare the latter with the type's own.
bool structureIsSound(const ZKScriptModuleRecord& record)
{
    for (uint32_t index = 0; index < record.importCount; ++index) {
        if (record.imports[index].module >= record.dependencyCount)
            return false;
    }
    for (uint32_t index = 0; index < record.exportCount; ++index) {
        if (record.exports[index].index >= record.definitionCount)
            return false;
    }
    for (uint32_t index = 0; index < record.typeCount; ++index) {
        if (!typeIsSound(record, index))
            return false;
    }
    for (uint32_t index = 0; index < record.definitionCount; ++index) {
        if (!definitionIsSound(record, *record.definitions[index]))
            return false;
    }
    return std::all_of(record.positions, record.positions + record.positionCount,
                       [&](const ZKScriptPosition& position) { return position.file < record.sourceFileCount; });
}

// How many operands an opcode takes, and which of them name registers.
bool operandCountIsValid(uint8_t opcode, uint32_t count)
{
    // The later checks read operands by position, so the counts here are what makes those reads
    // valid. AssignArray takes a target and then pairs, hence an odd count: 1 for an empty array,
    // 5 for two pairs. Return may come without a value.
    switch (static_cast<Op>(opcode)) {
    case Op::Jump:
        return count == 1;
    case Op::JumpIfFalse:
    case Op::JumpIfTrue:
    case Op::AssignConstant:
    case Op::Assign:
    case Op::Fetch:
    case Op::Store:
        return count == 2;
    case Op::Return:
        return count <= 1;
    case Op::Invoke:
    case Op::InvokeIndirect:
        return count >= 2;
    case Op::AssignList:
        return count >= 1;
    case Op::AssignArray:
        return count % 2 == 1;
    }
    return true;
}

// The operands from `first` on name registers; UINT32_MAX when none does.
uint32_t firstRegisterOperand(uint8_t opcode)
{
    switch (static_cast<Op>(opcode)) {
    case Op::Jump:
        return UINT32_MAX;
    case Op::Invoke:
        return 1;
    case Op::JumpIfFalse:
    case Op::JumpIfTrue:
    case Op::AssignConstant:
    case Op::Fetch:
    case Op::Store:
    case Op::Assign:
    case Op::Return:
    case Op::InvokeIndirect:
    case Op::AssignList:
    case Op::AssignArray:
        return 0;
    }
    return UINT32_MAX;
}

// One past the last operand that names a register, so it closes the range that
// firstRegisterOperand opens. JumpIfFalse gives 0 and 1: operand 0 is a register and operand 1 an
// offset. Invoke with 4 operands gives 1 and 4, leaving out the definition in operand 0.
uint32_t lastRegisterOperand(const ZKBytecodeInstruction& instruction)
{
    switch (static_cast<Op>(instruction.opcode)) {
    case Op::JumpIfFalse:
    case Op::JumpIfTrue:
    case Op::AssignConstant:
    case Op::Fetch:
    case Op::Store:
        return 1;
    default:
        return instruction.count;
    }
}

// The operands that are not registers: constants, definitions and jumps.
bool otherOperandsAreSound(const ZKScriptModuleRecord& record, const ZKBytecodeInstruction& instruction)
{
    // Must follow operandCountIsValid, which guarantees that the operands read here are present.
    switch (static_cast<Op>(instruction.opcode)) {
    case Op::AssignConstant:
        return instruction.operands[1] < record.valueCount;
    case Op::Fetch:
    case Op::Store:
        return instruction.operands[1] < record.definitionCount;
    case Op::Invoke:
        return instruction.operands[0] < record.definitionCount;
    default:
        return true;
    }
}

// The jump target of a jump instruction, or -1 for other instructions.
int64_t jumpTarget(const ZKBytecodeInstruction& instruction)
{
    // Offsets count from the start of the jump instruction itself, not from the one after it. A
    // jump at address 20 with a decoded offset of -8 leads to 12. The result is signed, so a jump
    // to before the start of the bytecode stays negative and matches no instruction.
    switch (static_cast<Op>(instruction.opcode)) {
    case Op::Jump:
        return instruction.address + ZKBytecodeDecodeOffset(instruction.operands[0]);
    case Op::JumpIfFalse:
    case Op::JumpIfTrue:
        return instruction.address + ZKBytecodeDecodeOffset(instruction.operands[1]);
    default:
        return -1;
    }
}

// Serves one handler and one call of validate, since the highest register only grows and is never
// reset. The record must have passed the structure check: the handler's type and code range are
// used here without another test.
class HandlerValidator {
public:
    HandlerValidator(const ZKScriptModuleRecord& record, const ZKScriptDefinition& handler)
        : m_record(record), m_handler(handler)
    {}

    // Decodes the code and answers the register count, or false.
    bool validate(uint32_t& registerCount)
    {
        std::vector<uint32_t> starts;
        std::vector<int64_t> targets;
        uint8_t lastOpcode = 0;
        ZKBytecodeInstruction instruction;
        // Decoding follows the instructions one after another rather than the flow of control, so
        // code that no jump reaches is checked too. The finish address bounds the decoder, which
        // keeps an instruction from reading operands out of the next handler's code.
        for (uint32_t address = m_handler.startAddress; address < m_handler.finishAddress; address = instruction.next) {
            if (!ZKBytecodeDecode(m_record.bytecode, address, m_handler.finishAddress, instruction) ||
                !instructionIsSound(instruction))
                return false;
            starts.push_back(address);
            // Depends on the three jumps having the lowest opcodes. Were another instruction
            // counted among them, its target of -1 would be found nowhere and the handler refused.
            if (instruction.opcode <= static_cast<uint8_t>(Op::JumpIfTrue))
                targets.push_back(jumpTarget(instruction));
            lastOpcode = instruction.opcode;
        }
        // Execution must not run off the end of the handler.
        if (lastOpcode != static_cast<uint8_t>(Op::Return) && lastOpcode != static_cast<uint8_t>(Op::Jump))
            return false;
        // Targets wait until the whole handler is decoded because a jump may lead forward. The
        // starts were collected in ascending order, as the binary search requires, and a target in
        // the middle of an instruction or in another handler is not among them.
        for (const int64_t target : targets) {
            if (!std::binary_search(starts.begin(), starts.end(), target))
                return false;
        }
        // The parameters and locals are added on top of the registers that the code names, so they
        // have room even when no instruction mentions them. With 2 parameters, 1 local and
        // register 5 as the highest named, the count is 6 + 2 + 1 = 9. The sum is made in 64 bits
        // so that large counts cannot wrap past the limit.
        const uint64_t parameters = m_record.types[m_handler.type]->parameterCount;
        const uint64_t count = m_highestRegister + parameters + m_handler.localTypeCount;
        if (count > kZKScriptMaxRegisters)
            return false;
        registerCount = static_cast<uint32_t>(count);
        return true;
    }

private:
    bool instructionIsSound(const ZKBytecodeInstruction& instruction)
    {
        if (!operandCountIsValid(instruction.opcode, instruction.count) ||
            !otherOperandsAreSound(m_record, instruction))
            return false;
        // The operand count has been checked by now, so the first register operand is present
        // whenever the loop below runs.
        const uint32_t first = firstRegisterOperand(instruction.opcode);
        if (first == UINT32_MAX || instruction.opcode > static_cast<uint8_t>(Op::AssignArray))
            return true;
        for (uint32_t index = first; index < lastRegisterOperand(instruction); ++index) {
            if (instruction.operands[index] >= kZKScriptMaxRegisters)
                return false;
            m_highestRegister = std::max<uint64_t>(m_highestRegister, instruction.operands[index] + 1ull);
        }
        return true;
    }

    const ZKScriptModuleRecord& m_record;
    const ZKScriptDefinition& m_handler;
    // One more than the highest register named so far, and 0 while none is named.
    uint64_t m_highestRegister = 0;
};

// The slot vector is shared by modules, and each entry holds the module that owns it or null when
// free. The lowest free slot is taken first: with entries A, null, B the new slot is 1, and with
// no null among three entries it is 3.
bool claimContextSlot(ZKScriptModule& module, ZKScriptDefinition& definition)
{
    std::vector<ZKScriptModule*>& slots = ZKScriptContextSlots();
    auto free = std::find(slots.begin(), slots.end(), nullptr);
    if (free == slots.end()) {
        slots.push_back(nullptr);
        // Found anew, because push_back may move the storage and leave the old iterator invalid.
        free = slots.end() - 1;
    }
    *free = &module;
    definition.slotIndex = static_cast<uint32_t>(free - slots.begin());
    return true;
}

// A register has a declared type whose unset value is an error when it resolves and is not optional.
bool needsValue(ZKTypeInfoRef type)
{
    ZKResolvedTypeInfo resolved;
    if (!type || !ZKTypeInfoResolve(type, resolved)) {
        // A type that does not resolve is no failure of validation, so the error raised by the
        // attempt is dropped.
        ZKErrorReset();
        return false;
    }
    return !resolved.isOptional;
}

// Needs the register count that HandlerValidator has just set, which leaves room for every
// parameter and local written here. Parameters take the first registers, locals follow, and the
// rest keep a null type. With 2 parameters, 1 local and 9 registers, registers 0 and 1 are
// parameters, 2 is the local, and 3 to 8 have no type and so never need a value.
void describeHandler(ZKScriptModule& module, ZKScriptDefinition& definition)
{
    ZKScriptHandlerInfo& info = module.handlerInfos[definition.selfIndex];
    info.signature = module.typeInfo(definition.type);
    const ZKScriptType& signature = *module.record.types[definition.type];
    info.parameterCount = signature.parameterCount;
    info.registerTypes.assign(definition.registerCount, nullptr);
    for (uint32_t index = 0; index < signature.parameterCount; ++index) {
        info.registerTypes[index] = module.typeInfo(signature.parameters[index].type);
        // Any mode other than In sets the flag, so parameters that go both ways count as well.
        info.hasOutParameters |= signature.parameters[index].mode != static_cast<uint32_t>(ZKScriptParameterMode::In);
    }
    for (uint32_t index = 0; index < definition.localTypeCount; ++index)
        info.registerTypes[signature.parameterCount + index] = module.typeInfo(definition.localTypes[index]);
    info.registerNeedsValue.resize(definition.registerCount);
    for (uint32_t index = 0; index < definition.registerCount; ++index)
        info.registerNeedsValue[index] = needsValue(info.registerTypes[index]);
}

// A foreign handler's types are resolved once; one that cannot be resolved yet is resolved at each call.
void describeForeignHandler(ZKScriptModule& module, ZKScriptDefinition& definition)
{
    ZKScriptHandlerInfo& info = module.handlerInfos[definition.selfIndex];
    info.signature = module.typeInfo(definition.type);
    info.parameterCount = ZKHandlerTypeInfoGetParameterCount(info.signature);
    info.resolvedParameters.resize(info.parameterCount);
    info.isResolved = ZKTypeInfoResolve(ZKHandlerTypeInfoGetReturnType(info.signature), info.resolvedReturn);
    // Stops at the first type that fails to resolve, so the resolved parameters are complete only
    // when isResolved is true.
    for (uint32_t index = 0; info.isResolved && index < info.parameterCount; ++index)
        info.isResolved =
            ZKTypeInfoResolve(ZKHandlerTypeInfoGetParameterType(info.signature, index), info.resolvedParameters[index]);
    if (!info.isResolved)
        ZKErrorReset();
}

} // namespace

bool ZKScriptThrowMalformed(const ZKScriptModule& module)
{
    return ZKErrorThrowGenericWithMessage(ZKSTR("%{name} is not valid - malformed bytecode"), "name",
                                          module.record.name, nullptr);
}

// Has to succeed before ZKScriptValidateModule is called, which follows the module's indices
// without checking them again.
bool ZKScriptCheckModuleStructure(const ZKScriptModule& module)
{
    return structureIsSound(module.record) || ZKScriptThrowMalformed(module);
}

bool ZKScriptValidateModule(ZKScriptModule* module)
{
    // A failed attempt may have assigned slots already; they are assigned again from the start.
    module->variableCount = 0;
    // The entries are set to null rather than erased, because other modules hold their slots as
    // positions in this vector.
    std::replace(ZKScriptContextSlots().begin(), ZKScriptContextSlots().end(), module,
                 static_cast<ZKScriptModule*>(nullptr));
    // Clears what an earlier attempt described and gives each definition an entry, including those
    // that leave it empty. The describing functions find theirs by selfIndex.
    module->handlerInfos.assign(module->record.definitionCount, {});
    for (uint32_t index = 0; index < module->record.definitionCount; ++index) {
        ZKScriptDefinition& definition = *module->record.definitions[index];
        switch (definition.definitionKind()) {
        case Kind::Variable:
            // Variables are numbered from 0 in the order of their definitions, so variableCount
            // ends as the number of slots that the module needs.
            definition.slotIndex = module->variableCount++;
            break;
        case Kind::ContextVariable:
            claimContextSlot(*module, definition);
            break;
        case Kind::Handler:
            // The register count is written straight into the definition, and only on success. The
            // handler is described after that, since the description is sized by it.
            if (!HandlerValidator(module->record, definition).validate(definition.registerCount))
                return ZKScriptThrowMalformed(*module);
            describeHandler(*module, definition);
            break;
        case Kind::ForeignHandler:
            describeForeignHandler(*module, definition);
            break;
        default:
            break;
        }
    }
    return true;
}
