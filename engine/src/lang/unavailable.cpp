// The failure of what has not been built yet. It is defined with the language rather than in support, because it
// reaches the running script.
#include "support/unavailable.h"

#include "lang/execution_context.h"
#include "lang/script_state.h"
#include "support/exec_errors.h"

bool ZKUnavailable(const char* what)
{
    ZKExecutionContext* running = gZKScript.runningContext ? gZKScript.runningContext : gZKScript.currentContext;
    return running && ZKUnavailable(*running, what);
}

bool ZKUnavailable(ZKExecutionContext& context, const char* what)
{
    ZKRef<ZKStringRef> hint;
    ZKStringCreateWithCString(what, hint.out());
    return context.fail(ZKExecError::HandlerBadStatement, hint.get());
}
