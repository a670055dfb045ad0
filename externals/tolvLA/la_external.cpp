// The local authentication external: the device owner proves who they are with a finger on the fingerprint reader,
// and the script learns in one word how that went. The handler blocks the script, dispatching no events, until the
// fingerprint service has answered or the owner's time is up.
#include "externals/support/vx_async.h"
#include "externals/support/vx_glue.h"
#include "externals/tolvLA/fingerprint.h"

#include <memory>

namespace {

std::unique_ptr<VXDBusThread> gBus;

bool tolvLAStartup()
{
    gBus = std::make_unique<VXDBusThread>(G_BUS_TYPE_SYSTEM);
    return gBus->start();
}

void tolvLAShutdown()
{
    gBus.reset();
}

VXString wordOf(const char* result)
{
    return {VXAutoreleased(VXNativeStringCreateWithCString(result))};
}

// What the bus thread hands back: the result is written there before the completion is finished, and read here only
// after the wait has returned.
struct Outcome {
    VXCompletion completion{kVXWaitModal};
    const char* result = kLAResultSystemCancelled;
};

// The reason would explain the system's prompt; the fingerprint service has no prompt of its own to show it in.
VXString tolvLAEvaluate(VXString /*pReason*/)
{
    if (!gBus)
        return wordOf(kLAResultCannotEvaluate);
    auto verification = std::make_unique<FingerprintVerification>();
    bool canEvaluate = false;
    gBus->call([&] { canEvaluate = verification->canEvaluate(gBus->connection()); });
    if (!canEvaluate)
        return wordOf(kLAResultCannotEvaluate);

    auto outcome = std::make_shared<Outcome>();
    gBus->call([&] {
        verification->start(gBus->connection(), gBus->context(), [outcome](const char* result) {
            outcome->result = result;
            outcome->completion.finish();
        });
    });
    // A status that came before this point has been posted, and ends the wait as soon as it begins.
    outcome->completion.wait();
    // The reader is let go on the bus thread, also when the wait ended without an answer.
    if (gBus)
        gBus->call([&] { verification.reset(); });
    return wordOf(outcome->result);
}

constexpr VXParameter kEvaluateParameters[] = {{"pReason"}};

constexpr ZKExternalHandler kZKExternalHandlers[] = {
    VXCommand<tolvLAEvaluate, kEvaluateParameters>("tolvLAEvaluate"),
    VXHandlersEnd(),
};

} // namespace

VX_EXTERNAL("tolvLA", kZKExternalHandlers, tolvLAStartup, tolvLAShutdown)
