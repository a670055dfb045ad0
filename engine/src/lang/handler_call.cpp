// The nodes that call a script's own handlers: a word followed by "(" in an expression, and a statement whose first
// word is no command.
#include "lang/handler_call.h"

#include "lang/handler_dispatch.h"
#include "lang/hooks.h"
#include "lang/script_point.h"
#include "lang/script_state.h"
#include "lang/syntax_trace.h"
#include "lang/variable.h"
#include "support/exec_errors.h"

// Parses and runs calls of handlers by name, as functions inside expressions and as commands. Both
// nodes parse their arguments and then settle the form of the call once, with resolve(): built in
// if the hook knows the name, and otherwise whatever form the arguments call for, which is why it
// has to come after them. Both run through call(); a function then takes its value from the shared
// script result, while a command leaves the outcome in the context's status.
void ZKHandlerCallSite::resolve()
{
    m_form = ZKHookResolveExternalHandler(m_name) ? ZKHandlerCallForm::BuiltIn : ZKHandlerCallFormOf(m_arguments);
}

void ZKHandlerCallSite::call(ZKExecutionContext& context, ZKScriptPosition position, ZKHandlerKind kind)
{
    ZKKeywordsExecHandlerCall(context, {*this, position, kind});
}

bool ZKUserFunctionCall::parse(ZKScriptPoint& point, ZKThePrefix)
{
    if (!parseParameterList(point, m_arguments))
        return point.fail(ZKParseError::FunctionBadParameter2);
    resolve();
    return true;
}

bool ZKUserFunctionCall::callFunction(ZKExecutionContext& context)
{
    call(context, position(), ZKHandlerKind::Function);
    // Every status other than Normal counts as a failed function, not only an error.
    if (context.status() == ZKExecStatus::Normal) [[likely]]
        return true;
    context.raiseError(ZKExecError::FunctionBadFunctionHandler, name());
    return false;
}

void ZKUserFunctionCall::eval(ZKExecutionContext& context, ZKExecValue& result)
{
    // On failure the caller's result is left as it was. The value is read right after the call,
    // since the script result is shared and a later call may replace it.
    if (callFunction(context))
        result = gZKScript.result->value();
}

void ZKUserFunctionCall::compile(ZKSyntaxTraceLog& log)
{
    log.beginExpression();
    for (ZKParameter& argument : m_arguments)
        argument.compileArgument(log);
    log.eval("Keywords.HandlerCall");
    log.returnValue();
    log.endExpression();
}

bool ZKUserCommandCall::parse(ZKScriptPoint& point)
{
    initPoint(point);
    if (!parseParameters(point, m_arguments))
        return point.fail(ZKParseError::CommandsBadParameters);
    resolve();
    return true;
}

void ZKUserCommandCall::exec(ZKExecutionContext& context)
{
    call(context, position(), ZKHandlerKind::Message);
}

void ZKUserCommandCall::compile(ZKSyntaxTraceLog& log)
{
    log.beginStatement();
    for (ZKParameter& argument : m_arguments)
        argument.compileArgument(log);
    log.exec("Keywords.HandlerCall");
    log.endStatement();
}

void ZKConcatenateWithComma::eval(ZKExecutionContext& context, ZKExecValue& result)
{
    ZKRef<ZKStringRef> left, right, joined;
    // The right operand is not evaluated once the left has failed. An empty operand keeps its
    // comma: "a" and empty give "a,".
    if (!context.evalExprAsString(m_left, ZKExecError::ConcatBadLeftOperand, left) ||
        !context.evalExprAsString(m_right, ZKExecError::ConcatBadRightOperand, right))
        return;
    if (context.check(ZKStringCreateWithStringsAndSeparator(joined.out(), ',', left, right)))
        result = ZKExecValue(std::move(joined));
}
