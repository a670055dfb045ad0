// The codes of execution errors.
#pragma once

#include <cstdint>
#include <string>

enum class ZKExecError : uint16_t {
    // Has no message. A few commands report a failed operand with it.
    Unspecified = 0,
#define ZK_EXEC_ERROR(code, name, message) name = code,
#include "support/exec_errors.def"
#undef ZK_EXEC_ERROR
};

// Line n is the message of code n, and the last line has its line end too.
std::string ZKExecErrorListMessages();
// Empty for a code that has no message.
const char* ZKExecErrorMessage(uint16_t code);
