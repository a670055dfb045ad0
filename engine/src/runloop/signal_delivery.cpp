// What signals lead to, once the main thread is at a point where it can run scripts.

#include "foundation/string.h"
#include "lang/engine_requests.h"
#include "object/message_state.h"
#include "runloop/display_connection.h"
#include "runloop/execution_state.h"
#include "stack/stack_globals.h"
#include "support/names.h"
#include "system/services.h"
#include "system/signals.h"

#include <cstdlib>

namespace {

constexpr int kFailedShutdownStatus = -1;

void deliverUserSignal(ZKSignalEvent event, ZKStringRef number)
{
    while (ZKSignalTake(event))
        ZKEngineSendToDefaultCard(kZKNameSignal, number);
}

} // namespace

void ZKDeliverTerminationRequest()
{
    if (!ZKSignalTake(ZKSignalEvent::Termination) || gZKRunLoop.quit)
        return;

    // The locks of the script that happens to be running are not to swallow the request.
    ZKExecutionStateRecord state;
    ZKSaveExecutionState(state);
    ZKResetTransientState(ZKTransientReset::Locks);
    ZKExecStatus status = ZKEngineSendToDefaultCard(kZKNameShutDownRequest);
    if (ZKMessageGoesOn(status)) {
        ZKEngineQuit();
    } else if (status == ZKExecStatus::Error) {
        ZKServicesKillAllProcesses();
        std::exit(kFailedShutdownStatus);
    }
    ZKRestoreExecutionState(state);
}

void ZKDeliverPendingSignals()
{
    while (ZKSignalTake(ZKSignalEvent::ChildEnded))
        ZKServicesCheckProcesses();
    deliverUserSignal(ZKSignalEvent::FirstUser, ZKSTR("1"));
    deliverUserSignal(ZKSignalEvent::SecondUser, ZKSTR("2"));
    ZKDeliverTerminationRequest();
}
