// The builder's pending failure, and the message that each failure code reports.
#include "ide/standalone_builder/deploy_errors.h"

#include <array>

namespace {

struct Message {
    uint32_t code;
    const char* text;
};

constexpr Message kMessages[] = {
#define ZK_DEPLOY_ERROR(code, name, message) {code, message},
#include "ide/standalone_builder/deploy_errors.def"
#undef ZK_DEPLOY_ERROR
};

constexpr const char kUnknown[] = "unknown error";

// The pending code. The builder runs on the main thread only.
ZKDeployError gPending = ZKDeployError::None;

} // namespace

bool ZKDeploySetError(ZKDeployError code)
{
    gPending = code;
    return false;
}

bool ZKDeployHasError()
{
    return gPending != ZKDeployError::None;
}

ZKDeployError ZKDeployTakeError()
{
    ZKDeployError code = gPending;
    gPending = ZKDeployError::None;
    return code;
}

const char* ZKDeployErrorToString(uint32_t code)
{
    if (code == static_cast<uint32_t>(ZKDeployError::None))
        return "";
    for (const Message& message : kMessages) {
        if (message.code == code)
            return message.text;
    }
    return kUnknown;
}
