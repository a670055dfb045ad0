// The one failure of the standalone builder that is pending, and the messages that the builder commands report for it.
// A failing step stores its code and answers false; the command that ran the builder takes the code afterwards.
#pragma once

#include <cstdint>

enum class ZKDeployError : uint32_t {
    None = 0,
#define ZK_DEPLOY_ERROR(code, name, message) name = code,
#include "ide/standalone_builder/deploy_errors.def"
#undef ZK_DEPLOY_ERROR
};

// Replaces any pending code, and answers false so that a failing step can end with it.
bool ZKDeploySetError(ZKDeployError code);
// Whether a code is pending.
bool ZKDeployHasError();
// Answers the pending code and leaves none.
ZKDeployError ZKDeployTakeError();
// Empty for None; "unknown error" for a code that has no message.
const char* ZKDeployErrorToString(uint32_t code);
