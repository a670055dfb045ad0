// The checks that stand between a module file, which may be hostile, and the code that trusts its indexes.
#pragma once

#include "script/vm/module.h"

// The most registers one handler may use; the register stack of a call is sized by it.
inline constexpr uint32_t kZKScriptMaxRegisters = 1u << 16;

// Checks every index of the module's records against the arrays that it names, and that each type refers only to
// types before it. Raises the malformed-bytecode error.
bool ZKScriptCheckModuleStructure(const ZKScriptModule& module);
bool ZKScriptThrowMalformed(const ZKScriptModule& module);

// Whether the module may reach the function at the address: a module carried in the program, or any module when
// outside code is allowed, reaches every function; others reach only the program's own.
bool ZKScriptMayReachFunction(const ZKScriptModule& module, void* function);
