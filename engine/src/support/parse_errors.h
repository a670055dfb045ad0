// The codes of parse errors.
#pragma once

#include <cstdint>
#include <string>

enum class ZKParseError : uint16_t {
#define ZK_PARSE_ERROR(code, name, message) name = code,
#include "support/parse_errors.def"
#undef ZK_PARSE_ERROR
};

// Line n is the message of code n, and the last line has its line end too.
std::string ZKParseErrorListMessages();
// Empty for a code that has no message.
const char* ZKParseErrorMessage(uint16_t code);
