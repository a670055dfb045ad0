// The nodes that call a script's own handlers: a word followed by "(" in an expression, and a statement whose first
// word is no command. Also the comma that joins two operands.
#pragma once

#include "lang/handler_dispatch.h"
#include "lang/handler_kind.h"
#include "lang/parameter.h"
#include "lang/statement.h"

class ZKHandler;

// What both kinds of call keep: the name, the arguments and what the parse found out about the name.
class ZKHandlerCallSite {
public:
    explicit ZKHandlerCallSite(ZKNameRef name) : m_name(ZKRetain(name)) {}

    ZKNameRef name() const { return m_name; }
    ZKHandlerCallForm form() const { return m_form; }
    const ZKParameterList& arguments() const { return m_arguments; }
    ZKHandlerCallCache& cache() { return m_cache; }
    // Runs the call; the outcome is the context's status.
    void call(ZKExecutionContext& context, ZKScriptPosition position, ZKHandlerKind kind);
    // Finds out whether the engine's built-in parts take the name, and how the arguments can be passed.
    void resolve();

protected:
    ZKParameterList m_arguments;

private:
    ZKRef<ZKNameRef> m_name;
    ZKHandlerCallCache m_cache;
    ZKHandlerCallForm m_form = ZKHandlerCallForm::Listed;
};

// One call that a site makes: the site, which knows the name, the arguments and what the calls before found, and where
// and as what kind of handler's call this one is made.
struct ZKHandlerCall {
    ZKHandlerCallSite& site;
    ZKScriptPosition position;
    ZKHandlerKind kind;

    ZKNameRef name() const { return site.name(); }
    ZKHandlerCallForm form() const { return site.form(); }
    const ZKParameterList& arguments() const { return site.arguments(); }
    ZKHandlerCallCache& cache() const { return site.cache(); }
};

class ZKUserFunctionCall final : public ZKExpression, public ZKHandlerCallSite {
public:
    explicit ZKUserFunctionCall(ZKNameRef name) : ZKHandlerCallSite(name) {}

    bool parse(ZKScriptPoint& point, ZKThePrefix prefix) override;
    void eval(ZKExecutionContext& context, ZKExecValue& result) override;
    // In handler_dispatch.cpp, where the call is made.
    double evalNumber(ZKExecutionContext& context) override;
    void compile(ZKSyntaxTraceLog& log) override;

private:
    // Answers whether the handler returned; its value is then in the result.
    bool callFunction(ZKExecutionContext& context);
};

class ZKUserCommandCall final : public ZKStatement, public ZKHandlerCallSite {
public:
    explicit ZKUserCommandCall(ZKNameRef name) : ZKHandlerCallSite(name) {}

    bool parse(ZKScriptPoint& point) override;
    void exec(ZKExecutionContext& context) override;
    void compile(ZKSyntaxTraceLog& log) override;
};

// "a" , "b" inside parentheses, which gives a,b.
class ZKConcatenateWithComma final : public ZKOperator {
public:
    ZKConcatenateWithComma() : ZKOperator(ZKPrecedence::Concatenation) {}

    void eval(ZKExecutionContext& context, ZKExecValue& result) override;
    bool isPure() const override { return operandsArePure(); }
    void compile(ZKSyntaxTraceLog& log) override { trace(log, "Strings.ConcatenateWithComma", {m_left, m_right}); }
};
