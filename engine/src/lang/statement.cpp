// The base of every command and control structure.
#include "lang/statement.h"

#include "lang/chunk.h"
#include "lang/parameter.h"
#include "lang/script_point.h"
#include "lang/syntax_trace.h"
#include "runloop/input_globals.h"
#include "support/error_list.h"

#include <cstdio>

namespace {

// An error is not an end, so callers have to tell the two apart themselves.
bool isStatementEnd(ZKParseStatus status)
{
    return status == ZKParseStatus::EndOfLine || status == ZKParseStatus::EndOfScript;
}

// Zero means that the function is not a modifier key, which parseModifierKeys turns into a parse
// error.
uint16_t modifierKeyBit(ZKFunctionCode code)
{
    switch (code) {
    case ZKFunctionCode::ShiftKey:
        return kZKModifierShift;
    case ZKFunctionCode::CommandKey:
        return kZKModifierCommand;
    case ZKFunctionCode::OptionKey:
        return kZKModifierOption;
    case ZKFunctionCode::ControlKey:
        return kZKModifierControl;
    default:
        return 0;
    }
}

} // namespace

// A statement of one word reads nothing more: the word just read is where it stands, indented or not.
bool ZKStatement::parse(ZKScriptPoint& point)
{
    initPointAtToken(point);
    return true;
}

// Reached only by a statement without an exec of its own. The context is not touched, so its
// status stays as it was and the script goes on after the message.
void ZKStatement::exec(ZKExecutionContext&)
{
    std::fprintf(stderr, "ERROR: exec method for statement not implemented properly\n");
}

void ZKStatement::compile(ZKSyntaxTraceLog& log)
{
    log.beginStatement();
    log.execUnimplemented();
    log.endStatement();
}

// The arguments are written in the order given and before the method, so an entry's place in the
// list is its place in the log.
void ZKStatement::trace(ZKSyntaxTraceLog& log, const char* method, ZKTraceEntries arguments) const
{
    log.beginStatement();
    for (const ZKTraceEntry& argument : arguments)
        argument.write(log);
    if (method)
        log.exec(method);
    log.endStatement();
}

// A statement counts as one line unless it overrides lineCount, so block statements can add the
// lines of their bodies. An empty list gives 0.
uint32_t ZKStatementListCountLines(const ZKStatementList& statements)
{
    uint32_t count = 0;
    for (const ZKStatementPtr& statement : statements)
        count += statement->lineCount();
    return count;
}

// For "a and b", the first pass stores a and skips "and", the second stores b and meets the end.
// Targets read before a failure stay in `targets`.
bool ZKStatement::parseTargets(ZKScriptPoint& point, ZKChunkList& targets, ZKChunkUse use)
{
    for (bool afterAnd = false;; afterAnd = true) {
        if (point.nextIs(ZKKeywordKind::Else))
            return true;
        ZKTokenClass tokenClass;
        const ZKParseStatus status = point.next(tokenClass);
        if (status == ZKParseStatus::Error)
            return false;
        // An end straight after the command word is an empty list, but after "and" a target is
        // still owed.
        if (isStatementEnd(status))
            return !afterAnd || point.fail(ZKParseError::CommandsNotValidObjectExpression);
        // The token was read only to see whether the statement ends here; the chunk has to start
        // from it.
        point.backup();
        auto target = std::make_unique<ZKChunk>(use);
        if (!target->parse(point, ZKThePrefix::Absent))
            return point.fail(ZKParseError::CommandsNotValidObjectExpression);
        targets.push_back(std::move(target));
        // Both words are only looked at, not consumed: "to" is left for the command that called,
        // and "else" for the enclosing "if".
        if (point.nextIs(ZKKeywordKind::Else) || point.nextIs(ZKPreposition::To))
            return true;
        if (point.skip(ZKOperatorCode::And))
            continue;
        return point.atLineEnd() || point.fail(ZKParseError::CommandsExpectedAnd);
    }
}

