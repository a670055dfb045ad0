// Replies to and requests of the Apple events that another program sends.
#include "exec/engine/apple_events.h"

#include "foundation/string.h"
#include "lang/debugger.h"
#include "lang/execution_context.h"
#include "support/secure_mode.h"
#include "system/absent_services.h"

namespace {

// This platform's services answer with the reason that they have no Apple events, which belongs in the result.
void reportRefusal(ZKExecutionContext& context, ZKRef<ZKStringRef>& reason)
{
    context.setIt(kZKEmptyString);
    if (reason)
        context.setTheResult(reason);
}

} // namespace

void ZKScriptingExecReply(ZKExecutionContext&, ZKStringRef message, ZKStringRef keyword)
{
    ZKServicesReply(message, keyword ? keyword : kZKEmptyString);
}

void ZKScriptingExecReplyError(ZKExecutionContext&, ZKStringRef message)
{
    ZKServicesReplyError(message);
}

void ZKScriptingExecRequestAppleEvent(ZKExecutionContext& context, uint32_t attribute, ZKStringRef keyword)
{
    ZKRef<ZKStringRef> answer;
    if (ZKServicesRequestAppleEventData(keyword ? keyword : kZKEmptyString, attribute, answer.out()))
        reportRefusal(context, answer);
}

void ZKScriptingExecRequestFromProgram(ZKExecutionContext& context, ZKStringRef message, ZKStringRef program)
{
    ZKRef<ZKStringRef> answer;
    if (ZKServicesRequestFromProgram(message, program, answer.out()))
        reportRefusal(context, answer);
}

void ZKDebuggingExecBreakpoint(ZKExecutionContext& context, uint32_t line, uint32_t column)
{
    ZKDebuggerBreakpoint(context, {static_cast<uint16_t>(line), static_cast<uint16_t>(column)});
}

// Secure mode without other languages lists none.
void ZKScriptingEvalAlternateLanguages(ZKExecutionContext& context, ZKStringRef& result)
{
    if (!ZKSecureModeCanUseAlternateLanguage())
        return void(result = ZKRetain(kZKEmptyString).release());
    context.check(ZKServicesGetAlternateLanguages(result));
}
