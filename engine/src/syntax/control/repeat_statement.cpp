// The six forms of repeat.
#include "exec/keywords/control_flow.h"
#include "lang/factories.h"
#include "lang/script_point.h"
#include "lang/syntax_trace.h"
#include "lang/variable_reference.h"
#include "support/exec_errors.h"
#include "syntax/control/block_body.h"

#include <cstdio>

namespace {

// These cover faults inside the loop body and are handed to ZKParseBlockBody. Faults in the header
// line are reported by the parse methods themselves.
constexpr ZKBodyErrors kBodyErrors = {
    .badCommand = ZKParseError::RepeatBadCommand,
    .garbage = ZKParseError::RepeatGarbageWhereCommandShouldBe,
    .notCommand = ZKParseError::RepeatNotCommand,
};

// parseForm reads the header, picks m_form and fills just the operands which that form uses;
// ZKParseBlockBody then collects the statements up to "end repeat". exec and compile both switch
// on m_form, so a new form has to be added in all three places.
class ZKRepeat final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override;
    void exec(ZKExecutionContext& context) override;
    void compile(ZKSyntaxTraceLog& log) override;
    uint32_t lineCount() const override { return ZKStatementListCountLines(m_body); }

private:
    bool parseForm(ZKScriptPoint& point);
    bool parseCount(ZKScriptPoint& point);
    bool parseForEach(ZKScriptPoint& point);
    bool parseCondition(ZKScriptPoint& point, ZKRepeatWord form);
    bool parseWith(ZKScriptPoint& point);
    bool parseDirection(ZKScriptPoint& point);
    bool parseLoopVariable(ZKScriptPoint& point, ZKParseError missing);
    static bool expectLineEnd(ZKScriptPoint& point);

    // A bare `repeat` and `repeat forever` rely on this default, as parseForm returns for them
    // without setting the form.
    ZKRepeatWord m_form = ZKRepeatWord::Forever;
    // The count, the condition, the source of "for each" or the start of "with".
    ZKExpressionPtr m_operand;
    // The end and the step belong to "with" alone and stay null in the other forms.
    ZKExpressionPtr m_end;
    ZKExpressionPtr m_step;
    std::unique_ptr<ZKVariableReference> m_variable;
    // 1 counts up and -1 counts down; parseDirection changes it only for "down to".
    double m_direction = 1;
    ZKUnitWord m_unit = ZKUnitWord::Character;
    ZKStatementList m_body;
};

bool ZKRepeat::expectLineEnd(ZKScriptPoint& point)
{
    // Refuses leftover words after a complete header, as in `repeat while a b`.
    return point.atLineEnd() || point.fail(ZKParseError::RepeatBadTerminationCondition);
}

bool ZKRepeat::parse(ZKScriptPoint& point)
{
    if (!parseForm(point))
        return false;
    // The header must be followed by more script, since even an empty loop needs its "end repeat".
    if (!point.skipToEndOfStatement())
        return point.fail(ZKParseError::RepeatUnexpectedEndOfLine);
    return ZKParseBlockBody(
        point, kBodyErrors, [&]() -> ZKStatementList& { return m_body; },
        [&](const ZKKeyword& keyword, bool& isComplete) {
            // "end" is the only block word a loop body accepts. A stray "else" or "case" that no
            // nested statement has taken fails here.
            if (keyword.kind != ZKKeywordKind::End)
                return point.fail(ZKParseError::RepeatGarbageInRepeatCondition);
            // Set before "repeat" is checked; if that word is missing, the false result from
            // expect still makes the parse fail.
            isComplete = true;
            return point.expect(ZKCommandCode::Repeat, ZKParseError::RepeatMissingEndRepeat);
        },
        ZKParseError::RepeatGarbageWhereCommandShouldBe);
}

