// The loop that runs bytecode, and the frames and register stack that it keeps. Private to the machine.
#pragma once

#include "script/vm/bytecode.h"
#include "script/vm/module.h"

// One active handler invocation. Its registers are a window of the shared register stack.
struct ZKScriptFrame {
    // Counted.
    ZKScriptInstance* instance = nullptr;
    ZKScriptModule* module = nullptr;
    const ZKScriptDefinition* handler = nullptr;
    const ZKScriptHandlerInfo* info = nullptr;
    uint32_t address = 0;
    uint32_t base = 0;
    uint32_t count = 0;
    int64_t resultRegister = -1;
    // The values of context variables set while the frame runs, owned.
    std::vector<ZKValueRef> contextValues;
    // The caller's registers given as arguments, kept only when a parameter is out or inout.
    std::vector<uint32_t> argumentRegisters;
    // Of the first frame of a run: the array that receives out and inout values.
    ZKValueRef* callerArguments = nullptr;
};

// Runs a handler of the instance to its end, with every builder-language handler that it calls. The arguments are
// not checked: callers check them first. Out and inout arguments are replaced by owned references.
bool ZKScriptExecuteInstance(ZKScriptInstance* instance, const ZKScriptDefinition* handler, ZKValueRef* arguments,
                             uint32_t count, ZKValueRef& result);

// What the call step of an instruction works on: the calling frame's index and the instruction.
struct ZKScriptCallSite {
    uint32_t frame;
    const ZKBytecodeInstruction* instruction;
    // The operand that holds the result register; the arguments follow it.
    uint32_t resultOperand;
};

bool ZKScriptInvokeHandler(const ZKScriptCallSite& site, ZKScriptInstance* instance,
                           const ZKScriptDefinition* definition);
// The call of a foreign handler, made from inside the loop.
bool ZKScriptInvokeForeignHandler(const ZKScriptCallSite& site, ZKScriptInstance* instance,
                                  const ZKScriptDefinition* definition);

// What binding a foreign handler does when its function cannot be had: raise an error, or answer true with
// `available` false.
enum class ZKMissingForeignFunction : bool { Answered, Raised };

// Binds a foreign handler once.
bool ZKScriptBindForeignHandler(ZKScriptInstance* instance, ZKScriptDefinition* definition,
                                ZKMissingForeignFunction missing, bool& available);

// Register access for the foreign call, which stands apart from the loop.
std::vector<ZKScriptFrame>& ZKScriptFrames();
ZKValueRef& ZKScriptRegister(const ZKScriptFrame& frame, uint32_t index);
// Reads a register, raising when it is unset and its declared type needs a value.
bool ZKScriptReadRegister(const ZKScriptFrame& frame, uint32_t index, ZKValueRef& value);
// Stores a value into a register after checking it against the register's declared type.
bool ZKScriptStoreRegister(const ZKScriptFrame& frame, uint32_t index, ZKValueRef value);
// The declared type of a register, or null.
ZKTypeInfoRef ZKScriptRegisterType(const ZKScriptFrame& frame, uint32_t index);

// The instance that an external definition's resolved module shares, and the resolved definition.
bool ZKScriptResolveExternal(ZKScriptInstance*& instance, const ZKScriptDefinition*& definition);
