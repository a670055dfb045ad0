// The encoding of instructions, shared by the emitter, the validator and the interpreter.
//
// An instruction is one byte, the opcode in the low four bits and the operand count in the high four; a count of 15
// or more puts 15 there and the rest of it in the next byte. Each operand follows as a varint. Jump offsets are
// zig-zag coded and relative to the first byte of the jump.
#pragma once

#include <cstdint>

enum class ZKScriptBytecodeOp : uint8_t {
    Jump,
    JumpIfFalse,
    JumpIfTrue,
    AssignConstant,
    Assign,
    Return,
    Invoke,
    InvokeIndirect,
    Fetch,
    Store,
    AssignList,
    AssignArray,
};

inline constexpr uint8_t kZKBytecodeOpMask = 0x0F;
inline constexpr uint32_t kZKBytecodeCountShift = 4;
// A count in the first byte at which the next byte holds the rest.
inline constexpr uint32_t kZKBytecodeExtendedCount = 15;
inline constexpr uint32_t kZKBytecodeMaxOperands = kZKBytecodeExtendedCount + UINT8_MAX;
inline constexpr uint32_t kZKVarintBitsPerByte = 7;
inline constexpr uint8_t kZKVarintContinue = 0x80;
inline constexpr uint8_t kZKVarintPayload = 0x7F;

// The offset that a zig-zag value stands for: even values go forward, odd ones back.
constexpr int64_t ZKBytecodeDecodeOffset(uint32_t value)
{
    return (value & 1) ? -static_cast<int64_t>(value >> 1) : static_cast<int64_t>(value >> 1);
}

// One decoded instruction. Operands beyond the array are not kept; the validator refuses such code.
struct ZKBytecodeInstruction {
    uint32_t address = 0;
    uint32_t next = 0;
    uint8_t opcode = 0;
    uint32_t count = 0;
    uint32_t operands[kZKBytecodeMaxOperands];
};

// Decodes the instruction at `address`, which must lie before `end`. False when its bytes run past `end` or an
// operand does not fit 32 bits.
inline bool ZKBytecodeDecode(const uint8_t* code, uint32_t address, uint32_t end, ZKBytecodeInstruction& instruction)
{
    uint32_t position = address;
    if (position >= end)
        return false;
    const uint8_t first = code[position++];
    instruction.address = address;
    instruction.opcode = first & kZKBytecodeOpMask;
    instruction.count = first >> kZKBytecodeCountShift;
    if (instruction.count == kZKBytecodeExtendedCount) {
        if (position >= end)
            return false;
        instruction.count += code[position++];
    }
    for (uint32_t index = 0; index < instruction.count; ++index) {
        uint64_t value = 0;
        uint32_t shift = 0;
        for (;;) {
            if (position >= end || shift > 28)
                return false;
            const uint8_t byte = code[position++];
            value |= static_cast<uint64_t>(byte & kZKVarintPayload) << shift;
            shift += kZKVarintBitsPerByte;
            if (!(byte & kZKVarintContinue))
                break;
        }
        if (value > UINT32_MAX)
            return false;
        instruction.operands[index] = static_cast<uint32_t>(value);
    }
    instruction.next = position;
    return true;
}
