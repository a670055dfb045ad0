// switch [value], case ..., default, end switch.
#include "exec/keywords/control_flow.h"
#include "lang/factories.h"
#include "lang/script_point.h"
#include "lang/syntax_trace.h"
#include "support/exec_errors.h"
#include "syntax/control/block_body.h"

namespace {

// For faults among the statements of the body; the errors for case lines and a missing "end
// switch" are given in blockWord and parse.
constexpr ZKBodyErrors kBodyErrors = {
    .badCommand = ZKParseError::SwitchBadCommand,
    .garbage = ZKParseError::SwitchGarbageWhereCommandShouldBe,
    .notCommand = ZKParseError::SwitchNotCommand,
};

// The statements of all cases go into one flat list, and m_cases notes the index at which each
// case starts. No end index is noted here.
class ZKSwitch final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        // The value is optional. With `switch` alone on its line m_value stays null, and exec
        // passes the null on.
        if (!point.atLineEnd() && !parseOperand(point, m_value, ZKParseError::SwitchBadCondition))
            return false;
        if (!point.skipToEndOfStatement())
            return point.fail(ZKParseError::SwitchMissingEndSwitch);
        return ZKParseBlockBody(
            point, kBodyErrors, [&]() -> ZKStatementList& { return m_statements; },
            [&](const ZKKeyword& keyword, bool& isComplete) { return blockWord(point, keyword, isComplete); });
    }

    void exec(ZKExecutionContext& context) override
    {
        ZKKeywordsExecSwitch(context, m_value.get(), m_cases, m_statements, position());
    }

    void compile(ZKSyntaxTraceLog& log) override
    {
        // The number of cases is written first, then the case expressions, then the statements.
        // The start indexes are not traced.
        trace(log, "Keywords.Switch", {m_value, static_cast<uint32_t>(m_cases.expressions.size())});
        for (const ZKExpressionPtr& expression : m_cases.expressions)
            expression->compile(log);
        for (const ZKStatementPtr& statement : m_statements)
            statement->compile(log);
    }

    uint32_t lineCount() const override { return ZKStatementListCountLines(m_statements); }

private:
    bool blockWord(ZKScriptPoint& point, const ZKKeyword& keyword, bool& isComplete)
    {
        // The index the next statement will get. For `case 1`, `case 2`, one statement, then
        // `default` and another statement, the starts are 0 and 0 and the default start is 1, so
        // the first two cases share a statement.
        const auto here = static_cast<uint32_t>(m_statements.size());
        switch (keyword.kind) {
        case ZKKeywordKind::Case: {
            ZKExpressionPtr expression;
            if (!parseOperand(point, expression, ZKParseError::SwitchBadCaseCondition))
                return false;
            // The case expression must fill its line, so a statement cannot follow it there.
            if (!point.atLineEnd())
                return point.fail(ZKParseError::SwitchBadCaseCondition);
            // expressions and starts are parallel: entry n of one belongs to entry n of the other.
            // Both are appended only after all checks have succeeded, which keeps them equally
            // long.
            m_cases.expressions.push_back(std::move(expression));
            m_cases.starts.push_back(here);
            return true;
        }
        case ZKKeywordKind::Default:
            // A later "default" replaces the start noted by an earlier one.
            m_cases.defaultStart = static_cast<int32_t>(here);
            return true;
        case ZKKeywordKind::End:
            isComplete = true;
            return point.expect(ZKCommandCode::Switch, ZKParseError::SwitchMissingEndSwitch);
        default:
            return point.fail(ZKParseError::SwitchBadCaseCondition);
        }
    }

    ZKExpressionPtr m_value;
    ZKSwitchCases m_cases;
    ZKStatementList m_statements;
};

} // namespace

void ZKRegisterSwitch(ZKSyntaxRegistry& registry)
{
    registry.command<ZKSwitch>(ZKCommandCode::Switch);
}
