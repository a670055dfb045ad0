// try ..., catch variable ..., finally ..., end try; and throw.
#include "exec/keywords/control_flow.h"
#include "lang/factories.h"
#include "lang/script_point.h"
#include "lang/syntax_trace.h"
#include "lang/variable_reference.h"
#include "support/exec_errors.h"
#include "syntax/control/block_body.h"
#include "syntax/text_command.h"

namespace {

// For faults among the statements of any of the three parts; blockWord reports faults in the words
// that separate them.
constexpr ZKBodyErrors kBodyErrors = {
    .badCommand = ZKParseError::TryBadCommand,
    .garbage = ZKParseError::TryGarbageWhereCommandShouldBe,
    .notCommand = ZKParseError::TryNotCommand,
};

// Statements are sorted into three lists while parsing. m_part names the list in use, and "catch"
// and "finally" move it on. The list is given to ZKParseBlockBody as a function and not as a fixed
// reference, because the target changes in the middle of the body.
class ZKTry final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        // The rest of the "try" line is not read.
        if (!point.skipToEndOfStatement())
            return true;
        return ZKParseBlockBody(
            point, kBodyErrors, [&]() -> ZKStatementList& { return currentPart(); },
            [&](const ZKKeyword& keyword, bool& isComplete) { return blockWord(point, keyword, isComplete); });
    }

    void exec(ZKExecutionContext& context) override
    {
        // The variable is null when there was no "catch", and m_catch is then empty too. An empty
        // catch part with a variable is a different case, so test the pointer to tell them apart.
        ZKKeywordsExecTry(context, m_try, m_catch, m_finally, m_catchVariable.get(), position());
    }

    void compile(ZKSyntaxTraceLog& log) override
    {
        trace(log, "Keywords.Try", {m_catchVariable});
        // The parts are written one after another with no marker between them.
        for (const ZKStatementList* part : {&m_try, &m_catch, &m_finally}) {
            for (const ZKStatementPtr& statement : *part)
                statement->compile(log);
        }
    }

    uint32_t lineCount() const override
    {
        return ZKStatementListCountLines(m_try) + ZKStatementListCountLines(m_catch) +
               ZKStatementListCountLines(m_finally);
    }

private:
    enum class Part : uint8_t { Try, Catch, Finally };

    ZKStatementList& currentPart() { return m_part == Part::Try ? m_try : m_part == Part::Catch ? m_catch : m_finally; }

    bool blockWord(ZKScriptPoint& point, const ZKKeyword& keyword, bool& isComplete)
    {
        switch (keyword.kind) {
        case ZKKeywordKind::Catch:
            // "catch" is accepted once and only before "finally". The order is tested first, so a
            // misplaced "catch" fails without reading another token. A missing or unsuitable name
            // gives the same error.
            if (m_part != Part::Try || !point.nextToken() || !point.tokenCanNameVariable())
                return point.fail(ZKParseError::LocalNotValidVariableOrConstantName);
            m_catchVariable = point.findOrCreateVariable(point.tokenName(), kZKEmptyName);
            if (!m_catchVariable)
                return point.fail(ZKParseError::LocalNotValidVariableOrConstantName);
            // Moved on only when the variable exists, so reaching the catch part implies a
            // non-null m_catchVariable.
            m_part = Part::Catch;
            return true;
        case ZKKeywordKind::Finally:
            // There is no check of the current part, so "finally" may follow the try part directly
            // and "catch" can be left out.
            m_part = Part::Finally;
            return true;
        case ZKKeywordKind::End:
            // As the body ends here, m_part keeps the last part that was opened; "end try" is
            // accepted in each of them.
            isComplete = true;
            return point.expect(ZKCommandCode::Try, ZKParseError::TryMissingEndTry);
        // Any other block word, such as "else" or "case", is an error inside a try.
        default:
            return point.fail(ZKParseError::TryBadCommand);
        }
    }

    ZKStatementList m_try;
    ZKStatementList m_catch;
    ZKStatementList m_finally;
    std::unique_ptr<ZKVariableReference> m_catchVariable;
    Part m_part = Part::Try;
};

using ZKThrow =
    ZKTextCommand<ZKKeywordsExecThrow, "Keywords.Throw", ZKParseError::ThrowBadError, ZKExecError::ThrowBadSource>;

} // namespace

void ZKRegisterTry(ZKSyntaxRegistry& registry)
{
    registry.command<ZKTry>(ZKCommandCode::Try);
    registry.command<ZKThrow>(ZKCommandCode::Throw);
}