void ZKStatement::parseTargetsIfAny(ZKScriptPoint& point, ZKChunkList& targets, ZKChunkUse use)
{
    // The attempt runs on a copy of the point, which replaces the real one only on success.
    // Clearing the list on failure also drops targets that parsed before the bad one, along with
    // whatever the caller had put there.
    ZKScopedErrorLock quiet;
    ZKScriptPoint trial = point;
    if (parseTargets(trial, targets, use))
        point = trial;
    else
        targets.clear();
}

// Works like parseTargets with a comma for "and": "a, b" appends two parameters, no text appends
// none, and "a," fails because the comma promises another.
bool ZKStatement::parseParameters(ZKScriptPoint& point, ZKParameterList& parameters)
{
    for (bool afterComma = false;; afterComma = true) {
        if (point.nextIs(ZKKeywordKind::Else))
            return true;
        ZKTokenClass tokenClass;
        const ZKParseStatus status = point.next(tokenClass);
        if (status == ZKParseStatus::Error)
            return false;
        if (isStatementEnd(status))
            return !afterComma || point.fail(ZKParseError::CommandsBadParameter);
        point.backup();
        // The parameter is appended before it is parsed, so after a failure the list ends with an
        // incomplete entry.
        if (!parameters.append().parse(point))
            return point.fail(ZKParseError::CommandsBadParameter);
        if (point.nextIs(ZKKeywordKind::Else))
            return true;
        const ZKParseStatus after = point.next(tokenClass);
        if (after == ZKParseStatus::Error)
            return point.fail(ZKParseError::CommandsExpectedComma);
        if (isStatementEnd(after))
            return true;
        if (tokenClass != ZKTokenClass::Comma)
            return point.fail(ZKParseError::CommandsMissingComma);
    }
}

// At least one key is required. Bits are added to `keys` without clearing it first, so the caller
// sets its starting value; naming a key twice changes nothing.
bool ZKStatement::parseModifierKeys(ZKScriptPoint& point, uint16_t& keys)
{
    for (;;) {
        if (!point.nextToken())
            return point.fail(ZKParseError::CommandsMissingModifierKey);
        // A word that is no function and a function that is no modifier both end up as 0 and get
        // the same error.
        const auto code = point.lookup<ZKFunctionCode>();
        const uint16_t bit = code ? modifierKeyBit(*code) : 0;
        if (bit == 0)
            return point.fail(ZKParseError::CommandsNotModifierKey);
        keys |= bit;
        if (point.nextIs(ZKKeywordKind::Else))
            return true;
        ZKTokenClass tokenClass;
        const ZKParseStatus status = point.next(tokenClass);
        if (isStatementEnd(status))
            return true;
        if (status != ZKParseStatus::Normal || tokenClass != ZKTokenClass::Comma)
            return point.fail(ZKParseError::CommandsMissingComma);
    }
}

bool ZKStatement::parseDelay(ZKScriptPoint& point, ZKExpressionPtr& delay, ZKFunctionCode& unit)
{
    // No "in" is a success, so callers set the defaults for `delay` and `unit` beforehand.
    if (!point.skip(ZKPreposition::In))
        return true;
    if (!parseOperand(point, delay, ZKParseError::CommandsBadIn))
        return false;
    // A missing unit is no error: "in 5" gives 5 ticks.
    unit = parseTimeUnit(point);
    return true;
}

ZKFunctionCode ZKStatement::parseTimeUnit(ZKScriptPoint& point)
{
    if (point.skip(ZKFunctionCode::Milliseconds))
        return ZKFunctionCode::Milliseconds;
    // Seconds can also be matched through the chunk type table, so both are tried before falling
    // back to ticks.
    if (point.skip(ZKFunctionCode::Seconds) || point.skip(ZKChunkType::Second))
        return ZKFunctionCode::Seconds;
    // Whether the word was there does not matter: it is consumed if present, and the answer is
    // ticks either way.
    point.skip(ZKFunctionCode::Ticks);
    return ZKFunctionCode::Ticks;
}
