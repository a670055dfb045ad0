// The output of a server script.
#include "exec/server/server_output.h"

#include "exec/engine/script_control.h"
#include "runloop/attention.h"
#include "support/exec_errors.h"

// Handles the output commands of a server script. Include, require and the put commands raise an
// error without reading the text they were given, and include and require differ only in the error
// code. Echo alone does work: it hands its text to the engine's ordinary output.
void ZKServerExecInclude(ZKExecutionContext& context, ZKStringRef, bool isRequire)
{
    context.raiseError(isRequire ? ZKExecError::RequireNotSupportedInThisEnvironment
                                 : ZKExecError::IncludeNotSupportedInThisEnvironment);
}

void ZKServerExecEcho(ZKExecutionContext& context, ZKStringRef text)
{
    ZKEngineExecPutOutput(context, text);
    // Tested after the put, since the put itself may fail; the global flag is then raised on top
    // of the context's own error state.
    if (context.hasFailed())
        gZKAttention.exitToTop = true;
}

void ZKServerExecPutHeader(ZKExecutionContext& context, ZKStringRef, bool)
{
    context.raiseError(ZKExecError::PutCantPutIntoDestination);
}

void ZKServerExecPutContent(ZKExecutionContext& context, ZKStringRef)
{
    context.raiseError(ZKExecError::PutCantPutIntoDestination);
}

void ZKServerExecPutContentUnicode(ZKExecutionContext& context, ZKDataRef)
{
    context.raiseError(ZKExecError::PutCantPutIntoDestination);
}

void ZKServerExecPutMarkup(ZKExecutionContext& context, ZKStringRef)
{
    context.raiseError(ZKExecError::PutCantPutIntoDestination);
}

void ZKServerExecPutMarkupUnicode(ZKExecutionContext& context, ZKDataRef)
{
    context.raiseError(ZKExecError::PutCantPutIntoDestination);
}

void ZKServerExecPutBinaryOutput(ZKExecutionContext& context, ZKDataRef)
{
    context.raiseError(ZKExecError::PutCantPutIntoDestination);
}

// Unlike the put commands, this raises no error, so a script that sets a cookie carries on.
void ZKServerExecPutCookie(ZKExecutionContext&, ZKStringRef, ZKStringRef, uint32_t, ZKStringRef, ZKStringRef, bool,
                           bool)
{}
