// exit, next repeat, pass and break, and the handler header that is out of place inside a handler.
#include "exec/keywords/control_flow.h"
#include "lang/factories.h"
#include "lang/handler.h"
#include "lang/script_point.h"
#include "lang/syntax_trace.h"
#include "support/exec_errors.h"

namespace {

// The name of the handler being parsed, which "exit" and "pass" may repeat.
bool tokenNamesHandler(ZKScriptPoint& point)
{
    // The null test comes first because the point may have no handler, and then no word can match.
    // Case does not count, so `exit MOUSEUP` matches a handler called mouseUp.
    return point.handler() && ZKNameIsEqualToCaseless(point.tokenName(), point.handler()->name());
}

// parse reduces the word after "exit" to one ZKExecStatus, which is all that exec and compile need
// later. The keywords are tested before the handler name, so inside a handler called `top`, `exit
// top` still means ExitToTop.
class ZKExit final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        if (!point.nextToken())
            return point.fail(ZKParseError::ExitBadDestination);
        const auto word = point.lookup<ZKExitWord>();
        if (word == ZKExitWord::Repeat)
            m_status = ZKExecStatus::ExitRepeat;
        else if (word == ZKExitWord::Switch)
            m_status = ZKExecStatus::ExitSwitch;
        else if (word == ZKExitWord::Top)
            m_status = ZKExecStatus::ExitToTop;
        else if (word == ZKExitWord::To)
            return parseTop(point);
        else if (tokenNamesHandler(point))
            m_status = ZKExecStatus::ExitHandler;
        else
            return point.fail(ZKParseError::ExitBadDestination);
        return true;
    }

    void exec(ZKExecutionContext& context) override { ZKKeywordsExecExit(context, m_status); }
    void compile(ZKSyntaxTraceLog& log) override { trace(log, "Keywords.Exit", {static_cast<uint32_t>(m_status)}); }
    uint32_t lineCount() const override { return 0; }

private:
    // Entered with "to" already read, so one more word must follow and it must be "top". `exit to
    // top` and `exit top` end with the same status.
    bool parseTop(ZKScriptPoint& point)
    {
        if (!point.nextToken())
            return point.fail(ZKParseError::ExitNoDestinationExpression);
        if (point.lookup<ZKExitWord>() != ZKExitWord::Top)
            return point.fail(ZKParseError::ExitBadDestination);
        m_status = ZKExecStatus::ExitToTop;
        return true;
    }

    // Each successful path through parse overwrites this starting value.
    ZKExecStatus m_status = ZKExecStatus::ExitHandler;
};

class ZKNextRepeat final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        if (!point.nextToken())
            return point.fail(ZKParseError::NextMissingRepeat);
        // A word that is not a command at all fails here just like a wrong command, because an
        // empty lookup result never equals Repeat.
        return point.lookup<ZKCommandCode>() == ZKCommandCode::Repeat || point.fail(ZKParseError::NextTokenNotRepeat);
    }

    void exec(ZKExecutionContext& context) override { ZKKeywordsExecNextRepeat(context); }
    void compile(ZKSyntaxTraceLog& log) override { trace(log, "Keywords.NextRepeat"); }
    uint32_t lineCount() const override { return 0; }
};

class ZKPass final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        // The handler's own name is required. Once this test is passed, point.handler() is known
        // to be non-null, and the lines below dereference it without asking again.
        if (!point.nextToken() || !tokenNamesHandler(point))
            return point.fail(ZKParseError::PassMismatchedOrMissingMessageToPass);
        // Checked before notePass, so a private handler is refused without being marked here as
        // one that passes.
        if (point.handler()->isPrivate())
            return point.fail(ZKParseError::PrivatePassNotValidInContext);
        point.handler()->notePass();
        // Any word may follow "to"; "to top" is the custom.
        m_toTop = point.skip(ZKPreposition::To) && point.nextToken();
        return true;
    }

    void exec(ZKExecutionContext& context) override
    {
        m_toTop ? ZKKeywordsExecPassToTop(context) : ZKKeywordsExecPass(context);
    }

    void compile(ZKSyntaxTraceLog& log) override { trace(log, m_toTop ? "Keywords.PassToTop" : "Keywords.Pass"); }
    uint32_t lineCount() const override { return 0; }

private:
    // Set only when both "to" and a further word were read; it then selects the runner in exec and
    // the name in compile.
    bool m_toTop = false;
};

// There is no parse override: the statement has no operands of its own to read.
class ZKBreak final : public ZKStatement {
public:
    void exec(ZKExecutionContext& context) override { ZKKeywordsExecBreak(context); }
    void compile(ZKSyntaxTraceLog& log) override { trace(log, "Keywords.Break"); }
    uint32_t lineCount() const override { return 0; }
};

// "on", "function" and the other handler words where a statement should be: the handler reports the error.
class ZKHandlerDefinition final : public ZKStatement {
public:
    // Returns false without calling point.fail, unlike the other statements here, so this node
    // adds no parse error itself.
    bool parse(ZKScriptPoint&) override { return false; }
};

} // namespace

// The statement classes are local to this file, so these registrations are what makes them
// reachable from the parser.
void ZKRegisterFlowStatements(ZKSyntaxRegistry& registry)
{
    registry.command<ZKExit>(ZKCommandCode::Exit);
    registry.command<ZKNextRepeat>(ZKCommandCode::Next);
    registry.command<ZKPass>(ZKCommandCode::Pass);
    registry.command<ZKBreak>(ZKCommandCode::Break);
    registry.command<ZKHandlerDefinition>(ZKCommandCode::HandlerDefinition);
}
