// Script text that is parsed while a script runs: "value" evaluates it as an expression and "do" runs it as
// statements, both in the scope of the running handler.
#include "lang/execution_context.h"

#include "foundation/scope_guard.h"
#include "lang/factories.h"
#include "lang/handler.h"
#include "lang/handler_call.h"
#include "lang/handler_list.h"
#include "lang/script_point.h"
#include "lang/script_state.h"
#include "lang/variable_reference.h"
#include "runloop/display_connection.h"
#include "runloop/runloop_globals.h"
#include "support/error_list.h"
#include "support/exec_errors.h"

namespace {

// Parses one expression that must be the whole text. The parser has reported why it could not.
ZKExpressionPtr parseWholeExpression(const ZKExecutionContext& context, ZKStringRef text)
{
    ZKScriptPoint point(context, text);
    ZKExpressionPtr expression;
    if (!point.parseExpression(ZKExpressionReach::AcrossCommas, expression) || !expression)
        return nullptr;
    ZKTokenClass tokenClass;
    if (point.next(tokenClass) != ZKParseStatus::EndOfScript)
        return nullptr;
    return expression;
}

// Text parsed and run while scripts run also uses machine stack, so it stops at the same limit as handler calls.
bool checkDepth(ZKExecutionContext& context)
{
    if (!ZKRecursionLimitIsReached()) [[likely]]
        return true;
    return context.fail(ZKExecError::RecursionLimitRecursionLimitReached);
}

bool parseScript(const ZKExecutionContext& context, ZKStringRef text, ZKScriptPosition position,
                 ZKStatementList& statements)
{
    // The text's first line is the line of the statement that runs it; a point counts its first line as 1.
    ZKScriptPoint point(context, text);
    point.setLine(position.line);
    // Text that a script runs may always make variables as it goes.
    const ZKScopedValue implicit(gZKScript.explicitVariables, false);
    const auto report = [&](ZKExecError code, ZKValueRef hint) {
        gZKExecErrors.addWithValue(code, position.line, position.column, hint);
        return false;
    };
    for (;;) {
        ZKTokenClass tokenClass;
        switch (point.next(tokenClass)) {
        case ZKParseStatus::EndOfScript:
            return true;
        case ZKParseStatus::EndOfLine:
            if (!point.skipToEndOfStatement())
                return report(ZKExecError::DoUnexpectedEndOfLineInSourceExpression, nullptr);
            continue;
        case ZKParseStatus::Normal:
            break;
        default:
            return false;
        }
        if (!point.tokenIsIdentifier())
            return report(ZKExecError::DoCantFindCommand, point.tokenString());
        const ZKKeyword* keyword = point.lookup(kZKTableCommand);
        if (keyword && keyword->kind != ZKKeywordKind::Command)
            return report(ZKExecError::DoNotCommand, point.tokenString());
        ZKStatementPtr statement = keyword ? ZKNewStatement(keyword->codeAs<ZKCommandCode>())
                                           : std::make_unique<ZKUserCommandCall>(point.tokenName());
        statement->initPoint(point);
        if (!statement->parse(point))
            return report(ZKExecError::DoBadSource, text);
        statements.push_back(std::move(statement));
    }
}

} // namespace

std::unique_ptr<ZKVariableReference> ZKExecutionContext::findVariable(ZKNameRef name)
{
    if (m_handler)
        return m_handler->findVariable(name);
    if (m_handlerList)
        return m_handlerList->findVariable(name, ZKOwnNameLocals::Found);
    return nullptr;
}

bool ZKExecutionContext::evalScriptExpressionToExecValue(ZKStringRef text, ZKExecValue& value)
{
    if (!checkDepth(*this))
        return false;
    const ZKExpressionPtr expression = parseWholeExpression(*this, text);
    if (!expression)
        return fail();
    expression->eval(*this, value);
    return !hasFailed() || fail(ZKExecError::HandlerBadExpression);
}

bool ZKExecutionContext::evalScriptExpression(ZKStringRef text, ZKOut<ZKValueRef> value)
{
    ZKExecValue result;
    if (!evalScriptExpressionToExecValue(text, result))
        return false;
    ZKRef<ZKValueRef> copy = result.copyValue();
    return value.put(std::move(copy)) || fail(ZKExecError::HandlerBadExpression);
}

void ZKExecutionContext::doScript(ZKStringRef text, ZKScriptPosition position)
{
    if (!checkDepth(*this))
        return;
    ZKStatementList statements;
    if (!parseScript(*this, text, position, statements)) {
        fail();
        return;
    }

    // "exit" and "return" end only the text, and the settings that it makes do not outlast it.
    ZKExecutionContext copy = *this;
    const ZKScopedValue running(gZKScript.runningContext, &copy);
    for (ZKStatementPtr& statement : statements) {
        copy.setPosition(statement->position());
        statement->exec(copy);
        statement.reset();
        if (copy.status() == ZKExecStatus::Error) {
            gZKExecErrors.addWithValue(ZKExecError::DoBadStatement, position.line, position.column, text);
            fail();
            return;
        }
        if (copy.status() != ZKExecStatus::Normal || gZKAttention.exitToTop)
            return;
    }
    if (gZKDisplay && gZKDisplay->abortKey()) {
        gZKExecErrors.addWithoutText(ZKExecError::DoAborted, position.line, position.column);
        fail();
    }
}
