// A command of one operand that it evaluates as text and hands to one exec function, as "throw" and "doMenu" do.
#pragma once

#include "foundation/ref.h"
#include "lang/execution_context.h"
#include "lang/statement.h"
#include "lang/syntax_trace.h"
#include "syntax/function.h"

template <auto Operation, ZKMethodName Method, ZKParseError ParseError, ZKExecError EvalError>
class ZKTextCommand final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override { return parseOperand(point, m_operand, ParseError); }

    void exec(ZKExecutionContext& context) override
    {
        ZKRef<ZKStringRef> text;
        if (context.evalExprAsString(m_operand, EvalError, text))
            Operation(context, text);
    }

    void compile(ZKSyntaxTraceLog& log) override { trace(log, Method.text, {m_operand}); }

private:
    ZKExpressionPtr m_operand;
};
