// if condition then ... else ... end if, in its one-line and block forms.
#include "exec/keywords/statement_runner.h"
#include "lang/factories.h"
#include "lang/script_point.h"
#include "lang/statement_parser.h"
#include "lang/syntax_trace.h"
#include "support/exec_errors.h"

namespace {

// An if is parsed as a small state machine. parse reads one token at a time and hands it to
// lineEnd, blockWord or statement, and these share three fields: m_part says which clause is being
// read, m_layout how the lines have been broken so far, and m_expectsStatement whether a statement
// may come next. The Step they return tells parse to go on, to finish or to fail.
class ZKIf final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override;

    void exec(ZKExecutionContext& context) override
    {
        ZKKeywordsExecIf(context, *m_condition, m_then, m_else, position());
    }

    void compile(ZKSyntaxTraceLog& log) override;
    uint32_t lineCount() const override
    {
        return ZKStatementListCountLines(m_then) + ZKStatementListCountLines(m_else);
    }

private:
    enum class Part : uint8_t { Condition, Then, Else };

    // How the lines are laid out so far.
    enum class Layout : uint8_t {
        Nothing,
        // A statement follows "then" on its line.
        ThenOnLine,
        // A line has ended while no block is open.
        LineEnded,
        // "then" ended its line, so statements are collected until "else" or "end if".
        ThenBlock,
        // "else" ended its line, so the else part can hold many statements and needs "end if".
        ElseBlock,
    };

    enum class Step : uint8_t { Continue, Complete, Failed };

    Step lineEnd(ZKScriptPoint& point);
    Step blockWord(ZKScriptPoint& point, const ZKKeyword& keyword);
    Step statement(ZKScriptPoint& point, const ZKKeyword* command);
    // The condition part also maps to m_then, but statement turns a command away in that part
    // before it asks for a list.
    ZKStatementList& currentList() { return m_part == Part::Else ? m_else : m_then; }

    ZKExpressionPtr m_condition;
    ZKStatementList m_then;
    ZKStatementList m_else;
    Part m_part = Part::Condition;
    Layout m_layout = Layout::Nothing;
    bool m_expectsStatement = false;
};

bool ZKIf::parse(ZKScriptPoint& point)
{
    if (!point.parseExpression(ZKExpressionReach::AcrossCommas, m_condition))
        return point.fail(ZKParseError::IfBadCondition);
    for (Step step = Step::Continue;;) {
        ZKTokenClass tokenClass;
        const ZKParseStatus status = point.next(tokenClass);
        if (status == ZKParseStatus::EndOfScript)
            return true;
        if (status == ZKParseStatus::Error)
            return point.fail(ZKParseError::IfGarbageWhereCommandShouldBe);
        if (status == ZKParseStatus::EndOfLine) {
            // The keyword declared in the next test stays in scope for the branches after it. It
            // is null for an identifier outside the command table, and statement still gets that
            // identifier as a possible start of a statement.
            step = lineEnd(point);
        } else if (const ZKKeyword* keyword = point.lookup(kZKTableCommand);
                   keyword && keyword->kind != ZKKeywordKind::Command) {
            step = blockWord(point, *keyword);
        } else if (keyword || point.tokenIsIdentifier()) {
            step = statement(point, keyword);
        } else if (m_expectsStatement) {
            return point.fail(ZKParseError::IfNotCommand);
        } else {
            // The token belongs to whatever follows the if, so it is put back before the if ends.
            point.backup();
            return true;
        }
        if (step != Step::Continue)
            return step == Step::Complete;
    }
}

