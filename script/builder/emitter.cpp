// The bytecode emitter: a handler's instructions with symbolic labels and source positions, encoded when the handler
// ends.
#include "foundation/name.h"
#include "script/builder/builder_state.h"

namespace {

using Builder = ZKScriptModuleBuilder;
using Op = ZKScriptBytecodeOp;

// At most this many operands to an instruction, though the encoding has room for more.
constexpr uint32_t kMaxOperands = 256;
// Operands with the top bit set are reserved.
constexpr uint32_t kMaxOperand = 1u << 31;
// A jump offset is always written in two bytes, so its zig-zag value must fit in 14 bits.
constexpr uint32_t kMaxJumpValue = 1u << (2 * kZKVarintBitsPerByte);
// Fixing the size breaks a circle: a jump's length would otherwise depend on its distance, and the
// distance on the lengths of the jumps in between.
constexpr uint32_t kJumpSize = 2;

// Guards the operations that need an open handler. A null or already invalid builder is refused
// quietly, while a valid builder with no open handler becomes invalid.
bool inHandler(Builder* builder)
{
    if (!builder || !builder->valid)
        return false;
    return builder->currentHandler || builder->fail();
}

void begin(Builder* builder, Op opcode)
{
    if (!inHandler(builder))
        return;
    // Operands of all instructions share one vector, so the instruction records where its own will
    // start. It also copies the current source position, which later position calls therefore
    // leave alone.
    builder->instructions.push_back({opcode, 0, static_cast<uint32_t>(builder->operands.size()), 0, builder->file,
                                     builder->line, builder->hasPosition});
}

void operand(Builder* builder, uint32_t value)
{
    if (!inHandler(builder))
        return;
    // Operands go to the newest instruction. This keeps the operands of each instruction side by
    // side in the shared vector, which reading them by first operand and count relies on.
    ZKBuilderInstruction& instruction = builder->instructions.back();
    // The largest operand accepted is 2147483647, and the 257th operand of an instruction makes
    // the builder invalid. Labels pass through the same check.
    if (value >= kMaxOperand || instruction.count >= kMaxOperands) {
        builder->fail();
        return;
    }
    builder->operands.push_back(value);
    ++instruction.count;
}

void emit(Builder* builder, Op opcode, std::initializer_list<uint32_t> operands)
{
    // When this is refused, the operand calls below are refused by the same guard, so no operand
    // lands on an earlier instruction.
    begin(builder, opcode);
    for (const uint32_t value : operands)
        operand(builder, value);
}

uint32_t varintSize(uint32_t value)
{
    // Starts at 1 because zero still takes a byte. 127 needs one byte, 128 needs two and 16384
    // needs three.
    uint32_t size = 1;
    for (; value >= kZKVarintContinue; value >>= kZKVarintBitsPerByte)
        ++size;
    return size;
}

// The operand that holds a label, or UINT32_MAX for an instruction that is not a jump.
uint32_t labelOperand(Op opcode)
{
    switch (opcode) {
    case Op::Jump:
        return 0;
    case Op::JumpIfFalse:
    case Op::JumpIfTrue:
        return 1;
    default:
        // No operand index can reach this value, so callers compare against it without a separate
        // test for jumps.
        return UINT32_MAX;
    }
}

uint32_t instructionSize(const Builder& builder, const ZKBuilderInstruction& instruction)
{
    // Must agree byte for byte with writeInstruction, since the addresses that jumps and positions
    // use are sums of these sizes. The extra byte holds the rest of a count too large for the
    // first byte.
    uint32_t size = 1 + (instruction.count >= kZKBytecodeExtendedCount ? 1 : 0);
    const uint32_t label = labelOperand(instruction.opcode);
    for (uint32_t index = 0; index < instruction.count; ++index)
        size += index == label ? kJumpSize : varintSize(builder.operands[instruction.firstOperand + index]);
    return size;
}

void writeVarint(std::vector<uint8_t>& code, uint32_t value)
{
    // Low bits go first, and each byte but the last carries the continue flag: 300 becomes 0xAC,
    // 0x02.
    for (; value >= kZKVarintContinue; value >>= kZKVarintBitsPerByte)
        code.push_back(static_cast<uint8_t>(value | kZKVarintContinue));
    code.push_back(static_cast<uint8_t>(value));
}

// The zig-zag offset from the jump to its label's instruction; false when the label stands for none or is too far.
bool jumpValue(const Builder& builder, const ZKBuilderInstruction& jump, uint32_t label, uint32_t& value)
{
    // Labels count from 1, so 0 is never a valid one.
    if (label == 0 || label > builder.labels.size())
        return false;
    const uint32_t target = builder.labels[label - 1];
    // One test covers two cases: a label never resolved, whose marker is the largest uint32_t, and
    // a label resolved after the last instruction.
    if (target >= builder.instructions.size())
        return false;
    const int64_t distance = static_cast<int64_t>(builder.instructions[target].address) - jump.address;
    // The lowest bit holds the direction: 4 bytes forward gives 8, and 4 bytes back gives 9. With
    // the limit of 14 bits, a jump reaches at most 8191 bytes either way.
    const uint64_t zigzag = distance >= 0 ? 2 * distance : -2 * distance + 1;
    if (zigzag >= kMaxJumpValue)
        return false;
    value = static_cast<uint32_t>(zigzag);
    return true;
}

void addPosition(Builder& builder, const ZKBuilderInstruction& instruction, uint32_t start)
{
    if (!instruction.hasPosition)
        return;
    // An entry holds until the next one, so a run of instructions from the same line needs only
    // the first.
    if (!builder.positions.empty() && builder.positions.back().file == instruction.file &&
        builder.positions.back().line == instruction.line)
        return;
    // Instruction addresses count from the start of the handler, while positions count from the
    // start of the module's bytecode.
    builder.positions.push_back({start + instruction.address, instruction.file, instruction.line});
}

bool writeInstruction(Builder& builder, const ZKBuilderInstruction& instruction, uint32_t start)
{
    addPosition(builder, instruction, start);
    const uint32_t capped = std::min(instruction.count, kZKBytecodeExtendedCount);
    // The first byte packs the operand count above the opcode. A count at or over the extended
    // value is capped to it, which tells a reader that a second count byte follows.
    builder.bytecode.push_back(
        static_cast<uint8_t>(capped << kZKBytecodeCountShift | static_cast<uint8_t>(instruction.opcode)));
    if (instruction.count >= kZKBytecodeExtendedCount)
        builder.bytecode.push_back(static_cast<uint8_t>(instruction.count - kZKBytecodeExtendedCount));
    const uint32_t label = labelOperand(instruction.opcode);
    for (uint32_t index = 0; index < instruction.count; ++index) {
        const uint32_t value = builder.operands[instruction.firstOperand + index];
        if (index != label) {
            writeVarint(builder.bytecode, value);
            continue;
        }
        uint32_t offset = 0;
        if (!jumpValue(builder, instruction, value, offset))
            return false;
        // The continue flag is set even when the offset would fit one byte, to keep the promised
        // size: 8 is written as 0x88, 0x00.
        builder.bytecode.push_back(static_cast<uint8_t>((offset & kZKVarintPayload) | kZKVarintContinue));
        builder.bytecode.push_back(static_cast<uint8_t>(offset >> kZKVarintBitsPerByte));
    }
    return true;
}

} // namespace

