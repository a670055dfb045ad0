// The uuid function's identifiers, as 36 lower-case hexadecimal characters with hyphens.
#include "exec/engine/uuids.h"

#include "crypto/native_bytes.h"
#include "crypto/uuid.h"
#include "foundation/string.h"
#include "lang/execution_context.h"
#include "support/exec_errors.h"

namespace {

using Generator = void (*)(const ZKUUID&, std::span<const uint8_t>, ZKUUID&);

// Turns a finished UUID into the script's string. The buffer has one more byte than the text for
// the terminating zero, and a string that cannot be created fails the context.
void answer(ZKExecutionContext& context, const ZKUUID& uuid, ZKStringRef& result)
{
    char text[kZKUUIDTextLength + 1];
    ZKUUIDFormat(uuid, text);
    context.check(ZKStringCreateWithCString(text, result));
}

void nameBased(ZKExecutionContext& context, Generator generate, ZKStringRef space, ZKStringRef name,
               ZKStringRef& result)
{
    // The namespace is parsed first, so a malformed one raises its error before anything is
    // generated and `result` stays untouched.
    ZKUUID parsedSpace;
    if (!ZKUUIDParse(ZKNativeCString(space), parsedSpace))
        return context.raiseError(ZKExecError::UuidNamespaceNotUuid);
    ZKUUID uuid;
    generate(parsedSpace, ZKNativeBytes(name), uuid);
    answer(context, uuid, result);
}

} // namespace

void ZKEngineEvalRandomUuid(ZKExecutionContext& context, ZKStringRef& result)
{
    ZKUUID uuid;
    // Without enough randomness no identifier is given at all, rather than a weaker one.
    if (!ZKUUIDGenerateRandom(uuid))
        return context.raiseError(ZKExecError::UuidNotEnoughRandomnessAvailable);
    answer(context, uuid, result);
}

void ZKEngineEvalMD5Uuid(ZKExecutionContext& context, ZKStringRef space, ZKStringRef name, ZKStringRef& result)
{
    // Unlike the random form this is repeatable: the same namespace and name give the same
    // identifier each time.
    nameBased(context, ZKUUIDGenerateMD5, space, name, result);
}

void ZKEngineEvalSHA1Uuid(ZKExecutionContext& context, ZKStringRef space, ZKStringRef name, ZKStringRef& result)
{
    nameBased(context, ZKUUIDGenerateSHA1, space, name, result);
}
