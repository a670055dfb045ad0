// The life of the engine: start-up, the main loop, and shutdown.
#include "app/engine_main.h"

#include "app/command_line.h"
#include "app/engine_lifecycle.h"
#include "desktop/tooltip.h"
#include "lang/debugger.h"
#include "lang/mode_hooks.h"
#include "lang/script_state.h"
#include "net/socket_list.h"
#include "object/dispatch.h"
#include "object/message_state.h"
#include "runloop/display_connection.h"
#include "runloop/execution_state.h"
#include "stack/card.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "stack/stack_list.h"
#include "support/error_list.h"
#include "support/names.h"
#include "support/result.h"
#include "support/text_bridge.h"
#include "system/launch_globals.h"
#include "system/system_globals.h"

#include <cstdio>
#include <string>

namespace {

// The status of a run without a user interface that ended after an uncaught script error.
constexpr int32_t kScriptErrorExitStatus = 1;

// A name that is no stack file was only an argument.
void openCommandLineStacks()
{
    for (const ZKRef<ZKStringRef>& name : std::exchange(gZKLaunch.pendingStacks, {})) {
        ZKStack* stack = nullptr;
        if (!gZKRunLoop.quit && gZKDispatch->findAndLoadStack(name, stack) == ZKIOStatus::Normal && stack)
            stack->open();
    }
    gZKExecErrors.clear();
}

// Printing the usage or the version is the whole run. The engine still opens, without a display, so that it ends as
// every run does.
int32_t finishAtOnce(std::span<const ZKStringRef> arguments, std::span<const ZKStringRef> environment)
{
    gZKSystem.noUserInterface = true;
    gZKRunLoop.quit = true;
    return ZKEngineOpen(arguments, environment) ? 0 : kZKStartupFailedStatus;
}

// Said before the display opens, so that a first try without one gets the same answer.
int32_t refuseToStartWithoutStack()
{
    const std::string program = ZKStringToStdUTF8(gZKSystem.programPath);
    std::fprintf(stderr,
                 "%s: no stack file to run\n"
                 "Usage: %s [-ui] stackfile [argument ...]\n"
                 "\"%s --help\" lists the options.\n",
                 program.c_str(), program.c_str(), program.c_str());
    return kZKCommandLineMisuseStatus;
}

int32_t startUp(std::span<const ZKStringRef> arguments, std::span<const ZKStringRef> environment)
{
    if (!ZKEnginePrepare())
        return kZKStartupFailedStatus;
    switch (ZKCommandLineParse(arguments)) {
    case ZKCommandLineOutcome::Failed:
        return kZKStartupFailedStatus;
    case ZKCommandLineOutcome::UnknownOption:
        return kZKCommandLineMisuseStatus;
    case ZKCommandLineOutcome::Finished:
        return finishAtOnce(arguments, environment);
    case ZKCommandLineOutcome::Run:
        break;
    }
    if (ZKModeOpensStartupStacks() && gZKLaunch.pendingStacks.empty())
        return refuseToStartWithoutStack();
    if (!ZKEngineOpen(arguments, environment))
        return kZKStartupFailedStatus;
    if (int32_t status = ZKModeStartUp(*gZKDispatch))
        return status;
    if (ZKModeOpensStartupStacks())
        openCommandLineStacks();
    return 0;
}

bool hasNothingToWaitFor()
{
    return gZKStacks.iconicCount == 0 && !gZKDisplay->hasPendingMessages() && gZKSockets.empty();
}

bool hasNothingLeftToDo()
{
    return hasNothingToWaitFor() && gZKOpenStacks.isEmpty();
}

// Without a user interface nobody can act on an open stack. Once a script error has been printed and nothing else
// can bring a message, the run would wait for ever: it ends instead, and says that it failed.
bool endsAfterScriptError()
{
    return gZKSystem.noUserInterface && gZKRunLoop.reportedScriptError && hasNothingToWaitFor();
}

void tidyUpAfterEvent()
{
    ZKResetTransientState(ZKTransientReset::LocksAndInterface);
    ZKProcessDeferredWork(kZKDeferredRedraw);
    gZKAbortRequested = false;
    if (ZKObjectHandle traced = std::exchange(gZKDebugger.firstDebuggedObject, {}))
        traced->sendMessage(kZKNameTraceDone);
    if (!gZKStacksToDelete.isEmpty()) {
        gZKStacks.tooltip->cancel();
        gZKStacksToDelete.destroyAll();
    }
    ZKInsertedScriptsPurge();
    ZKDeliverPendingSignals();
    if (gZKStacks.restingDefaultStack)
        gZKStacks.defaultStack = gZKStacks.restingDefaultStack;
}

} // namespace

int32_t ZKHandleApplicationStartup(std::span<const ZKStringRef> arguments, std::span<const ZKStringRef> environment,
                                   ZKStringRef& error)
{
    int32_t status = startUp(arguments, environment);
    ZKStringRef reason =
        status != 0 && !ZKResultIsEmpty() ? ZKValueAs<ZKStringRef>(gZKScript.result->getValueRef()) : nullptr;
    error = ZKRetain(reason).release();
    return status;
}

bool ZKHandleApplicationRun()
{
    if (gZKRunLoop.quit)
        return false;
    gZKScript.stackBase = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    ZKRecursionBoundsChanged();

    // Start-up, or the last event, may have ended with an "exit to top" or left messages locked.
    ZKResetTransientState(ZKTransientReset::Locks);
    if (endsAfterScriptError() && gZKRunLoop.exitCode == 0)
        gZKRunLoop.exitCode = kScriptErrorExitStatus;
    if (hasNothingLeftToDo() || endsAfterScriptError()) {
        ZKEngineSendToDefaultCard(kZKNameShutDown);
        gZKRunLoop.quit = true;
        return false;
    }
    gZKDisplay->wait(gZKRunLoop.maxWait, {.dispatch = true, .anyEvent = true});
    tidyUpAfterEvent();
    return !gZKRunLoop.quit;
}

void ZKRunMainLoop()
{
    while (ZKHandleApplicationRun()) {
    }
}

bool ZKHandleApplicationShutdownRequest()
{
    if (!ZKMessageGoesOn(ZKEngineSendToDefaultCard(kZKNameShutDownRequest)))
        return false;
    ZKEngineQuit();
    return true;
}

int32_t ZKHandleApplicationShutdown()
{
    return ZKEngineClose();
}

void ZKEngineQuit()
{
    ZKEngineSendToDefaultCard(kZKNameShutDown);
    gZKRunLoop.quit = true;
    gZKAttention.exitToTop = true;
    gZKDebugger.traceStack.reset();
    gZKDebugger.traceAbort = true;
    gZKDebugger.traceReturn = true;
}

ZKExecStatus ZKEngineSendToDefaultCard(ZKNameRef message, ZKValueRef argument)
{
    if (!gZKStacks.defaultStack)
        return ZKExecStatus::NotHandled;
    ZKCard* card = gZKStacks.defaultStack->ensureCard();
    return argument ? card->sendMessageWithArgument(message, argument) : card->sendMessage(message);
}