ZKIf::Step ZKIf::lineEnd(ZKScriptPoint& point)
{
    // In `if a then b else` with nothing after "else", the line end closes the whole statement, so
    // no block is opened.
    if (m_layout == Layout::ThenOnLine && m_part == Part::Else)
        return Step::Complete;
    if (!point.skipToEndOfStatement())
        return Step::Complete;
    switch (m_layout) {
    case Layout::Nothing:
        // `if a then` opens the block form here. With `if a` alone on its line, "then" is still to
        // come, so only the line break is noted.
        m_layout = m_part == Part::Then ? Layout::ThenBlock : Layout::LineEnded;
        break;
    case Layout::ThenOnLine:
        m_layout = Layout::LineEnded;
        m_expectsStatement = false;
        break;
    case Layout::LineEnded:
    case Layout::ThenBlock:
        // After `if a then b` and a line break, an "else" alone on the next line arrives here as
        // LineEnded and opens the else block.
        m_layout = m_part == Part::Else ? Layout::ElseBlock : Layout::ThenBlock;
        break;
    case Layout::ElseBlock:
        break;
    }
    return Step::Continue;
}

ZKIf::Step ZKIf::blockWord(ZKScriptPoint& point, const ZKKeyword& keyword)
{
    switch (keyword.kind) {
    case ZKKeywordKind::Then:
        m_part = Part::Then;
        m_expectsStatement = true;
        return Step::Continue;
    case ZKKeywordKind::Else:
        if (m_part == Part::Condition) {
            point.fail(ZKParseError::IfMissingThen);
            return Step::Failed;
        }
        m_part = Part::Else;
        m_expectsStatement = true;
        return Step::Continue;
    case ZKKeywordKind::End:
        // With no statement awaited, as after `if a then b` on one line, this "end" closes an
        // enclosing block. It is put back for that block's parser to read.
        if (!m_expectsStatement) {
            point.backup();
            return Step::Complete;
        }
        if (!point.skip(ZKCommandCode::If)) {
            point.fail(ZKParseError::IfMissingEndIf);
            return Step::Failed;
        }
        return Step::Complete;
    // Other block words, such as "case", may end a finished one-line if and are left for the
    // enclosing statement. Inside an open block they mean that "end if" is lacking.
    default:
        if (m_expectsStatement) {
            point.fail(ZKParseError::IfMissingEndIf);
            return Step::Failed;
        }
        point.backup();
        return Step::Complete;
    }
}

ZKIf::Step ZKIf::statement(ZKScriptPoint& point, const ZKKeyword* command)
{
    // The flag is first set by "then", so a command straight after the condition is an error.
    // Later, a command found with the flag clear is simply the next statement after the if.
    if (!m_expectsStatement) {
        if (m_part == Part::Condition) {
            point.fail(ZKParseError::IfMissingThen);
            return Step::Failed;
        }
        point.backup();
        return Step::Complete;
    }
    ZKStatementPtr parsed = ZKParseStatement(point, command, ZKParseError::IfBadCommand);
    if (!parsed)
        return Step::Failed;
    currentList().push_back(std::move(parsed));
    // Without an else block, one statement finishes the if: `else b` needs no "end if", even after
    // a then block.
    if (m_part == Part::Else)
        return m_layout == Layout::ElseBlock ? Step::Continue : Step::Complete;
    // A statement on the "then" line uses up the clause, and only "else" can add to the if after
    // it. In ThenBlock the flag stays set, so more statements are accepted.
    if (m_layout == Layout::Nothing) {
        m_layout = Layout::ThenOnLine;
        m_expectsStatement = false;
    } else if (m_layout == Layout::LineEnded) {
        m_expectsStatement = false;
    }
    return Step::Continue;
}

void ZKIf::compile(ZKSyntaxTraceLog& log)
{
    // The then and else statements follow the condition in one run, and nothing in the trace marks
    // where the else part starts.
    trace(log, "Keywords.If", {m_condition});
    for (const ZKStatementPtr& statement : m_then)
        statement->compile(log);
    for (const ZKStatementPtr& statement : m_else)
        statement->compile(log);
}

} // namespace

void ZKRegisterIf(ZKSyntaxRegistry& registry)
{
    registry.command<ZKIf>(ZKCommandCode::If);
}