bool ZKBuilderEncodeHandler(Builder& builder)
{
    // Two passes are needed: a forward jump can be written only once the instruction it leads to
    // has its address.
    uint32_t address = 0;
    for (ZKBuilderInstruction& instruction : builder.instructions) {
        instruction.address = address;
        address += instructionSize(builder, instruction);
    }
    const auto start = static_cast<uint32_t>(builder.bytecode.size());
    for (const ZKBuilderInstruction& instruction : builder.instructions) {
        // A failure leaves part of the handler in the bytecode. The caller then makes the builder
        // invalid, so those bytes are never written out.
        if (!writeInstruction(builder, instruction, start))
            return false;
    }
    return true;
}

void ZKScriptBeginHandlerInModule(Builder* builder, ZKScriptHandlerScope scope, ZKNameRef name, uint32_t signature,
                                  uint32_t slot)
{
    if (!builder || !builder->valid)
        return;
    // Handlers cannot nest, and a slot can be filled only once.
    if (builder->currentHandler || slot >= builder->definitions.size() || builder->definitions[slot]) {
        builder->fail();
        return;
    }
    ZKBuilderDefinition& definition = builder->definitions[slot].emplace();
    definition.kind = ZKScriptDefinitionKind::Handler;
    definition.type = signature;
    definition.scope = static_cast<uint32_t>(scope);
    // Code reaches the bytecode only when a handler ends, and one handler is open at a time, so
    // the current size is where this one will start.
    definition.startAddress = static_cast<uint32_t>(builder->bytecode.size());
    builder->definitionNames[slot].assign(name ? name : kZKEmptyName);
    builder->currentHandler = slot;
    builder->parametersHandedOut = 0;
}

void ZKScriptAddParameterToHandlerInModule(Builder* builder, ZKNameRef, uint32_t, uint32_t& reg)
{
    // Only the count matters here. The name and type are ignored, as the handler's signature
    // already stands in its definition.
    if (inHandler(builder))
        reg = builder->parametersHandedOut++;
}

void ZKScriptAddVariableToHandlerInModule(Builder* builder, ZKNameRef name, uint32_t type, uint32_t& reg)
{
    if (!inHandler(builder))
        return;
    ZKBuilderDefinition& definition = *builder->definitions[*builder->currentHandler];
    // Computed before the new type is appended, so the first variable takes the register right
    // after the parameters.
    reg = builder->parametersHandedOut + static_cast<uint32_t>(definition.localTypes.size());
    definition.localTypes.push_back(type);
    definition.localNames.push_back(ZKRef<ZKNameRef>::retain(name ? name : kZKEmptyName));
}

