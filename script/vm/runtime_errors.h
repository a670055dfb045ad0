// The named error types of the machine, raised with key-value fields as ZKErrorCreateAndThrow takes them.
#pragma once

#include "foundation/error.h"

enum class ZKScriptError : uint32_t {
#define ZK_SCRIPT_ERROR(enumerator, name, message) enumerator,
#include "script/vm/runtime_errors.def"
#undef ZK_SCRIPT_ERROR
};

bool ZKScriptCreateErrorTypes();
void ZKScriptReleaseErrorTypes();
ZKTypeInfoRef ZKScriptGetErrorType(ZKScriptError error);

// The fields are pairs of a C-string key and a value, ended by nullptr. Answers false.
#define ZKScriptThrow(error, ...)                                                                                      \
    ZKErrorCreateAndThrow(ZKScriptGetErrorType(ZKScriptError::error), __VA_ARGS__, nullptr)

// The name to show for a type: its own name or that of the named type that it resolves to.
ZKNameRef ZKScriptGetTypeName(ZKTypeInfoRef type);