bool ZKRepeat::parseForm(ZKScriptPoint& point)
{
    ZKTokenClass tokenClass;
    const ZKParseStatus status = point.next(tokenClass);
    if (status == ZKParseStatus::EndOfLine || status == ZKParseStatus::EndOfScript)
        return true;
    if (status != ZKParseStatus::Normal)
        return point.fail(ZKParseError::RepeatMissingCondition);
    const auto word = point.lookup<ZKRepeatWord>();
    // The first word opens no known form, as in `repeat 10`. The token is put back so that
    // parseOperand can read the count from its beginning.
    if (!word) {
        // A bare count: the rest of the line is not read.
        point.backup();
        m_form = ZKRepeatWord::For;
        return parseOperand(point, m_operand, ZKParseError::RepeatBadTerminationCondition);
    }
    switch (*word) {
    case ZKRepeatWord::Forever:
        return true;
    case ZKRepeatWord::For:
        // "each" is taken only if it is there, so `repeat for 5` goes on to parseCount with the 5
        // unread.
        return point.skip(ZKRepeatWord::Each) ? parseForEach(point) : parseCount(point);
    case ZKRepeatWord::Until:
    case ZKRepeatWord::While:
        return parseCondition(point, *word);
    case ZKRepeatWord::With:
        return parseWith(point);
    // Reached by words that are in the table but cannot open a header, such as "times" or "step".
    default:
        std::fprintf(stderr, "Repeat: ERROR bad control form\n");
        return false;
    }
}

bool ZKRepeat::parseCount(ZKScriptPoint& point)
{
    m_form = ZKRepeatWord::For;
    if (!parseOperand(point, m_operand, ZKParseError::RepeatBadTerminationCondition))
        return false;
    // The result is ignored because "times" is optional: `repeat for 5` and `repeat for 5 times`
    // are the same loop.
    point.skip(ZKRepeatWord::Times);
    return expectLineEnd(point);
}

bool ZKRepeat::parseCondition(ZKScriptPoint& point, ZKRepeatWord form)
{
    // "until" and "while" are stored alike, with one condition in m_operand. Only m_form tells
    // them apart, and exec picks the runner from it.
    m_form = form;
    return parseOperand(point, m_operand, ZKParseError::RepeatBadTerminationCondition) && expectLineEnd(point);
}

// A variable that starts empty, whatever its name.
bool ZKRepeat::parseLoopVariable(ZKScriptPoint& point, ZKParseError missing)
{
    // The caller chooses the error for a missing name, while a name that cannot be a variable
    // gives the same error in both forms.
    if (!point.nextToken())
        return point.fail(missing);
    if (!point.tokenCanNameVariable())
        return point.fail(ZKParseError::RepeatBadWithVariable);
    m_variable = point.findOrCreateVariable(point.tokenName(), kZKEmptyName);
    if (!m_variable)
        return point.fail(ZKParseError::RepeatBadWithVariable);
    m_variable->initPoint(point);
    // Reads any keys written after the name, so the caller continues at "in" or "=".
    return m_variable->parseKeys(point);
}

bool ZKRepeat::parseForEach(ZKScriptPoint& point)
{
    m_form = ZKRepeatWord::Each;
    const auto unit = point.take<ZKUnitWord>();
    if (!unit)
        return point.fail(ZKParseError::RepeatBadWithVariable);
    m_unit = *unit;
    // The && chain follows the order of the words in `repeat for each line x in y` and stops at
    // the first part that fails, so one header gives one error.
    return parseLoopVariable(point, ZKParseError::RepeatBadWithVariable) &&
           point.expect(ZKPreposition::In, ZKParseError::RepeatMissingIn) &&
           parseOperand(point, m_operand, ZKParseError::RepeatBadTerminationCondition) && expectLineEnd(point);
}