void ZKScriptDeferLabelForBytecodeInModule(Builder* builder, uint32_t& label)
{
    if (!inHandler(builder))
        return;
    builder->labels.push_back(ZKScriptModuleBuilder::kUnresolved);
    // Taking the size after the push makes the first label 1, so label n is found at labels[n -
    // 1].
    label = static_cast<uint32_t>(builder->labels.size());
}

void ZKScriptResolveLabelForBytecodeInModule(Builder* builder, uint32_t label)
{
    if (!inHandler(builder))
        return;
    if (label == 0 || label > builder->labels.size()) {
        builder->fail();
        return;
    }
    // Stores an instruction index, not an address, because addresses do not exist until the
    // handler is encoded. Resolving a label again moves it for every jump that names it, earlier
    // ones included.
    builder->labels[label - 1] = static_cast<uint32_t>(builder->instructions.size());
}

void ZKScriptEmitPositionInModule(Builder* builder, ZKNameRef file, uint32_t line)
{
    if (!inHandler(builder))
        return;
    uint32_t index = 0;
    // Names that differ only in case share one entry, and the spelling seen first is kept.
    while (index < builder->sourceFiles.size() && !ZKNameIsEqualToCaseless(builder->sourceFiles[index], file))
        ++index;
    if (index == builder->sourceFiles.size())
        builder->sourceFiles.push_back(ZKRef<ZKNameRef>::retain(file));
    builder->file = index;
    builder->line = line;
    builder->hasPosition = true;
}

void ZKScriptEmitJumpInModule(Builder* builder, uint32_t label)
{
    emit(builder, Op::Jump, {label});
}

void ZKScriptEmitJumpIfFalseInModule(Builder* builder, uint32_t reg, uint32_t label)
{
    emit(builder, Op::JumpIfFalse, {reg, label});
}

void ZKScriptEmitJumpIfTrueInModule(Builder* builder, uint32_t reg, uint32_t label)
{
    emit(builder, Op::JumpIfTrue, {reg, label});
}

void ZKScriptEmitAssignConstantInModule(Builder* builder, uint32_t reg, uint32_t value)
{
    emit(builder, Op::AssignConstant, {reg, value});
}

void ZKScriptEmitAssignInModule(Builder* builder, uint32_t destination, uint32_t source)
{
    emit(builder, Op::Assign, {destination, source});
}

void ZKScriptEmitReturnInModule(Builder* builder, uint32_t reg)
{
    emit(builder, Op::Return, {reg});
}

void ZKScriptEmitReturnNothingInModule(Builder* builder)
{
    emit(builder, Op::Return, {});
}

void ZKScriptBeginInvokeInModule(Builder* builder, uint32_t definition, uint32_t resultReg)
{
    emit(builder, Op::Invoke, {definition, resultReg});
}

void ZKScriptBeginInvokeIndirectInModule(Builder* builder, uint32_t handlerReg, uint32_t resultReg)
{
    emit(builder, Op::InvokeIndirect, {handlerReg, resultReg});
}

void ZKScriptContinueInvokeInModule(Builder* builder, uint32_t argumentReg)
{
    operand(builder, argumentReg);
}

// Nothing is left to close, because the operand count grew with each argument.
void ZKScriptEndInvokeInModule(Builder*) {}

void ZKScriptBeginAssignListInModule(Builder* builder, uint32_t reg)
{
    emit(builder, Op::AssignList, {reg});
}

void ZKScriptContinueAssignListInModule(Builder* builder, uint32_t elementReg)
{
    operand(builder, elementReg);
}

void ZKScriptEndAssignListInModule(Builder*) {}

void ZKScriptBeginAssignArrayInModule(Builder* builder, uint32_t reg)
{
    emit(builder, Op::AssignArray, {reg});
}

void ZKScriptContinueAssignArrayInModule(Builder* builder, uint32_t reg)
{
    operand(builder, reg);
}

void ZKScriptEndAssignArrayInModule(Builder*) {}

void ZKScriptEmitFetchInModule(Builder* builder, uint32_t reg, uint32_t definition, uint32_t level)
{
    emit(builder, Op::Fetch, {reg, definition});
    if (level > 0)
        operand(builder, level - 1);
}

void ZKScriptEmitStoreInModule(Builder* builder, uint32_t reg, uint32_t definition, uint32_t level)
{
    emit(builder, Op::Store, {reg, definition});
    if (level > 0)
        operand(builder, level - 1);
}

void ZKScriptEndHandlerInModule(Builder* builder)
{
    if (!inHandler(builder))
        return;
    if (!ZKBuilderEncodeHandler(*builder))
        builder->fail();
    // One past the handler's last byte, so a handler without instructions has equal start and
    // finish addresses. It is set before the reset below, which forgets the slot.
    builder->definitions[*builder->currentHandler]->finishAddress = static_cast<uint32_t>(builder->bytecode.size());
    builder->currentHandler.reset();
    // Instruction, operand and label indexes all start again at 0 with the next handler, so the
    // three vectors have to be emptied together.
    builder->instructions.clear();
    builder->operands.clear();
    builder->labels.clear();
}
