// cancel, reply, request and breakpoint: commands around pending messages, Apple events and the debugger.

#include "exec/engine/apple_events.h"
#include "exec/engine/messages.h"
#include "exec/printing/printing_commands.h"
#include "lang/factories.h"
#include "lang/script_point.h"
#include "lang/syntax_trace.h"
#include "support/exec_errors.h"
#include "syntax/function.h"

namespace {

// The callback words that may stand before a keyword, and mean nothing.
void skipCallbackWord(ZKScriptPoint& point)
{
    for (const char* word : {"callback", "empty", "keyword", "message", "new"}) {
        if (point.skip(word))
            return;
    }
}

class CancelStatement final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        return point.skip("printing") || parseOperand(point, m_id, ZKParseError::CancelBadMessage);
    }

    void exec(ZKExecutionContext& context) override
    {
        if (!m_id)
            return ZKPrintingExecCancelPrinting(context);
        int32_t id = 0;
        if (context.evalOperand(m_id, ZKExecError::CancelMessageIdNotInteger, id))
            ZKEngineExecCancelMessage(context, static_cast<uint32_t>(id));
    }

    void compile(ZKSyntaxTraceLog& log) override
    {
        if (m_id)
            return trace(log, "Engine.CancelMessage", {m_id});
        trace(log, "Printing.CancelPrinting");
    }

private:
    ZKExpressionPtr m_id;
};

class ReplyStatement final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        m_isError = point.skip(ZKLockWord::Dialog);
        if (!parseOperand(point, m_message, ZKParseError::ReplyBadMessage))
            return false;
        if (!point.skip(ZKRepeatWord::With))
            return true;
        skipCallbackWord(point);
        return parseFactor(point, m_keyword, ZKParseError::ReplyBadKeyword);
    }

    void exec(ZKExecutionContext& context) override
    {
        ZKRef<ZKStringRef> message, keyword;
        if (!context.evalExprAsString(m_message, ZKExecError::ReplyBadMessage, message))
            return;
        if (m_isError)
            return ZKScriptingExecReplyError(context, message);
        if (!m_keyword || context.evalExprAsString(m_keyword, ZKExecError::ReplyBadKeyword, keyword))
            ZKScriptingExecReply(context, message, keyword);
    }

    void compile(ZKSyntaxTraceLog& log) override
    {
        if (m_isError)
            return trace(log, "Scripting.ReplyError", {m_message});
        trace(log, "Scripting.Reply", {m_message, m_keyword});
    }

private:
    ZKExpressionPtr m_message;
    ZKExpressionPtr m_keyword;
    bool m_isError = false;
};

class RequestStatement final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        if (point.skip(ZKAppleEventWord::AppleEvent))
            return parseAppleEvent(point);
        if (!parseOperand(point, m_message, ZKParseError::RequestBadMessage))
            return false;
        point.skip("from");
        point.skip(ZKKeywordKind::Of);
        if (!point.skip("program") && !point.skip("process"))
            point.skip("application");
        return parseOperand(point, m_program, ZKParseError::RequestBadProgram);
    }

    void exec(ZKExecutionContext& context) override
    {
        if (m_attribute != 0) {
            ZKRef<ZKStringRef> keyword;
            if (!m_keyword || context.evalExprAsString(m_keyword, ZKExecError::RequestBadKeyword, keyword))
                ZKScriptingExecRequestAppleEvent(context, m_attribute, keyword);
            return;
        }
        ZKRef<ZKStringRef> message, program;
        if (context.evalExprAsString(m_message, ZKExecError::RequestBadMessage, message) &&
            context.evalExprAsString(m_program, ZKExecError::RequestBadProgram, program))
            ZKScriptingExecRequestFromProgram(context, message, program);
    }

    void compile(ZKSyntaxTraceLog& log) override
    {
        if (m_attribute != 0)
            return trace(log, "Scripting.RequestAppleEvent", {static_cast<int32_t>(m_attribute), m_keyword});
        trace(log, "Scripting.RequestFromProgram", {m_message, m_program});
    }

private:
    bool parseAppleEvent(ZKScriptPoint& point)
    {
        if (!point.nextToken())
            return point.fail(ZKParseError::RequestNoTypeExpression);
        const std::optional<ZKAppleEventWord> attribute = point.lookup<ZKAppleEventWord>();
        if (!attribute)
            return point.fail(ZKParseError::RequestTypeMustBeClassIDSenderReturnID);
        m_attribute = static_cast<uint32_t>(*attribute);
        if (!point.skip(ZKRepeatWord::With))
            return true;
        skipCallbackWord(point);
        return parseOperand(point, m_keyword, ZKParseError::RequestBadMessage);
    }

    ZKExpressionPtr m_message;
    ZKExpressionPtr m_program;
    ZKExpressionPtr m_keyword;
    // 0 for the form that asks another program.
    uint32_t m_attribute = 0;
};

class BreakpointStatement final : public ZKStatement {
public:
    void exec(ZKExecutionContext& context) override { ZKDebuggingExecBreakpoint(context, line(), column()); }

    void compile(ZKSyntaxTraceLog& log) override
    {
        trace(log, "Debugging.Breakpoint", {static_cast<uint32_t>(line()), static_cast<uint32_t>(column())});
    }
};

} // namespace

void ZKRegisterEventCommands(ZKSyntaxRegistry& registry)
{
    registry.command<CancelStatement>(ZKCommandCode::Cancel);
    registry.command<ReplyStatement>(ZKCommandCode::Reply);
    registry.command<RequestStatement>(ZKCommandCode::Request);
    registry.command<BreakpointStatement>(ZKCommandCode::Breakpoint);
    registry.function<ZKNullaryEvalFunction<ZKScriptingEvalAlternateLanguages, "Scripting.AlternateLanguages">>(
        ZKFunctionCode::AlternateLanguages);
}