bool ZKRepeat::parseWith(ZKScriptPoint& point)
{
    m_form = ZKRepeatWord::With;
    if (!parseLoopVariable(point, ZKParseError::RepeatMissingWithVariable))
        return false;
    if (!point.nextToken())
        return point.fail(ZKParseError::RepeatMissingEquals);
    if (point.lookup<ZKOperatorCode>() != ZKOperatorCode::Equal)
        return point.fail(ZKParseError::RepeatExpectingEquals);
    // For `repeat with i = 10 down to 1` this stores 10 as the start, sets the direction to -1 and
    // stores 1 as the end. The order of the calls is the order of the words.
    if (!parseOperand(point, m_operand, ZKParseError::RepeatBadWithStart) || !parseDirection(point) ||
        !parseOperand(point, m_end, ZKParseError::RepeatBadWithEnd))
        return false;
    // Without "step" m_step stays null, and exec passes that null on to the runner.
    if (point.skip(ZKRepeatWord::Step) && !parseOperand(point, m_step, ZKParseError::RepeatBadWithStep))
        return false;
    return expectLineEnd(point);
}

bool ZKRepeat::parseDirection(ZKScriptPoint& point)
{
    // Plain "to" keeps the upward direction that m_direction starts with.
    if (point.skip(ZKPreposition::To))
        return true;
    if (point.skip("down")) {
        m_direction = -1;
        return point.expect(ZKPreposition::To, ZKParseError::RepeatMissingToAfterDown);
    }
    // No direction was found, so both paths from here fail. The next token is read only to choose
    // the error: a word from the factor table gives RepeatExpectingTo, while anything else, or the
    // end of the line, gives RepeatMissingTo.
    if (point.atLineEnd() || !point.nextToken())
        return point.fail(ZKParseError::RepeatMissingTo);
    return point.fail(point.lookup(kZKTableFactor) ? ZKParseError::RepeatExpectingTo : ZKParseError::RepeatMissingTo);
}

void ZKRepeat::exec(ZKExecutionContext& context)
{
    // Operands are dereferenced without a test because a successful parse has filled those its
    // form needs. The step is optional and therefore goes as a pointer.
    switch (m_form) {
    case ZKRepeatWord::For:
        return ZKKeywordsExecRepeatCount(context, m_body, *m_operand, position());
    case ZKRepeatWord::Each:
        return ZKKeywordsExecRepeatForEach(context, m_body, *m_operand, *m_variable, m_unit, position());
    case ZKRepeatWord::Until:
        return ZKKeywordsExecRepeatUntil(context, m_body, *m_operand, position());
    case ZKRepeatWord::While:
        return ZKKeywordsExecRepeatWhile(context, m_body, *m_operand, position());
    case ZKRepeatWord::With:
        return ZKKeywordsExecRepeatWith(context, m_body, m_step.get(), *m_operand, *m_end, *m_variable, m_direction,
                                        position());
    default:
        return ZKKeywordsExecRepeatForever(context, m_body, position());
    }
}

void ZKRepeat::compile(ZKSyntaxTraceLog& log)
{
    switch (m_form) {
    case ZKRepeatWord::For:
        trace(log, "Keywords.RepeatCount", {m_operand});
        break;
    case ZKRepeatWord::Each:
        trace(log, "Keywords.RepeatForEach", {m_operand, m_variable, m_unit});
        break;
    case ZKRepeatWord::Until:
        trace(log, "Keywords.RepeatUntil", {m_operand});
        break;
    case ZKRepeatWord::While:
        trace(log, "Keywords.RepeatWhile", {m_operand});
        break;
    case ZKRepeatWord::With:
        trace(log, "Keywords.RepeatWith", {m_step, m_operand, m_end, m_variable, m_direction});
        break;
    // Forever has no operands, so its entry is a name alone.
    default:
        trace(log, "Keywords.RepeatForever");
    }
    for (const ZKStatementPtr& statement : m_body)
        statement->compile(log);
}

} // namespace

void ZKRegisterRepeat(ZKSyntaxRegistry& registry)
{
    registry.command<ZKRepeat>(ZKCommandCode::Repeat);
}
