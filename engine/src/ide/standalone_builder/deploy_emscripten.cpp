// The web engine's target: protecting the stack at the output path with the standalone key and saving it back.
#include "ide/standalone_builder/deploy_emscripten.h"

#include "foundation/scope_guard.h"
#include "ide/standalone_builder/deploy_errors.h"
#include "ide/standalone_builder/deploy_files.h"
#include "ide/standalone_builder/deploy_parameters.h"
#include "object/dispatch.h"
#include "stack/stack.h"
#include "stack_file/stack_protection.h"

bool ZKDeployToEmscripten(const ZKDeployParameters& parameters)
{
    // Read from its exact path, and not put among the open stacks: a stack of the same name found elsewhere on the
    // search path, or one already open, is not the one to protect.
    ZKIOHandlePtr stream = ZKDeployOpenFile(parameters.output, ZKFileMode::Read);
    ZKStack* stack = stream && gZKDispatch ? gZKDispatch->readStackFromStream(parameters.output, *stream) : nullptr;
    stream.reset();
    if (!stack)
        return ZKDeploySetError(ZKDeployError::ReadFailed);
    ZKScopeGuard destroy([stack] { gZKDispatch->destroyStack(stack, ZKStackListing::AlreadyOut); });
    if (!ZKStackProtectionApplyStandaloneKey(*stack))
        return ZKDeploySetError(ZKDeployError::CannotPrepareStartupStack);
    if (gZKDispatch->saveStack(*stack, parameters.output) != ZKIOStatus::Normal)
        return ZKDeploySetError(ZKDeployError::WriteFailed);
    return true;
}
